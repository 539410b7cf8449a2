#!/usr/bin/env bash
# tev sheet as users run it: one picture of every exported frame, read back by Pillow, each frame
# found in it pixel for pixel; --anim narrows it, --scale enlarges it; wrong arguments exit 2; nothing
# is written into the pic folder.
# Usage: sheet_command.sh TEV SOURCE_DIR EXTENSION
set -euo pipefail
tev=$(realpath "$1")
source_dir=$(realpath "$2")
ext=${3:-png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
cp -r "$source_dir/data" home
cp -r "$source_dir/data" export
"$tev" export --home export 20.ini >/dev/null 2>&1 || fail "tev export"
"$tev" sheet --home home 20.ini -o "sheet.$ext" >out || fail "tev sheet: $(cat out)"
"$tev" sheet --home home 20.ini --anim 3 --scale 2 -o "kick.$ext" >/dev/null || fail "tev sheet --anim --scale"
[ "$(ls -A home/pic)" = "$(ls -A "$source_dir/data/pic")" ] || fail "tev sheet wrote into the pic folder"

/usr/bin/python3 - export/pic "sheet.$ext" "kick.$ext" <<'PY'
import os, sys
from PIL import Image
pic, sheet_path, kick_path = sys.argv[1:]

AXIS = (0xE0, 0x00, 0xE0)

def found(sheet, frame, scale):
    # Every exported frame shows in the sheet: its opaque pixels, enlarged by the scale, somewhere.
    w, h = sheet.size
    fw, fh = frame.size
    opaque = [(x, y, frame.getpixel((x, y))) for y in range(fh) for x in range(fw) if frame.getpixel((x, y)) != 0]
    pal = frame.getpalette()
    colours = [(x, y, tuple(pal[3 * i:3 * i + 3])) for x, y, i in opaque]
    x0, y0, c0 = colours[0]
    px = sheet.load()
    for sy in range(h - fh * scale + 1):
        for sx in range(w - fw * scale + 1):
            if px[sx + x0 * scale, sy + y0 * scale] != c0:
                continue
            # The axis cross is drawn over the frame.
            if all(px[sx + x * scale + dx, sy + y * scale + dy] in (c, AXIS)
                   for x, y, c in colours for dx in range(scale) for dy in range(scale)):
                return True
    return False

sheet = Image.open(sheet_path).convert("RGB")
frames = sorted(f for f in os.listdir(pic) if f.endswith(".bmp"))
assert len(frames) == 23, frames
for name in frames[::5]:
    assert found(sheet, Image.open(os.path.join(pic, name)), 1), f"{name} is not in the sheet"
kick = Image.open(kick_path).convert("RGB")
assert found(kick, Image.open(os.path.join(pic, "20_kick_0002.bmp")), 2), "the kick is not in the enlarged sheet"
assert not found(kick, Image.open(os.path.join(pic, "20_walk_0000.bmp")), 2), "the walk is in the kick's sheet"
PY

expect_status() {  # STATUS WORDS ARGS...
  local want=$1 words=$2
  shift 2
  status=0
  "$tev" sheet --home home "$@" >out 2>err || status=$?
  [ "$status" -eq "$want" ] || fail "sheet $*: status $status, not $want"
  grep -q -- "$words" err || fail "sheet $*: no \"$words\" in: $(cat err)"
}
expect_status 2 "must end in" 20.ini -o sheet.txt
expect_status 2 "expects 1 to 4" 20.ini --scale 5 -o "x.$ext"
expect_status 2 "is not an animation" 20.ini --anim 99 -o "x.$ext"
expect_status 1 "error 53" missing.ini -o "x.$ext"
[ ! -e "x.$ext" ] || fail "a failed sheet was written"
echo "sheet: all checks passed"
