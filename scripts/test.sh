#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test: the whole
# suite, the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=2  # tests at a time: the suite is timed for two cores
# the builds take every core there is, up to 8 (2 on a machine of two)
cores=$(nproc 2>/dev/null || echo 2)
build_jobs=$((cores < 2 ? 2 : cores > 8 ? 8 : cores))
fuzz_seconds=${FUZZ_SECONDS:-20}

bash scripts/install-deps.sh

passed=0
failed=0
run_ctest() {  # build folder, then extra ctest arguments
  local log
  log=$(mktemp)
  local status=0
  (cd "$1" && ctest --output-on-failure -j "$jobs" "${@:2}") 2>&1 | tee "$log" || status=$?
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$summary" ]; then
    local total bad
    bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  elif [ $status -ne 0 ]; then
    failed=$((failed + 1))
  fi
  rm -f "$log"
}

echo "== build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADREL_WERROR=ON >/dev/null
cmake --build build -j "$build_jobs"
echo "== tests"
run_ctest build

# One clang build serves both: the core tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets, instrumented the same way, run beside them.
echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer (clang)"
CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADREL_WERROR=ON \
  -DQUADREL_FUZZ=ON -DQUADREL_CORE_ONLY=ON -DQUADREL_BUILD_BENCH=OFF -DQUADREL_USB_EMULATOR=OFF >/dev/null
cmake --build build-sanitize -j "$build_jobs"
run_ctest build-sanitize -L core

# Fuzzes one target from a copy of its seed corpus (fuzz/corpus/<name>); its log goes to
# build-sanitize/<name>.log, its exit status is the fuzzer's.
fuzz_one() {
  local corpus status=0
  corpus=$(mktemp -d)
  cp "fuzz/corpus/$1"/* "$corpus"/
  "./build-sanitize/fuzz/$1_fuzz" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" \
    >"build-sanitize/$1.log" 2>&1 || status=$?
  rm -rf "$corpus"
  return "$status"
}
echo "== fuzz targets, ${fuzz_seconds} s each, ${jobs} at a time"
targets=($(ls fuzz/corpus))
declare -A fuzz_status
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  batch=("${targets[@]:i:jobs}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    fuzz_status[${batch[k]}]=0
    wait "${pids[k]}" || fuzz_status[${batch[k]}]=$?
  done
done
for target in "${targets[@]}"; do
  if [ "${fuzz_status[$target]}" = 0 ]; then
    echo "fuzz ${target}: clean ($(grep -c '' "build-sanitize/${target}.log") log lines)"
    passed=$((passed + 1))
  else
    tail -n 40 "build-sanitize/${target}.log"
    echo "fuzz ${target}: FAILED"
    failed=$((failed + 1))
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
