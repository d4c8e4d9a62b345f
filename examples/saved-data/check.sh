#!/usr/bin/env bash
# Drives the saved-data program (main.cpp) as a user's programs meet one
# data folder:
#   1. a save while another process holds the folder's save lock and is
#      stopped: the frame of the set takes at most two frames, one line
#      names the holder after 2 s, and the value lands once the holder
#      goes on;
#   2. a folder in place of the folder's lock file: the claim of a program
#      that runs once per folder is refused, status 1, with a line;
#   3. a file damaged between two saves is kept aside and another
#      program's values survive;
#   4. program A sets 5, B sets 9, A sets 5 again: the file holds 5;
#   5. a value set every frame: no fsync on the main thread (strace -f),
#      the store's thread flushes the file;
#   6. the same beside another program stopped while it holds the save
#      lock: the median frame costs the main thread what it costs without
#      it (CPU time, within 1 ms), and the values land once it goes;
#   7. the file damaged, then the disk full for a whole run (ulimit -f 0):
#      the next start reads CollectedShells and gamesPlayed as they were;
#   8. where a FUSE mount can be made: on one that forwards locks (bindfs
#      --multithreaded --enable-lock-forwarding), two programs set keys at
#      once: each says the locks do not exclude (as bindfs 1.14's do; where
#      they do exclude, neither says it), and every key that a program did
#      not name as not saved at its end is in the file. Skipped, with a
#      line, where no mount can be made;
#   9. four programs on one folder, each acknowledging a value only after
#      flush() returned true, killed at random and started again
#      (trial.sh), on the build's disk, a tmpfs, an overlayfs and a
#      lock-forwarding FUSE mount: no value acknowledged is lost, and no
#      start reads back less than was acknowledged before it.
#      WICK_TRIAL_SECONDS (20 by default) is how long each runs; where a
#      mount cannot be made, one line "skipped: ..." says why.
#
#   examples/saved-data/check.sh PROGRAM WORK_DIR
set -euo pipefail
PROGRAM=$1
WORK=$2
rm -rf "$WORK"
mkdir -p "$WORK"
fail() { echo "failed: $*" >&2; exit 1; }
number() { sed -n "s/^i $1 \(-*[0-9]*\)$/\1/p" "$2"; }

# 1. The holder: a POSIX record lock on the save region of the lock file
# (bytes 256 to 511), then stopped, as a program stopped with Ctrl-Z in
# the middle of a save.
export WICK_DATA_DIR="$WORK/one" WICK_CACHE_DIR="$WORK/cache"
mkdir -p "$WICK_DATA_DIR"
python3 - "$WICK_DATA_DIR/running.lock" >"$WORK/holder.out" <<'EOF' &
import fcntl, os, signal, sys
f = open(sys.argv[1], "a+b")
fcntl.lockf(f, fcntl.LOCK_EX, 256, 256, 0)
print("held", flush=True)
os.kill(os.getpid(), signal.SIGSTOP)
EOF
HOLDER=$!
for _ in $(seq 1 3000); do grep -q held "$WORK/holder.out" 2>/dev/null && break; sleep 0.01; done
grep -q held "$WORK/holder.out" || fail "the holder did not take the lock"
# 400 frames, 6 s at least; the holder goes on 3 s after the set.
"$PROGRAM" set best 623 400 >"$WORK/one.out" 2>"$WORK/one.err" &
SETTER=$!
for _ in $(seq 1 3000); do grep -q "frame of the set" "$WORK/one.out" 2>/dev/null && break; sleep 0.01; done
sleep 3
[ -f "$WICK_DATA_DIR/UserDefault.kv" ] && number best "$WICK_DATA_DIR/UserDefault.kv" | grep -q 623 &&
  fail "the value was saved while the lock was held"
