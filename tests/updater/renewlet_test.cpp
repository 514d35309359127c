// The updater on the fake clock, in a folder of its own with a stand-in program: the files are
// real, the processes, the start and the message box are recorded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_clock.h"
#include "global_state_guard.h"
#include "platform/file_names.h"
#include "platform/file_version.h"
#include "updater/renewlet.h"

using namespace Renewlet;

namespace {

// Returns "<missing>" rather than an empty string when the file cannot be opened, so a check can
// tell an absent file from an empty one.
std::string readAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

// ASSERT_TRUE can only return from this void helper, so a failed open skips the write but the
// calling test keeps running and fails later on the file's content.
void write(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Real file operations; recorded processes, starts and messages; scripted failures.
class RecordingOps final : public UpdaterOps {
public:
    bool exists(const std::string& p) override { return realOps().exists(p); }
    long long size(const std::string& p) override { return realOps().size(p); }
    // With renameFails set, every rename reports failure before the disk is touched, so both files
    // stay where they were.
    bool rename(const std::string& from, const std::string& to) override {
        if (renameFails) return false;
        return realOps().rename(from, to);
    }
    bool remove(const std::string& p) override { return realOps().remove(p); }
    bool makeExecutable(const std::string& p) override { return realOps().makeExecutable(p); }
    // Each look uses up one poll. With runningPolls at 3, the first three looks find the program
    // running and the fourth finds it ended; from then on it stays ended.
    bool running(const std::string&) override { return runningPolls > 0 ? (--runningPolls, true) : false; }
    void askToEnd(const std::string& p) override { events.push_back("TERM " + QFileInfo(QString::fromStdString(p)).fileName().toStdString()); }
    // Clearing runningPolls makes the next look find the program gone, so a forced end always ends
    // the waiting.
    void forceEnd(const std::string& p) override { events.push_back("KILL " + QFileInfo(QString::fromStdString(p)).fileName().toStdString()); runningPolls = 0; }
    // Records the file name and each argument in brackets, then reads the file's content at the
    // moment of the start. That shows whether the new or the old program was started. startFails
    // counts failures down: with 1, the first start returns false and a later one succeeds.
    bool startDetached(const std::string& program, const std::vector<std::string>& args) override {
        std::string e = "start " + QFileInfo(QString::fromStdString(program)).fileName().toStdString();
        for (const auto& a : args) e += " [" + a + "]";
        events.push_back(e);
        startedContent = readAll(program);
        if (startFails > 0) {
            --startFails;
            return false;
        }
        return true;
    }
    void showError(const std::string& text, const std::string& title) override { events.push_back("box " + title + ": " + text); }
    void setStatus(const std::string& text) override { events.push_back("status " + text); }

    int runningPolls = 0;  // how many looks still find the program running
    bool renameFails = false;
    int startFails = 0;
    std::vector<std::string> events;
    std::string startedContent;
};

// Each test gets its own temporary folder, fake clock and recording operations.
class RenewletTest : public testsupport::Guarded_Test {
protected:
    std::string folder() const { return dir.path().toStdString() + "/"; }
    std::string program() const { return folder() + platform::kProgramFile; }
    std::string newFile() const { return folder() + kNewFile; }
    // Runs the sequence to its end on the fake clock; the fake seconds it took.
    qint64 run(const std::string& trail) {
        // The updater is driven only by moving the fake clock in 100 ms steps, at most 200 of them
        // (20 fake seconds). If the end callback never fires, EXPECT_TRUE fails and the time spent
        // is still returned.
        Updater u(folder(), trail, ops);
        bool done = false;
        const qint64 start = time.clock.tickMs();
        u.start([&] { done = true; });
        for (int i = 0; i < 200 && !done; ++i) time.advanceMs(100);
        EXPECT_TRUE(done);
        succeeded = u.succeeded();
        // Integer division gives whole seconds, so 10.9 fake seconds counts as 10.
        return (time.clock.tickMs() - start) / 1000;
    }

    QTemporaryDir dir;
    testsupport::FakeTime time;
    RecordingOps ops;
    bool succeeded = false;
};

TEST_F(RenewletTest, TheNewFileTakesThePlaceOfTheProgramWhichStartsWithoutArguments) {
    write(program(), "old program");
    write(newFile(), "new program");
    // The first three looks find the program running, so the updater has to wait before it
    // replaces the file.
    ops.runningPolls = 3;  // the program takes a moment to end
    const qint64 seconds = run("Z");
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(ops.events, (std::vector<std::string>{"status Updating Files", "TERM TolvaneRerodeII",
                                                    "status Restarting Program", "start TolvaneRerodeII"}));
    EXPECT_EQ(ops.startedContent, "new program");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(newFile())));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(program())).isExecutable());
    EXPECT_EQ(readAll(program() + kOldSuffix), "old program");  // the program deletes it at its next start
    // At least ten fake seconds pass, even though the program ends after three looks.
    EXPECT_GE(seconds, 10);
}

