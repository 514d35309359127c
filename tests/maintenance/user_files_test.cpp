/*
 * Tests the maintenance commands that back up, restore, export and import the user's files. Each
 * test drives them through MaintenanceDuty's BackupFiles and Menu_Command, with fakes for the
 * clock, message boxes, save dialog, file chooser and status line. The fixture points the
 * program's folders at a temporary folder, resets the shared list, category and config state, and
 * replaces the restore's program exit with a counter. ArmedListTest adds a list with armed bids
 * and a file that lacks some of them, to check the question asked before bids are dropped and the
 * refusal while a bid is on its way. The last tests feed malformed or truncated item stores,
 * checking that nothing is replaced and that a backup keeps whole stores rather than damaged ones.
 */
#include "maintenance/user_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <map>

#include "fake_clock.h"
#include "fake_desktop_files.h"
#include "foundation/config_store.h"
#include "foundation/main_window_link.h"
#include "foundation/program_end.h"
#include "foundation/startup.h"
#include "foundation/whole_file.h"
#include "global_state_guard.h"
#include "items/auction_item.h"
#include "items/categories.h"
#include "items/item_store.h"
#include "maintenance/list_replacement.h"
#include "maintenance/maintenance_duty.h"
#include "recording_main_window.h"
#include "scripted_boxes.h"
#include "scripted_save_dialog.h"
#include "temp_data_folder.h"

namespace {

using namespace TLMainItems;
using Maintenance::ListDoor;

// Each fake is a member, so it lives for the whole test and is built before SetUp runs; `exits`
// counts the restores that reached the program exit.
class UserFilesTest : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        // The data folder is set before the resets below, so the state they reset is read from and
        // saved to the temporary folder.
        modTLMain::DataFolder = data.dataFolder();
        modTLMain::CommonDocumentsFolder = data.home() + "/Documents";  // as the system names it
        modTLC::ResetForTests();
        TLMainState::ResetForTests();
        ResetCategoriesForTests();
        ResetItemStoreForTests();
        // The restore's exit is replaced by a counter, so a test learns whether a restore went
        // through by reading `exits`.
        Maintenance::setRestoreExitForTests([this] {
            ++exits;
            return true;
        });
    }
    void TearDown() override {
        // The hook captures `this`, so it is cleared before the fixture goes; a later test would
        // otherwise call into a destroyed object.
        Maintenance::setRestoreExitForTests(nullptr);
        // The list keeps an unused element 0 and counts items from 1, so the tests read the first
        // item as Items[1].
        Items = std::vector<AuctionItem>(1);
        ItemCount = 0;
    }
    // Replaces the list in memory with these items in order and saves it, so the item store on
    // disk holds exactly them.
    static void storeItems(std::initializer_list<std::pair<const char*, const char*>> numberAndCategory) {
        Items = std::vector<AuctionItem>(1);
        ItemCount = 0;
        for (const auto& [number, category] : numberAndCategory) {
            AuctionItem it;
            it.ItemNumber = number;
            it.Category = category;
            Append_Item(it);
        }
        Save_Auction_Items();
    }

    testsupport::TempDataFolder data;
    testsupport::FakeTime time;
    testsupport::RecordingStatusLine status;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::ScriptedSaveDialog saveDialog;
    testsupport::FakeDesktopFiles desktop;
    Maintenance::MaintenanceDuty duty;
    int exits = 0;
};