kill -CONT "$HOLDER"
wait "$HOLDER" || true
wait "$SETTER" || fail "the setter failed: $(cat "$WORK/one.err")"
took=$(sed -n 's/^the frame of the set took \([0-9.]*\) ms$/\1/p' "$WORK/one.out")
# The save waits one frame for the lock at most; the bound here only tells
# that from waiting for the holder (stopped for 3 s), with room for a busy
# machine: wall-clock time is no measure of one frame there.
python3 -c "import sys; sys.exit(0 if float('$took') < 1000 else 1)" ||
  fail "the frame of the set took $took ms: it waited for the stopped holder"
grep -q "the lock of the folder is held by process $HOLDER" "$WORK/one.out" ||
  fail "no line named the holder: $(cat "$WORK/one.out" "$WORK/one.err")"
[ "$(number best "$WICK_DATA_DIR/UserDefault.kv")" = 623 ] || fail "the value did not land once the holder went on"
echo "a save beside a stopped holder: its frame took $took ms, the value landed once the holder went on"

# 2. A folder where the lock file should be.
export WICK_DATA_DIR="$WORK/two"
mkdir -p "$WICK_DATA_DIR/running.lock"
status=0
"$PROGRAM" claim >"$WORK/two.out" 2>"$WORK/two.err" || status=$?
[ "$status" = 1 ] || fail "a folder in place of running.lock: status $status, not 1"
grep -q "cannot tell whether another copy is running.*it is a folder, not a regular file" "$WORK/two.err" ||
  fail "no line for the folder in place of running.lock: $(cat "$WORK/two.err")"
echo "a folder in place of the lock file: status 1, $(cat "$WORK/two.err")"

# 3. This program saves, another saves four values, the file is cut short
# (its end line lost), and this program saves again.
export WICK_DATA_DIR="$WORK/three"
STORE="$WICK_DATA_DIR/UserDefault.kv"
"$PROGRAM" set-twice mine 1 "$WORK/three-go" >"$WORK/three.out" 2>&1 &
A=$!
for _ in $(seq 1 3000); do grep -q ready "$WORK/three.out" 2>/dev/null && break; sleep 0.01; done
for key in a b c d; do "$PROGRAM" set "$key" 4 >/dev/null 2>&1; done
head -n 6 "$STORE" >"$STORE.cut" && mv "$STORE.cut" "$STORE"
touch "$WORK/three-go"
wait "$A" || fail "the program failed: $(cat "$WORK/three.out")"
[ -f "$STORE.corrupt-1" ] || fail "the damaged file was not kept aside"
for key in a b c d; do
  [ "$(number "$key" "$STORE")" = 4 ] || fail "the other program's $key was lost"
done
[ "$(number mine "$STORE")" = 1 ] || fail "this program's value was not saved"
grep -q "kept as" "$WORK/three.out" || fail "no line for the damaged file: $(cat "$WORK/three.out")"
echo "a file damaged between two saves: kept aside, the other program's values survive"

# 4. A sets 5, B 9, A 5 again.
export WICK_DATA_DIR="$WORK/four"
"$PROGRAM" set-twice best 5 "$WORK/go" >"$WORK/a.out" 2>&1 &
A=$!
for _ in $(seq 1 3000); do grep -q ready "$WORK/a.out" 2>/dev/null && break; sleep 0.01; done
"$PROGRAM" set best 9 >/dev/null 2>&1
touch "$WORK/go"
wait "$A"
[ "$(number best "$WICK_DATA_DIR/UserDefault.kv")" = 5 ] || fail "A 5, B 9, A 5 did not leave 5"
grep -q "best reads 5" "$WORK/a.out" || fail "A does not read 5: $(cat "$WORK/a.out")"
echo "A 5, B 9, A 5: the file holds 5"

# 5. One value every frame, under strace: every fsync is another thread's.
export WICK_DATA_DIR="$WORK/five"
# A sanitized build's leak check cannot run under ptrace: it is left to the
# other runs here.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  strace -f -qq -e trace=fsync,fdatasync -o "$WORK/five.strace" "$PROGRAM" frames best 60 >"$WORK/five.out" 2>&1 ||
  fail "the program failed: $(cat "$WORK/five.out")"
