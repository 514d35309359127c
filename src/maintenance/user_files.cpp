#include "maintenance/user_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/config_store.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/program_end.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/auction_item.h"
#include "items/bids_in_flight.h"
#include "items/categories.h"
#include "items/end_time_zone.h"
#include "items/item_grid.h"
#include "items/item_store.h"
#include "items/items_guard.h"
#include "maintenance/list_replacement.h"
#include "mainwindow/tl_main.h"
#include "platform/clock.h"
#include "platform/desktop_files.h"
#include "platform/message_box.h"
#include "platform/save_dialog.h"
#include "platform/test_resets.h"

namespace Maintenance {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBusy = "Busy, Download In Progress....";
constexpr const char* kDataFilter = "Data File (*.dat)|*.dat";
constexpr const char* kStoreNotBackedUp =
    "Auction Items Not Backed Up: The Auction Item File Is Damaged, Its Backups Are Kept As They Are";

std::function<bool()> g_restoreExit;

fs::path dataPath(const std::string& name = {}) { return fs::u8path(modTLMain::DataFolder + name); }

bool busy() {
    if (!TLMainState::DownloadBusy && !TLMainState::UpdateBusy) return false;
    TLMainLink::statusLine().setStatus(kBusy);
    return true;
}

// Copies `from` over `to` through a temporary name beside `to`: the old `to` stays whole until
// the new one is complete. Both are opened through the data files' one door (no link followed,
// regular files only). False (with the reason) when it failed.
bool copyReplacing(const fs::path& from, const fs::path& to, std::string& why) {
    if (modTLMain::Copy_Whole_File(from.string(), to.string())) return true;
    why = to.string() + ": " + std::strerror(errno);
    return false;
}

// A copy of the item store takes the record of the zone its end times are written in along.
void takeZoneRecord(const std::string& name, const fs::path& from, const fs::path& to) {
    if (name == TLMainItems::kItemStoreFile) TLMainItems::Copy_Time_Zone_Record(from.string(), to.string());
}

// Whether one copy of the user file `name` may replace the file it lands on.
using MayReplace = std::function<bool(const std::string& name, const fs::path& from, const fs::path& to)>;

// Copies the user files present in `from` to `to`, keeping the files they replace in `keep`
// (when given); a copy that `mayReplace` refuses leaves its target as it is, and its name goes to
// `left`. The reasons of the copies that failed.
std::vector<std::string> copyUserFiles(const fs::path& from, const fs::path& to, const fs::path* keep,
                                       const MayReplace& mayReplace = {}, std::vector<std::string>* left = nullptr) {
    std::vector<std::string> failures;
    std::error_code ec;
    fs::create_directories(to, ec);
    if (keep) fs::create_directories(*keep, ec);
    const auto may = [&](const std::string& name, const fs::path& a, const fs::path& b) {
        return !mayReplace || mayReplace(name, a, b);
    };
    for (const std::string& name : User_Files()) {
        const fs::path source = from / fs::u8path(name);
        if (!fs::exists(source, ec)) continue;
        const fs::path target = to / fs::u8path(name);
        if (!may(name, source, target)) {
            if (left) left->push_back(name);
            continue;
        }
        std::string why;
        const fs::path kept = keep ? *keep / fs::u8path(name) : fs::path();
        if (keep && fs::exists(target, ec) && may(name, target, kept)) {
            if (!copyReplacing(target, kept, why)) {
                failures.push_back(why);
                continue;
            }
            takeZoneRecord(name, target, kept);
        }
        if (!copyReplacing(source, target, why)) {
            failures.push_back(why);
            continue;
        }
        takeZoneRecord(name, source, target);
    }
    return failures;
}

bool storeReadsWhole(const fs::path& path) {
    std::error_code ec;
    std::string why;
    return fs::exists(path, ec) && TLMainItems::Whole_Item_Store_File(path.string(), why).has_value();
}

// A backup keeps the copies of the item store it holds while the store on disk is damaged (as this
// start's load found it, until the list is saved whole), and never puts a store that does not read
// whole over one that does.
bool backupMayReplace(const std::string& name, const fs::path& from, const fs::path& to) {
    if (name != TLMainItems::kItemStoreFile) return true;
    if (TLMainItems::Item_Store_Damaged()) return false;
    return storeReadsWhole(from) || !storeReadsWhole(to);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "; ") + line;
    return out;
}

