#!/bin/bash
# A Slurm job array that runs KIVO over a list of settings files (one path per line, LF or
# CR LF line ends), CHUNK lines per array task, because one run of a small file takes a few
# milliseconds and starting a task costs more:
#   kivo-settings -t 0.1 -t 1 -s CMPA -o results project settings >settings.list
#   chunk=20 tasks=$(( ($(wc -l <settings.list) + chunk - 1) / chunk ))
#   sbatch --array=0-$((tasks - 1)) /usr/share/kivo/kivo_array.sbatch settings.list $chunk
# Task N (counted from 0) runs lines N*CHUNK+1 to (N+1)*CHUNK of the list one after the
# other, each exactly as GNU parallel does on one machine:
#   KIVO settings/x.kvo </dev/null >settings/x.log
# The task's own log names every run with its exit code; the task ends with 0 when every
# run completed and with 1 when one failed (the other runs of the chunk still run).
# Memory and time limit are left to the site's defaults, so that any cluster accepts the
# job; options on the sbatch command line override the lines below and add to them:
#   sbatch --mem=2G --time=00:30:00 --cpus-per-task=4 --array=0-K kivo_array.sbatch ...
#SBATCH --job-name=kivo
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=kivo_%A_%a.out
set -uo pipefail
usage="usage: sbatch --array=0-K kivo_array.sbatch SETTINGS_LIST [CHUNK]"
list=${1:?$usage}
chunk=${2:-${CHUNK:-1}}
task=${SLURM_ARRAY_TASK_ID:?not started as a task of a Slurm job array}
if ! [[ $chunk =~ ^[1-9][0-9]*$ && $task =~ ^[0-9]+$ ]]; then
  echo "kivo_array: CHUNK ($chunk) and the task index ($task) must be whole numbers" >&2
  exit 2
fi
first=$((task * chunk + 1))
last=$((first + chunk - 1))
mapfile -t lines < <(sed -n "${first},${last}p" "$list")
# The engine works with as many threads as the task has processors.
export KIVO_THREADS=${SLURM_CPUS_PER_TASK:-1}
failed=0 runs=0
for line in "${lines[@]}"; do
  settings=${line%$'\r'}
  [ -n "$settings" ] || continue
  runs=$((runs + 1))
  # KIVO may name another engine program (default: KIVO on the PATH).
  "${KIVO:-KIVO}" "$settings" </dev/null >"${settings%.kvo}.log"
  code=$?
  echo "kivo_array: $settings: exit code $code"
  [ "$code" -eq 0 ] || failed=1
done
if [ "$runs" -eq 0 ]; then
  echo "kivo_array: no settings file on lines $first to $last of $list" >&2
  exit 1
fi
exit "$failed"
