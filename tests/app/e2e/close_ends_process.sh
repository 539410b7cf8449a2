#!/usr/bin/env bash
# While the sample plays, a second copy and an export started on the same application folder end by
# themselves, whatever their environment; then closing the main window must end the process with status 0 within a second.
# Usage: close_ends_process.sh TEV DATA_DIR CLOSE_WINDOW
set -euo pipefail
tev=$1
data=$2
close_window=$3
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display
home=$(e2e_make_home home "$data")
e2e_start_tev "$tev" "$home"

e2e_load_sample

# A second copy on the same application folder ends by itself, says why and opens no window.
second=0
mkdir -p "$E2E_WORK/elsewhere"
chmod 700 "$E2E_WORK/elsewhere"
XDG_RUNTIME_DIR="$E2E_WORK/elsewhere" TMPDIR="$E2E_WORK/elsewhere" timeout 10 "$tev" --home "$home" >"$E2E_WORK/second.out" 2>"$E2E_WORK/second.err" ||
  second=$?
echo "a second copy ended with status $second: $(head -1 "$E2E_WORK/second.err")"
[ "$second" -ne 124 ] || e2e_fail "a second copy on the same folder kept running"
[ "$second" -ne 0 ] || e2e_fail "a second copy on the same folder ended with status 0"
[ -s "$E2E_WORK/second.err" ] || e2e_fail "a second copy ended without saying why"
[ -z "$(e2e_other_windows)" ] || e2e_fail "a second copy opened a window"

# So does an export into the same folder, naming it.
export_status=0
timeout 30 "$tev" export --home "$home" 20.ini >"$E2E_WORK/export.out" 2>"$E2E_WORK/export.err" || export_status=$?
echo "an export ended with status $export_status: $(head -1 "$E2E_WORK/export.err")"
[ "$export_status" -eq 1 ] || e2e_fail "an export into the window's folder ended with status $export_status"
grep -qF "$home" "$E2E_WORK/export.err" || e2e_fail "the refused export did not name the folder"
[ -z "$(ls -A "$home/pic")" ] || e2e_fail "the refused export wrote into pic"
e2e_alive "$E2E_TEV_PID" || e2e_fail "the first copy ended when a second one started"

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
