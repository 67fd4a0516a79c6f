#!/usr/bin/env bash
# Builds the host (optimised) and runs its main job. Arguments go to the host executable.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash tools/setup/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVANE_BENCH=OFF >/dev/null
# QUVANE_JOBS limits the build's parallel jobs (ninja's default otherwise).
ninja -C build/release ${QUVANE_JOBS:+-j "$QUVANE_JOBS"} quvane sample_content
exec build/release/launcher/quvane "$@"