// Traces two backup generations and two restores: the first is cancelled and changes nothing, and
// the second puts the newest backup back, keeping the files it replaced in Backup/before-restore.
TEST_F(UserFilesTest, BackupChangeRestoreBringsTheFilesBackAndKeepsTheCurrentOnes) {
    data.write("tl2cf.dat", "config one");
    data.write("ItemHistory.txt", "history one");
    storeItems({{"1001", "Home"}});
    const std::string storeOne = data.read(kItemStoreFile);

    duty.BackupFiles("S");
    EXPECT_EQ(status.status, "Backup Completed....");
    EXPECT_EQ(data.read("Backup/tl2cf.dat"), "config one");
    EXPECT_EQ(data.read("Backup/" + std::string(kItemStoreFile)), storeOne);
    EXPECT_NE(data.read("OperationLog.txt").find("File Backup"), std::string::npos);

    data.write("tl2cf.dat", "config two");
    storeItems({{"1001", "Home"}, {"1002", "Books"}});
    const std::string storeTwo = data.read(kItemStoreFile);
    duty.Menu_Command("MnuFileBackup");  // a second generation: the first is kept
    EXPECT_EQ(data.read("Backup/previous/tl2cf.dat"), "config one");
    EXPECT_EQ(data.read("Backup/tl2cf.dat"), "config two");

    data.write("tl2cf.dat", "config three");
    Load_Auction_Items();  // the list in memory, saved at the program's end
    Items[1].Title = "changed after the backup";
    // Marks the settings as changed, so the end-of-program saves below would write them if the
    // restore left the flag set.
    modTLC::ConfigDirty = 1;
    // The restore's first question answered Cancel: no file moves and the exit is not reached.
    boxes.answer(platform::vbCancel);
    duty.Menu_Command("MnuFileRestore");
    EXPECT_EQ(data.read("tl2cf.dat"), "config three");
    EXPECT_EQ(exits, 0);

    // Two answers: OK to the question and OK to the notice that follows.
    boxes.answer(platform::vbOK);
    boxes.answer(platform::vbOK);
    duty.Menu_Command("MnuFileRestore");
    EXPECT_EQ(data.read("tl2cf.dat"), "config two");
    EXPECT_EQ(data.read("Backup/before-restore/tl2cf.dat"), "config three");
    EXPECT_EQ(data.read("ItemHistory.txt"), "history one");
    EXPECT_EQ(exits, 1);
    modTLMain::Run_Program_End_Saves();  // the way out saves neither the list nor the settings
    // The item changed in memory at Items[1] is not written over the restored store.
    EXPECT_EQ(data.read(kItemStoreFile), storeTwo);
    EXPECT_EQ(modTLC::ConfigDirty, 0);
    // The three boxes are the cancelled question, the confirmed question and the closing notice.
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[1].title, "Restore");
    EXPECT_EQ(boxes.shown()[2].text, "Your user files have been restored. Restart program after exit.");
    EXPECT_NE(data.read("OperationLog.txt").find("Backup Files Restored"), std::string::npos);
}

TEST_F(UserFilesTest, OtherModesEndWithFileBackupCompletedAndBusyCopiesNothing) {
    data.write("tl2cf.dat", "config");
    duty.BackupFiles("m");
    // Mode "m" shows a second status after the first, unlike "S", which stops at "Backup
    // Completed....".
    EXPECT_EQ(status.statuses, (std::vector<std::string>{"Backup Completed....", "File Backup Completed"}));

    data.write("tl2cf.dat", "changed");
    // -1 marks a download as running; the backup is refused and Backup/ keeps the earlier copy. It
    // is reset at once so no later step sees a download running.
    TLMainState::DownloadBusy = -1;
    duty.Menu_Command("MnuFileBackup");
    TLMainState::DownloadBusy = 0;
    EXPECT_EQ(status.status, "Busy, Download In Progress....");
    EXPECT_EQ(data.read("Backup/tl2cf.dat"), "config");
}

// The proposed name is the common documents folder plus a name carrying the fake clock's date; the
// copy is the store's bytes unchanged.
TEST_F(UserFilesTest, ExportProposesTheDatedNameAndCopiesTheStore) {
    storeItems({{"1001", "Home"}});
    saveDialog.choice = data.home() + "/out.dat";
    duty.Menu_Command("MnuFileExportItems");
    ASSERT_EQ(saveDialog.asked.size(), 1u);
    EXPECT_EQ(saveDialog.asked[0].proposedName, data.home() + "/Documents/Auction Items 06-01-26.dat");
    EXPECT_EQ(saveDialog.asked[0].filter, "Data File (*.dat)|*.dat");
    EXPECT_EQ(status.status, "Auction Items Exported....");
    EXPECT_EQ(*modTLMain::Read_Whole_File(saveDialog.choice), data.read(kItemStoreFile));

    // An empty choice stands for the dialog's Cancel.
    saveDialog.choice.clear();
    duty.Menu_Command("MnuFileExportItems");
    EXPECT_EQ(status.status, "Cancel was selected.");
}

