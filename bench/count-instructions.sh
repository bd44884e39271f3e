#!/usr/bin/env bash
# Instructions per Run (and per number entry/display batch) counted with
# valgrind's callgrind, which unlike a timing does not depend on the load of
# the machine. Each measure runs N and 2N times; the difference divided by N
# is the cost of one repetition, start-up and first-use costs left out.
# Needs the Debian package valgrind.
# Usage: count-instructions.sh [path/to/kavrelon_run_count] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
prog=${1:-build/bench/kavrelon_run_count}
n=${2:-2000}
if ! command -v valgrind >/dev/null; then
  echo "valgrind is missing (apt-get install valgrind)" >&2
  exit 1
fi
if [[ ! -x $prog ]]; then
  echo "no program at $prog (cmake --build build --target kavrelon_run_count)" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Total instructions of one callgrind run.
count() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/out" "$prog" "$1" "$2" >/dev/null 2>"$tmp/log"
  sed -n 's/^summary: *//p' "$tmp/out"
}

printf '%-12s %14s\n' measure instructions
for what in pn schottky-n schottky-p pn-floor entry display batch batch-runs; do
  a=$(count "$what" "$n")
  b=$(count "$what" $((2 * n)))
  awk -v a="$a" -v b="$b" -v n="$n" -v w="$what" 'BEGIN { printf "%-12s %14.1f\n", w, (b - a) / n }'
done
echo "(entry: the six texts of a pn Run; display: its seven results;"
echo " batch: a line of the mixed batch, read, Run and answered; batch-runs: its Run alone)"
