#include "foundation/startup.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "foundation/cipher.h"
#include "foundation/config_store.h"
#include "foundation/data_file.h"
#include "foundation/logs.h"
#include "foundation/startup_windows.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "platform/file_names.h"
#include "platform/file_version.h"
#include "platform/folders.h"
#include "platform/locale_ids.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "platform/timers.h"
#include "foundation/small_routines.h"
#include "foundation/system_info.h"
#include "foundation/locale_dates.h"

namespace modTLMain {
namespace {

StartupWindows g_windows;
std::unique_ptr<platform::SingleInstance> g_instance;
// The data folder the start found not the user's own, and why ("" when it is).
std::string g_refusedDataFolder;
std::string g_dataFolderRefusal;

constexpr const char* kSiteLocaleIds = "1033,3081,4105,2057,3079,2060,2067,1036,1031,1040,1043,3082,1053";

// A start that can't go on ends here and says why, on standard error and in a box the user
// closes; it has written nothing.
[[noreturn]] void Stop_Start(const std::string& text) {
    std::string line;
    for (size_t at = 0; at < text.size();) {
        size_t crlf = text.find("\r\n", at);
        if (crlf == std::string::npos) {
            line += text.substr(at);
            break;
        }
        line += text.substr(at, crlf - at);
        while (text.compare(crlf, 2, "\r\n") == 0) crlf += 2;
        if (crlf < text.size()) line += ' ';
        at = crlf;
    }
    std::fprintf(stderr, "%s: %s\n", platform::kProgramFile, line.c_str());
    std::fflush(stderr);
    platform::MsgBox(text, platform::vbOKOnly + platform::vbCritical, platform::kProgramTitle);
    platform::exitProcess(1);
}

// What the user can do about a folder no file can be written in, by the system's error number.
std::string Unwritable_Folder_Advice(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "The disk that holds it is full, or you may write no more there. Make room on it, then start "
                   "the program again.";
        case EROFS:
            return "The disk that holds it can only be read. Let it be written again, then start the program again.";
        case EACCES:
        case EPERM: return "You may not write in it. Make it yours to write in, then start the program again.";
        default: return "Let it be written again, then start the program again.";
    }
}

// Step 5: a second start hands over to the first and ends without touching any file. When the
// first holds the single-instance lock but never answers, or no lock can be written, the start
// ends and says why.
void Check_Single_Instance() {
    using Outcome = platform::SingleInstance::Outcome;
    g_instance = std::make_unique<platform::SingleInstance>(DataFolder);
    const auto outcome = g_instance->start([] {
        if (g_windows.showMainWindow) g_windows.showMainWindow();
    });
    if (outcome == Outcome::First) {
        platform::atProcessExit("single instance", End_Single_Instance);
        return;
    }
    const platform::SingleInstance& lock = *g_instance;
    std::string text;
    if (outcome == Outcome::NotWritable) {
        const std::string folder = QFileInfo(QString::fromStdString(lock.lockPath())).absolutePath().toStdString();
        text = std::string("Tolvane Rerode II can't start: no file can be written in its folder\r\n\r\n") + folder +
               "/\r\n\r\nThe system says: " + std::strerror(lock.writeError()) + ".\r\n\r\n" +
               Unwritable_Folder_Advice(lock.writeError()) + " Your auction items and bids are kept as they were.";
    } else if (outcome == Outcome::Held) {
        std::string holder;
        if (lock.holderPid() > 0) holder = " (process " + std::to_string(lock.holderPid());
        if (!holder.empty() && !lock.holderHost().empty()) holder += " on the computer " + lock.holderHost();
        if (!holder.empty()) holder += ")";
        text = "Tolvane Rerode II is already running with this data folder" + holder +
               ", but it does not answer:\r\n\r\n" + DataFolder +
               "\r\n\r\nWait until its window shows, or end it, then start the program again. When no other run "
               "is there, remove the file\r\n\r\n" +
               lock.lockPath();
    }
    g_instance.reset();
    if (!text.empty()) Stop_Start(text);
    platform::timers().doEvents();
    platform::exitProcess(0);
}

}  // namespace

// The updater beside the program must be the one this program hands its updates to. An update
// replaces the program's file alone, so the updater is compared with the version this program
// expects of it, not with the program's own: a program the update placed starts without a word.
void Check_Versions() {
    const std::string title = platform::kProgramTitle;
    const std::string updater = Get_File_Version(DataFolder + platform::kUpdaterFile);
    if (updater.empty()) {
        platform::MsgBox("Error! Program Updater File Missing!", platform::vbOKOnly, title);
    } else if (updater != kExpectedUpdaterVersion) {
        platform::MsgBox(std::string("Error! Wrong version of Program Updater detected.") + "\r\n\r\n" +
                             "You must re-install the program to correct this error." + "\r\n\r\n" +
                             "Make sure program is not running before installing.",
                         platform::vbOKOnly, title);
    }
    const std::string ext = Get_File_Version(DataFolder + platform::kExtensionFile);
    if (ext.empty())
        platform::MsgBox("Error! IE DLL File Missing!", platform::vbOKOnly, title);
    else if (ext != "3.00")
        platform::MsgBox("Error! Wrong version of IE DLL detected!", platform::vbOKOnly, title);
}

void SetStartupWindows(StartupWindows windows) { g_windows = std::move(windows); }
StartupWindows& Startup_Windows() { return g_windows; }