// Worked count: the config already has Home, and the file has Home, Garden twice and an empty
// category. Only Garden is added, once and with value "0", so the box reports 1 new category for 4
// items.
TEST_F(UserFilesTest, ImportReplacesTheListAndAddsItsNewCategoriesOnce) {
    modTLC::Set_Config_Value("Categories", "Home", "1");
    storeItems({{"2001", "Home"}, {"2002", "Garden"}, {"2003", "Garden"}, {"2004", ""}});
    const std::string imported = data.read(kItemStoreFile);
    data.write("import.dat", imported);
    storeItems({{"1001", "Home"}});
    const std::string current = data.read(kItemStoreFile);

    desktop.choice = data.path("import.dat");
    duty.Menu_Command("MnuFileImportItems");
    EXPECT_EQ(ItemCount, 4);
    EXPECT_EQ(data.read(kItemStoreFile), imported);
    EXPECT_EQ(data.read("Backup/before-import.dat"), current);
    EXPECT_EQ(modTLC::Get_Config_Value("Categories", "Garden"), "0");
    EXPECT_EQ(status.status, "Auction Items Imported.... The list before the import is kept in " + data.dataFolder() +
                                 "Backup/before-import.dat");
    EXPECT_EQ(boxes.texts().back(), "4 Items Imported...\r\n1 New Categories Added..");
    // The file chooser opens in Backup/, the folder that holds the list kept before an import.
    EXPECT_EQ(desktop.asked.back().folder, data.dataFolder() + "Backup/");
    EXPECT_EQ(desktop.asked.back().title, "Import Auction Items");
}

// An item ending `minutesLeft` after the fake clock's noon (the tests run in UTC).
AuctionItem item(const char* number, const char* title, int minutesLeft, int bidSecs, const char* status = "") {
    AuctionItem it;
    it.ItemNumber = number;
    it.Title = title;
    // QTime wraps at midnight, so -5 gives 11:55:00, which is dated the day before the clock's
    // day, and 90 gives 13:30:00.
    const QTime end = QTime(12, 0).addSecs(minutesLeft * 60);
    it.EndTime = (minutesLeft < 0 ? std::string("May-31-26  ") : std::string("Jun-01-26  ")) +
                 end.toString("HH:mm:ss").toStdString();
    it.BidTimeSecs = bidSecs;
    // A positive bid time arms the item; the max bid is set only then.
    if (bidSecs > 0) it.MaxBid = "25.00";
    it.BidStatus = status;
    return it;
}

// Replaces the list in memory with `list` and returns the store's bytes for it; the caller decides
// whether to save.
std::string storeOf(const std::vector<AuctionItem>& list) {
    Items = std::vector<AuctionItem>(1);
    ItemCount = 0;
    for (const AuctionItem& it : list) Append_Item(it);
    return Item_Store_Bytes();
}

// The list in use holds armed bids; the file offered to the import or as the backup does not hold
// them all armed.
class ArmedListTest : public UserFilesTest {
protected:
    // The list in use: armed bids on a compass (3 minutes left) and a lantern (validated), an
    // armed bid whose auction has ended, a clock armed in the file too, and a plain item.
    void useList() {
        // Armed are 1001 to 1004 (bid time 10 or 8). 1003 ended five minutes ago, and 1004 is
        // armed in the file too, so only 1001 and 1002 count as dropped.
        storeOf({item("1001", "Brass Ship Compass", 3, 10), item("1002", "Tin Lantern", 1, 10, "Bid Validated"),
                 item("1003", "Old Map", -5, 10), item("1004", "Mantel Clock", 90, 8, "BidPending"),
                 item("1005", "Plain Jug", 30, 0)});
        Save_Auction_Items();
        current = data.read(kItemStoreFile);
    }
    // The file: the compass unarmed, the clock armed, no lantern.
    std::string fileList() {
        // storeOf replaces the list in memory, so the list in use is copied and put back; only the
        // file's bytes leave this method.
        const std::vector<AuctionItem> keep(Items.begin(), Items.end());
        const int16_t keepCount = ItemCount;
        const std::string bytes = storeOf(
            {item("1001", "Brass Ship Compass", 3, 0), item("1004", "Mantel Clock", 90, 8), item("2001", "New Vase", 60, 0)});
        Items = keep;
        ItemCount = keepCount;
        return bytes;
    }
    // Runs the command of the door.
    void run(ListDoor door) {
        if (door == ListDoor::Import) {
            desktop.choice = data.path("import.dat");
            duty.Menu_Command("MnuFileImportItems");
        } else {
            duty.Menu_Command("MnuFileRestore");
        }
    }
    // Puts `bytes` where the door takes its list from.
    void offer(ListDoor door, const std::string& bytes) {
        // An import reads the chosen import.dat; a restore reads the item store in Backup/.
        data.write(door == ListDoor::Import ? "import.dat" : "Backup/" + std::string(kItemStoreFile), bytes);
    }
    // The list and the store are as they were.
    void expectListKept() {
        EXPECT_EQ(data.read(kItemStoreFile), current);
        ASSERT_EQ(ItemCount, 5);
        // A bid time of 10 on Items[1] shows the compass is still armed.
        EXPECT_EQ(Items[1].BidTimeSecs, 10);
        EXPECT_EQ(exits, 0);
        // No before-import or before-restore copy means the command stopped before replacing
        // anything.
        EXPECT_FALSE(data.exists("Backup/before-import.dat"));
        EXPECT_FALSE(data.exists("Backup/before-restore/" + std::string(kItemStoreFile)));
    }

