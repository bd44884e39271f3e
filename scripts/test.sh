#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
# 1. the normal build (build/): every test, the benchmarks built but not run;
# 2. the core under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

# 1. Normal build.
bash scripts/build.sh build -DKAVRELON_BENCH=ON
(cd build && ctest --output-on-failure -j2)

# 2. Sanitizers.
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DKAVRELON_SANITIZE=ON -DKAVRELON_GUI=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)
