// thread_sanitizer_process_start.h — in the ThreadSanitizer build of the tests, a process that Qt
// starts (QProcess) is made as a copy of the test program, so the sanitizer keeps watching the test
// program's own threads after it (thread_sanitizer_process_start.cpp says why).
#pragma once

namespace testsupport {

// Called by every test program's main(): it links the replacement in (nothing to do otherwise).
void Start_Processes_As_Copies();

}  // namespace testsupport
