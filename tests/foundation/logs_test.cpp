/*
 * Exercises the text logs kept in the data folder: timestamped operation and error lines, purging
 * an oversize operation log, the log viewers, clearing, and recovering from a log that cannot be
 * opened. SetUp points DataFolder at a fresh temporary folder and the fake clock is fixed, so
 * whole file contents can be compared exactly. RecordingWindow takes on the status line and log
 * box the viewers write to. The last test covers Guarded_Step, which runs a step, catches what it
 * throws and writes an error line under the step's name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <stdexcept>

#include "fake_clock.h"
#include "foundation/guarded_step.h"
#include "foundation/logs.h"
#include "foundation/startup.h"
#include "global_state_guard.h"
#include "recording_main_window.h"
#include "scripted_boxes.h"
#include "temp_data_folder.h"

using namespace testsupport;

namespace {

// The status line and the log box that the log viewers fill.
class RecordingWindow : public RecordingStatusLine, public RecordingLogBox {};

// Members are built before SetUp runs, so the temporary folder already exists when DataFolder is
// pointed at it.
class LogsTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
    }
    TempDataFolder data;
    FakeTime time;
    RecordingWindow window;
};

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST_F(LogsTest, LinesCarryTheGeneralDateAndText) {
    time.clock.setNow(QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7)));
    modTLMain::Write_Op_Log("Program Started");
    modTLMain::Log_Error(53, "File not found", "LDIF");
    EXPECT_EQ(data.read("OperationLog.txt"), "3/4/2026 3:06:07 PM - Program Started\r\n");
    // Both logs share the line form "M/D/YYYY h:mm:ss AM/PM - text", with 15:06:07 written as
    // 3:06:07 PM. An error line adds the number, the description in brackets and the procedure
    // name.
    EXPECT_EQ(data.read("ErrorLog.txt"), "3/4/2026 3:06:07 PM - Error 53 (File not found) in procedure LDIF\r\n");
}

TEST_F(LogsTest, PurgesOnlyAboveTheLimitToTheLastWholeLines) {
    // Exactly at the limit the next line is appended.
    std::string full(static_cast<size_t>(modTLMain::kOpLogPurgeAbove - 2), 'x');
    // With this CR LF the file is exactly kOpLogPurgeAbove bytes long, since 'x' fills the limit
    // minus 2.
    full += "\r\n";
    data.write("OperationLog.txt", full);
    modTLMain::Write_Op_Log("next");
    EXPECT_EQ(data.read("OperationLog.txt").substr(0, full.size()), full);

    // One byte more and the next write purges first.
    std::string body;
    for (int i = 0; body.size() < 250001; ++i) body += "entry " + std::to_string(i) + " ......................\r\n";
    // Cutting to 250001 bytes leaves a partial last line, so the file does not end on a line
    // boundary.
    body.resize(250001);
    data.write("OperationLog.txt", body);
    modTLMain::Write_Op_Log("after purge");
    const std::string log = data.read("OperationLog.txt");
    const std::string tail = body.substr(body.size() - 50000);
    // The expected kept part is the last 50000 bytes with the broken line at their start dropped
    // up to and including its CR LF, so only whole lines survive.
    const std::string kept = tail.substr(tail.find("\r\n") + 2);
    ASSERT_EQ(log.substr(0, kept.size()), kept);
    const std::string rest = log.substr(kept.size());
    EXPECT_NE(rest.find(" - Operation Log Purged\r\n"), std::string::npos);
    // The purge note is written before the line whose write set off the purge.
    EXPECT_GT(rest.find(" - after purge\r\n"), rest.find("Operation Log Purged"));
}

TEST_F(LogsTest, ViewerShowsWholeLogsAndTheLast500Lines) {
    data.write("OperationLog.txt", lines(1, 500));
    modTLMain::DisplayOpLog();
    // The header counts the lines shown, and 500 lines still fit, so the whole operation log
    // appears under it.
    EXPECT_EQ(window.logBox, "OPERATION LOG - 500 ENTRIES - Press 'Esc' to close\r\n\r\n" + lines(1, 500));
    EXPECT_EQ(window.status, "Press 'Esc' to close");

    data.write("ItemHistory.txt", lines(1, 501));
    modTLMain::Show_Item_History();
    EXPECT_EQ(window.logBox,
              "ITEM HISTORY LOG - 501 Entries - Displaying Last 500 - Press 'Esc' to close\r\n\r\n" + lines(2, 501));
}

// A viewer with nothing it can show: a missing operation log is an error, a cleared item
// history shows no entries, and a log too large to hold is not read.
TEST_F(LogsTest, ViewersOfMissingAndOversizeLogs) {
    enum State { Missing, Oversize };
    struct Case {
        bool history;
        State state;
        const char* logBox;
        const char* status;
        const char* errorLine;
    };
    const Case cases[] = {
        {false, Missing, "", "", " - Error 53 (File not found) in procedure DisplayOpLog\r\n"},
        {true, Missing, "ITEM HISTORY LOG - 0 ENTRIES - Press 'Esc' to close\r\n\r\n", "Press 'Esc' to close", ""},
        {false, Oversize, "", "", " - Error 7 (Out of memory) in procedure DisplayOpLog\r\n"},
        {true, Oversize, "", "Log Size Too Large - Please Clear", ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so neither the oversize file nor the error log of one
        // case carries into the next.
        TempDataFolder local;
        modTLMain::DataFolder = local.dataFolder();
        window.logBox.clear();
        window.status.clear();
        if (c.state == Oversize) {
            // A sparse file: its size counts, it takes no room.
            QFile f(QString::fromStdString(local.path(c.history ? "ItemHistory.txt" : "OperationLog.txt")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // One byte over kLogViewMaxBytes, so the viewers' size check alone decides what
            // happens.
            ASSERT_TRUE(f.resize(modTLMain::kLogViewMaxBytes + 1));
        }
        if (c.history) modTLMain::Show_Item_History();
        else modTLMain::DisplayOpLog();
        const std::string label = std::string(c.history ? "history" : "op log") + (c.state == Missing ? " missing" : " oversize");
        EXPECT_EQ(window.logBox, c.logBox) << label;
        EXPECT_EQ(window.status, c.status) << label;
        const std::string errors = local.read("ErrorLog.txt");
        // An empty errorLine means the case expects no error log at all: only the operation log's
        // failures are reported there.
        if (*c.errorLine) EXPECT_NE(errors.find(c.errorLine), std::string::npos) << label << ": " << errors;
        else EXPECT_EQ(errors, "") << label;
    }
}

TEST_F(LogsTest, ClearingAsksUnlessQuiet) {
    ScriptedMessageBoxes boxes;
    data.write("OperationLog.txt", lines(1, 3));
    boxes.answer(platform::vbNo);
    modTLMain::Clear_Op_Log();
    // Answering No leaves the log untouched, after exactly one question.
    EXPECT_EQ(data.read("OperationLog.txt"), lines(1, 3));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Clear Operations Log?");
    EXPECT_EQ(boxes.shown()[0].title, "Clear Log");

    // QuietCommand acts once: Clear_Op_Log resets it to 0, so the next clear asks again.
    TLMainState::QuietCommand = 1;
    modTLMain::Clear_Op_Log();
    EXPECT_EQ(boxes.shown().size(), 1u);  // the hot key does not ask
    EXPECT_EQ(TLMainState::QuietCommand, 0);
    const std::string log = data.read("OperationLog.txt");
    // find(" - ") skips the timestamp, leaving only the note the clear writes as the log's single
    // line.
    EXPECT_EQ(log.substr(log.find(" - ")), " - LOG CLEARED....\r\n");

    data.write("ItemHistory.txt", lines(1, 2));
    boxes.answer(platform::vbNo);
    modTLMain::Clear_Item_History();
    EXPECT_TRUE(data.exists("ItemHistory.txt"));
    // The history question makes its second button the default.
    EXPECT_EQ(boxes.shown().back().style & platform::vbDefaultButton2, platform::vbDefaultButton2);
    boxes.answer(platform::vbYes);
    modTLMain::Clear_Item_History();
    EXPECT_FALSE(data.exists("ItemHistory.txt"));
}

// A log cleared while the log box shows it is shown again as it now stands; the other log, or a
// hidden box, is left as it is.
TEST_F(LogsTest, ALogClearedWhileShownIsShownAgain) {
    ScriptedMessageBoxes boxes;
    data.write("OperationLog.txt", lines(1, 3));
    data.write("ItemHistory.txt", lines(4, 5));
    boxes.answer(platform::vbYes);

    modTLMain::Show_Item_History();
    // The box shows the item history, so clearing the operation log must leave the history
    // showing.
    modTLMain::Clear_Op_Log();
    EXPECT_EQ(window.logView, TLMainLink::LogView::ItemHistory);
    EXPECT_NE(window.logBox.find("line 4"), std::string::npos) << window.logBox;

    modTLMain::Clear_Item_History();
    // Clearing the log that is shown redraws the box with the emptied history.
    EXPECT_EQ(window.logBox, "ITEM HISTORY LOG - 0 ENTRIES - Press 'Esc' to close\r\n\r\n");

    data.write("OperationLog.txt", lines(1, 3));
    modTLMain::DisplayOpLog();
    modTLMain::Clear_Op_Log();
    EXPECT_EQ(window.logView, TLMainLink::LogView::OperationLog);
    EXPECT_EQ(window.logBox.find("line 1"), std::string::npos) << window.logBox;
    EXPECT_NE(window.logBox.find("LOG CLEARED...."), std::string::npos) << window.logBox;

    // With the box hidden, a clear does not bring it back or fill it.
    window.hideLogBox();
    window.logBox.clear();
    modTLMain::Clear_Op_Log();
    EXPECT_EQ(window.logBox, "");
}

TEST_F(LogsTest, ALogThatCannotBeOpenedIsReportedInTheErrorLog) {
    // A folder where the log should be cannot be opened for appending, even on the second try.
    QDir().mkpath(QString::fromStdString(data.path("OperationLog.txt")));
    // Appending fails however often it is tried, and the failure is reported under OpenOpLog, not
    // under the caller's name.
    modTLMain::Write_Op_Log("still here");
    EXPECT_NE(data.read("ErrorLog.txt").find("in procedure OpenOpLog"), std::string::npos);
}

TEST_F(LogsTest, ADamagedLogIsReplacedAndTheLineBeingWrittenIsKept) {
    time.clock.setNow(QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7)));
    // A log that cannot be opened but can be deleted: a link into a folder that is gone.
    ASSERT_TRUE(QFile::link(QString::fromStdString(data.path("gone/OperationLog.txt")),
                            QString::fromStdString(data.path("OperationLog.txt"))));
    // The dangling link cannot be opened but can be removed, so the log is recreated as a plain
    // file. That file holds the damage note and then the line being written.
    modTLMain::Write_Op_Log("Item Added");
    EXPECT_EQ(data.read("OperationLog.txt"),
              "3/4/2026 3:06:07 PM - Log Damaged, New Log Created...\r\n3/4/2026 3:06:07 PM - Item Added\r\n");
    EXPECT_FALSE(QFileInfo(QString::fromStdString(data.path("OperationLog.txt"))).isSymLink());
    EXPECT_NE(data.read("ErrorLog.txt").find(") in procedure OpenOpLog\r\n"), std::string::npos);
}

}  // namespace

// A step that throws is passed over, and what it threw is written under the step's name.
TEST_F(LogsTest, AGuardedStepThatThrowsIsLoggedUnderItsNameAndPassedOver) {
    // The clock is fixed so each expected error line can be compared in full, timestamp included.
    time.clock.setNow(QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7)));
    struct Case {
        const char* step;
        std::function<void()> run;
        bool ranToItsEnd;
        const char* errorLog;
    };
    const Case cases[] = {
        {"Quiet_Step", [] {}, true, ""},
        {"Remaining_Time_Column", [] { throw std::runtime_error("no end time"); }, false,
         "3/4/2026 3:06:07 PM - Error 5 (no end time) in procedure Remaining_Time_Column\r\n"},
        {"bidPass", [] { throw std::out_of_range("index"); }, false,
         "3/4/2026 3:06:07 PM - Error 9 (Subscript out of range) in procedure bidPass\r\n"},
        {"afterPlacing", [] { throw 42; }, false,
         "3/4/2026 3:06:07 PM - Error 5 (Unknown error) in procedure afterPlacing\r\n"},
    };
    for (const Case& c : cases) {
        // The error log is removed before each case so the expected text is the whole file, and ""
        // means nothing was written.
        QFile::remove(QString::fromStdString(data.dataFolder() + "ErrorLog.txt"));
        // A std::runtime_error reports Error 5 with its own message, while a std::out_of_range
        // reports Error 9 with a fixed description and drops "index". Anything thrown that is not
        // a std exception gives Error 5 (Unknown error), and every case that throws returns false.
        EXPECT_EQ(modTLMain::Guarded_Step(c.step, c.run), c.ranToItsEnd) << c.step;
        EXPECT_EQ(data.read("ErrorLog.txt"), c.errorLog) << c.step;
    }
}