    std::string current;
};

// The question of a door whose file is called `file`.
std::string asked(const std::string& file, const std::string& question) {
    // Lists exactly the two items worked out in useList, each as title and number, between the
    // warning and the door's own question.
    return "Warning! 2 armed bids would not be placed: " + file +
           " does not hold them armed.\r\n\r\n    Brass Ship Compass (1001)\r\n    Tin Lantern (1002)\r\n\r\n" + question;
}

TEST_F(ArmedListTest, ImportAsksBeforeDroppingArmedBidsAndNoKeepsEverything) {
    useList();
    offer(ListDoor::Import, fileList());
    boxes.answer(platform::vbNo);
    run(ListDoor::Import);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, asked("the imported file", "Import the file anyway?"));
    EXPECT_EQ(boxes.shown()[0].title, "Import Auction Items");
    // A Yes/No question whose default is the second button, No.
    EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo | platform::vbDefaultButton2 | platform::vbExclamation |
                                          platform::vbSystemModal);
    EXPECT_EQ(status.status, "Auction Items Not Imported....");
    expectListKept();

    // The same file is offered again; this time Yes replaces the list with the file's three items,
    // so Items[3] is the new vase.
    boxes.clear();
    boxes.answer(platform::vbYes);
    run(ListDoor::Import);
    ASSERT_EQ(ItemCount, 3);
    EXPECT_EQ(Items[3].ItemNumber, "2001");
    EXPECT_EQ(data.read("Backup/before-import.dat"), current);
    const std::string where = " The list before the import is kept in " + data.dataFolder() + "Backup/before-import.dat";
    EXPECT_EQ(status.status, "Auction Items Imported...." + where);
    const std::string log = data.read("OperationLog.txt");
    EXPECT_NE(log.find("Auction Items Import - 2 Armed Bids Dropped: Brass Ship Compass (1001), Tin Lantern (1002)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Auction Items Imported - 3 Items." + where), std::string::npos) << log;
}

// Restore asks by the same rule, whatever the pending-bids warning is set to; "No" keeps the
// program running with its list.
TEST_F(ArmedListTest, RestoreAsksBeforeDroppingArmedBidsWhateverTheWarningSetting) {
    // Runs once with the pending-bids warning off and once on; the question is the same either
    // way.
    for (const char* warning : {"0", "1"}) {
        SCOPED_TRACE(warning);
        modTLC::Set_Config_Value("Options", "BidsPendWarning", warning);
        useList();
        offer(ListDoor::Restore, fileList());
        boxes.clear();
        boxes.answer(platform::vbNo);
        run(ListDoor::Restore);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, asked("the backup", "Restore the backup anyway?"));
        EXPECT_EQ(boxes.shown()[0].title, "Restore");
        EXPECT_EQ(status.status, "Restore Cancelled....");
        expectListKept();
    }
    boxes.clear();
    boxes.answer(platform::vbYes);
    // Yes to the armed-bid question, then OK to the notice that closes the restore.
    boxes.answer(platform::vbOK);
    run(ListDoor::Restore);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(data.read(kItemStoreFile), data.read("Backup/" + std::string(kItemStoreFile)));
    EXPECT_EQ(data.read("Backup/before-restore/" + std::string(kItemStoreFile)), current);
    EXPECT_NE(data.read("OperationLog.txt").find("Backup Files Restore - 2 Armed Bids Dropped"), std::string::npos);
}

