#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Needs a display:
# a desktop session, or DISPLAY pointing at an X server such as Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/app/kavrelon
