#!/usr/bin/env bash
# Builds the Debian packages with cpack (into a scratch folder, not the build
# folder) and checks them as a Debian maintainer would:
#  - lintian -EvIL +pedantic says nothing but the overrides shipped in the
#    packages, each explained there;
#  - the control fields: names, version, maintainer with an address, home
#    page, dependencies (the tool's package without Qt);
#  - the contents: the files of installed-files.txt, root-owned, programs
#    executable, stripped of debugging information and of .comment, built
#    with immediate binding;
#  - the changelog's newest entry is this version;
#  - installed into a scratch dpkg database and removed, nothing is left,
#    not even configuration state ("rc");
#  - the tool's package alone computes, and asks for the image package for
#    pictures.
# Usage: package_test.sh build-folder version installed-files.txt
set -euo pipefail

source "$(dirname "$0")/checks.sh"
need_tools "$CPACK" dpkg dpkg-deb dpkg-query dpkg-shlibdeps dpkg-parsechangelog file readelf lintian

"$CPACK" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
packages=(kavrelon kavrelon-calc kavrelon-calc-images)
debs=()
for package in "${packages[@]}"; do
  deb=$work/out/${package}_${version}_amd64.deb
  [ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no ${package}_${version}_amd64.deb"; exit 1; }
  debs+=("$deb")
done
[ "$(find "$work/out" -maxdepth 1 -name '*.deb' | wc -l)" -eq ${#packages[@]} ] \
  || fail "cpack made other packages: $(ls "$work/out"/*.deb)"

# lintian, everything it has to say. Overridden tags (O:) are allowed: each
# override is in the package, with its reason.
lintian -EvIL +pedantic --show-overrides "${debs[@]}" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian failed"; }
if grep -E '^[EWIPX]: ' "$work/lintian.log"; then
  fail "lintian complains (above)"
fi

for package in "${packages[@]}"; do
  deb=$work/out/${package}_${version}_amd64.deb
  field() { dpkg-deb -f "$deb" "$1"; }

  [ "$(field Package)" = "$package" ] || fail "$package: Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "$package: Version is '$(field Version)'"
  [ "$(field Architecture)" = amd64 ] || fail "$package: Architecture is '$(field Architecture)'"
  [ "$(field Source)" = kavrelon ] || fail "$package: Source is '$(field Source)'"
  [[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "$package: Maintainer is '$(field Maintainer)'"
  [[ "$(field Homepage)" == https://* ]] || fail "$package: Homepage is '$(field Homepage)'"

  # Contents: the package's files of the list and nothing else, root-owned.
  dpkg-deb -c "$deb" >"$work/contents"
  awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$work/contents" >"$work/files"
  check_file_list "$work/files" "contents of $package" "$package"
  awk '$2 != "root/root"' "$work/contents" | grep . && fail "$package: entries not owned by root/root"

  # No maintainer scripts at all: nothing runs at install or removal.
  dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm|triggers' \
    && fail "$package has maintainer scripts"

  # The changelog: Debian's format, compressed as lintian wants, newest entry this version.
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$package/changelog.gz" >"$work/changelog.gz"
  changelog_version=$(gzip -dc "$work/changelog.gz" | dpkg-parsechangelog -l- -S Version)
  [ "$changelog_version" = "$version" ] || fail "$package: the changelog's newest entry is $changelog_version"

  # ELF files: no debugging sections and no .comment, bound at start-up.
  rm -rf "$work/root" && mkdir "$work/root" && dpkg-deb -x "$deb" "$work/root"
  while IFS= read -r -d '' elf; do
    name=${elf#"$work/root"}
    sections=$(readelf -SW "$elf")
    [[ "$sections" == *" .debug_"* ]] && fail "$package: $name is not stripped"
    [[ "$sections" == *" .comment "* ]] && fail "$package: $name keeps its .comment section"
    readelf -dW "$elf" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "$package: $name is not linked with -z now"
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "$package: $name has no RELRO segment"
  done < <(find "$work/root" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' _ {} \; -print0)
done

# Dependencies. The window program: the libraries dpkg-shlibdeps finds (the
# C and C++ runtimes, Qt; libqt6gui6 also holds Qt's X11 plugin; Qt Charts
# for the module of its profile panels) and the Japanese font. The tool: no Qt at all. The image module: Qt Charts and the
# tool of the same version.
depends_of() { dpkg-deb -f "$work/out/$1_${version}_amd64.deb" Depends; }
has_depends() { # package name...
  local package=$1 names
  shift
  names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$(depends_of "$package")")
  for name in "$@"; do
    grep -qxF "$name" <<<"$names" || fail "$package Depends lacks $name: $(depends_of "$package")"
  done
}
has_depends kavrelon libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6gui6 libqt6charts6 fonts-ipafont-gothic
has_depends kavrelon-calc libc6 libstdc++6
has_depends kavrelon-calc-images libqt6charts6 libqt6svg6 libqt6gui6 fonts-ipafont-gothic
[[ "$(depends_of kavrelon-calc)" == *libqt* ]] && fail "kavrelon-calc depends on Qt: $(depends_of kavrelon-calc)"
[[ ", $(depends_of kavrelon-calc-images), " == *", kavrelon-calc (= $version), "* ]] \
  || fail "kavrelon-calc-images does not depend on kavrelon-calc (= $version): $(depends_of kavrelon-calc-images)"
for package in kavrelon kavrelon-calc; do
  [[ "$(dpkg-deb -f "$work/out/${package}_${version}_amd64.deb" Description)" == *x87* ]] \
    || fail "the description of $package does not say the calculations need the x87 unit"
done

# Installed and removed in a scratch dpkg database: afterwards dpkg knows
# nothing of them (no "rc" state) and no file is left.
admin=$work/dpkg-root
mkdir -p "$admin/var/lib/dpkg/info" "$admin/var/lib/dpkg/updates"
touch "$admin/var/lib/dpkg/status"
dpkg_scratch=(dpkg "--root=$admin" --log=/dev/null --force-not-root)
"${dpkg_scratch[@]}" --force-depends -i "${debs[@]}" >"$work/dpkg.log" 2>&1 \
  || { cat "$work/dpkg.log"; fail "dpkg -i into a scratch root"; }
[ "$(dpkg-query "--root=$admin" -W -f='${db:Status-Abbrev}\n' "${packages[@]}" | sort -u)" = "ii " ] \
  || fail "not all three installed: $(dpkg-query "--root=$admin" -W "${packages[@]}")"
"${dpkg_scratch[@]}" -r "${packages[@]}" >"$work/dpkg.log" 2>&1 \
  || { cat "$work/dpkg.log"; fail "dpkg -r in the scratch root"; }
left=$(dpkg-query "--root=$admin" -W -f='${Package} ${db:Status-Abbrev}\n' 2>/dev/null || true)
[ -z "$left" ] || fail "after removal dpkg still lists: $left"
left=$(find "$admin" ! -type d ! -path "$admin/var/lib/dpkg/*")
[ -z "$left" ] || fail "files left after removal: $left"

# The tool's package alone: it computes, and a picture asks for the image package.
rm -rf "$work/calc" && dpkg-deb -x "$work/out/kavrelon-calc_${version}_amd64.deb" "$work/calc"
readelf -dW "$work/calc/usr/bin/kavrelon-calc" | grep -q 'NEEDED.*libQt' && fail "kavrelon-calc links Qt"
out=$("$work/calc/usr/bin/kavrelon-calc" pn --json) || fail "kavrelon-calc alone exits $?"
[[ "$out" == *'"status":"ok"'* ]] || fail "kavrelon-calc alone prints '$out'"
status=0
err=$("$work/calc/usr/bin/kavrelon-calc" pn --png "$work/band.png" 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] && [[ "$err" == *kavrelon-calc-images* ]] \
  || fail "kavrelon-calc without its image package: exit $status, '$err'"
[ -e "$work/band.png" ] && fail "kavrelon-calc without its image package wrote a picture"

finish "package test"
