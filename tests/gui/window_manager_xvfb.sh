#!/usr/bin/env bash
# The program under a real window manager on Xvfb, looked at as the user
# sees it: what the window manager made of each window, where it put the
# frames, and the title bars' pixels.
#  - the analysis windows: a frame with no title bar of the window manager's
#    (so none of its buttons), the program's title bar with the caption and
#    no buttons; the window manager offers neither resizing nor maximising
#    (nor closing or minimising, where it honours the window's functions);
#    a click where a close box would be leaves the program running;
#  - the About box: centred on the screen with its frame; a title bar whose
#    only button is the close box, which hides the box, and by which the box
#    is dragged;
#  - the notes window: its frame at 154, 149, 544 x 375 with the frame;
#  - every window, the error box included, carries the program's icon.
# Usage: window_manager_xvfb.sh openbox|icewm path/to/kavrelon
# Set KAVRELON_SHOTS=folder to keep the screenshots.
set -euo pipefail

wm=${1:?usage: window_manager_xvfb.sh openbox|icewm path/to/kavrelon}
program=${2:?usage: window_manager_xvfb.sh openbox|icewm path/to/kavrelon}
case "$wm" in
  openbox) wm_command=(openbox --sm-disable); honours_functions="" ;;
  icewm) wm_command=(icewm); honours_functions=yes ;;
  *) echo "unknown window manager $wm"; exit 2 ;;
esac
for tool in Xvfb "$wm" xdotool xprop xwininfo import convert; do
  # 77: skipped where the window manager or the X tools are not installed
  # (scripts/setup.sh installs them).
  command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done

source "$(dirname "$0")/xvfb_session.sh"
start_session
export HOME="$work"
"${wm_command[@]}" >"$work/wm.log" 2>&1 &
track $!
# The window manager is up once it names its check window; the program is
# started only then, so that its windows are managed from the start.
wm_up=""
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm_up=yes; break; }
  sleep 0.1
done
[ -n "$wm_up" ] || { sed 's/^/  wm: /' "$work/wm.log"; fail "$wm did not start"; }

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!
track "$app_pid"

find_window() { timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -n1; }
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //'; }
icon() { xprop -id "$1" _NET_WM_ICON | md5sum; }
# Frame extents and the client's place: sets left right top bottom X Y WIDTH HEIGHT.
frame_of() {
  local id=$1
  local found=""
  for _ in $(seq 100); do
    xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '= ' && { found=yes; break; }
    sleep 0.1
  done
  [ -n "$found" ] || { sed 's/^/  wm: /' "$work/wm.log"; xprop -id "$id" | sed 's/^/  window: /' | head -20; fail "$wm put no frame around window $id"; }
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  local info
  info=$(xwininfo -id "$id")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
shot() { # name: a screenshot of the whole screen, kept with KAVRELON_SHOTS
  sleep 0.4
  import -window root -depth 8 "$work/$1.png"
  if [ -n "${KAVRELON_SHOTS:-}" ]; then mkdir -p "$KAVRELON_SHOTS"; cp "$work/$1.png" "$KAVRELON_SHOTS/$wm-$1.png"; fi
}
# The number of distinct colours in a rectangle of a screenshot.
colours() { # shot x y w h
  convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -unique-colors -format '%w' info:
}
caption_bar=18

# The pn-junction window.
pn=$(find_window 'ｐｎ接合ダイオードの解析') || fail "the pn-junction window did not appear"
frame_of "$pn"
[ "$top" -eq "$bottom" ] || fail "$wm drew a title bar on the pn window (frame extents $left $right $top $bottom)"
[ "$((X - left)),$((Y - top))" = "334,105" ] || fail "pn frame at $((X - left)),$((Y - top)), expected 334,105"
a=$(actions "$pn")
for forbidden in RESIZE MAXIMIZE_HORZ ${honours_functions:+CLOSE MINIMIZE}; do
  case "$a" in *"_NET_WM_ACTION_$forbidden"*) fail "$wm allows $forbidden on the pn window: $a" ;; esac
