#!/usr/bin/env bash
# Builds the unit tests of the rooms whose state crosses threads with ThreadSanitizer (build-tsan/)
# and runs them: platform (the clock's watchers and holds, the hand-over to the UI thread, the input
# journal), foundation (the disk thread), service (the sender), items (the marks of bids in flight,
# the store's saves and the end-time zones on the disk thread) and bidding (the armed placing, the
# mail transport). A data race, a lock taken in two orders or a thread never joined fails the run.
# What the sanitizer leaves alone inside the system's libraries, which it cannot see into, is in
# scripts/tsan.supp, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/thread_sanitized_build.sh
built=$(date +%s)

export QT_QPA_PLATFORM=offscreen
# Every report is written (the program goes on, and fails at its end).
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=0:second_deadlock_stack=1:print_suppressions=0"
status=0
ctest --test-dir build-tsan --output-on-failure -R '^(platform|foundation|service|items|bidding)$' \
  -j "$(nproc)" --timeout 1800 || status=$?
echo "Thread-sanitized build $((built - start)) s, tests $(( $(date +%s) - built )) s"
exit "$status"
