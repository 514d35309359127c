#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <optional>

#include "dead_run_lock.h"
#include "fake_clock.h"
#include "file_size_limit.h"
#include "platform/single_instance.h"
#include "global_state_guard.h"
#include "platform/timers.h"

using platform::SingleInstance;
using Outcome = platform::SingleInstance::Outcome;

namespace {

// A private data folder and runtime folder for one test ($XDG_RUNTIME_DIR points there).
class SingleInstanceTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        if (const char* r = std::getenv("XDG_RUNTIME_DIR")) oldRuntime = r;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::string dataFolder(const char* name = "data") {
        QDir(home.path()).mkpath(name);
        return (home.path() + "/" + name + "/").toStdString();
    }
    QTemporaryDir home;
    QTemporaryDir runtime;
    std::optional<std::string> oldRuntime;
};

TEST_F(SingleInstanceTest, ALaterStartHandsOverAndOtherFoldersDoNotMeet) {
    SingleInstance first(dataFolder());
    int shown = 0;
    ASSERT_EQ(first.start([&] { ++shown; }), Outcome::First);

    SingleInstance other(dataFolder("other"));
    EXPECT_EQ(other.start([] {}), Outcome::First);

    SingleInstance second(dataFolder());
    EXPECT_EQ(second.start([] {}), Outcome::HandedOver);
    EXPECT_TRUE(platform::timers().waitUntil([&] { return shown == 1; }, 5000));
}

// The lock and socket live where no other user can put or hold them, and go when the program ends.
TEST_F(SingleInstanceTest, LockAndSocketLiveInAPrivateFolderAndGoAtTheEnd) {
    const std::string data = dataFolder();
    struct Case {
        // "private", "shared" (group and others may write), "in an open folder" (a private one in a
        // folder all may write in, which is not sticky), or "unset"
        const char* runtimeMode;
        bool inRuntime;
    };
    QTemporaryDir openBase;
    const std::string openRuntime = openBase.path().toStdString() + "/run";
    QDir().mkpath(QString::fromStdString(openRuntime));
    ::chmod(openRuntime.c_str(), 0700);
    ::chmod(openBase.path().toLocal8Bit().constData(), 0777);
    for (const Case c :
         {Case{"private", true}, Case{"shared", false}, Case{"in an open folder", false}, Case{"unset", false}}) {
        const std::string mode = c.runtimeMode;
        if (mode == "unset") ::unsetenv("XDG_RUNTIME_DIR");
        if (mode == "shared") QFile::setPermissions(runtime.path(), QFileDevice::Permissions(0x7777));
        if (mode == "in an open folder") ::setenv("XDG_RUNTIME_DIR", openRuntime.c_str(), 1);
        SingleInstance first(data);
        const std::string folder = c.inRuntime ? runtime.path().toStdString() + "/" : data;
        EXPECT_EQ(QFileInfo(QString::fromStdString(first.lockPath())).absolutePath().toStdString() + "/", folder)
            << c.runtimeMode;
        EXPECT_EQ(QFileInfo(QString::fromStdString(first.socketPath())).absolutePath().toStdString() + "/", folder)
            << c.runtimeMode;
        ASSERT_EQ(first.start([] {}), Outcome::First) << c.runtimeMode;
        EXPECT_TRUE(QFile::exists(QString::fromStdString(first.lockPath())));
        EXPECT_TRUE(QFile::exists(QString::fromStdString(first.socketPath())));
        first.release();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(first.lockPath()))) << c.runtimeMode;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(first.socketPath()))) << c.runtimeMode;
    }
}

// A data folder too deep for a socket address still gets its lock: a later start cannot hand
// over, but it cannot start a second instance either.
TEST_F(SingleInstanceTest, ADataFolderTooDeepForASocketKeepsItsLock) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string deep = dataFolder(std::string(110, 'd').c_str());
    SingleInstance first(deep);
    EXPECT_EQ(first.socketPath(), "");
    EXPECT_EQ(first.lockPath(), deep + "TolvaneRerodeII.lock");
    ASSERT_EQ(first.start([] {}), Outcome::First);
    testsupport::FakeTime time;
    SingleInstance second(deep);
    EXPECT_EQ(second.start([] {}), Outcome::Held);
}

