#!/usr/bin/env bash
# Prints a Debian package's size, its dependencies as dpkg computed them and what lintian
# reports about it (lintian's findings are shown, not treated as failures).
set -euo pipefail
deb=$1
echo "Package:      $deb ($(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB)"
echo "Depends:      $(dpkg-deb -f "$deb" Depends)"
if command -v lintian >/dev/null; then
  echo "lintian:"
  lintian --tag-display-limit 0 "$deb" | sed 's/^/  /' || true
else
  echo "lintian:      not installed"
fi
