#!/usr/bin/env bash
# The two arithmetics side by side: count-instructions.sh on a build on the
# x87 unit and on one with the portable arithmetic (the extended format in
# software), each measure's instructions and their ratio.
# Needs valgrind and two benchmark builds (README, Benchmarks).
# Usage: count-arithmetic.sh [x87 build folder] [portable build folder] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
x87=${1:-build-bench}
portable=${2:-build-bench-portable}
n=${3:-2000}
a=$(bash bench/count-instructions.sh "$x87/bench/kavrelon_run_count" "$n")
b=$(bash bench/count-instructions.sh "$portable/bench/kavrelon_run_count" "$n")
printf '%-12s %12s %12s %7s\n' measure x87 portable ratio
# Both list the same measures in the same order.
paste <(awk 'NR > 1 && NF == 2' <<<"$a") <(awk 'NR > 1 && NF == 2' <<<"$b") \
  | awk '$1 == $3 { printf "%-12s %12.1f %12.1f %6.2fx\n", $1, $2, $4, $4 / $2 }'
