#!/usr/bin/env bash
# Resource limits: a whole engine run on a series of 5 and 10 million hourly rows, and on a
# series and a TOXSWA 5.5.3 .out file whose one line is 50 and 100 MB long. Wall time and
# peak resident memory (/usr/bin/time -v) at both sizes show whether they grow linearly.
# The generated files (about 1 GB) stay under BUILD_DIR/bench/limits for the next run.
# Usage: bench_limits.sh BUILD_DIR   (a Release build with KIVO and all_benchmarks built)
set -euo pipefail
build="$(cd "${1:?usage: bench_limits.sh BUILD_DIR}" && pwd)"
data="$build/bench/limits"
kivo="$build/engine/KIVO"
sizes=("5000000 50000000" "10000000 100000000")

# Generates the inputs of one size once (a marker file records that they are complete).
generate() {
  local directory="$1" rows="$2" bytes="$3"
  if [ ! -e "$directory/complete" ]; then
    rm -rf "$directory"
    "$build/bench/generate_limits" "$directory" "$rows" "$bytes"
    touch "$directory/complete"
  fi
}

# Prints "seconds peak-MiB" of one engine run; stops the benchmark when the run fails.
measure() {
  local directory="$1" settings="$2" report
  report="$(mktemp)"
  if ! (cd "$directory" && /usr/bin/time -v "$kivo" "$settings" </dev/null >console.txt 2>"$report"); then
    cat "$directory/console.txt" "$report"
    rm -f "$report"
    exit 1
  fi
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
                                          for (i = 1; i <= n; ++i) s = s * 60 + p[i] }
              /Maximum resident set size/ { m = $2 / 1024 }
              END { printf "%.2f %.1f\n", s, m }' "$report"
  rm -f "$report"
}

declare -A seconds memory bytes
for size in 0 1; do
  read -r rows lineBytes <<<"${sizes[$size]}"
  directory="$data/$rows"
  generate "$directory" "$rows" "$lineBytes"
  for run in rows line_con line_out; do
    read -r s m < <(measure "$directory" "$run.kvo")
    seconds[$run,$size]=$s
    memory[$run,$size]=$m
  done
  bytes[rows,$size]=$(stat -c %s "$directory/rows.con")
  bytes[line_con,$size]=$(stat -c %s "$directory/line.con")
  bytes[line_out,$size]=$(stat -c %s "$directory/line.out")
done

printf '%-34s %10s %10s %10s %10s %8s %8s\n' "input" "MiB small" "MiB large" "s small" \
  "s large" "time x" "memory x"
label_rows="series of 5 / 10 million rows"
label_line_con="series with one 50 / 100 MB line"
label_line_out=".out with one 50 / 100 MB line"
for run in rows line_con line_out; do
  label="label_$run"
  awk -v name="${!label}" -v b0="${bytes[$run,0]}" -v b1="${bytes[$run,1]}" \
      -v s0="${seconds[$run,0]}" -v s1="${seconds[$run,1]}" \
      -v m0="${memory[$run,0]}" -v m1="${memory[$run,1]}" \
      'BEGIN { printf "%-34s %10.1f %10.1f %10.2f %10.2f %8.2f %8.2f\n", name,
               b0 / 2^20, b1 / 2^20, s0, s1, (s0 > 0 ? s1 / s0 : 0), (m0 > 0 ? m1 / m0 : 0);
               printf "%-34s %10s %10s %10s %10s   peak MiB %.1f / %.1f\n", "", "", "", "", "",
               m0, m1 }'
done
echo "(linear growth: time x and memory x near 2 for the series, memory of the series file"
echo " bounded by its size; a quadratic run would show time x near 4)"
