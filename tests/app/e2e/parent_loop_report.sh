#!/usr/bin/env bash
# Loads a copy of the sample whose hips hang from the torso, which hangs from the hips: the message
# box reports 1020 while the load goes on, and once the box is closed by its frame (which acts as
# continue) the engine runs, the action list is filled and the main window takes clicks again.
# Usage: parent_loop_report.sh TEV DATA_DIR CLOSE_WINDOW
set -euo pipefail
tev=$1
data=$2
close_window=$3
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
# The report's number is read from the screen by OCR.
command -v tesseract >/dev/null 2>&1 || { echo "skipped: tesseract is not installed (see tools/install_deps.sh)"; exit 77; }
e2e_init
home=$(e2e_make_home home "$data")

# loop.ini: the sample with the hips' parent changed from none to the torso, in the sample's own
# encoding (UTF-16 little-endian with a byte-order mark, CR LF line ends).
{
  printf '\xff\xfe'
  iconv -f UTF-16 -t UTF-8 "$home/chars/20.ini" |
    sed '/beginpart\[1\] hips/,/endpart/ s/parent *= *0/parent = "torso"/' |
    iconv -f UTF-8 -t UTF-16LE
} >"$home/chars/loop.ini"
"$tev" check --home "$home" loop.ini >"$E2E_WORK/check.txt" 2>&1 || true
grep -q 1020 "$E2E_WORK/check.txt" || { cat "$E2E_WORK/check.txt"; e2e_fail "loop.ini has no parent loop"; }
animations=$(sed -n 's/^animations: //p' "$E2E_WORK/check.txt")

e2e_start_display
e2e_start_tev "$tev" "$home"
e2e_type_name "loop"
e2e_click load
e2e_park_pointer

box=
box_shown() { box=$(e2e_other_windows | head -1); [ -n "$box" ]; }
e2e_poll 5 box_shown || e2e_fail "no message box appeared for the parent loop"
box_drawn() {
  e2e_shot "$box" "$E2E_WORK/box.png"
  [ "$(e2e_count_where "$E2E_WORK/box.png" "0 0 316 70" '$2 >= 180 && $3 <= 90 && $4 <= 90')" -ge 10 ]
}
e2e_poll 5 box_drawn || e2e_fail "the message box shows no red title line"
e2e_expect_error_number "$E2E_WORK/box.png" 1020

"$close_window" "$box"
box_gone() { [ -z "$(e2e_other_windows)" ]; }
e2e_poll 5 box_gone || e2e_fail "closing the message box by its frame did not close it"

# The load went on after the report: the action list holds the new animations and the engine runs
# (a failed load would leave the preview still). The looped parts are placed from each other's last
# position on every tick, so the character drifts out of the preview at once; its pixels prove
# nothing here.
e2e_park_pointer
loaded() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/play1.png"
  sleep 0.2
  e2e_shot "$E2E_MAIN" "$E2E_WORK/play2.png"
  mapfile -t rows < <(e2e_list_rows "$E2E_WORK/play2.png")
  [ "${#rows[@]}" -eq $(( animations + 1 )) ] &&
    [ "$(e2e_crop_sum "$E2E_WORK/play1.png" P1)" != "$(e2e_crop_sum "$E2E_WORK/play2.png" P1)" ]
}
e2e_poll 10 loaded || e2e_fail "the definition with the parent loop did not load and play"

# The main window takes input again once the box was closed by its frame: a click on "(default)"
# selects that row, which the list draws inverted (dark).
read -r top bottom _ <<<"${rows[0]}"
e2e_click_at "$E2E_MAIN" 380 $(( (top + bottom) / 2 ))
e2e_park_pointer
selected() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/selected.png"
  [ "$(e2e_count_where "$E2E_WORK/selected.png" "350 $((top + 3)) 100 $((bottom - top - 4))" \
    '$2 < 40 && $3 < 40 && $4 < 40')" -ge 200 ]
}
e2e_poll 5 selected || e2e_fail "the main window does not react to clicks after the box was closed"
echo "ok"
