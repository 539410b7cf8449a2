#!/usr/bin/env bash
# Loads the sample, shows its defined pose, then saves the definition the way editors do (a new file
# renamed over the old one) with the head turned further: within a second the preview must show the
# new pose and the status line say so, without any click. Then F1 must open the list of keys over
# the preview and Esc close it again.
# Usage: live_reload_and_key_help.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display
home=$(e2e_make_home home "$data")
e2e_start_tev "$tev" "$home"
e2e_load_sample

# "(default)", the first row of the action list, shows the defined pose, which stands still.
mapfile -t rows < <(e2e_list_rows "$E2E_WORK/main.png")
[ "${#rows[@]}" -gt 1 ] || e2e_fail "the action list shows no rows"
read -r top bottom _ <<<"${rows[0]}"
e2e_click_at "$E2E_MAIN" 380 $(( (top + bottom) / 2 ))
e2e_park_pointer

# The character's part of the preview, below the counters of its first line.
pose="3 74 224 140"
read -r sx sy sw sh <<<"$(e2e_rect status)"
status_line="$sx $((sy + 2)) $sw $((sh - 2))"
e2e_poll 5 e2e_steady "$pose" || e2e_fail "the defined pose does not stand still"
before=$(e2e_rect_sum before "$pose")
dark_text() { e2e_count_where "$1" "$status_line" '$2 < 90 && $3 < 90 && $4 < 90'; }
echo "dark pixels in the status line before the change: $(dark_text "$E2E_WORK/before.png")"

# The head's own angle goes from -5 to 40 degrees; the file stays UTF-16 with CR LF line ends.
python3 - "$home/chars" <<'PY'
import os, sys
chars = sys.argv[1]
text = open(os.path.join(chars, "20.ini"), encoding="utf-16").read()
old = "pos    = 2, -35, 0, -5"
assert old in text, "the sample no longer has the head's pos line"
with open(os.path.join(chars, ".20.ini.new"), "w", encoding="utf-16", newline="") as f:
    f.write(text.replace(old, "pos    = 2, -35, 0, 40"))
PY
start=$(date +%s%N)
mv "$home/chars/.20.ini.new" "$home/chars/20.ini"
changed() { [ "$(e2e_rect_sum after "$pose")" != "$before" ]; }
e2e_poll 1 changed || e2e_fail "the preview did not change within a second of saving the definition"
echo "the preview showed the new pose $(( ($(date +%s%N) - start) / 1000000 )) ms after the save"
[ "$(dark_text "$E2E_WORK/after.png")" -ge 20 ] || e2e_fail "the status line says nothing after the reload"
[ -z "$(e2e_other_windows)" ] || e2e_fail "a message box opened during the reload"
after=$(e2e_rect_sum after "$pose")

# F1 opens the keys over the preview: white with the key names in the selection blue.
xdotool key F1
help_shown() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/help.png"
  [ "$(e2e_count_where "$E2E_WORK/help.png" P1 '$2 == 255 && $3 == 255 && $4 == 255')" -ge 20000 ] &&
    [ "$(e2e_count_where "$E2E_WORK/help.png" P1 '$2 < 100 && $3 > 120 && $4 > 200')" -ge 30 ]
}
e2e_poll 2 help_shown || e2e_fail "F1 did not show the keys over the preview"
xdotool key Escape
help_gone() { [ "$(e2e_rect_sum closed "$pose")" = "$after" ]; }
e2e_poll 2 help_gone || e2e_fail "Esc did not close the keys"
echo "ok"
