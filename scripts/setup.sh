#!/usr/bin/env bash
# Installs the Debian packages Kavrelon needs, those that are missing only.
# Quiet and quick when nothing is missing.
# Usage: setup.sh [run|package|web|test]
#   run      building and running the program (scripts/run.sh)
#   package  that, and building the .deb and the man pages
#   web      building and serving the web page (scripts/web.sh)
#   test     all of these, and everything the test suite needs (the default),
#            the npm packages of the page's tests included
# As root it calls apt-get; as another user sudo apt-get, and says so.
set -euo pipefail

# Building and running the program (Qt Charts, which needs Qt's OpenGL
# headers, for the tool's plots; xcb for the window-manager hints; Debian's
# hardening flags from dpkg-buildflags in dpkg-dev; Qt's own Japanese
# translations for its dialogs and menus).
run=(
  cmake g++ make pkg-config dpkg-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
  libxcb1-dev nlohmann-json3-dev
  fonts-ipafont-gothic qt6-translations-l10n
)
# Building the packages: dpkg-shlibdeps (dpkg-dev) and the file utility
# cpack uses to find the programs.
package=(dpkg-dev file)
# The test suite: GoogleTest and Google Benchmark, the X server and tools of
# the window tests (xauth for xvfb-run, xprop in x11-utils, two window
# managers that treat title bars differently, a desktop theme that sets its
# own font), clang and libFuzzer, the validators of the desktop entry and the
# AppStream metainfo, lintian for the packages, man for the man pages and
# librsvg's renderer to compare the icon's bitmaps with its drawing.
test=(
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-apps x11-utils openbox icewm qt6ct
  clang libclang-rt-14-dev
  desktop-file-utils appstream lintian man-db librsvg2-bin
  libmpfr-dev # MPFR: the exact reference of the software extended format's tests
  # The arm64 pass (scripts/arm64.sh): the cross compiler, qemu to run its
  # programs, and GoogleTest's sources to build for the target.
  g++-aarch64-linux-gnu qemu-user googletest
)

# The web page: Debian's emscripten (WebAssembly), Python's static server.
web=(emscripten python3 cmake make)
# The page's tests: Debian's Chromium driven from node (puppeteer-core, from
# npm), the Japanese font the page's texts are drawn in. node and npm only
# where there are none: a machine may have another node with its own npm,
# and Debian's npm would not install beside it.
webtest=(chromium fonts-ipafont-gothic)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  webtest+=(nodejs npm)
fi

mode=${1:-test}
case "$mode" in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  web) packages=("${web[@]}") ;;
  test) packages=("${run[@]}" "${package[@]}" "${test[@]}" "${web[@]}" "${webtest[@]}") ;;
  *) echo "usage: setup.sh [run|package|web|test]" >&2; exit 2 ;;
esac

# The npm packages of the page's tests, as the lock file has them, in
# web/node_modules (again when the lock file is newer).
npm_packages() {
  [ "$mode" = test ] || return 0
  local lock=web/package-lock.json stamp=web/node_modules/.package-lock.json
  cd "$(dirname "$0")/.."
  if [ ! -f "$stamp" ] || [ "$lock" -nt "$stamp" ]; then
    echo "Installing the page's test packages with npm (web/node_modules)"
    npm ci --prefix web --no-audit --no-fund --loglevel=error >/dev/null
  fi
}

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  npm_packages
  exit 0
fi

apt=(apt-get)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing with sudo apt-get (you may be asked for your password): ${missing[*]}"
  apt=(sudo apt-get)
else
  echo "Installing: ${missing[*]}"
fi
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
npm_packages
