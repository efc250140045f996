#!/usr/bin/env bash
# Builds the Qt-free libraries and their tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/, runs them through CTest, then runs every fuzz target for 30 s (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
rm -rf build-asan
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIVUDIRE_ASAN=ON -DDIVUDIRE_GUI=OFF \
  -DDIVUDIRE_BENCH=OFF
cmake --build build-asan -j "$(nproc)"
bash scripts/check-deps.sh build-asan
# Leaks count as failures too. The fuzz targets run even when a test failed: one CI run shows both.
status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=$?
bash scripts/fuzz.sh 30 || status=$?
bash scripts/check-deps.sh build-fuzz
exit $status
