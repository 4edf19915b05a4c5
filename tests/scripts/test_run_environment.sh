#!/usr/bin/env bash
# Without a probe, scripts/run.sh lists the simulated probe as COM7 beside
# the ports the user lists in TINTARO_EXTRA_PORTS, and the program opens the
# simulator on COM7. Runs the script's own steps (it is sourced), with a
# stand-in for the simulator that publishes its link and waits.
set -euo pipefail
root="$1"
# shellcheck source=../../scripts/run.sh
source "$root/scripts/run.sh"

work="$(mktemp -d /tmp/tintaro-run-env.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/tintaro-sim" <<'SIM'
#!/usr/bin/env bash
[ "$1" = --link ] && ln -s /dev/null "$2" && exec sleep 30
SIM
chmod +x "$work/bin/tintaro-sim"

failed=0
# The user's TINTARO_EXTRA_PORTS ("-" for none), and the list the program
# gets, with @SIM@ for the simulator's link.
while IFS='|' read -r given expected; do
  got="$(
    if [ "$given" = "-" ]; then unset TINTARO_EXTRA_PORTS; else export TINTARO_EXTRA_PORTS="$given"; fi
    start_simulator "$work/bin" "$work/app" >/dev/null
    [ -e "$sim_dir/COM7" ] || echo "no link at $sim_dir/COM7"
    [ "$TINTARO_APP_DIR" = "$work/app" ] || echo "TINTARO_APP_DIR=$TINTARO_APP_DIR"
    printf '%s\n' "${TINTARO_EXTRA_PORTS//"$sim_dir/COM7"/@SIM@}"
  )"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: TINTARO_EXTRA_PORTS=$given: expected $expected, got $got"
    failed=1
  fi
done <<'CASES'
-|COM7=@SIM@
X=/path|X=/path:COM7=@SIM@
X=/dev/pts/3:COM3=/tmp/other/COM3|X=/dev/pts/3:COM3=/tmp/other/COM3:COM7=@SIM@
:X=/path::|X=/path:COM7=@SIM@
COM7=/dev/mine:X=/path|X=/path:COM7=@SIM@
 COM7 =/dev/mine|COM7=@SIM@
COM70=/dev/other|COM70=/dev/other:COM7=@SIM@
CASES
exit "$failed"
