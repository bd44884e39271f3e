# Sourced by the install and package tests with their arguments
# (build-folder version installed-files.txt): sets build, version and
# expected, makes a scratch folder $work that goes at exit, and gives
# need_tools, fail (counts a failure and goes on), check_file_list and finish.
# CMAKE and CPACK name the build's cmake and cpack (default: from PATH).
build=${1:?usage: $(basename "$0") build-folder version installed-files.txt}
version=${2:?}
expected=${3:?}
CMAKE=${CMAKE:-cmake}
CPACK=${CPACK:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
  done
}

# check_file_list LIST WHAT [PACKAGE]: the file LIST (one path a line, any
# order) names exactly the paths of installed-files.txt ("package path" a
# line), those of PACKAGE only if given.
check_file_list() {
  awk -v p="${3:-}" 'p == "" || $1 == p { print $2 }' "$expected" | LC_ALL=C sort >"$work/expected"
  LC_ALL=C sort "$1" | diff -u "$work/expected" - >"$work/files.diff" \
    || { cat "$work/files.diff"; fail "$2 differ from $expected (- missing, + extra)"; }
}

# png_size FILE: "width height" of a PNG (big-endian, bytes 16 to 23).
png_size() {
  local w1 w2 w3 w4 h1 h2 h3 h4
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((w1 << 24) + (w2 << 16) + (w3 << 8) + w4)) $(((h1 << 24) + (h2 << 16) + (h3 << 8) + h4))"
}

finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1 passed"
}
