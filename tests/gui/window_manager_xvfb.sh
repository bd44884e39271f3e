#!/usr/bin/env bash
# The program under a window manager (openbox on Xvfb): what each window
# states to the window manager and where the About box lands.
#  - the analysis windows and the About box state both halves of the Motif
#    hints: functions and decorations (no buttons; only the close box);
#  - every shown window carries the program's icon (_NET_WM_ICON);
#  - the About box is centred on the screen with its frame.
# Usage: window_manager_xvfb.sh path/to/kavrelon
set -euo pipefail

program=${1:?usage: window_manager_xvfb.sh path/to/kavrelon}
for tool in Xvfb openbox xdotool xprop; do
  # 77: skipped where the window manager or the X tools are not installed
  # (Debian packages openbox, x11-utils).
  command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done

source "$(dirname "$0")/xvfb_session.sh"
start_session
export HOME="$work"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
track $!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
track $!

find_window() { timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -n1; }
hints() { xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //'; }
has_icon() { xprop -id "$1" _NET_WM_ICON | head -c 200 | grep -q "^_NET_WM_ICON(CARDINAL) = "; }

# flags (functions + decorations), functions move + resize, decorations
# border + resize handles + title: no window menu, no minimise or maximise.
pn=$(find_window 'ｐｎ接合ダイオードの解析') || fail "the pn-junction window did not appear"
[ "$(hints "$pn")" = "0x3, 0x6, 0xe, 0x0, 0x0" ] || fail "pn window hints: $(hints "$pn")"
has_icon "$pn" || fail "the pn window has no icon"

# The About box: Help menu (Alt+H), second item. Functions move + close,
# decorations border + title.
xdotool windowactivate --sync "$pn"
xdotool key --delay 150 alt+h Down Return
about=$(find_window 'バージョン情報') || fail "the About box did not appear"
[ "$(hints "$about")" = "0x3, 0x24, 0xa, 0x0, 0x0" ] || fail "About box hints: $(hints "$about")"
has_icon "$about" || fail "the About box has no icon"

# Centred with its frame: the frame's outer box, from the client's place and
# the frame extents the window manager reports.
sleep 0.5
read -r left right top bottom < <(xprop -id "$about" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ "$top" -gt 0 ] || fail "no frame around the About box"
eval "$(xdotool getwindowgeometry --shell "$about")"
outer_w=$((WIDTH + left + right)); outer_h=$((HEIGHT + top + bottom))
want_x=$(((1280 - outer_w) / 2)); want_y=$(((1024 - outer_h) / 2))
[ "$((X - left))" -eq "$want_x" ] && [ "$((Y - top))" -eq "$want_y" ] \
  || fail "About frame at $((X - left)),$((Y - top)) (outer ${outer_w}x${outer_h}), expected $want_x,$want_y"

# The Schottky window, by the diode-type switch.
xdotool windowactivate --sync "$pn"
eval "$(xdotool getwindowgeometry --shell "$pn")"
xdotool mousemove --window "$pn" 20 "$((HEIGHT - 505 + 64))" click 1
schottky=$(find_window 'ショットキー接合ダイオードの解析') || fail "the Schottky window did not appear"
[ "$(hints "$schottky")" = "0x3, 0x6, 0xe, 0x0, 0x0" ] || fail "Schottky window hints: $(hints "$schottky")"
has_icon "$schottky" || fail "the Schottky window has no icon"
echo "window manager test passed"
