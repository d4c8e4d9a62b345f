#!/usr/bin/env bash
# Runs pixel-art in a window on a display of 2 pixels to the point and
# checks its frame: a Wayland compositor (weston, nested in a virtual X
# server, at --scale=2) gives the 480 x 270 window a 960 x 540 drawable, and
# the pixel-perfect policy shows the 320 x 180 picture at the largest whole
# factor that fits the drawable's pixels (3; the window's points would give
# 1), every art pixel a solid 3 x 3 square. DISPLAY is unset for the
# program: --window runs on Wayland alone.
#
#     at_scale_2.sh PROGRAM_DIR WORK_DIR
#
# Needs Xvfb and weston (scripts/setup installs them).
set -euo pipefail
program_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
work=$(cd "$work" && pwd)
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

# shellcheck source=../first-program/nested_weston.sh
. "$here/../first-program/nested_weston.sh"
start_xvfb
start_weston_at_scale_2 480 270

shot="$work/pixel-art-2x.png"
if ! (exec_on_weston "$program_dir" ./pixel-art --window --frames 30 --size 480x270 --screenshot "$shot") \
    >"$work/run.out" 2>&1; then
  cat "$work/run.out"
  echo "failed: pixel-art in a window at scale 2" >&2
  exit 1
fi
grep -q 'shown at 3x in 960 x 540' "$work/run.out" ||
  { cat "$work/run.out"; echo "failed: pixel-art at scale 2 did not show its picture at 3x in 960 x 540" >&2; exit 1; }
python3 "$here/check_screenshot.py" "$shot" 3
echo "at_scale_2: pixel-art's 480 x 270 window at scale 2 draws 960 x 540, the art at 3x in solid squares"
