#!/usr/bin/env bash
# A re-run into the same output directory costs about what the first run costs: a run over
# 1,000 and 10,000 ready concentration files, then the same run again (every table then
# exists and is checked against the inputs before it is replaced). Prints both wall times
# and their ratio.
# Usage: bench_rerun.sh BUILD_DIR   (a Release build with KIVO built)
set -euo pipefail
build="$(cd "${1:?usage: bench_rerun.sh BUILD_DIR}" && pwd)"
kivo="$build/engine/KIVO"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints the wall time of one engine run in seconds; stops the benchmark when it fails.
timed_run() {
  local start end
  start=$(date +%s.%N)
  if ! (cd "$work" && "$kivo" run.kvo </dev/null >console.txt); then
    tail -n 3 "$work/console.txt"
    exit 1
  fi
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

for count in 1000 10000; do
  rm -rf "$work/in" "$work/out"
  mkdir -p "$work/in" "$work/out"
  awk -v n="$count" -v dir="$work/in" 'BEGIN {
    for (i = 0; i < n; ++i) {
      file = sprintf("%s/s%05d.con", dir, i)
      printf "01-Jan-1980-00h00\t0\t1\r\n01-Jan-1980-01h00\t0.0416667\t3\r\n" > file
      close(file)
    } }'
  {
    printf 'DATA_SOURCE: conc_data\r\nTHRESHOLD_CONCENTRATION_LEVEL: 2\r\nOUTPUT_DIRECTORY: out\r\n'
    for ((i = 0; i < count; ++i)); do printf 'INPUT_FILE: in/s%05d.con\r\n' "$i"; done
  } >"$work/run.kvo"
  first=$(timed_run)
  again=$(timed_run)
  printf '%6d inputs: first run %7.3f s, re-run %7.3f s, re-run / first %5.2f x (target: about 1)\n' \
    "$count" "$first" "$again" "$(awk -v a="$first" -v b="$again" 'BEGIN { print b / a }')"
done
