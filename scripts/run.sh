#!/usr/bin/env bash
# Installs what is needed, builds, and runs the configurator on the simulated bench: a bus
# scan and the driver's read-out. Extra arguments go to both commands (--trace, --sim=FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 2 --target quadrelctl
sim=--sim
for arg in "$@"; do case "$arg" in --sim=*) sim=;; esac; done
./build/src/quadrelctl $sim "$@" scan
./build/src/quadrelctl $sim "$@" info
