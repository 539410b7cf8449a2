#!/usr/bin/env bash
# The window sends its pixels to the X server itself, converted to the display's format. The sample
# paused on a 24-bit and on a 16-bit display must show the same colours, the 16-bit one to the
# precision of its 5 or 6 bits per channel: a wrong conversion (channels swapped or shifted) shows in
# the sample's colours. The preview's counter line is left out; it counts on.
# Usage: present_at_16_and_24_bits.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init

# show DEPTH: the window paused on the sample's defined pose, as a PNG in the work folder.
show() {
  e2e_start_display "1024x768x$1"
  e2e_start_tev "$tev" "$(e2e_make_home "home$1" "$data")"
  e2e_load_sample
  e2e_click pause
  e2e_park_pointer
  sleep 0.3
  e2e_shot "$E2E_MAIN" "$E2E_WORK/shot$1.png"
  read -r E2E_P1_X E2E_P1_Y _ _ <<<"$(e2e_rect P1)"
  kill "$E2E_TEV_PID"
  e2e_wait_gone "$E2E_TEV_PID" 5 || e2e_fail "tev did not end"
  wait "$E2E_TEV_PID" 2>/dev/null || true
  E2E_TEV_PID=
  private_display_stop
}
show 24
show 16

/usr/bin/python3 - "$E2E_WORK/shot24.png" "$E2E_WORK/shot16.png" "$E2E_P1_X" "$E2E_P1_Y" <<'PY' ||
import sys
from PIL import Image
a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
px, py = int(sys.argv[3]), int(sys.argv[4])
if a.size != b.size:
    sys.exit(f"the window is {a.size} at 24 bits but {b.size} at 16 bits")
pa, pb = a.load(), b.load()
# Per channel, the 16-bit display keeps the top 5, 6 and 5 bits; how a screenshot widens them back
# to 8 bits is the screenshot tool's business. So the pixels of one class of 24-bit values (same top
# bits) must come back as one value, and higher classes as higher values. A few pixels may differ
# in content (the character goes on moving until the pause; text is smoothed against the depth).
import collections
shown = [collections.defaultdict(collections.Counter) for _ in range(3)]
for y in range(a.size[1]):
    if py <= y < py + 16:
        continue  # the preview's counter line
    for x in range(a.size[0]):
        for k, bits in enumerate((5, 6, 5)):
            shown[k][pa[x, y][k] >> (8 - bits)][pb[x, y][k]] += 1
for k, name in enumerate(("red", "green", "blue")):
    classes = sorted(shown[k])
    values = [shown[k][c].most_common(1)[0][0] for c in classes]
    total = sum(sum(shown[k][c].values()) for c in classes)
    off = total - sum(shown[k][c].most_common(1)[0][1] for c in classes)
    print(f"{name}: {len(classes)} classes, {off} of {total} pixels off their class's value")
    if len(classes) < 8:
        sys.exit(f"too few shades of {name} to tell")
    if off * 50 > total or values != sorted(set(values)):
        sys.exit(f"the 16-bit window does not show the {name} of the 24-bit one")
PY
  e2e_fail "the window differs between 24 and 16 bits"
echo "ok: the window shows the same colours at 24 and 16 bits"
