#!/usr/bin/env bash
# Validates the desktop integration files with the freedesktop.org tools.
#   validate_desktop_files.sh desktop FILE | metainfo FILE | mime FILE
#   validate_desktop_files.sh categories DESKTOP_FILE METAINFO_FILE
# Exit code 77 (reported as skipped) when the tool is not installed (make deps-test installs it).
set -euo pipefail
kind=$1 file=$2

need() {
  if ! command -v "$1" >/dev/null; then
    echo "SKIPPED: $1 is not installed (package $2; 'make deps-test' installs it)"
    exit 77
  fi
}

case $kind in
  desktop)
    need desktop-file-validate desktop-file-utils
    # Errors, warnings and hints (such as two main categories) all fail.
    output=$(desktop-file-validate "$file" 2>&1) || { echo "$output"; exit 1; }
    echo "$output"
    [ -z "$output" ]
    ;;
  metainfo)
    need appstreamcli appstream
    # No network on a build machine; a warning fails as an error does (pedantic notes pass).
    output=$(appstreamcli validate --no-net --explain "$file" 2>&1) || { echo "$output"; exit 1; }
    echo "$output"
    ! grep -Eq '^(E|W):' <<<"$output"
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
  categories)
    # The desktop entry and the metainfo name the same categories.
    desktop=$(sed -n 's/^Categories=//p' "$file" | tr ';' '\n' | sed '/^$/d' | sort)
    metainfo=$(sed -n 's:.*<category>\(.*\)</category>.*:\1:p' "$3" | sort)
    echo "desktop entry: $(xargs <<<"$desktop"); metainfo: $(xargs <<<"$metainfo")"
    [ -n "$desktop" ] && [ "$desktop" = "$metainfo" ]
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
