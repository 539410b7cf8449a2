#!/usr/bin/env bash
# Starts the window program, presses the load button and checks in screenshots that the preview
# shows the sample character and that the action list holds "(default)" and one row per animation,
# with the badge of a group number exactly on the animations that have one.
# Usage: load_shows_character.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display
home=$(e2e_make_home home "$data")

# What the action list must show, from the headless reader: one row per animation, badged when it
# has scan lines and a group number above 0.
"$tev" check --home "$home" 20.ini >"$E2E_WORK/check.txt" || e2e_fail "tev check could not read the sample"
mapfile -t expected_badges < <(sed -n 's/^  anim [0-9]* ".*" keys [0-9]* scans \([0-9]*\) scanNum \(-\{0,1\}[0-9]*\).*/\1 \2/p' \
  "$E2E_WORK/check.txt" | awk '{ print ($1 >= 1 && $2 >= 1) ? 1 : 0 }')
[ "${#expected_badges[@]}" -gt 0 ] || e2e_fail "the sample has no animations"

e2e_start_tev "$tev" "$home"
e2e_park_pointer
e2e_shot "$E2E_MAIN" "$E2E_WORK/before.png"
before=$(e2e_count_coloured "$E2E_WORK/before.png" P1)
echo "coloured pixels in the preview before the load: $before"
[ "$before" -lt 20 ] || e2e_fail "the preview shows colours before anything was loaded"

e2e_click load
e2e_park_pointer
e2e_poll 10 e2e_character_shown "$E2E_WORK/after.png" || e2e_fail "the preview does not show the character after the load"
echo "coloured pixels in the preview after the load: $(e2e_count_coloured "$E2E_WORK/after.png" P1)"
[ -z "$(e2e_other_windows)" ] || e2e_fail "a second window (a message box?) opened during the load"

mapfile -t rows < <(e2e_list_rows "$E2E_WORK/after.png")
printf 'action list row (top bottom badge): %s\n' "${rows[@]}"
[ "${#rows[@]}" -eq $(( ${#expected_badges[@]} + 1 )) ] ||
  e2e_fail "the action list shows ${#rows[@]} rows, expected (default) and ${#expected_badges[@]} animations"
[ "${rows[0]##* }" = 0 ] || e2e_fail "the first row, (default), carries a badge"
for i in "${!expected_badges[@]}"; do
  [ "${rows[$((i + 1))]##* }" = "${expected_badges[$i]}" ] ||
    e2e_fail "animation $i: badge ${rows[$((i + 1))]##* }, expected ${expected_badges[$i]}"
done
echo "ok"
