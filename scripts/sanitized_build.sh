#!/usr/bin/env bash
# Configures build-asan/ with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer compiled
# in, and builds the unit test programs that sanitized_tests.sh runs (with the programs they start).
# Any undefined behaviour stops the program. Line tables (-g1) are enough for the sanitizers' reports.
# Extra arguments go to the configure step; with target names after "--", only those are built.
set -euo pipefail
cd "$(dirname "$0")/.."
configure_args=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  configure_args+=("$1"); shift
done
SAN_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS="$SAN_FLAGS" -DCMAKE_CXX_FLAGS="$SAN_FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN_FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$SAN_FLAGS" \
  -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_E2E=OFF "${configure_args[@]}"
if [ ${#targets[@]} -eq 0 ]; then
  # The programs of the tests ctest runs here; what they start is built as their dependency.
  mapfile -t targets < <(ctest --test-dir build-asan --show-only=json-v1 -LE e2e | python3 -c '
import json, os, sys
seen = []
for test in json.load(sys.stdin)["tests"]:
    name = os.path.basename(test["command"][0])
    if name not in seen:
        seen.append(name)
print("\n".join(seen))')
fi
cmake --build build-asan -j "${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"
