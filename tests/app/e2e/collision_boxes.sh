#!/usr/bin/env bash
# The collision boxes in the real window: with the punch playing, the key B must draw hurt boxes in
# pure blue and, on the impact frame, an attack box in pure red inside the preview, and nothing of
# them outside it; B again must take them away. With a third argument, the screenshot with both
# kinds of box is kept there (docs/boxes.png is made this way).
# Usage: collision_boxes.sh TEV DATA_DIR [CLOSE_WINDOW] [SHOT.png]
set -euo pipefail
tev=$1
data=$2
shot=${4:-}
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display
home=$(e2e_make_home window "$data")
e2e_start_tev "$tev" "$home"
e2e_load_sample
mapfile -t rows < <(e2e_list_rows "$E2E_WORK/main.png")
[ "${#rows[@]}" -gt 3 ] || e2e_fail "the action list shows no punch row"
e2e_click_list_row "${rows[3]}"

preview="$(e2e_rect P1)"
whole="0 0 $(identify -format '%w %h' "$E2E_WORK/main.png")"
blue() { e2e_count_where "$1" "$2" '$2 == 0 && $3 == 0 && $4 == 255'; }
red() { e2e_count_where "$1" "$2" '$2 == 255 && $3 == 0 && $4 == 0'; }
[ "$(blue "$E2E_WORK/main.png" "$whole")" -eq 0 ] || e2e_fail "pure blue in the window before B"

xdotool key b
# The punch loops every 18 ticks; the attack box shows on its impact frame only.
n=0
both() {
  n=$((n + 1))
  e2e_shot "$E2E_MAIN" "$E2E_WORK/boxes$n.png"
  [ "$(blue "$E2E_WORK/boxes$n.png" "$preview")" -gt 100 ] && [ "$(red "$E2E_WORK/boxes$n.png" "$preview")" -gt 20 ]
}
e2e_poll 10 both || e2e_fail "B showed no hurt box and attack box together on the punch"
last="$E2E_WORK/boxes$n.png"
echo "boxes on: $(blue "$last" "$preview") blue and $(red "$last" "$preview") red pixels in the preview"
outside=$(( $(blue "$last" "$whole") + $(red "$last" "$whole") - $(blue "$last" "$preview") - $(red "$last" "$preview") ))
[ "$outside" -eq 0 ] || e2e_fail "$outside box pixels outside the preview"
[ -z "$shot" ] || cp "$last" "$shot"

xdotool key b
gone() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/off.png"
  [ "$(blue "$E2E_WORK/off.png" "$preview")" -eq 0 ] && [ "$(red "$E2E_WORK/off.png" "$preview")" -eq 0 ]
}
e2e_poll 3 gone || e2e_fail "B again left boxes in the preview"
echo "ok"
