/*
 * Ends the process through one path: an optional hook sees the exit code first, then each cleanup
 * registered by key runs once in key order, all output streams are flushed, and _exit ends the
 * process without running static destructors or atexit handlers. Registering twice under one key
 * keeps only the later cleanup.
 */
#include "platform/process.h"
#include "platform/test_resets.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace platform {
namespace {
std::function<void(int)>& hook() {
    static std::function<void(int)> h;
    return h;
}
std::map<std::string, std::function<void()>>& cleanups() {
    static std::map<std::string, std::function<void()>> c;
    return c;
}
}  // namespace

void atProcessExit(const char* key, std::function<void()> cleanup) { cleanups()[key] = std::move(cleanup); }

void exitProcess(int code) {
    if (hook()) hook()(code);
    // The map is moved out and cleared before any cleanup runs, so a cleanup that registers
    // another finds an empty map and nothing in it runs twice.
    auto pending = std::move(cleanups());
    cleanups().clear();
    for (auto& [key, cleanup] : pending)
        if (cleanup) cleanup();
    std::fflush(nullptr);
    ::_exit(code);
}

void setExitHookForTests(std::function<void(int)> h) { hook() = std::move(h); }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetExitHookForTestsReset(platform::ResetFloor::Platform, "platform::setExitHookForTests",
    [] { platform::setExitHookForTests({}); },
    [] { return static_cast<bool>(platform::hook()); });
}  // namespace
