#!/usr/bin/env bash
# The rig editor by hand: E opens the rig window on the sample; a drag of the selected part's pivot
# and of its rectangle's right edge there, and a drag of a part in the main preview, then Ctrl+S. The
# saved definition differs from the shipped one only in the numbers of those three values, tev
# export of it writes other frames than the original's and the very frames the window writes with
# its edits, undoing every step and saving again gives the original bytes, and closing with an
# unsaved edit asks first.
# Usage: rig_editor_drags_and_save.sh TEV DATA_DIR CLOSE_WINDOW
set -euo pipefail
tev=$1
data=$2
close_window=$3
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display 1400x1000x24
home=$(e2e_make_home home "$data")
definition="$home/chars/20.ini"
cp "$definition" "$E2E_WORK/original.ini"
e2e_start_tev "$tev" "$home"
e2e_load_sample

# The defined pose, standing still: the first row of the action list, then pause.
e2e_shot "$E2E_MAIN" "$E2E_WORK/loaded.png"
mapfile -t rows < <(e2e_list_rows "$E2E_WORK/loaded.png")
e2e_click_list_row "${rows[0]}"
e2e_click pause
e2e_park_pointer

# The main window in the display's corner, so that the rig window fits beside it.
xdotool windowmove "$E2E_MAIN" 0 0
sleep 0.3
e2e_open_rig_window
rig=$E2E_RIG

# drag WINDOW X Y DX DY: a left drag in small steps, as a hand makes it.
drag() {
  local w=$1 x=$2 y=$3 dx=$4 dy=$5 i
  xdotool mousemove --window "$w" "$x" "$y"
  sleep 0.15
  xdotool mousedown 1
  for i in 1 2 3 4; do
    xdotool mousemove --window "$w" $(( x + dx * i / 4 )) $(( y + dy * i / 4 ))
    sleep 0.08
  done
  xdotool mouseup 1
  sleep 0.2
}

# The rig window opens on part 1 (hips: rect 38, 4, 26, 18, pivot 13, 7) at 2x, the image's corner at
# the view's (8, 8). The pivot moves 2, 1 image pixels; the right edge 3 pixels.
drag "$rig" $(( 8 + (38 + 13) * 2 + 1 )) $(( 8 + (4 + 7) * 2 + 1 )) 4 2
drag "$rig" $(( 8 + (38 + 26) * 2 )) $(( 8 + 4 * 2 + 6 )) 6 0

# In the preview (at 3, 58 in the main window, the view's origin at its 112, 85) the head, which
# hangs from the torso with its pivot at the base of the neck, is dragged 6 pixels right.
"$tev" check --home "$home" 20.ini >"$E2E_WORK/check.txt"
read -r hx hy < <(sed -n 's/^  part 3 "head" .* placed \(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\) .*/\1 \2/p' "$E2E_WORK/check.txt")
drag "$E2E_MAIN" $(( 3 + 112 + hx )) $(( 58 + 85 + hy - 12 )) 6 0
e2e_park_pointer
xdotool key ctrl+s
sleep 0.5

# Only the numbers of the three values changed, each on its own line.
decode() { iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r'; }
diff <(decode "$E2E_WORK/original.ini") <(decode "$definition") >"$E2E_WORK/changes.diff" || true
cat "$E2E_WORK/changes.diff"
[ "$(grep -c '^>' "$E2E_WORK/changes.diff")" -eq 3 ] || e2e_fail "the save changed other than three lines"
grep -q '^> *center *= *15, *8' "$E2E_WORK/changes.diff" || e2e_fail "the pivot drag did not reach the file"
grep -q '^> *rect *= *38, *4, *29, *18' "$E2E_WORK/changes.diff" || e2e_fail "the edge drag did not reach the file"
grep -q '^> *pos *= ' "$E2E_WORK/changes.diff" || e2e_fail "the preview drag did not reach the file"
# Apart from the numbers, every changed line is as it was.
paste <(grep '^<' "$E2E_WORK/changes.diff" | tr -d '0-9<-') <(grep '^>' "$E2E_WORK/changes.diff" | tr -d '0-9>-') |
  awk -F'\t' '$1 != $2 { bad = 1 } END { exit bad }' || e2e_fail "a changed line differs beyond its numbers"
cmp -s "$E2E_WORK/original.ini" "$home/chars/20.bak" || e2e_fail "chars/20.bak does not hold the original"

# tev export of the saved definition writes other frames than the original's (the window holds the
# application folder, so the exports run on copies).
for which in original saved; do
  mkdir -p "$E2E_WORK/$which"
  cp -R "$home/chars" "$E2E_WORK/$which/chars"
done
cp "$E2E_WORK/original.ini" "$E2E_WORK/original/chars/20.ini"
cp "$definition" "$E2E_WORK/saved/chars/20.ini"
for which in original saved; do
  "$tev" export --home "$E2E_WORK/$which" 20.ini >/dev/null || e2e_fail "tev export of the $which definition failed"
done
if diff -rq "$E2E_WORK/original/pic" "$E2E_WORK/saved/pic" >/dev/null; then
  e2e_fail "the saved definition exports the frames of the original"
fi

# The window, playing with the edits it holds, writes by Auto Scan the very frames tev export writes
# of the saved definition: the preview shows what the file now says.
want=()
for f in "$E2E_WORK/saved/pic/20_walk_"[0-9][0-9][0-9][0-9].bmp; do [ -f "$f" ] && want+=("${f##*/}"); done
[ "${#want[@]}" -gt 0 ] || e2e_fail "tev export of the saved definition wrote no frames of walk"
e2e_click pause
e2e_click autoscan
e2e_park_pointer
e2e_click_list_row "${rows[2]}"
e2e_poll 20 e2e_files_in "$home/pic" "${want[@]}" || e2e_fail "Auto Scan of walk did not write its ${#want[@]} frames"
sleep 0.3
for f in "${want[@]}"; do
  cmp -s "$E2E_WORK/saved/pic/$f" "$home/pic/$f" ||
    e2e_fail "pic/$f from the window differs from tev export of the saved definition"
done
echo "the window's ${#want[@]} frames of walk equal tev export's of the saved definition"
e2e_click autoscan
e2e_click_list_row "${rows[0]}"
e2e_click pause
e2e_park_pointer

# Undo back to the start (in the main window), save: the original bytes.
for _ in 1 2 3 4; do xdotool key ctrl+z; sleep 0.15; done
xdotool key ctrl+s
sleep 0.5
cmp -s "$E2E_WORK/original.ini" "$definition" ||
  { diff <(decode "$E2E_WORK/original.ini") <(decode "$definition") || true; e2e_fail "undoing every step and saving did not give the original"; }

# An unsaved edit: closing asks, and Discard ends the program.
drag "$E2E_MAIN" $(( 3 + 112 + hx )) $(( 58 + 85 + hy - 12 )) 4 0
e2e_park_pointer
"$close_window" "$E2E_MAIN"
sleep 0.5
e2e_alive "$E2E_TEV_PID" || e2e_fail "closing with an unsaved edit did not ask"
question=$(e2e_other_windows | head -1)
[ -n "$question" ] || e2e_fail "no question was asked before closing"
e2e_click_at "$question" 195 64
e2e_wait_gone "$E2E_TEV_PID" 3 || e2e_fail "Discard did not end the program"
E2E_TEV_PID=
cmp -s "$E2E_WORK/original.ini" "$definition" || e2e_fail "Discard wrote the definition"
echo "ok"
