#!/usr/bin/env bash
# Runs examples/physics headless through the launcher and checks what it
# shows and says:
#   - at 30, 60, 144 and 240 frames a second (the crate dragged by the
#     scripted finger), the same line after step 600: the hash of every
#     body's position and angle, the sensor's count, the crate and the ball;
#   - the 200 bodies of the pile at rest in view, and the frame showing the
#     pile in its bay, the crate and the ball on the one-way platform;
#   - the debug view in one draw call (a frame's draws with it on and off).
#
#   check.sh PROGRAM WORK_DIR
set -euo pipefail
PROGRAM=${1:?usage: check.sh PROGRAM WORK_DIR}
WORK=${2:?usage: check.sh PROGRAM WORK_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$WORK"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

for fps in 30 60 144 240; do
  # The first frame enters the scene; 600 steps are ten seconds after it.
  if ! "$PROGRAM" --headless --size 480x320 --fps "$fps" --frames $((fps * 10 + fps / 2)) --drag \
      --screenshot "$WORK/rest-$fps.png" >"$WORK/run-$fps.out" 2>&1; then
    cat "$WORK/run-$fps.out"; echo "failed: physics --fps $fps" >&2; exit 1
  fi
  grep '^physics: step 600: ' "$WORK/run-$fps.out" >"$WORK/step-$fps.txt" ||
    { cat "$WORK/run-$fps.out"; echo "failed: physics --fps $fps never reached step 600" >&2; exit 1; }
  grep -qx 'physics: 200 of 200 bodies at rest in view (0 awake)' "$WORK/run-$fps.out" ||
    { cat "$WORK/run-$fps.out"; echo "failed: physics --fps $fps: the pile is not at rest in view" >&2; exit 1; }
done
for fps in 30 144 240; do
  if ! cmp -s "$WORK/step-60.txt" "$WORK/step-$fps.txt"; then
    cat "$WORK"/step-*.txt; echo "failed: the world after step 600 differs at $fps frames a second from 60" >&2; exit 1
  fi
done
grep -q 'sensor entered [1-9]' "$WORK/step-60.txt" ||
  { cat "$WORK/step-60.txt"; echo "failed: the sensor counted nothing" >&2; exit 1; }
cat "$WORK/step-60.txt"
for fps in 30 240; do
  python3 "$HERE/check_screenshot.py" "$WORK/rest-$fps.png"
done

"$PROGRAM" --headless --size 480x320 --frames 30 --debug --screenshot "$WORK/debug.png" >"$WORK/debug.out" 2>&1 ||
  { cat "$WORK/debug.out"; echo "failed: physics --debug" >&2; exit 1; }
line=$(grep '^physics: debug view: ' "$WORK/debug.out" || true)
without=$(sed -n 's/^physics: debug view: \([0-9]*\) draws a frame without it, \([0-9]*\) with it$/\1/p' <<<"$line")
with=$(sed -n 's/^physics: debug view: \([0-9]*\) draws a frame without it, \([0-9]*\) with it$/\2/p' <<<"$line")
if [ -z "$without" ] || [ "$with" != $((without + 1)) ]; then
  cat "$WORK/debug.out"; echo "failed: the debug view is not one draw call" >&2; exit 1
fi
python3 "$HERE/check_screenshot.py" --debug "$WORK/debug.png"
echo "$line"
