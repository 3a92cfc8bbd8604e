#!/usr/bin/env bash
# Installs what is needed, builds, and runs the configurator's demo on the simulated bench.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 2 --target bench_demo
./build/bench_demo "$@"
