#!/usr/bin/env bash
# tev export, sent SIGTERM while it writes a long animation, stops after a whole frame: status 143, a
# message naming the signal and the frames written, no temporary file in pic/, and the list of an
# earlier export left as it was (the new one would not name every frame).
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
printf 'the old list' >"$home/pic/_tiny.txt"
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
[ "$(cat "$home/pic/_tiny.txt")" = 'the old list' ] || fail "the earlier list was replaced"
echo "ok"
