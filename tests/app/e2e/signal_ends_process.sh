#!/usr/bin/env bash
# While the sample plays, SIGTERM and SIGHUP each end the window program as closing its window does:
# within a few seconds and with status 0; SIGTERM ends the gallery's window the same way.
# Usage: signal_ends_process.sh TEV DATA_DIR CLOSE_WINDOW
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display
home=$(e2e_make_home home "$data")

for signal in TERM HUP; do
  e2e_start_tev "$tev" "$home"
  e2e_load_sample

  kill -s "$signal" "$E2E_TEV_PID"
  e2e_wait_gone "$E2E_TEV_PID" 5 || e2e_fail "tev still runs 5 seconds after SIG$signal"
  status=0
  wait "$E2E_TEV_PID" || status=$?
  E2E_TEV_PID=
  echo "tev ended on SIG$signal with status $status"
  [ "$status" -eq 0 ] || e2e_fail "tev ended on SIG$signal with status $status"
done

XDG_RUNTIME_DIR="$E2E_WORK/runtime" ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
  "$tev" gallery --home "$home" >"$E2E_WORK/gallery.out" 2>&1 &
E2E_TEV_PID=$!
e2e_poll 20 sh -c 'xdotool search --name "^tev gallery$" >/dev/null' || e2e_fail "the gallery did not appear"
kill -s TERM "$E2E_TEV_PID"
e2e_wait_gone "$E2E_TEV_PID" 5 || e2e_fail "the gallery still runs 5 seconds after SIGTERM"
status=0
wait "$E2E_TEV_PID" || status=$?
E2E_TEV_PID=
[ "$status" -eq 0 ] || e2e_fail "the gallery ended on SIGTERM with status $status: $(cat "$E2E_WORK/gallery.out")"
echo "ok"
