#!/usr/bin/env bash
# Generates the named locale (default de_DE.UTF-8) when the C library does not have it yet, so
# the tests under a comma-decimal locale run instead of skipping. Needs Debian's `locales`
# package; runs as root or through sudo; does nothing when the locale is already there.
set -euo pipefail
name="${1:-de_DE.UTF-8}"
language="${name%%.*}"
charset="${name#*.}"
# `locale -a` spells UTF-8 as utf8.
normalised="${language}.$(echo "$charset" | tr '[:upper:]' '[:lower:]' | tr -d '-')"
if locale -a 2>/dev/null | grep -qx -e "$name" -e "$normalised"; then
  exit 0
fi
echo "Generating locale: $name"
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
entry="$name $charset"
if grep -qx "# *$entry" /etc/locale.gen 2>/dev/null; then
  $sudo sed -i "s/^# *$entry\$/$entry/" /etc/locale.gen
elif ! grep -qx "$entry" /etc/locale.gen 2>/dev/null; then
  echo "$entry" | $sudo tee -a /etc/locale.gen >/dev/null
fi
# Keeps the locales generated before; only the new one is added.
$sudo locale-gen --keep-existing </dev/null
