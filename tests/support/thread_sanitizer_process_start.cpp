// thread_sanitizer_process_start.cpp — a process that Qt starts is made as a copy of the test
// program in the ThreadSanitizer build.
//
// QProcess starts its child with clone(CLONE_VM | CLONE_VFORK): until it executes the new program,
// the child runs in the parent's memory, on the parent's thread state. The sanitizer's runtime takes
// every clone for a fork and, in the child, marks its state as a process forked with threads running:
// a mark that lands in the parent's memory. From then on the parent's main thread is no longer
// watched at all (its races go unseen), and the next thread it starts ends the test program. As the
// runtime does for vfork itself, such a clone is made a plain copy here (the child has its own
// memory), and handed to the runtime, which then tells parent and child apart. Nothing changes in
// the other builds.
#include "thread_sanitizer_process_start.h"

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

// The test program's own clone stands before the runtime's and the C library's.
extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list more;
    va_start(more, arg);
    pid_t* parentTid = va_arg(more, pid_t*);
    void* tls = va_arg(more, void*);
    pid_t* childTid = va_arg(more, pid_t*);
    va_end(more);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto runtimes = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && !(flags & CLONE_THREAD)) flags &= ~(CLONE_VM | CLONE_VFORK);
    return runtimes(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif

namespace testsupport {

void Start_Processes_As_Copies() {}

}  // namespace testsupport
