#!/usr/bin/env bash
# Configures the source as the packages are built (-DBUILD_TESTING=OFF) into
# a scratch folder and checks what that build would make: the programs and
# modules the packages hold, and none of the programs this build's tests run
# (the test programs, the soak), nor any test at all.
# Usage: build_without_tests_test.sh build-folder version installed-files.txt
set -euo pipefail

source "$(dirname "$0")/checks.sh"
need_tools "$CMAKE" "$CTEST"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# The programs the tests of this build run: each test's command, where it is
# a program built here.
programs=$("$CTEST" --test-dir "$build" --show-only=json-v1 \
  | grep -A2 '"command" : $' | sed -n 's/^ *"\(.*\)",\{0,1\}$/\1/p' \
  | grep -F "$build/" | xargs -r -n1 basename | sort -u)
grep -qx kavrelon_soak <<<"$programs" || fail "no test runs the soak program: '$programs'"
[ "$(wc -l <<<"$programs")" -ge 10 ] || fail "only these test programs found: '$programs'"

generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
off=$work/off
"$CMAKE" -S "$source_dir" -B "$off" -G "$generator" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log"; echo "FAIL: configuring with BUILD_TESTING=OFF"; exit 1; }

# Every target of that configuration (Makefiles: "... name"; Ninja: "name: phony").
"$CMAKE" --build "$off" --target help >"$work/help" 2>&1 || { cat "$work/help"; fail "the target list"; }
sed -n 's/^\.\.\. \([^ ]*\).*/\1/p; s/^\([^ :]*\): .*/\1/p' "$work/help" | sort -u >"$work/targets"
for target in kavrelon kavrelon-calc kavrelon-calc-images kavrelon-panels; do
  grep -qx -- "$target" "$work/targets" || fail "BUILD_TESTING=OFF has no target $target"
done
while IFS= read -r program; do
  grep -qx -- "$program" "$work/targets" && fail "BUILD_TESTING=OFF still builds $program"
done <<<"$programs"
tests=$("$CTEST" --test-dir "$off" -N | sed -n 's/^Total Tests: //p')
[ "$tests" = 0 ] || fail "BUILD_TESTING=OFF still has $tests tests"

finish "build without tests"
