#!/usr/bin/env bash
# Runs the single figures of two builds of bench_measure2 one after the
# other, RUNS times each (interleaved, so that the machine's load falls on
# both alike):
#   compare.sh BEFORE_BIN AFTER_BIN [RUNS]
set -u
before=$1
after=$2
runs=${3:-3}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} LC_ALL=C.UTF-8
figure() {
  for ((i = 1; i <= runs; i++)); do
    echo "before: $("$before" 100 "$@" 2>/dev/null | tail -1)"
    echo "after:  $("$after" 100 "$@" 2>/dev/null | tail -1)"
  done
}
figure ui 1000
figure delete 100000
runs=1 figure ui 30000
