#!/usr/bin/env bash
# The frame format choice in the real window: paused on a frame of "walk", the frame written with PNG
# chosen must be an indexed PNG that Pillow reads as the BMP written with BMP chosen (the same size,
# palette indices and colours), and PCX chosen must write a PCX Pillow reads the same way.
# Usage: frame_format_choice.sh TEV DATA_DIR
set -euo pipefail
tev=$1
data=$2
. "$(dirname "$0")/../../../tools/window_session.sh"
e2e_require_tools
e2e_init
e2e_sample_paused_on_walk 0.5

written() { [ -f "$home/pic/$1" ]; }
# write FORMAT FILE: chooses the format, then W writes the paused frame as FILE.
write() {
  e2e_click "$1"
  e2e_park_pointer
  xdotool key w
  e2e_poll 5 written "$2" || e2e_fail "W with $1 chosen wrote no pic/$2"
}
write png 20_walk_s001.png
write bmp 20_walk_s002.bmp
write pcx 20_walk_s003.pcx

/usr/bin/python3 - "$home/pic/20_walk_s002.bmp" "$home/pic/20_walk_s001.png" "$home/pic/20_walk_s003.pcx" <<'PY' ||
import sys
from PIL import Image

def indexed(path):
    image = Image.open(path)
    image.load()
    if image.mode != "P":
        sys.exit(f"{path}: mode {image.mode}, not indexed")
    palette = image.getpalette()
    return image.size, list(image.getdata()), palette

size, pixels, palette = indexed(sys.argv[1])
used = sorted(set(pixels))
colours = [palette[3 * i:3 * i + 3] for i in used]
for other in sys.argv[2:]:
    other_size, other_pixels, other_palette = indexed(other)
    if other_size != size or other_pixels != pixels:
        sys.exit(f"{other}: size {other_size} or indices differ from the BMP's")
    if [other_palette[3 * i:3 * i + 3] for i in used] != colours:
        sys.exit(f"{other}: the colours of the indices used differ from the BMP's")
print(f"PNG and PCX: indexed {size[0]} x {size[1]}, {len(used)} colours used, equal to the BMP")
PY
  e2e_fail "the frames written in the three formats are not the same indexed picture"
echo "ok"
