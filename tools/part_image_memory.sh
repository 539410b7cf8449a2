#!/usr/bin/env bash
# Measures the peak resident memory of `tev check` on a part image that declares W x H pixels in
# a 1,080-byte RLE8 file (a full colour table and an end-of-bitmap code at once), the cheapest way
# a file can ask for a large image. Prints the check's output and the peak in kB. Where Xvfb and
# xdotool are installed it then measures the window program under a private Xvfb (1024x768): its
# resident memory (VmRSS, and the peak VmHWM) at start, with the image loaded, and after the sample
# replaced it.
# Needs /usr/bin/time (Debian package "time").
# Usage: tools/part_image_memory.sh [path/to/tev] [W] [H]
set -euo pipefail
cd "$(dirname "$0")/.."
tev=${1:-build/release/tev}
width=${2:-8192}
height=${3:-8192}
[ -x "$tev" ] || { echo "part_image_memory: build tev first ($tev not found)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "part_image_memory: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/chars"
python3 - "$home/chars/huge.bmp" "$width" "$height" <<'PY'
import struct, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
pixels = b"\x00\x01"  # end of bitmap: every pixel keeps index 0
offset = 14 + 40 + len(palette)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
data = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels
open(path, "wb").write(data)
PY
printf 'part.res[0] = huge.bmp\r\npart.max[0] = 1\r\npart.name[1] = a\r\npart.layer[1] = 1\r\n' > "$home/chars/huge.ini"
echo "part image: $(stat -c %s "$home/chars/huge.bmp") bytes declaring $width x $height"
/usr/bin/time -v "$tev" check --home "$home" huge.ini 2> "$home/time.txt" | tail -1 || true
grep -E "Maximum resident set size|Exit status" "$home/time.txt"

command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || { echo "window: skipped (no Xvfb or xdotool)"; exit 0; }
huge_dir=$home/chars
(
  . tools/window_session.sh
  e2e_init
  e2e_start_display 1024x768x24
  window_home=$(e2e_make_home window data)
  cp "$huge_dir/huge.bmp" "$huge_dir/huge.ini" "$window_home/chars/"
  e2e_start_tev "$tev" "$window_home"
  pid=$E2E_TEV_PID
  memory() { printf '%s: VmRSS %s kB, VmHWM %s kB\n' "$1" \
    "$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")" \
    "$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")"; }
  sleep 1
  memory "window at start"
  e2e_type_name huge
  e2e_click load
  e2e_park_pointer
  sleep 4
  e2e_alive "$pid" || e2e_fail "tev ended while loading the image"
  memory "window with huge.ini loaded"
  e2e_type_name 20
  e2e_load_sample
  sleep 2
  memory "window after the sample replaced it"
)
