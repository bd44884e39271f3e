#!/usr/bin/env bash
# Smoke test of the whole program on a real X server (Xvfb): start it, press
# Run with a real Alt+R key press, check a few pixels of the band diagram on
# a screenshot, switch to the Schottky window with a mouse click and do the
# same there, then end it with Alt+T (Exit) and expect exit code 0.
# Usage: smoke_xvfb.sh path/to/kavrelon
# Set KAVRELON_SMOKE_SHOT=file.png to keep the screenshot.
set -euo pipefail

program=${1:?usage: smoke_xvfb.sh path/to/kavrelon}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/xvfb_session.sh"
start_session

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!
track "$app_pid"

window=$(timeout 15 xdotool search --sync --onlyvisible --name 'ｐｎ接合ダイオードの解析' | head -n1) \
  || fail "the pn-junction window did not appear"
# Only the main window is shown at start.
for other in 'ショットキー接合ダイオードの解析' 'バージョン情報' '使い方' '更新履歴' '著作権等'; do
  xdotool search --onlyvisible --name "$other" >/dev/null && fail "'$other' is shown at start"
done
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 617 ] || fail "window width $WIDTH, expected 617"
# The client area (617 x 505) lies below the menu bar.
left=$X
top=$((Y + HEIGHT - 505))

xdotool windowfocus --sync "$window"
xdotool key alt+r

rgb() { # x y (client coordinates) -> "r,g,b"
  convert "$work/shot.png" -format \
    "%[fx:round(255*p{$((left + $1)),$((top + $2))}.r)],%[fx:round(255*p{$((left + $1)),$((top + $2))}.g)],%[fx:round(255*p{$((left + $1)),$((top + $2))}.b)]" info:
}

# Worked example of the default inputs: black and red band edges, the aqua
# junction line, background right of the diagram, nothing under the legend.
checks=("500 159 0,0,0" "500 109 255,0,0" "300 56 0,255,255" "600 300 255,255,255" "388 365 ")
ok=""
for _ in $(seq 30); do
  sleep 0.2
  import -window root "$work/shot.png"
  ok=yes
  for c in "${checks[@]:0:4}"; do
    read -r x y want <<<"$c"
    [ "$(rgb "$x" "$y")" = "$want" ] || { ok=""; break; }
  done
  [ -n "$ok" ] && break
done
[ -n "${KAVRELON_SMOKE_SHOT:-}" ] && cp "$work/shot.png" "$KAVRELON_SMOKE_SHOT"
if [ -z "$ok" ]; then
  for c in "${checks[@]:0:4}"; do
    read -r x y want <<<"$c"
    echo "pixel ($x, $y): $(rgb "$x" "$y"), expected $want"
  done
  fail "the diagram is not on the screen"
fi
# The legend panel covers the lower ends of the dotted lines.
[ "$(rgb 388 365)" != "0,0,0" ] || fail "a dotted line shows through the legend"

# Switch to the Schottky window with the mouse: "ショットキー接合ダイオード"
# (RadioButton2, at 8, 56 in the group box at the client origin).
xdotool mousemove "$((left + 20))" "$((top + 64))" click 1
window2=$(timeout 15 xdotool search --sync --onlyvisible --name 'ショットキー接合ダイオードの解析' | head -n1) \
  || fail "the Schottky window did not appear"
sleep 0.3
xdotool search --onlyvisible --name 'ｐｎ接合ダイオードの解析' >/dev/null && fail "the pn window is still shown"
eval "$(xdotool getwindowgeometry --shell "$window2")"
[ "$WIDTH" -eq 609 ] || fail "Schottky window width $WIDTH, expected 609"
left=$X
top=$((Y + HEIGHT - 505))
xdotool windowfocus --sync "$window2"
xdotool key alt+r

# n-type worked example: black and red flat band edges, white beyond x = 500.
checks2=("450 129 0,0,0" "450 104 255,0,0" "450 279 0,0,0" "560 200 255,255,255")
ok=""
for _ in $(seq 30); do
  sleep 0.2
  import -window root "$work/shot.png"
  ok=yes
  for c in "${checks2[@]}"; do
    read -r x y want <<<"$c"
    [ "$(rgb "$x" "$y")" = "$want" ] || { ok=""; break; }
  done
  [ -n "$ok" ] && break
done
[ -n "${KAVRELON_SMOKE_SHOT2:-}" ] && cp "$work/shot.png" "$KAVRELON_SMOKE_SHOT2"
if [ -z "$ok" ]; then
  for c in "${checks2[@]}"; do
    read -r x y want <<<"$c"
    echo "pixel ($x, $y): $(rgb "$x" "$y"), expected $want"
  done
  fail "the Schottky diagram is not on the screen"
fi

# Exit (Alt+T) from the Schottky window ends the program with 0.
xdotool key alt+t
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on Exit"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
echo "smoke test passed"
