#!/bin/bash
# A Slurm job array that runs KIVO once per settings file of a list (one path per line):
#   kivo-settings -t 0.1 -t 1 -s CMPA -o results project settings >settings.list
#   sbatch --array=1-$(wc -l <settings.list) kivo_array.sbatch settings.list
# Task N runs the settings file on line N, exactly as GNU parallel does on one machine:
#   KIVO settings/x.kvo </dev/null >settings/x.log
#SBATCH --job-name=kivo
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem=1G
#SBATCH --time=01:00:00
#SBATCH --output=kivo_%A_%a.out
set -euo pipefail
list=${1:?usage: sbatch --array=1-N kivo_array.sbatch SETTINGS_LIST}
task=${SLURM_ARRAY_TASK_ID:?not started as a task of a Slurm job array}
settings=$(sed -n "${task}p" "$list")
if [ -z "$settings" ]; then
  echo "kivo_array: no settings file on line $task of $list" >&2
  exit 1
fi
# KIVO may name another engine program (default: KIVO on the PATH).
exec "${KIVO:-KIVO}" "$settings" </dev/null >"${settings%.kvo}.log"
