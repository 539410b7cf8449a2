#!/usr/bin/env bash
# The soak run of the window program: plays the sample under a private Xvfb with "Rotate" and
# "SpeedUp" on for SECONDS, sampling the resident memory (VmRSS) and the CPU time of the process once
# a second, then switches "SpeedUp" off and measures the share of one core that normal play takes.
# Prints the figures; exits 1 when the resident memory grew by more than 5 % after the warm-up.
# Usage: tools/soak.sh SECONDS [path/to/tev]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
tev=${2:-build/release/tev}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: tools/soak.sh SECONDS [path/to/tev]" >&2; exit 2 ;;
esac
[ -x "$tev" ] || { echo "soak: build tev first ($tev not found)" >&2; exit 2; }

. tools/window_session.sh
e2e_require_tools 1
e2e_init
e2e_start_display 1024x768x24
home=$(e2e_make_home home data)
e2e_start_tev "$tev" "$home"
pid=$E2E_TEV_PID

e2e_load_sample
e2e_click rotate
e2e_click speedup
e2e_park_pointer

ticks_per_second=$(getconf CLK_TCK)
rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status"; }
# utime + stime, fields 14 and 15 of /proc/PID/stat, counted after the ") " that ends the name.
cpu_ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
alive() { e2e_alive "$pid" || e2e_fail "tev ended during the soak run"; }

# Caches fill during the first seconds of play; the memory is judged from the end of the warm-up on.
warmup=$(( seconds / 10 < 5 ? 5 : seconds / 10 ))
sleep "$warmup"
alive
baseline=$(rss_kb)
[ -n "$baseline" ] || e2e_fail "cannot read VmRSS from /proc/$pid/status"
peak=$baseline
cpu_start=$(cpu_ticks)
t_start=$(now_ms)
echo "warm-up ${warmup} s; resident memory after it: ${baseline} kB"
for ((i = 1; i <= seconds; i++)); do
  sleep 1
  alive
  rss=$(rss_kb)
  [ "$rss" -gt "$peak" ] && peak=$rss
  if (( i % 10 == 0 || i == seconds )); then
    echo "  ${i} s: VmRSS ${rss} kB, CPU time $(( ($(cpu_ticks) - cpu_start) * 1000 / ticks_per_second )) ms"
  fi
done
last=$(rss_kb)
fast_share=$(( ($(cpu_ticks) - cpu_start) * 1000000 / ticks_per_second / ($(now_ms) - t_start) ))

e2e_shot "$E2E_MAIN" "$E2E_WORK/end.png"
e2e_click speedup
e2e_park_pointer
sleep 2
measure=$(( seconds < 20 ? seconds : 20 ))
cpu_normal=$(cpu_ticks)
t_normal=$(now_ms)
sleep "$measure"
alive
normal_share=$(( ($(cpu_ticks) - cpu_normal) * 1000000 / ticks_per_second / ($(now_ms) - t_normal) ))

growth=$(( (peak - baseline) * 1000 / baseline ))
printf 'Rotate and SpeedUp on for %d s: VmRSS %d kB after the warm-up, %d kB at the end, peak %d kB (growth %d.%d %%)\n' \
  "$seconds" "$baseline" "$last" "$peak" $((growth / 10)) $((growth % 10))
printf 'CPU with SpeedUp: %d.%d %% of one core\n' $((fast_share / 10)) $((fast_share % 10))
printf 'CPU without SpeedUp (Rotate on, %d s): %d.%d %% of one core\n' "$measure" $((normal_share / 10)) $((normal_share % 10))
if [ "$fast_share" -lt 300 ]; then
  echo "warning: with SpeedUp on the program used little CPU; was the switch clicked?"
fi
if [ "$growth" -gt 50 ]; then
  echo "FAILED: the resident memory grew by more than 5 %"
  exit 1
fi
echo "ok"
