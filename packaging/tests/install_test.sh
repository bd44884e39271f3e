#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR, prefix /usr), as the
# packages do together, and checks what is there: the file list, the desktop
# entry and the AppStream metainfo (their validators, and that they name the
# program, its window class under Xvfb, the icon, the version and
# screenshots that exist), the icon (a vector drawing, and bitmaps that are
# renderings of it), the man pages (their version, and that they name every
# option of the tool and every label of the windows), and what the installed
# programs answer without a display.
# Usage: install_test.sh build-folder version installed-files.txt
set -euo pipefail

source "$(dirname "$0")/checks.sh"
need_tools "$CMAKE" desktop-file-validate appstreamcli rsvg-convert compare xvfb-run xdotool xprop man
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

stage=$work/stage
DESTDIR=$stage "$CMAKE" --install "$build" --prefix /usr >"$work/install.log" \
  || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# Exactly the expected files, nothing else.
(cd "$stage" && find . ! -type d | sed 's|^\.||') >"$work/installed"
check_file_list "$work/installed" "installed files"

id=org.kavrelon.Kavrelon
desktop=$stage/usr/share/applications/$id.desktop
metainfo=$stage/usr/share/metainfo/$id.metainfo.xml

# Desktop entry: valid without even a hint (such as one for more than one
# main category, which shows the program twice in some menus), and it starts
# the installed program under the window class the program really has, with
# the installed icon.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = kavrelon ] && [ -x "$stage/usr/bin/kavrelon" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)', expected $id"
[ "$(entry StartupWMClass)" = kavrelon ] || fail "StartupWMClass is '$(entry StartupWMClass)'"
[ -n "$(entry 'Name\[ja\]')" ] && [ -n "$(entry 'Comment\[ja\]')" ] || fail "no Name[ja] or Comment[ja]"
# The main window really has that class: the second string of its X11
# WM_CLASS, which Qt takes from the program's name.
wm_class=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
  "$1" >/dev/null 2>&1 &
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "ｐｎ接合ダイオードの解析" | head -n1)
  [ -n "$window" ] && xprop -id "$window" WM_CLASS
  kill $!' _ "$stage/usr/bin/kavrelon" 2>/dev/null) || true
[[ "$wm_class" == *", \"$(entry StartupWMClass)\"" ]] || fail "the main window's class is '$wm_class'"