bool exitWithoutSaving() {
    // The restored files are what the next start reads: neither the settings nor the list in
    // memory may be saved over them on the way out.
    modTLC::ConfigDirty = 0;
    modTLC::ConfigSaveCountdown = 0;
    modTLMain::Forget_Program_End("items");
    if (g_restoreExit) return g_restoreExit();
    if (!TLMain::loaded()) return true;
    TLMainState::ForceExit = true;
    TLMain::instance().Exit_Program();
    return true;
}

// True when the pending-bids question lets the program close (asked before anything is copied).
bool mayClose() {
    if (g_restoreExit || !TLMain::loaded()) return true;
    return !TLMain::instance().Form_QueryUnload(1);
}

// The bytes of a readable item store: its header record carries the count and the format
// version, and every record it counts reads as an item (the whole file is checked before
// anything is replaced). Nothing, with the reason, when the file is no such store.
std::optional<std::string> readableItemStore(const std::string& path, std::string& why) {
    return TLMainItems::Whole_Item_Store_File(path, why);
}

// The folder whose user files a restore takes back: "Backup/", or "Backup/previous/" when the
// main backup's item file can't be used and the user takes the one before it. Nothing when the
// restore is refused (the reason told).
std::optional<fs::path> backupToRestore() {
    using namespace platform;
    std::error_code ec;
    const std::vector<std::string> stores = TLMainItems::Item_Store_Backup_Paths();
    const fs::path backupStore = fs::u8path(stores[0]);
    std::string why;
    if (!fs::exists(backupStore, ec) || readableItemStore(stores[0], why)) return dataPath("Backup");
    modTLMain::Write_Error_Log("Restore Refused: " + stores[0] + " - " + why);
    std::string ignored;
    if (const std::optional<std::string> previous = readableItemStore(stores[1], ignored)) {
        const std::string question = "The backup's auction item file can't be used.\r\n\r\n" + why +
                                     "\r\n\r\nThe backup before it reads whole:\r\n" + stores[1] +
                                     "\r\n\r\nRestore the user files from " + dataPath("Backup/previous/").string() + "?";
        if (MsgBox(question, vbYesNo | vbDefaultButton2 | vbQuestion | vbSystemModal, "Restore") == vbYes) {
            modTLMain::Write_Op_Log("Restore From " + dataPath("Backup/previous/").string());
            return dataPath("Backup/previous");
        }
        TLMainLink::statusLine().setStatus("Restore Failed.... " + why);
        return std::nullopt;
    }
    TLMainLink::statusLine().setStatus("Restore Failed.... " + why);
    MsgBox("Your user files have not been restored: the backup's auction item file can't be used.\r\n\r\n" + why,
           vbOKOnly | vbExclamation, "Restore");
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& User_Files() {
    static const std::vector<std::string> files{"tl2cf.dat", TLMainItems::kItemStoreFile, "OperationLog.txt",
                                                "ItemHistory.txt"};
    return files;
}

void BackupFiles(const std::string& Mode) {
    MnuTitleBackup_Click();
    if (vb::UCase(Mode) != "S") TLMainLink::statusLine().setStatus("File Backup Completed");
}

void MnuTitleBackup_Click() {
    if (busy()) return;
    const fs::path previous = dataPath("Backup/previous");
    std::vector<std::string> left;
    const std::vector<std::string> failures =
        copyUserFiles(dataPath(), dataPath("Backup"), &previous, backupMayReplace, &left);
    if (!failures.empty()) {
        modTLMain::Write_Error_Log("File Backup Failed: " + joined(failures));
        TLMainLink::statusLine().setStatus("Backup Failed.... " + joined(failures));
        return;
    }
    if (!left.empty()) {
        modTLMain::Write_Op_Log("File Backup - " + std::string(kStoreNotBackedUp));
        TLMainLink::statusLine().setStatus("Backup Completed.... " + std::string(kStoreNotBackedUp));
        return;
    }
    modTLMain::Write_Op_Log("File Backup");
    TLMainLink::statusLine().setStatus("Backup Completed....");
}

void MnuTitleRestore_Click() {
    if (busy()) return;
    if (!May_Replace_Item_List_With_File(dataPath("Backup/" + std::string(TLMainItems::kItemStoreFile)).string(),
                                         ListDoor::Restore))
        return;
    using namespace platform;
    if (MsgBox("Restore User Files! Are you Sure?", vbOKCancel | vbDefaultButton2 | vbSystemModal, "Restore") != vbOK)
        return;
    // A backup whose item file does not read whole replaces nothing; the one before it is offered
    // when its item file reads whole, and its armed bids are weighed as the backup's would be.
    const std::optional<fs::path> from = backupToRestore();
    if (!from) return;
    if (*from != dataPath("Backup") &&
        !May_Replace_Item_List_With_File((*from / TLMainItems::kItemStoreFile).string(), ListDoor::Restore))
        return;
    if (!mayClose() || TLMainItems::Refuse_When_Items_Busy()) return;  // a bid started while the questions waited
    const fs::path before = dataPath("Backup/before-restore");
    std::vector<std::string> failures = copyUserFiles(*from, dataPath(), &before);
    // The restored list never arms a bid that is out, nor replaces a result this list holds: those
    // items keep their bids and results as this list has them.
    const fs::path restoredStore = dataPath(TLMainItems::kItemStoreFile);
    std::string ignored;
    if (const std::optional<std::string> restored = readableItemStore(restoredStore.string(), ignored)) {
        std::vector<std::string> kept;
        const std::string bytes = Store_Bytes_Keeping_Running_Bids(restoredStore.string(), *restored, &kept);
        if (!kept.empty()) {
            if (modTLMain::Save_Whole_File(restoredStore.string(), bytes))
                modTLMain::Write_Op_Log("Backup Files Restore - " + std::to_string(kept.size()) +
                                        " Bids Kept As This List Has Them: " + joined(kept));
            else
                failures.push_back(restoredStore.string() + ": can't be written.");
        }
    }
    // The next start sets no bid's state from a mark this run left: the restored list holds every
    // bid of this run that went out, and the others never leave (the program ends now).
    if (const std::string failed = TLMainItems::Take_Over_Marks_Of_Replaced_List(); !failed.empty())
        failures.push_back(failed);
    if (!failures.empty()) modTLMain::Write_Error_Log("Restore: " + joined(failures));
    modTLMain::Write_Op_Log("Backup Files Restored");
    MsgBox("Your user files have been restored. Restart program after exit.", vbOKOnly | vbInformation, "Restore");
    exitWithoutSaving();
}

void MnuTitleExportItems_Click() {
    if (busy()) return;
    const std::string name =
        "Auction Items " + vb::FormatDate(platform::clock().now(), "mm-dd-yy") + ".dat";
    // The documents folder is named without a closing separator.
    const std::string proposed = (fs::u8path(modTLMain::CommonDocumentsFolder) / fs::u8path(name)).string();
    const platform::SaveAnswer answer = platform::saveDialog().chooseFileToSave("Export Auction Items", kDataFilter, proposed);
    if (answer.path.empty()) {
        TLMainLink::statusLine().setStatus(answer.error);
        return;
    }
    std::string why;
    if (!copyReplacing(dataPath(TLMainItems::kItemStoreFile), fs::u8path(answer.path), why)) {
        TLMainLink::statusLine().setStatus("Auction Items Export Failed.... " + why);
        return;
    }
    TLMainItems::Copy_Time_Zone_Record(dataPath(TLMainItems::kItemStoreFile).string(), answer.path);
    TLMainLink::statusLine().setStatus("Auction Items Exported....");
}

void MnuTitleImportItems_Click() {
    if (busy() || TLMainItems::Refuse_When_Items_Busy()) return;
    const std::string chosen =
        platform::desktopFiles().chooseFileToOpen(modTLMain::DataFolder + "Backup/", kDataFilter, "Import Auction Items");
    if (chosen.empty()) {
        TLMainLink::statusLine().setStatus(platform::kCancelSelected);
        return;
    }
    std::string why;
    const std::optional<std::string> bytes = readableItemStore(chosen, why);
    if (!bytes) {
        TLMainLink::statusLine().setStatus("Auction Items Import Failed.... " + why);
        return;
    }
    if (!May_Replace_Item_List(TLMainItems::Item_Store_Items(*bytes), ListDoor::Import, chosen)) return;
    const fs::path store = dataPath(TLMainItems::kItemStoreFile);
    const fs::path before = dataPath("Backup/before-import.dat");
    std::error_code ec;
    fs::create_directories(dataPath("Backup"), ec);
    const bool kept = fs::exists(store, ec);
    if (kept && !copyReplacing(store, before, why)) {
        TLMainLink::statusLine().setStatus("Auction Items Import Failed.... " + why);
        return;
    }
    if (kept) TLMainItems::Copy_Time_Zone_Record(store.string(), before.string());
    // The bytes checked are the bytes taken in, with the bids this list keeps (out, ended or told)
    // as this list has them: the import never arms a bid that is out, nor replaces a result.
    std::vector<std::string> keptBids;
    const std::string taken = Store_Bytes_Keeping_Running_Bids(chosen, *bytes, &keptBids);
    if (!modTLMain::Save_Whole_File(store.string(), taken)) {
        TLMainLink::statusLine().setStatus("Auction Items Import Failed.... " + store.string() + ": can't be written.");
        return;
    }
    // Its end times are read in the zone the file was written in, when that is recorded beside it.
    TLMainItems::Copy_Time_Zone_Record(chosen, store.string());
    TLMainItems::Load_Auction_Items(TLMainItems::ListLoad::Replacement);
    if (!keptBids.empty())
        modTLMain::Write_Op_Log("Auction Items Import - " + std::to_string(keptBids.size()) +
                                " Bids Kept As The List Had Them: " + joined(keptBids));

    std::vector<std::string> names = modTLC::Get_Section_Keys("Categories");
    int added = 0;
    for (int i = 1; i <= TLMainItems::ItemCount; ++i) {
        const std::string& category = TLMainItems::Items[static_cast<size_t>(i)].Category;
        if (category.empty() || !TLMainItems::Valid_Category_Name(category)) continue;
        if (std::find(names.begin(), names.end(), category) != names.end()) continue;
        modTLC::Set_Config_Value("Categories", category, "0");
        names = modTLC::Get_Section_Keys("Categories");
        ++added;
    }
    TLMainItems::Load_Categories_Menu();
    TLMainItems::Load_ItemGrid();
    // The list before the import is told where it is kept: it is the one way back.
    const std::string keptIn =
        kept ? " The list before the import is kept in " + modTLMain::DataFolder + "Backup/before-import.dat" : std::string();
    modTLMain::Write_Op_Log("Auction Items Imported - " + std::to_string(TLMainItems::ItemCount) + " Items." + keptIn);
    TLMainLink::statusLine().setStatus("Auction Items Imported...." + keptIn);
    std::string message = std::to_string(TLMainItems::ItemCount) + " Items Imported...\r\n";
    if (added > 0) message += std::to_string(added) + " New Categories Added..";
    platform::MsgBox(message, platform::vbOKOnly | platform::vbSystemModal);
}

void setRestoreExitForTests(std::function<bool()> exitWithoutSaving) { g_restoreExit = std::move(exitWithoutSaving); }

}  // namespace Maintenance

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetRestoreExitForTestsReset(platform::ResetFloor::Rooms, "Maintenance::setRestoreExitForTests",
    [] { Maintenance::setRestoreExitForTests({}); },
    [] { return static_cast<bool>(Maintenance::g_restoreExit); });
}  // namespace
