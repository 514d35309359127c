// global_state_guard.h — every test starts and ends with the program's globals at their start.
//
// Global_State_Guard runs every registered reset (platform/test_resets.h) when it is made and
// when it ends: every process-wide value back to its start, every set…ForTests seam back to the
// real thing. A fixture derives from Guarded_Test (or holds a guard as its first member) instead of
// listing resets of its own, so a new global is reset in one place: the TestReset beside it.
// Seams_Left_Set() names the seams still set; the test main checks it after every test.
#pragma once

#include <gtest/gtest.h>

#include "platform/test_resets.h"

namespace testsupport {

class Global_State_Guard {
public:
    Global_State_Guard() { platform::Run_Test_Resets(); }
    ~Global_State_Guard() { platform::Run_Test_Resets(); }
    Global_State_Guard(const Global_State_Guard&) = delete;
    Global_State_Guard& operator=(const Global_State_Guard&) = delete;
};

// A fixture whose test starts after the guard's resets and whose members are gone before its end.
template <class Base = ::testing::Test>
class Guarded : public Base {
    Global_State_Guard m_globalStateGuard;
};
using Guarded_Test = Guarded<>;
template <class Param>
using Guarded_Test_With_Param = Guarded<::testing::TestWithParam<Param>>;

}  // namespace testsupport
