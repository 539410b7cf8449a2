#!/usr/bin/env bash
# Opens "tev gallery" in a real window under Xvfb, clicks the live check button with xdotool and
# checks in screenshots that its tick appeared. Exits 77 (skipped) when the X tools are missing.
set -euo pipefail

tev="$1"
home="$2"

if [ "${3:-}" != "--inside" ]; then
  for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  exec "$(dirname "$0")/../../tools/private_display.sh" --size 800x500x24 bash "$0" "$tev" "$home" --inside
fi

work=$(mktemp -d)
gallery_pid=
cleanup() {
  if [ -n "$gallery_pid" ]; then kill "$gallery_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$tev" gallery --home "$home" --exit-after 60000 >"$work/out.txt" 2>"$work/err.txt" &
gallery_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^tev gallery$" | head -1)
if [ -z "$wid" ]; then
  echo "the gallery window did not appear"; cat "$work/err.txt"; exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The live check button sits at (10, 262) in the window, 225 x 18 pixels; its check box spans rows 1 to
# 15 of it, and the tick's first stroke passes through (5, 7).
tick_x=$((X + 15))
tick_y=$((Y + 269))
pixel() {
  convert "$1" -crop "1x1+$tick_x+$tick_y" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-Fa-f]\{6\}'
}

xdotool mousemove 795 495
sleep 0.5
import -window root "$work/before.png"
before=$(pixel "$work/before.png")

xdotool mousemove --window "$wid" 120 271
sleep 0.2
xdotool click 1
for _ in $(seq 50); do
  grep -q "gallery: live check value" "$work/out.txt" && break
  sleep 0.1
done
xdotool mousemove 795 495
sleep 0.5
import -window root "$work/after.png"
after=$(pixel "$work/after.png")

echo "tick pixel before the click: $before, after: $after"
grep "gallery: live check value" "$work/out.txt" || { echo "no click was reported"; exit 1; }
grep -q "gallery: live check value 1" "$work/out.txt" || { echo "the value did not become 1"; exit 1; }
[ "$before" != "#000000" ] || { echo "the box was already ticked"; exit 1; }
[ "$after" = "#000000" ] || { echo "the tick does not show after the click"; exit 1; }
echo "ok"
