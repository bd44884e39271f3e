#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then everything again under AddressSanitizer + UndefinedBehaviorSanitizer
# (windows included), then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j2)

# --- Sanitizers and fuzzing ---------------------------------------------
# Every test again under ASan + UBSan in build-asan/, the windows, the soak
# and the Xvfb smoke test included.
scripts/sanitize.sh build-asan
# Each fuzz target for a minute (KAVRELON_FUZZ_SECONDS), side by side, in
# build-fuzz/; scripts/fuzz.sh runs them longer.
scripts/fuzz.sh all "${KAVRELON_FUZZ_SECONDS:-60}"
# --------------------------------------------------------------------------
