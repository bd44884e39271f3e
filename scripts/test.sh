#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
# 1. the normal build (build/): every test, the benchmarks built but not run;
# 2. everything again under AddressSanitizer + UndefinedBehaviorSanitizer
#    (build-asan/), the windows, the soak and the Xvfb smoke test included;
# 3. a short run of each fuzz target (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

# 1. Normal build.
bash scripts/build.sh build -DKAVRELON_BENCH=ON
(cd build && ctest --output-on-failure -j2)

# 2. Sanitizers.
bash scripts/sanitize.sh build-asan

# 3. Each fuzz target for a minute (KAVRELON_FUZZ_SECONDS), side by side;
# scripts/fuzz.sh runs them longer.
bash scripts/fuzz.sh all "${KAVRELON_FUZZ_SECONDS:-60}"