// No question when no armed bid goes: the file holds them armed, or they have ended.
TEST_F(ArmedListTest, NothingIsAskedWhenTheFileHoldsTheArmedBidsArmed) {
    for (ListDoor door : {ListDoor::Import, ListDoor::Restore}) {
        useList();
        // The file holds the list in use without element 0, so every armed bid stays armed in it.
        std::vector<AuctionItem> same(Items.begin() + 1, Items.end());
        offer(door, storeOf(same));
        // Reloads the list from the saved store, so the check compares against the list as useList
        // saved it.
        Load_Auction_Items();
        EXPECT_TRUE(Maintenance::Armed_Bids_Dropped(same).empty());
        boxes.clear();
        run(door);
        for (const auto& shown : boxes.shown()) EXPECT_EQ(shown.text.find("armed bid"), std::string::npos) << shown.text;
    }
    // Only the restore exits, so the count of 1 covers the two passes of the loop.
    EXPECT_EQ(exits, 1);
}

// While a bid is being validated or placed, or a download runs, neither command runs: a file
// that holds that item armed could send its bid a second time. The check is made again after the
// question, since the scheduler goes on while it waits. A bid on its way is told in a box, which
// names it: the bid's own status line follows within a second.
TEST_F(ArmedListTest, RefusedWhileABidIsValidatedOrPlaced) {
    // One way of being busy: `busy` sets it, and `told` is the box's text after the status words,
    // or nullptr when the refusal shows only on the status line.
    struct Case {
        const char* what;
        std::function<void()> busy;
        const char* told;  // the box's words after the status line's; nullptr: no box
    };
    const std::vector<Case> cases{
        {"validating", [] { Items[4].BidStatus = "Validating Bid"; }, "The bid on item 1004 is being validated"},
        {"placing", [] { Items[4].BidStatus = "Placing Bid"; }, "The bid on item 1004 is being placed"},
        {"refresh of the selected rows", [] { TLMainState::SelectedUpdateBusy = -1; }, nullptr},
    };
    for (ListDoor door : {ListDoor::Import, ListDoor::Restore}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(door == ListDoor::Import ? "import, " : "restore, ") + c.what);
            // The refusal box joins the status line's words, a blank line, what is under way and
            // the note that nothing changed.
            const std::vector<std::string> refusal =
                c.told ? std::vector<std::string>{"Busy, Download In Progress....\r\n\r\n" + std::string(c.told) +
                                                  ". Nothing has been changed: try again once it is done."}
                       : std::vector<std::string>{};
            useList();
            offer(door, fileList());
            // Busy before the command: refused at once, nothing asked.
            c.busy();
            boxes.clear();
            run(door);
            EXPECT_EQ(boxes.texts(), refusal);
            EXPECT_EQ(status.status, "Busy, Download In Progress....");
            expectListKept();
            // Undoes the busy state before the second half; 1004's list status is "BidPending" as
            // useList set it.
            TLMainState::SelectedUpdateBusy = 0;
            Items[4].BidStatus = "BidPending";

            // Busy from the moment the question is up: refused after "Yes", and told so.
            boxes.clear();
            // Turns the busy state on only while the armed-bid question is up, so the check made
            // after "Yes" finds it even though the one before found nothing.
            boxes.whileShown = [&](const std::string& text) {
                if (text.find("armed bid") != std::string::npos) c.busy();
            };
            boxes.answer(platform::vbYes);
            run(door);
            boxes.whileShown = nullptr;
            EXPECT_EQ(status.status, "Busy, Download In Progress....");
            const std::vector<std::string> texts = boxes.texts();
            ASSERT_FALSE(texts.empty());
            // The first box is the armed-bid question; the rest must be the refusal alone.
            EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), refusal);
            expectListKept();
            TLMainState::SelectedUpdateBusy = 0;
        }
    }
}

// A restore that drops no armed bid asks only whether to restore: a bid that starts validating
// meanwhile still refuses it.
TEST_F(ArmedListTest, RestoreRefusedWhenABidStartsWhileItsQuestionWaits) {
    useList();
    // The backup holds the list in use, so no bid is dropped and the first box is the plain "Are
    // you Sure?" question.
    offer(ListDoor::Restore, current);
    boxes.whileShown = [](const std::string& text) {
        if (text == "Restore User Files! Are you Sure?") Items[4].BidStatus = "Validating Bid";
    };
    run(ListDoor::Restore);
    boxes.whileShown = nullptr;
    // The question, then the box refusing the validating bid.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_NE(boxes.shown()[1].text.find("The bid on item 1004 is being validated"), std::string::npos);
    EXPECT_EQ(status.status, "Busy, Download In Progress....");
    expectListKept();
}

