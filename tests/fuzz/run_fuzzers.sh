#!/usr/bin/env bash
# Runs every fuzz harness for SECONDS each over its working corpus and prints, per harness,
# the executions and the findings. Exit code 1 when any harness found something.
# usage: run_fuzzers.sh BUILD_DIR SECONDS [HARNESS...]
set -uo pipefail
build_dir=$1
seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")" && pwd)
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(settings series cwa out blocks numbers frontend results)

# A smaller quarantine than the default 256 MB: the harnesses allocate briskly, and fresh
# pages for the quarantine cost more time than the fuzzing itself.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
[ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/bin/llvm-symbolizer ] &&
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer

status=0
printf '%-10s %14s %9s  %s\n' harness executions findings corpus
for name in "${harnesses[@]}"; do
  program=$build_dir/tests/fuzz/fuzz_$name
  corpus=$build_dir/fuzz/corpus/$name
  findings=$build_dir/fuzz/findings/$name
  log=$build_dir/fuzz/$name.log
  mkdir -p "$corpus" "$findings"
  # The seeds (and kept regression inputs) join the working corpus, which grows run by run.
  cp -n "$source_dir/corpus/$name"/* "$corpus"/ 2>/dev/null
  before=$(find "$findings" -type f | wc -l)
  "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1
  result=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  [ $result -ne 0 ] && [ $found -eq 0 ] && found=1
  [ $found -ne 0 ] && status=1
  printf '%-10s %14s %9s  %s\n' "$name" "${executions:-?}" "$found" \
    "$(find "$corpus" -type f | wc -l) inputs"
  [ $result -ne 0 ] && echo "  see $log and $findings/"
done
exit $status
