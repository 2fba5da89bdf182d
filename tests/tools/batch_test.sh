#!/usr/bin/env bash
# Many settings files at once: kivo-settings sets up a generated FOCUS-like project, every
# settings file runs one by one (through the Slurm array script, started by hand with
# SLURM_ARRAY_TASK_ID, two threads a run) and then with GNU parallel on two jobs of one
# thread; every result file and console log must be the same, byte for byte.
#   batch_test.sh ENGINE SOURCE_DIR
set -euo pipefail
export KIVO=$1
source=$2
if ! command -v parallel >/dev/null; then
  echo "SKIPPED: GNU parallel is not installed ('make deps-test' installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*"; exit 1; }

for scenario in 1 2; do
  python3 "$source/examples/generate_toxswa_example.py" "project/run$scenario" \
    --formats out443 out553 --days 40 --seed "$scenario" >/dev/null
done
"$source/tools/kivo-settings" -t 0.001 -t 0.01 -t 0.1 -s CMPA --unit ug/L --window 7 \
  -o results project settings >settings.list
count=$(wc -l <settings.list)
[ "$count" -ge 8 ] || fail "only $count settings files"

# The array script by hand, as Slurm would start it: tasks from 0, three lines each, over
# the list with CR LF line ends (as written on Windows), two processors per task. The engine
# is started through a script that notes the threads the array script gave it.
echo "== $count runs one by one, three per array task"
sed 's/$/\r/' settings.list >settings-crlf.list
cat >engine <<ENGINE
#!/bin/sh
echo "\${KIVO_THREADS-unset}" >>"$work/threads"
exec "$KIVO" "\$@"
ENGINE
chmod +x engine
tasks=$(( (count + 2) / 3 ))
for task in $(seq 0 $((tasks - 1))); do
  KIVO=$work/engine SLURM_ARRAY_TASK_ID=$task SLURM_CPUS_PER_TASK=2 \
    bash "$source/examples/kivo_array.sbatch" settings-crlf.list 3 >>array.log \
    || fail "task $task: exit code $?"
done
[ "$(grep -c ': exit code 0$' array.log)" -eq "$count" ] || { cat array.log; fail "array runs"; }
[ "$(sort -u threads)" = 2 ] || fail "KIVO_THREADS of the runs: $(sort -u threads | xargs)"
while read -r settings; do
  log=${settings%.kvo}.log
  grep -q '^Analysis complete\.' "$log" || { cat "$log"; fail "$settings did not complete"; }
  if grep -q 'error' "$log"; then cat "$log"; fail "$settings: the engine reported a problem"; fi
done <settings.list
cp -a results reference-results
cp -a settings reference-settings
find results -type f -delete
find settings -name '*.log' -delete

echo "== The same $count runs with GNU parallel -j2, one thread each"
KIVO_THREADS=1 parallel -j2 --halt now,fail=1 '"$KIVO" {} </dev/null >{.}.log' :::: settings.list

diff -r reference-results results || fail "results differ"
diff -r reference-settings settings || fail "console logs differ"
files=$(find results -type f | wc -l)
[ "$files" -ge $((count * 7)) ] || fail "only $files result files"
echo "$count settings files, $files result files: parallel runs equal one-by-one runs"
