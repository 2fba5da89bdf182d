#!/usr/bin/env bash
# The engine's speed and memory in one table, every ratio from this one run:
#  - a 20-year hourly TOXSWA 5.5.3 .out file (segment 10, thresholds 0.001 0.01 0.02 mg/L)
#    against the pandas peer and `cat FILE >/dev/null`;
#  - a series of 10 million hourly rows (thresholds 0.5 and 1) against the engine of commit
#    2d15053, which this script builds itself;
#  - 8 copies of the 20-year file on 2 threads against KIVO_THREADS=1;
#  - growth with rows (1, 5, 10 million), with the user window (1, 100, 1000, 20000 days on
#    1 million rows) and with the number of files (1, 8, 32 copies of the 20-year file).
# Runs alternate between the programs compared; the table gives medians of wall time and the
# largest peak resident memory. Generated series stay under BUILD_DIR/bench/speed.
# Usage: bench_engine_speed.sh BUILD_DIR   (a Release build with KIVO and all_benchmarks built)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: bench_engine_speed.sh BUILD_DIR}" && pwd)"
peers="$(cd "$here/../../shared/peers" && pwd)"
data="$build/bench/speed"
reference_commit=2d15053
# shellcheck source=SCRIPTDIR/engine_at_commit.sh
source "$here/engine_at_commit.sh"
mkdir -p "$data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The engine of the reference commit, built once from its own sources.
engine_at_commit "$reference_commit" "$data/engine-$reference_commit"
reference="$data/engine-$reference_commit/build/engine/KIVO"

# Series of 1, 5 and 10 million hourly rows, generated once.
for rows in 1000000 5000000 10000000; do
  if [ ! -e "$data/rows-$rows/complete" ]; then
    rm -rf "$data/rows-$rows"
    "$build/bench/generate_limits" "$data/rows-$rows" "$rows" 1000 >/dev/null
    touch "$data/rows-$rows/complete"
  fi
done
if [ ! -e "$data/long.out" ]; then
  echo "Writing the 20-year TOXSWA 5.5.3 file ..."
  /usr/bin/python3 "$peers/gen_long_out.py" "$data/long.out.part" >/dev/null
  mv "$data/long.out.part" "$data/long.out"
fi

/usr/bin/python3 - "$build/engine/KIVO" "$reference" "$peers/pandas_peer.py" "$data" "$work" <<'PYTHON'
import os
import statistics
import subprocess
import sys
import time

kivo, reference, peer, data, work = sys.argv[1:6]
long_out = os.path.join(data, "long.out")


def run(command, cwd, env=None, keep_output=True):
    """Wall time, peak resident memory (MiB) and processor time of one child, stdin closed."""
    console_path = os.path.join(work, "console.txt")
    with open(console_path if keep_output else os.devnull, "wb") as console:
        start = time.perf_counter()
        child = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=console,
                                 stderr=subprocess.STDOUT, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.stdout.write(open(console_path, encoding="latin-1").read())
        sys.exit(f"{command[0]} ended with exit code {code}")
    return seconds, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime


def threads_env(count):
    env = dict(os.environ)
    env["KIVO_THREADS"] = str(count)
    return env


def settings(name, source, inputs, thresholds, window=None, substance="A"):
    """A settings file in the work folder with its own fresh output folder."""
    output = os.path.join(work, name + "-out")
    os.makedirs(output, exist_ok=True)
    lines = [f"  DATA_SOURCE: {source}", "  EVALUATION_PERIOD: complete", "  LOQ: 1.000E-10"]
    lines += [f"  THRESHOLD_CONCENTRATION_LEVEL: {t}" for t in thresholds]
    lines += ["  USER_DEFINED_PERCENTILE: 95"]
    if window is not None:
        lines += [f"  USER_DEFINED_WINDOW_SIZE: {window}"]
    lines += [f"  INPUT_FILE: {i}" for i in inputs]
    lines += [f"  OUTPUT_DIRECTORY: {output}", f"  SUBSTANCE_SELECTION: {substance}",
              "  HOUR_SELECTION: FULL", "  UNIT_ID: 0", "  UNIT_NAME: mg/L", "  UNIT_FACTOR: 1"]
    path = os.path.join(work, name + ".kvo")
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    return path


def copies(count):
    """`count` names of the 20-year file (symbolic links), each its own entry."""
    folder = os.path.join(work, "copies")
    os.makedirs(folder, exist_ok=True)
    names = []
    for i in range(count):
        name = os.path.join(folder, f"long{i + 1}.out")
        if not os.path.exists(name):
            os.symlink(long_out, name)
        names.append(f"{name}, segment=10")
    return names


def alternate(rounds, commands):
    """Runs the commands in turn, `rounds` times; per command (median s, peak MiB, median
    processor s)."""
    results = [[] for _ in commands]
    for _ in range(rounds):
        for i, (command, cwd, env, keep) in enumerate(commands):
            results[i].append(run(command, cwd, env, keep))
    return [(statistics.median(s for s, _, _ in r), max(m for _, m, _ in r),
             statistics.median(c for _, _, c in r)) for r in results]


