#!/usr/bin/env bash
# Configures and builds into build/ (idempotent).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRELON_GUI=ON >/dev/null
cmake --build build -j"$(nproc)" 2>&1 | grep -Ev '^\[|^-- |Automatic MOC|Built target|Consolidate compiler' || true
test "${PIPESTATUS[0]}" -eq 0
