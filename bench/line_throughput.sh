#!/usr/bin/env bash
# quadrelctl line on a bench of 1000 us per report with real time-outs: the time a driver
# takes on its jig against its wire time, and the throughput of two jigs against one.
#   - wire time: the reports of one driver (from --trace) x 1 ms, plus the channel test's
#     100 ms pause, the one pause the sequence prescribes;
#   - throughput: DRIVERS drivers on one jig, then the same number shared by two jigs, each
#     driver put on SWAP_MS (default 2000) ms after the previous one left, as an operator
#     who needs that long to take a driver off and put the next one on ("arrive_after_ms"),
#     median of RUNS whole runs; given as drivers an hour. A driver's cycle on its jig is
#     then the swap, the wait for the next probe (up to 100 ms), its work, and the two
#     unanswered rounds 100 ms apart that tell it was taken off: with one operator per
#     jig, two jigs give about twice the drivers an hour of one.
# Usage: bench/line_throughput.sh [BUILD_DIR] [RUNS] [DRIVERS] [SWAP_MS]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
drivers=${3:-20}
swap_ms=${4:-2000}
ctl="$build/src/quadrelctl"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# the recipe every line figure and test of the line works with
cp "$(cd "$(dirname "$0")" && pwd)/../tests/data/line/recipe.cfg" "$work/recipe.cfg"

# bench JIGS COUNT [EXTRA]: JIGS modules sharing COUNT line drivers, EXTRA keys for each
bench() {
  local jigs=$1 per=$(($2 / $1)) extra=${3:-} text='{"timeouts": "real", "report_latency_us": 1000, "interfaces": ['
  for ((j = 0; j < jigs; j++)); do
    ((j > 0)) && text+=', '
    text+="{\"product\": \"0x1501\", \"serial\": \"0000$((1234 + j))\", \"line\": ["
    for ((d = 0; d < per; d++)); do
      ((d > 0)) && text+=', '
      text+=$(printf '{"address": "0x20", "serial": "0x%X%07X"%s}' $((j + 10)) "$d" "$extra")
    done
    text+=']}'
  done
  echo "$text]}"
}

# the durations in ms of a log's verdict rows (PASS, FAIL): the column named duration_s,
# counted from the row's end, as the reason before it may hold commas
durations() {
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "duration_s") back = NF - i; next }
           $9 == "PASS" || $9 == "FAIL" { print $(NF - back) * 1000 }' "$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run_line JIGS: the median wall time in ms of a whole line run of $drivers drivers
run_line() {
  local times=()
  for ((r = 0; r < runs; r++)); do
    bench "$1" "$drivers" ", \"arrive_after_ms\": $swap_ms" >"$work/bench.json"
    rm -f "$work/log.csv"
    local start=${EPOCHREALTIME/[.,]/}
    "$ctl" --sim="$work/bench.json" line "$work/recipe.cfg" --log "$work/log.csv" --count "$drivers" >/dev/null 2>&1 || true
    local end=${EPOCHREALTIME/[.,]/}
    times+=($(((10#$end - 10#$start) / 1000)))
    durations "$work/log.csv" >>"$work/durations.$1"
  done
  printf '%s\n' "${times[@]}" | median
}

# one driver, there from the start: the reports of its unit, from the first read of its
# information block to its verdict (the jig's start-up scan of the bus, the probe that
# found the driver, the closing look at the module and the switch-off are the run's)
bench 1 1 ', "arrive_after": 0' >"$work/bench.json"
"$ctl" --sim="$work/bench.json" --trace line "$work/recipe.cfg" --log "$work/one.csv" --count 1 >/dev/null 2>"$work/trace"
reports=$(grep '^[<>] p' "$work/trace" | awk '/^> p1 02 C2 40 01 / && !start { start = NR } END { print NR - start + 1 - 3 }')
wire=$((reports + 100))

one=$(run_line 1)
two=$(run_line 2)
per_driver=$(median <"$work/durations.1")
echo "one driver: $reports reports; wire time $wire ms (reports x 1 ms + 100 ms channel test)"
echo "time per driver on its jig (median, log's duration): $per_driver ms, $(awk -v a="$per_driver" -v b="$wire" 'BEGIN { printf "%.3f", a / b }') x wire"
per_hour() { awk -v n="$drivers" -v t="$1" 'BEGIN { printf "%.0f", n * 3600000 / t }'; }
echo "$drivers drivers, $swap_ms ms to swap a driver: one jig $one ms ($(per_hour "$one") an hour), two jigs $two ms ($(per_hour "$two") an hour); throughput two/one $(awk -v a="$one" -v b="$two" 'BEGIN { printf "%.2f", a / b }')"
