#!/usr/bin/env bash
# What the Orca screen reader speaks on a keyboard walk through the window on the simulated
# bench: each list's chosen item (also after the arrow keys), a current's value after a step
# with Up, and the serial, firmware revision and mode of the status line (Orca's status-bar
# command). Orca runs headless on a private X display, session bus and accessibility bus,
# with no synthesizer: each utterance goes to its debug file as a "SPEECH OUTPUT:" line.
# usage: orca_walk_test.sh CONFIGURATOR       exits 77 (skipped) when Orca isn't installed
set -euo pipefail
configurator=$(realpath "${1:?usage: orca_walk_test.sh CONFIGURATOR}")
python=/usr/bin/python3  # Orca's modules are the system Python's
[ -d /usr/lib/python3/dist-packages/orca ] || { echo "Orca is not installed: skipped"; exit 77; }

work=$(mktemp -d)
started=()
cleanup() {  # what this script started, last first
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[i]}" 2>/dev/null || true; done
  sleep 0.5
  for pid in "${started[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
log=$work/orca.log

# Waits up to $1 tenths of a second for a spoken line matching the extended regex $2.
wait_for_speech() {
  for _ in $(seq "$1"); do
    grep -qE "SPEECH OUTPUT: '$2" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# Waits until Orca has gone quiet: its debug file, which logs every event it takes, has not
# grown for 0.4 s (at most 10 s). A loaded machine leaves Orca behind the keys, and Orca drops
# a focus event that a newer one has overtaken, as a user who presses on before hearing it.
settle() {
  local last=-1 size quiet=0
  for _ in $(seq 50); do
    size=$(stat -c %s "$log" 2>/dev/null || echo 0)
    if [ "$size" = "$last" ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 2 ] && return 0
    else
      quiet=0
    fi
    last=$size
    sleep 0.2
  done
}
# Presses keys as a user does, one step at a time, letting Orca speak each.
press() {
  for keys in "$@"; do
    xdotool key --delay 50 ${keys//,/ }
    settle
  done
}

# the display, bus and user folders of this run alone
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
started+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
for folder in config data cache state runtime; do mkdir -p "$work/$folder"; done
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
  XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
dbus-daemon --session --fork --print-address=4 --print-pid=5 4>"$work/bus" 5>"$work/bus.pid" 2>"$work/bus.err"
export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
started+=("$(cat "$work/bus.pid")")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.out" 2>&1 &
started+=($!)

# Orca: no synthesizer, no key echo, no braille; the launcher is /usr/bin/orca's, less its
# refusal to start beside another Orca of this user, and with a line-buffered debug file
mkdir -p "$work/orca"
cat >"$work/orca/user-settings.conf" <<'EOF'
{"general": {}, "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"], "speechServerFactory": "",
                          "enableKeyEcho": false, "enableBraille": false}}}
EOF
"$python" - "$work/orca" "$log" >"$work/orca.out" 2>&1 <<'EOF' &
import sys
prefs, log = sys.argv[1], sys.argv[2]
sys.argv = ["orca"]
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(log, "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
EOF
started+=($!)
wait_for_speech 150 "Screen reader on" || { echo "Orca did not start"; cat "$work/orca.out"; exit 1; }

cd "$work"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$configurator" --simulate --language en >"$work/window.out" 2>&1 &
started+=($!)
wait_for_speech 150 "Quadrel Configurator" || { echo "the window was not announced"; cat "$work/window.out"; exit 1; }
# the window scans and reads the driver out by itself; then the status line has its serial
for _ in $(seq 20); do
  press KP_Insert+KP_Enter,KP_Insert+KP_Enter
  wait_for_speech 5 "Serial: 12345678" && break
done
settle

# the lists, the channels, a current stepped up, on through the buttons to the mode tabs;
# the DMX page's two lists changed with the arrow keys; then the status line again
press Tab Tab Tab Tab Tab Tab Tab Up
press Tab Tab Tab Tab Tab Tab Right Tab Down Tab Down
press KP_Insert+KP_Enter,KP_Insert+KP_Enter
wait_for_speech 30 "Mode: DMX 512" || true

spoken=$(grep -o "SPEECH OUTPUT: '.*'" "$log" | sed -E "s/^SPEECH OUTPUT: '(.*)'.*/\1/; s/'\{.*//")
failed=0
expect() {  # what a user must hear, as an extended regex for one utterance
  if grep -qxE "$1" <<<"$spoken"; then
    echo "heard: $1"
  else
    echo "NOT HEARD: $1"
    failed=1
  fi
}
expect "Quadrel Configurator frame\.?"         # the application's window, not a dialog
expect "Viaport-A SN: 00001234\.?"              # the interface list's chosen item
expect "20 \(8bit: 40\)\.?"                     # the device list's chosen driver
expect "Channel 1 current \(mA\) 350 spin button\.?"
expect "355\.?"                                 # the current after Up
expect "2\.?"                                   # the start slot after Down
expect "Logarithmic\.?"                         # the output type after Down
expect "Serial: 12345678\.?"
expect "Revision: 1\.1\.0\.0\.?"
expect "Mode: DMX 512\.?"
echo "--- what Orca spoke"
echo "$spoken"
[ $failed -eq 0 ]
