#!/usr/bin/env bash
# Configures and builds into a build folder (build/ unless given), quietly:
# only warnings, errors and other unusual lines are shown.
# Usage: build.sh [--target NAME]... [folder [extra cmake options...]]
# Without --target every target of the folder's configuration is built.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "${2:?--target needs a name}")
  shift 2
done
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRELON_GUI=ON "$@" >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" >"$log" 2>&1 || status=$?
grep -Ev '^\[|^-- |Automatic MOC|Built target|Consolidate compiler|^g?make(\[[0-9]+\])?: (Entering|Leaving)' "$log" || true
[ "$status" -eq 0 ] || echo "build failed in $dir (exit $status)" >&2
exit "$status"
