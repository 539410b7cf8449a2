#!/usr/bin/env bash
# The soak run of the window program under a private Xvfb. It measures the share of one core the
# process takes in three states, each for MEASURE seconds after a settling pause:
#   idle     the window just opened, nothing loaded (the preview still counts frames)
#   playing  the sample loaded and playing
#   minimised  the sample playing while the window is unmapped, as a window manager does to
#            minimise it (the private display has no window manager to ask)
#   rotate   the same with "Rotate" on, the window shown again
# then plays with "Rotate" and "SpeedUp" on for SECONDS, sampling the resident memory (VmRSS) once a
# second. The CPU time is the run time of all the process's threads from /proc (nanoseconds).
# Exits 1 when a share is above its limit (idle 0.3 %, playing 1 %, rotate 2 %; override with
# SOAK_IDLE_LIMIT, SOAK_PLAY_LIMIT and SOAK_ROTATE_LIMIT, in hundredths of a per cent) or when the
# resident memory grew by more than 5 % after the warm-up. With the window benchmark built, it also
# measures the bare tick (YardstickBareTick) in the same run and fails when the idle window takes more
# than 2.5 times its share, or the minimised one more than 1.3 times.
# Usage: tools/soak.sh SECONDS [path/to/tev]      (SOAK_MEASURE: seconds per CPU state, default 20)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
tev=${2:-build/release/tev}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: tools/soak.sh SECONDS [path/to/tev]" >&2; exit 2 ;;
esac
[ -x "$tev" ] || { echo "soak: build tev first ($tev not found)" >&2; exit 2; }
measure=${SOAK_MEASURE:-20}
idle_limit=${SOAK_IDLE_LIMIT:-30}
play_limit=${SOAK_PLAY_LIMIT:-100}
rotate_limit=${SOAK_ROTATE_LIMIT:-200}
bench=${SOAK_BENCH:-$(dirname "$tev")/bench/tev_bench_window}

. tools/window_session.sh
e2e_require_tools 1
e2e_init
e2e_start_display 1024x768x24
home=$(e2e_make_home home data)
e2e_start_tev "$tev" "$home"
pid=$E2E_TEV_PID

rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status"; }
# The run time of every thread of the process in nanoseconds (the first field of schedstat).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
now_ns() { date +%s%N; }
alive() { e2e_alive "$pid" || e2e_fail "tev ended during the soak run"; }

# cpu_share NAME: settles for two seconds, then echoes the share of one core over MEASURE seconds in
# hundredths of a per cent.
cpu_share() {
  sleep 2
  alive
  local c0 t0 c1 t1
  c0=$(cpu_ns)
  t0=$(now_ns)
  sleep "$measure"
  alive
  c1=$(cpu_ns)
  t1=$(now_ns)
  echo $(( (c1 - c0) * 10000 / (t1 - t0) ))
}
percent() { printf '%d.%02d %%' $(($1 / 100)) $(($1 % 100)); }

e2e_park_pointer
idle_share=$(cpu_share)
echo "idle, nothing loaded (${measure} s): $(percent "$idle_share") of one core"

e2e_load_sample
e2e_park_pointer
play_share=$(cpu_share)
echo "playing the sample (${measure} s): $(percent "$play_share") of one core"

xdotool windowunmap "$E2E_MAIN"
minimised_share=$(cpu_share)
echo "playing the sample minimised (${measure} s): $(percent "$minimised_share") of one core"
xdotool windowmap "$E2E_MAIN"
sleep 1

e2e_click rotate
e2e_park_pointer
rotate_share=$(cpu_share)
echo "playing with Rotate on (${measure} s): $(percent "$rotate_share") of one core"

e2e_click speedup
e2e_park_pointer
# Caches fill during the first seconds of play; the memory is judged from the end of the warm-up on.
warmup=$(( seconds / 10 < 5 ? 5 : seconds / 10 ))
sleep "$warmup"
alive
baseline=$(rss_kb)
[ -n "$baseline" ] || e2e_fail "cannot read VmRSS from /proc/$pid/status"
peak=$baseline
c_start=$(cpu_ns)
t_start=$(now_ns)
echo "warm-up ${warmup} s; resident memory after it: ${baseline} kB"
for ((i = 1; i <= seconds; i++)); do
  sleep 1
  alive
  rss=$(rss_kb)
  [ "$rss" -gt "$peak" ] && peak=$rss
  if (( i % 10 == 0 || i == seconds )); then
    echo "  ${i} s: VmRSS ${rss} kB, CPU time $(( ($(cpu_ns) - c_start) / 1000000 )) ms"
  fi
done
last=$(rss_kb)
fast_share=$(( ($(cpu_ns) - c_start) * 10000 / ($(now_ns) - t_start) ))
e2e_shot "$E2E_MAIN" "$E2E_WORK/end.png"

growth=$(( (peak - baseline) * 1000 / baseline ))
printf 'Rotate and SpeedUp on for %d s: VmRSS %d kB after the warm-up, %d kB at the end, peak %d kB (growth %d.%d %%)\n' \
  "$seconds" "$baseline" "$last" "$peak" $((growth / 10)) $((growth % 10))
echo "CPU with SpeedUp: $(percent "$fast_share") of one core"
if [ "$fast_share" -lt 3000 ]; then
  echo "warning: with SpeedUp on the program used little CPU; was the switch clicked?"
fi

# The bare tick's CPU time per tick in microseconds, as a share of one core at 66 ticks a second in
# hundredths of a per cent.
bare_share=
if [ -x "$bench" ]; then
  bare_us=$("$bench" --benchmark_filter='^YardstickBareTick' --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"?YardstickBareTick/ { print $4 }')
  if [ -n "$bare_us" ]; then
    bare_share=$(awk -v us="$bare_us" 'BEGIN { printf "%d\n", us * 66 / 100 + 0.5 }')
    echo "the bare tick (YardstickBareTick): ${bare_us} us of CPU a tick, $(percent "$bare_share") of one core"
    ratio() { awk -v a="$1" -v b="$bare_share" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
    echo "idle / bare tick: $(ratio "$idle_share"); minimised / bare tick: $(ratio "$minimised_share")"
  fi
fi

failed=0
check() {
  if [ "$2" -gt "$3" ]; then
    echo "FAILED: $1 took $(percent "$2") of one core, above $(percent "$3")"
    failed=1
  fi
}
check "the idle window" "$idle_share" "$idle_limit"
check "playing the sample" "$play_share" "$play_limit"
check "playing with Rotate on" "$rotate_share" "$rotate_limit"
if [ -n "$bare_share" ]; then
  check "the idle window (2.5 bare ticks)" "$idle_share" $(( bare_share * 25 / 10 ))
  check "the minimised window (1.3 bare ticks)" "$minimised_share" $(( bare_share * 13 / 10 ))
fi
if [ "$growth" -gt 50 ]; then
  echo "FAILED: the resident memory grew by more than 5 %"
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "ok"
