#!/usr/bin/env bash
# Runs aim-and-type in a window on the X display and plays it with real
# events from the X server (xdotool: XTEST), as a person at the mouse and
# keyboard would: the mouse moved with no button held, a right click, the
# wheel turned away twice (button 4) and towards once (button 5), "Ab" typed
# (the A with Shift held) and Escape to end. Then checks what the program
# reports it saw.
#
#   drive_window.sh PROGRAM OUT_FILE
set -euo pipefail
PROGRAM=${1:?usage: drive_window.sh PROGRAM OUT_FILE}
OUT=${2:?usage: drive_window.sh PROGRAM OUT_FILE}

# The frame bound only keeps a program nobody drives from running forever.
"$PROGRAM" --window --size 320x240 --frames 36000 >"$OUT" 2>"$OUT.err" &
PID=$!
trap 'kill "$PID" 2>/dev/null || true' EXIT

# Waits (a hang guard of two minutes, not a time the test relies on) for a
# line of the program's output.
wait_for() {
  for _ in $(seq 1200); do
    grep -q "$1" "$OUT" && return 0
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$OUT" "$OUT.err"
  echo "failed: aim-and-type never printed \"$1\"" >&2
  return 1
}

wait_for '^press .* to jump$'
WINDOW=$(xdotool search --sync --name '^Aim and type$' | head -n 1)
xdotool windowfocus --sync "$WINDOW"
# The window's pixel (240, 60) is design point (240, 180), GL up.
xdotool mousemove --window "$WINDOW" --sync 240 60
xdotool click 3
wait_for '^shot at 240 180$'
xdotool click 4 click 4 click 5
wait_for '^zoom 1.10$'
xdotool type --delay 50 'Ab'
wait_for '^name Ab$'
xdotool key Escape
for _ in $(seq 1200); do
  kill -0 "$PID" 2>/dev/null || break
  sleep 0.1
done
wait "$PID"
trap - EXIT

expect_line() {
  grep -qx "$1" "$OUT" || { cat "$OUT" "$OUT.err"; echo "failed: aim-and-type did not report \"$1\"" >&2; exit 1; }
}
expect_line 'aim: 240 180'
expect_line 'shots: 1'
expect_line 'zoom: 1.10'
expect_line 'name: Ab'
expect_line 'shifted keys: a'
echo "aim-and-type heard the mouse, the wheel, the typed name and Shift from the X server"
