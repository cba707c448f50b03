#!/usr/bin/env bash
# run_fuzzers.sh BUILD_DIR SECONDS
# Runs every fuzz target built in BUILD_DIR for SECONDS, at most one per core at a
# time, each starting from its seeds (corpus/<target>) and the saved regression
# inputs. An input that crashes, takes over 1 s or needs over 512 MB is a finding:
# it is left in BUILD_DIR/findings/<target>/ and the script fails. New inputs that
# reach further go to BUILD_DIR/fuzz-corpus/<target>/ and are reused next time.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t names <"$build/tests/fuzz/targets.txt"
jobs_at_once=$(nproc)

run_one() {
  local name=$1 work=$build/fuzz-corpus/$1 findings=$build/findings/$1 log=$build/fuzz-logs/$1.log
  rm -rf "$findings"
  mkdir -p "$work" "$findings" "$build/fuzz-logs"
  local inputs=("$work" "$here/corpus/$name")
  [ -d "$here/regression/$name" ] && inputs+=("$here/regression/$name")
  local result=ok
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1 || result=FAILED
  echo "$result" >"$build/fuzz-logs/$name.result"
}

echo "Fuzzing ${names[*]} for $seconds s each (logs in $build/fuzz-logs/)"
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
  rm -f "$build/fuzz-logs/$name.result"
  run_one "$name" &
done
wait

failed=0
printf '%-18s %12s %8s  %s\n' target executions corpus result
for name in "${names[@]}"; do
  log=$build/fuzz-logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  size=$(find "$build/fuzz-corpus/$name" -type f | wc -l)
  result=$(cat "$build/fuzz-logs/$name.result" 2>/dev/null || echo FAILED)
  printf '%-18s %12s %8s  %s\n' "$name" "${runs:-?}" "$size" "$result"
  if [ "$result" != ok ]; then
    failed=1
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|artifact_prefix|Test unit written)' "$log" | head -5 || true
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "Findings are in $build/findings/: fix them and add each input to tests/fuzz/regression/<target>/." >&2
  exit 1
fi
