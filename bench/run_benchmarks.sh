#!/usr/bin/env bash
# Runs every benchmark script (bench/bench_*.sh) against a Release build directory, then
# compares the engine's output with that of the engine of a fixed earlier commit.
set -euo pipefail
# The engine whose output this one must still write byte for byte (COMPARE_BASE overrides it).
compare_base="${COMPARE_BASE:-ffc1457}"
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build-release}" && pwd)"
for script in "$here"/bench_*.sh; do
  [ -e "$script" ] || continue
  echo "== $(basename "$script" .sh)"
  bash "$script" "$build"
done
echo "== compare_engines (against $compare_base)"
bash "$here/compare_engines.sh" "$compare_base" "$build"
