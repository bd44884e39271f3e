#!/usr/bin/env bash
# Installs what building and running the program needs (if missing), builds
# the program alone into build-run/ (no tests, no benchmarks) and starts it.
# Says what it is doing at each step; the build shows its progress.
# Needs a display: a desktop session, or run it under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are not set): start it from a desktop session, or without one as 'xvfb-run bash scripts/run.sh'" >&2
  exit 1
fi
echo "run.sh: 1/3 checking the Debian packages it needs"
bash scripts/setup.sh run
echo "run.sh: 2/3 building the program into build-run/ (the first time a few minutes on two cores; then only what changed)"
bash scripts/build.sh --target kavrelon build-run -DBUILD_TESTING=OFF -DKAVRELON_BENCH=OFF
echo "run.sh: 3/3 starting build-run/app/kavrelon"
exec build-run/app/kavrelon "$@"
