#include "maintenance/user_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>

#include "fake_clock.h"
#include "fake_desktop_files.h"
#include "foundation/config_store.h"
#include "foundation/main_window_link.h"
#include "foundation/program_end.h"
#include "foundation/startup.h"
#include "foundation/whole_file.h"
#include "items/auction_item.h"
#include "items/categories.h"
#include "items/item_store.h"
#include "maintenance/maintenance_duty.h"
#include "recording_main_window.h"
#include "scripted_boxes.h"
#include "scripted_save_dialog.h"
#include "temp_data_folder.h"

namespace {

using namespace TLMainItems;

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        modTLMain::CommonDocumentsFolder = data.home() + "/Documents";  // as the system names it
        modTLC::ResetForTests();
        TLMainState::ResetForTests();
        ResetCategoriesForTests();
        ResetItemStoreForTests();
        Maintenance::setRestoreExitForTests([this] {
            ++exits;
            return true;
        });
    }
    void TearDown() override {
        Maintenance::setRestoreExitForTests(nullptr);
        Items = std::vector<AuctionItem>(1);
        ItemCount = 0;
        ResetCategoriesForTests();
    }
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
    modTLC::ConfigDirty = 1;
    boxes.answer(platform::vbCancel);
    duty.Menu_Command("MnuFileRestore");
    EXPECT_EQ(data.read("tl2cf.dat"), "config three");
    EXPECT_EQ(exits, 0);

    boxes.answer(platform::vbOK);
    boxes.answer(platform::vbOK);
    duty.Menu_Command("MnuFileRestore");
    EXPECT_EQ(data.read("tl2cf.dat"), "config two");
    EXPECT_EQ(data.read("Backup/before-restore/tl2cf.dat"), "config three");
    EXPECT_EQ(data.read("ItemHistory.txt"), "history one");
    EXPECT_EQ(exits, 1);
    modTLMain::Run_Program_End_Saves();  // the way out saves neither the list nor the settings
    EXPECT_EQ(data.read(kItemStoreFile), storeTwo);
    EXPECT_EQ(modTLC::ConfigDirty, 0);
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[1].title, "Restore");
    EXPECT_EQ(boxes.shown()[2].text, "Your user files have been restored. Restart program after exit.");
    EXPECT_NE(data.read("OperationLog.txt").find("Backup Files Restored"), std::string::npos);
}

TEST_F(UserFilesTest, OtherModesEndWithFileBackupCompletedAndBusyCopiesNothing) {
    data.write("tl2cf.dat", "config");
    duty.BackupFiles("m");
    EXPECT_EQ(status.statuses, (std::vector<std::string>{"Backup Completed....", "File Backup Completed"}));

    data.write("tl2cf.dat", "changed");
    TLMainState::DownloadBusy = -1;
    duty.Menu_Command("MnuFileBackup");
    TLMainState::DownloadBusy = 0;
    EXPECT_EQ(status.status, "Busy, Download In Progress....");
    EXPECT_EQ(data.read("Backup/tl2cf.dat"), "config");
}

TEST_F(UserFilesTest, ExportProposesTheDatedNameAndCopiesTheStore) {
    storeItems({{"1001", "Home"}});
    saveDialog.choice = data.home() + "/out.dat";
    duty.Menu_Command("MnuFileExportItems");
    ASSERT_EQ(saveDialog.asked.size(), 1u);
    EXPECT_EQ(saveDialog.asked[0].proposedName, data.home() + "/Documents/Auction Items 06-01-26.dat");
    EXPECT_EQ(saveDialog.asked[0].filter, "Data File (*.dat)|*.dat");
    EXPECT_EQ(status.status, "Auction Items Exported....");
    EXPECT_EQ(*modTLMain::Read_Whole_File(saveDialog.choice), data.read(kItemStoreFile));

    saveDialog.choice.clear();
    duty.Menu_Command("MnuFileExportItems");
    EXPECT_EQ(status.status, "Cancel was selected.");
}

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
    EXPECT_EQ(status.status, "Auction Items Imported....");
    EXPECT_EQ(boxes.texts().back(), "4 Items Imported...\r\n1 New Categories Added..");
    EXPECT_EQ(desktop.asked.back().folder, data.dataFolder() + "Backup/");
    EXPECT_EQ(desktop.asked.back().title, "Import Auction Items");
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
    EXPECT_TRUE(boxes.shown().empty());

    Items[1].BidStatus = "Placing Bid";  // refused like a delete while a bid goes out
    desktop.choice = data.path(kItemStoreFile);
    duty.Menu_Command("MnuFileImportItems");
    EXPECT_EQ(status.status, "Busy, Download In Progress....");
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
        boxes.answer(platform::vbOK);
        duty.Menu_Command("MnuFileRestore");
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(data.read("tl2cf.dat"), "config now");
        EXPECT_EQ(data.read(kItemStoreFile), current);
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
    ASSERT_EQ(data.read(kStore), two);
    ASSERT_EQ(data.read(kPrevious), one);

    data.write(kItemStoreFile, cutShort(two));
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE("backup day " + std::to_string(day));
        data.write("tl2cf.dat", "config of day " + std::to_string(day));
        boxes.clear();
        Load_Auction_Items();  // the start finds the store damaged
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
    boxes.answer(platform::vbNo);
    duty.Menu_Command("MnuFileRestore");
    data.write(kPrevious, cutShort(two));
    boxes.answer(platform::vbOK);
    duty.Menu_Command("MnuFileRestore");
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(data.read(kItemStoreFile), cutShort(two));
    EXPECT_EQ(boxes.shown().back().text.rfind("Your user files have not been restored", 0), 0u);
}

struct BackupRow {
    const char* what;
    const char* disk;      // "A" to "D" name whole stores, "cut" the damaged one; "" none
    bool loaded;           // the start's load read the store on disk
    bool savedAfter;       // the list was saved after the load
    const char* backup;    // Backup/ before
    const char* previous;  // Backup/previous/ before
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
        for (const std::string& name : {kStore, kPrevious, std::string(kItemStoreFile)})
            QFile::remove(QString::fromStdString(data.path(name)));
        if (*r.backup) data.write(kStore, stores[r.backup]);
        if (*r.previous) data.write(kPrevious, stores[r.previous]);
        data.write(kItemStoreFile, stores[r.disk]);
        ResetItemStoreForTests();
        if (r.loaded) Load_Auction_Items();
        if (r.savedAfter) Save_Auction_Items();
        if (!r.loaded) data.write(kItemStoreFile, stores[r.disk]);
        const std::string saved = data.read(kItemStoreFile);
        duty.BackupFiles("S");
        const auto expected = [&](const char* name) {
            return std::string(name) == "saved" ? saved : *name ? stores[name] : std::string();
        };
        EXPECT_EQ(data.exists(kStore) ? data.read(kStore) : std::string(), expected(r.backupAfter));
        EXPECT_EQ(data.exists(kPrevious) ? data.read(kPrevious) : std::string(), expected(r.previousAfter));
    }
}

}  // namespace