done
pn_icon=$(icon "$pn")
shot pn
# The program's title bar: the caption on the left, no button on the right.
[ "$(colours pn $((X + 4)) "$Y" 150 "$caption_bar")" -gt 2 ] || fail "no caption on the pn window's title bar"
[ "$(colours pn $((X + WIDTH - 90)) "$Y" 90 "$caption_bar")" -eq 1 ] || fail "a button on the pn window's title bar"
# Where a close box would be: the program goes on.
xdotool mousemove $((X + WIDTH - 8)) $((Y + 8)) click 1
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "a click on the pn window's title bar ended the program"
xdotool search --onlyvisible --name 'ｐｎ接合ダイオードの解析' >/dev/null || fail "the pn window went away"

# The About box: Help menu (Alt+H), second item.
xdotool windowactivate --sync "$pn"
xdotool key --delay 150 alt+h Down Return
about=$(find_window 'バージョン情報') || fail "the About box did not appear"
frame_of "$about"
[ "$top" -eq "$bottom" ] || fail "$wm drew a title bar on the About box (frame extents $left $right $top $bottom)"
outer_w=$((WIDTH + left + right)); outer_h=$((HEIGHT + top + bottom))
want_x=$(((1280 - outer_w) / 2)); want_y=$(((1024 - outer_h) / 2))
[ "$((X - left))" -eq "$want_x" ] && [ "$((Y - top))" -eq "$want_y" ] \
  || fail "About frame at $((X - left)),$((Y - top)) (outer ${outer_w}x${outer_h}), expected $want_x,$want_y"
a=$(actions "$about")
case "$a" in *_NET_WM_ACTION_RESIZE*) fail "$wm allows resizing the About box: $a" ;; esac
if [ -n "$honours_functions" ]; then
  case "$a" in *_NET_WM_ACTION_MINIMIZE*) fail "$wm allows minimising the About box: $a" ;; esac
  case "$a" in *_NET_WM_ACTION_CLOSE*) ;; *) fail "$wm does not allow closing the About box: $a" ;; esac
fi
[ "$(icon "$about")" = "$pn_icon" ] || fail "the About box has not the program's icon"
shot about
# Only the close box, at the right end of the title bar.
[ "$(colours about $((X + WIDTH - 20)) "$Y" 18 "$caption_bar")" -gt 2 ] || fail "no close box on the About box"
[ "$(colours about $((X + 120)) "$Y" $((WIDTH - 145)) "$caption_bar")" -eq 1 ] \
  || fail "another button on the About box's title bar"
# Dragged by its title bar, it moves with the mouse.
xdotool mousemove $((X + 60)) $((Y + caption_bar / 2)) mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((X + 60 + 10 * step)) $((Y + caption_bar / 2 + 6 * step))
  sleep 0.05
done
xdotool mouseup 1
was_x=$X; was_y=$Y
sleep 0.3
frame_of "$about"
[ "$((X - was_x)),$((Y - was_y))" = "50,30" ] || fail "dragging the title bar moved the About box by $((X - was_x)),$((Y - was_y))"
xdotool mousemove $((X + WIDTH - 11)) $((Y + caption_bar / 2)) click 1
for _ in $(seq 20); do
  xdotool search --onlyvisible --name 'バージョン情報' >/dev/null || break
  sleep 0.1
done
xdotool search --onlyvisible --name 'バージョン情報' >/dev/null && fail "the close box did not hide the About box"
kill -0 "$app_pid" 2>/dev/null || fail "the About box's close box ended the program"

# The notes window: Help menu, first item (usage).
xdotool windowactivate --sync "$pn"
xdotool key --delay 150 alt+h Return
notes=$(find_window '使い方') || fail "the notes window did not appear"
frame_of "$notes"
outer="$((X - left)),$((Y - top)) $((WIDTH + left + right))x$((HEIGHT + top + bottom))"
[ "$outer" = "154,149 544x375" ] || fail "notes frame at $outer, expected 154,149 544x375"
[ "$(icon "$notes")" = "$pn_icon" ] || fail "the notes window has not the program's icon"
shot notes
xdotool key --window "$notes" Escape || true

# The error box: a text that is not a number, and Run.
xdotool windowactivate --sync "$pn"
frame_of "$pn"
menu_and_caption=$((HEIGHT - 505))
xdotool mousemove $((X + 104 + 20)) $((Y + menu_and_caption + 80 + 16 + 10)) click --repeat 3 1
xdotool type --delay 30 abc
xdotool key alt+r
error=$(find_window '^Kavrelon$') || fail "no error box"
[ "$(icon "$error")" = "$pn_icon" ] || fail "the error box has not the program's icon"
shot error
echo "window manager test passed ($wm)"
