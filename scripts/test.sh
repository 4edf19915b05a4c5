#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
cd "${TINTARO_BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)"