# Metainfo: valid offline (pedantic), launches the desktop entry, carries
# this version, and its screenshots are the pictures of docs/screenshots/
# (published under the home page) with their real sizes.
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
[[ "$homepage" == https://*/ ]] || fail "the metainfo's home page is '$homepage'"
shots=0
while read -r width height url; do
  shots=$((shots + 1))
  picture=$source_dir/docs/screenshots/${url#"${homepage}screenshots/"}
  [[ "$url" == "${homepage}screenshots/"* && -f "$picture" ]] || { fail "screenshot $url is not in docs/screenshots"; continue; }
  [ "$(png_size "$picture")" = "$width $height" ] \
    || fail "screenshot $url is $(png_size "$picture"), the metainfo says $width $height"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*|\1 \2 \3|p' "$metainfo")
[ "$shots" -ge 2 ] || fail "the metainfo has $shots screenshots with sizes"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

# Icon: a drawing of a few paths (no embedded bitmap, no grid of pixels),
# and each bitmap size a rendering of that drawing at that size, compared
# with librsvg's rendering (a bitmap scaled up from a smaller one differs by
# 0.17 at 256 px, another picture by 0.5).
icons=$stage/usr/share/icons/hicolor
svg=$icons/scalable/apps/$id.svg
grep -q '<image' "$svg" && fail "the SVG icon embeds a bitmap"
shapes=$(grep -Eo '<(path|rect|circle|ellipse|line|polyline|polygon)[ />]' "$svg" | wc -l)
[ "$shapes" -ge 1 ] && [ "$shapes" -le 32 ] || fail "the SVG icon has $shapes shapes"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$icons/${size}x${size}/apps/$id.png
  [ -f "$png" ] || continue
  [ "$(png_size "$png")" = "$size $size" ] || { fail "$png is $(png_size "$png")"; continue; }
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/ref.png"
  rmse=$(compare -metric RMSE "$png" "$work/ref.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/') || true
  awk -v e="$rmse" 'BEGIN { exit !(e + 0 == e && e < 0.06) }' \
    || fail "the ${size}x${size} icon is not the SVG drawing at that size (RMSE $rmse)"
done

# Man pages: this version in the title; kavrelon-calc(1) names every option
# that --help names and has examples; kavrelon(1) names every label, button
# and menu item of both analysis windows (the legend's lines aside) as the
# windows show them.
man_text() { MANWIDTH=1000 man -l "$stage/usr/share/man/man1/$1.1.gz" 2>/dev/null; }
for program in kavrelon kavrelon-calc; do
  page=$stage/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || continue
  title=$(gzip -dc "$page" | sed -n 's/^\.TH //p')
  read -r name section _ <<<"$title"
  name=${name//\\-/-}
  [ "${name,,}" = "$program" ] && [ "$section" = 1 ] && [[ "$title" == *"\"Kavrelon $version\""* ]] \
    || fail "$program.1 has the title line '$title'"
done
calc_page=$(man_text kavrelon-calc)
grep -q '^EXAMPLES' <<<"$calc_page" || fail "kavrelon-calc(1) has no EXAMPLES"
for option in $("$stage/usr/bin/kavrelon-calc" --help | grep -Eo -- '--[a-z][a-z0-9-]*' | sort -u); do
  grep -qF -- "$option" <<<"$calc_page" || fail "kavrelon-calc(1) does not name $option"
done
gui_page=$(man_text kavrelon)
for ui in "$source_dir"/pn/*.ui "$source_dir"/schottky/*.ui; do
  while IFS= read -r text; do
    grep -qF -- "$text" <<<"$gui_page" || fail "kavrelon(1) does not name '$text' of $(basename "$ui")"
  done < <(sed -n 's|.*<string>\([^<]*\)</string>.*|\1|p' "$ui" | sed 's/&amp;//' | grep -v '：' | grep -Ev '^[0-9.e]+$')
done

# The installed programs, without any display.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${nodisplay[@]}" "$stage/usr/bin/kavrelon" --version) || fail "kavrelon --version exits $?"
[ "$out" = "kavrelon $version" ] || fail "kavrelon --version prints '$out'"
out=$("$stage/usr/bin/kavrelon-calc" -V) || fail "kavrelon-calc -V exits $?"
[ "$out" = "kavrelon-calc $version" ] || fail "kavrelon-calc -V prints '$out'"
# --version: the copyright line of LICENSE, and where the licence's text is.
out=$("$stage/usr/bin/kavrelon-calc" --version) || fail "kavrelon-calc --version exits $?"
[[ "$out" == "kavrelon-calc $version"$'\n'"$(grep -m1 '^Copyright (c) ' "$source_dir/LICENSE")"$'\n'* ]] \
  || fail "kavrelon-calc --version prints '$out'"
[[ "$out" == *" /usr/share/doc/kavrelon-calc/copyright"* && -f "$stage/usr/share/doc/kavrelon-calc/copyright" ]] \
  || fail "kavrelon-calc --version names no installed licence text"
# The tool finds its Qt module where it is installed, and needs no display.
"${nodisplay[@]}" "$stage/usr/bin/kavrelon-calc" sweep pn --va=-1:0:0.5 --fit --plot "$work/cv.png" >/dev/null \
  || fail "the installed kavrelon-calc cannot plot"
[ -s "$work/cv.png" ] || fail "the installed kavrelon-calc wrote no plot"
"${nodisplay[@]}" "$stage/usr/bin/kavrelon-calc" pn --png "$work/band.png" --svg "$work/band.svg" >/dev/null \
  || fail "the installed kavrelon-calc cannot draw the band diagram"
[ -s "$work/band.png" ] && [ -s "$work/band.svg" ] || fail "the installed kavrelon-calc wrote no band diagram"
out=$("${nodisplay[@]}" "$stage/usr/bin/kavrelon" --help) || fail "kavrelon --help exits $?"
[[ "$out" == "Usage: kavrelon "* ]] || fail "kavrelon --help prints '$out'"
status=0
err=$("${nodisplay[@]}" timeout 20 "$stage/usr/bin/kavrelon" 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "kavrelon without a display exits $status, expected 1"
[ "$(wc -l <<<"$err")" -eq 1 ] && [[ "$err" == *xvfb-run* ]] \
  || fail "kavrelon without a display says '$err', expected one line naming xvfb-run"

finish "install test"
