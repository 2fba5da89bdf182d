#!/usr/bin/env bash
# Builds the Debian package from a built tree with cpack twice (the same bytes both times),
# checks its contents and dependencies, unpacks it with dpkg-deb -x and runs the unpacked
# programs.
#   check_package.sh BUILD_DIR APP_ID VERSION SOURCE_DIR
set -euo pipefail
build=$1 id=$2 version=$3 source=$4
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed ('make deps' installs dpkg-dev and binutils)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# Every time stamp in the package is the last commit's, as make package sets it.
SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null || echo 1700000000)
export SOURCE_DATE_EPOCH
name="kivo_${version}_$(dpkg --print-architecture).deb"
for round in first second; do
  mkdir "$work/$round"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/$round" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack"; }
  [ -f "$work/$round/$name" ] || { ls "$work/$round"; fail "no $name"; }
  # The second package is made a second later from freshly installed files.
  [ "$round" = second ] || sleep 1
done
deb="$work/first/$name"

echo "== Reproducible"
cmp "$deb" "$work/second/$name" || fail "two packages of one build differ"
TZ=UTC dpkg-deb -c "$deb" | awk -v date="$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M')" \
  '$4 " " $5 != date { print; bad = 1 } END { exit bad }' || fail "time stamps not the commit's"

echo "== Control fields"
dpkg-deb -f "$deb" Package Version Depends
[ "$(dpkg-deb -f "$deb" Package)" = kivo ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 python3; do
  tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$library" \
    || fail "Depends lacks $library"
done

echo "== Contents"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for path in usr/bin/KIVO usr/bin/KIVO_GUI usr/bin/kivo-settings \
    "usr/share/applications/$id.desktop" "usr/share/mime/packages/$id.xml" \
    "usr/share/metainfo/$id.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "usr/share/icons/hicolor/48x48/apps/$id.png" "usr/share/icons/hicolor/256x256/apps/$id.png" \
    usr/share/doc/kivo/README.md.gz usr/share/doc/kivo/batch.md.gz usr/share/doc/kivo/copyright \
    usr/share/kivo/kivo_array.sbatch usr/share/doc/kivo/changelog.gz \
    usr/share/man/man1/KIVO.1.gz; do
  grep -qx "./$path" "$work/contents" || fail "$path not in the package"
done
if grep -v '^\./usr/' "$work/contents" | grep -vqx './'; then fail "files outside /usr"; fi

echo "== Unpacked files"
dpkg-deb -x "$deb" "$work/root"
# Compressed as gzip -9n does it: no file name (flag 8) and no time stamp in the header, and
# the extra flags of the best compression (2).
for path in $(grep '\.gz$' "$work/contents"); do
  header=$(od -A n -t u1 -j 3 -N 6 "$work/root/$path" | xargs)
  [ "$header" = "0 0 0 0 0 2" ] || fail "$path: gzip header $header, not that of gzip -9n"
done
bin="$work/root/usr/bin"
[ "$("$bin/KIVO" --version </dev/null)" = "KIVO (Kivoscope) $version" ] || fail "KIVO --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/KIVO_GUI" --version)" = \
  "KIVO_GUI (Kivoscope) $version" ] || fail "KIVO_GUI --version"
"$bin/KIVO" --help | grep -q '</dev/null' || fail "KIVO --help"
"$bin/kivo-settings" --help | grep -q 'usage: kivo-settings' || fail "kivo-settings --help"
for program in KIVO KIVO_GUI; do
  if readelf -d "$bin/$program" | grep -Eq '(RPATH|RUNPATH)'; then fail "$program has a run path"; fi
  if readelf -S "$bin/$program" | grep -q ' \.comment '; then fail "$program has .comment"; fi
  if grep -aq -e "$build" -e "$source" "$bin/$program"; then fail "$program names the build tree"; fi
done
echo "Package $(basename "$deb"): $(stat -c %s "$deb") bytes, contents and programs as expected"
