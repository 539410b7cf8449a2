#!/usr/bin/env bash
# A private X display for everything that runs the window program without a desktop: the end-to-end
# tests, the screenshots and the soak run.
#
# Sourced, it defines
#   private_display_start [SIZE] [FOLDER]  starts Xvfb (screen SIZE, default 1024x768x24) and exports
#                                          DISPLAY and XAUTHORITY; its files (display number, access
#                                          cookie, server log) go to FOLDER, by default a new
#                                          temporary folder that private_display_stop removes
#   private_display_stop                   stops that server (by its process id) and tidies up
#   private_display_alive PID              true while the process runs (a zombie counts as ended)
# Run as a command, it wraps one:
#   tools/private_display.sh [--size WxHxD] COMMAND [ARG...]
# runs COMMAND on a private display and exits with its status.
#
# The server does not reset when its last client disconnects (-noreset): a reset refuses the
# connections of a program started right after another one ended ("cannot open the display").
#
# The display number is drawn at random from a high range, away from the low numbers that desktops
# and other tools take for granted; a number whose lock another server holds makes Xvfb end at once,
# and the next number is tried. The server accepts only local clients that present the cookie in
# XAUTHORITY (when xauth is installed), so no other user's program can draw on it or read it.

PRIVATE_DISPLAY_PID=
PRIVATE_DISPLAY_DIR=
PRIVATE_DISPLAY_OWN_DIR=

private_display_alive() {
  local state
  state=$(sed 's/.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# True once the server has written its display number, or once it has ended.
private_display_settled() {
  [ -s "$PRIVATE_DISPLAY_DIR/display" ] || ! private_display_alive "$PRIVATE_DISPLAY_PID"
}

# Waits up to ten seconds for the server to settle.
private_display_wait() {
  local i
  for ((i = 0; i < 100; i++)); do
    private_display_settled && return 0
    sleep 0.1
  done
  private_display_settled
}

# A fresh access cookie for display NUMBER in the folder's authority file; nothing when xauth is
# missing, and the server then runs without access control (it listens on no network port).
private_display_cookie() {
  local auth="$PRIVATE_DISPLAY_DIR/Xauthority"
  command -v xauth >/dev/null 2>&1 || return 0
  rm -f "$auth"
  : >"$auth"
  xauth -q -f "$auth" add ":$1" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null || return 0
  echo "-auth $auth"
}

private_display_start() {
  local size=${1:-1024x768x24} tries number auth
  PRIVATE_DISPLAY_DIR=${2:-}
  if [ -z "$PRIVATE_DISPLAY_DIR" ]; then
    PRIVATE_DISPLAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tev-display.XXXXXX")
    PRIVATE_DISPLAY_OWN_DIR=1
  fi
  mkdir -p "$PRIVATE_DISPLAY_DIR"
  for ((tries = 0; tries < 8; tries++)); do
    number=$(( 200 + RANDOM % 700 ))
    rm -f "$PRIVATE_DISPLAY_DIR/display"
    auth=$(private_display_cookie "$number")
    # shellcheck disable=SC2086 # $auth is empty or the two words "-auth FILE"
    Xvfb ":$number" -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset $auth \
      3>"$PRIVATE_DISPLAY_DIR/display" 2>"$PRIVATE_DISPLAY_DIR/xvfb.log" &
    PRIVATE_DISPLAY_PID=$!
    if private_display_wait && [ -s "$PRIVATE_DISPLAY_DIR/display" ]; then
      DISPLAY=":$(head -1 "$PRIVATE_DISPLAY_DIR/display")"
      export DISPLAY
      if [ -n "$auth" ]; then
        XAUTHORITY="$PRIVATE_DISPLAY_DIR/Xauthority"
        export XAUTHORITY
      fi
      return 0
    fi
    wait "$PRIVATE_DISPLAY_PID" 2>/dev/null || true
    PRIVATE_DISPLAY_PID=
  done
  cat "$PRIVATE_DISPLAY_DIR/xvfb.log" >&2
  echo "private_display: Xvfb did not start" >&2
  return 1
}

private_display_stop() {
  local pid=$PRIVATE_DISPLAY_PID i
  PRIVATE_DISPLAY_PID=
  if [ -n "$pid" ] && private_display_alive "$pid"; then
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 150; i++)); do
      private_display_alive "$pid" || break
      sleep 0.02
    done
    private_display_alive "$pid" && kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
  fi
  if [ -n "$PRIVATE_DISPLAY_OWN_DIR" ] && [ -n "$PRIVATE_DISPLAY_DIR" ]; then
    rm -rf "$PRIVATE_DISPLAY_DIR"
  fi
  PRIVATE_DISPLAY_DIR=
  PRIVATE_DISPLAY_OWN_DIR=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  size=1024x768x24
  if [ "${1:-}" = --size ]; then
    size=${2:?"usage: private_display.sh [--size WxHxD] COMMAND [ARG...]"}
    shift 2
  fi
  [ $# -gt 0 ] || { echo "usage: private_display.sh [--size WxHxD] COMMAND [ARG...]" >&2; exit 2; }
  command -v Xvfb >/dev/null 2>&1 || { echo "private_display: Xvfb is not installed (see tools/install_deps.sh)" >&2; exit 1; }
  trap private_display_stop EXIT
  trap 'exit 1' INT TERM
  private_display_start "$size"
  status=0
  "$@" || status=$?
  exit "$status"
fi
