#!/usr/bin/env bash
# Builds Tintaro and writes pictures of its pages and dialogs, in English and
# Chinese, into build/screenshots/ for a person to look at (the test
# functions labelled "screenshots", which the ordinary test run skips).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
build_dir="${TINTARO_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" -L screenshots
echo "Pictures: $build_dir/screenshots/"
