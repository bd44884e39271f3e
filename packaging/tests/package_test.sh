#!/usr/bin/env bash
# Builds the Debian package with cpack (into a scratch folder, not the build
# folder) and checks it with dpkg-deb: its name, control fields, dependencies
# and contents, owners and modes, and that the programs in it are stripped.
# Usage: package_test.sh build-folder version installed-files.txt
set -euo pipefail

source "$(dirname "$0")/checks.sh"
need_tools "$CPACK" dpkg-deb dpkg-shlibdeps file readelf

"$CPACK" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$work/out/kavrelon_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no kavrelon_${version}_amd64.deb"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kavrelon ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = science ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[[ "$(field Description)" == *x87* ]] || fail "the description does not say the calculations need the x87 unit"

# Dependencies: those dpkg-shlibdeps finds from both programs (the C and C++
# runtimes, Qt; libqt6gui6 also holds Qt's X11 plugin) and the Japanese font.
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6gui6 fonts-ipafont-gothic; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

# Contents: the installed files and nothing else, root-owned, programs executable.
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$work/contents" >"$work/files"
check_file_list "$work/files" "package contents"
awk '$2 != "root/root"' "$work/contents" | grep . && fail "entries not owned by root/root"
for program in kavrelon kavrelon-calc; do
  grep -Eq "^-rwxr-xr-x .* \./usr/bin/$program\$" "$work/contents" || fail "/usr/bin/$program is not mode 755"
done

# The programs are stripped: no debugging sections.
dpkg-deb -x "$deb" "$work/root"
for program in kavrelon kavrelon-calc; do
  [[ "$(readelf -S "$work/root/usr/bin/$program")" == *.debug_* ]] && fail "/usr/bin/$program is not stripped"
done

finish "package test"
