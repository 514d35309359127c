// A start that can't go on, as its user meets it: a box says why and names the folder, standard
// error says the same, Enter closes the box and the program ends with status 1, having written
// nothing. The reasons: a killed run's lock on a full disk (the next start, with room again, takes
// the lock over and shows the main window), a data folder in a folder all may write in, and a data
// folder of another user (this one needs the tests to run as root, who can give a folder away; run
// as a user it is left out, and the unit tests hold it through the ownership check's seam).
#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e_program.h"

using namespace testsupport;

namespace {

// The installed program started on the X server with standard error of its own; `diskFull`: no
// file it writes can grow (as on a full disk).
void Start_Program(E2EProgram& e, QProcess& program, bool diskFull) {
    if (!e.installed.installed) e.install();
    program.setProcessEnvironment(Program_Environment(
        e.x, e.data, e.installed, e.fake.connectTo() + ";" + e.daytime.connectTo(), FakeService::caFile()));
    if (diskFull) {
        program.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
    }
    program.start(e.installed.program, {});
    program.waitForStarted(kStateDeadlineMs);
}

TEST(StartThatStops, TheBoxAndStandardErrorSayWhyAndNothingIsWritten) {
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    struct Case {
        const char* what;
        bool diskFull;
        std::function<void(E2EProgram&)> prepare;            // after the install and the settings
        std::function<std::string(const E2EProgram&)> says;  // the reason standard error gives
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"a killed run's lock on a full disk", true,
         [](E2EProgram& e) {
             RunningProgram killed = e.start();
             ASSERT_NE(e.waitForMainWindow(), 0u) << e.input.visibleWindows() << killed.output();
             killed.process().kill();  // as the user's kill -9 would end it: its lock stays
             killed.process().waitForFinished(kStateDeadlineMs);
             ASSERT_TRUE(e.data.exists("TolvaneRerodeII.lock"));
         },
         [](const E2EProgram& e) {
             return "Tolvane Rerode II can't start: no file can be written in its folder " + e.data.dataFolder() +
                    " The system says: File too large. The disk that holds it is full, or you may write no more there. "
                    "Make room "
                    "on it, then start the program again.";
         }},
        {"a data folder in a folder all may write in", false,
         [](E2EProgram& e) { ::chmod(e.data.home().c_str(), 0777); },
         [](const E2EProgram& e) {
             return "Tolvane Rerode II does not use its data folder " + e.data.dataFolder() +
                    " Other users may write in the folder " + e.data.home() + " on the way to it (mode 0777)";
         }},
        {"a data folder of another user", false,
         [&](E2EProgram& e) {
             const std::string folder = e.data.dataFolder().substr(0, e.data.dataFolder().size() - 1);
             ::chmod(folder.c_str(), 0777);
             ASSERT_EQ(::chown(folder.c_str(), other, other), 0);
         },
         [&](const E2EProgram& e) {
             return "Tolvane Rerode II does not use its data folder " + e.data.dataFolder() +
                    " It belongs to another user (user id " + std::to_string(other) + ").";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "Left out (it needs the tests to run as root): " << c.what << std::endl;
            continue;
        }
        E2EProgram e;
        ASSERT_TRUE(e.x.running()) << e.x.error();
        e.install();
        e.writeConfig("Sound=0\r\n");
        c.prepare(e);
        if (HasFatalFailure()) return;
        const std::string config = e.data.read("tl2cf.dat");

        QProcess program;
        Start_Program(e, program, c.diskFull);
        ASSERT_EQ(program.state(), QProcess::Running);
        const qulonglong box = e.input.waitForWindow("^Tolvane Rerode II$");
        ASSERT_NE(box, 0u) << e.input.visibleWindows() << program.readAllStandardError().toStdString();
        std::string said;
        EXPECT_TRUE(waitUntil(
            [&] {
                said += program.readAllStandardError().toStdString();
                return said.find("TolvaneRerodeII: " + c.says(e)) != std::string::npos;
            },
            kStateDeadlineMs))
            << said;
        EXPECT_EQ(program.state(), QProcess::Running) << "it ended before the box was closed";
        EXPECT_EQ(e.waitForMainWindow(0, 500), 0u) << "a main window showed";

        e.input.key(box, "Return");
        ASSERT_TRUE(program.waitForFinished(kStateDeadlineMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(e.data.read("tl2cf.dat"), config);

        if (c.diskFull) {  // room on the disk again: the killed run's lock is taken over
            QProcess next;
            Start_Program(e, next, false);
            EXPECT_NE(e.waitForMainWindow(), 0u)
                << e.input.visibleWindows() << next.readAllStandardError().toStdString();
            next.kill();
            next.waitForFinished(kStateDeadlineMs);
        } else {
            EXPECT_FALSE(e.data.exists("OperationLog.txt"));
            EXPECT_FALSE(e.data.exists("ErrorLog.txt"));
        }
    }
}

}  // namespace
