#!/usr/bin/env bash
# Loads the sample, then types the name of a definition that does not exist and presses load: the
# message box opens as a window of its own titled "tev" with its red title line, the preview keeps its
# last picture, and the continue button returns to a main window that loads and plays again.
# Usage: missing_file_message_box.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display
home=$(e2e_make_home home "$data")
e2e_start_tev "$tev" "$home"

e2e_click load
e2e_poll 10 e2e_character_shown || e2e_fail "the sample did not load"

# The name field selects the base name when clicked, so typing keeps the extension.
e2e_type_name "nosuch"
e2e_click load
e2e_park_pointer
box=
box_shown() { box=$(e2e_other_windows | head -1); [ -n "$box" ]; }
e2e_poll 5 box_shown || e2e_fail "no message box appeared for a missing definition"
eval "$(xdotool getwindowgeometry --shell "$box")"
echo "message box $box: ${WIDTH} x ${HEIGHT}"
[ "$WIDTH" -eq 316 ] && [ "$HEIGHT" -eq 114 ] || e2e_fail "the message box is ${WIDTH} x ${HEIGHT}, not 316 x 114"
box_drawn() {
  e2e_shot "$box" "$E2E_WORK/box.png"
  [ "$(e2e_count_where "$E2E_WORK/box.png" "0 0 316 70" '$2 >= 180 && $3 <= 90 && $4 <= 90')" -ge 10 ]
}
e2e_poll 5 box_drawn || e2e_fail "the message box shows no red title line"
if command -v tesseract >/dev/null 2>&1; then
  e2e_expect_error_number "$E2E_WORK/box.png" 53
else
  echo "tesseract is not installed: the number in the title line is not read"
fi

# The failed load halts the engine: the preview keeps its last picture, the character included.
e2e_shot "$E2E_MAIN" "$E2E_WORK/kept1.png"
sleep 0.5
e2e_shot "$E2E_MAIN" "$E2E_WORK/kept2.png"
[ "$(e2e_count_coloured "$E2E_WORK/kept1.png" P1)" -ge 300 ] || e2e_fail "the preview lost the character"
[ "$(e2e_crop_sum "$E2E_WORK/kept1.png" P1)" = "$(e2e_crop_sum "$E2E_WORK/kept2.png" P1)" ] ||
  e2e_fail "the preview still changes after the failed load"

e2e_click msg_continue "$box"
box_gone() { [ -z "$(e2e_other_windows)" ]; }
e2e_poll 5 box_gone || e2e_fail "continue did not close the message box"

# The main window works again: the sample loads and plays.
e2e_type_name "20"
e2e_click load
e2e_park_pointer
playing() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/play1.png"
  sleep 0.2
  e2e_shot "$E2E_MAIN" "$E2E_WORK/play2.png"
  [ "$(e2e_count_coloured "$E2E_WORK/play2.png" P1)" -ge 300 ] &&
    [ "$(e2e_crop_sum "$E2E_WORK/play1.png" P1)" != "$(e2e_crop_sum "$E2E_WORK/play2.png" P1)" ]
}
e2e_poll 10 playing || e2e_fail "after continue the sample does not load and play again"
box_gone || e2e_fail "reloading the sample reported an error"
echo "ok"
