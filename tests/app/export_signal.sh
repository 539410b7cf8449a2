#!/usr/bin/env bash
# tev export, sent SIGTERM while it writes a long animation, stops after a whole frame: status 143, a
# message naming the signal and the frames written, no temporary file in pic/ and a list that ends
# with whole entries.
# Usage: export_signal.sh TEV PART_IMAGE
set -euo pipefail
tev=$1
image=$2
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

home=$work/home
mkdir -p "$home/chars" "$home/pic"
cp "$image" "$home/chars/"
# One animation with a scan line on each of its 20000 frames, composed on a large preview so that
# each frame takes a while: the export is still busy when the signal comes.
{
  printf 'tev v1.00\nbeginpart[0]\nres = %s\nmax = 1\naxis = body\n' "$(basename "$image")"
  printf 'beginpart[1] body\nlayer = 1\nrect = 0, 0, 16, 16\ncenter = 8, 15\nendpart\nendpart\n'
  printf 'part.anim[long]\nscannum = 5\n'
  for ((i = 0; i < 20000; i++)); do echo "scan = 0, 20000, $i"; done
  printf '1, 0, 4\n)\n'
} >"$home/chars/long.ini"

"$tev" export --home "$home" long.ini --size 1500x1500 >"$work/out" 2>"$work/err" &
pid=$!
# Wait (up to a minute on a busy machine) until a few frames are written.
for ((i = 0; i < 600; i++)); do
  [ "$(find "$home/pic" -name '*.bmp' | wc -l)" -ge 3 ] && break
  kill -0 "$pid" 2>/dev/null || fail "tev export ended before the signal: $(cat "$work/err")"
  sleep 0.1
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
echo "tev export ended with status $status: $(cat "$work/err")"
[ "$status" -eq 143 ] || fail "status $status, not 143"
frames=$(find "$home/pic" -name '*.bmp' | wc -l)
grep -qF "stopped by SIGTERM, frames written: $frames " "$work/err" || fail "the message does not name the signal and $frames frames"
others=$(find "$home/pic" -type f ! -name '*.bmp' ! -name '_*.txt')
[ -z "$others" ] || fail "left in pic: $others"
# Three header lines, then five lines per frame, each line ended by CR LF.
lines=$(wc -l <"$home/pic/_tiny.txt")
[ "$lines" -eq $((3 + 5 * frames)) ] || fail "the list has $lines lines for $frames frames"
[ "$(tail -c 2 "$home/pic/_tiny.txt" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the list does not end with a whole line"
echo "ok"