// A bid placed at 12.00 and raised to 20.00 since the backup: the restore keeps the raise armed
// beside the placed bid, so neither the question nor the log calls it dropped.
TEST_F(UserFilesTest, RestoreOverARaiseNamesItKeptAndNeverDropped) {
    AuctionItem raised = item("1001", "Restore Me", 30, 10);
    raised.MaxBid = "20.00";
    // The item was placed at 12.00 and raised since; the standing bid recorded beside the raise
    // keeps the placed bid known.
    raised.StandingBid = "12.00\tbuyer\t1\t\t0\t\t\t0\t";  // the placed bid beside the raise
    AuctionItem placed = item("1001", "Restore Me", 30, 0, "Bid Placed");
    placed.MaxBid = "12.00";
    const std::string backup = storeOf({placed, item("1002", "Tin Lantern", 60, 10)});
    data.write("Backup/" + std::string(kItemStoreFile), backup);
    storeOf({raised, item("1002", "Tin Lantern", 60, 10)});
    Save_Auction_Items();
    // The backup has the item placed and unarmed, yet nothing counts as dropped, because the list
    // keeps its armed raise.
    EXPECT_TRUE(Maintenance::Armed_Bids_Dropped(Item_Store_Items(backup)).empty());

    duty.Menu_Command("MnuFileRestore");
    ASSERT_EQ(exits, 1);
    ASSERT_GE(boxes.shown().size(), 1u);
    const std::string asked = boxes.shown()[0].text;
    EXPECT_EQ(asked.find("armed bid"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Restore Me (1001) - Bid Placed, Its Raise To 20.00 Stays Armed"), std::string::npos) << asked;
    const std::string log = data.read("OperationLog.txt");
    EXPECT_EQ(log.find("Armed Bids Dropped"), std::string::npos) << log;
    EXPECT_NE(log.find("Backup Files Restore - 1 Bids Kept As This List Has Them: Restore Me (1001)"),
              std::string::npos)
        << log;
    const std::vector<AuctionItem> restored = Item_Store_Items(data.read(kItemStoreFile));
    ASSERT_EQ(restored.size(), 2u);
    // The restored record takes the list's version of the item: max bid 20.00, bid time 10 and the
    // same standing bid.
    EXPECT_EQ(restored[0].MaxBid, "20.00");
    EXPECT_EQ(restored[0].BidTimeSecs, 10);
    EXPECT_EQ(restored[0].StandingBid, raised.StandingBid);
}

// The bytes of an item store whose header counts `count` items, followed by `records`.
std::string storeBytes(int count, const std::vector<std::string>& numbers, const std::string& tail = {}) {
    std::string bytes;
    AuctionItem header;
    header.ItemNumber = std::to_string(count);
    header.Title = kItemStoreVersion;
    Append_Record_Bytes(header, bytes);
    for (const std::string& number : numbers) {
        AuctionItem it;
        it.ItemNumber = number;
        it.Title = "Item " + number;
        Append_Record_Bytes(it, bytes);
    }
    return bytes + tail;
}

struct RefusedFile {
    const char* what;
    std::string bytes;
    std::string why;
};

// Files that are not whole item stores: each refused with its reason before anything is replaced.
std::vector<RefusedFile> refusedFiles() {
    // The second record starts right after the header and one record, which is where both damaged
    // files fail, at item 2.
    const size_t second = storeBytes(3, {"2001"}).size();
    return {
        {"not an item store", "just some notes, not items", "The file is not an auction item file."},
        {"damaged records", storeBytes(3, {"2001"}, std::string("\x05\x00\x01", 3)),
         "The file is damaged: item 2 of 3 (at byte " + std::to_string(second) + ") can't be read."},
        {"a number that names a path", storeBytes(3, {"2001", "../../PWN", "2003"}),
         "The file is damaged: item 2 of 3 (at byte " + std::to_string(second) + ") has no valid item number."},
    };
}

TEST_F(UserFilesTest, ImportRefusesAFileThatIsNotAWholeItemStoreAndKeepsTheList) {
    storeItems({{"1001", "Home"}});
    const std::string current = data.read(kItemStoreFile);
    for (const RefusedFile& c : refusedFiles()) {
        SCOPED_TRACE(c.what);
        data.write("import.dat", c.bytes);
        desktop.choice = data.path("import.dat");
        duty.Menu_Command("MnuFileImportItems");
        EXPECT_EQ(status.status, "Auction Items Import Failed.... " + c.why);
        EXPECT_EQ(data.read(kItemStoreFile), current);
        ASSERT_EQ(ItemCount, 1);
        EXPECT_EQ(Items[1].ItemNumber, "1001");
        EXPECT_FALSE(data.exists("Backup/before-import.dat"));
    }
    // Refusals are told on the status line only; no box is shown for them.
    EXPECT_TRUE(boxes.shown().empty());

    // A bid being placed refuses the import before the chosen file is read, with one box.
    Items[1].BidStatus = "Placing Bid";  // refused like a delete while a bid goes out
    desktop.choice = data.path(kItemStoreFile);
    duty.Menu_Command("MnuFileImportItems");
    EXPECT_EQ(status.status, "Busy, Download In Progress....");
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(UserFilesTest, RestoreRefusesABackupWhoseItemFileIsNotWholeAndReplacesNothing) {
    data.write("tl2cf.dat", "config now");
    storeItems({{"1001", "Home"}});
    const std::string current = data.read(kItemStoreFile);
    data.write("Backup/tl2cf.dat", "config backed up");
    for (const RefusedFile& c : refusedFiles()) {
        SCOPED_TRACE(c.what);
        data.write("Backup/" + std::string(kItemStoreFile), c.bytes);
        boxes.clear();
        // OK answers the restore's first question; the second box is the refusal naming the
        // reason.
        boxes.answer(platform::vbOK);
        duty.Menu_Command("MnuFileRestore");
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(data.read("tl2cf.dat"), "config now");
        EXPECT_EQ(data.read(kItemStoreFile), current);
        // No before-restore copy and unchanged config show that the store was checked before any
        // file was replaced.
        EXPECT_FALSE(data.exists("Backup/before-restore/tl2cf.dat"));
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].title, "Restore");
        EXPECT_NE(boxes.shown()[1].text.find(c.why), std::string::npos) << boxes.shown()[1].text;
        EXPECT_EQ(status.status, "Restore Failed.... " + c.why);
    }
}

const std::string kStore = std::string("Backup/") + kItemStoreFile;
const std::string kPrevious = std::string("Backup/previous/") + kItemStoreFile;

// A store cut 40 bytes short: its last item can't be read.
std::string cutShort(const std::string& bytes) { return bytes.substr(0, bytes.size() - 40); }

TEST_F(UserFilesTest, ADamagedStoreOverTwoBackupDaysKeepsTheLastWholeStoreAndRestoreOffersTheOneBefore) {
    storeItems({{"1001", "Home"}});
    const std::string one = data.read(kItemStoreFile);
    duty.BackupFiles("S");
    storeItems({{"1001", "Home"}, {"1002", "Books"}});
    const std::string two = data.read(kItemStoreFile);
    duty.BackupFiles("S");
    // After two backups Backup/ holds the two-item store and Backup/previous/ the one-item store.
    ASSERT_EQ(data.read(kStore), two);
    ASSERT_EQ(data.read(kPrevious), one);

    data.write(kItemStoreFile, cutShort(two));
    // Two days show that a repeated backup does not push the damaged store into either generation,
    // while the other files move on.
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE("backup day " + std::to_string(day));
        data.write("tl2cf.dat", "config of day " + std::to_string(day));
        boxes.clear();
        Load_Auction_Items();  // the start finds the store damaged
        // The load reads the first item of two, then shows a single box naming the backup that
        // reads whole.
        EXPECT_EQ(ItemCount, 1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].text.find("A backup of the auction item file reads whole (2 items):\r\n" +
                                             data.path(kStore)),
                  std::string::npos)
            << boxes.shown()[0].text;
        duty.BackupFiles("S");
        EXPECT_EQ(data.read(kStore), two);
        EXPECT_EQ(data.read(kPrevious), one);
        EXPECT_EQ(data.read("Backup/tl2cf.dat"), "config of day " + std::to_string(day));  // the rest is backed up
        EXPECT_EQ(status.status, "Backup Completed.... Auction Items Not Backed Up: The Auction Item File Is "
                                 "Damaged, Its Backups Are Kept As They Are");
        EXPECT_NE(data.read("OperationLog.txt").find("File Backup - Auction Items Not Backed Up"), std::string::npos);
    }

    // The main backup's store is damaged too: the restore offers the one before it.
    data.write(kStore, cutShort(two));
    boxes.clear();
    boxes.answer(platform::vbOK);
    // OK to the first question, Yes to the offer of the backup before it; the third box is the
    // closing notice.
    boxes.answer(platform::vbYes);
    duty.Menu_Command("MnuFileRestore");
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_NE(boxes.shown()[1].text.find("The backup before it reads whole:\r\n" + data.path(kPrevious)),
              std::string::npos)
        << boxes.shown()[1].text;
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(data.read(kItemStoreFile), one);
    EXPECT_EQ(data.read("tl2cf.dat"), "config of day 1");  // the set of files the backup before it holds

    // Answered No, or with no whole backup before it, nothing is restored.
    data.write(kItemStoreFile, cutShort(two));
    boxes.clear();
    boxes.answer(platform::vbOK);
    // This time No to the offer: nothing moves and no exit follows.
    boxes.answer(platform::vbNo);
    duty.Menu_Command("MnuFileRestore");
    // With the earlier generation cut too there is no offer, only the question and the notice that
    // nothing was restored.
    data.write(kPrevious, cutShort(two));
    boxes.answer(platform::vbOK);
    duty.Menu_Command("MnuFileRestore");
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(data.read(kItemStoreFile), cutShort(two));
    EXPECT_EQ(boxes.shown().back().text.rfind("Your user files have not been restored", 0), 0u);
}

