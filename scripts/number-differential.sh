#!/usr/bin/env bash
# The long run of the number entry and display differential tests: the fast
# conversions against the library ones over millions of random texts and
# values (the test suite runs a second's worth).
# Usage: number-differential.sh [cases per test (default 5000000)] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-5000000}
dir=${2:-build}
# Display's fast digits in every build; entry's fast path against strtold
# in a build on the x87 unit.
tests=(number_test)
grep -q 'KAVRELON_PORTABLE_ARITHMETIC 1' "$dir/generated/common/Arithmetic.h" || tests+=(x87_unit_test)
for t in "${tests[@]}"; do
  cmake --build "$dir" -j2 --target "$t" >/dev/null
done
for t in "${tests[@]}"; do
  KAVRELON_DIFFERENTIAL_COUNT=$count "$dir/tests/$t" --gtest_filter='*fast_path*'
done
