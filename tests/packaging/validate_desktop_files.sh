#!/usr/bin/env bash
# Validates the desktop integration files with the freedesktop.org tools.
#   validate_desktop_files.sh desktop FILE | metainfo FILE | mime FILE
# Exit code 77 (reported as skipped) when the tool is not installed (make deps installs it).
set -euo pipefail
kind=$1 file=$2

need() {
  if ! command -v "$1" >/dev/null; then
    echo "SKIPPED: $1 is not installed (package $2; 'make deps' installs it)"
    exit 77
  fi
}

case $kind in
  desktop)
    need desktop-file-validate desktop-file-utils
    # Errors and warnings fail; hints (such as two main categories) are advice only.
    output=$(desktop-file-validate "$file" 2>&1) || { echo "$output"; exit 1; }
    echo "$output"
    ! grep -Eq '(error|warning):' <<<"$output"
    ;;
  metainfo)
    need appstreamcli appstream
    # --no-net: the screenshot address cannot be reached from a build machine.
    appstreamcli validate --no-net --explain "$file"
    ;;
  mime)
    need update-mime-database shared-mime-info
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    database=$data/mime
    mkdir -p "$database/packages"
    cp "$file" "$database/packages/"
    output=$(XDG_DATA_HOME=$data update-mime-database "$database" 2>&1)
    echo "$output"
    [ -z "$output" ]
    grep -q '^50:application/x-kivo-settings:\*\.kvo$' "$database/globs2"
    grep -q 'application/x-kivo-settings text/plain' "$database/subclasses"
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