main=$(sed -n 's/^process \([0-9]*\)$/\1/p' "$WORK/five.out")
[ -n "$main" ] || fail "the program did not say its process id: $(cat "$WORK/five.out")"
fsyncs=$(grep -cE '^[0-9]+ +f(data)?sync\(' "$WORK/five.strace" || true)
[ "$fsyncs" -gt 0 ] || fail "no fsync at all: the values were not flushed"
if grep -qE "^$main +f(data)?sync\(" "$WORK/five.strace"; then
  fail "the main thread called fsync: $(grep -E "^$main " "$WORK/five.strace" | head -n 3)"
fi
[ "$(number best "$WICK_DATA_DIR/UserDefault.kv")" = 60 ] || fail "the last frame's value is not in the file"
echo "a value set every frame: $fsyncs fsyncs, none on the main thread ($main)"

# 6. The same with another program stopped while it holds the save lock:
# the frames cost the main thread what they cost without it. CPU time, not
# the wall clock, which a busy machine stretches; medians of 120 frames.
export WICK_DATA_DIR="$WORK/six"
"$PROGRAM" frames best 120 >"$WORK/six-free.out" 2>&1 || fail "the program failed: $(cat "$WORK/six-free.out")"
python3 - "$WICK_DATA_DIR/running.lock" >"$WORK/six-holder.out" <<'PY' &
import fcntl, os, signal, sys
f = open(sys.argv[1], "a+b")
fcntl.lockf(f, fcntl.LOCK_EX, 256, 256, 0)
print("held", flush=True)
os.kill(os.getpid(), signal.SIGSTOP)
PY
HOLDER=$!
for _ in $(seq 1 3000); do grep -q held "$WORK/six-holder.out" 2>/dev/null && break; sleep 0.01; done
grep -q held "$WORK/six-holder.out" || fail "the holder did not take the lock"
# The program ends while the holder still holds it: its wait at the end is
# bounded (5 s), and it says which values were not saved.
"$PROGRAM" frames held 120 >"$WORK/six-held.out" 2>&1 || fail "the program failed: $(cat "$WORK/six-held.out")"
kill -CONT "$HOLDER"
wait "$HOLDER" || true
free=$(sed -n 's/^frame medians: cpu \([0-9.]*\) ms.*/\1/p' "$WORK/six-free.out")
held=$(sed -n 's/^frame medians: cpu \([0-9.]*\) ms.*/\1/p' "$WORK/six-held.out")
python3 -c "import sys; sys.exit(0 if float('$held') <= float('$free') + 1.0 else 1)" ||
  fail "a frame cost the main thread $held ms beside the stopped holder, $free ms without it"
grep -q "these values were not saved: \"held\"" "$WORK/six-held.out" ||
  fail "no line named the values not saved: $(cat "$WORK/six-held.out")"
echo "frames beside a stopped holder: median $(grep medians "$WORK/six-held.out"), without: $(grep medians "$WORK/six-free.out")"

# 7. The file damaged (its end line lost), then the disk full for a whole
# run: the damaged file stays, and the next start reads what it held.
export WICK_DATA_DIR="$WORK/seven"
STORE="$WICK_DATA_DIR/UserDefault.kv"
"$PROGRAM" set CollectedShells 132 >/dev/null 2>&1
"$PROGRAM" set gamesPlayed 2 >/dev/null 2>&1
head -n 3 "$STORE" >"$STORE.cut" && mv "$STORE.cut" "$STORE"
# Its lines go through a pipe: a file of its own could not grow either.
(trap '' XFSZ; ulimit -f 0; "$PROGRAM" set gamesPlayed 3 2>&1; echo "status $?") | cat >"$WORK/seven.out"
grep -qx "status 0" "$WORK/seven.out" || fail "the program failed on a full disk: $(cat "$WORK/seven.out")"
grep -q "are damaged" "$WORK/seven.out" || fail "no line for the damaged file: $(cat "$WORK/seven.out")"
"$PROGRAM" print CollectedShells gamesPlayed >"$WORK/seven-next.out" 2>&1
grep -qx "CollectedShells 132" "$WORK/seven-next.out" && grep -qx "gamesPlayed 2" "$WORK/seven-next.out" ||
  fail "the next start lost the values: $(cat "$WORK/seven-next.out")"
