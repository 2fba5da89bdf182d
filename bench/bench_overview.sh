#!/usr/bin/env bash
# Times the result viewer's "All files" page for 100 input files of 20 years: opening it
# (reading the overview tables on their thread and showing them) and redrawing the window
# profile (medians; offscreen rendering). Targets: open within 1 s, redraw within 100 ms.
# Usage: bench_overview.sh BUILD_DIR   (a Release build with the front end and all_benchmarks)
set -euo pipefail
build="$(cd "${1:?usage: bench_overview.sh BUILD_DIR}" && pwd)"
if [ ! -x "$build/bench/overview_bench" ]; then
  echo "overview_bench is not built (the front end is off in $build); skipped."
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/overview_bench" "$work"
