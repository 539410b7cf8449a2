#!/usr/bin/env bash
# The timeline readout in a real window at 1x and at --scale 2: over the band 44 to 30 rows above the
# preview's bottom edge it draws the tick and the bar in the overlay's ink (the dark grey opposite the
# background); "," steps back a tick (the band changes as the post moves and the tick changes), and
# neither it nor Home writes a file.
# Usage: timeline_readout_and_keys.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display 1600x1200x24

for s in 1 2; do
  home=$(e2e_make_home "home$s" "$data")
  e2e_start_tev "$tev" "$home" --scale "$s"
  xdotool mousemove --window "$E2E_MAIN" $((s * 150)) $((s * 28))
  xdotool click 1
  park() { xdotool mousemove --window "$E2E_MAIN" $((s * 120)) $((s * 460)); sleep 0.2; }
  park
  band="$((s * 3)) $((s * (58 + 170 - 44))) $((s * 224)) $((s * 14))"
  ink() { e2e_count_where "$1" "$band" '$2 < 90 && $2 == $3 && $3 == $4'; }
  loaded() { e2e_shot "$E2E_MAIN" "$E2E_WORK/loaded$s.png" && [ "$(ink "$E2E_WORK/loaded$s.png")" -ge $((s * s * 60)) ]; }
  e2e_poll 10 loaded || e2e_fail "${s}x: no readout in the band after the load"
  xdotool key Escape space
  sleep 0.5
  e2e_shot "$E2E_MAIN" "$E2E_WORK/paused$s.png"
  xdotool key comma
  sleep 0.5
  e2e_shot "$E2E_MAIN" "$E2E_WORK/back$s.png"
  [ "$(e2e_crop_sum "$E2E_WORK/paused$s.png" "$band")" != "$(e2e_crop_sum "$E2E_WORK/back$s.png" "$band")" ] ||
    e2e_fail "${s}x: the readout did not change on a step back"
  xdotool key Home
  sleep 0.5
  e2e_shot "$E2E_MAIN" "$E2E_WORK/home$s.png"
  echo "${s}x: ink pixels in the band: paused $(ink "$E2E_WORK/paused$s.png"), at tick 0 $(ink "$E2E_WORK/home$s.png")"
  [ -z "$(find "$home/pic" -type f)" ] || e2e_fail "${s}x: stepping wrote a file"
  kill "$E2E_TEV_PID"
  e2e_wait_gone "$E2E_TEV_PID" 5 || e2e_fail "tev did not end"
  wait "$E2E_TEV_PID" 2>/dev/null || true
  E2E_TEV_PID=
done
echo "passed"
