#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR, prefix /usr), as the
# package does, and checks what is there: the file list, the desktop entry
# and the AppStream metainfo (their validators, and that they name the
# program, its window class under Xvfb, the icon and the version), the icon
# sizes, the man pages, and what the installed programs answer without a
# display.
# Usage: install_test.sh build-folder version installed-files.txt
set -euo pipefail

source "$(dirname "$0")/checks.sh"
need_tools "$CMAKE" desktop-file-validate appstreamcli convert compare xvfb-run xdotool xprop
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

# Desktop entry: valid (hints allowed), and it starts the installed program
# under the window class the program really has, with the installed icon.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
grep -E 'error|warning' <<<"$out" && fail "desktop-file-validate complains"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = kavrelon ] && [ -x "$stage/usr/bin/kavrelon" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)', expected $id"
[ "$(entry StartupWMClass)" = kavrelon ] || fail "StartupWMClass is '$(entry StartupWMClass)'"
[ "$(entry Categories)" = 'Education;Science;' ] || fail "Categories is '$(entry Categories)'"
[ -n "$(entry 'Name\[ja\]')" ] && [ -n "$(entry 'Comment\[ja\]')" ] || fail "no Name[ja] or Comment[ja]"
# The main window really has that class: the second string of its X11
# WM_CLASS, which Qt takes from the program's name.
wm_class=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
  "$1" >/dev/null 2>&1 &
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "ｐｎ接合ダイオードの解析" | head -n1)
  [ -n "$window" ] && xprop -id "$window" WM_CLASS
  kill $!' _ "$stage/usr/bin/kavrelon" 2>/dev/null) || true
[[ "$wm_class" == *", \"$(entry StartupWMClass)\"" ]] || fail "the main window's class is '$wm_class'"

# Metainfo: valid offline, launches the desktop entry, carries this version.
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

# Icons: the program's own icon, pixel for pixel at 32 and repeated 8 times at 256.
icons=$stage/usr/share/icons/hicolor
for size in 16 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$id.png
  [ -f "$png" ] || continue
  # Width and height, big-endian, at bytes 16 to 23 of a PNG.
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  w=$(( (w1 << 24) + (w2 << 16) + (w3 << 8) + w4 )) h=$(( (h1 << 24) + (h2 << 16) + (h3 << 8) + h4 ))
  [ "$w" -eq "$size" ] && [ "$h" -eq "$size" ] || fail "$png is ${w}x${h}"
done
xpm=$source_dir/gui/ProgramIcon.xpm
convert "$xpm" "$work/icon32.png"
convert "$xpm" -scale 800% "$work/icon256.png"
for pair in "32 icon32" "256 icon256"; do
  read -r size ref <<<"$pair"
  diff=$(compare -metric AE "$icons/${size}x${size}/apps/$id.png" "$work/$ref.png" null: 2>&1) || true
  [ "$diff" = 0 ] || fail "the ${size}x${size} icon differs from gui/ProgramIcon.xpm in $diff pixels"
done

# Man pages: generated from the programs, with their version.
for program in kavrelon kavrelon-calc; do
  page=$stage/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || continue
  title=$(gzip -dc "$page" | grep '^\.TH')
  grep -qi "^\.TH \"\?$program\"\? \"\?1\"\?.*$program $version" <<<"$title" \
    || fail "$program.1 has the title line '$title'"
done

# The installed programs, without any display.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${nodisplay[@]}" "$stage/usr/bin/kavrelon" --version) || fail "kavrelon --version exits $?"
[ "$out" = "kavrelon $version" ] || fail "kavrelon --version prints '$out'"
out=$("$stage/usr/bin/kavrelon-calc" --version) || fail "kavrelon-calc --version exits $?"
[ "$out" = "kavrelon-calc $version" ] || fail "kavrelon-calc --version prints '$out'"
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
