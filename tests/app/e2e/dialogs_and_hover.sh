#!/usr/bin/env bash
# Input without a window manager, sent through XTest: clicks on "Mask" with the pointer still each
# toggle it, its hover ends once the pointer has gone; the picker is a dialog of the main window
# that opens in chars with the definitions only and loads the one chosen; a right click on the main
# window while the picker shows leaves the left button working afterwards; the message box is a
# dialog that Enter and Esc dismiss, after which keys reach the main window again.
# Usage: dialogs_and_hover.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
command -v xprop >/dev/null 2>&1 || { echo "skipped: xprop is not installed"; exit 77; }
e2e_init
e2e_start_display
home=$(e2e_make_home home "$data")
e2e_start_tev "$tev" "$home"

# The mask switch: its box is the 14 x 14 square at (1, 1) of the button; ticked, it holds dark
# pixels (the tick in the normal look) or blue ones (in the hover look).
read -r mx my mw mh <<<"$(e2e_rect mask)"
box="$((mx + 2)) $((my + 2)) 12 12"
# A screenshot of the main window, taken again when the server refused one (as it may while another
# window goes away).
shot_main() {
  local i
  for ((i = 0; i < 10; i++)); do
    rm -f "$E2E_WORK/mask.png"
    e2e_shot "$E2E_MAIN" "$E2E_WORK/mask.png" && [ -s "$E2E_WORK/mask.png" ] && return 0
    sleep 0.1
  done
  e2e_fail "no screenshot of the main window"
}
ticked() {
  shot_main
  [ "$(e2e_count_where "$E2E_WORK/mask.png" "$box" '($2 < 90 && $3 < 90 && $4 < 90) || ($4 > 200 && $2 < 120)')" -ge 6 ]
}
hovered() {
  # The hover look fills the box white; the normal look blends it towards the button face.
  shot_main
  [ "$(e2e_count_where "$E2E_WORK/mask.png" "$box" '$2 == 255 && $3 == 255 && $4 == 255')" -ge 40 ]
}

# Ten clicks with the pointer resting on the switch, slow and fast: each one toggles it.
xdotool mousemove --window "$E2E_MAIN" $((mx + 30)) $((my + 8))
sleep 0.2
want=1
toggled=0
for delay in 0.5 0.5 0.3 0.3 0.2 0.2 0.12 0.12 0.08 0.08; do
  xdotool click 1
  sleep "$delay"
  sleep 0.15
  if ticked; then state=1; else state=0; fi
  [ "$state" = "$want" ] && toggled=$((toggled + 1))
  want=$((1 - state))
done
echo "clicks on Mask without motion that toggled it: $toggled of 10"
[ "$toggled" -eq 10 ] || e2e_fail "only $toggled of 10 clicks without motion toggled Mask"
hovered || e2e_fail "Mask lost its hover look while the pointer rested on it"
e2e_park_pointer
not_hovered() { ! hovered; }
e2e_poll 2 not_hovered || e2e_fail "the hover look of Mask stayed after the pointer left it"
xdotool mousemove --window "$E2E_MAIN" $((mx + 30)) $((my + 8))
sleep 0.2
xdotool mousemove 1023 767  # out of the window altogether
sleep 0.3
! hovered || e2e_fail "the hover look of Mask stayed after the pointer left the window"

# The picker: owned by the main window, in chars, definitions only.
e2e_click browse
e2e_park_pointer
picker=
picker_shown() { picker=$(e2e_other_windows | head -1); [ -n "$picker" ]; }
e2e_poll 5 picker_shown || e2e_fail "the picker did not open"
owner=$(xprop -id "$picker" WM_TRANSIENT_FOR | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
echo "picker $picker is transient for $owner (main window $(printf '0x%x' "$E2E_MAIN"))"
[ "$((owner))" -eq "$E2E_MAIN" ] || e2e_fail "the picker is not transient for the main window"
[ "$(xdotool getwindowfocus)" = "$picker" ] || e2e_fail "the picker does not have the keyboard"

# A right click on the main window while the picker shows, pressed and released apart.
read -r px py pw ph <<<"$(e2e_rect P1)"
xdotool mousemove --window "$E2E_MAIN" $((px + 60)) $((py + 60))
sleep 0.1
xdotool mousedown 3
sleep 0.2
xdotool mouseup 3
sleep 0.2
[ -n "$(e2e_other_windows)" ] || e2e_fail "the right click closed the picker"

# The chars folder is the selected row; its files follow it, one row each. Down moves to the first
# file, 20.ini, and Enter chooses it: the picker closes and the sample loads.
xdotool key Down
sleep 0.2
xdotool key Return
picker_gone() { [ -z "$(e2e_other_windows)" ]; }
e2e_poll 5 picker_gone || e2e_fail "choosing a definition did not close the picker"
e2e_poll 10 e2e_character_shown || e2e_fail "the definition chosen in the picker did not load"
[ "$(xdotool getwindowfocus)" = "$E2E_MAIN" ] || e2e_fail "the keyboard did not come back to the main window"

# After the right click, the left button still works on the main window.
if ticked; then before=1; else before=0; fi
e2e_click mask
e2e_park_pointer
sleep 0.2
if ticked; then after=1; else after=0; fi
[ "$before" != "$after" ] || e2e_fail "after a right click during the picker, a left click on Mask did nothing"

# The message box: owned, with the keyboard; Enter, then Esc, dismiss it and keys reach the main
# window again (M switches the mask).
for key in Return Escape; do
  e2e_type_name "nosuch"
  e2e_click load
  e2e_park_pointer
  msg=
  box_shown() { msg=$(e2e_other_windows | head -1); [ -n "$msg" ]; }
  e2e_poll 5 box_shown || e2e_fail "no message box for a missing definition"
  owner=$(xprop -id "$msg" WM_TRANSIENT_FOR | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
  [ "$((owner))" -eq "$E2E_MAIN" ] || e2e_fail "the message box is not transient for the main window"
  sleep 0.3
  xdotool key "$key"
  e2e_poll 5 picker_gone || e2e_fail "$key did not close the message box"
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$E2E_MAIN" ] || e2e_fail "after $key the main window lacks the keyboard"
  # Esc leaves the name field, so that M is the window's key.
  xdotool key Escape
  sleep 0.2
  if ticked; then before=1; else before=0; fi
  xdotool key m
  sleep 0.3
  if ticked; then after=1; else after=0; fi
  [ "$before" != "$after" ] || e2e_fail "after $key closed the message box, the M key did not reach the main window"
  echo "$key closed the message box; the keyboard is back on the main window"
done
echo "ok"
