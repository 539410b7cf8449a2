# shellcheck shell=bash
# Drives the real window program, for the end-to-end tests in tests/app/e2e and for the soak run and
# the screenshots (sourced, not run). It gives each run a private X server (private_display.sh), a
# scratch application folder copied from data/, the program under test, clicks at the positions of
# the main window's controls, and pixel checks on screenshots. Everything it starts is stopped again by e2e_cleanup, which the caller installs as an
# EXIT trap through e2e_init.
#
# Positions are in the main window's client area; a control inside a frame sits at the frame's
# position plus its own. Without a window manager the X window is exactly the client area, so
# "xdotool mousemove --window" and "import -window" use these coordinates as they are.

. "$(dirname "${BASH_SOURCE[0]}")/private_display.sh"

E2E_WORK=
E2E_TEV_PID=
E2E_MAIN=
E2E_HOME=

# e2e_require_tools [STATUS]: exits with STATUS (default 77, the status ctest counts as skipped) when
# a tool is missing.
e2e_require_tools() {
  local tool
  for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed (see tools/install_deps.sh)"
      exit "${1:-77}"
    fi
  done
}

e2e_fail() {
  echo "FAILED: $*"
  if [ -n "$E2E_WORK" ] && [ -s "$E2E_WORK/tev.err" ]; then
    echo "--- standard error of tev:"
    tail -20 "$E2E_WORK/tev.err"
  fi
  exit 1
}

# Makes the work folder and installs the cleanup.
e2e_init() {
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tev-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM
}

