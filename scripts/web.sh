#!/usr/bin/env bash
# Builds the web page into one folder and serves it on 127.0.0.1: the core
# and the tool's Run/sweep/JSON layer in WebAssembly (Debian's emscripten),
# the page's files beside it. The folder can go on any static host as it is.
# Usage: web.sh [--build-only] [--port N] [build folder]   (default build-web;
# the site is its site/ folder, the port 8000)
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1; shift ;;
    --port) port=${2:?--port needs a number}; shift 2 ;;
    -*) echo "usage: web.sh [--build-only] [--port N] [build folder]" >&2; exit 2 ;;
    *) break ;;
  esac
done
dir=${1:-build-web}

bash scripts/setup.sh web
# Debian's emscripten runs its JavaScript tools with the node on PATH, which
# must find Debian's own modules (acorn) there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
bash scripts/build.sh --target kavrelon-core "$dir" -DCMAKE_BUILD_TYPE=Release

site=$dir/site
rm -rf "$site.new"
mkdir -p "$site.new"
cp web/site/index.html web/site/*.js web/site/style.css "$site.new/"
cp packaging/kavrelon.svg "$site.new/icon.svg"
cp "$dir/web/kavrelon-core.mjs" "$dir/web/kavrelon-core.wasm" "$site.new/"
python3 web/window_texts.py . "$site.new/window-texts.js"
python3 web/finish_site.py "$site.new"
rm -rf "$site"
mv "$site.new" "$site"
wasm_gz=$(gzip -9 -c "$site/kavrelon-core.wasm" | wc -c)
echo "web.sh: the site is in $site/ ($(du -sk "$site" | cut -f1) KB; the module $((wasm_gz / 1024)) KB gzipped)"

[ "$build_only" -eq 1 ] && exit 0
exec python3 web/serve.py "$site" --port "$port"
