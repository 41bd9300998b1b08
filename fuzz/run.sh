#!/usr/bin/env bash
# Builds the fuzz targets and runs each one, side by side, for a bounded time.
# Usage: fuzz/run.sh [seconds per target, default 60]. Exits non-zero if any target finds a fault;
# the input that caused it is kept in the printed artifact directory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(read_number print_fixed neocap)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
echo "fuzzing for ${seconds}s per target; corpora and artifacts in $work"
declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target/"
  build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    echo "fuzz_$target: $(grep -m1 -E '^Done [0-9]+ runs' "$work/$target.log")"
  else
    echo "fuzz_$target FAILED:"
    tail -n 40 "$work/$target.log"
    status=1
  fi
done
exit $status
