#!/usr/bin/env bash
# While the sample plays, SIGTERM and SIGHUP each end the window program as closing its window does:
# within a few seconds and with status 0. So does SIGTERM while Build SFF scans a definition whose
# scan would take many minutes, and the build writes nothing. SIGTERM ends the gallery's window the same way.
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
# The sample's frames and list, then a definition of its parts with 50 animations whose one frame
# lies 99,998 ticks in.
"$tev" export --home "$home" 20.ini >/dev/null 2>&1 || e2e_fail "tev export failed"
python3 - "$home/chars/20.ini" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-16").read()
parts = text[: text.index("\nendpart")] + "\nendpart\n"
slow = "".join(f"part.anim[slow{n}]\n(head), 10, 4, 1\nscannum = {n + 1}\nscan = 0, 100000, 99998\n)\n" for n in range(50))
open(sys.argv[1], "w", encoding="utf-16").write(parts + slow)
PY
# The sample's build file names animations this definition lacks.
rm -f "$home/pic/20.sff" "$home/pic/20.air" "$home/chars/20.mugen"
e2e_start_tev "$tev" "$home"
e2e_load_sample
e2e_click buildsff
e2e_park_pointer
sleep 1
kill -s TERM "$E2E_TEV_PID"
e2e_wait_gone "$E2E_TEV_PID" 5 || e2e_fail "tev still runs 5 seconds after SIGTERM during Build SFF"
status=0
wait "$E2E_TEV_PID" || status=$?
E2E_TEV_PID=
echo "tev ended on SIGTERM during Build SFF with status $status"
[ "$status" -eq 0 ] || e2e_fail "tev ended on SIGTERM during Build SFF with status $status"
[ ! -e "$home/pic/20.sff" ] && [ ! -e "$home/pic/20.air" ] || e2e_fail "the stopped Build SFF wrote files"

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