// The lock is held and nobody answers (the holder hangs, or is still starting): the later
// start keeps trying for a while, then gives up rather than run beside it.
TEST_F(SingleInstanceTest, AHeldLockWithoutAnAnswerIsNeverRunBeside) {
    const std::string data = dataFolder();
    SingleInstance probe(data);
    QLockFile holder(QString::fromStdString(probe.lockPath()));
    ASSERT_TRUE(holder.tryLock(0));

    testsupport::FakeTime time;
    const qint64 started = time.clock.tickMs();
    SingleInstance second(data);
    EXPECT_EQ(second.start([] {}), Outcome::Held);
    EXPECT_GE(time.clock.tickMs() - started, SingleInstance::kHandOverMs);
    EXPECT_LE(time.clock.tickMs() - started, SingleInstance::kHandOverMs + 2 * SingleInstance::kRetryMs);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(second.socketPath())));

    // A holder that lets go within the tries leaves the start to this process.
    platform::Timer letGo([&] { holder.unlock(); });
    letGo.setInterval(1000);
    letGo.setEnabled(true);
    SingleInstance third(data);
    EXPECT_EQ(third.start([] {}), Outcome::First);
}

// The lock a killed run left is taken over. When no new lock can be written in its place (a full
// disk), the start learns so at once and why, never taking it for another run that holds the
// folder; a run that does hold it still gets the hand-over, full disk or not.
TEST_F(SingleInstanceTest, ALockLeftByAKilledRunIsTakenOverOrTheStartLearnsWhyNot) {
    ::unsetenv("XDG_RUNTIME_DIR");  // the lock in the data folder, as without a runtime folder
    struct Case {
        const char* what;
        bool diskFull;
        bool firstRuns;  // a run of the same folder that holds the lock and answers
        Outcome outcome;
        int writeError;
    };
    const Case cases[] = {
        {"a dead run's lock", false, false, Outcome::First, 0},
        {"a dead run's lock on a full disk", true, false, Outcome::NotWritable, EFBIG},
        {"a running first on a full disk", true, true, Outcome::HandedOver, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = dataFolder(c.what);
        std::optional<SingleInstance> first;
        if (c.firstRuns) {
            first.emplace(data);
            ASSERT_EQ(first->start([] {}), Outcome::First);
        } else {
            ASSERT_TRUE(testsupport::Leave_Dead_Runs_Lock(SingleInstance(data).lockPath()));
        }
        testsupport::FakeTime time;
        const qint64 started = time.clock.tickMs();
        SingleInstance next(data);
        std::optional<testsupport::FileSizeLimit> full;
        if (c.diskFull) full.emplace(0);
        const Outcome outcome = next.start([] {});
        full.reset();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(next.writeError(), c.writeError);
        if (c.outcome == Outcome::NotWritable)
            EXPECT_LT(time.clock.tickMs() - started, SingleInstance::kRetryMs) << "it waited for a run that is gone";
        if (c.outcome == Outcome::First) {
            qint64 pid = 0;
            QString host, app;
            QLockFile taken(QString::fromStdString(next.lockPath()));
            ASSERT_TRUE(taken.getLockInfo(&pid, &host, &app));
            EXPECT_EQ(pid, QCoreApplication::applicationPid()) << "the lock is this run's now";
        }
        EXPECT_EQ(
            QDir(QString::fromStdString(data)).entryList(QDir::Files | QDir::Hidden | QDir::System).filter("probe"),
            QStringList())
            << "nothing is left of the look at the folder";
    }
}

// What a crashed run leaves (a socket file nobody listens on, no lock held) is taken over.
TEST_F(SingleInstanceTest, ASocketLeftByACrashIsTakenOver) {
    const std::string data = dataFolder();
    SingleInstance next(data);
    QFile left(QString::fromStdString(next.socketPath()));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    int shown = 0;
    ASSERT_EQ(next.start([&] { ++shown; }), Outcome::First);
    SingleInstance later(data);
    EXPECT_EQ(later.start([] {}), Outcome::HandedOver);
    EXPECT_TRUE(platform::timers().waitUntil([&] { return shown == 1; }, 5000));
}

}  // namespace
