#!/usr/bin/env bash
# Closes the main window while the sample plays: the process must end with status 0 within a second.
# Usage: close_ends_process.sh TEV DATA_DIR CLOSE_WINDOW
set -euo pipefail
tev=$1
data=$2
close_window=$3
. "$(dirname "$0")/e2e_lib.sh"
e2e_require_tools
e2e_init
e2e_start_display
home=$(e2e_make_home home "$data")
e2e_start_tev "$tev" "$home"

e2e_click load
e2e_park_pointer
character_shown() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/main.png"
  [ "$(e2e_count_coloured "$E2E_WORK/main.png" P1)" -ge 300 ]
}
e2e_poll 10 character_shown || e2e_fail "the sample did not load"

start=$(date +%s%N)
"$close_window" "$E2E_MAIN"
e2e_wait_gone "$E2E_TEV_PID" 1 || e2e_fail "tev still runs a second after its main window was closed"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
status=0
wait "$E2E_TEV_PID" || status=$?
E2E_TEV_PID=
echo "tev ended $elapsed_ms ms after the close, with status $status"
[ "$status" -eq 0 ] || e2e_fail "tev ended with status $status"
echo "ok"
