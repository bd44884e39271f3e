# Sourced by the Xvfb test scripts: a private X server for one test, its
# work folder, and how a failure is reported.
#   start_session      makes $work, starts Xvfb on a free display, exports
#                      DISPLAY and XDG_RUNTIME_DIR; everything started with
#                      track is ended on exit
#   track PID          ends PID with the session
#   fail MESSAGE       reports, shows the program's output, exits 1
# The program's output goes to "$work/app.log".

session_pids=()
work=""

track() { session_pids+=("$1"); }

end_session() {
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$work" ] && rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log"
  [ -s "$work/xvfb.log" ] && sed 's/^/  xvfb: /' "$work/xvfb.log"
  exit 1
}

start_session() {
  work=$(mktemp -d)
  trap end_session EXIT
  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  track $!
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  # Under load a client has been seen failing to open a display Xvfb had
  # just named: go on only once the server answers.
  for _ in $(seq 50); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  xprop -root >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
}
