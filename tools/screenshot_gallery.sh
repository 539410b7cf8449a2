#!/usr/bin/env bash
# Takes the screenshot of "tev gallery" in docs/gallery.png: the gallery runs on a private display
# (tools/private_display.sh) with the pointer parked outside its window, and ImageMagick's import
# captures the window.
# Usage: tools/screenshot_gallery.sh [path/to/tev] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."

tev="${1:-build/release/tev}"
out="${2:-docs/gallery.png}"

if [ "${3:-}" != "--inside" ]; then
  for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "screenshot_gallery: $tool is not installed" >&2; exit 1; }
  done
  [ -x "$tev" ] || { echo "screenshot_gallery: build tev first ($tev not found)" >&2; exit 1; }
  mkdir -p "$(dirname "$out")"
  exec tools/private_display.sh --size 800x500x24 bash "$0" "$tev" "$out" --inside
fi

# The pointer stays outside the window, so that every control shows the look the gallery gives it.
xdotool mousemove 799 499
"$tev" gallery --home data --exit-after 4000 >/dev/null &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^tev gallery$" | head -1)
sleep 1
import -window "$wid" "$out"
wait "$pid"
echo "wrote $out"
