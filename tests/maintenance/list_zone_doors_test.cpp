// A list the program wrote in one zone, brought back by a run in another through the File menu:
// an export imported, or a backup restored, shows every end as the same moment; an imported file
// without a record beside it is read as it always was.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include "fake_clock.h"
#include "fake_desktop_files.h"
#include "foundation/config_store.h"
#include "foundation/locale_dates.h"
#include "foundation/main_window_link.h"
#include "foundation/program_end.h"
#include "foundation/startup.h"
#include "foundation/whole_file.h"
#include "global_state_guard.h"
#include "items/auction_item.h"
#include "items/categories.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "maintenance/maintenance_duty.h"
#include "maintenance/user_files.h"
#include "platform/locale_info.h"
#include "recording_main_window.h"
#include "scripted_boxes.h"
#include "scripted_save_dialog.h"
#include "temp_data_folder.h"

namespace {

using namespace TLMainItems;

class ListZoneDoorsTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        modTLMain::DisplayDateFormat = "mmm-dd-yy";
        modTLC::ResetForTests();
        TLMainState::ResetForTests();
        ResetCategoriesForTests();
        ResetItemStoreForTests();
        Maintenance::setRestoreExitForTests([this] {
            ++exits;
            return true;
        });
    }

    // A run in Berlin saves a list of one item ending in 59 minutes.
    void saveInBerlin() {
        platform::setTimeZoneForTests("Europe/Berlin");
        ResetItemStoreForTests();
        AuctionItem it;
        it.ItemNumber = "1001";
        it.EndTime = End_Time_Text(end.toTimeZone(platform::userTimeZone()), false);
        Append_Item(it);
        ASSERT_TRUE(Save_Auction_Items());
        ASSERT_EQ(Items[1].EndTime, "Jun-01-26  14:59:00");
    }
    // The next run is in New York.
    static void runInNewYork() {
        platform::setTimeZoneForTests("America/New_York");
        ResetItemStoreForTests();
    }
    // Item 2002, bob's bid of 25.00 on it (`status`, armed `lead` seconds before its end), ending at
    // `itemEnd` written in this run's zone.
    static AuctionItem bobsItem(const QDateTime& itemEnd, const char* status, int lead) {
        AuctionItem it;
        it.ItemNumber = "2002";
        it.UserID = "bob";
        it.MaxBid = "25.00";
        it.Quantity = "1";
        it.BidStatus = status;
        it.BidTimeSecs = lead;
        it.EndTime = End_Time_Text(itemEnd.toTimeZone(platform::userTimeZone()), false);
        return it;
    }
    void expectSameMoment() const {
        ASSERT_EQ(ItemCount, 1);
        EXPECT_EQ(Items[1].EndTime, "Jun-01-26  08:59:00");
        EXPECT_EQ(End_Moment_Ms(Items[1].EndTime), end.toMSecsSinceEpoch());
        EXPECT_NE(data.read("OperationLog.txt")
                      .find("Time Zone Change Detected - Europe/Berlin To America/New_York - End Times Shown In The New Zone."),
                  std::string::npos);
    }

    testsupport::TempDataFolder data;
    testsupport::FakeTime time;
    const QDateTime end = time.clock.now().addSecs(59 * 60);
    testsupport::RecordingStatusLine status;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::ScriptedSaveDialog saveDialog;
    testsupport::FakeDesktopFiles desktop;
    Maintenance::MaintenanceDuty duty;
    int exits = 0;
};

TEST_F(ListZoneDoorsTest, AnExportImportedInAnotherZoneKeepsItsEndMoments) {
    saveInBerlin();
    saveDialog.choice = data.home() + "/exported.dat";
    duty.Menu_Command("MnuFileExportItems");
    ASSERT_EQ(status.status, "Auction Items Exported....");
    EXPECT_EQ(modTLMain::Read_Whole_File(data.home() + "/exported.dat.zone").value_or(""), "zone=Europe/Berlin\n");

    runInNewYork();
    Load_Auction_Items();
    desktop.choice = saveDialog.choice;
    duty.Menu_Command("MnuFileImportItems");
    expectSameMoment();
    // The list before the import keeps its own record beside it.
    EXPECT_EQ(data.read("Backup/before-import.dat.zone"), "zone=Europe/Berlin\n");

    // A file without a record beside it is read as it always was.
    QFile::remove(QString::fromStdString(data.home() + "/exported.dat.zone"));
    duty.Menu_Command("MnuFileImportItems");
    ASSERT_EQ(ItemCount, 1);
    EXPECT_EQ(Items[1].EndTime, "Jun-01-26  14:59:00");
    EXPECT_FALSE(data.exists(std::string(kItemStoreFile) + ".zone"));
}

