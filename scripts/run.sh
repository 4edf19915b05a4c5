#!/usr/bin/env bash
# Sets up the machine, builds Tintaro and starts it. With no probe attached
# the simulated probe is started on a pseudo-terminal and listed as COM7,
# beside the ports TINTARO_EXTRA_PORTS already lists, and Tintaro runs on an
# application folder of its own (build/sim-app) whose setting.ini shows
# every page, so that each page can be tried on the simulator; the program's
# own folder and its defaults are left alone. Only what runs is built: the
# program, the simulator and the stand-in DFU tool (scripts/test.sh builds
# the tests and benchmarks as well).
#
# Sourced, the script only defines its steps, so that they can be checked
# without starting the program.
set -euo pipefail

# Prints TINTARO_EXTRA_PORTS as the program reads it ("NAME=PATH" pairs
# separated by ':'): the pairs of $1 and then the pair $2=$3. A pair of $1
# that already names $2 is left out, since the program opens the first path
# listed for a name; empty pairs are left out too.
extra_ports_with() {
  local name="$2" path="$3" pair key
  local pairs=() kept=()
  IFS=':' read -r -a pairs <<<"$1"
  for pair in "${pairs[@]}"; do
    [ -n "$pair" ] || continue
    key="${pair%%=*}"
    key="${key#"${key%%[![:space:]]*}"}"
    key="${key%"${key##*[![:space:]]}"}"
    [ "$key" = "$name" ] && continue
    kept+=("$pair")
  done
  kept+=("$name=$path")
  (IFS=':' && printf '%s\n' "${kept[*]}")
}

# Starts the simulated probe from the folder $1 (stopped when the shell
# exits) and sets up the program's environment for it: the probe listed as
# COM7 in TINTARO_EXTRA_PORTS, and the application folder $2, with a
# setting.ini that shows every page (written once) and the stand-in DFU tool.
start_simulator() {
  local bin="$1" app_dir="$2"
  sim_dir="$(mktemp -d /tmp/tintaro-sim.XXXXXX)"
  "$bin/tintaro-sim" --link "$sim_dir/COM7" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true; rm -rf "$sim_dir"' EXIT
  for _ in $(seq 50); do [ -e "$sim_dir/COM7" ] && break; sleep 0.1; done
  TINTARO_EXTRA_PORTS="$(extra_ports_with "${TINTARO_EXTRA_PORTS:-}" COM7 "$sim_dir/COM7")"
  export TINTARO_EXTRA_PORTS
  mkdir -p "$app_dir/sysconfig"
  if [ ! -e "$app_dir/sysconfig/setting.ini" ]; then
    printf '%s\n' '[sysConfig]' 'FactoryCalibrationVisible=KWP7' '[ExtendTab]' \
      'extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM' >"$app_dir/sysconfig/setting.ini"
  fi
  ln -sf "$bin/DfuSeCommand.exe" "$app_dir/DfuSeCommand.exe"
  export TINTARO_APP_DIR="$app_dir"
}

main() {
  cd "$(dirname "$0")/.."
  bash scripts/setup.sh
  bash scripts/build.sh Tintaro tintaro-sim DfuSeCommand
  local build="${TINTARO_BUILD_DIR:-build}"
  case "$build" in
    /*) ;;
    *) build="$(pwd)/$build" ;;
  esac
  if ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
    start_simulator "$build/bin" "$build/sim-app"
    echo "No probe attached: the simulated probe answers on COM7 (pick it in the port panel, then Open Port)."
    echo "Every page is shown: settings in $build/sim-app/sysconfig/setting.ini."
  fi
  "$build/bin/Tintaro"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
