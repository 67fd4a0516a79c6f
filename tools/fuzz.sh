#!/usr/bin/env bash
# Builds the resources fuzz targets (table, diff, compressed container, built-in index readers)
# with clang and libFuzzer, and runs each for a short time.
#   tools/fuzz.sh [seconds per target, default 20]
# The corpora grow in build/fuzz-clang/corpus/<target>; a crash leaves its input in
# build/fuzz-clang/artifacts/ and fails the script.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
build="$here/build/fuzz-clang"

CC=clang CXX=clang++ cmake -S "$here/resources/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
ninja -C "$build" >/dev/null

corpus="$build/corpus"
"$build/fuzz_seeds" "$corpus"
mkdir -p "$build/artifacts"
for target in table diff container buildin; do
  echo "fuzz_$target: ${seconds}s"
  mkdir -p "$corpus/$target"
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
    "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=0 "$corpus/$target" 2>&1 |
    grep -E "DONE|ERROR|SUMMARY|deadly" || true
  if ls "$build/artifacts/$target-"* >/dev/null 2>&1; then
    echo "fuzz_$target found a failing input: $(ls "$build/artifacts/$target-"*)" >&2
    exit 1
  fi
done
echo "fuzz: no failures"
