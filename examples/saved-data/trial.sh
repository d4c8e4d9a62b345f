#!/usr/bin/env bash
# Four programs on one data folder, each acknowledging a value only after
# flush() returned true (saved-data trial), killed (SIGKILL) one at a time
# at random and started again, for SECONDS; then every value acknowledged
# must be in the file, and every start must have read back all that was
# acknowledged before it. FS is where the folder is:
#   ext4     a folder below WORK (the disk the build is on)
#   tmpfs    a tmpfs mounted for the trial
#   overlay  the upper layer of an overlayfs mounted for the trial
#   bindfs   a FUSE mount that forwards locks (bindfs --enable-lock-forwarding)
# The mounts are made in a mount namespace of the trial's own (unshare), so
# nothing outlives it; where one cannot be made, one line "skipped: ..."
# says why and the status is 0.
#
#   examples/saved-data/trial.sh PROGRAM WORK SECONDS FS
set -euo pipefail
PROGRAM=$(realpath "$1")
WORK=$2
SECONDS_WANTED=$3
FS=$4
HERE=$(cd "$(dirname "$0")" && pwd)

if [ "${WICK_TRIAL_INSIDE:-}" != 1 ]; then
  rm -rf "$WORK"
  mkdir -p "$WORK"
  WORK=$(realpath "$WORK")
  if [ "$FS" = ext4 ]; then
    WICK_TRIAL_INSIDE=1 exec bash "$HERE/trial.sh" "$PROGRAM" "$WORK" "$SECONDS_WANTED" "$FS"
  fi
  # Root makes the mounts in a mount namespace of its own; another user in
  # a user namespace as well, where the system lets one be made.
  if [ "$(id -u)" = 0 ]; then unshare_options=(-m --propagation private); else unshare_options=(-r -m --propagation private); fi
  if ! unshare "${unshare_options[@]}" true 2>"$WORK/unshare.err"; then
    echo "skipped: $FS: no mount namespace can be made here ($(head -n 1 "$WORK/unshare.err"))"
    exit 0
  fi
  WICK_TRIAL_INSIDE=1 exec unshare "${unshare_options[@]}" bash "$HERE/trial.sh" "$PROGRAM" "$WORK" "$SECONDS_WANTED" "$FS"
fi

DATA="$WORK/data"
case "$FS" in
  ext4)
    mkdir -p "$DATA"
    ;;
  tmpfs)
    mkdir -p "$WORK/mnt"
    if ! mount -t tmpfs -o size=64m,mode=0700 tmpfs "$WORK/mnt" 2>"$WORK/mount.err"; then
      echo "skipped: tmpfs: it cannot be mounted here ($(head -n 1 "$WORK/mount.err"))"
      exit 0
    fi
    DATA="$WORK/mnt/data"
    mkdir -p "$DATA"
    ;;
  overlay)
    mkdir -p "$WORK/lower/data" "$WORK/upper" "$WORK/overlay-work" "$WORK/mnt"
    if ! mount -t overlay overlay -o "lowerdir=$WORK/lower,upperdir=$WORK/upper,workdir=$WORK/overlay-work" \
      "$WORK/mnt" 2>"$WORK/mount.err"; then
      echo "skipped: overlay: it cannot be mounted here ($(head -n 1 "$WORK/mount.err"))"
      exit 0
    fi
    DATA="$WORK/mnt/data"
    ;;
  bindfs)
    if ! command -v bindfs >/dev/null || [ ! -c /dev/fuse ]; then
      echo "skipped: bindfs: no bindfs or no /dev/fuse here"
      exit 0
    fi
    mkdir -p "$WORK/under/data" "$WORK/mnt"
    if ! bindfs --multithreaded --enable-lock-forwarding "$WORK/under" "$WORK/mnt" 2>"$WORK/mount.err"; then
      echo "skipped: bindfs: the mount cannot be made here ($(head -n 1 "$WORK/mount.err"))"
      exit 0
    fi
    trap 'fusermount3 -u "$WORK/mnt" 2>/dev/null || umount "$WORK/mnt" 2>/dev/null || true' EXIT
    DATA="$WORK/mnt/data"
    ;;
  *)
    echo "trial.sh: FS is ext4, tmpfs, overlay or bindfs, not $FS" >&2
    exit 2
    ;;
esac

export WICK_DATA_DIR="$DATA" WICK_CACHE_DIR="$WORK/cache"
ACKS="$WORK/acks"
mkdir -p "$ACKS"
declare -a pids
# The shell's own word of each kill is left out: the kills are the trial's.
start() { { "$PROGRAM" trial "p$1" "$ACKS" >>"$WORK/p$1.out" 2>&1 & } 2>/dev/null; pids[$1]=$!; }
for slot in 0 1 2 3; do start "$slot"; done
kills=0
end=$((SECONDS + SECONDS_WANTED))
# A start counts once the program has said what it read back. On a busy
# machine a program can take longer to start than it is left alive, so the
# trial goes on past SECONDS until five starts have been seen (up to ten
# times SECONDS): its length follows the work done, not the wall clock.
give_up=$((SECONDS + 10 * SECONDS_WANTED))
starts_seen() { cat "$WORK"/p?.out 2>/dev/null | grep -c '^start: lost ' || true; }
while [ "$SECONDS" -lt "$end" ] || { [ "$SECONDS" -lt "$give_up" ] && [ "$(starts_seen)" -le 4 ]; }; do
  sleep "$(printf '0.%03d' $((RANDOM % 450 + 50)))"
  slot=$((RANDOM % 4))
  kill -KILL "${pids[$slot]}" 2>/dev/null || true
  { wait "${pids[$slot]}"; } 2>/dev/null || true
  kills=$((kills + 1))
  start "$slot"
done
for slot in 0 1 2 3; do kill -KILL "${pids[$slot]}" 2>/dev/null || true; done
for slot in 0 1 2 3; do { wait "${pids[$slot]}"; } 2>/dev/null || true; done

starts=$(cat "$WORK"/p?.out | grep -c '^start: lost ' || true)
short=$(cat "$WORK"/p?.out | grep -c '^start: lost [1-9]' || true)
status=0
"$PROGRAM" trial-check "$ACKS" >"$WORK/check.out" 2>"$WORK/check.err" || status=$?
result=$(grep -m 1 '^acknowledged ' "$WORK/check.out" || echo "no count: $(head -n 3 "$WORK/check.out")")
said=$(cat "$WORK"/p?.out | grep -v '^start: lost ' | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn | head -n 2 |
  sed 's/^ *//' | tr '\n' ' ' || true)
echo "$FS, $SECONDS_WANTED s: $kills kills, $result; $short of $starts starts read back less than was acknowledged" \
  "(most said: ${said:-nothing})"
acknowledged=$(sed -n 's/^acknowledged \([0-9]*\),.*/\1/p' <<<"$result")
[ "$status" = 0 ] && [ "$short" = 0 ] || {
  echo "failed: $FS: acknowledged values were lost: $result $(cat "$WORK/check.err")" >&2
  exit 1
}
# A trial in which nothing was acknowledged, or no program was started
# again, shows nothing.
[ "${acknowledged:-0}" -gt 0 ] && [ "$starts" -gt 4 ] || {
  echo "failed: $FS: the trial proved nothing: $result, $starts starts" >&2
  exit 1
}
