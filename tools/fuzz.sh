#!/usr/bin/env bash
# Builds the resources fuzz targets (table, diff, compressed container, built-in index readers),
# the text layout target (stage/fuzz) and the rich text target (ui/fuzz) with clang and
# libFuzzer, and runs each for a short time.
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
# The rich text markup and layout: tags, colour codes, links, picture names and UTF-8 to start from.
ui_build="$here/build/fuzz-clang-ui"
CC=clang CXX=clang++ cmake -S "$here/ui/fuzz" -B "$ui_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
ninja -C "$ui_build" >/dev/null
mkdir -p "$corpus/rich_text"
printf '\x14\x01\x40\x20\x05\x01[b]bold[/b] [i]it[/i] [u][s]x[/s][/u] [ff0000]red[-] [12345G] [00ff0080]a[-][-]\n#1 #12 ab [url=go]link[/url] [end][b] \xe4\xb8\xad\xe6\x96\x87\t[sub]s[/sup]' \
  >"$corpus/rich_text/seed-markup"
echo "fuzz_rich_text: ${seconds}s"
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
  "$ui_build/fuzz_rich_text" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$build/artifacts/rich_text-" -print_final_stats=0 "$corpus/rich_text" 2>&1 |
  grep -E "DONE|ERROR|SUMMARY|deadly" || true
if ls "$build/artifacts/rich_text-"* >/dev/null 2>&1; then
  echo "fuzz_rich_text found a failing input: $(ls "$build/artifacts/rich_text-"*)" >&2
  exit 1
fi
echo "fuzz: no failures"
