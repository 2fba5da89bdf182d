# shellcheck shell=bash
# Sourced by the benchmarks that run the engine of an earlier commit.

# Builds the engine of COMMIT (Release, engine only) from that commit's own sources, once:
# FOLDER/src holds the sources and FOLDER/build/engine/KIVO the engine.
# Usage: engine_at_commit COMMIT FOLDER
engine_at_commit() {
  local commit="$1" folder="$2" repository
  repository="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  [ -x "$folder/build/engine/KIVO" ] && return 0
  echo "Building the engine of commit $commit ..."
  rm -rf "$folder"
  mkdir -p "$folder/src"
  git -C "$repository" archive "$commit" | tar -x -C "$folder/src"
  cmake -S "$folder/src" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKIVO_BUILD_FRONTEND=OFF -DKIVO_BUILD_TESTS=OFF >/dev/null
  cmake --build "$folder/build" --target KIVO >/dev/null
}
