#!/usr/bin/env bash
# The long run of the number entry and display differential tests: the fast
# conversions against the library ones over millions of random texts and
# values (the test suite runs a second's worth).
# Usage: number-differential.sh [cases per test (default 5000000)] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-5000000}
dir=${2:-build}
cmake --build "$dir" -j2 --target number_test >/dev/null
KAVRELON_DIFFERENTIAL_COUNT=$count "$dir/tests/number_test" --gtest_filter='*fast_path*'
