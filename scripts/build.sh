#!/usr/bin/env bash
# Configures and builds Tintaro, its two libraries, the probe simulator, the
# tests and the benchmarks in ./build (or $TINTARO_BUILD_DIR). Arguments that
# name build targets (e.g. "Tintaro tintaro-sim") build only those and what
# they need; arguments beginning with "-D" go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${TINTARO_BUILD_DIR:-build}"
options=()
targets=()
for arg in "$@"; do
  case "$arg" in
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done
# Ninja when installed: its no-change build is a fraction of make's. A build
# folder keeps the generator it was first configured with.
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