# Stops the program and the X server (by their process ids, nothing else) and removes the work folder.
e2e_cleanup() {
  local status=$?
  if [ -n "$E2E_TEV_PID" ] && e2e_alive "$E2E_TEV_PID"; then
    kill "$E2E_TEV_PID" 2>/dev/null || true
    e2e_wait_gone "$E2E_TEV_PID" 3 || kill -9 "$E2E_TEV_PID" 2>/dev/null || true
    wait "$E2E_TEV_PID" 2>/dev/null || true
  fi
  private_display_stop
  if [ -n "$E2E_WORK" ] && [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_WORK"; fi
  exit "$status"
}

# e2e_alive PID: true while the process runs. A child that has ended stays a zombie until it is waited
# for, and kill -0 still finds a zombie, so the state is read from /proc.
e2e_alive() {
  private_display_alive "$1"
}

# e2e_wait_gone PID SECONDS: true once the process has ended, false when it still runs after SECONDS.
e2e_wait_gone() {
  local pid=$1 limit=$(( $2 * 50 )) i
  for ((i = 0; i < limit; i++)); do
    e2e_alive "$pid" || return 0
    sleep 0.02
  done
  ! e2e_alive "$pid"
}

# e2e_poll SECONDS COMMAND...: runs COMMAND until it succeeds, pausing 0.1 s between tries; false when
# it still fails after SECONDS (counted on the clock, since a try may itself take a while).
e2e_poll() {
  local deadline=$(( $(date +%s%N) / 1000000 + $1 * 1000 ))
  shift
  while (( $(date +%s%N) / 1000000 < deadline )); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# e2e_files_in FOLDER NAME...: true when every named file is in the folder.
e2e_files_in() {
  local folder=$1 f
  shift
  for f in "$@"; do [ -f "$folder/$f" ] || return 1; done
}

# e2e_start_display [SIZE]: starts a private X server (its files in the work folder) and exports
# DISPLAY and XAUTHORITY.
e2e_start_display() {
  private_display_start "${1:-1024x768x24}" "$E2E_WORK/display" || e2e_fail "Xvfb did not start"
  # Keyboard input goes to the window under the pointer when no window manager sets the focus.
  xdotool mousemove 1023 767
}

# e2e_make_home NAME DATA_DIR: a scratch application folder copied from the shipped data; echoes it.
e2e_make_home() {
  local home="$E2E_WORK/$1"
  mkdir -p "$home"
  cp -R "$2/." "$home/"
  rm -f "$home/pic/.keep"
  echo "$home"
}

# e2e_start_tev TEV HOME [ARG...]: starts the window program on HOME (with the further arguments) and
# waits for its main window.
e2e_start_tev() {
  local tev=$1
  E2E_HOME=$2
  # A private XDG_RUNTIME_DIR goes away with the work folder. Leak reports of the system's X and font
  # libraries are not ours to judge here.
  mkdir -p "$E2E_WORK/runtime"
  chmod 700 "$E2E_WORK/runtime"
  XDG_RUNTIME_DIR="$E2E_WORK/runtime" ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
    "$tev" --home "$E2E_HOME" "${@:3}" >"$E2E_WORK/tev.out" 2>"$E2E_WORK/tev.err" &
  E2E_TEV_PID=$!
  if ! e2e_poll 20 e2e_find_main; then
    e2e_explain_missing_window
    e2e_fail "the main window did not appear on $DISPLAY"
  fi
  # The window is mapped before its first frame is drawn: wait until the frames are drawn (the panel
  # is no longer one flat colour).
  e2e_poll 10 e2e_window_drawn "$E2E_MAIN" || e2e_fail "the main window was never drawn"
}

# What the X server holds and, with E2E_DEBUG set, where the program stands and which server its
# sockets reach: the clues when a started program shows no window.
e2e_explain_missing_window() {
  xwininfo -root -children 2>&1 | head -20
  [ -n "${E2E_DEBUG:-}" ] || return 0
  gdb -p "$E2E_TEV_PID" -batch -ex "thread apply all bt" 2>&1 | grep -E "^#|^Thread" | head -12
  tr '\0' '\n' <"/proc/$E2E_TEV_PID/environ" | grep -E "DISPLAY|SDL|XDG"
  local ino
  for ino in $(ls -l "/proc/$E2E_TEV_PID/fd" | sed -n 's/.*socket:\[\([0-9]*\)\].*/\1/p'); do
    grep -w "$ino" /proc/net/unix
  done
  grep X11 /proc/net/unix
  pgrep -a Xvfb
  e2e_alive "$PRIVATE_DISPLAY_PID" && echo "our Xvfb $PRIVATE_DISPLAY_PID still runs"
}

e2e_find_main() {
  e2e_alive "$E2E_TEV_PID" || e2e_fail "tev ended before its window appeared"
  E2E_MAIN=$(xdotool search --onlyvisible --name '^tev$' 2>/dev/null | head -1)
  [ -n "$E2E_MAIN" ]
}

e2e_window_drawn() {
  local colours
  colours=$(import -window "$1" -depth 8 -format '%k' info: 2>/dev/null) || return 1
  [ "${colours:-0}" -gt 8 ]
}

# The visible windows titled "tev" other than the main window (the message box, the picker).
e2e_other_windows() {
  xdotool search --onlyvisible --name '^tev$' 2>/dev/null | grep -vx "$E2E_MAIN" || true
}

# e2e_rect CONTROL: echoes "x y w h" of a control of the main window.
e2e_rect() {
  case "$1" in
    # AXFrame(0) "Data" at 2, 2.
    Text1)        echo $((2 + 4)) $((2 + 16)) 93 20 ;;
    load)         echo $((2 + 100)) $((2 + 16)) 97 20 ;;   # Command1(0)
    browse)       echo $((2 + 200)) $((2 + 16)) 22 20 ;;   # Command1(4)
    reload)       echo $((2 + 104)) $((2 + 0)) 118 16 ;;   # C2(10), in the group's title row
    # AXFrame(1) "Viewer" at 2, 45.
    P1)           echo $((2 + 1)) $((45 + 13)) 224 170 ;;
    onion)        echo 106 43 54 14 ;;                     # C2(11), over the group's title row
    onionframes)  echo 162 44 62 12 ;;                     # PicScr1(8), beside it
    boxes)        echo 52 43 52 14 ;;                      # C2(12), left of the onion skin
    # AXFrame(3) "Screen" at 99, 232.
    rotate)       echo $((99 + 4)) $((232 + 68)) 54 16 ;;  # C2(1)
    reset)        echo $((99 + 59)) $((232 + 68)) 65 16 ;; # Command1(3)
    # AXFrame(4) "Output" at 2, 296.
    color256)     echo $((2 + 4)) $((296 + 16)) 85 16 ;;   # C2(5)
    write)        echo $((2 + 4)) $((296 + 68)) 85 23 ;;   # Command1(1)
    autoscan)     echo $((2 + 4)) $((296 + 93)) 85 16 ;;   # C2(3)
    # AXFrame(5) "Play" at 99, 326.
    speedup)      echo $((99 + 4)) $((326 + 16)) 64 16 ;;  # C2(4)
    mask)         echo $((99 + 4)) $((326 + 34)) 120 16 ;; # C2(0)
    pause)        echo $((99 + 4)) $((326 + 52)) 54 16 ;;  # C2(2)
    step)         echo $((99 + 59)) $((326 + 52)) 65 16 ;; # Command1(2)
    # AXFrame(9) "MUGEN SFF" at 2, 415.
    sfflist)      echo $((2 + 4)) $((415 + 16)) 218 16 ;;  # C2(8)
    bmp)          echo $((2 + 4)) $((415 + 33)) 44 16 ;;   # the frame format choice's options
    pcx)          echo $((2 + 4 + 44)) $((415 + 33)) 45 16 ;;
    png)          echo $((2 + 4 + 89)) $((415 + 33)) 45 16 ;;
    buildsff)     echo $((2 + 142)) $((415 + 33)) 80 16 ;; # Command1(5)
    # In the window itself.
    Check1_0)     echo 232 16 108 16 ;;
    List1)        echo 344 16 116 297 ;;
    Pic_Ori)      echo 464 16 256 72 ;;
    status)       echo 0 475 566 16 ;;                     # the status line, at the default size
    # The message box: a window of its own, 316 x 114.
    msg_continue) echo 200 80 105 25 ;;                    # frm_Msg Command1(0)
    msg_quit)     echo 88 80 105 25 ;;                     # frm_Msg Command1(1)
    *) e2e_fail "no position for control $1" ;;
  esac
}

