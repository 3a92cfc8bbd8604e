#!/usr/bin/env bash
# Time per exchange (per report written or read) through the USB emulator's modules, on
# quadrelctl's real hidapi/libusb path, against the in-process simulated bench (--sim), on
# the same bench: one module with one driver at 0x20, real time-outs, no frame time, as
# product 0x1501 (8-byte reports) and 0x1504 (64-byte reports). Two commands that move
# their reports without pauses, both with --device 20 so no scan runs: save (a read-out)
# and upload of a 255-byte sequence. The reports are counted from --trace; each path's
# start-up is the median time of `interfaces`, which moves no report, taken the same way,
# and is subtracted; upload less save also cancels what each command costs once (opening
# the module, writing the file). Median of RUNS (default 7) runs, each on a fresh bench. In-process
# a report costs a few microseconds, within a process's start-up jitter of a millisecond or
# two: its figures and the ratio usb/sim are orders of magnitude; more RUNS steady them.
# Usage: bench/usb_exchange_time.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=${1:-build}
runs=${2:-7}
ctl="$build/src/quadrelctl"
emulator="$build/tests/usb_emulator/quadrel-usb-emulator"
for program in "$ctl" "$emulator"; do
  [[ -x $program ]] || { echo "usb_exchange_time.sh: $program is missing; build it with: cmake --build $build --target quadrelctl quadrel-usb-emulator" >&2; exit 1; }
done
ctl=$(realpath "$ctl") emulator=$(realpath "$emulator")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# no user file is touched: the lock, settings and state folders and the emulator's files
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" TMPDIR="$work"
unset VIAKIT_VENDOR_ID
cd "$work"

for ((i = 0; i < 255; i++)); do printf '%02X\n' $((i * 7 % 256)); done >glow.xseq

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# on PATH ARGS...: quadrelctl ARGS on that path (sim or usb) of bench.json
on() {
  local path=$1
  shift
  if [[ $path == sim ]]; then "$ctl" --sim=bench.json "$@"; else "$emulator" --bench bench.json -- "$ctl" "$@"; fi
}

# time_one PATH ARGS...: the wall time in microseconds of one run on a fresh bench; bash's
# own clock (EPOCHREALTIME), so that taking the time starts no process
time_one() {
  echo "$bench" >bench.json
  local start=${EPOCHREALTIME/[.,]/}
  on "$@" >/dev/null 2>err || { echo "usb_exchange_time.sh: failed: quadrelctl ${*:2} on $1:" >&2; cat err >&2; exit 1; }
  local end=${EPOCHREALTIME/[.,]/}
  echo $((10#$end - 10#$start))
}

# reports PATH ARGS...: the reports the command moves, from --trace on a fresh bench
reports() {
  echo "$bench" >bench.json
  on "$1" --trace "${@:2}" >/dev/null 2>trace || { echo "usb_exchange_time.sh: failed: quadrelctl --trace ${*:2} on $1:" >&2; grep -v '^[<>] p' trace >&2; exit 1; }
  grep -c '^[<>] p' trace
}

declare -A per count wall
echo "median of $runs runs; start-up: interfaces, timed alternately with the command; ms per report = (median - start-up) / reports"
for product in 0x1501 0x1504; do
  bench="{\"timeouts\": \"real\", \"report_latency_us\": 0, \"interfaces\": [{\"product\": \"$product\", \"devices\": [{\"address\": \"0x20\"}]}]}"
  for command in "save out.cfg" "--yes upload glow.xseq"; do
    read -ra args <<<"--device 20 $command"
    echo "product $product, ${command#--yes }:"
    for path in sim usb; do
      n=$(reports "$path" "${args[@]}")
      startups=() times=()
      for ((r = 0; r < runs; r++)); do
        s=$(time_one "$path" interfaces) && startups+=("$s")
        t=$(time_one "$path" "${args[@]}") && times+=("$t")
      done
      s=$(printf '%s\n' "${startups[@]}" | median) t=$(printf '%s\n' "${times[@]}" | median)
      count[$path $command]=$n wall[$path $command]=$t
      per[$path]=$(awk -v n="$n" -v t="$t" -v s="$s" 'BEGIN { printf "%.4f", (t - s) / 1000 / n }')
      awk -v p="$path" -v n="$n" -v t="$t" -v s="$s" -v m="${per[$path]}" \
        'BEGIN { printf "  %-3s %4d reports, %6.1f ms, start-up %6.1f ms, %7.4f ms per report\n", p, n, t / 1000, s / 1000, m }'
    done
    awk -v u="${per[usb]}" -v s="${per[sim]}" 'BEGIN { printf "  usb/sim per report: %s\n", (s > 0) ? sprintf("%.0f", u / s) : "n/a (the in-process time is within the noise)" }'
  done
  # the commands' fixed costs (opening the module, writing the file) cancel out; in-process
  # the difference is within the noise, so no ratio
  echo "product $product, upload less save:"
  for path in sim usb; do
    u="$path --yes upload glow.xseq" v="$path save out.cfg"
    awk -v p="$path" -v n=$((count[$u] - count[$v])) -v t="${wall[$u]}" -v s="${wall[$v]}" \
      'BEGIN { printf "  %-3s %4d reports, %6.1f ms, %7.4f ms per report\n", p, n, (t - s) / 1000, (t - s) / 1000 / n }'
  done
done