TEST_F(ListZoneDoorsTest, ABackupRestoredInAnotherZoneKeepsItsEndMoments) {
    saveInBerlin();
    duty.BackupFiles("S");
    EXPECT_EQ(data.read("Backup/" + std::string(kItemStoreFile) + ".zone"), "zone=Europe/Berlin\n");

    runInNewYork();
    Load_Auction_Items();
    ASSERT_TRUE(Save_Auction_Items());  // this run's list, in its zone
    boxes.answer(platform::vbOK);
    boxes.answer(platform::vbOK);
    duty.Menu_Command("MnuFileRestore");
    ASSERT_EQ(exits, 1);
    EXPECT_EQ(data.read("Backup/before-restore/" + std::string(kItemStoreFile) + ".zone"), "zone=America/New_York\n");

    runInNewYork();  // the start after the restore
    Load_Auction_Items();
    expectSameMoment();
}

// An item the file lacks whose result is still awaited is kept whole from the running list: its end,
// written in this run's zone, is still the same moment once the file is read in the zone it was
// written in.
TEST_F(ListZoneDoorsTest, AnItemKeptFromTheRunningListKeepsItsEndMomentThroughAnImportFromAnotherZone) {
    saveInBerlin();
    saveDialog.choice = data.home() + "/exported.dat";
    duty.Menu_Command("MnuFileExportItems");
    ASSERT_EQ(status.status, "Auction Items Exported....");

    runInNewYork();
    Load_Auction_Items();
    const QDateTime placedEnd = time.clock.now().addSecs(-20);
    Append_Item(bobsItem(placedEnd, "Bid Placed", 0));
    ASSERT_TRUE(Save_Auction_Items());

    desktop.choice = saveDialog.choice;
    boxes.answer(platform::vbYes);  // the question names the item kept
    duty.Menu_Command("MnuFileImportItems");
    ASSERT_EQ(ItemCount, 2);
    const AuctionItem& kept = Items[Items[1].ItemNumber == "2002" ? 1 : 2];
    ASSERT_EQ(kept.ItemNumber, "2002");
    EXPECT_EQ(kept.BidStatus, "Bid Placed");
    EXPECT_EQ(End_Moment_Ms(kept.EndTime), placedEnd.toMSecsSinceEpoch()) << kept.EndTime.str();
}

// An import keeps an item's placed bid and result from the running list, and its end with them: the
// running list read the real end from the item's page after the file was saved. Whether the file was
// written in this run's zone or another, the kept item ends at the running list's moment, and the
// file's other items keep theirs.
TEST_F(ListZoneDoorsTest, AnItemKeptFromTheRunningListKeepsTheRunningListsEnd) {
    const QDateTime realEnd = time.clock.now().addSecs(-20);
    const QDateTime fileEnd = realEnd.addSecs(35);  // what the item's page said when the file was saved
    for (const char* fileZone : {"America/New_York", "Europe/Berlin"}) {
        SCOPED_TRACE(fileZone);
        // The file: the item armed, with the end it had then, and another item.
        platform::setTimeZoneForTests(fileZone);
        ResetItemStoreForTests();
        Append_Item(bobsItem(fileEnd, "", 10));
        AuctionItem other;
        other.ItemNumber = "1001";
        other.EndTime = End_Time_Text(end.toTimeZone(platform::userTimeZone()), false);
        Append_Item(other);
        ASSERT_TRUE(Save_Auction_Items());
        saveDialog.choice = data.home() + "/exported.dat";
        duty.Menu_Command("MnuFileExportItems");
        ASSERT_EQ(status.status, "Auction Items Exported....");

        // The running list: the bid placed, and the real end read since.
        runInNewYork();
        Load_Auction_Items();
        ASSERT_EQ(ItemCount, 2);
        AuctionItem& running = Items[1];
        ASSERT_EQ(running.ItemNumber, "2002");
        running.BidStatus = "Bid Placed";
        running.BidTimeSecs = 0;
        running.EndTime = End_Time_Text(realEnd.toTimeZone(platform::userTimeZone()), false);
        ASSERT_TRUE(Save_Auction_Items());

        desktop.choice = saveDialog.choice;
        boxes.answer(platform::vbYes);  // the question names the item kept
        duty.Menu_Command("MnuFileImportItems");
        ASSERT_EQ(ItemCount, 2);
        EXPECT_EQ(Items[1].BidStatus, "Bid Placed");
        EXPECT_EQ(End_Moment_Ms(Items[1].EndTime), realEnd.toMSecsSinceEpoch()) << Items[1].EndTime.str();
        EXPECT_EQ(End_Moment_Ms(Items[2].EndTime), end.toMSecsSinceEpoch()) << Items[2].EndTime.str();
    }
}

}  // namespace
