#!/usr/bin/env bash
# Opens the result viewer on five input files of six million rows each and shows every graph:
# time until the viewer answers, event-loop stalls while series are read, resident memory.
# Usage: bench_viewer.sh BUILD_DIR [ROWS]   (a Release build with the front end and all_benchmarks)
set -euo pipefail
build="$(cd "${1:?usage: bench_viewer.sh BUILD_DIR [ROWS]}" && pwd)"
if [ ! -x "$build/bench/viewer_bench" ]; then
  echo "viewer_bench is not built (the front end is off in $build); skipped."
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/viewer_bench" "$work" ${2:+"$2"}