# e2e_click_at WINDOW X Y: moves the pointer there (a move without a button lets the control start
# tracking the pointer, as a user's hand would), then clicks the left button.
e2e_click_at() {
  xdotool mousemove --window "$1" $(( $2 - 1 )) "$3"
  sleep 0.05
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.15
  xdotool click 1
  sleep 0.05
}

# e2e_click CONTROL [WINDOW]: clicks the centre of a control.
e2e_click() {
  local x y w h
  read -r x y w h <<<"$(e2e_rect "$1")"
  e2e_click_at "${2:-$E2E_MAIN}" $(( x + w / 2 )) $(( y + h / 2 ))
}

# Moves the pointer onto a neutral spot of the main window (below the Output and Play groups, between
# the frame format choice and the Build SFF button), where nothing is hovered and keys still reach the
# window.
e2e_park_pointer() {
  xdotool mousemove --window "$E2E_MAIN" 142 460
  sleep 0.1
}

# e2e_type TEXT: clicks the name field (which selects the base name of the file name in it) and types.
e2e_type_name() {
  e2e_click Text1
  xdotool windowfocus "$E2E_MAIN" 2>/dev/null || true
  sleep 0.1
  xdotool type --delay 30 "$1"
  sleep 0.1
}

# e2e_shot WINDOW FILE: a screenshot of one window.
e2e_shot() {
  import -window "$1" -depth 8 "$2" 2>/dev/null
}

