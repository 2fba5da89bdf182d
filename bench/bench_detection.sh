#!/usr/bin/env bash
# Times the input file list's TOXSWA version detection, substance and segment reading on a
# generated 100 MiB TOXSWA 5.5.3 .out file (written to a temporary directory and removed).
# Usage: bench_detection.sh BUILD_DIR   (a Release build with detection_bench built)
set -euo pipefail
build="$(cd "${1:?usage: bench_detection.sh BUILD_DIR}" && pwd)"
"$build/bench/detection_bench"
