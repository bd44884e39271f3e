#!/usr/bin/env bash
# The long run of the software extended format's differential tests: each
# operation, the store to double, the conversions and comparisons, number
# entry and display, against the x87 unit (and the x87 path's own entry and
# display) and against MPFR. COUNT random cases per measure (texts: a 40th
# and a 20th of it); the suite runs 200,000 and 100,000. Prints each measure's
# cases and mismatches, the details of any mismatch, and fails on one.
# Usage: arith-differential.sh [COUNT (default 20000000)] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20000000}
dir=${2:-build}
cmake --build "$dir" -j2 --target float80_x87_test float80_mpfr_test >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for t in float80_x87_test float80_mpfr_test; do
  start=$SECONDS
  if ! KAVRELON_DIFFERENTIAL_COUNT=$count "$dir/tests/$t" --gtest_brief=1 >"$log" 2>&1; then
    status=1
    cat "$log"
  else
    grep -E '^\[ figures' "$log"
  fi
  echo "($t: $((SECONDS - start)) s)"
done
exit "$status"
