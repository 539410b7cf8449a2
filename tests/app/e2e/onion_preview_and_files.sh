#!/usr/bin/env bash
# The onion skin in the real window: paused on a frame of "walk", the key O must show the frames
# around it in the preview, cool (earlier) and warm (later) on the background, and O again must give
# back exactly the preview without it. A frame written with the onion skin on must be byte-identical
# to the same frame written with it off, and the frames Auto Scan writes with it on (five frames
# either side, set with its slider) byte-identical to those tev export writes.
# Usage: onion_preview_and_files.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init

reference=$(e2e_make_home reference "$data")
"$tev" export --home "$reference" --anim 1 --no-list 20.ini >"$E2E_WORK/export.txt" 2>&1 || {
  cat "$E2E_WORK/export.txt"; e2e_fail "tev export failed"; }
want=()
for f in "$reference/pic/20_walk_"[0-9][0-9][0-9][0-9].bmp; do [ -f "$f" ] && want+=("${f##*/}"); done
[ "${#want[@]}" -gt 0 ] || e2e_fail "tev export wrote no frames of walk"

# Walk plays for a second, then stands paused on a frame with frames before and after it.
e2e_sample_paused_on_walk 1
# The preview below its counter line, which counts on while paused.
pose="3 74 224 140"
e2e_poll 5 e2e_steady "$pose" || e2e_fail "the paused preview does not stand still"
off=$(e2e_rect_sum off "$pose")
cool() { e2e_count_where "$1" "$pose" '$4 > $2 + 30 && $4 > $3'; }
warm() { e2e_count_where "$1" "$pose" '$2 > $4 + 30 && $3 > $4'; }

xdotool key o
shown() { [ "$(e2e_rect_sum on "$pose")" != "$off" ]; }
e2e_poll 2 shown || e2e_fail "O did not change the preview"
# A screenshot may catch the preview between the frame before O and the one with the onion skin:
# the tints are judged once both show, or after three seconds.
gains() {
  cool_gain=$(( $(cool "$E2E_WORK/on.png") - $(cool "$E2E_WORK/off.png") ))
  warm_gain=$(( $(warm "$E2E_WORK/on.png") - $(warm "$E2E_WORK/off.png") ))
}
both_tints() { e2e_rect_sum on "$pose" >/dev/null; gains; [ "$cool_gain" -ge 100 ] && [ "$warm_gain" -ge 100 ]; }
e2e_poll 3 both_tints || gains
echo "onion on: $cool_gain more cool and $warm_gain more warm pixels in the preview"
[ "$cool_gain" -ge 100 ] || e2e_fail "the earlier frames do not show in a cool tint"
[ "$warm_gain" -ge 100 ] || e2e_fail "the later frames do not show in a warm tint"

# The same paused frame written with the onion skin on and off.
xdotool key w
written() { [ -f "$home/pic/$1" ]; }
e2e_poll 5 written 20_walk_s001.bmp || e2e_fail "W wrote no frame with the onion skin on"
xdotool key o
gone() { [ "$(e2e_rect_sum off2 "$pose")" = "$off" ]; }
e2e_poll 2 gone || e2e_fail "O again did not give back the preview without the onion skin"
xdotool key w
e2e_poll 5 written 20_walk_s002.bmp || e2e_fail "W wrote no frame with the onion skin off"
cmp -s "$home/pic/20_walk_s001.bmp" "$home/pic/20_walk_s002.bmp" ||
  e2e_fail "the frame written with the onion skin on differs from the one written with it off"
echo "the frame written with the onion skin on equals the one written with it off"

# Auto Scan of walk with five frames either side: the slider's right arrow three times from 2.
e2e_click onion
read -r x y w h <<<"$(e2e_rect onionframes)"
for _ in 1 2 3; do e2e_click_at "$E2E_MAIN" $(( x + w - 4 )) $(( y + h / 2 )); done
e2e_park_pointer
e2e_click pause
e2e_park_pointer
e2e_click_list_row "${rows[0]}"
e2e_click autoscan
e2e_park_pointer
e2e_click_list_row "${rows[2]}"
e2e_poll 20 e2e_files_in "$home/pic" "${want[@]}" || e2e_fail "Auto Scan with the onion skin on did not write the ${#want[@]} frames of walk"
e2e_shot "$E2E_MAIN" "$E2E_WORK/scan.png"
[ "$(warm "$E2E_WORK/scan.png")" -gt "$(warm "$E2E_WORK/off.png")" ] ||
  e2e_fail "the onion skin did not show while Auto Scan wrote"
for f in "${want[@]}"; do
  cmp -s "$reference/pic/$f" "$home/pic/$f" || e2e_fail "pic/$f differs from what tev export writes"
done
echo "${#want[@]} frames written by Auto Scan with the onion skin on, identical to tev export's"
echo "ok"