echo "damage, then a full disk: the next start reads CollectedShells 132, gamesPlayed 2"

two_programs_on_fuse() {
  # 8. Two programs setting keys at once on a FUSE mount that forwards locks.
  # The mount is let go however the step ends.
  UNDER="$WORK/eight-under"
  MOUNT="$WORK/eight"
  if ! command -v bindfs >/dev/null || [ ! -c /dev/fuse ]; then
    echo "skipped: two programs on a lock-forwarding FUSE mount (no bindfs or no /dev/fuse here)"
    return 0
  fi
  mkdir -p "$UNDER" "$MOUNT"
  if ! bindfs --multithreaded --enable-lock-forwarding "$UNDER" "$MOUNT" 2>"$WORK/eight-mount.err"; then
    echo "skipped: two programs on a lock-forwarding FUSE mount (it cannot be made here: $(head -n 1 "$WORK/eight-mount.err"))"
    return 0
  fi
  unmount() { fusermount3 -u "$MOUNT" 2>/dev/null || fusermount -u "$MOUNT" 2>/dev/null || umount "$MOUNT"; }
  trap unmount EXIT
  export WICK_DATA_DIR="$MOUNT/data"
  STORE="$WICK_DATA_DIR/UserDefault.kv"
  mkdir -p "$WICK_DATA_DIR"
  KEYS=30
  "$PROGRAM" keys a "$KEYS" >"$WORK/eight-a.out" 2>&1 &
  A=$!
  "$PROGRAM" keys b "$KEYS" >"$WORK/eight-b.out" 2>&1 &
  B=$!
  wait "$A" || fail "program a failed: $(cat "$WORK/eight-a.out")"
  wait "$B" || fail "program b failed: $(cat "$WORK/eight-b.out")"
  # Where bindfs forwards locks so that they do exclude, neither says so, and
  # the programs merge their keys under the lock as on any folder.
  said=$(grep -l "do not exclude one another" "$WORK/eight-a.out" "$WORK/eight-b.out" | wc -l)
  [ "$said" = 2 ] || [ "$said" = 0 ] ||
    fail "one program said the locks do not exclude, the other not: $(cat "$WORK/eight-a.out" "$WORK/eight-b.out")"
  summary=""
  for p in a b; do
    unsaved=$(sed -n 's/.*these values were not saved: //p' "$WORK/eight-$p.out")
    in_file=0
    for n in $(seq 1 "$KEYS"); do
      if [ "$(number "$p$n" "$STORE")" = 1 ]; then
        in_file=$((in_file + 1))
      elif ! grep -q "\"$p$n\"" <<<"$unsaved"; then
        fail "program $p's key $p$n was lost, though it was not named as not saved: $(cat "$WORK/eight-$p.out")"
      fi
    done
    summary="$summary, program $p: $in_file of $KEYS keys in the file"
  done
  unmount
  trap - EXIT
  if [ "$said" = 2 ]; then
    echo "two programs on a lock-forwarding FUSE mount: both said the locks do not exclude$summary"
  else
    echo "two programs on a lock-forwarding FUSE mount: its locks exclude here, neither said otherwise$summary"
  fi
}
two_programs_on_fuse

# 9. The trial, a short run on each file system.
for fs in ext4 tmpfs overlay bindfs; do
  bash "$(dirname "$0")/trial.sh" "$PROGRAM" "$WORK/trial-$fs" "${WICK_TRIAL_SECONDS:-20}" "$fs"
done
