#!/usr/bin/env bash
# tev preview read back by independent readers: for every action of the sample, Pillow and gifsicle
# read the GIF; its frame count, delays (carried to whole hundredths) and endless loop follow the
# animation file, and every frame shows the exported frame of its element at its axis (index 0
# transparent). --scale and --background enlarge and fill; wrong arguments exit 2, a write that fails
# exits 1 with an earlier file unchanged, and nothing goes into the pic folder.
# Usage: preview_command.sh TEV SOURCE_DIR
set -euo pipefail
tev=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v gifsicle >/dev/null || fail "gifsicle is missing (tools/install_deps.sh installs it)"
cd "$work"
mkdir preview export
cp -r "$source_dir/data" preview/home
cp -r "$source_dir/data" export/home

"$tev" export --home export/home 20.ini >/dev/null 2>&1 || fail "tev export"
"$tev" air --home export/home 20.ini -o 20.air >/dev/null || fail "tev air"
"$tev" preview --home preview/home 20.ini -o gifs >preview.out || fail "tev preview"
[ "$(ls -A preview/home/pic)" = "$(ls -A "$source_dir/data/pic")" ] || fail "tev preview wrote into the pic folder: $(ls -A preview/home/pic)"
"$tev" preview --home preview/home 20.ini --anim 3 --scale 3 --background 30a060 -o kick3.gif >/dev/null ||
  fail "tev preview --scale --background"

for gif in gifs/*.gif; do
  gifsicle --info "$gif" | grep -q 'loop forever' || fail "$gif: gifsicle does not see an endless loop"
done

/usr/bin/python3 - export/home/pic 20.air gifs kick3.gif <<'PY'
import os, re, sys
from PIL import Image

pic, air, gifs, kick3 = sys.argv[1:]

# The animation file: per action its name and elements (group, image, ticks).
actions = []
for line in open(air, encoding="latin-1"):
    line = line.strip()
    if m := re.match(r"\[Begin Action (\d+)\]", line):
        actions.append({"number": int(m.group(1)), "name": None, "elements": []})
    elif line.startswith(";") and actions and actions[-1]["name"] is None:
        actions[-1]["name"] = line[1:].strip()
    elif m := re.match(r"(-?\d+),\s*(-?\d+),\s*0,\s*0,\s*(-?\d+)$", line):
        actions[-1]["elements"].append(tuple(int(v) for v in m.groups()))

# The list: the exported frame of each animation name and image number, with its axis.
lines = open(os.path.join(pic, "_20.txt"), encoding="latin-1").read().split("\n")
lines = [l.strip() for l in lines]
frames = {}
i = 0
while i + 4 < len(lines):
    name, group, image, x, y = lines[i:i + 5]
    if name.lower().endswith(".pcx"):
        anim = name.rsplit("_", 1)[0].split("_", 1)[1]
        frames[(anim, int(image))] = (os.path.join(pic, name[:-4] + ".bmp"), int(x), int(y))
        i += 5
    else:
        i += 1

def delays(ticks):
    out, elapsed, shown = [], 0, 0
    for t in ticks:
        elapsed += 60 if t < 0 else t
        end = (10 * elapsed + 3) // 6
        out.append(end - shown)
        shown = end
    return out

def expected(action, scale=1, background=None):
    sprites = []
    for group, image, ticks in action["elements"]:
        path, ax, ay = frames[(action["name"], image)]
        sprites.append((Image.open(path), ax, ay))
    left = min(-ax for _, ax, _ in sprites)
    top = min(-ay for _, _, ay in sprites)
    right = max(im.width - ax for im, ax, _ in sprites)
    bottom = max(im.height - ay for im, _, ay in sprites)
    pictures = []
    for im, ax, ay in sprites:
        assert im.mode == "P", im.mode
        canvas = Image.new("RGBA", (right - left, bottom - top), background or (0, 0, 0, 0))
        rgba = im.convert("RGBA")
        mask = Image.frombytes("L", im.size, bytes(0 if v == 0 else 255 for v in im.getdata()))
        canvas.paste(rgba, (-ax - left, -ay - top), mask)
        pictures.append(canvas.resize((canvas.width * scale, canvas.height * scale), Image.NEAREST))
    return pictures

def check(path, action, scale=1, background=None):
    gif = Image.open(path)
    assert gif.format == "GIF", path
    assert gif.info.get("loop") == 0, f"{path}: loop {gif.info.get('loop')}"
    want = expected(action, scale, background)
    assert gif.n_frames == len(want), f"{path}: {gif.n_frames} frames, not {len(want)}"
    wanted_delays = delays([t for _, _, t in action["elements"]])
    for k in range(gif.n_frames):
        gif.seek(k)
        assert gif.info["duration"] == 10 * wanted_delays[k], f"{path} frame {k}: {gif.info['duration']} ms"
        got = gif.convert("RGBA")
        if background is None:
            got = Image.frombytes("RGBA", got.size, bytes(
                b for px in got.getdata() for b in (px if px[3] else (0, 0, 0, 0))))
        assert got.size == want[k].size, f"{path} frame {k}: {got.size} not {want[k].size}"
        assert got.tobytes() == want[k].tobytes(), f"{path} frame {k}: pixels differ from the exported frame"

assert len(actions) == 6, actions
for action in actions:
    check(os.path.join(gifs, f"20_{action['number']}.gif"), action)
kick = next(a for a in actions if a["name"] == "kick")
check(kick3, kick, 3, (0x30, 0xA0, 0x60, 255))
print(f"{len(actions)} actions checked")
PY

expect_status() {  # STATUS WORDS... -- ARGS
  local want=$1 words=$2
  shift 2
  status=0
  "$tev" preview --home preview/home "$@" >out 2>err || status=$?
  [ "$status" -eq "$want" ] || fail "preview $*: status $status, not $want: $(cat err)"
  grep -q -- "$words" err || fail "preview $*: no \"$words\" in: $(cat err)"
}
expect_status 2 "is not an animation" 20.ini --anim 99 -o x.gif
expect_status 2 "expects a colour" 20.ini --anim 0 --background 12345z -o x.gif
expect_status 2 "expects 1 to 8" 20.ini --anim 0 --scale 9 -o x.gif
expect_status 2 "give the file" 20.ini --anim 0
expect_status 1 "error 53" missing.ini --anim 0 -o x.gif

# A write that fails leaves the earlier file as it was.
mkdir locked
echo earlier >locked/stand.gif
chmod a-w locked
if [ "$(id -u)" -ne 0 ]; then
  expect_status 1 "error 75" 20.ini --anim 0 -o locked/stand.gif
  [ "$(cat locked/stand.gif)" = earlier ] || fail "the earlier GIF changed"
fi
expect_status 1 "error 75" 20.ini --anim 0 -o no/such/folder/stand.gif
[ ! -e no ] || fail "a failed write made folders"
echo "preview: all checks passed"
