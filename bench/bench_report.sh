#!/usr/bin/env bash
# Times KIVO_GUI --report over 10 input files of 20 years hourly (175,320 rows each) from six
# FOCUS scenarios with three thresholds: wall time, file size and peak memory of the PDF and
# of the HTML report. Targets: under 5 s, PDF under 5 MB, HTML under 10 MB, under 500 MB.
# Usage: bench_report.sh BUILD_DIR   (a Release build with the front end and all_benchmarks)
set -euo pipefail
build="$(cd "${1:?usage: bench_report.sh BUILD_DIR}" && pwd)"
gui="$build/frontend/KIVO_GUI"
if [ ! -x "$gui" ] || [ ! -x "$build/bench/generate_series" ]; then
  echo "KIVO_GUI or generate_series is not built in $build; skipped."
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/generate_series" "$work/generated" >/dev/null

# Ten series files named after six FOCUS water bodies, each with the .log file whose
# "Waterbody:" line gives the overview tables its scenario.
mkdir -p "$work/input" "$work/results"
scenarios=(D1_ditch D3_ditch D4_pond D6_ditch R1_stream R3_stream)
settings="$work/report.kvo"
{
  printf '# KIVO SETTINGS FILE\r\n'
  printf '  DATA_SOURCE: conc_data\r\n  EVALUATION_PERIOD: complete\r\n  LOQ: 1.000E-10\r\n'
  printf '  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-03\r\n'
  printf '  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-02\r\n'
  printf '  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01\r\n'
  printf '  USER_DEFINED_PERCENTILE: 95\r\n  USER_DEFINED_WINDOW_SIZE: 56\r\n'
  for i in $(seq 0 9); do
    name="${scenarios[$((i % 6))]}_$i"
    cp "$work/generated/series.con" "$work/input/$name.con"
    scenario="${name%%_*}"
    kind="${name#*_}"
    printf 'Waterbody: %s %s\r\n' "$scenario" "${kind%_*}" >"$work/input/$name.log"
    printf '  INPUT_FILE: %s\r\n' "$work/input/$name.con"
  done
  printf '  OUTPUT_DIRECTORY: %s\r\n  UNIT_NAME: mg/L\r\n  UNIT_FACTOR: 1\r\n' "$work/results"
} >"$settings"
"$build/engine/KIVO" "$settings" </dev/null >/dev/null

# Writes the report as FORMAT and prints wall time, file size and peak memory under LABEL.
measure() {
  local format="$1" label="$2" report="$work/report.$1"
  env -u DISPLAY /usr/bin/time -v "$gui" --report "$settings" -o "$report" --rac 0.01 \
    2>"$work/time.txt"
  seconds="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")"
  cpu="$(sed -n 's/.*User time (seconds): //p' "$work/time.txt")"
  memory="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")"
  size="$(stat -c %s "$report")"
  awk -v f="$label" -v t="$seconds" -v c="$cpu" -v s="$size" -v m="$memory" 'BEGIN {
    printf "%-26s %s wall time (user %s s), %.2f MB file, %d MB peak memory\n", f, t, c,
      s / 1048576, m / 1024 }'
}
measure pdf "pdf report:"
measure html "html report:"
# A 20-year TOXSWA .out file is about 70 MB, ten times its series: the report reads only the
# series, but its checksum reads the whole input. The inputs padded with comment lines to
# that size show what the checksums of such a run add.
for input in "$work"/input/*.con; do
  { awk 'BEGIN { for (i = 0; i < 780000; i++)
           print "# padding to the size of a 20-year TOXSWA .out file ......................" }'
    cat "$input"; } >"$input.padded"
  mv "$input.padded" "$input"
done
touch "$work"/results/*
measure pdf "pdf report, 70 MB inputs:"
