#!/usr/bin/env bash
# Configures and builds the programs and their unit tests in build-asan/, with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer compiled in. Any undefined behaviour stops the program.
set -euo pipefail
cd "$(dirname "$0")/.."
SAN_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_C_FLAGS="$SAN_FLAGS" -DCMAKE_CXX_FLAGS="$SAN_FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN_FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$SAN_FLAGS" \
  -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_E2E=OFF "$@"
cmake --build build-asan -j "${BUILD_JOBS:-$(nproc)}"
