#!/usr/bin/env bash
# The sanitizer pass: builds everything (core, tool, window library, program,
# tests, soak) with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or the folder given) and runs every test there, the offscreen
# window tests and the Xvfb smoke test included. Undefined behaviour halts the
# test that meets it; leaks fail it, except leaks inside the system libraries
# named in scripts/lsan-system-libraries.supp.
# Usage: sanitize.sh [--build-only | --tests-only] [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pass-options.sh
pass_options build-asan "$@"

if [ -n "$build" ]; then
  bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Debug -DKAVRELON_SANITIZE=ON \
    -DKAVRELON_GUI=ON -DKAVRELON_BENCH=OFF
fi
if [ -n "$tests" ]; then
  export ASAN_OPTIONS=detect_leaks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-system-libraries.supp:print_suppressions=0
  (cd "$dir" && ctest --output-on-failure -j2)
fi
