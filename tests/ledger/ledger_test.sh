#!/usr/bin/env bash
# quadrelctl line --ledger against a PostgreSQL server of its own: made in a temporary
# folder, listening only on a Unix socket there, stopped at the end whatever happens.
# Run as root (as in CI), the server runs as nobody, which initdb needs. Exits 77 (skipped)
# when no server can be started here.
#   ledger_test.sh QUADRELCTL
set -uo pipefail

ctl=${1:?usage: ledger_test.sh QUADRELCTL}
pgbin=${PG_BIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$pgbin/initdb" ] || [ ! -x "$pgbin/pg_ctl" ]; then
  echo "SKIP: no PostgreSQL server programs in $pgbin (Debian: postgresql-15)"
  exit 77
fi
psql=$pgbin/psql
[ -x "$psql" ] || psql=psql

work=$(mktemp -d /tmp/quadrel-ledger.XXXXXX)
chmod 755 "$work"
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  if setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    as_server=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  elif runuser -u nobody -- true 2>/dev/null; then
    as_server=(runuser -u nobody --)
  else
    echo "SKIP: running as root, and neither setpriv nor runuser can become nobody for the server"
    rm -rf "$work"
    exit 77
  fi
fi
mkdir "$work/pg"
[ ${#as_server[@]} -gt 0 ] && chown nobody:nogroup "$work/pg"
data=$work/pg/data
sock=$work/pg

stop_server() { "${as_server[@]}" "$pgbin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1; }
cleanup() {
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {  # check WHAT COMMAND...: the command must succeed
  local what=$1
  shift
  if ! "$@"; then fail "$what"; fi
}

if ! "${as_server[@]}" "$pgbin/initdb" -D "$data" -U admin -A trust >"$work/initdb.log" 2>&1; then
  cat "$work/initdb.log"
  echo "SKIP: initdb failed"
  exit 77
fi
# the password user proves its password over the socket; everybody else is trusted
{
  echo "local all pwuser scram-sha-256"
  echo "local all all trust"
} >"$data/pg_hba.conf"
start_server() {
  "${as_server[@]}" "$pgbin/pg_ctl" -D "$data" -l "$work/pg/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$sock' -c fsync=off" start >/dev/null
}
if ! start_server; then
  cat "$work/pg/server.log"
  echo "SKIP: the server did not start"
  exit 77
fi
sql() { "$psql" -X -q -A -t -h "$sock" -U admin -d postgres -v ON_ERROR_STOP=1 -c "$1"; }

admin="postgresql:///postgres?host=$sock&user=admin"
station_url="postgresql:///postgres?host=$sock&user=station1"

# ---------------------------------------------------------------- init, twice
out=$("$ctl" ledger init "$admin" 2>&1) || fail "ledger init: $out"
echo "$out" | grep -q "is made, schema version 1" || fail "first init says: $out"
out=$("$ctl" ledger init "$admin" 2>&1) || fail "second ledger init: $out"
echo "$out" | grep -q "at schema version 1 already" || fail "second init says: $out"
[ "$(sql 'SELECT count(*) FROM quadrel_schema_version')" = 1 ] || fail "schema_version holds one row"

# the station's role: INSERT and SELECT, nothing more
sql "CREATE ROLE station1 LOGIN IN ROLE quadrel_station; CREATE ROLE nobody_role LOGIN;
     CREATE ROLE pwuser LOGIN PASSWORD 's3cret-Pw' IN ROLE quadrel_station" || fail "roles"
out=$(sql "SET ROLE station1; UPDATE quadrel_claims SET station = 'x'" 2>&1) && fail "station1 may update"
echo "$out" | grep -q "permission denied" || fail "an update by station1 is refused: $out"
out=$(sql "SET ROLE station1; INSERT INTO quadrel_schema_version (version) VALUES (9)" 2>&1) &&
  fail "station1 may add a schema version"
# a role that may read the claims but not add to them is refused before any driver
sql "CREATE ROLE reader LOGIN; GRANT SELECT ON quadrel_schema_version, quadrel_claims TO reader" || fail "reader"

# the recipe every line figure and test of the line works with
cp "$(cd "$(dirname "$0")" && pwd)/../data/line/recipe.cfg" "$work/recipe.cfg"

# bench FILE MODULE_PREFIX "SERIALS OF JIG 1" "SERIALS OF JIG 2" [EXTRA]: a bench of two jigs
bench() {
  local file=$1 prefix=$2 extra=${5:-} text='{"interfaces": [' j=0 jig
  for jig in "$3" "$4"; do
    ((j > 0)) && text+=', '
    text+="{\"product\": \"0x1501\", \"serial\": \"${prefix}$j\", \"line\": ["
    local d=0 serial
    for serial in $jig; do
      ((d > 0)) && text+=', '
      text+="{\"address\": \"0x20\", \"serial\": \"0x$serial\"$extra}"
      d=$((d + 1))
    done
    text+=']}'
    j=$((j + 1))
  done
  echo "$text]}" >"$file"
}

line() {  # line STATION BENCH LOG [OPTIONS...]
  local station=$1 benchfile=$2 log=$3
  shift 3
  timeout 60 "$ctl" --sim="$benchfile" line "$work/recipe.cfg" --log "$log" --station "$station" --operator ann \
    --ledger "$station_url" --line L1 "$@"
}

# ---------------------------------------------------------------- two stations racing
# both hold the same ten serials, in other orders, on two jigs each
bench "$work/a.json" 0000100 "C0000001 C0000002 C0000003 C0000004 C0000005" \
  "C0000006 C0000007 C0000008 C0000009 C000000A"
bench "$work/b.json" 0000200 "C000000A C0000009 C0000008 C0000007 C0000006" \
  "C0000001 C0000003 C0000005 C0000002 C0000004"
line A "$work/a.json" "$work/a.csv" --count 10 >"$work/a.out" 2>&1 &
pid_a=$!
line B "$work/b.json" "$work/b.csv" --count 10 >"$work/b.out" 2>&1 &
pid_b=$!
wait $pid_a
wait $pid_b
passes=$(cat "$work/a.csv" "$work/b.csv" | awk -F, '$9 == "PASS" { print $5 }' | sort)
[ "$(echo "$passes" | wc -l)" = 10 ] || fail "ten passes over both stations: $(echo $passes)"
[ -z "$(echo "$passes" | uniq -d)" ] || fail "a serial passed twice: $(echo $passes)"
[ "$(sql "SELECT count(*) FROM quadrel_events WHERE kind = 'stored'")" = 10 ] || fail "ten drivers stored in the ledger"
[ "$(sql "SELECT count(DISTINCT serial) FROM quadrel_events WHERE kind = 'passed'")" = 10 ] || fail "ten passed"
[ "$(sql "SELECT count(*) FROM quadrel_claims")" = 10 ] || fail "ten claims: $(sql 'SELECT serial, station FROM quadrel_claims')"
addresses=$(sql "SELECT string_agg(address::text, ' ' ORDER BY address) FROM quadrel_events WHERE kind = 'moving'")
[ "$addresses" = "33 34 35 36 37 38 39 40 41 42" ] || fail "addresses 0x21..0x2A once each: $addresses"
csv_addresses=$(cat "$work/a.csv" "$work/b.csv" | awk -F, '$9 == "PASS" { print $8 }' | sort | tr '\n' ' ')
[ "$csv_addresses" = "0x21 0x22 0x23 0x24 0x25 0x26 0x27 0x28 0x29 0x2A " ] || fail "the logs' addresses: $csv_addresses"
grep -q "duplicate" "$work/a.out" "$work/b.out" || grep -q "seen before" "$work/a.out" "$work/b.out" ||
  fail "the second station refused the serials the first took"

# a serial seen on another station is refused here too
bench "$work/c.json" 0000300 "C0000001" "C000000B"
line C "$work/c.json" "$work/c.csv" --count 2 >"$work/c.out" 2>&1
grep -q "C0000001 was seen before" "$work/c.out" || fail "C0000001 refused on station C: $(cat "$work/c.out")"
grep -q "C000000B PASS at 2B" "$work/c.out" || fail "C000000B passes at the next address 0x2B: $(cat "$work/c.out")"

# ---------------------------------------------------------------- rights
out=$(timeout 60 "$ctl" --sim="$work/c.json" line "$work/recipe.cfg" --log "$work/n.csv" --station N --operator ann \
  --ledger "postgresql:///postgres?host=$sock&user=nobody_role" --line L1 --count 1 2>&1) && fail "a role without rights ran"
echo "$out" | grep -q "does not let this user read quadrel_schema_version: grant it the role quadrel_station" ||
  fail "a role without rights is told so: $out"
[ ! -s "$work/n.csv" ] || fail "a refused station wrote its log"
out=$(timeout 60 "$ctl" --sim="$work/c.json" line "$work/recipe.cfg" --log "$work/n.csv" --station N --operator ann \
  --ledger "postgresql:///postgres?host=$sock&user=reader" --line L1 --count 1 2>&1) && fail "a reader ran"
echo "$out" | grep -q "does not let this user insert into and read quadrel_claims: grant it the role quadrel_station" ||
  fail "a role that may only read is told so: $out"

# ---------------------------------------------------------------- a wrong password
out=$(timeout 60 "$ctl" --sim="$work/c.json" line "$work/recipe.cfg" --log "$work/p.csv" --station P --operator ann \
  --ledger "postgresql://pwuser:wrong-Pw-123@/postgres?host=$sock" --line L1 --count 1 --debug 2>&1) &&
  fail "a wrong password ran"
echo "$out" | grep -q "wrong-Pw-123" && fail "the password is in the message: $out"
echo "$out" | grep -q "password authentication failed" || fail "a wrong password is told: $out"
echo "$out" | grep -q "socket folder $sock" || fail "the message names the server: $out"
# a server not there, and an URL libpq cannot read: neither message repeats the password
out=$("$ctl" ledger init "postgresql://pwuser:hunter2-Pw@/postgres?host=$work/none" 2>&1) && fail "init without a server"
echo "$out" | grep -q "hunter2" && fail "the password is in the message: $out"
echo "$out" | grep -q "the ledger at socket folder $work/none port 5432 database postgres user pwuser cannot be reached" ||
  fail "a server not there is named: $out"
out=$("$ctl" ledger init "postgresql://pwuser:hunter2-Pw%zz@/postgres" 2>&1) && fail "init with an unreadable URL"
echo "$out" | grep -q "hunter2" && fail "the password is in the message: $out"
echo "$out" | grep -q "neither a postgresql:// URL nor a key=value list" || fail "an unreadable URL is told: $out"
# the right one, through PGPASSWORD
out=$(PGPASSWORD=s3cret-Pw "$ctl" ledger init "postgresql://pwuser@/postgres?host=$sock" 2>&1)
echo "$out" | grep -q "s3cret" && fail "the password is in the message: $out"

# ---------------------------------------------------------------- the server gone mid-run
# D's first driver passes; the server stops while D waits for its second
bench "$work/d.json" 0000400 "D0000001 D0000002" "" ', "arrive_after_ms": 1500'
line D "$work/d.json" "$work/d.csv" --count 2 >"$work/d.out" 2>&1 &
pid_d=$!
for _ in $(seq 1 200); do
  grep -q ",D0000001,.*,PASS," "$work/d.csv" 2>/dev/null && break
  sleep 0.05
done
stop_server
wait $pid_d && fail "a line without its ledger ended well"
grep -q "the ledger at socket folder $sock port 5432 database postgres user station1 cannot be reached" "$work/d.out" ||
  fail "the station names the server it lost: $(cat "$work/d.out")"
grep -q "D0000002 FAIL at identity: .*; nothing was written" "$work/d.out" ||
  fail "nothing is written to the driver after the server went: $(cat "$work/d.out")"
grep -q "the verdict of driver D0000002 on jig 00004000 (FAIL) is in $work/d.csv but not in the ledger" "$work/d.out" ||
  fail "the operator is told which verdict the ledger misses: $(cat "$work/d.out")"
grep -q "the line stopped before its next driver" "$work/d.out" || fail "the line stopped: $(cat "$work/d.out")"
start_server || fail "the server started again"

# ---------------------------------------------------------------- a re-test on another station
# F0000001 fails its channel test on station F; with --retests 1 station G may try it again,
# and the ledger gives G its failed try
bench "$work/f.json" 0000500 "F0000001" "" ', "test_result": "0x10"'
line F "$work/f.json" "$work/f.csv" --count 1 --retests 1 >"$work/f.out" 2>&1
grep -q "F0000001 FAIL at channel test" "$work/f.out" || fail "F0000001 fails on F: $(cat "$work/f.out")"
bench "$work/g.json" 0000600 "F0000001" ""
line G "$work/g.json" "$work/g.csv" --count 1 --retests 1 >"$work/g.out" 2>&1
grep -q "F0000001 PASS at .* (re-test 1)" "$work/g.out" || fail "F0000001 passes on G as re-test 1: $(cat "$work/g.out")"
bench "$work/g.json" 0000600 "F0000001" ""  # the bench file kept it at its new address
line G "$work/g.json" "$work/g.csv" --count 1 --retests 1 >"$work/g2.out" 2>&1
grep -q "F0000001 FAIL at duplicate" "$work/g2.out" || fail "F0000001 is not worked a third time: $(cat "$work/g2.out")"

# ---------------------------------------------------------------- a station killed mid-unit
# one module; the kill comes at the report after the recipe's first write: the claim and its
# stored event are in, the verdict never comes
one_module() {  # one_module FILE SERIALS [MODULE_EXTRA]
  local text='{"interfaces": [{"product": "0x1501", "serial": "00000700"'"${3:-}"', "line": [' d=0 serial
  for serial in $2; do
    ((d > 0)) && text+=', '
    text+="{\"address\": \"0x20\", \"serial\": \"0x$serial\"}"
    d=$((d + 1))
  done
  echo "$text]}]}" >"$1"
}
one_module "$work/k.json" "E0000001 E0000002"
line K "$work/k.json" "$work/k-trace.csv" --count 1 --trace >/dev/null 2>"$work/k.trace"
written=$(grep -E '^[<>] ' "$work/k.trace" | grep -n '^> p1 02 C3 40 0B ' | head -1 | cut -d: -f1)
# the traced run took E0000001: the killed run and its restart are on a line of their own
one_module "$work/k.json" "E0000001 E0000002" ", \"kill_at\": $((written + 1))"
timeout 60 "$ctl" --sim="$work/k.json" line "$work/recipe.cfg" --log "$work/k.csv" --station K --operator ann \
  --ledger "$station_url" --line L2 --count 1 >"$work/k.out" 2>&1
[ $? -eq 137 ] || fail "the run was killed: $(cat "$work/k.out")"
[ "$(sql "SELECT kind FROM quadrel_events WHERE line = 'L2' AND serial = 'E0000001'")" = stored ] ||
  fail "E0000001 is stored without a verdict: $(sql "SELECT * FROM quadrel_events WHERE line = 'L2'")"
one_module "$work/k.json" "E0000001 E0000002"
timeout 60 "$ctl" --sim="$work/k.json" line "$work/recipe.cfg" --log "$work/k.csv" --station K --operator ann \
  --ledger "$station_url" --line L2 --count 2 >"$work/k2.out" 2>&1
grep -q "the ledger: driver E0000001 on jig 00000700 was claimed by station K at .* but has no verdict: check it (it may hold the recipe, at 0x20)" "$work/k2.out" ||
  fail "the restart names E0000001: $(cat "$work/k2.out")"
grep -q "E0000001 FAIL at duplicate" "$work/k2.out" || fail "E0000001 is refused after the kill: $(cat "$work/k2.out")"
grep -q "E0000002 PASS at 21" "$work/k2.out" || fail "E0000002 passes at 0x21 on L2: $(cat "$work/k2.out")"

# ---------------------------------------------------------------- addresses given back
# on line L3, 0x21 was given and given back, 0x22 is held: the next drivers get 0x21 (its
# second generation) and 0x23
sql "INSERT INTO quadrel_addresses (line, address, generation, station) VALUES ('L3', 33, 0, 'X'), ('L3', 34, 0, 'X');
     INSERT INTO quadrel_address_releases (line, address, generation, station) VALUES ('L3', 33, 0, 'X')" ||
  fail "the addresses of L3"
one_module "$work/r.json" "AA000001 AA000002"
timeout 60 "$ctl" --sim="$work/r.json" line "$work/recipe.cfg" --log "$work/r.csv" --station R --operator ann \
  --ledger "$station_url" --line L3 --count 2 >"$work/r.out" 2>&1 || fail "the drivers of L3: $(cat "$work/r.out")"
grep -q "AA000001 PASS at 21" "$work/r.out" && grep -q "AA000002 PASS at 23" "$work/r.out" ||
  fail "L3 gives 0x21 again, then 0x23: $(cat "$work/r.out")"
[ "$(sql "SELECT string_agg(address || '/' || generation, ' ' ORDER BY address, generation) FROM quadrel_addresses
          WHERE line = 'L3' AND station = 'R'")" = "33/1 35/0" ] || fail "the generations of L3's addresses"

# ---------------------------------------------------------------- a ledger of a newer version
sql "INSERT INTO quadrel_schema_version (version) VALUES (2)" || fail "version 2"
out=$(line S "$work/r.json" "$work/s.csv" --count 1 2>&1) && fail "a station ran on a newer ledger"
echo "$out" | grep -q "is at schema version 2; this quadrelctl needs version 1" || fail "a newer ledger is told: $out"
out=$("$ctl" ledger init "$admin" 2>&1) && fail "init went over a newer ledger"
echo "$out" | grep -q "is at schema version 2, made by a newer quadrelctl" || fail "init is told of a newer ledger: $out"

echo "$failures failures"
[ $failures -eq 0 ]
