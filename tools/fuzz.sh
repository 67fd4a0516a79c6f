#!/usr/bin/env bash
# Builds the resources fuzz targets (table, diff, compressed container, built-in index readers)
# and the text layout target (stage/fuzz) with clang and libFuzzer, and runs each for a short time.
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
# The text layout over the default font: rich tags and UTF-8 seeds to start from.
stage_build="$here/build/fuzz-clang-stage"
CC=clang CXX=clang++ cmake -S "$here/stage/fuzz" -B "$stage_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
ninja -C "$stage_build" >/dev/null
mkdir -p "$corpus/text_layout"
printf '\x14\x9f\x40\x20\x05\x01<b>bold</b> <color=#ff0000>red</color> <size=30>big</size>\n\xe4\xb8\xad\xe6\x96\x87 words wrap here' \
  >"$corpus/text_layout/seed-rich"
echo "fuzz_text_layout: ${seconds}s"
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
  "$stage_build/fuzz_text_layout" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$build/artifacts/text_layout-" -print_final_stats=0 "$corpus/text_layout" 2>&1 |
  grep -E "DONE|ERROR|SUMMARY|deadly" || true
if ls "$build/artifacts/text_layout-"* >/dev/null 2>&1; then
  echo "fuzz_text_layout found a failing input: $(ls "$build/artifacts/text_layout-"*)" >&2
  exit 1
fi
echo "fuzz: no failures"