void GetAppDataPaths() {
    const platform::SystemFolders f = platform::systemFolders();
    if (!f.appData.empty()) {
        AppDataFolder = f.appData;
        DataFolder = AppDataFolder + "/" + platform::kDataFolderName + "/";
    }
    CommonAppDataFolder = f.commonAppData;
    DesktopFolder = f.desktop;
    StartupFolder = f.startup;
    CommonDocumentsFolder = f.commonDocuments;
    // There is no installer: the first start makes the data folder, for this user only, and every
    // start keeps it so (one that others could read is made the user's alone). A folder that is not
    // the user's own is not used at all: nothing is read from it nor written to it.
    g_refusedDataFolder.clear();
    g_dataFolderRefusal.clear();
    if (DataFolder.empty()) return;
    g_dataFolderRefusal = Make_Data_Folder_Private(DataFolder);
    if (!g_dataFolderRefusal.empty()) {
        g_refusedDataFolder = DataFolder;
        DataFolder.clear();
    }
}

void GetUserAgent() {
    // The system keeps no browser user agent for us to read.
    DefaultUserAgent = kDefaultUserAgent;
}

void Main() {
    try {
        GetAppDataPaths();
        if (!g_dataFolderRefusal.empty())
            Stop_Start("Tolvane Rerode II does not use its data folder\r\n\r\n" + g_refusedDataFolder + "\r\n\r\n" +
                       g_dataFolderRefusal +
                       "\r\n\r\nThe program keeps your auction items, bids and passwords there, so it uses only a "
                       "folder that is yours alone, which no other user can write in or move. Make it so, or start "
                       "the program with XDG_DATA_HOME naming a folder of your own; nothing was read from it or "
                       "written to it.");
        GetUserAgent();
        if (g_windows.loadNewSetup) g_windows.loadNewSetup();
        platform::timers().waitUntil([] { return ConfigLoaded != 0; }, std::numeric_limits<qint64>::max() / 4);
        Check_Single_Instance();
        // The only one running: what a killed save left half-written beside its file goes.
        if (!DataFolder.empty()) Remove_Partial_Files(DataFolder);
        modWinInfo::Get_Windows_Version();
        Get_Time_Zone_Info();
        if (modWinInfo::OSMajorVersion >= 6) TokenElevationType = modWinInfo::Get_Elevation_Type();
        const long ctx = modAHM::Get_Crypt_Context();
        if (ctx != 0) {
            modAHM::Release_Crypt_Context(ctx);
        } else {
            platform::MsgBox("Error! Could not initialize Cryptographic Services. This program requires Internet "
                             "Explorer version 5.5 or later with 128 bit cipher strength.",
                             platform::vbCritical, "Cryptographic Services");
        }
        Check_Versions();
        if (NewInstall) {
            Write_Op_Log("New Install - Setting Presets");
            Set_Default_Config();
        }
        if (g_windows.loadSplash) g_windows.loadSplash();
    } catch (const std::exception& e) {
        Log_Exception(e, "Main");
    }
}

void End_Single_Instance() {
    if (g_instance) g_instance->release();
    g_instance.reset();
}

void Set_Default_Config() {
    struct Preset { const char* section; const char* key; const char* value; };
    // InstallVersion: the version this install began with, the running program's own.
    const Preset kPresets[] = {
        {"Options", "AlarmValues", "1284"}, {"Options", "AutoComment", "0"},   {"Options", "AutoDialType", "2"},
        {"Options", "AutoUpdateOpt", "1"},  {"Options", "ChkUpdates", "1"},    {"Options", "ClockSet", "1"},
        {"Options", "Columns", "63"},       {"Options", "InstallVersion", platform::programVersion().c_str()},
        {"Options", "ManualOption", "1"},
        {"Options", "MyeBayASI", "1"},      {"Options", "ShowBidSetup", "0"},  {"Options", "BidsPendWarning", "1"},
        {"Options", "Sound", "1"},          {"Options", "TimeSync", "0"},      {"Options", "AutoAdd", "0"},
        {"Options", "ClosetoTray", "1"},    {"Categories", "General", "1"},    {"Sounds", "AddItem", "AddItem"},
        {"Sounds", "Alert", "Alert"},       {"Sounds", "ClockAlarm", "ClockAlarm"}, {"Sounds", "DLComplete", "DLComplete"},
        {"Sounds", "General", "General"},   {"Sounds", "Lose", "Lose"},        {"Sounds", "Win", "Win"},
    };
    for (const auto& p : kPresets) modTLC::Set_Config_Value(p.section, p.key, p.value);

    const std::string lcid = std::to_string(platform::userLocaleId());
    const auto ids = vb::Split(kSiteLocaleIds, ",");
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == lcid) {
            CurrentSiteIndex = static_cast<long>(i);
            break;
        }
    }
    modTLC::Set_Config_Value("Locale", "SiteIndex", CurrentSiteIndex);
    FirstRunSetup = 1;
    if (g_windows.setSiteLocale) g_windows.setSiteLocale(CurrentSiteIndex);
    for (const char* sub : {"Saved Items", "Backup", "Item Photos", "Debug"}) Make_Folder(DataFolder + sub);
    modTLC::Save_Config_File();
}

void ResetStartupForTests() {
    End_Single_Instance();
    g_refusedDataFolder.clear();
    g_dataFolderRefusal.clear();
    DataFolder.clear();
    AppDataFolder.clear();
    CommonAppDataFolder.clear();
    DesktopFolder.clear();
    StartupFolder.clear();
    CommonDocumentsFolder.clear();
    DefaultUserAgent.clear();
    ConfigLoaded = 0;
    NewInstall = false;
    FirstRunSetup = 0;
    TokenElevationType = 0;
    CurrentSiteIndex = 0;
}

}  // namespace modTLMain
