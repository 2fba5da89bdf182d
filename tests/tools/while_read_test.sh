#!/usr/bin/env bash
# Unattended loops: in `while read s; do KIVO "$s"; done < settings.list` the engine's standard
# input is the list itself. The engine must take no byte of it, also where it would wait for
# a key (end of a run, a warning, an error), so every line of the list runs. At a terminal the
# engine still waits for its key.
#   while_read_test.sh ENGINE SOURCE_DIR
set -euo pipefail
engine=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*"; exit 1; }

cp "$source/tests/data/driver/series.con" series.con
# name, window size, threshold line: a plain run, a run whose 365-day window has no data
# (a warning with its wait), and a run with no threshold (an error with its wait).
write_settings() {
  mkdir -p "out-$1"
  printf '%s\r\n' "DATA_SOURCE: conc_data" "EVALUATION_PERIOD: complete" "LOQ: 1E-10" \
    "$3" "USER_DEFINED_PERCENTILE: 95" "USER_DEFINED_WINDOW_SIZE: $2" \
    "INPUT_FILE: $work/series.con" "OUTPUT_DIRECTORY: $work/out-$1" \
    "UNIT_ID: 0" "UNIT_NAME: mg/L" "UNIT_FACTOR: 1" >"$1.kvo"
}
write_settings plain 56 "THRESHOLD_CONCENTRATION_LEVEL: 0.05"
write_settings warning 365 "THRESHOLD_CONCENTRATION_LEVEL: 0.05"
write_settings error 56 "# no threshold"
write_settings last 7 "THRESHOLD_CONCENTRATION_LEVEL: 0.1"
printf '%s\n' "$work/plain.kvo" "$work/warning.kvo" "$work/error.kvo" "$work/last.kvo" \
  >settings.list

while IFS= read -r s; do
  code=0
  "$engine" "$s" >"${s%.kvo}.log" || code=$?
  echo "$(basename "$s") $code" >>codes
done <settings.list

expected=$'plain.kvo 0\nwarning.kvo 0\nerror.kvo 1\nlast.kvo 0'
[ "$(cat codes)" = "$expected" ] || { cat codes; fail "runs or exit codes differ"; }
for run in plain warning last; do
  grep -q '^Analysis complete\.' "$run.log" || { cat "$run.log"; fail "$run did not complete"; }
done
grep -q '^WARNING! No data found' warning.log || fail "the warning run gave no warning"
grep -q 'No threshold levels defined' error.log || fail "the error run reported no error"
echo "every line of the list ran: $(tr '\n' ' ' <codes)"

# At a terminal the engine waits at the end of the run until a key comes.
python3 - "$engine" "$work/plain.kvo" <<'PYTHON'
import os, pty, select, sys, time

engine, settings = sys.argv[1], sys.argv[2]
pid, terminal = pty.fork()
if pid == 0:
    os.execv(engine, [engine, settings])
output = b""
deadline = time.time() + 60
while b"Hit any key to close." not in output:
    ready, _, _ = select.select([terminal], [], [], max(deadline - time.time(), 0))
    if not ready:
        sys.exit("FAILED: no end of the run at the terminal")
    output += os.read(terminal, 4096)
time.sleep(0.5)
if os.waitpid(pid, os.WNOHANG) != (0, 0):
    sys.exit("FAILED: the engine ended without its key at a terminal")
os.write(terminal, b"\n")
_, status = os.waitpid(pid, 0)
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.exit("FAILED: exit status %d after the key" % status)
print("at a terminal the engine waited for its key")
PYTHON
