#!/usr/bin/env bash
# Packs the sample game for development, from a fresh clone: installs what is missing, builds the
# packer, the picture drawer, the script compiler and the dev server, compiles the TypeScript,
# draws the pictures and packs game/content with them into <build>/sample_content
# (server/ for the resource server, package/ for the application package).
#
#   tools/pack_sample.sh [--build DIR]      (default build/release, the folder tools/run.sh uses)
#
# Then serve it on 127.0.0.1:8650 (the host's default resource server):
#   <build>/tools/dev_server/dev_server --root <build>/sample_content
# Run it again after changing the content or the scripts: unchanged rows are kept, and the
# version goes up only when something changed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done
cd "$root"
bash tools/setup/setup.sh
# A fresh build folder leaves the benchmarks out; an existing one keeps its settings.
extra=()
[ -f "$build/CMakeCache.txt" ] || extra=(-DQUVANE_BENCH=OFF)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}" >/dev/null
# QUVANE_JOBS limits the build's parallel jobs (ninja's default otherwise).
ninja -C "$build" ${QUVANE_JOBS:+-j "$QUVANE_JOBS"} dev_server sample_content
echo "pack_sample: packed into $build/sample_content"
echo "pack_sample: serve it with: ${build#"$root"/}/tools/dev_server/dev_server --root ${build#"$root"/}/sample_content"
