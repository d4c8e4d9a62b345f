#!/usr/bin/env bash
# Runs first-program in a window on a display of 2 pixels to the point and
# checks its frame: a Wayland compositor (weston, nested in a virtual X
# server, at --scale=2) gives the 320 x 240 window a 640 x 480 drawable, and
# the program draws its whole scene into it. DISPLAY is unset for the
# program: --window runs on Wayland alone.
#
#     at_scale_2.sh PROGRAM_DIR WORK_DIR
#
# Needs Xvfb and weston (scripts/setup installs both).
set -euo pipefail
program_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb_pid=
weston_pid=
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# -noreset: weston's connection is the server's only client.
exec 3>"$runtime/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$runtime/display")"
XDG_RUNTIME_DIR=$runtime DISPLAY=$display weston --backend=x11-backend.so --use-pixman \
  --width=800 --height=600 --scale=2 --socket=wl-scale2 --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 300); do [ -S "$runtime/wl-scale2" ] && break; sleep 0.1; done
if [ ! -S "$runtime/wl-scale2" ]; then
  cat "$work/weston.log"
  echo "failed: weston did not open its socket" >&2
  exit 1
fi

shot="$work/first-program-2x.png"
if ! (cd "$program_dir" && env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wl-scale2 \
      SDL_VIDEODRIVER=wayland ALSOFT_DRIVERS=null \
      ./first-program --window --frames 30 --size 320x240 --screenshot "$shot") >"$work/run.out" 2>&1; then
  cat "$work/run.out"
  echo "failed: first-program in a window at scale 2" >&2
  exit 1
fi
python3 "$here/check_screenshot.py" "$shot" --scale 2
