#!/usr/bin/env bash
# Installs what is needed, builds, and starts the configurator's window on the simulated
# bench. On a machine without a display the window runs under xvfb-run and its picture,
# taken once it has connected and read the driver, is saved to build/quadrel-configurator.png.
# Extra arguments go to the window (--trace, --debug, --simulate=BENCH).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 2 --target quadrel-configurator quadrelctl

simulate=--simulate
for arg in "$@"; do case "$arg" in --simulate=*) simulate=;; esac; done
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/quadrel-configurator $simulate "$@"
fi
shot=build/quadrel-configurator.png
xvfb-run -a -s "-screen 0 1024x768x24" ./build/src/quadrel-configurator $simulate "$@" --screenshot "$shot"
echo "There is no display here, so the window ran under xvfb-run: its picture is $(pwd)/$shot"
