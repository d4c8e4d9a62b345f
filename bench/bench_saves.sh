#!/usr/bin/env bash
# Counts the instructions of bench/bench_saves.cpp's cases under callgrind
# for one or more engine trees, each already built (Release, engine only:
# cmake -DCMAKE_BUILD_TYPE=Release -DWICK_ENGINE_ONLY=ON, target wick_core),
# side by side in one table:
#
#   bench/bench_saves.sh before=SRC:BUILD today=SRC:BUILD after=SRC:BUILD
#
# SRC is the tree's source folder, BUILD its build folder. The same bench
# source is compiled against each; a tree whose store has
# WKUserDefault::frameEnded gets WICK_BENCH_FRAME_END. A second table gives
# the medians of a frame that sets one value (main-thread CPU / wall clock,
# ms, 120 frames 16 ms apart, in a folder under /tmp): into a store of one
# key, of about 1 MB, and of one key while another process holds the
# folder's save lock, stopped.
set -euo pipefail
BENCH_SOURCE="$(cd "$(dirname "$0")" && pwd)/bench_saves.cpp"
WORK=$(mktemp -d /tmp/bench-saves-run-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

printf '%-8s %18s %18s %16s %16s %16s %s\n' build one-set after-other frame-main writes-1000 writes-16000 frame-loop
for tree in "$@"; do
  label=${tree%%=*}
  rest=${tree#*=}
  src=${rest%%:*}
  build=${rest#*:}
  defines=()
  if grep -q 'static void frameEnded' "$src/engine/files/WKUserDefault.h"; then
    defines=(-DWICK_BENCH_FRAME_END)
  fi
  g++ -std=c++17 -O2 -DNDEBUG "${defines[@]}" -I"$src" "$BENCH_SOURCE" "$build/engine/libwick_core.a" \
    "$build/engine/libwick_support.a" "$build/engine/libwick_math.a" -ltinyxml2 -lz -lpthread -o "$WORK/$label"
  counts=()
  for case in one-set after-other; do
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$WORK/$label.$case" "$WORK/$label" "$case" \
      >/dev/null 2>"$WORK/$label.$case.err"
    counts+=("$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$WORK/$label.$case.err" | tail -n 1)")
  done
  # What a frame with one set costs the main thread alone: the first
  # thread's count (callgrind's "-01" file), per frame.
  valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes \
    --callgrind-out-file="$WORK/$label.frame" "$WORK/$label" frame-set >/dev/null 2>&1
  main=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$WORK/$label.frame-01" 2>/dev/null | head -n 1)
  counts+=("$(( ${main:-0} / 100 ))")
  for n in 1000 16000; do
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$WORK/$label.w$n" "$WORK/$label" writes "$n" \
      >/dev/null 2>"$WORK/$label.w$n.err"
    counts+=("$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$WORK/$label.w$n.err" | tail -n 1)")
  done
  writes=$("$WORK/$label" frame-loop | sed -n 's/.*written \([0-9]*\) times.*/\1/p')
  printf '%-8s %18s %18s %16s %16s %16s %s writes\n' "$label" "${counts[0]}" "${counts[1]}" "${counts[2]}" \
    "${counts[3]}" "${counts[4]}" "$writes"
done

echo
printf '%-8s %22s %22s %22s\n' build "frame small cpu/wall" "frame 1mb cpu/wall" "frame held cpu/wall"
for tree in "$@"; do
  label=${tree%%=*}
  medians=()
  for how in "" 1mb held; do
    # shellcheck disable=SC2086  # no word, or one
    line=$("$WORK/$label" frame-times 120 $how 2>/dev/null | grep '^frame-times:')
    medians+=("$(sed -n 's/.*median cpu \([0-9.]*\) ms, median wall \([0-9.]*\) ms.*/\1 \/ \2/p' <<<"$line")")
  done
  printf '%-8s %22s %22s %22s\n' "$label" "${medians[0]}" "${medians[1]}" "${medians[2]}"
done
