#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (windows offscreen); then builds the unit
# tests again with the address, leak and undefined-behaviour sanitizers (build-asan/) and runs them,
# and those of the rooms that share state across threads with the thread sanitizer (build-tsan/).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
bash scripts/build.sh -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON
(
  export QT_QPA_PLATFORM=offscreen
  cd build
  ctest --output-on-failure -j "$(nproc)" --timeout 900
)
bash scripts/sanitized_tests.sh
bash scripts/thread_sanitized_tests.sh
