#!/usr/bin/env bash
# Configures build-tsan/ with ThreadSanitizer compiled in, as sanitized_build.sh configures its own,
# and builds the unit test programs of the rooms whose state crosses threads (the ones
# thread_sanitized_tests.sh runs). Extra arguments go to the configure step; with target names after
# "--", only those are built.
set -euo pipefail
cd "$(dirname "$0")/.."
args=("$@")
case " $* " in
  *" -- "*) ;;
  *) args+=(-- test_platform test_foundation test_service test_items test_bidding) ;;
esac
SANITIZED_BUILD_DIR=build-tsan SANITIZER_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  exec bash scripts/sanitized_build.sh "${args[@]}"
