#!/usr/bin/env bash
# tev sff as users run it: -o naming the list or one of its frames is refused with the files left as
# they were; a device at -o is written as it is; a stop signal during a build ends it with 128 plus
# the signal, an earlier archive as it was and no temporary file.
# Usage: sff_command.sh TEV
set -euo pipefail
tev=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

# 8-bit BMP files: a 2 x 2 one, and an 8192 x 8192 one of 1,080 bytes (RLE8, all index 0) that takes
# a while to decode.
bmp() {  # NAME SIDE PIXEL_BYTES COMPRESSION
  /usr/bin/python3 - "$@" <<'PY'
import struct, sys
name, side, pixels, compression = sys.argv[1], int(sys.argv[2]), bytes.fromhex(sys.argv[3]), int(sys.argv[4])
palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
offset = 14 + 40 + len(palette)
header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, compression, len(pixels), 2835, 2835, 256, 0)
open(name, "wb").write(header + info + palette + pixels)
PY
}
bmp small.bmp 2 0102000003040000 0
bmp big.bmp 8192 0001 1
printf 'small.bmp\n1\n0\n0\n0\nsmall.bmp\n1\n1\n0\n0\n' >list.txt
cp list.txt list.kept
cp small.bmp small.kept

expect_refused() {  # OUTPUT
  status=0
  "$tev" sff list.txt -o "$1" >out 2>err || status=$?
  [ "$status" -eq 1 ] || fail "-o $1: status $status"
  grep -q "error 52: Bad file name: $1 is the" err || fail "-o $1: $(cat err)"
  cmp -s list.txt list.kept || fail "-o $1 changed the list"
  cmp -s small.bmp small.kept || fail "-o $1 changed the frame"
}
expect_refused list.txt
expect_refused ./list.txt
expect_refused "$work/small.bmp"

# Devices: copies made here for root, who could otherwise replace the machine's own.
null=/dev/null
full=/dev/full
if [ "$(id -u)" -eq 0 ] && mknod null c 1 3 && mknod full c 1 7; then
  null=$work/null
  full=$work/full
fi
"$tev" sff list.txt -o "$null" >out 2>err || fail "-o $null: $(cat err)"
[ -c "$null" ] || fail "$null is no longer a device"
status=0
"$tev" sff list.txt -o "$full" >out 2>err || status=$?
[ "$status" -eq 1 ] && grep -q "error 75: Cannot write $full: No space left on device" err || fail "-o $full: $status $(cat err)"
[ -c "$full" ] || fail "$full is no longer a device"

# A stop signal: 40 frames of distinct files, each read and decoded in turn.
for ((i = 0; i < 40; i++)); do
  cp big.bmp "big$i.bmp"
  printf 'big%d.bmp\n1\n%d\n0\n0\n' "$i" "$i"
done >big.txt
printf 'earlier' >old.sff
"$tev" sff big.txt -o old.sff >out 2>err &
pid=$!
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
echo "tev sff ended with status $status: $(cat err)"
[ "$status" -eq 143 ] || fail "status $status, not 143"
grep -qF "stopped by SIGTERM; old.sff was not written" err || fail "the message does not name the signal"
[ "$(cat old.sff)" = earlier ] || fail "the earlier archive was replaced"
others=$(find . -name '.tev-*')
[ -z "$others" ] || fail "left behind: $others"
echo "ok"
