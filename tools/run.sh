#!/usr/bin/env bash
# Builds the host (optimised) and runs its main job. Arguments go to the host executable.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash tools/setup/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVANE_BENCH=OFF >/dev/null
ninja -C build/release quvane
exec build/release/launcher/quvane "$@"
