#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/) and runs one or both for a while.
#
# Usage: fuzz.sh [TARGET|all] [SECONDS] [libFuzzer options...]
#   TARGET   number_text (number entry and display), batch_line (one
#            kavrelon-calc batch request line) or cv_file (a measured C-V
#            text for kavrelon-calc cv); all (the default) runs them side by
#            side.
#   SECONDS  how long each target runs (default 60).
# Environment: KAVRELON_FUZZ_BUILD=folder (default build-fuzz).
#
# The seed corpus in fuzz/corpus/TARGET is only read; what the run learns is
# kept in BUILD/fuzz-corpus/TARGET for the next run. A failing input is saved
# as BUILD/fuzz-artifacts/TARGET/crash-... (replay it with
# BUILD/fuzz/TARGET_fuzzer FILE); the full log is BUILD/fuzz-logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-60}
shift $(($# > 2 ? 2 : $#))
build=${KAVRELON_FUZZ_BUILD:-build-fuzz}

case "$target" in
  all) targets=(number_text batch_line cv_file sweep_range) ;;
  number_text | batch_line | cv_file | sweep_range) targets=("$target") ;;
  *) echo "usage: fuzz.sh [number_text|batch_line|cv_file|sweep_range|all] [SECONDS] [libFuzzer options...]" >&2; exit 2 ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }

if ! command -v clang++ >/dev/null \
  || [ ! -f "$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-x86_64.a" ]; then
  echo "fuzz.sh: needs clang++ with libFuzzer (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 1
fi
target_options=()
for name in "${targets[@]}"; do target_options+=(--target "${name}_fuzzer"); done
bash scripts/build.sh "${target_options[@]}" "$build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRELON_FUZZ=ON -DKAVRELON_GUI=OFF -DBUILD_TESTING=OFF \
  -DKAVRELON_BENCH=OFF

# Runs one target; prints one summary line and returns libFuzzer's status.
run_one() {
  local name=$1
  shift
  local corpus="$build/fuzz-corpus/$name" artifacts="$build/fuzz-artifacts/$name/"
  local out="$build/fuzz-logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$out")"
  local rc=0
  "$build/fuzz/${name}_fuzzer" "$corpus" "fuzz/corpus/$name" \
    -dict="fuzz/$name.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$@" >"$out" 2>&1 || rc=$?
  local execs cov units
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out" | tail -n1)
  units=$(find "$corpus" -type f | wc -l)
  cov=$(grep -Eo 'cov: [0-9]+' "$out" | tail -n1 | cut -d' ' -f2 || true)
  if [ "$rc" -eq 0 ]; then
    echo "fuzz $name: ${execs:-?} executions in ${seconds} s, coverage ${cov:-?}, corpus $units inputs, no failure"
  else
    echo "fuzz $name: FAILED (status $rc); input saved in $artifacts, log $out"
    grep -E -A30 '^==[0-9]+==|_fuzzer: |runtime error|deadly signal|timeout' "$out" | head -n 60 || true
  fi
  return "$rc"
}

echo "fuzz.sh: ${targets[*]} for $seconds s each, side by side"
status=0
pids=()
for name in "${targets[@]}"; do
  run_one "$name" "$@" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit "$status"
