#!/usr/bin/env bash
# Takes the screenshot of the main window in docs/main-window.png: the window program runs under a
# private Xvfb on a scratch copy of data/, the load button is pressed once, and ImageMagick's import
# captures the window with the sample character playing and the pointer parked outside it.
# Usage: tools/screenshot_main.sh [path/to/tev] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."

tev="${1:-build/release/tev}"
out="${2:-docs/main-window.png}"
[ -x "$tev" ] || { echo "screenshot_main: build tev first ($tev not found)" >&2; exit 1; }

. tools/window_session.sh
e2e_require_tools 1
e2e_init
e2e_start_display
home=$(e2e_make_home home data)
e2e_start_tev "$tev" "$home"

e2e_click load
xdotool mousemove 1023 767
e2e_poll 10 e2e_character_shown || e2e_fail "the sample did not load"
# Let the hover looks fade and the frame counter settle.
sleep 1
mkdir -p "$(dirname "$out")"
e2e_shot "$E2E_MAIN" "$out"
echo "wrote $out"
