#!/usr/bin/env bash
# Start-up of the program beside its floor, both on one private X server
# (Xvfb), each measure printed with the floor's and their ratio:
#   program  bench/StartupProbe.cpp: the program's own start-up (runProgram),
#            ending at its first mapped window;
#   floor    bench/BareWindow.cpp: a bare main window with the pn-junction
#            window's controls from the same layout file, in the same font,
#            ending the same way.
# Measures, the two programs run by turns so that a change in the machine's
# load falls on both:
#   time to the first mapped window  median wall time, and the mean user +
#                                    system CPU time (/usr/bin/time, which
#                                    counts it in hundredths of a second);
#   peak memory                      median maximum resident set size
#                                    (/usr/bin/time);
#   instructions to that window      valgrind callgrind, the main process
#                                    (a failed D-Bus autolaunch forks a child
#                                    in both; it is left out).
# Instruction counts hardly vary with the machine's load; times do, by up to
# half on a shared machine: compare the ratios of one run.
#
# Usage: bench/startup.sh [build folder]     (default: build)
#   RUNS=n        runs of each program (default 40)
#   QPA=offscreen measure without an X server instead
# Needs the Debian packages xvfb, valgrind and time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-40}
qpa=${QPA:-xcb}

for tool in valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (Debian packages valgrind time)"; exit 1; }
done
[ "$qpa" = xcb ] && { command -v Xvfb >/dev/null || { echo "missing Xvfb (Debian package xvfb)"; exit 1; }; }

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target kavrelon_startup_probe kavrelon_bare_window >/dev/null
program=$build/bench/kavrelon_startup_probe
floor=$build/bench/kavrelon_bare_window

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM="$qpa" LC_ALL=C.UTF-8
if [ "$qpa" = xcb ]; then
  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
fi

# Each must reach its first window and end by itself.
for exe in "$program" "$floor"; do
  timeout 30 "$exe" >/dev/null 2>&1 || { echo "$exe did not reach its first window"; exit 1; }
done

# One run: wall time in microseconds, user + system CPU seconds, peak kB.
run_once() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S %M' -o "$work/one" "$1" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  local user sys rss
  read -r user sys rss <"$work/one"
  echo "$((${end/./} - ${start/./})) $user $sys $rss"
}
median() { # column of a runs file
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for _ in 1 2 3; do run_once "$program" >/dev/null; run_once "$floor" >/dev/null; done
for _ in $(seq "$runs"); do
  run_once "$program" >>"$work/program.runs"
  run_once "$floor" >>"$work/floor.runs"
done
for who in program floor; do
  awk '{ print $1, $2 + $3, $4 }' "$work/$who.runs" >"$work/$who.m"
done
p_wall=$(median "$work/program.m" 1); f_wall=$(median "$work/floor.m" 1)
mean() { awk -v c="$2" '{ s += $c } END { print s / NR }' "$1"; }
p_cpu=$(mean "$work/program.m" 2); f_cpu=$(mean "$work/floor.m" 2)
p_rss=$(median "$work/program.m" 3); f_rss=$(median "$work/floor.m" 3)

# Instructions of the main process.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.%p" "$1" >/dev/null 2>&1 &
  local pid=$!
  wait "$pid"
  awk '/^(summary|totals):/ { print $2; exit }' "$work/cg.$pid"
}
p_ir=$(instructions "$program")
f_ir=$(instructions "$floor")

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -n1)
echo "Start-up to the first mapped window ($qpa), $(nproc) x $cpu, load $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v pw="$p_wall" -v fw="$f_wall" -v pc="$p_cpu" -v fc="$f_cpu" \
    -v pi="$p_ir" -v fi="$f_ir" -v pr="$p_rss" -v fr="$f_rss" -v runs="$runs" 'BEGIN {
  printf "%-36s %12s %12s %7s %5s\n", "measure (medians of " runs " runs)", "program", "floor", "ratio", "goal"
  printf "%-36s %9.1f ms %9.1f ms %7.3f %5s\n", "wall time", pw / 1000, fw / 1000, pw / fw, "1.10"
  printf "%-36s %9.1f ms %9.1f ms %7.3f\n", "CPU time (user + system), mean", pc * 1000, fc * 1000, pc / fc
  printf "%-36s %10.1f M %10.1f M %7.3f %5s\n", "instructions (callgrind, one run)", pi / 1e6, fi / 1e6, pi / fi, "1.10"
  printf "%-36s %8.1f MiB %8.1f MiB %7.3f %5s\n", "peak resident memory", pr / 1024, fr / 1024, pr / fr, "1.10"
}'
