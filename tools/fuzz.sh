#!/usr/bin/env bash
# Builds the libFuzzer targets of the portable parsers and rules (preset `fuzz`: clang, ASan,
# UBSan) and runs each over its seed corpus in tests/fuzz/corpus for a fixed time.
#
#   tools/fuzz.sh [SECONDS_EACH]       default 10; new inputs go to a scratch copy, never the repo
#
# A fault stops the run with the fuzzer's report and the reproducer's path; keep the reproducer
# as a seed (and a unit test) once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for corpus in tests/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  mkdir -p "$scratch/$target"
  cp "$corpus"/* "$scratch/$target/"
  echo "== fuzz_$target for ${seconds} s"
  status=0
  build/fuzz/bin/"fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$scratch/$target-" "$scratch/$target" >"$scratch/$target.log" 2>&1 ||
    status=$?
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Test unit written)' \
    "$scratch/$target.log" || true
  if [ "$status" != 0 ]; then
    tail -n 40 "$scratch/$target.log" >&2
    mkdir -p build/fuzz/findings && cp "$scratch/$target"-* build/fuzz/findings/ 2>/dev/null || true
    echo "fuzz: fuzz_$target found a fault (reproducer in build/fuzz/findings/)" >&2
    exit 1
  fi
done
echo "fuzz: every target ran ${seconds} s without a fault"
