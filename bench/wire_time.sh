#!/usr/bin/env bash
# Whole-process time against the modelled wire time on a simulated bench of 1000 us per
# report with real time-outs, median of RUNS (default 5):
#   - quadrelctl --device 20 upload of a 255-byte sequence, against reports x 1 ms;
#   - the window from start to its filled picture (--screenshot), Qt's start included,
#     against its floor: the scan's 127 pauses of 10 ms plus reports x 1 ms.
# The reports are counted from --trace. Usage: bench/wire_time.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
ctl="$build/src/quadrelctl"
window="$build/src/quadrel-configurator"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench='{"report_latency_us": 1000, "interfaces": [{"product": "0x1501", "devices": [{"address": "0x20"}]}]}'
for ((i = 0; i < 255; i++)); do printf '%02X\n' $((i * 7 % 256)); done >"$work/glow.xseq"


# median of the numbers on stdin
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# time_runs COMMAND...: the median wall time in microseconds, each run on a fresh bench;
# bash's own clock (EPOCHREALTIME), so that taking the time starts no process
time_runs() {
  local times=()
  for ((r = 0; r < runs; r++)); do
    echo "$bench" >"$work/bench.json"
    local start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1
    local end=${EPOCHREALTIME/[.,]/}
    times+=($((10#$end - 10#$start)))
  done
  printf '%s\n' "${times[@]}" | median
}

reports() { grep -c '^[<>] p' "$1"; }

echo "$bench" >"$work/bench.json"
"$ctl" --sim="$work/bench.json" --device 20 --yes --trace upload "$work/glow.xseq" >/dev/null 2>"$work/upload.trace"
upload_reports=$(reports "$work/upload.trace")
upload_us=$(time_runs "$ctl" --sim="$work/bench.json" --device 20 --yes upload "$work/glow.xseq")
awk -v r="$upload_reports" -v t="$upload_us" 'BEGIN {
  printf "upload: %d reports, wire %.1f ms, whole process %.1f ms (median), ratio %.3f\n", r, r, t / 1000, t / 1000 / r }'

export QT_QPA_PLATFORM=offscreen
echo "$bench" >"$work/bench.json"
"$window" --simulate="$work/bench.json" --trace --screenshot "$work/window.png" >/dev/null 2>"$work/window.trace"
window_reports=$(reports "$work/window.trace")
window_us=$(time_runs "$window" --simulate="$work/bench.json" --screenshot "$work/window.png")
awk -v r="$window_reports" -v t="$window_us" 'BEGIN {
  floor = 127 * 10 + r
  printf "window: %d reports, floor %.1f ms, start to filled window %.1f ms (median), %.1f ms above the floor\n", r, floor, t / 1000, t / 1000 - floor }'
