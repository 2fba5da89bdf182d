#!/usr/bin/env bash
# The Slurm job array script on a real single-node cluster: munged, slurmctld and slurmd
# start in a temporary folder (own key, socket, ports and state) with one node that declares
# no memory, as a minimal cluster does; the array script, submitted as it is installed, runs
# the settings files of a generated project in chunks, and every result file, console log
# and exit code must equal those of one-by-one runs. Needs root and the packages slurm-wlm and
# munge ('make deps-test' installs them); the daemons are stopped by their process ids.
#   slurm_test.sh ENGINE SOURCE_DIR
set -euo pipefail
export KIVO=$1
source=$2
for program in munged slurmctld slurmd sbatch squeue scontrol sinfo; do
  if ! command -v "$program" >/dev/null; then
    echo "SKIPPED: $program is not installed ('make deps-test' installs slurm-wlm and munge)"
    exit 77
  fi
done
if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: the test cluster's daemons run as root"
  exit 77
fi

work=$(mktemp -d)
chmod 700 "$work"
pids=()
stop_cluster() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_cluster EXIT
fail() {
  echo "FAILED: $*"
  tail -n 20 "$work"/log/*.log 2>/dev/null || true
  exit 1
}
cd "$work"
mkdir -m 700 munge state spool log
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

echo "== Project: 8 settings files and one with a missing input file"
for scenario in 1 2; do
  python3 "$source/examples/generate_toxswa_example.py" "project/run$scenario" \
    --formats out443 out553 --days 40 --seed "$scenario" >/dev/null
done
"$source/tools/kivo-settings" -t 0.001 -t 0.01 -t 0.1 -s CMPA --unit ug/L --window 7 \
  -o results project settings >settings.list
[ "$(wc -l <settings.list)" -eq 8 ] || fail "$(wc -l <settings.list) settings files, not 8"
first=$(head -n 1 settings.list)
sed 's/\.out, segment=/.missing, segment=/' "$first" >settings/broken.kvo
echo "$work/settings/broken.kvo" >>settings.list
count=$(wc -l <settings.list)

echo "== $count runs one by one"
started=$(now)
while IFS= read -r settings; do
  code=0
  "$KIVO" "$settings" </dev/null >"${settings%.kvo}.log" || code=$?
  echo "$settings $code" >>expected-codes
done <settings.list
echo "   $(seconds "$started" "$(now)") s"
grep -q ' 1$' expected-codes || fail "the broken settings file did not fail"
mv results reference-results
mv settings reference-settings
cp -a reference-settings settings
find settings -name '*.log' -delete
(cd reference-results && find . -type d) | (mkdir results && cd results && xargs mkdir -p)

echo "== Cluster"
started=$(now)
node=$(hostname -s)
# Ports away from Slurm's defaults (6817, 6818), different for every run of the test.
port=$((20000 + RANDOM % 20000))
cat >slurm.conf <<CONF
ClusterName=kivotest
SlurmctldHost=$node(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
SlurmctldPort=$port
SlurmdPort=$((port + 1))
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
MinJobAge=600
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=kivo Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
for variable in $(env | sed -n 's/^\(SLURM_[A-Z_]*\)=.*/\1/p'); do unset "$variable"; done
export SLURM_CONF=$work/slurm.conf
dd if=/dev/urandom of=munge/key bs=1024 count=1 status=none
chmod 400 munge/key
# --force: the key lies below /tmp, whose sticky, world-writable mode munged refuses else.
munged --foreground --force --socket="$work/munge/socket" --key-file="$work/munge/key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  --log-file="$work/log/munged.log" >log/munged.out 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S munge/socket ] && break; sleep 0.1; done
[ -S munge/socket ] || fail "munged did not start: $(cat log/munged.out)"
slurmctld -D >log/slurmctld.out 2>&1 &
pids+=($!)
slurmd -D -N "$node" >log/slurmd.out 2>&1 &
pids+=($!)
for _ in $(seq 150); do
  [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] && break
  sleep 0.2
done
[ "$(sinfo -h -o %t 2>/dev/null)" = idle ] || fail "the node did not become idle"
echo "   node $node with $(nproc) CPUs idle after $(seconds "$started" "$(now)") s"

echo "== Job array over the list with CR LF line ends, 4 lines per task"
sed 's/$/\r/' settings.list >settings-crlf.list
chunk=4
tasks=$(( (count + chunk - 1) / chunk ))
# The engine, started through a script that notes the threads the array script gave it.
cat >engine <<ENGINE
#!/bin/sh
echo "\${KIVO_THREADS-unset}" >>"$work/threads"
exec "$KIVO" "\$@"
ENGINE
chmod +x engine
started=$(now)
# The script as installed: its own requests must suit a node that declares no memory.
job=$(KIVO=$work/engine sbatch --parsable --array=0-$((tasks - 1)) --chdir="$work" \
  --output="$work/task_%a.out" "$source/examples/kivo_array.sbatch" settings-crlf.list \
  "$chunk" 2>sbatch.err) || fail "sbatch refused the array script: $(cat sbatch.err)"
for _ in $(seq 600); do
  [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && break
  sleep 0.2
done
[ -z "$(squeue -h -j "$job")" ] || fail "job $job did not end within 120 s"
echo "   $tasks tasks of job $job ended after $(seconds "$started" "$(now)") s"

echo "== Comparison with the one-by-one runs"
diff -r reference-results results || fail "results differ"
diff -r reference-settings settings || fail "console logs differ"
cat task_*.out | sed -n 's/^kivo_array: \(.*\): exit code \([0-9]*\)$/\1 \2/p' | sort \
  >array-codes
sort expected-codes | diff - array-codes || fail "exit codes differ"
# The controller's record: the task with the broken file failed, the others did not.
scontrol show job -o "$job" | sed -n 's/.*ArrayTaskId=\([0-9]*\) .*ExitCode=\([0-9:]*\).*/\1 \2/p' \
  | sort -n >task-codes
expected_tasks=$(for task in $(seq 0 $((tasks - 1))); do
  if [ "$task" -eq $((tasks - 1)) ]; then echo "$task 1:0"; else echo "$task 0:0"; fi
done)
diff <(echo "$expected_tasks") task-codes || fail "task exit codes"
# Every run had the task's one processor (--cpus-per-task=1) as its threads.
[ "$(sort -u threads)" = 1 ] || fail "KIVO_THREADS of the runs: $(sort -u threads | xargs)"
files=$(find results -type f | wc -l)
echo "$count settings files in $tasks tasks, $files result files: equal to one-by-one runs"
