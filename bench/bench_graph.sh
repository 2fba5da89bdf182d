#!/usr/bin/env bash
# Times the result viewer's concentration graph on 20- and 100-year hourly series: reading,
# one full replot at 1600 x 900, a pan and a zoom (medians; offscreen rendering).
# Usage: bench_graph.sh BUILD_DIR   (a Release build with the front end and all_benchmarks)
set -euo pipefail
build="$(cd "${1:?usage: bench_graph.sh BUILD_DIR}" && pwd)"
if [ ! -x "$build/bench/graph_bench" ]; then
  echo "graph_bench is not built (the front end is off in $build); skipped."
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/graph_bench" "$work"
