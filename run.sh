#!/usr/bin/env bash
# Sets up what is missing, builds tev and opens its window on the shipped sample character: the name
# field holds "20.ini", and the load button shows it playing. Without a display it writes the
# sample's frames with tev export instead, so the main job always runs.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_deps.sh

cmake --preset release >/dev/null
cmake --build --preset release

# The build folder is the application folder: tev.ini, chars/ and pic/ are copied there.
export_sample() {
  echo "run.sh: $1; writing the sample's frames with \"tev export 20.ini\" instead"
  exec build/release/tev export 20.ini
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export_sample "no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)"
fi

status=0
build/release/tev || status=$?
# Status 3: the window system could not open a window on this display.
if [ "$status" -eq 3 ]; then
  export_sample "tev could not open a window"
fi
exit "$status"
