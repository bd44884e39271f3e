#!/usr/bin/env bash
# Configures and builds into a build folder (build/ unless given). Shows the
# progress without the compiler's command lines: a line with the percentage
# as each target is finished, and every half minute which file is being
# compiled; warnings and errors at once, as they come.
# Usage: build.sh [--target NAME]... [folder [extra cmake options...]]
# Without --target every target of the folder's configuration is built.
# ccache is used when it is installed (-DCMAKE_CXX_COMPILER_LAUNCHER= turns
# it off).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "${2:?--target needs a name}")
  shift 2
done
dir=${1:-build}
shift || true
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRELON_GUI=ON "${launcher[@]}" "$@" >/dev/null

start=$SECONDS
elapsed() { printf '%d:%02d' $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)); }

# Reads make's output: "[ 42%] Built target X" becomes a progress line; the
# other progress lines and command lines are only remembered, for a line
# that says what is being compiled when nothing was shown for half a
# minute; anything else (warnings, errors, notes) is shown as it comes.
progress() {
  local line percent="  0%" current="" shown=$SECONDS pending=""
  while :; do
    if IFS= read -r -t 5 line; then
      line=$pending$line
      pending=""
      case "$line" in
        \[*%\]\ Built\ target\ *_autogen | \[*%\]\ Built\ target\ *_autogen_timestamp_deps) ;;
        \[*%\]\ Built\ target\ *)
          percent=${line:1:4}
          echo "  build $dir: $percent ${line#*Built target } built ($(elapsed))"
          shown=$SECONDS ;;
        \[*%\]\ Building\ *)
          percent=${line:1:4}
          current=${line##* }
          current=${current##*CMakeFiles/}
          current=${current/.dir\//: }
          current=${current%.o} ;;
        \[*%\]* | "-- "* | *"Automatic MOC"* | *"Automatic UIC"* | *"Consolidate compiler"* \
          | *make*": Entering directory"* | *make*": Leaving directory"* | "") ;;
        *)
          echo "$line"
          shown=$SECONDS ;;
      esac
    elif [ $? -gt 128 ]; then
      # A timeout keeps what it read of an unfinished line.
      pending=$pending$line
    else
      [ -n "$pending$line" ] && echo "$pending$line"
      break
    fi
    if [ $((SECONDS - shown)) -ge 30 ]; then
      echo "  build $dir: $percent, compiling ${current:-...} ($(elapsed))"
      shown=$SECONDS
    fi
  done
}

set +e
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}" 2>&1 | progress
status=${PIPESTATUS[0]}
set -e
if [ "$status" -eq 0 ]; then
  echo "  build $dir: done in $(elapsed)"
else
  echo "build failed in $dir (exit $status)" >&2
fi
exit "$status"
