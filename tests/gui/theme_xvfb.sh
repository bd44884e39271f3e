#!/usr/bin/env bash
# The program under a desktop theme that sets its own colours and font once
# the program runs (qt6ct's "darker" scheme, on Xvfb): after a Run, the
# diagram's texts are drawn in the window font, 12-pixel characters, as the
# windows are. Measured on a screenshot: the rows that the ink of the label
# "P型半導体" covers.
# Usage: theme_xvfb.sh path/to/kavrelon
# Set KAVRELON_SHOTS=folder to keep the screenshot.
set -euo pipefail

program=${1:?usage: theme_xvfb.sh path/to/kavrelon}
scheme=/usr/share/qt6ct/colors/darker.conf
for tool in Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done
# 77: skipped where qt6ct is not installed (scripts/setup.sh installs it).
[ -f "$scheme" ] || { echo "missing qt6ct: skipped"; exit 77; }

source "$(dirname "$0")/xvfb_session.sh"
start_session
mkdir -p "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=$scheme
custom_palette=true
CONF

XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
track $!
pn=$(timeout 15 xdotool search --sync --onlyvisible --name 'ｐｎ接合ダイオードの解析' | head -n1) \
  || fail "the pn-junction window did not appear"
info=$(xwininfo -id "$pn")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
top=$((Y + HEIGHT - 505)) # the client area under the title and menu bars
xdotool windowfocus --sync "$pn"
xdotool key alt+r

# The label's box starts at (240, 30) of the client area; its ink, dark on
# the light surface, in the rows below.
rows=0
for _ in $(seq 30); do
  sleep 0.2
  import -window root -depth 8 "$work/shot.png"
  rows=$(convert "$work/shot.png" -crop "70x30+$((X + 235))+$((top + 26))" +repage -colorspace gray \
    -threshold 40% -negate -trim -format '%h' info: 2>/dev/null || echo 0)
  # An empty crop trims to one row: nothing drawn yet.
  [ "$rows" -gt 1 ] && break
done
[ -n "${KAVRELON_SHOTS:-}" ] && { mkdir -p "$KAVRELON_SHOTS"; cp "$work/shot.png" "$KAVRELON_SHOTS/theme.png"; }
[ "$rows" -gt 1 ] || fail "no diagram text on the screen"
[ "$rows" -ge 9 ] && [ "$rows" -le 12 ] || fail "the diagram's text is $rows pixels high, expected at most 12"
echo "theme test passed (text $rows px high)"
