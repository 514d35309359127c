#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# (build-asan/) and runs them. A use of freed memory, a leak in the program's own code or any
# undefined behaviour fails the run. The end-to-end tests, which start the program under their own
# X server, run in the normal build only.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/sanitized_build.sh
built=$(date +%s)

supp="$PWD/scripts/lsan.supp"
export QT_QPA_PLATFORM=offscreen
# The web engine (not built with the sanitizer) frees some of its own objects through a base class
# of another size, which the allocator would report as a mismatch of new and delete; that one check
# is off, for the whole process, since the sanitizer cannot tell whose code the delete is in.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0:check_initialization_order=1:strict_init_order=1:new_delete_type_mismatch=0"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
ctest --test-dir build-asan --output-on-failure -LE e2e -j "$(nproc)" --timeout 1800 || status=$?
echo "Sanitized build $((built - start)) s, tests $(( $(date +%s) - built )) s"
exit "$status"
