#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test: the whole
# suite, the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# each fuzz target for a short while when clang is present.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=2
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
cmake --build build -j "$jobs"
echo "== tests"
run_ctest build

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUADREL_WERROR=ON \
  -DQUADREL_CORE_ONLY=ON -DQUADREL_BUILD_BENCH=OFF -DQUADREL_USB_EMULATOR=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" >/dev/null
cmake --build build-asan -j "$jobs"
run_ctest build-asan -L core

if command -v clang++ >/dev/null; then
  echo "== fuzz targets, ${fuzz_seconds} s each"
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADREL_FUZZ=ON \
    -DQUADREL_CORE_ONLY=ON -DQUADREL_BUILD_TESTS=OFF -DQUADREL_BUILD_BENCH=OFF >/dev/null
  # every fuzz target has its seed corpus in fuzz/corpus/<name>
  targets=$(ls fuzz/corpus)
  cmake --build build-fuzz -j "$jobs" --target $(printf '%s_fuzz ' $targets)
  for target in $targets; do
    corpus=$(mktemp -d)
    cp fuzz/corpus/$target/* "$corpus"/
    if ./build-fuzz/fuzz/${target}_fuzz -max_total_time="$fuzz_seconds" -print_final_stats=0 \
        "$corpus" >"build-fuzz/${target}.log" 2>&1; then
      echo "fuzz ${target}: clean ($(grep -c '' "build-fuzz/${target}.log") log lines)"
      passed=$((passed + 1))
    else
      tail -n 40 "build-fuzz/${target}.log"
      echo "fuzz ${target}: FAILED"
      failed=$((failed + 1))
    fi
    rm -rf "$corpus"
  done
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
