/*
 * Reads facts about the running system: file contents, memory use, the effective user id and group
 * names. systemFacts() returns a test double when one is set, else a function-local
 * RealSystemFacts whose memoryStatus reads /proc/meminfo through its own readFile.
 */
#include "platform/system_facts.h"
#include "platform/test_resets.h"

#include <grp.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace platform {
namespace {

class RealSystemFacts final : public SystemFacts {
public:
    std::optional<std::string> readFile(const std::string& path) const override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        // A file that opens but fails partway through the read gives nullopt, not a partial text.
        if (in.bad()) return std::nullopt;
        return s.str();
    }

    std::optional<MemoryStatus> memoryStatus() const override {
        struct sysinfo si{};
        if (::sysinfo(&si) != 0 || si.totalram == 0) return std::nullopt;
        // sysinfo counts sizes in units of mem_unit bytes; a unit of 0 is taken as 1.
        const unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
        MemoryStatus m;
        m.totalBytes = static_cast<unsigned long long>(si.totalram) * unit;
        // Memory the kernel can hand out at once counts as free (page cache included), when it says so.
        unsigned long long available = (static_cast<unsigned long long>(si.freeram) + si.bufferram) * unit;
        if (auto info = readFile("/proc/meminfo")) {
            std::istringstream lines(*info);
            std::string key;
            unsigned long long kb = 0;
            std::string unitWord;
            // Lines read "Key: number kB"; getline drops the rest of each line. MemAvailable
            // 2000000 gives 2048000000 bytes.
            while (lines >> key >> kb) {
                std::getline(lines, unitWord);
                if (key == "MemAvailable:") {
                    available = kb * 1024ULL;
                    break;
                }
            }
        }
        // The cap keeps the subtraction from wrapping: 8 GiB total with 2 GiB available gives
        // (8−2)*100/8 = 75.
        if (available > m.totalBytes) available = m.totalBytes;
        m.loadPercent = static_cast<int>((m.totalBytes - available) * 100 / m.totalBytes);
        return m;
    }

    unsigned effectiveUserId() const override { return static_cast<unsigned>(::geteuid()); }

    std::vector<std::string> groupNames() const override {
        std::vector<std::string> names;
        const int n = ::getgroups(0, nullptr);
        // The first getgroups call only counts; if the second fails, only the effective group is
        // left, which is appended in every case.
        std::vector<gid_t> ids(n > 0 ? static_cast<size_t>(n) : 0);
        if (n > 0 && ::getgroups(n, ids.data()) < 0) ids.clear();
        ids.push_back(::getegid());
        for (gid_t g : ids)
            if (const group* gr = ::getgrgid(g)) names.emplace_back(gr->gr_name);
        return names;
    }
};

SystemFacts* g_override = nullptr;

}  // namespace

SystemFacts& systemFacts() {
    static RealSystemFacts real;
    return g_override ? *g_override : real;
}

void setSystemFactsForTests(SystemFacts* f) { g_override = f; }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetSystemFactsForTestsReset(platform::ResetFloor::Platform, "platform::setSystemFactsForTests",
    [] { platform::setSystemFactsForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
