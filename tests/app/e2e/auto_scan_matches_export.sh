#!/usr/bin/env bash
# Writes the sample's scanned frames and the sffmaker list from the window, the way a user does:
# "(default)" selected so that nothing fires early, the list and "Auto Scan" switched on, then each
# animation with scan lines selected in turn. The files in pic/ and the list must be byte-identical to
# what "tev export" writes for the same character in another scratch folder. Then "Build SFF" must
# write the sprite archive and the animation file that "tev sff" and "tev air" make of them, and the
# contact sheet that "tev sheet" draws.
# Usage: auto_scan_matches_export.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init

reference=$(e2e_make_home reference "$data")
"$tev" export --home "$reference" 20.ini >"$E2E_WORK/export.txt" 2>&1 || {
  cat "$E2E_WORK/export.txt"; e2e_fail "tev export failed"; }
list=_20.txt
[ -f "$reference/pic/$list" ] || e2e_fail "tev export wrote no list"

# The animations the export scanned, with their list-row index (animation index + 1) and the names of
# the frame files each must produce.
"$tev" check --home "$reference" 20.ini >"$E2E_WORK/check.txt"
mapfile -t anims < <(sed -n 's/^  anim \([0-9]*\) "\(.*\)" keys [0-9]* scans \([0-9]*\) scanNum \(-\{0,1\}[0-9]*\).*/\1 \3 \4 \2/p' \
  "$E2E_WORK/check.txt")

e2e_start_display
home=$(e2e_make_home window "$data")
e2e_start_tev "$tev" "$home"
e2e_click load
e2e_park_pointer
rows_shown() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/loaded.png"
  mapfile -t rows < <(e2e_list_rows "$E2E_WORK/loaded.png")
  [ "${#rows[@]}" -eq $(( ${#anims[@]} + 1 )) ]
}
e2e_poll 10 rows_shown || e2e_fail "the action list does not show (default) and ${#anims[@]} animations"

e2e_click_list_row "${rows[0]}"
e2e_click sfflist
list_started() { [ "$(wc -l <"$home/pic/$list" 2>/dev/null || echo 0)" -ge 3 ]; }
e2e_poll 5 list_started || e2e_fail "switching the list on wrote no header to pic/$list"
e2e_click autoscan
e2e_park_pointer

for entry in "${anims[@]}"; do
  read -r index scans group name <<<"$entry"
  if [ "$scans" -lt 1 ] || [ "$group" -lt 1 ]; then continue; fi
  want=()
  for f in "$reference/pic/20_${name}_"[0-9][0-9][0-9][0-9].bmp; do
    [ -f "$f" ] && want+=("${f##*/}")
  done
  [ "${#want[@]}" -gt 0 ] || e2e_fail "tev export wrote no frames of $name"
  e2e_click_list_row "${rows[index + 1]}"
  e2e_poll 20 e2e_files_in "$home/pic" "${want[@]}" || e2e_fail "animation $name: not all of its ${#want[@]} frames were written"
  echo "animation $name: ${#want[@]} frames written"
done

# Switching the list off closes it, so that everything written so far is in the file.
e2e_click sfflist
e2e_park_pointer
sleep 0.3

ls -A "$reference/pic" >"$E2E_WORK/reference.ls"
ls -A "$home/pic" >"$E2E_WORK/window.ls"
diff "$E2E_WORK/reference.ls" "$E2E_WORK/window.ls" || e2e_fail "the window wrote other files than tev export"
status=0
while read -r f; do
  if ! cmp -s "$reference/pic/$f" "$home/pic/$f"; then
    echo "differs: pic/$f"
    status=1
  fi
done <"$E2E_WORK/reference.ls"
if [ "$status" -ne 0 ]; then
  diff "$reference/pic/$list" "$home/pic/$list" | head -20 || true
  e2e_fail "the window's files differ from tev export's"
fi
echo "$(wc -l <"$E2E_WORK/reference.ls") files identical to tev export's, the list included"

# Build SFF follows the sample's build file, as tev export --sff and tev air do.
"$tev" export --home "$reference" 20.ini --sff "$E2E_WORK/reference.sff" >/dev/null ||
  e2e_fail "tev export --sff failed"
"$tev" air --home "$reference" 20.ini -o "$E2E_WORK/reference.air" >/dev/null 2>&1 || e2e_fail "tev air failed"
"$tev" sheet --home "$reference" 20.ini -o "$E2E_WORK/reference_sheet.png" >/dev/null || e2e_fail "tev sheet failed"
e2e_click buildsff
built() { [ -f "$home/pic/20.sff" ] && [ -f "$home/pic/20.air" ] && [ -f "$home/pic/20_sheet.png" ]; }
e2e_poll 10 built || e2e_fail "Build SFF wrote no pic/20.sff, pic/20.air and pic/20_sheet.png"
box_shown() { [ -n "$(e2e_other_windows)" ]; }
e2e_poll 5 box_shown || e2e_fail "Build SFF showed no message"
cmp -s "$E2E_WORK/reference.sff" "$home/pic/20.sff" || e2e_fail "pic/20.sff differs from what tev export --sff writes"
cmp -s "$E2E_WORK/reference.air" "$home/pic/20.air" || e2e_fail "pic/20.air differs from what tev air writes"
cmp -s "$E2E_WORK/reference_sheet.png" "$home/pic/20_sheet.png" || e2e_fail "pic/20_sheet.png differs from what tev sheet draws"
echo "Build SFF wrote pic/20.sff, pic/20.air and pic/20_sheet.png as tev export --sff, tev air and tev sheet do"
echo "ok"
