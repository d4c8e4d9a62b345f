#!/usr/bin/env bash
# Runs aim-and-type in a window on the X display and plays it with real
# events from the X server (xdotool: XTEST), as a person at the mouse and
# keyboard would: the mouse moved with no button held, a right click, the
# wheel turned away twice (button 4) and towards once (button 5), "Ab" typed
# (the A with Shift held), the mouse held and moved by distances, the
# pointer drawn from an image; then the window resized to 640 x 360 from
# outside, put full screen and back by F11 and by Alt+Return, and Escape to
# end. Then checks what the program reports it saw, and its last frame at
# 640 x 360 (OUT_FILE.png): the 4:3 field between black bars.
#
# With --no-design, the program sets no design resolution and is only put
# full screen by F11: its view's frame and the director's window size must
# both become the screen's size in pixels.
#
# Full screen is asked of a window manager: one is started (openbox) when
# the display has none, and ended by its process id.
#
#   drive_window.sh PROGRAM OUT_FILE [--no-design]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM=${1:?usage: drive_window.sh PROGRAM OUT_FILE [--no-design]}
OUT=${2:?usage: drive_window.sh PROGRAM OUT_FILE [--no-design]}
NO_DESIGN=${3:-}
SHOT="$OUT.png"

PID=
MANAGER=
cleanup() {
  if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; fi
  if [ -n "$MANAGER" ]; then kill "$MANAGER" 2>/dev/null || true; wait "$MANAGER" 2>/dev/null || true; fi
}
trap cleanup EXIT

if ! xdotool get_desktop >/dev/null 2>&1; then
  if ! command -v openbox >/dev/null 2>&1; then
    echo "failed: aim-and-type needs a window manager for full screen (openbox: scripts/setup installs it)" >&2
    exit 1
  fi
  openbox --sm-disable >"$OUT.openbox" 2>&1 &
  MANAGER=$!
  # Ready once it names the desktop on the root window (a hang guard).
  for _ in $(seq 600); do
    xdotool get_desktop >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool get_desktop >/dev/null 2>&1 || { cat "$OUT.openbox"; echo "failed: openbox did not start" >&2; exit 1; }
fi
read -r SCREEN_W SCREEN_H < <(xdotool getdisplaygeometry)

# The frame bound only keeps a program nobody drives from running forever.
"$PROGRAM" --window --size 320x240 --frames 36000 --screenshot "$SHOT" $NO_DESIGN >"$OUT" 2>"$OUT.err" &
PID=$!

# Waits (a hang guard of two minutes, not a time the test relies on) for a
# line of the program's output after its first SKIP lines (default none).
wait_for() {
  local skip=${2:-0}
  for _ in $(seq 1200); do
    tail -n +"$((skip + 1))" "$OUT" | grep -q "$1" && return 0
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$OUT" "$OUT.err"
  echo "failed: aim-and-type never printed \"$1\"" >&2
  return 1
}
lines() { wc -l <"$OUT"; }

# The window's place and size on the screen, as the window manager has it.
geometry() { xdotool getwindowgeometry --shell "$WINDOW" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }

# A key (xdotool's name) that toggles full screen: the size goes to WANT.
# Back out of full screen, the program may hear its size before the window
# manager has put the window back in its place: waits (a hang guard) for
# the place too, so the pointer is moved relative to where it stays.
toggle_to() {
  local key=$1 want=$2 before
  before=$(lines)
  xdotool key "$key"
  wait_for "^resized $want\$" "$before"
  if [ "$want" = '640 x 360' ]; then
    for _ in $(seq 600); do
      [ "$(geometry)" = "$WINDOWED" ] && return 0
      sleep 0.1
    done
    echo "failed: the window did not go back to $WINDOWED (it is $(geometry))" >&2
    return 1
  fi
}

# Escape ends the program; waits (a hang guard) for it to end.
finish() {
  xdotool key Escape
  for _ in $(seq 1200); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  wait "$PID"
  PID=
}

wait_for '^press .* to jump$'
WINDOW=$(xdotool search --sync --name '^Aim and type$' | head -n 1)
xdotool windowfocus --sync "$WINDOW"
if [ "$NO_DESIGN" = --no-design ]; then
  xdotool key F11
  wait_for "^frame $SCREEN_W x $SCREEN_H window $SCREEN_W x $SCREEN_H\$"
  finish
  echo "aim-and-type with no design resolution follows full screen: frame and window $SCREEN_W x $SCREEN_H"
  exit 0
fi
# The window's pixel (240, 60) is design point (240, 180), GL up.
xdotool mousemove --window "$WINDOW" --sync 240 60
xdotool click 3
wait_for '^shot at 240 180$'
xdotool click 4 click 4 click 5
wait_for '^zoom 1.10$'
xdotool type --delay 50 'Ab'
wait_for '^name Ab$'

# The mouse held (F2): real motion from the X server arrives as distances
# (40 pixels right and 20 up are 40 and 20 design points at this size),
# and the position stays; F2 lets it go, and F3 draws the pointer from an
# image.
xdotool key F2
wait_for '^mouse held$'
BEFORE=$(lines)
xdotool mousemove_relative -- 40 -20
wait_for '^held by 40 20, the mouse at 240 180$' "$BEFORE"
xdotool key F2
wait_for '^mouse free$'
xdotool key F3
wait_for '^cursor from an image$'

# Resized from outside, then full screen (the screen's size) and back to
# the size before, by each of the two keys.
xdotool windowsize "$WINDOW" 640 360
wait_for '^resized 640 x 360$'
WINDOWED=$(geometry)
toggle_to F11 "$SCREEN_W x $SCREEN_H"
toggle_to F11 '640 x 360'
toggle_to alt+Return "$SCREEN_W x $SCREEN_H"
toggle_to alt+Return '640 x 360'
# At 640 x 360 the field is 480 x 360 between 80-pixel bars: the window's
# pixel (440, 90) is design point (240, 180) again, for the second shot and
# for the mouse the program's last frame polls.
xdotool mousemove --window "$WINDOW" --sync 440 90
BEFORE=$(lines)
xdotool click 3
wait_for '^shot at 240 180$' "$BEFORE"

finish

expect_line() {
  grep -qx "$1" "$OUT" || { cat "$OUT" "$OUT.err"; echo "failed: aim-and-type did not report \"$1\"" >&2; exit 1; }
}
expect_line 'aim: 240 180'
expect_line 'shots: 2'
expect_line 'zoom: 1.10'
expect_line 'name: Ab'
expect_line 'shifted keys: a'
python3 "$HERE/check_screenshot.py" "$SHOT"
echo "aim-and-type heard the mouse (held too), the wheel, the typed name, Shift, a resize and full screen ($SCREEN_W x $SCREEN_H) from the X server"
