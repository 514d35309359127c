// The one door to the program's files: a link, a FIFO, a socket or a folder where a file of the data
// folder should be is refused by every reader and writer, never followed, never waited on, left as it
// is, and named once in both logs and the message window; a file with another name too is the user's
// own, read, and never written through; the data folder is made the user's alone at start, held open,
// and the files made in it are 0600; and every log has a size cap.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <optional>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "fake_clock.h"
#include "foundation/data_file.h"
#include "foundation/logs.h"
#include "foundation/message_dialog.h"
#include "foundation/startup.h"
#include "foundation/whole_file.h"
#include "global_state_guard.h"
#include "platform/own_folder.h"
#include "temp_data_folder.h"

using namespace testsupport;

namespace {

class DataFileTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        QFile f(outside.filePath("outside.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    void TearDown() override {
        Messages::UnloadShared();
    }
    std::string log(const char* name) const { return data.exists(name) ? data.read(name) : std::string(); }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
    }

    std::string outsideText() const {
        QFile f(outside.filePath("outside.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    TempDataFolder data;
    QTemporaryDir outside;  // a folder of the user's beside the data folder
    FakeTime time;
};

// What may be in a file's place, and what each reader and writer then does: nothing, to it or through it.
TEST_F(DataFileTest, WhatIsNoRegularFileIsRefusedByEveryReaderAndWriterAndLeftAsItIs) {
    const std::string target = outside.filePath("outside.txt").toStdString();
    struct Thing {
        const char* what;
        const char* name;  // in the data folder
        const char* kind;  // as the refusal names it
        std::function<void(const std::string& path)> make;
    };
    const Thing things[] = {
        {"a link to a file outside", "Bids In Flight.dat", "a symbolic link",
         [&](const std::string& p) { ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0); }},
        {"a link to nothing", "tl2upsc.dat", "a symbolic link",
         [&](const std::string& p) { ASSERT_EQ(::symlink((target + ".gone").c_str(), p.c_str()), 0); }},
        {"a FIFO", "Auction Items.dat", "a FIFO",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a socket", "tl2cf.dat", "a socket",
         [](const std::string& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
             ::close(s);
         }},
        {"a folder", "ItemHistory.txt", "a folder",
         [](const std::string& p) { QDir().mkpath(QString::fromStdString(p)); }},
        {"a file below a linked folder", "Backup/Auction Items.dat", "a symbolic link",
         [&](const std::string& p) {
             ASSERT_EQ(::symlink(outside.path().toStdString().c_str(), data.path("Backup").c_str()), 0);
             (void)p;
         }},
    };
    for (const Thing& t : things) {
        SCOPED_TRACE(t.what);
        const std::string path = data.path(t.name);
        t.make(path);
        const mode_t before = modeOf(path);
        // Each in a thread of its own: a reader or writer that waited on a FIFO would hold it, not the test.
        auto all = std::async(std::launch::async, [&] {
            EXPECT_FALSE(modTLMain::Read_Whole_File(path).has_value());
            EXPECT_FALSE(modTLMain::Read_File_Start(path, 10).has_value());
            EXPECT_FALSE(modTLMain::Save_Whole_File(path, "new"));
            EXPECT_FALSE(modTLMain::Save_Whole_File_Synced(path, "new"));
            EXPECT_FALSE(modTLMain::Append_File(path, "more"));
            EXPECT_FALSE(modTLMain::Append_File_Synced(path, "more"));
            EXPECT_FALSE(modTLMain::Empty_File_Synced(path));
            EXPECT_FALSE(modTLMain::Copy_Whole_File(path, data.path("copy.dat")));
            EXPECT_FALSE(modTLMain::Remove_File(path));
        });
        ASSERT_EQ(all.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "held by " << t.what;
        all.get();
        QCoreApplication::processEvents();
        EXPECT_EQ(outsideText(), "the user's own file");
        EXPECT_EQ(modeOf(path), before) << "left as it was";
        EXPECT_FALSE(data.exists("copy.dat"));
        const std::string refused = std::string(t.name).rfind("Backup/", 0) == 0 ? data.path("Backup") : path;
        const std::string line = "File Not Opened - " + refused + " Is " + t.kind + ", Not A Regular File";
        EXPECT_EQ(count(log("OperationLog.txt"), line), 1u) << "named once: " << log("OperationLog.txt");
        EXPECT_EQ(count(log("ErrorLog.txt"), line), 1u);
        ASSERT_NE(Messages::Shared(), nullptr);
        EXPECT_NE(Messages::Shared()->messageText().find(refused + " (" + t.kind + ")"), std::string::npos)
            << Messages::Shared()->messageText();
    }
}

// A file of the data folder with another name too (a hard link, as space-saving tools and `cp -al`
// backups leave) is the user's own: every reader takes what it holds, and nothing is refused or told.
// A writer never writes through it: a whole write puts a new file in its place, and an append first
// gives it a file of its own with what it held, so the other name keeps its bytes and its mode.
TEST_F(DataFileTest, AFileWithAnotherNameIsReadAsTheUsersOwnAndNeverWrittenThrough) {
    struct Road {
        const char* what;
        const char* name;                                  // in the data folder
        std::function<bool(const std::string& path)> run;  // the reader or writer, true when it worked
        std::optional<std::string> after;                  // what the data folder's name then holds
    };
    const std::string copy = data.path("copy.dat");
    const auto holds = [](const std::optional<std::string>& bytes, const std::string& want) {
        return bytes && *bytes == want;
    };
    const Road roads[] = {
        {"read whole", "Auction Items.dat",
         [&](const std::string& p) { return holds(modTLMain::Read_Whole_File(p), "old\r\n"); }, "old\r\n"},
        {"read from its start", "tl2cf.dat",
         [&](const std::string& p) { return holds(modTLMain::Read_File_Start(p, 3), "old"); }, "old\r\n"},
        {"copied", "Auction Items.dat",
         [&](const std::string& p) {
             return modTLMain::Copy_Whole_File(p, copy) && holds(modTLMain::Read_Whole_File(copy), "old\r\n");
         },
         "old\r\n"},
        {"handed to a viewer", "UpdateInfo.txt", [](const std::string& p) { return modTLMain::Data_File_Opens(p); },
         "old\r\n"},
        {"replaced", "tl2cf.dat", [](const std::string& p) { return modTLMain::Save_Whole_File(p, "new"); }, "new"},
        {"replaced and synced", "Auction Items.dat",
         [](const std::string& p) { return modTLMain::Save_Whole_File_Synced(p, "new"); }, "new"},
        {"appended to", "Bids In Flight.dat", [](const std::string& p) { return modTLMain::Append_File(p, "more"); },
         "old\r\nmore"},
        {"appended to and synced", "Bids In Flight.dat",
         [](const std::string& p) { return modTLMain::Append_File_Synced(p, "more"); }, "old\r\nmore"},
        {"a log's line", "ItemHistory.txt",
         [](const std::string& p) { return modTLMain::Append_Log_Text(p, "more", modTLMain::kItemHistoryCap); },
         "old\r\nmore"},
        {"emptied", "Bids In Flight.dat", [](const std::string& p) { return modTLMain::Empty_File_Synced(p); }, ""},
        {"removed", "Auction Items.dat", [](const std::string& p) { return modTLMain::Remove_File(p); }, std::nullopt},
    };
    QDir().mkpath(QString::fromStdString(data.path("Backup")));
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const std::string path = data.path(road.name), other = data.path(std::string("Backup/") + road.name);
        data.write(road.name, "old\r\n");
        ::chmod(path.c_str(), 0640);
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        EXPECT_TRUE(road.run(path));
        QCoreApplication::processEvents();
        EXPECT_EQ(data.read(std::string("Backup/") + road.name), "old\r\n") << "the other name keeps its bytes";
        EXPECT_EQ(modeOf(other) & 0777, 0640u) << "and its mode";
        if (road.after) {
            EXPECT_EQ(data.read(road.name), *road.after);
        } else {
            EXPECT_FALSE(data.exists(road.name));
        }
        EXPECT_EQ(log("OperationLog.txt").find("File Not Opened"), std::string::npos) << log("OperationLog.txt");
        EXPECT_EQ(Messages::Shared(), nullptr) << "nothing is told";
        ::unlink(path.c_str());
        ::unlink(other.c_str());
        ::unlink(copy.c_str());
    }
    // The operation log with another name: its lines go on in a file of its own, after what it held.
    data.write("OperationLog.txt", "old\r\n");
    ASSERT_EQ(::link(data.path("OperationLog.txt").c_str(), data.path("Backup/OperationLog.txt").c_str()), 0);
    modTLMain::Write_Op_Log("Program Started");
    EXPECT_EQ(data.read("Backup/OperationLog.txt"), "old\r\n");
    const std::string ops = log("OperationLog.txt");
    EXPECT_EQ(ops.rfind("old\r\n", 0), 0u) << ops;
    EXPECT_NE(ops.find(" - Program Started\r\n"), std::string::npos) << ops;
    EXPECT_EQ(ops.find("Log Damaged"), std::string::npos) << ops;
}

// The data folder found the user's own at start is the one the program's files go to, held open: a
// folder another user puts in its place later (with a FIFO where the bid marks go) takes nothing.
TEST_F(DataFileTest, TheDataFolderFoundAtStartKeepsTheFilesWhenAnotherTakesItsPlace) {
    modTLMain::ResetStartupForTests();
    modTLMain::GetAppDataPaths();
    ASSERT_EQ(modTLMain::DataFolder, data.dataFolder());
    const std::string folder = data.dataFolder().substr(0, data.dataFolder().size() - 1);
    const std::string moved = data.home() + "/moved";
    ASSERT_EQ(::rename(folder.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(data.path("Bids In Flight.dat").c_str(), 0600), 0);

    auto writes = std::async(std::launch::async, [] {
        EXPECT_TRUE(modTLMain::Append_File_Synced(modTLMain::DataFolder + "Bids In Flight.dat", "mark"));
        modTLMain::Write_Op_Log("Program Started");
    });
    ASSERT_EQ(writes.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "held by the FIFO";
    writes.get();
    QFile marks(QString::fromStdString(moved + "/Bids In Flight.dat"));
    ASSERT_TRUE(marks.open(QIODevice::ReadOnly));
    EXPECT_EQ(marks.readAll().toStdString(), "mark");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(moved + "/OperationLog.txt")));
    EXPECT_FALSE(data.exists("OperationLog.txt")) << "nothing written in the other folder";

    // A data folder taken away is followed by its path again.
    ASSERT_EQ(::rename(folder.c_str(), (data.home() + "/other").c_str()), 0);
    QDir(QString::fromStdString(moved)).removeRecursively();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_TRUE(modTLMain::Save_Whole_File(modTLMain::DataFolder + "Auction Items.dat", "list"));
    EXPECT_EQ(data.read("Auction Items.dat"), "list");
}

// The runtime folder takes the bid marks only when it is the user's own, by the rule the data folder
// and the single-instance lock keep; one that is not is not used, nothing is made in it, and it is
// named once in both logs. Run as root, the folder of another user is given to another user id for
// real; run as a user, the ownership check is told so through its test seam.
TEST_F(DataFileTest, ARuntimeFolderThatIsNotTheUsersOwnIsNotUsed) {
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    const std::optional<std::string> oldRuntime =
        std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
    struct Case {
        const char* what;
        std::function<void(const std::string& runtime)> make;  // given the runtime folder, made 0700
        const char* refused;  // "" used; otherwise the folder named, below the runtime folder's parent
        const char* why;      // and the end of the logged line
    };
    const Case cases[] = {
        {"the user's own", [](const std::string&) {}, "", ""},
        {"one others may write in", [](const std::string& r) { ::chmod(r.c_str(), 0777); }, "run/",
         "Other users may write in it (mode 0777)."},
        {"one in a folder all may write in, not sticky",
         [](const std::string& r) { ::chmod(r.substr(0, r.rfind('/')).c_str(), 0777); }, "run/",
         "so they could put another folder in its place."},
        {"the program's folder there made by another user",
         [&](const std::string& r) {
             const std::string folder = r + "/TolvaneRerodeII";
             QDir().mkpath(QString::fromStdString(folder));
             if (::geteuid() == 0) ASSERT_EQ(::chown(folder.c_str(), other, other), 0);
             else platform::setFolderOwnerForTests(folder, other);
         },
         "run/TolvaneRerodeII/", "It belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        const std::string runtime = base.path().toStdString() + "/run";
        QDir().mkpath(QString::fromStdString(runtime));
        ::chmod(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        c.make(runtime);
        const std::string used = *c.why ? std::string() : runtime + "/TolvaneRerodeII/";
        EXPECT_EQ(modTLMain::Runtime_Folder(), used);
        EXPECT_EQ(modTLMain::Runtime_Folder(), used);
        const std::string line = "Runtime Folder Not Used - " + base.path().toStdString() + "/" + c.refused + " - ";
        if (*c.why) {
            const std::string ops = log("OperationLog.txt");
            EXPECT_EQ(count(ops, line), 1u) << "named once: " << ops;
            EXPECT_NE(ops.find(c.why, ops.find(line)), std::string::npos) << ops;
            EXPECT_EQ(count(log("ErrorLog.txt"), line), 1u);
        }
        platform::setFolderOwnerForTests(runtime + "/TolvaneRerodeII", std::nullopt);
    }
    if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

// The operation log that is no regular file: it is never followed, and a new log takes its place.
TEST_F(DataFileTest, AnOperationLogLinkedOutsideIsReplacedNeverWrittenThrough) {
    ASSERT_EQ(::symlink(outside.filePath("outside.txt").toStdString().c_str(), data.path("OperationLog.txt").c_str()),
              0);
    modTLMain::Write_Op_Log("Program Started");
    EXPECT_EQ(outsideText(), "the user's own file");
    EXPECT_FALSE(QFileInfo(QString::fromStdString(data.path("OperationLog.txt"))).isSymLink());
    EXPECT_NE(log("OperationLog.txt").find(" - Program Started\r\n"), std::string::npos);
}

// At start the data folder becomes the user's alone, whatever mode it had; the files made in it are.
TEST_F(DataFileTest, TheDataFolderIsMadePrivateAtStartAndItsNewFilesAre0600) {
    ::chmod(data.dataFolder().c_str(), 0755);
    modTLMain::ResetStartupForTests();
    modTLMain::GetAppDataPaths();
    ASSERT_EQ(modTLMain::DataFolder, data.dataFolder());
    EXPECT_EQ(modeOf(data.dataFolder()) & 0777, 0700u);

    const mode_t umaskWas = ::umask(022);
    ASSERT_TRUE(modTLMain::Save_Whole_File(data.path("Auction Items.dat"), "x"));
    ASSERT_TRUE(modTLMain::Append_File_Synced(data.path("Bids In Flight.dat"), "x"));
    modTLMain::Write_Op_Log("line");
    modTLMain::Write_Error_Log("line");
    for (const char* name : {"Auction Items.dat", "Bids In Flight.dat", "OperationLog.txt", "ErrorLog.txt"})
        EXPECT_EQ(modeOf(data.path(name)) & 0777, 0600u) << name;
    // A file an older program left open to others is made the user's alone when written.
    data.write("ItemHistory.txt", "old\r\n");
    ::chmod(data.path("ItemHistory.txt").c_str(), 0644);
    ASSERT_TRUE(modTLMain::Append_Log_Text(data.path("ItemHistory.txt"), "new\r\n", modTLMain::kItemHistoryCap));
    EXPECT_EQ(modeOf(data.path("ItemHistory.txt")) & 0777, 0600u);
    ::umask(umaskWas);
}

// No log grows past its cap: it keeps its last whole lines, and the logs the program reads from the
// top say where they were cut.
TEST_F(DataFileTest, EveryLogKeepsItsLastPartPastItsCap) {
    struct Log {
        const char* name;
        modTLMain::LogCap cap;
        std::function<void()> write;
        const char* purged;  // the line written where it was cut ("" none)
    };
    const Log logs[] = {
        {"OperationLog.txt", modTLMain::kOperationLogCap, [] { modTLMain::Write_Op_Log("next"); },
         "Operation Log Purged"},
        {"ErrorLog.txt", modTLMain::kErrorLogCap, [] { modTLMain::Write_Error_Log("next"); }, "Error Log Purged"},
        {"ItemHistory.txt", modTLMain::kItemHistoryCap,
         [this] {
             modTLMain::Append_Log_Text(data.path("ItemHistory.txt"), "x - next\r\n", modTLMain::kItemHistoryCap);
         },
         ""},
        {"Debug/HttpLog.txt", modTLMain::kHttpTraceCap,
         [this] {
             modTLMain::Append_Log_Text(data.path("Debug/HttpLog.txt"), "x - next\r\n", modTLMain::kHttpTraceCap);
         },
         ""},
    };
    for (const Log& l : logs) {
        SCOPED_TRACE(l.name);
        std::string big;
        for (int n = 0; static_cast<long long>(big.size()) <= l.cap.purgeAbove; ++n)
            big += "line " + std::to_string(n) + " " + std::string(90, 'x') + "\r\n";
        data.write(l.name, big);
        l.write();
        const std::string now = data.read(l.name);
        EXPECT_LE(static_cast<long long>(now.size()), l.cap.keep + 200);
        EXPECT_EQ(now.rfind("line ", 0), 0u) << "begins with a whole line";
        EXPECT_NE(now.find(big.substr(big.size() - 1000)), std::string::npos) << "keeps the last lines";
        EXPECT_EQ(now.substr(now.size() - 6), "next\r\n");
        if (*l.purged) EXPECT_NE(now.find(std::string(" - ") + l.purged + "\r\n"), std::string::npos);
    }
}

}  // namespace
