#!/usr/bin/env bash
# The arm64 pass: cross-builds the core, kavrelon-calc and their tests for
# arm64 with Debian's g++-aarch64-linux-gnu (cmake/aarch64-linux-gnu.cmake;
# no Qt, no windows) into build-arm64/ (or the folder given), GoogleTest
# compiled from Debian's source package (/usr/src/googletest), and runs every
# test there under qemu-user. Without an x87 unit the core computes with the
# portable arithmetic, and must give the same answers byte for byte.
# Usage: arm64.sh [--build-only | --tests-only] [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pass-options.sh
pass_options build-arm64 "$@"

if [ -n "$build" ]; then
  # nlohmann-json is header-only: the build machine's package serves the
  # target too.
  bash scripts/build.sh "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DKAVRELON_GUI=OFF -DKAVRELON_BENCH=OFF -DKAVRELON_GTEST_SOURCE=/usr/src/googletest \
    -Dnlohmann_json_DIR=/usr/share/cmake/nlohmann_json
fi
if [ -n "$tests" ]; then
  (cd "$dir" && ctest --output-on-failure -j2)
fi
