// disk_writes.h — the writes that wait for the disk, done off the event loop.
//
// A whole save of the item store or of the settings, and a bid's mark, end with a sync: while
// another program writes hard to the same disk, one sync can take a second or more. They run here,
// on one thread of the program's own, in the order they were asked, so nothing the event loop does
// (a tick, a bid's second, a window) waits for them; what each found is handed back to the event
// loop's thread. A read, copy or removal of a file that still has a write waiting here waits for
// that write first (whole_file.h does so), so the program never reads an older file than it wrote;
// every end of the program waits for all of them.
#pragma once

#include <functional>
#include <string>

namespace modTLMain {

// Runs `write` (true when it succeeded) on the disk thread after every write asked before it; then
// `done` with its result on the event loop's thread. `path` names the file it writes ("" none).
// Run at once on the caller's thread, done included, while writes are inline (the test programs).
void Write_Behind(const std::string& path, std::function<bool()> write, std::function<void(bool)> done = {});
// Waits until every write asked for `path` ("" every write) has ended, and runs the `done`s of the
// writes that ended. Never called on the disk thread.
void Wait_For_Disk_Writes(const std::string& path = {});
// True while a write for `path` ("" any) is still to end.
bool Disk_Writes_Waiting(const std::string& path = {});
// True on the disk thread.
bool On_Disk_Thread();

// Tests: true runs each write at once on the caller's thread (the test programs' default), false
// on the disk thread as the program does. Holding keeps the disk thread from starting its next
// write until released, as a disk that does not answer.
void Set_Disk_Writes_Inline(bool inlineWrites);
bool Disk_Writes_Inline();
void Hold_Disk_Writes_For_Tests(bool hold);

}  // namespace modTLMain
