#!/usr/bin/env bash
# Sets up the machine, builds Tintaro and starts it. With no probe attached
# the simulated probe is started on a pseudo-terminal and listed as COM7, and
# Tintaro runs on an application folder of its own (build/sim-app) whose
# setting.ini shows every page, so that each page can be tried on the
# simulator; the program's own folder and its defaults are left alone.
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
  app_dir="$(pwd)/${TINTARO_BUILD_DIR:-build}/sim-app"
  mkdir -p "$app_dir/sysconfig"
  if [ ! -e "$app_dir/sysconfig/setting.ini" ]; then
    printf '%s\n' '[sysConfig]' 'FactoryCalibrationVisible=KWP7' '[ExtendTab]' \
      'extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM' >"$app_dir/sysconfig/setting.ini"
  fi
  ln -sf "$bin/DfuSeCommand.exe" "$app_dir/DfuSeCommand.exe"
  export TINTARO_APP_DIR="$app_dir"
  echo "No probe attached: the simulated probe answers on COM7 (pick it in the port panel, then Open Port)."
  echo "Every page is shown: settings in $app_dir/sysconfig/setting.ini."
fi
"$bin/Tintaro"
