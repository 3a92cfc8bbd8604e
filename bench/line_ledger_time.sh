#!/usr/bin/env bash
# What --ledger costs a driver: quadrelctl line on a bench of 1000 us per report with real
# time-outs, DRIVERS drivers on one jig, with the log alone and with a ledger in a
# PostgreSQL server of its own (made in a temporary folder, on a Unix socket there, fsync
# on as a real server has it; as nobody when run as root), median of RUNS runs of the
# drivers' durations as the log gives them, and of the whole runs' wall times. Then two
# stations (two processes of one jig each) on one line of the ledger at once, DRIVERS
# drivers each, against one station alone: their throughput ratio.
# Usage: bench/line_ledger_time.sh [BUILD_DIR] [RUNS] [DRIVERS]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
drivers=${3:-20}
ctl="$build/src/quadrelctl"
pgbin=${PG_BIN:-/usr/lib/postgresql/15/bin}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/quadrel-ledger-time.XXXXXX)
chmod 755 "$work"
mkdir "$work/pg"
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  as_server=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chown nobody:nogroup "$work/pg"
fi
trap '"${as_server[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1; rm -rf "$work"' EXIT
"${as_server[@]}" "$pgbin/initdb" -D "$work/pg/data" -U admin -A trust >/dev/null
"${as_server[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$work/pg'" start >/dev/null
url="host=$work/pg user=admin dbname=postgres"
"$ctl" ledger init "$url" >/dev/null

cp "$here/../tests/data/line/recipe.cfg" "$work/recipe.cfg"

bench() {  # bench PREFIX [FILE]: the drivers, serials PREFIX0000000 on
  local text='{"timeouts": "real", "report_latency_us": 1000, "interfaces": [{"product": "0x1501", "serial": "00001234", "line": ['
  for ((d = 0; d < drivers; d++)); do
    ((d > 0)) && text+=', '
    text+=$(printf '{"address": "0x20", "serial": "0x%s%07X", "arrive_after_ms": 300}' "$1" "$d")
  done
  echo "$text]}]}" >"${2:-$work/bench.json}"
}
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t / 1000)); }
# the durations in ms of a log's PASS rows
durations() { awk -F, 'NR > 1 && $9 == "PASS" { print $11 * 1000 }' "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((r = 0; r < runs; r++)); do
  bench A
  rm -f "$work/log.csv"
  start=$(now_ms)
  "$ctl" --sim="$work/bench.json" line "$work/recipe.cfg" --log "$work/log.csv" --count "$drivers" >/dev/null 2>&1 || true
  echo $(($(now_ms) - start)) >>"$work/plain.wall"
  durations "$work/log.csv" >>"$work/plain"
  bench B
  rm -f "$work/log.csv"
  start=$(now_ms)
  "$ctl" --sim="$work/bench.json" line "$work/recipe.cfg" --log "$work/log.csv" --count "$drivers" \
    --ledger "$url" --line "run $r" >/dev/null 2>&1 || true
  echo $(($(now_ms) - start)) >>"$work/ledger.wall"
  durations "$work/log.csv" >>"$work/ledger"
  # two stations on one line at once, each its own jig and drivers
  bench C "$work/c.json"
  bench D "$work/d.json"
  rm -f "$work/c.csv" "$work/d.csv"
  start=$(now_ms)
  "$ctl" --sim="$work/c.json" line "$work/recipe.cfg" --log "$work/c.csv" --count "$drivers" --station one \
    --ledger "$url" --line "two $r" >/dev/null 2>&1 &
  "$ctl" --sim="$work/d.json" line "$work/recipe.cfg" --log "$work/d.csv" --count "$drivers" --station two \
    --ledger "$url" --line "two $r" >/dev/null 2>&1 || true
  wait || true
  echo $(($(now_ms) - start)) >>"$work/two.wall"
done
plain=$(median <"$work/plain")
ledger=$(median <"$work/ledger")
plain_wall=$(median <"$work/plain.wall")
ledger_wall=$(median <"$work/ledger.wall")
two_wall=$(median <"$work/two.wall")
echo "whole run of $drivers drivers on one jig (median): log alone $plain_wall ms, with --ledger $ledger_wall ms, ratio $(awk -v a="$plain_wall" -v b="$ledger_wall" 'BEGIN { printf "%.3f", b / a }')"
echo "two stations at once, $drivers drivers each: $two_wall ms; throughput two/one $(awk -v a="$ledger_wall" -v b="$two_wall" 'BEGIN { printf "%.2f", 2 * a / b }')"
echo "time per driver on its jig (median of $(wc -l <"$work/plain") and $(wc -l <"$work/ledger") drivers): log alone $plain ms, with --ledger $ledger ms ($(awk -v a="$plain" -v b="$ledger" 'BEGIN { printf "%+.1f", b - a }') ms)"
