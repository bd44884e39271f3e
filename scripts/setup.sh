#!/usr/bin/env bash
# Installs the Debian packages Kavrelon needs, those that are missing only.
# Quiet and quick when nothing is missing.
# Usage: setup.sh [run|package|test]
#   run      building and running the program (scripts/run.sh)
#   package  that, and building the .deb and the man pages
#   test     that, and everything the test suite needs (the default)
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

case "${1:-test}" in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  test) packages=("${run[@]}" "${package[@]}" "${test[@]}") ;;
  *) echo "usage: setup.sh [run|package|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
