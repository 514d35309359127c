/*
 * Starts other programs detached from this process through one shared launcher. programLauncher()
 * returns the test double set by setProgramLauncherForTests when one is set, else a function-local
 * ProcessLauncher that converts program, arguments and working folder to Qt strings. Passing
 * nullptr returns to the real launcher.
 */
#include "platform/program_launcher.h"
#include "platform/test_resets.h"

#include <QProcess>
#include <QStringList>

namespace platform {
namespace {

class ProcessLauncher final : public ProgramLauncher {
public:
    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder) override {
        QStringList args;
        for (const std::string& a : arguments) args << QString::fromStdString(a);
        // The result only says whether the start succeeded; a detached child's exit status is
        // never seen here.
        return QProcess::startDetached(QString::fromStdString(program), args, QString::fromStdString(workingFolder));
    }
};

ProgramLauncher* g_override = nullptr;

}  // namespace

ProgramLauncher& programLauncher() {
    static ProcessLauncher system;
    return g_override ? *g_override : system;
}

void setProgramLauncherForTests(ProgramLauncher* l) { g_override = l; }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetProgramLauncherForTestsReset(platform::ResetFloor::Platform, "platform::setProgramLauncherForTests",
    [] { platform::setProgramLauncherForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