rows = []  # (measure, value, target, met)


def add(measure, value, target="", met=None):
    rows.append((measure, value, target, "" if met is None else ("yes" if met else "NO")))


# 1. The 20-year .out file against the pandas peer and cat.
out_thresholds = ["0.001", "0.01", "0.02"]
out_settings = settings("long", "toxswa_out_data_553", [f"{long_out}, segment=10"],
                        out_thresholds, window=56, substance="EXSW2")
(k_s, k_m, k_c), (p_s, _, p_c), (c_s, _, c_c) = alternate(7, [
    ([kivo, out_settings], work, None, True),
    (["/usr/bin/python3", peer, long_out, "10", "EXSW2", *out_thresholds, "--out",
      os.path.join(work, "peer")], work, None, True),
    (["cat", long_out], work, None, False)])
add("20-year .out: KIVO", f"{k_s:.3f} s (cpu {k_c:.3f} s)")
add("20-year .out: pandas peer", f"{p_s:.3f} s (cpu {p_c:.3f} s)")
add("20-year .out: cat", f"{c_s:.3f} s (cpu {c_c:.3f} s)")
add("20-year .out: peer / KIVO", f"{p_s / k_s:.1f} x", ">= 15", p_s / k_s >= 15)
add("20-year .out: KIVO / cat", f"{k_s / c_s:.1f} x", "<= 4", k_s / c_s <= 4)
add("20-year .out: KIVO peak memory", f"{k_m:.1f} MiB", "< 100 MB", k_m * 1.048576 < 100)

# 2. 10 million rows against the engine of the reference commit.
ten = os.path.join(data, "rows-10000000")
(n_s, n_m, n_c), (r_s, r_m, r_c) = alternate(3, [([kivo, "rows.kvo"], ten, None, True),
                                       ([reference, "rows.kvo"], ten, None, True)])
add("10 M rows: KIVO", f"{n_s:.2f} s (cpu {n_c:.2f} s)")
add("10 M rows: engine of 2d15053", f"{r_s:.2f} s (cpu {r_c:.2f} s), {r_m:.0f} MiB")
add("10 M rows: 2d15053 / KIVO", f"{r_s / n_s:.2f} x", ">= 2", r_s / n_s >= 2)
add("10 M rows: 2d15053 / KIVO, processor time", f"{r_c / n_c:.2f} x")
add("10 M rows: KIVO peak memory", f"{n_m:.0f} MiB ({n_m * 2**20 / 1e7:.1f} B/row)",
    "<= 200 MiB", n_m <= 200)

# 3. 8 copies of the 20-year file, 2 threads against 1.
eight = settings("eight", "toxswa_out_data_553", copies(8), out_thresholds, 56, "EXSW2")
(one_s, one_m, one_c), (two_s, two_m, two_c) = alternate(5, [([kivo, eight], work, threads_env(1), True),
                                               ([kivo, eight], work, threads_env(2), True)])
add("8 files: KIVO_THREADS=1", f"{one_s:.3f} s, {one_m:.0f} MiB")
add("8 files: KIVO_THREADS=2", f"{two_s:.3f} s, {two_m:.0f} MiB")
add("8 files: 1 thread / 2 threads", f"{one_s / two_s:.2f} x", ">= 1.7", one_s / two_s >= 1.7)

# 4. Growth.
base_s = None
for count in (1000000, 5000000, 10000000):
    s, m, _ = run([kivo, "rows.kvo"], os.path.join(data, f"rows-{count}"))
    base_s = base_s or s
    add(f"growth, rows: {count // 1000000} M", f"{s:.2f} s, {m:.0f} MiB",
        f"time x{s / base_s:.1f} for rows x{count // 1000000}")
million = os.path.join(data, "rows-1000000", "rows.con")
base_s = None
for days in (1, 100, 1000, 20000):
    path = settings(f"window{days}", "conc_data", [million], ["0.5", "1.0"], window=days)
    s, m, _ = run([kivo, path], work)
    base_s = base_s or s
    add(f"growth, window on 1 M rows: {days} days", f"{s:.2f} s, {m:.0f} MiB",
        f"time x{s / base_s:.1f}")
base_s = None
for count in (1, 8, 32):
    path = settings(f"files{count}", "toxswa_out_data_553", copies(count), out_thresholds, 56,
                    "EXSW2")
    s, m, _ = run([kivo, path], work)
    base_s = base_s or s
    add(f"growth, files: {count}", f"{s:.2f} s, {m:.0f} MiB",
        f"time x{s / base_s:.1f} for files x{count}")

width = max(len(r[0]) for r in rows)
vwidth = max(len(r[1]) for r in rows)
print(f"{'measure':<{width}}  {'value':<{vwidth}}  {'target / note':<26}  met")
for measure, value, target, met in rows:
    print(f"{measure:<{width}}  {value:<{vwidth}}  {target:<26}  {met}")
PYTHON