# e2e_click_list_row ROW: selects a row of the action list, given as e2e_list_rows prints it, at the
# middle of the text drawn there.
e2e_click_list_row() {
  local top bottom
  read -r top bottom _ <<<"$1"
  e2e_click_at "$E2E_MAIN" 380 $(( (top + bottom) / 2 ))
  e2e_park_pointer
}

# e2e_rect_sum NAME RECT: a screenshot of the main window as NAME.png in the work folder, and the sum
# of the rectangle's pixels in it.
e2e_rect_sum() {
  e2e_shot "$E2E_MAIN" "$E2E_WORK/$1.png"
  e2e_crop_sum "$E2E_WORK/$1.png" "$2"
}

# e2e_steady RECT: true when two screenshots 0.3 s apart show the rectangle alike.
e2e_steady() {
  local a
  a=$(e2e_rect_sum steady1 "$1")
  sleep 0.3
  [ "$a" = "$(e2e_rect_sum steady2 "$1")" ]
}

# e2e_crop FILE CONTROL|"x y w h": the raw RGB bytes of a rectangle, for comparisons.
e2e_crop_raw() {
  local x y w h rect=$2
  case "$rect" in *" "*) ;; *) rect=$(e2e_rect "$rect") ;; esac
  read -r x y w h <<<"$rect"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage -alpha off -depth 8 rgb:-
}

e2e_crop_sum() {
  e2e_crop_raw "$1" "$2" | md5sum | cut -d' ' -f1
}

# e2e_histogram FILE CONTROL|"x y w h": one line "count r g b" per colour of the rectangle.
e2e_histogram() {
  local x y w h rect=$2
  case "$rect" in *" "*) ;; *) rect=$(e2e_rect "$rect") ;; esac
  read -r x y w h <<<"$rect"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage -alpha off -depth 8 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\): *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)).*/\1 \2 \3 \4/p'
}

# e2e_count_coloured FILE RECT: the pixels that are not a shade of grey. The preview's background,
# its overlay texts and their anti-aliasing are all grey; the sample character is not.
e2e_count_coloured() {
  e2e_histogram "$1" "$2" | awk '$2 != $3 || $3 != $4 { n += $1 } END { print n + 0 }'
}

# e2e_count_where FILE RECT AWK_CONDITION: the pixels whose r, g, b ($2, $3, $4) meet the condition.
e2e_count_where() {
  e2e_histogram "$1" "$2" | awk "$3 { n += \$1 } END { print n + 0 }"
}

# e2e_list_rows FILE: one line "top bottom badge" per row of List1 that holds an item, top and bottom
# in window coordinates; badge is 1 when the row carries the orange badge of an animation that has a
# group number (also when the row is selected and drawn inverted). The rows start at the list's top
# edge, one row height apart. The row height (the text height plus 4) depends on the font, so it is
# measured: the bands of pixels that differ from the list's background start one row height apart,
# except where the outline of the selected row joins two rows into one band.
e2e_list_rows() {
  local x y w h
  read -r x y w h <<<"$(e2e_rect List1)"
  convert "$1" -crop "$((w - 30))x${h}+$((x + 4))+${y}" +repage -alpha off -depth 8 txt:- |
    awk -v top="$y" -F'[ ,:()]+' '
      NR > 1 {
        key = $3 "," $4 "," $5
        seen[key]++
        colour[$1, $2] = key
        if (($3 > 200 && $4 > 140 && $4 < 235 && $5 < 140) || ($3 < 30 && $4 >= 25 && $4 <= 80 && $5 >= 150))
          badgeAt[$2] = 1
        if ($1 > maxx) maxx = $1
        if ($2 > maxy) maxy = $2
      }
      END {
        for (k in seen) if (seen[k] > best) { best = seen[k]; bg = k }
        for (yy = 0; yy <= maxy; yy++)
          for (xx = 0; xx <= maxx; xx++)
            if (colour[xx, yy] != bg) { ink[yy] = 1; break }
        bands = 0; inside = 0
        for (yy = 0; yy <= maxy + 1; yy++) {
          if (ink[yy] && !inside) { inside = 1; start[bands++] = yy }
          if (!ink[yy]) inside = 0
        }
        for (i = 1; i < bands; i++) pitch[start[i] - start[i - 1]]++
        best = 0
        for (p in pitch) if (pitch[p] > best || (pitch[p] == best && p + 0 < rh)) { best = pitch[p]; rh = p + 0 }
        if (rh < 6) exit
        for (r = 0; (r + 1) * rh <= maxy + 1; r++) {
          filled = 0; badge = 0
          for (yy = r * rh + 2; yy < (r + 1) * rh; yy++) {
            if (ink[yy]) filled = 1
            if (badgeAt[yy]) badge = 1
          }
          if (!filled) break
          print top + r * rh, top + (r + 1) * rh - 1, badge
        }
      }'
}

