#!/usr/bin/env bash
# Configures and builds Tintaro, its two libraries, the probe simulator, the
# tests and the benchmarks in ./build (or $TINTARO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${TINTARO_BUILD_DIR:-build}"
# Ninja when installed: its no-change build is a fraction of make's. A build
# folder keeps the generator it was first configured with.
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
