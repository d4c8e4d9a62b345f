# Sourced by the at_scale_2.sh scripts of the examples: a virtual X server
# (Xvfb) and a Wayland compositor (weston) nested in it at 2 pixels to the
# point, and programs run on that compositor alone. The sourcing script
# sets $runtime (a private folder of mode 700) and $work (its logs), and
# stops $xvfb_pid and $weston_pid when it ends.

# Starts Xvfb; sets xvfb_pid and display. -noreset: weston's connection (or
# a program's) is the server's only client.
start_xvfb() {
  exec 3>"$runtime/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.1; done
  display=":$(head -n1 "$runtime/display")"
}

# Starts weston on $display: its kiosk shell, one output of WIDTH x HEIGHT
# points at scale 2, on the socket wl-scale2. Sets weston_pid and
# weston_window (weston's X window, whose pixel (2x, 2y) is point (x, y)).
start_weston_at_scale_2() {
  local width=$1 height=$2
  XDG_RUNTIME_DIR=$runtime DISPLAY=$display weston --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so \
    --width="$width" --height="$height" --scale=2 --socket=wl-scale2 --idle-time=0 >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 300); do [ -S "$runtime/wl-scale2" ] && break; sleep 0.1; done
  weston_window=$(sed -n 's/.*x11 output [0-9]*x[0-9]*, window id \([0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
  if [ ! -S "$runtime/wl-scale2" ] || [ -z "$weston_window" ]; then
    cat "$work/weston.log"
    echo "failed: weston did not open its socket and window" >&2
    return 1
  fi
}

# Becomes PROGRAM (with its ARGUMENTS) in DIR, a client of that weston with
# DISPLAY unset (--window runs on Wayland alone): call it in a subshell or
# in the background, where the process id is then the program's.
exec_on_weston() {
  local dir=$1
  shift
  cd "$dir" && exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wl-scale2 \
    SDL_VIDEODRIVER=wayland ALSOFT_DRIVERS=null "$@"
}