// One backup case: the store on disk, how it was loaded or saved, and both backup generations
// before and after BackupFiles.
struct BackupRow {
    const char* what;
    const char* disk;      // "A" to "D" name whole stores, "cut" the damaged one; "" none
    bool loaded;           // the start's load read the store on disk
    bool savedAfter;       // the list was saved after the load
    const char* backup;    // Backup/ before
    const char* previous;  // Backup/previous/ before
    // "saved" stands for the bytes on disk after the save; "" for no file.
    const char* backupAfter;
    const char* previousAfter;
};

TEST_F(UserFilesTest, ABackupNeverPutsAStoreThatDoesNotReadWholeOverOneThatDoes) {
    std::map<std::string, std::string> stores;
    storeItems({{"1001", "A"}});
    stores["A"] = data.read(kItemStoreFile);
    storeItems({{"1001", "A"}, {"1002", "B"}});
    stores["B"] = data.read(kItemStoreFile);
    storeItems({{"1003", "C"}, {"1004", "C"}});
    stores["C"] = data.read(kItemStoreFile);
    stores["cut"] = cutShort(stores["C"]);
    // Row four: the list saved whole after a damaged load goes to Backup/, B moves to previous and
    // A is gone; rows two and five leave B and A in place.
    const BackupRow rows[] = {
        {"a whole store goes back, the backup kept one generation", "C", true, false, "B", "A", "C", "B"},
        {"damaged at load", "cut", true, false, "B", "A", "B", "A"},
        {"damaged at load, no backup yet: none is made of it", "cut", true, false, "", "", "", ""},
        {"damaged at load, then the list saved whole", "cut", true, true, "B", "A", "saved", "B"},
        {"damaged on disk since the load", "cut", false, false, "B", "A", "B", "A"},
        {"damaged on disk since the load, the backup damaged too", "cut", false, false, "cut", "A", "cut", "A"},
        {"a damaged backup is replaced, the whole one before it kept", "C", true, false, "cut", "A", "C", "A"},
    };
    for (const BackupRow& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from no store and no backups, so one row's files do not carry into the
        // next.
        for (const std::string& name : {kStore, kPrevious, std::string(kItemStoreFile)})
            QFile::remove(QString::fromStdString(data.path(name)));
        if (*r.backup) data.write(kStore, stores[r.backup]);
        if (*r.previous) data.write(kPrevious, stores[r.previous]);
        data.write(kItemStoreFile, stores[r.disk]);
        // The store's reset runs before the row's own load, so each row's load is the first one
        // after it.
        ResetItemStoreForTests();
        if (r.loaded) Load_Auction_Items();
        if (r.savedAfter) Save_Auction_Items();
        if (!r.loaded) data.write(kItemStoreFile, stores[r.disk]);
        const std::string saved = data.read(kItemStoreFile);
        duty.BackupFiles("S");
        // Maps a row's column to the bytes a backup file should hold: "saved" to the store just
        // read, "" to an absent file, and a name to that store.
        const auto expected = [&](const char* name) {
            return std::string(name) == "saved" ? saved : *name ? stores[name] : std::string();
        };
        // An absent file reads as empty, matching the "" columns.
        EXPECT_EQ(data.exists(kStore) ? data.read(kStore) : std::string(), expected(r.backupAfter));
        EXPECT_EQ(data.exists(kPrevious) ? data.read(kPrevious) : std::string(), expected(r.previousAfter));
    }
}

}  // namespace
