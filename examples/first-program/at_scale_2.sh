#!/usr/bin/env bash
# Runs first-program in a window on a display of 2 pixels to the point and
# checks what a person there sees and does:
#   - its frame: a Wayland compositor (weston, nested in a virtual X server,
#     at --scale=2) gives the 320 x 240 window a 640 x 480 drawable, and the
#     program draws its whole scene into it;
#   - clicks: the mouse pressed by the X server (xdotool) at three places
#     of the window lands on the same design points as the same places of
#     a window at 1 pixel to the point (plain X, no compositor), as the
#     program prints them ("first-program: touch at X Y").
# weston runs its kiosk shell with an output of the window's size in
# points, so the window fills it from its corner: window point (x, y) is
# pixel (2x, 2y) of weston's X window. DISPLAY is unset for the program:
# --window runs on Wayland alone.
#
#     at_scale_2.sh PROGRAM_DIR WORK_DIR
#
# Needs Xvfb, xdotool and weston (scripts/setup installs them).
set -euo pipefail
program_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb_pid=
weston_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# Window points clicked, y down, and the design points (y up) each is.
clicks=("160 60" "1 1" "319 239")
expected=$'first-program: touch at 160.0 180.0\nfirst-program: touch at 1.0 239.0\nfirst-program: touch at 319.0 1.0'

# shellcheck source=nested_weston.sh
. "$here/nested_weston.sh"
start_xvfb

# Waits (a hang guard of two minutes, not a time the test relies on) for
# COUNT touch lines in OUT while the program runs.
wait_for_touches() {
  local out=$1 count=$2
  for _ in $(seq 1200); do
    [ "$(grep -c '^first-program: touch at ' "$out" || true)" -ge "$count" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$out"
  echo "failed: first-program did not report $count touches" >&2
  return 1
}

# Ends the program as the desktop would (SIGTERM: a quit request) and
# checks it ended well.
finish() {
  local out=$1
  kill -TERM "$program_pid"
  local status=0
  wait "$program_pid" || status=$?
  if [ "$status" != 0 ]; then
    program_pid=
    cat "$out"
    echo "failed: first-program ended with status $status on a quit request" >&2
    return 1
  fi
  program_pid=
}

# Clicks each window point of $clicks, the pixel of window WINDOW at SCALE
# pixels to the point, and checks the program's lines in OUT. The first
# point is clicked again each half second until the program hears it (a
# window can be on the screen a moment before its program takes clicks);
# repeats of one line count once.
click_and_check() {
  local window=$1 scale=$2 out=$3 n=0 point x y
  for point in "${clicks[@]}"; do
    read -r x y <<<"$point"
    DISPLAY=$display xdotool mousemove --window "$window" --sync $((x * scale)) $((y * scale))
    n=$((n + 1))
    for _ in $(seq 240); do
      DISPLAY=$display xdotool click 1
      [ "$n" -gt 1 ] && break
      for _ in 1 2 3 4 5; do
        grep -q '^first-program: touch at ' "$out" && break 2
        sleep 0.1
      done
    done
    wait_for_touches "$out" "$n"
  done
  finish "$out"
  if [ "$(grep '^first-program: touch at ' "$out" | uniq)" != "$expected" ]; then
    cat "$out"
    echo "failed: clicks at scale $scale did not land on the design points of scale 1" >&2
    return 1
  fi
  echo "at_scale_2: clicks at scale $scale land on the design points: $(grep '^first-program: touch at ' "$out" | uniq | sed 's/^first-program: touch at //' | paste -sd ';' -)"
}

# At 1 pixel to the point: a plain X window.
(cd "$program_dir" && DISPLAY=$display ALSOFT_DRIVERS=null \
  exec ./first-program --window --frames 36000 --size 320x240) >"$work/click-1x.out" 2>&1 &
program_pid=$!
window=
for _ in $(seq 600); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --name '^First program$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  cat "$work/click-1x.out"
  echo "failed: first-program's window did not show on X" >&2
  exit 1
fi
click_and_check "$window" 1 "$work/click-1x.out"

start_weston_at_scale_2 320 240

shot="$work/first-program-2x.png"
if ! (exec_on_weston "$program_dir" ./first-program --window --frames 30 --size 320x240 --screenshot "$shot") \
    >"$work/run.out" 2>&1; then
  cat "$work/run.out"
  echo "failed: first-program in a window at scale 2" >&2
  exit 1
fi
python3 "$here/check_screenshot.py" "$shot" --scale 2

# The process id is the program's, which the quit request goes to.
exec_on_weston "$program_dir" ./first-program --window --size 320x240 --frames 36000 >"$work/click-2x.out" 2>&1 &
program_pid=$!
for _ in $(seq 600); do
  grep -q 'surface size: 640x480' "$work/click-2x.out" && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q 'surface size: 640x480' "$work/click-2x.out" ||
  { cat "$work/click-2x.out"; echo "failed: first-program at scale 2 has no 640x480 surface" >&2; exit 1; }
click_and_check "$weston_window" 2 "$work/click-2x.out"