TEST_F(RenewletTest, AProgramThatDoesNotEndIsEndedByForce) {
    write(program(), "old program");
    write(newFile(), "new program");
    // Far more looks than the run can use, so the program never ends by itself and only the forced
    // end stops the waiting.
    ops.runningPolls = 1000;
    run("");
    EXPECT_TRUE(succeeded);
    ASSERT_GE(ops.events.size(), 3u);
    EXPECT_EQ(ops.events[1], "TERM TolvaneRerodeII");
    EXPECT_EQ(ops.events[2], "KILL TolvaneRerodeII");
}

TEST_F(RenewletTest, WhenTheUpdateCannotBeDoneTheOldProgramStartsWithTheTrail) {
    struct Case {
        const char* what;
        const char* newContent;  // nullptr: no new file
        bool renameFails;
        int startFails;
        const char* trail;
        const char* expectedArgument;
    };
    // In these cases the expected argument is "-UE-", then the trail, then "D": "ZS" gives
    // "-UE-ZSD" and "" gives "-UE-D". For "Z; rm -rf x" only the Z is kept.
    const Case cases[] = {
        {"no new file", nullptr, false, 0, "Z", "-UE-ZD"},
        {"an empty new file", "", false, 0, "", "-UE-D"},
        {"the folder takes no change", "new program", true, 0, "Z", "-UE-ZD"},
        {"the new program does not start", "new program", false, 1, "ZS", "-UE-ZSD"},
        {"only the trail's step letters", nullptr, false, 0, "Z; rm -rf x", "-UE-ZD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an emptied folder, so a new file or a kept old copy from the
        // previous case cannot carry over.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        write(program(), "old program");
        if (c.newContent) write(newFile(), c.newContent);
        // A fresh RecordingOps clears the events, the started content and the poll count left by
        // the previous case.
        ops = RecordingOps{};
        ops.renameFails = c.renameFails;
        ops.startFails = c.startFails;
        run(c.trail);
        EXPECT_FALSE(succeeded);
        ASSERT_GE(ops.events.size(), 2u);
        EXPECT_EQ(ops.events[ops.events.size() - 2],
                  "box Update Error: Error! The program updater could not update the program file.");
        EXPECT_EQ(ops.events.back(), std::string("start TolvaneRerodeII [") + c.expectedArgument + "]");
        EXPECT_EQ(ops.startedContent, "old program");
        EXPECT_EQ(readAll(program()), "old program");
        // When the update fails, no renamed copy of the program is left beside it.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(program() + kOldSuffix)));
    }
}

// A new file that is a link, or that has another name outside, is another file's: it is neither made
// executable nor put in the program's place, and the file outside keeps its mode.
TEST_F(RenewletTest, ANewFileThatIsAnotherFilesIsNeverMadeTheProgram) {
    // The other file lives in a separate temporary folder, outside the folder the updater works
    // in.
    QTemporaryDir outside;
    const std::string theirs = outside.filePath("theirs").toStdString();
    for (const char* what : {"a link", "a file with another name"}) {
        SCOPED_TRACE(what);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        write(program(), "old program");
        write(theirs, "their file");
        // A known mode of 0644 lets the check below detect any execute bit that the run adds.
        ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
        const std::string kind = what;
        // A symlink or a hard link makes the new file's name lead to the outside file, so its
        // content and mode are those of the other file.
        ASSERT_EQ(
            kind == "a link" ? ::symlink(theirs.c_str(), newFile().c_str()) : ::link(theirs.c_str(), newFile().c_str()),
            0);
        ops = RecordingOps{};
        run("Z");
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(readAll(program()), "old program");
        struct stat st {};
        ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "the file outside was made executable";
        ::unlink(newFile().c_str());
    }
}

// The built updater, run for real in a folder with a stand-in program (a script that notes how it
// was started): it replaces it and starts the new one.
TEST(RenewletProgram, ReplacesTheProgramAndStartsTheNewOne) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    // The built updater is copied under its usual name into the temporary folder and runs from
    // there.
    ASSERT_TRUE(QFile::copy(TOLVANE_UPDATER_BINARY, d + platform::kUpdaterFile));
    const auto script = [&](const char* name, const char* note) {
        QFile f(d + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The note comes whole or not at all: written aside, then moved into place.
        f.write(QByteArray("#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho \"") + note +
                " $*\" > \"$d/started.tmp\" && mv \"$d/started.tmp\" \"$d/started.txt\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    // The version stamped in the built binary must match the version the build reports.
    EXPECT_EQ(platform::readFileVersion(TOLVANE_UPDATER_BINARY), TOLVANE_UPDATER_VERSION);
    script(platform::kProgramFile, "old");
    script(kNewFile, "new");
    QProcess p;
    p.setProgram(d + platform::kUpdaterFile);
    p.setArguments({"Z"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen Qt platform lets the updater's GUI start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start();
    // If it fails, the updater's error output is shown with the failure.
    ASSERT_TRUE(p.waitForFinished(60000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile started(d + "started.txt");
    // The new program is started detached and may write its note after the updater has exited, so
    // the test waits up to 400 × 50 ms = 20 s for the note.
    for (int i = 0; i < 400 && !started.exists(); ++i) QThread::msleep(50);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // "new" shows that the new script was started, and the check below shows it took the program's
    // place.
    EXPECT_EQ(started.readAll().trimmed().toStdString(), "new");
    EXPECT_FALSE(QFileInfo::exists(d + kNewFile));
}

}  // namespace
