#!/usr/bin/env bash
# The warnings of a definition in the real window: the sample with a typo in a parent name loads with
# "1 warning" on the status line; F2 opens the list over the groups, Ctrl+C puts the warning on the X
# clipboard, Esc closes the list and gives back the window as it was. With a fourth argument, the
# screenshot of the open list is kept there.
# Usage: definition_warnings.sh TEV DATA_DIR [CLOSE_WINDOW] [SHOT.png]
set -euo pipefail
tev=$1
data=$2
shot=${4:-}
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
command -v xclip >/dev/null 2>&1 || { echo "skipped: xclip is not installed (see tools/install_deps.sh)"; exit 77; }
e2e_init
e2e_start_display
home=$(e2e_make_home window "$data")
iconv -f UTF-16 -t UTF-8 "$home/chars/20.ini" | sed 's/parent = "torso"/parent = "torsoo"/' >"$home/chars/typo.ini"
grep -q torsoo "$home/chars/typo.ini" || e2e_fail "the sample has no parent \"torso\" to misspell"
e2e_start_tev "$tev" "$home"
e2e_type_name typo
e2e_load_sample
e2e_shot "$E2E_MAIN" "$E2E_WORK/loaded.png"

if command -v tesseract >/dev/null 2>&1; then
  read -r x y w h <<<"$(e2e_rect status)"
  convert "$E2E_WORK/loaded.png" -crop "${w}x${h}+${x}+${y}" +repage -scale 300% "$E2E_WORK/status.png"
  status=$(tesseract "$E2E_WORK/status.png" - --psm 7 2>/dev/null || true)
  echo "status line: $status"
  case "$status" in *"warning"*) ;; *) e2e_fail "the status line does not count the warning: \"$status\"" ;; esac
fi

# The list covers the groups: the part image's place turns into the list's plain background.
parts="$(e2e_rect Pic_Ori)"
before=$(e2e_crop_sum "$E2E_WORK/loaded.png" "$parts")
xdotool key F2
opened() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/list.png"
  [ "$(e2e_crop_sum "$E2E_WORK/list.png" "$parts")" != "$before" ]
}
e2e_poll 5 opened || e2e_fail "F2 opened no list"
[ -z "$shot" ] || cp "$E2E_WORK/list.png" "$shot"

xdotool key ctrl+c
copied() { xclip -o -selection clipboard 2>/dev/null | grep -q 'warning 2001: chars/typo.ini, line [0-9]*: parent "torsoo"'; }
e2e_poll 5 copied || e2e_fail "Ctrl+C put no warning on the clipboard: $(xclip -o -selection clipboard 2>&1 | head -c 200)"
xclip -o -selection clipboard | grep -q 'Did you mean "torso"?' || e2e_fail "the copied warning suggests no name"
echo "copied: $(xclip -o -selection clipboard | head -c 120)..."

xdotool key Escape
closed() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/closed.png"
  [ "$(e2e_crop_sum "$E2E_WORK/closed.png" "$parts")" = "$before" ]
}
e2e_poll 5 closed || e2e_fail "Esc left the list over the window"
echo "ok"
