#!/usr/bin/env bash
# Checks that the engine still writes what the engine of an earlier commit writes, byte for
# byte. Builds the engine of OLD_COMMIT (Release, once, under NEW_BUILD_DIR/bench/engines),
# generates the inputs in a temporary folder and runs both engines on every case at
# KIVO_THREADS=1, 2 and 4, each in a fresh copy of the case's folder with standard input
# closed; then compares the exit code, the console output and every file of the folder
# (names and bytes). The cases: a ready series, TOXSWA .cwa, 4.4.3 .out (full and half hour)
# and 5.5.3 .out files; a 20-year hourly 5.5.3 .out file, alone and as 8 inputs of one run;
# 1 million rows with windows of 1, 100, 1000 and 20000 days; 10 million rows; and the
# 20-year file with a fault in its middle: a bad value, a bad date, t going back, the file's end
# within a line, a byte 1A.
# Prints one line per case, "same" or "DIFFERENT: what"; exits 1 when any case differs (2 when
# the arguments are wrong).
# Usage: compare_engines.sh OLD_COMMIT [NEW_BUILD_DIR]   (default: build-release of this tree)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=SCRIPTDIR/engine_at_commit.sh
source "$here/engine_at_commit.sh"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: compare_engines.sh OLD_COMMIT [NEW_BUILD_DIR]" >&2
  exit 2
fi
if ! commit="$(git -C "$here/.." rev-parse --quiet --verify "$1^{commit}")"; then
  echo "compare_engines.sh: $1 names no commit" >&2
  exit 2
fi
build="$(cd "${2:-$here/../build-release}" && pwd)"
peers="$(cd "$here/../../shared/peers" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target KIVO generate_series generate_limits >/dev/null
engine_at_commit "$commit" "$build/bench/engines/$commit"
new_engine="$build/engine/KIVO"
old_engine="$build/bench/engines/$commit/build/engine/KIVO"

echo "Writing the inputs ..."
inputs="$work/inputs"
mkdir -p "$inputs"
python3 "$here/../examples/generate_toxswa_example.py" "$inputs/toxswa" >/dev/null &
toxswa=$!
python3 "$peers/gen_long_out.py" "$inputs/long.out" >/dev/null &
long=$!
"$build/bench/generate_series" "$inputs/series" >/dev/null
"$build/bench/generate_limits" "$inputs/rows-1M" 1000000 1000 >/dev/null
"$build/bench/generate_limits" "$inputs/rows-10M" 10000000 1000 >/dev/null
wait "$toxswa" "$long"

# The 20-year file with one fault in its middle, on a line of the variable read, as
# long-FAULT.out.
python3 - "$inputs/long.out" <<'PYTHON'
import sys

path = sys.argv[1]
data = open(path, "rb").read()


def line_at(offset):
    """Start and end (after its LF) of the first ConLiqWatLay line from offset on."""
    start = data.rindex(b"\n", 0, data.index(b"ConLiqWatLay_", offset)) + 1
    return start, data.index(b"\n", start) + 1


