#!/usr/bin/env bash
# Takes the screenshots of docs/screenshots/ from the real program, on a
# private Xvfb server under a window manager (openbox) and with the Japanese
# font the package depends on; each shows the window without the window
# manager's frame:
#   pn-junction.png  the pn-junction window after a Run at the default 0.5 V
#                    and one at -2 V, the legend hidden to show the results
#   schottky.png     the Schottky window (n type) after a Run at the default
#                    0.5 V and one at -3 V, with its legend
# The AppStream metainfo names them under the home page, with their sizes.
# Usage: screenshots.sh [path/to/kavrelon] [folder]
#   without a program it builds build-run/ as run.sh does; the folder is
#   docs/screenshots unless given.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${1:-}" ]; then
  program=$(realpath "$1")
else
  bash scripts/setup.sh test
  bash scripts/build.sh --target kavrelon build-run -DBUILD_TESTING=OFF -DKAVRELON_BENCH=OFF
  program=$PWD/build-run/app/kavrelon
fi
out=$(realpath -m "${2:-docs/screenshots}")
mkdir -p "$out"

source tests/gui/xvfb_session.sh
start_session
export HOME="$work"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
track $!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
track $!

find_window() { timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -n1; }

# click WINDOW X Y: a click at client-area coordinates (below the menu bar).
click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" "$2" "$((HEIGHT - 505 + $3))" click 1
}

# set_field WINDOW X Y TEXT: replaces the text of the field at X, Y.
set_field() {
  click "$1" "$2" "$3"
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 50 -- "$4"
  xdotool key Tab
}

# shot WINDOW FILE: the window, once drawing has settled.
shot() {
  sleep 1
  import -silent -window "$1" "$work/shot.png"
  # Eight bits a channel, no time stamps: the same picture gives the same file.
  convert "$work/shot.png" -depth 8 -strip -define png:exclude-chunks=date,time "$2"
  echo "screenshots.sh: $2 ($(identify -format '%wx%h' "$2"))"
}

pn=$(find_window 'ｐｎ接合ダイオードの解析') || fail "the pn-junction window did not appear"
xdotool windowactivate --sync "$pn"
xdotool key alt+r
sleep 0.5
set_field "$pn" 125 266 -2
xdotool key alt+r
sleep 0.5
xdotool key alt+s
shot "$pn" "$out/pn-junction.png"

# The Schottky window, by the diode-type switch (at 8, 56 in the group box).
click "$pn" 20 64
schottky=$(find_window 'ショットキー接合ダイオードの解析') || fail "the Schottky window did not appear"
xdotool windowactivate --sync "$schottky"
xdotool key alt+r
sleep 0.5
set_field "$schottky" 125 306 -3
xdotool key alt+r
shot "$schottky" "$out/schottky.png"
