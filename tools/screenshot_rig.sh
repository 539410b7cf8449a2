#!/usr/bin/env bash
# Takes the screenshot of the rig window in docs/rig-editor.png: the window program runs under a
# private Xvfb on a scratch copy of data/, loads the sample, shows its defined pose, opens the rig
# window with E and selects the head; ImageMagick's import captures the rig window.
# Usage: tools/screenshot_rig.sh [path/to/tev] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."

tev="${1:-build/release/tev}"
out="${2:-docs/rig-editor.png}"
[ -x "$tev" ] || { echo "screenshot_rig: build tev first ($tev not found)" >&2; exit 1; }

. tools/window_session.sh
e2e_require_tools 1
e2e_init
e2e_start_display 1400x1000x24
home=$(e2e_make_home home data)
e2e_start_tev "$tev" "$home"
e2e_load_sample
e2e_shot "$E2E_MAIN" "$E2E_WORK/loaded.png"
mapfile -t rows < <(e2e_list_rows "$E2E_WORK/loaded.png")
e2e_click_list_row "${rows[0]}"
e2e_open_rig_window
rig=$E2E_RIG
# The head's rectangle (68, 4, 24, 28) at 2x, the image's corner at the view's (8, 8).
e2e_click_at "$rig" $(( 8 + 80 * 2 )) $(( 8 + 10 * 2 ))
xdotool mousemove 1399 999
sleep 1
mkdir -p "$(dirname "$out")"
e2e_shot "$rig" "$out"
echo "wrote $out"
