#!/usr/bin/env bash
# Builds the host and runs the whole test suite:
#   1. an AddressSanitizer + UndefinedBehaviorSanitizer build, every test;
#   2. a ThreadSanitizer build of the threaded subsystems and their tests;
#   3. an optimised build of the host, the tools and the benchmarks (so that they keep compiling;
#      the tests ran in the sanitizer builds and are not built a third time), and
#      the sample content packed with it (tools/pack_sample.sh, the README's content example).
# Installs what it needs first (tools/setup/setup.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash tools/setup/setup.sh

jobs="$(nproc)"
configure() { # dir type [extra args]
  local dir="$1" type="$2"; shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

echo "== Asan+UBSan build and tests"
configure build/asan Asan -DQUVANE_BENCH=OFF
ninja -C build/asan
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== Tsan build and threaded tests"
configure build/tsan Tsan -DQUVANE_BENCH=OFF -DQUVANE_TSAN_ONLY=ON
ninja -C build/tsan tsan_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs"

echo "== Release build (benchmarks included)"
configure build/release Release -DQUVANE_BENCH=ON -DQUVANE_TESTS=OFF
ninja -C build/release

echo "== The sample content packed, as the README shows"
bash tools/pack_sample.sh

if [ -x tools/fuzz.sh ]; then
  echo "== Fuzz targets (short run)"
  bash tools/fuzz.sh
fi
echo "== all tests passed"
