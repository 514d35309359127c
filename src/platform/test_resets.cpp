// test_resets.cpp — the list of registered resets, linked before main() and run by the tests.
#include "platform/test_resets.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
// Constant-initialised, so a registration made before main() in any order finds it ready.
const TestReset* g_first = nullptr;
}  // namespace

TestReset::TestReset(ResetFloor floor, const char* name, void (*reset)(), bool (*seamSet)()) noexcept
    : m_floor(floor), m_name(name), m_reset(reset), m_seamSet(seamSet), m_next(g_first) {
    g_first = this;
}

void Run_Test_Resets() {
    std::vector<const TestReset*> all;
    for (const TestReset* r = g_first; r; r = r->m_next) all.push_back(r);
    std::sort(all.begin(), all.end(), [](const TestReset* a, const TestReset* b) {
        if (a->m_floor != b->m_floor) return a->m_floor > b->m_floor;
        return std::strcmp(a->m_name, b->m_name) < 0;
    });
    for (const TestReset* r : all) r->m_reset();
}

std::vector<std::string> Seams_Still_Set() {
    std::vector<std::string> names;
    for (const TestReset* r = g_first; r; r = r->m_next)
        if (r->m_seamSet && r->m_seamSet()) names.emplace_back(r->m_name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
