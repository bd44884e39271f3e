#!/usr/bin/env bash
# Instructions per operation of the software extended format beside the x87
# unit, counted with valgrind's callgrind (N and 2N repetitions, the
# difference divided by N), and from them a rough cost of a pn Run on the
# software format: the x87 Run's own count plus, for each operation the Run
# performs, the difference between the two.
# Needs the Debian package valgrind and a build with -DKAVRELON_BENCH=ON.
# Usage: count-float80.sh [build folder] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
n=${2:-20000}
prog=$dir/bench/kavrelon_float80_bench
runs=$dir/bench/kavrelon_run_count
if ! command -v valgrind >/dev/null; then
  echo "valgrind is missing (apt-get install valgrind)" >&2
  exit 1
fi
for p in "$prog" "$runs"; do
  if [[ ! -x $p ]]; then
    echo "no program at $p (cmake --build $dir --target kavrelon_float80_bench kavrelon_run_count)" >&2
    exit 1
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Total instructions of one callgrind run of "$@".
count() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/out" "$@" >/dev/null 2>"$tmp/log"
  sed -n 's/^summary: *//p' "$tmp/out"
}
perRepetition() { # program-and-measure... N
  local a b
  a=$(count "${@:1:$#-1}" "${!#}")
  b=$(count "${@:1:$#-1}" $((2 * ${!#})))
  awk -v a="$a" -v b="$b" -v n="${!#}" 'BEGIN { printf "%.1f", (b - a) / n }'
}

# The operations of one pn Run with its default inputs: entries are its six
# texts, stores its roundings to double, trunc its pixel conversions.
declare -A mix=([add]=6 [sub]=3 [mul]=34 [div]=9 [sqrt]=4 [store]=28 [trunc]=6 [entry]=6)

printf '%-12s %10s %10s %8s %6s\n' operation software x87 ratio "/Run"
extra=0
for op in add sub mul div sqrt store trunc entry entry-long digits-far; do
  s=$(perRepetition "$prog" --count "soft-$op" "$n")
  x=$(perRepetition "$prog" --count "x87-$op" "$n")
  m=${mix[$op]:-0}
  printf '%-12s %10s %10s %7.1fx %6s\n' "$op" "$s" "$x" "$(awk -v s="$s" -v x="$x" 'BEGIN { print s / x }')" "$m"
  extra=$(awk -v e="$extra" -v s="$s" -v x="$x" -v m="$m" 'BEGIN { print e + m * (s - x) }')
done
run=$(perRepetition "$runs" pn $((n / 10)))
awk -v r="$run" -v e="$extra" 'BEGIN {
  printf "\npn Run on the x87 unit:         %10.0f instructions\n", r
  printf "pn Run on the software format: ~%10.0f instructions (%.2fx)\n", r + e, (r + e) / r
}'
echo "(x87: the core's checked operations with their tests deferred, as inside a stage;"
echo " software: each operation ORing its faults into a flag word; display is the same on both)"
