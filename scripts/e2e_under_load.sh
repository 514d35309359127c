#!/usr/bin/env bash
# Runs the end-to-end tests as a small, busy CI machine would: pinned to two cores (0 and 1) with
# busy loops on each of them beside the tests (LOOPS per core, default 1), `runs` times in a row
# (default 3); stops at the first run that fails. Every loop it starts it ends by its PID.
#   [LOOPS=n] scripts/e2e_under_load.sh [runs] [build folder] [ctest arguments...]
set -uo pipefail
runs=${1:-3}
build=${2:-build}
shift 2 2>/dev/null || shift $#
cd "$(dirname "$0")/.."
loops=()
stop_loops() { for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done; }
trap stop_loops EXIT
for core in 0 1; do
  for _ in $(seq 1 "${LOOPS:-1}"); do
    taskset -c "$core" bash -c 'while :; do :; done' &
    loops+=($!)
  done
done
for run in $(seq 1 "$runs"); do
  start=$(date +%s)
  if ! (cd "$build" && QT_QPA_PLATFORM=offscreen taskset -c 0,1 ctest -L e2e --output-on-failure "$@"); then
    echo "e2e run $run of $runs failed after $(( $(date +%s) - start )) s"
    exit 1
  fi
  echo "e2e run $run of $runs passed in $(( $(date +%s) - start )) s"
done