start, end = line_at(len(data) // 2)
line = data[start:end]
next_start, next_end = line_at(end)
value_at = line.rindex(b" ") + 1
month = line.split()[1].split(b"-")[1]
faults = {
    "bad-value": line[:value_at + 3] + b"x" + line[value_at + 4:],
    "bad-date": line.replace(b"-" + month + b"-", b"-Xyz-", 1),
}
for name, faulty in faults.items():
    faults[name] = data[:start] + faulty + data[end:]
faults["t-back"] = (data[:start] + data[next_start:next_end] + data[end:next_start] + line
                    + data[next_end:])
faults["cut"] = data[:start + len(line) // 2]
faults["byte-1A"] = data[:start] + b"\x1a" + data[start:]
for name, text in faults.items():
    with open(path[:-len(".out")] + "-" + name + ".out", "wb") as f:
        f.write(text)
PYTHON

# Adds a case: a folder with the settings file run.kvo (the given lines; results into out/) and
# the listed files of the inputs folder, linked under their own names.
cases=()
add_case() {
  local name="$1" files="$2" folder="$work/cases/${#cases[@]}" file
  shift 2
  cases+=("$name")
  mkdir -p "$folder/out"
  for file in $files; do ln "$inputs/$file" "$folder/$(basename "$file")"; done
  printf '%s\r\n' "$@" "OUTPUT_DIRECTORY: out" >"$folder/run.kvo"
}

mg_per_l=("UNIT_NAME: mg/L" "UNIT_FACTOR: 1")
add_case "ready series (conc_data)" "series/series.con" "DATA_SOURCE: conc_data" "${mg_per_l[@]}" \
  "THRESHOLD_CONCENTRATION_LEVEL: 0.001" "THRESHOLD_CONCENTRATION_LEVEL: 0.01" \
  "THRESHOLD_CONCENTRATION_LEVEL: 0.1" "THRESHOLD_CONCENTRATION_LEVEL: 1" \
  "INPUT_FILE: series.con"
add_case "TOXSWA .cwa, days 30 to 300" \
  "toxswa/toxswa_cwa/00001d_pa.cwa toxswa/toxswa_cwa/00002s_m1.cwa" "DATA_SOURCE: toxswa_data" \
  "${mg_per_l[@]}" "EVALUATION_PERIOD: user_defined" "EVALUATION_PERIOD_START: 30" \
  "EVALUATION_PERIOD_END: 300" "THRESHOLD_CONCENTRATION_LEVEL: 0.0001" \
  "THRESHOLD_CONCENTRATION_LEVEL: 0.001" \
  "INPUT_FILE: 00001d_pa.cwa, segment=10" "INPUT_FILE: 00002s_m1.cwa, segment=20"
for hour in FULL HALF; do
  add_case ".out 4.4.3, hour $hour" \
    "toxswa/toxswa_443/D1_ditch.out toxswa/toxswa_443/R1_stream.out" \
    "DATA_SOURCE: toxswa_out_data" "HOUR_SELECTION: $hour" "SUBSTANCE_SELECTION: CMPA" \
    "${mg_per_l[@]}" "THRESHOLD_CONCENTRATION_LEVEL: 0.0001" \
    "THRESHOLD_CONCENTRATION_LEVEL: 0.001" \
    "INPUT_FILE: D1_ditch.out, segment=10" "INPUT_FILE: R1_stream.out, segment=20"
done
add_case ".out 5.5.3, unit factor 1000" \
  "toxswa/toxswa_553/D1_ditch.out toxswa/toxswa_553/R1_stream.out" \
  "DATA_SOURCE: toxswa_out_data_553" "SUBSTANCE_SELECTION: METB" "UNIT_NAME: $(printf '\265')g/L" \
  "UNIT_FACTOR: 1000" "THRESHOLD_CONCENTRATION_LEVEL: 0.01" "THRESHOLD_CONCENTRATION_LEVEL: 0.1" \
  "INPUT_FILE: D1_ditch.out, segment=10" "INPUT_FILE: R1_stream.out, segment=20"
long_settings=("DATA_SOURCE: toxswa_out_data_553" "SUBSTANCE_SELECTION: EXSW2" "${mg_per_l[@]}"
  "THRESHOLD_CONCENTRATION_LEVEL: 0.001" "THRESHOLD_CONCENTRATION_LEVEL: 0.01"
  "THRESHOLD_CONCENTRATION_LEVEL: 0.02")
add_case "20-year .out" "long.out" "${long_settings[@]}" "INPUT_FILE: long.out, segment=10"
eight=()
for i in 1 2 3 4 5 6 7 8; do eight+=("INPUT_FILE: long$i.out, segment=10"); done
add_case "20-year .out, 8 inputs" "long.out" "${long_settings[@]}" "${eight[@]}"
for i in 1 2 3 4 5 6 7 8; do ln -s long.out "$work/cases/$((${#cases[@]} - 1))/long$i.out"; done
for fault in "bad-value:a bad value" "bad-date:a bad date" "t-back:t going back" \
  "cut:end of file within a line" "byte-1A:a byte 1A"; do
  add_case "20-year .out, middle: ${fault#*:}" "long-${fault%%:*}.out" "${long_settings[@]}" \
    "INPUT_FILE: long-${fault%%:*}.out, segment=10"
done
for days in 1 100 1000 20000; do
  add_case "1 M rows, window $days days" "rows-1M/rows.con" "DATA_SOURCE: conc_data" \
    "${mg_per_l[@]}" "THRESHOLD_CONCENTRATION_LEVEL: 0.5" "THRESHOLD_CONCENTRATION_LEVEL: 1" \
    "USER_DEFINED_WINDOW_SIZE: $days" "INPUT_FILE: rows.con"
done
add_case "10 M rows" "rows-10M/rows.con" "DATA_SOURCE: conc_data" "${mg_per_l[@]}" \
  "THRESHOLD_CONCENTRATION_LEVEL: 0.5" "THRESHOLD_CONCENTRATION_LEVEL: 1" "INPUT_FILE: rows.con"

# Runs ENGINE at THREADS threads in a fresh copy of CASE_FOLDER, always at the same path (so
# that no path in the output differs), and keeps the folder, the console and the exit code as
# RESULT, RESULT.stdout, RESULT.stderr and RESULT.code.
run_case() {
  local engine="$1" threads="$2" case_folder="$3" result="$4" status=0
  rm -rf "$work/run" "$result" "$result".*
  cp -a "$case_folder" "$work/run"
  (cd "$work/run" && KIVO_THREADS="$threads" "$engine" run.kvo </dev/null \
    >"$result.stdout" 2>"$result.stderr") || status=$?
  echo "$status" >"$result.code"
  mv "$work/run" "$result"
}

# The names of a run folder's entries, one a line, each after its kind (f file, l link, d folder).
entries() {
  (cd "$1" && find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort)
}

# Prints its arguments after the first, separated by the first.
join() {
  local separator="$1" first="${2-}"
  shift 2 || return 0
  printf '%s' "$first" "${@/#/$separator}"
}

# Prints up to four of the names read, ", "-separated, and how many more there are.
some_names() {
  local names=()
  mapfile -t names
  join ", " "${names[@]:0:4}"
  [ ${#names[@]} -le 4 ] || printf ' and %d more' $((${#names[@]} - 4))
}

# Prints what differs between two results of run_case; nothing when they agree.
differences() {
  local old="$1" new="$2" found=() names
  [ "$(cat "$old.code")" = "$(cat "$new.code")" ] ||
    found+=("exit code $(cat "$old.code") / $(cat "$new.code")")
  cmp -s "$old.stdout" "$new.stdout" || found+=("standard output")
  cmp -s "$old.stderr" "$new.stderr" || found+=("standard error")
  names="$(LC_ALL=C comm -23 <(entries "$old") <(entries "$new") | cut -c3- | some_names)"
  [ -z "$names" ] || found+=("only from the old engine: $names")
  names="$(LC_ALL=C comm -13 <(entries "$old") <(entries "$new") | cut -c3- | some_names)"
  [ -z "$names" ] || found+=("only from the new engine: $names")
  names="$(LC_ALL=C comm -12 <(entries "$old") <(entries "$new") | sed -n 's/^f //p' |
    while IFS= read -r name; do cmp -s "$old/$name" "$new/$name" || echo "$name"; done |
    some_names)"
  [ -z "$names" ] || found+=("bytes of $names")
  join "; " "${found[@]}"
}

echo "Comparing the engine of $build with the one of commit ${commit:0:7} ..."
width=0
for name in "${cases[@]}"; do [ "${#name}" -le "$width" ] || width=${#name}; done
thread_counts=(1 2 4)
any_different=0
for index in "${!cases[@]}"; do
  outcomes=() codes=()
  for threads in "${thread_counts[@]}"; do
    run_case "$old_engine" "$threads" "$work/cases/$index" "$work/old"
    run_case "$new_engine" "$threads" "$work/cases/$index" "$work/new"
    outcomes+=("$(differences "$work/old" "$work/new")")
    codes+=("$(cat "$work/new.code")")
  done
  # Each difference once, after the thread counts it was found at.
  report=()
  for i in "${!outcomes[@]}"; do
    [ -n "${outcomes[$i]}" ] || continue
    at=()
    for j in "${!outcomes[@]}"; do
      if [ "${outcomes[$j]}" = "${outcomes[$i]}" ]; then
        [ "$j" -ge "$i" ] || continue 2
        at+=("${thread_counts[$j]}")
      fi
    done
    report+=("KIVO_THREADS=$(join ", " "${at[@]}"): ${outcomes[$i]}")
  done
  if [ ${#report[@]} -eq 0 ]; then
    line="same (exit $(printf '%s\n' "${codes[@]}" | sort -u | paste -sd/ -))"
  else
    line="DIFFERENT: $(join " | " "${report[@]}")"
    any_different=1
  fi
  printf '%-*s  %s\n' "$width" "${cases[$index]}" "$line"
done
exit "$any_different"
