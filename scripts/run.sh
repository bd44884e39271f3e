#!/usr/bin/env bash
# Installs what building and running the program needs (if missing), builds
# the program alone into build-run/ (no tests, no benchmarks) and starts it.
# Needs a display: a desktop session, or run it under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are not set): start it from a desktop session, or without one as 'xvfb-run bash scripts/run.sh'" >&2
  exit 1
fi
bash scripts/setup.sh run
bash scripts/build.sh --target kavrelon build-run -DBUILD_TESTING=OFF -DKAVRELON_BENCH=OFF
exec build-run/app/kavrelon "$@"
