#!/usr/bin/env bash
# Builds the web page (scripts/web.sh --build-only) and tests it with node's
# test runner: the WebAssembly module against the stored batch answers and,
# when the native tool is there, against its live answers (samples, sweeps,
# CSV); then the page in headless Chromium (web/tests/page.test.mjs).
# Usage: web-test.sh [build folder]   (default build-web)
# KAVRELON_CALC names the native kavrelon-calc (default build/tools/ from the
# normal build, with its image module for --svg); KAVRELON_CHROMIUM another
# Chromium than the first on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}

bash scripts/setup.sh test
bash scripts/web.sh --build-only "$dir"
export KAVRELON_SITE=$dir/site
calc=${KAVRELON_CALC:-build/tools/kavrelon-calc}
if [ -x "$calc" ]; then
  export KAVRELON_CALC=$calc
else
  unset KAVRELON_CALC
  echo "web-test.sh: no native kavrelon-calc at $calc: the comparisons with its live answers are skipped"
fi
node --test web/tests/module.test.mjs web/tests/page.test.mjs