# e2e_read_error_number FILE: reads the number of the red title line "Error (N)" from a screenshot of
# the message box with tesseract, and echoes it (nothing when none can be read). Only the red pixels
# are kept, as dark on white, enlarged five times, which OCR reads reliably even at the box's size.
# The icon sits left of the text, in the first 60 pixels.
e2e_read_error_number() {
  convert "$1" -crop 256x80+60+0 +repage -alpha off -fx '1 - (r - max(g, b))' -colorspace gray \
    -resize 500% -bordercolor white -border 20 "$1.ocr.png"
  tesseract "$1.ocr.png" - --psm 7 2>/dev/null | tr -d ' ' | sed -n 's/.*([^0-9]*\([0-9][0-9]*\)).*/\1/p' | head -1
}

# e2e_expect_error_number FILE NUMBER: fails unless the message box in FILE shows "Error (NUMBER)".
e2e_expect_error_number() {
  local read
  read=$(e2e_read_error_number "$1")
  echo "message box title read as: Error (${read:-?})"
  [ "$read" = "$2" ] || e2e_fail "the message box reports ${read:-no readable number}, expected $2"
}

# e2e_character_shown [FILE]: true when a screenshot of the main window (kept in FILE, by default
# $E2E_WORK/main.png) shows the character in the preview.
e2e_character_shown() {
  local shot=${1:-$E2E_WORK/main.png}
  e2e_shot "$E2E_MAIN" "$shot"
  [ "$(e2e_count_coloured "$shot" P1)" -ge 300 ]
}

# e2e_load_sample: presses the load button and waits up to ten seconds until the preview shows the
# character loaded from the name field.
e2e_load_sample() {
  e2e_click load
  e2e_park_pointer
  e2e_poll 10 e2e_character_shown || e2e_fail "the sample did not load"
}

# e2e_open_rig_window: the key E opens the rig window on the loaded character; it is moved to the
# display's (740, 0) and its id left in E2E_RIG.
e2e_open_rig_window() {
  xdotool key e
  e2e_poll 5 bash -c "xdotool search --onlyvisible --name '^Rig: ' >/dev/null" || e2e_fail "E opened no rig window"
  E2E_RIG=$(xdotool search --onlyvisible --name '^Rig: ' | head -1)
  xdotool windowmove "$E2E_RIG" 740 0
  sleep 0.3
}

# e2e_sample_paused_on_walk SECONDS: a window on a fresh home with the sample loaded, "walk" played
# for SECONDS and then paused. Leaves the action list's rows in `rows` and the home in `home`.
e2e_sample_paused_on_walk() {
  e2e_start_display
  home=$(e2e_make_home window "$data")
  e2e_start_tev "$tev" "$home"
  e2e_load_sample
  mapfile -t rows < <(e2e_list_rows "$E2E_WORK/main.png")
  [ "${#rows[@]}" -gt 2 ] || e2e_fail "the action list shows no walk row"
  e2e_click_list_row "${rows[2]}"
  sleep "$1"
  e2e_click pause
  e2e_park_pointer
}
