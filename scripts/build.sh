#!/usr/bin/env bash
# Configures and builds Tintaro, its two libraries, the probe simulator, the
# tests and the benchmarks in ./build (or $TINTARO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${TINTARO_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
