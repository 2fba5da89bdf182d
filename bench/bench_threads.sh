#!/usr/bin/env bash
# KIVO_THREADS within reason: a run of a 16 MiB series at the default thread count and at
# KIVO_THREADS 0, 1, the limit, the limit + 1, 99,999 and 2^32 - 1. Every value above the
# limit runs with the limit, so its time stays within 2x of the default (the target) and
# its tables are those of the default run. Prints the median of five runs for each.
# Usage: bench_threads.sh BUILD_DIR   (a Release build with KIVO built)
set -euo pipefail
build="$(cd "${1:?usage: bench_threads.sh BUILD_DIR}" && pwd)"
kivo="$build/engine/KIVO"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/series.con" <<'PY'
import datetime, sys
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
start = datetime.datetime(1980, 1, 1)
with open(sys.argv[1], "w", newline="") as out:
    out.write("# Date/Time\t\t\tt\t\tConcentration\r\n")
    for i in range(420000):
        d = start + datetime.timedelta(hours=i)
        out.write(f"{d.day:02d}-{months[d.month - 1]}-{d.year}-{d.hour:02d}h00\t"
                  f"{i / 24:.6f}\t{((i * 7) % 31) / 10:.6f}\r\n")
PY
printf '%s\r\n' "DATA_SOURCE: conc_data" "THRESHOLD_CONCENTRATION_LEVEL: 1" \
  "USER_DEFINED_WINDOW_SIZE: 3" "UNIT_NAME: mg/L" "UNIT_FACTOR: 1" "OUTPUT_DIRECTORY: out" \
  "INPUT_FILE: series.con, segment=1" >"$work/run.kvo"
echo "series: $(($(stat -c %s "$work/series.con") / 1024 / 1024)) MiB, $(nproc) processors"

# Prints the median wall time of five runs with KIVO_THREADS set to $1 ("default": unset)
# and keeps the tables of the last run in out-$1.
median_seconds() {
  local threads="$1" times=()
  for _ in 1 2 3 4 5; do
    rm -rf "$work/out" && mkdir "$work/out"
    local started ended
    started=$(date +%s.%N)
    if [ "$threads" = default ]; then
      (cd "$work" && env -u KIVO_THREADS "$kivo" run.kvo </dev/null >/dev/null 2>&1)
    else
      (cd "$work" && KIVO_THREADS="$threads" "$kivo" run.kvo </dev/null >/dev/null 2>&1)
    fi
    ended=$(date +%s.%N)
    times+=("$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.4f", b - a }')")
  done
  rm -rf "$work/out-$threads" && mv "$work/out" "$work/out-$threads"
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

limit=$(( 4 * $(nproc) > 256 ? 256 : 4 * $(nproc) ))
base=$(median_seconds default)
printf '%-24s %8s s\n' "default" "$base"
status=0
for threads in 0 1 "$limit" $((limit + 1)) 99999 4294967295; do
  seconds=$(median_seconds "$threads")
  ratio=$(awk -v a="$seconds" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
  same=same
  diff -r "$work/out-default" "$work/out-$threads" >/dev/null || { same=DIFFERENT; status=1; }
  note=""
  if [ "$threads" != 1 ] && awk -v r="$ratio" 'BEGIN { exit !(r > 2) }'; then
    note=" (over 2x)"
    status=1
  fi
  printf '%-24s %8s s  %sx default%s, tables %s\n' "KIVO_THREADS=$threads" "$seconds" "$ratio" \
    "$note" "$same"
done
exit "$status"
