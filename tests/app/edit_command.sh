#!/usr/bin/env bash
# tev edit as users run it on the sample character: each change printed as "line N: ...", the file
# written with the version before the first write kept as .bak, the values set back giving the
# original bytes; an unknown part or a value out of range exits 1 and writes nothing; wrong
# arguments exit 2.
# Usage: edit_command.sh TEV SOURCE_DIR
set -euo pipefail
tev=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
mkdir -p home/chars
cp "$source_dir/data/chars/20.ini" "$source_dir/data/chars/20.bmp" home/chars/
cp home/chars/20.ini original.ini

expect() {  # STATUS ARGS...: runs tev edit, checks its exit status; output in out, errors in err
  local want=$1
  shift
  status=0
  "$tev" edit --home home "$@" >out 2>err || status=$?
  [ "$status" = "$want" ] || fail "tev edit $* exited $status, not $want: $(cat out err)"
}

# Wrong arguments and errors write nothing.
expect 0 --help
grep -q -- "--rect X,Y,W,H" out || fail "--help lacks the option table"
expect 2 20.ini --layer 3
expect 2 20.ini --part 1 --rect 1,2
expect 2 20.ini --part 1 --angle much
expect 1 20.ini --part nosuchpart --layer 3
grep -q "error 9:" err || fail "an unknown part gives error 9: $(cat err)"
expect 1 20.ini --part 1 --layer 3000000000
grep -q "error 6:" err || fail "a layer beyond 32 bits gives error 6: $(cat err)"
expect 1 20.ini --part 1 --rect 1,2,-3,4
expect 1 missing.ini --part 1 --layer 3
cmp -s home/chars/20.ini original.ini || fail "an error changed the definition"
[ ! -e home/chars/20.bak ] || fail "an error wrote a backup"

# A change by number, then one by name; each run loads the file anew and keeps the version it
# changes as the backup.
read -r x y w h < <("$tev" pose --home home 20.ini --anim -1 | python3 -c \
  'import json,sys; p=json.load(sys.stdin)["parts"][1]; print(p["rectX"], p["rectY"], p["rectW"], p["rectH"])')
expect 0 20.ini --part 2 --rect "$((x + 2)),$y,$w,$h" --angle 7.5
[ "$(wc -l < out)" = 2 ] || fail "two changes, two lines: $(cat out)"
grep -Eq "^line [0-9]+: rect $x, $y, $w, $h -> $((x + 2)), $y, $w, $h$" out || fail "rect line: $(cat out)"
grep -Eq "^line [0-9]+: angle 0 -> 7.5$" out || fail "angle line: $(cat out)"
cmp -s home/chars/20.bak original.ini || fail "the backup is not the original"
cp home/chars/20.ini first.ini
name=$("$tev" pose --home home 20.ini --anim -1 | python3 -c 'import json,sys; print(json.load(sys.stdin)["parts"][1]["name"])')
[ "$("$tev" pose --home home 20.ini --anim -1 | python3 -c 'import json,sys; print(json.load(sys.stdin)["parts"][1]["rectX"])')" = $((x + 2)) ] \
  || fail "the loaded rectangle did not move"
expect 0 20.ini --part "${name^^}" --rect "$x,$y,$w,$h" --angle 0
cmp -s home/chars/20.bak first.ini || fail "the backup of a second run is not the version it changed"
cmp -s home/chars/20.ini original.ini || fail "setting the values back did not give the original bytes"
expect 0 20.ini --part 2 --rect "$x,$y,$w,$h"
[ ! -s out ] || fail "an edit that changes nothing printed $(cat out)"
