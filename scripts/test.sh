#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in ten steps:
# 1. the normal build (build/): everything, the benchmarks built but not run;
# 2. every test of that build (the package tests with lintian included);
# 3. the core and the tool with the portable arithmetic (build-portable/,
#    no Qt): the extended format in software instead of the x87 unit;
# 4. every test of that build;
# 5. the web page built with emscripten (build-web/) and tested: the module
#    in node against the stored and the native tool's answers, the page in
#    headless Chromium (scripts/web-test.sh);
# 6. the core, the tool and their tests cross-built for arm64
#    (build-arm64/, scripts/arm64.sh);
# 7. those tests under qemu;
# 8. everything again under AddressSanitizer + UndefinedBehaviorSanitizer
#    (build-asan/), the windows, the soak and the Xvfb smoke test included;
# 9. every test of that build;
# 10. a short run of each fuzz target (build-fuzz/).
# Each step says when it starts; the builds show their progress and ctest
# each test as it ends. At the end (or at a failure) the time of each step.
set -euo pipefail
cd "$(dirname "$0")/.."

names=()
times=()
total_start=$SECONDS
current=""
step_start=0

clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

summary() {
  local status=$?
  [ -n "$current" ] && { names+=("$current (failed)"); times+=($((SECONDS - step_start))); }
  echo
  echo "test.sh: time of each step"
  for i in "${!names[@]}"; do
    printf '  %-38s %8s\n' "${names[$i]}" "$(clock "${times[$i]}")"
  done
  printf '  %-38s %8s\n' "total" "$(clock $((SECONDS - total_start)))"
  [ "$status" -eq 0 ] && echo "test.sh: every step passed" || echo "test.sh: FAILED" >&2
}
trap summary EXIT

# step NAME COMMAND...: runs one step and keeps its time.
step() {
  current=$1
  shift
  echo
  echo "== test.sh: $current ($(date +%H:%M:%S))"
  step_start=$SECONDS
  "$@"
  names+=("$current")
  times+=($((SECONDS - step_start)))
  current=""
}

step "packages" bash scripts/setup.sh test
step "1/10 normal build (build/)" bash scripts/build.sh build -DKAVRELON_BENCH=ON
step "2/10 normal tests" bash -c 'cd build && ctest --output-on-failure -j2'
step "3/10 portable build (build-portable/)" \
  bash scripts/build.sh build-portable -DKAVRELON_GUI=OFF -DKAVRELON_ARITHMETIC=portable
step "4/10 portable tests" bash -c 'cd build-portable && ctest --output-on-failure -j2'
step "5/10 web page (build-web/)" bash scripts/web-test.sh build-web
step "6/10 arm64 build (build-arm64/)" bash scripts/arm64.sh --build-only build-arm64
step "7/10 arm64 tests (qemu)" bash scripts/arm64.sh --tests-only build-arm64
step "8/10 sanitizer build (build-asan/)" bash scripts/sanitize.sh --build-only build-asan
step "9/10 sanitizer tests" bash scripts/sanitize.sh --tests-only build-asan
# Each fuzz target for a minute (KAVRELON_FUZZ_SECONDS), side by side;
# scripts/fuzz.sh runs them longer.
step "10/10 fuzz build and runs" bash scripts/fuzz.sh all "${KAVRELON_FUZZ_SECONDS:-60}"
