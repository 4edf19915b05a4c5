#!/usr/bin/env bash
# Sets up the machine, builds Tintaro and starts it. With no probe attached
# the simulated probe is started on a pseudo-terminal and listed as COM7.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bin="$(pwd)/${TINTARO_BUILD_DIR:-build}/bin"

sim_pid=""
if ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
  sim_dir="$(mktemp -d /tmp/tintaro-sim.XXXXXX)"
  "$bin/tintaro-sim" --link "$sim_dir/COM7" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true; rm -rf "$sim_dir"' EXIT
  for _ in $(seq 50); do [ -e "$sim_dir/COM7" ] && break; sleep 0.1; done
  export TINTARO_EXTRA_PORTS="COM7=$sim_dir/COM7"
  echo "No probe attached: the simulated probe answers on COM7 (pick it in the port panel, then Open Port)."
fi
"$bin/Tintaro"
