#!/usr/bin/env bash
# tev diff and tev export --compare as users run them: planted changes in a copy of an export (one
# pixel, a moved axis, a renumbered frame, a removed frame, a palette colour) are each reported
# exactly, an unchanged export reports no difference, and the exit status tells which. --compare
# leaves the earlier export as it was unless --accept is given.
# Usage: diff_command.sh TEV SOURCE_DIR
set -euo pipefail
tev=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
cp -r "$source_dir/data" a
"$tev" export --home a 20.ini >/dev/null 2>&1 || fail "tev export"
cp -r a/pic b

status=0
"$tev" diff a/pic b >out || status=$?
[ "$status" -eq 0 ] || fail "an unchanged copy: status $status: $(tail -1 out)"
grep -q ' 0 differ (' out || fail "an unchanged copy: $(tail -1 out)"

# The planted changes, and the lines they must give.
/usr/bin/python3 - b expected <<'PY'
import sys
from PIL import Image
folder, expected = sys.argv[1:]
lines = open(f"{folder}/_20.txt").read().split("\n")
entries = []  # [line index of the name, name, group, image, x, y]
i = 0
while i + 4 < len(lines):
    if lines[i].lower().endswith(".pcx"):
        entries.append([i] + lines[i:i + 5])
        i += 5
    else:
        i += 1
key = lambda e: f"{int(e[2])},{int(e[3])}"
out = []
def bmp(e):
    return f"{folder}/{e[1][:-4]}.bmp"

# One pixel of the first sprite takes another index of another colour.
e = entries[0]
im = Image.open(bmp(e))
pal = im.getpalette()
w, h = im.size
x, y = next((x, y) for y in range(h) for x in range(w) if im.getpixel((x, y)) != 0)
old = im.getpixel((x, y))
new = next(v for v in range(1, 256) if pal[3 * v:3 * v + 3] != pal[3 * old:3 * old + 3])
im.putpixel((x, y), new)
im.save(bmp(e))
out.append(f"{key(e)}: pixels 1 in {x},{y} to {x + 1},{y + 1}")

# The second sprite's axis moves right by one.
e = entries[1]
lines[e[0] + 3] = str(int(e[4]) + 1)
out.append(f"{key(e)}: axis {int(e[4])},{int(e[5])} -> {int(e[4]) + 1},{int(e[5])}")

# The fourth sprite's colour of its most used non-zero index changes: every such pixel counts.
e = entries[3]
im = Image.open(bmp(e))
counts = {}
for v in im.getdata():
    if v:
        counts[v] = counts.get(v, 0) + 1
index = max(counts, key=counts.get)
pal = im.getpalette()
pal[3 * index] ^= 0x40
im.putpalette(pal)
im.save(bmp(e))
xs = [x for y in range(im.height) for x in range(im.width) if im.getpixel((x, y)) == index]
ys = [y for y in range(im.height) for x in range(im.width) if im.getpixel((x, y)) == index]
out.append(f"{key(e)}: pixels {counts[index]} in {min(xs)},{min(ys)} to {max(xs) + 1},{max(ys) + 1}")

# The sixth sprite is renumbered: the old number is removed and the new one added.
e = entries[5]
lines[e[0] + 2] = "977"
out.append(f"{key(e)}: removed")
out.append(f"{int(e[2])},977: added")

# The last sprite is taken off the list.
e = entries[-1]
del lines[e[0]:e[0] + 5]
out.append(f"{key(e)}: removed")

open(f"{folder}/_20.txt", "w").write("\n".join(lines))
open(expected, "w").write("\n".join(out) + "\n")
print(len(entries))
PY

status=0
"$tev" diff a/pic b/_20.txt >out || status=$?
[ "$status" -eq 1 ] || fail "planted changes: status $status"
while IFS= read -r line; do
  grep -qxF "$line" out || fail "no line \"$line\" in: $(grep -v ': same$' out)"
done <expected
[ "$(grep -vc ': same$' out)" -eq 7 ] || fail "other differences: $(grep -v ': same$' out)"
tail -1 out | grep -q ' 6 differ (pixels 2, axis 1, size 0, added 1, removed 2)$' || fail "summary: $(tail -1 out)"

# The sheet of the differences: readable, with the changed pixels in red.
status=0
"$tev" diff a/pic b/_20.txt --sheet changes.bmp >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "--sheet: status $status"
/usr/bin/python3 - changes.bmp <<'PY' || fail "the sheet of the differences"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
red = sum(1 for p in im.getdata() if p == (255, 0, 0))
assert red >= 2, f"{red} red pixels"
PY

expect_status() {  # STATUS WORDS ARGS...
  local want=$1 words=$2
  shift 2
  status=0
  "$tev" diff "$@" >out 2>err || status=$?
  [ "$status" -eq "$want" ] || fail "diff $*: status $status, not $want"
  grep -q -- "$words" err || fail "diff $*: no \"$words\" in: $(cat err)"
}
expect_status 2 "give the two exports" a/pic
expect_status 2 "error 53" a/pic missing
cp b/_20.txt b/_21.txt
expect_status 2 "name the list" a/pic b
expect_status 2 "must end in" a/pic a/pic --sheet changes.txt

# tev export --compare: the earlier export stays as it was until --accept.
cp -r "$source_dir/data" c
sum() { (cd "$1" && md5sum ./* | sort); }
before=$(sum a/pic)
status=0
"$tev" export --home c 20.ini --compare a/pic >out 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--compare of the same export: status $status: $(tail -3 out)"
grep -q ' 0 differ (' out || fail "--compare of the same export: $(tail -3 out)"
/usr/bin/python3 - c/chars/20.bmp <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1])
pal = im.getpalette()
counts = {}
for v in im.getdata():
    counts[v] = counts.get(v, 0) + 1
index = max((v for v in counts if v), key=counts.get)
pal[3 * index + 1] ^= 0x20
im.putpalette(pal)
im.save(sys.argv[1])
PY
status=0
"$tev" export --home c 20.ini --compare a/pic >out 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--compare of a changed palette: status $status: $(tail -3 out)"
grep -q ': pixels ' out || fail "--compare of a changed palette: no changed pixels"
[ "$(sum a/pic)" = "$before" ] || fail "--compare changed the earlier export"
[ "$(ls -A c/pic)" = "$(ls -A "$source_dir/data/pic")" ] || fail "--compare wrote into the pic folder"
"$tev" export --home c 20.ini --compare a/pic --accept >out 2>&1 || fail "--accept: $(tail -3 out)"
grep -q '^accepted: ' out || fail "--accept: $(tail -3 out)"
cp -r c d
"$tev" export --home d 20.ini >/dev/null 2>&1 || fail "tev export of the changed character"
"$tev" diff a/pic d/pic >out || fail "after --accept the export differs: $(grep -v ': same$' out)"
expect_accept_alone() {
  status=0
  "$tev" export --home c 20.ini --accept >out 2>err || status=$?
  [ "$status" -eq 2 ] && grep -q -- "--accept goes with --compare" err || fail "--accept alone: status $status"
}
expect_accept_alone
echo "diff: all checks passed"
