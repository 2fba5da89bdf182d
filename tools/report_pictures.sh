#!/usr/bin/env bash
# Renders the README's pictures of the assessment report: the six generated FOCUS scenarios
# (TOXSWA 5.5.3, substance CMPA, last segment) are analysed, KIVO_GUI --report writes the
# PDF, and pdftoppm turns its first page and its all-files page into PNG files.
# Usage: report_pictures.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: report_pictures.sh BUILD_DIR OUTPUT_DIR}" && pwd)"
mkdir -p "${2:?usage: report_pictures.sh BUILD_DIR OUTPUT_DIR}"
out="$(cd "$2" && pwd)"
work="$build/report-run"
rm -rf "$work"
mkdir -p "$work/results"
python3 "$here/examples/generate_toxswa_example.py" "$work/input" --formats out553 \
  --scenarios D1 R1 D3 D4 D6 R3
settings="$work/six_scenarios.kvo"
{
  printf '#                               KIVO SETTINGS FILE\r\n\r\n'
  printf '  DATA_SOURCE: toxswa_out_data_553\r\n  EVALUATION_PERIOD: complete\r\n'
  printf '  LOQ: 1.000E-10\r\n'
  printf '  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01\r\n'
  printf '  THRESHOLD_CONCENTRATION_LEVEL: 1.000E+00\r\n'
  printf '  THRESHOLD_CONCENTRATION_LEVEL: 5.000E+00\r\n'
  printf '  USER_DEFINED_PERCENTILE: 95\r\n  USER_DEFINED_WINDOW_SIZE: 56\r\n'
  for name in D1_ditch:10 R1_stream:20 D3_ditch:10 D4_pond:10 D6_ditch:10 R3_stream:20; do
    printf '  INPUT_FILE: %s, segment=%s\r\n' "$work/input/toxswa_553/${name%%:*}.out" "${name#*:}"
  done
  printf '  OUTPUT_DIRECTORY: %s\r\n  SUBSTANCE_SELECTION: CMPA\r\n' "$work/results"
  printf '  HOUR_SELECTION: FULL\r\n  UNIT_ID: 1\r\n  UNIT_NAME: \265g/L\r\n  UNIT_FACTOR: 1000\r\n'
} >"$settings"
(cd "$work" && "$build/engine/KIVO" "$settings" </dev/null >/dev/null)
(cd "$work" && env -u DISPLAY "$build/frontend/KIVO_GUI" --report "$settings" \
  -o "$work/report.pdf" --rac 20)
pdftoppm -png -r 80 -singlefile -f 1 -l 1 "$work/report.pdf" "$out/report_first_page"
pages="$(pdfinfo "$work/report.pdf" | sed -n 's/^Pages: *//p')"
for page in $(seq 2 "$pages"); do
  if pdftotext -f "$page" -l "$page" "$work/report.pdf" - | grep -q '^3  *All files'; then
    pdftoppm -png -r 80 -singlefile -f "$page" -l "$page" "$work/report.pdf" \
      "$out/report_all_files"
    break
  fi
done
echo "Report pictures in $out (report: $work/report.pdf)"
