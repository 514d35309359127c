#!/usr/bin/env bash
# Configures build-asan/ with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer compiled
# in, and builds the unit test programs that sanitized_tests.sh runs with the programs they start.
# Any undefined behaviour stops the program. Line tables (-g1) are enough for the sanitizers' reports.
# Extra arguments go to the configure step; with target names after "--", only those are built.
# SANITIZED_BUILD_DIR and SANITIZER_FLAGS name another build folder and other sanitizers
# (thread_sanitized_build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
configure_args=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  configure_args+=("$1"); shift
done
build_dir="${SANITIZED_BUILD_DIR:-build-asan}"
SAN_FLAGS="${SANITIZER_FLAGS:--fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS="$SAN_FLAGS" -DCMAKE_CXX_FLAGS="$SAN_FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN_FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$SAN_FLAGS" \
  -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_E2E=OFF "${configure_args[@]}"
# Without target names: everything the configuration holds, which is the test programs and the
# programs they start (no benchmarks, no end-to-end tests).
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"}
