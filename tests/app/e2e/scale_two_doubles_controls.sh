#!/usr/bin/env bash
# The window drawn at 2x: --scale 2 shows every control at twice its size, compared with the 1x
# window enlarged by two; the scale also comes from the display's Xft.dpi resource and from
# TEV_SCALE, is lowered when the window would not fit the screen, and a bad value is error 380 with
# exit status 2.
#
# The comparison: text is rendered at twice its size rather than enlarged, so it differs from the
# enlarged 1x text in its anti-aliased edges. Outside text every pixel must be equal: the areas
# without text (the sliders, the empty panels, the edges of the groups, the preview below its text
# line) are compared exactly, and over the whole window at least 95 % of the pixels must be equal
# (97 % when this was written: the text and the title tabs of the groups, which are as wide as
# their captions, make the rest).
# Usage: scale_two_doubles_controls.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_start_display 1600x1200x24
home=$(e2e_make_home home "$data")

for bad in "--scale 4" "--scale two"; do
  status=0
  # shellcheck disable=SC2086
  "$tev" --home "$home" $bad >/dev/null 2>"$E2E_WORK/bad.err" || status=$?
  [ "$status" -eq 2 ] && grep -q "error 380: --scale expects a scale of 1, 2 or 3" "$E2E_WORK/bad.err" ||
    e2e_fail "$bad: status $status, $(head -1 "$E2E_WORK/bad.err")"
done
status=0
TEV_SCALE=0 "$tev" --home "$home" >/dev/null 2>"$E2E_WORK/bad.err" || status=$?
[ "$status" -eq 2 ] && grep -q 'error 380: TEV_SCALE expects a scale of 1, 2 or 3, not "0"' "$E2E_WORK/bad.err" ||
  e2e_fail "TEV_SCALE=0: status $status, $(head -1 "$E2E_WORK/bad.err")"
echo "bad scales: error 380, status 2"

stop_tev() {
  kill "$E2E_TEV_PID"
  e2e_wait_gone "$E2E_TEV_PID" 5 || e2e_fail "tev did not end"
  wait "$E2E_TEV_PID" 2>/dev/null || true
  E2E_TEV_PID=
}
# shot_at FILE [ARG...]: a screenshot of the main window started with the arguments, at rest.
shot_at() {
  local file=$1
  shift
  e2e_start_tev "$tev" "$home" "$@"
  xdotool mousemove 1599 1199
  sleep 1
  e2e_shot "$E2E_MAIN" "$file"
  stop_tev
}

shot_at "$E2E_WORK/one.png"
shot_at "$E2E_WORK/two.png" --scale 2
echo "1x: $(identify -format %wx%h "$E2E_WORK/one.png"), --scale 2: $(identify -format %wx%h "$E2E_WORK/two.png")"
[ "$(identify -format %wx%h "$E2E_WORK/two.png")" = 1132x982 ] || e2e_fail "the window at 2x is not 1132 x 982"

read -r equal total exact_wrong < <(/usr/bin/python3 - "$E2E_WORK/one.png" "$E2E_WORK/two.png" <<'PY'
import sys
from PIL import Image
one = Image.open(sys.argv[1]).convert("RGB")
two = Image.open(sys.argv[2]).convert("RGB")
a, b = one.load(), two.load()
# The preview's first text line (frame count and rate) changes by itself.
def masked(x, y):
    return 3 <= x < 227 and 58 <= y < 74
# Areas without text, in 1x coordinates: the colour sliders, the view sliders, the empty lower
# left (the hidden MUGEN SFF group's place), the preview between its two text lines, the empty
# right part under the lists, and the edges of the Viewer group.
exact = [(6, 248, 85, 40), (103, 248, 120, 52), (2, 412, 226, 58), (3, 76, 224, 135),
         (464, 40, 100, 430), (2, 56, 1, 172), (227, 56, 1, 172)]
equal = total = wrong = 0
for y in range(two.height):
    for x in range(two.width):
        if masked(x // 2, y // 2):
            continue
        total += 1
        equal += b[x, y] == a[x // 2, y // 2]
for (x0, y0, w, h) in exact:
    for y in range(2 * y0, 2 * (y0 + h)):
        for x in range(2 * x0, 2 * (x0 + w)):
            wrong += b[x, y] != a[x // 2, y // 2]
print(equal, total, wrong)
PY
)
echo "2x against 1x enlarged: $equal of $total pixels equal ($((100 * equal / total)) %); $exact_wrong differ where there is no text"
[ "$exact_wrong" -eq 0 ] || e2e_fail "areas without text differ from the 1x window enlarged"
[ $((100 * equal)) -ge $((95 * total)) ] || e2e_fail "less than 95 % of the 2x window equals the 1x window enlarged"
# The text is rendered at its size, not enlarged: the 2x text has shades the enlarged 1x text has
# not (an enlarged picture has only 2 x 2 blocks of one colour).
sharp=$(/usr/bin/python3 - "$E2E_WORK/two.png" <<'PY'
import sys
from PIL import Image
two = Image.open(sys.argv[1]).convert("RGB")
p = two.load()
# The caption "256 Color" at 1x (6 + 18, 312) 66 x 16.
print(sum(1 for y in range(624, 656, 2) for x in range(48, 180, 2)
          if len({p[x, y], p[x + 1, y], p[x, y + 1], p[x + 1, y + 1]}) > 1))
PY
)
echo "2 x 2 blocks of more than one colour in a 2x caption: $sharp"
[ "$sharp" -ge 20 ] || e2e_fail "the 2x text looks like enlarged 1x text"

# The desktop's Xft.dpi of 192 chooses 2x; TEV_SCALE=3 would not fit 1600 x 1200 and becomes 2x.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
shot_at "$E2E_WORK/dpi.png"
[ "$(identify -format %wx%h "$E2E_WORK/dpi.png")" = 1132x982 ] || e2e_fail "Xft.dpi 192 did not choose 2x"
xprop -root -remove RESOURCE_MANAGER
TEV_SCALE=3 shot_at "$E2E_WORK/three.png"
[ "$(identify -format %wx%h "$E2E_WORK/three.png")" = 1132x982 ] || e2e_fail "TEV_SCALE=3 was not lowered to 2x"
grep -q "does not fit the screen" "$E2E_WORK/tev.err" || e2e_fail "the lowered scale was not said"
echo "Xft.dpi 192: 2x; TEV_SCALE=3 on 1600 x 1200: $(cat "$E2E_WORK/tev.err")"
echo "ok"
