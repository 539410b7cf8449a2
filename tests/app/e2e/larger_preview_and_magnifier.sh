#!/usr/bin/env bash
# Makes the main window larger and checks in screenshots that the preview grows with it and the
# groups beside and below it move along; magnifies the preview 4x with the + key and checks that
# every 4 x 4 block of it is one colour; and writes the paused frame at 4x and at 1x: the two files
# are the same bytes.
# Usage: larger_preview_and_magnifier.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display 1600x1200x24
home=$(e2e_make_home home "$data")
e2e_start_tev "$tev" "$home"
e2e_load_sample

# The part image widened the window to 724; 200 more columns and 100 more rows go to the preview.
xdotool windowsize "$E2E_MAIN" 924 591
grow_x=200
grow_y=100
shot=$E2E_WORK/larger.png
window_size() { e2e_shot "$E2E_MAIN" "$shot" && [ "$(identify -format %wx%h "$shot")" = 924x591 ]; }
e2e_poll 10 window_size || e2e_fail "the window did not become 924 x 591"
sleep 0.5
e2e_shot "$E2E_MAIN" "$shot"
# Park the pointer below the moved groups, where keys still reach the window.
xdotool mousemove --window "$E2E_MAIN" 120 $((460 + grow_y))
sleep 0.2

preview="3 58 $((224 + grow_x)) $((170 + grow_y))"
# The preview's far corner, beyond the start size's preview, shows the preview's background.
corner=$(e2e_count_where "$shot" "$((3 + 224 + grow_x - 30)) $((58 + 170 + grow_y - 20)) 20 10" '$2 == 180 && $3 == 180 && $4 == 180')
echo "background pixels in the grown preview's corner: $corner of 200"
[ "$corner" -eq 200 ] || e2e_fail "the preview did not grow to the window"
[ "$(e2e_count_coloured "$shot" "$preview")" -ge 300 ] || e2e_fail "the grown preview does not show the character"
# The part list's first row moved right with the preview: its check box is where it was plus 200.
moved=$(e2e_count_where "$shot" "$((232 + grow_x + 2)) 18 12 12" '$2 < 80 && $3 < 80 && $4 < 80')
echo "dark pixels of the moved part row's check mark: $moved"
[ "$moved" -ge 10 ] || e2e_fail "the part list did not move right with the preview"

# Pause (the Play group moved down with the preview), then 4x.
pause_x=$((99 + 4 + 27)); pause_y=$((326 + grow_y + 52 + 8))
e2e_click_at "$E2E_MAIN" "$pause_x" "$pause_y"
xdotool mousemove --window "$E2E_MAIN" 120 $((460 + grow_y))
sleep 0.3
for _ in 1 2 3; do xdotool key plus; sleep 0.1; done
sleep 0.5
e2e_shot "$E2E_MAIN" "$E2E_WORK/zoom4.png"
# Every whole 4 x 4 block of the preview, counted from its top-left corner, is one colour, apart
# from the timeline readout's band (44 to 30 rows above the bottom edge), drawn in window pixels.
read -r blocks mixed colours < <(/usr/bin/python3 - "$E2E_WORK/zoom4.png" $preview <<'PY'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
x0, y0, w, h = map(int, sys.argv[2:6])
px = image.load()
blocks = mixed = 0
colours = set()
band_top, band_bottom = y0 + h - 44, y0 + h - 30
for by in range(y0, y0 + h - 3, 4):
    if by + 4 > band_top and by < band_bottom:
        continue
    for bx in range(x0, x0 + w - 3, 4):
        block = {px[bx + i, by + j] for i in range(4) for j in range(4)}
        blocks += 1
        mixed += len(block) > 1
        colours |= block
print(blocks, mixed, len(colours))
PY
)
echo "4x: $blocks blocks of 4 x 4, $mixed of them not one colour; $colours colours"
[ "$mixed" -eq 0 ] || e2e_fail "the magnified preview has blocks of more than one colour"
[ "$colours" -ge 4 ] || e2e_fail "the magnified preview shows no character"

# The paused frame written at 4x and again at 1x.
write_x=$((2 + 4 + 42)); write_y=$((296 + grow_y + 68 + 11))
frames() { find "$home/pic" -name '*.bmp' | sort; }
e2e_click_at "$E2E_MAIN" "$write_x" "$write_y"
e2e_poll 10 test "$(frames | wc -l)" -ge 1 || e2e_fail "no frame was written at 4x"
xdotool mousemove --window "$E2E_MAIN" 120 $((460 + grow_y))
sleep 0.2
xdotool key 0
sleep 0.5
e2e_shot "$E2E_MAIN" "$E2E_WORK/zoom1.png"
e2e_click_at "$E2E_MAIN" "$write_x" "$write_y"
e2e_poll 10 test "$(frames | wc -l)" -ge 2 || e2e_fail "no frame was written at 1x"
mapfile -t written < <(frames)
echo "written: ${written[*]##*/}"
cmp "${written[0]}" "${written[1]}" || e2e_fail "the frames written at 4x and at 1x differ"
# Back at 1x the preview is no longer made of blocks: it equals the 4x one nowhere near everywhere.
[ "$(e2e_crop_sum "$E2E_WORK/zoom1.png" "$preview")" != "$(e2e_crop_sum "$E2E_WORK/zoom4.png" "$preview")" ] ||
  e2e_fail "0 did not bring the preview back to 1x"
echo "ok"
