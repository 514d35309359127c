// The main() of every test program: broken pipes ignored, offscreen windows, a fixed locale and
// zone, a private data home, the disk's writes done at once, and a test that leaves a seam set
// failing by the seam's name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/disk_writes.h"
#include "platform/test_resets.h"
#include "thread_sanitizer_process_start.h"

namespace {

// A test double left in a seam would answer for the next test: the test that left it fails, and
// the seams go back to the real things before the next one starts.
class SeamCheck final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::vector<std::string> left = platform::Seams_Still_Set();
        if (left.empty()) return;
        std::string names;
        for (const std::string& n : left) names += " " + n;
        ADD_FAILURE() << "the test left these seams set (a fixture derives from testsupport::Guarded_Test):" << names;
        platform::Run_Test_Resets();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The fake servers write to clients that may already have hung up, as the program does;
    // a broken pipe is the write's error, never the test program's end.
    std::signal(SIGPIPE, SIG_IGN);
    testsupport::Start_Processes_As_Copies();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("TZ", "UTC", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_TIME");
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        ::unsetenv(proxy);
    QTemporaryDir home;  // never the user's own data
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit().constData(), 1);
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // A write that waits for the disk runs at once here, so a test reads what it wrote; the tests
    // of the disk thread itself turn it on.
    modTLMain::Set_Disk_Writes_Inline(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamCheck);
    return RUN_ALL_TESTS();
}
