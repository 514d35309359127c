// The global-state guard: what a test leaves in a global or a seam is gone when the next test
// starts, the resets run from the top floor down, and a seam still set is named.
#include "global_state_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "foundation/config_store.h"
#include "foundation/startup.h"
#include "platform/clock.h"
#include "platform/locale_info.h"
#include "platform/message_box.h"
#include "scripted_boxes.h"

namespace {

// Two registrations of this test's own, on two floors, that record the order they ran in.
std::vector<std::string> g_ran;
const platform::TestReset kItemsFloor(platform::ResetFloor::Items, "guard test: items", [] { g_ran.push_back("items"); });
const platform::TestReset kServiceFloor(platform::ResetFloor::Service, "guard test: service",
                                        [] { g_ran.push_back("service"); });

struct Dirt {
    const char* what;
    std::function<void()> leave;       // what a careless test leaves behind
    std::function<bool()> isClean;     // true when the global or the seam is at its start
    const char* seamName;              // the seam's name in Seams_Still_Set(), or nullptr
};

TEST(GlobalStateGuard, WhatATestLeavesIsGoneWhenTheGuardEnds) {
    static testsupport::FakeClock fakeClock;
    static testsupport::ScriptedMessageBoxes boxes;
    const std::vector<Dirt> table = {
        {"a setting", [] { modTLC::Set_Config_Value("Main", "Left", "1"); },
         [] { return modTLC::Get_Config_Value("Main", "Left").empty(); }, nullptr},
        {"the data folder", [] { modTLMain::DataFolder = "/nowhere/"; }, [] { return modTLMain::DataFolder.empty(); },
         nullptr},
        {"the clock seam", [] { platform::setClockForTests(&fakeClock); },
         [] { return &platform::clock() != &fakeClock; }, "platform::setClockForTests"},
        {"the message box seam", [] { platform::setMessageBoxesForTests(&boxes); },
         [] { return &platform::messageBoxes() != &boxes; }, "platform::setMessageBoxesForTests"},
        {"the user's locale", [] { platform::setUserLocaleForTests("de_DE"); },
         [] { return platform::userLocaleName() != "de_DE"; }, "platform::setUserLocaleForTests"},
    };
    for (const Dirt& d : table) {
        SCOPED_TRACE(d.what);
        {
            testsupport::Global_State_Guard guard;
            ASSERT_TRUE(d.isClean());
            d.leave();
            ASSERT_FALSE(d.isClean());
            const std::vector<std::string> set = platform::Seams_Still_Set();
            if (d.seamName) EXPECT_EQ(set, std::vector<std::string>{d.seamName});
            else EXPECT_TRUE(set.empty());
        }
        EXPECT_TRUE(d.isClean());
        EXPECT_TRUE(platform::Seams_Still_Set().empty());
    }
}

TEST(GlobalStateGuard, ResetsRunFromTheTopFloorDown) {
    testsupport::Global_State_Guard guard;
    g_ran.clear();
    platform::Run_Test_Resets();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"items", "service"}));
}

}  // namespace
