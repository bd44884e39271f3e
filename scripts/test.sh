#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in five steps:
# 1. the normal build (build/): everything, the benchmarks built but not run;
# 2. every test of that build (the package tests with lintian included);
# 3. everything again under AddressSanitizer + UndefinedBehaviorSanitizer
#    (build-asan/), the windows, the soak and the Xvfb smoke test included;
# 4. every test of that build;
# 5. a short run of each fuzz target (build-fuzz/).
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
    printf '  %-32s %8s\n' "${names[$i]}" "$(clock "${times[$i]}")"
  done
  printf '  %-32s %8s\n' "total" "$(clock $((SECONDS - total_start)))"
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
step "1/5 normal build (build/)" bash scripts/build.sh build -DKAVRELON_BENCH=ON
step "2/5 normal tests" bash -c 'cd build && ctest --output-on-failure -j2'
step "3/5 sanitizer build (build-asan/)" bash scripts/sanitize.sh --build-only build-asan
step "4/5 sanitizer tests" bash scripts/sanitize.sh --tests-only build-asan
# Each fuzz target for a minute (KAVRELON_FUZZ_SECONDS), side by side;
# scripts/fuzz.sh runs them longer.
step "5/5 fuzz build and runs" bash scripts/fuzz.sh all "${KAVRELON_FUZZ_SECONDS:-60}"
