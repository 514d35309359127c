// test_resets.h — how every process-wide value and every test seam goes back to its start.
//
// A module that keeps a global or a set…ForTests seam makes one TestReset at namespace scope in
// the .cpp file (or inline in the header) that holds the global: the reset lives beside what it
// resets, so every global linked into a test program is registered and none is forgotten. The
// tests' Global_State_Guard (tests/support/global_state_guard.h) runs them all; the program itself
// only pays for the registration, a pointer link made before main().
#pragma once

#include <string>
#include <vector>

namespace platform {

// The floor a module lives on. Resets run from the top floor down, so a room's reset (a bid
// request cancelled) still finds the rooms below it (the session it ran on) as they were.
enum class ResetFloor { Platform, Foundation, Service, Items, Bidding, Rooms };

class TestReset {
public:
    // `name` says what is reset (shown when a seam was left set); `seamSet`, for a seam, says whether
    // a test double is in it now.
    TestReset(ResetFloor floor, const char* name, void (*reset)(), bool (*seamSet)() = nullptr) noexcept;
    TestReset(const TestReset&) = delete;
    TestReset& operator=(const TestReset&) = delete;

private:
    friend void Run_Test_Resets();
    friend std::vector<std::string> Seams_Still_Set();
    ResetFloor m_floor;
    const char* m_name;
    void (*m_reset)();
    bool (*m_seamSet)();
    const TestReset* m_next;
};

// Runs every registered reset, the top floor first, by name within a floor.
void Run_Test_Resets();
// The names of the registered seams that hold a test double now.
std::vector<std::string> Seams_Still_Set();

}  // namespace platform
