// startup.h — the process's start: folders, user agent, single instance, checks, first-run presets.
#pragma once

#include <string>

#include "platform/test_resets.h"

namespace modTLMain {

// Process-wide values prepared at start (they live for the life of the process).
inline std::string DataFolder;            // application data + "TolvaneRerodeII/" (ends with '/')
inline std::string AppDataFolder;
inline std::string CommonAppDataFolder;
inline std::string DesktopFolder;
inline std::string StartupFolder;
inline std::string CommonDocumentsFolder;
inline std::string DefaultUserAgent;
inline long ConfigLoaded = 0;
inline bool NewInstall = false;
inline long FirstRunSetup = 0;
inline long TokenElevationType = 0;
inline long CurrentSiteIndex = 0;

inline constexpr const char* kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Win32)";
// The version of the updater this program hands its updates to (the updater's own version text).
inline constexpr const char* kExpectedUpdaterVersion = TOLVANE_UPDATER_VERSION;

void Main();
// Finds the data folder and makes it the user's alone; one that is not the user's own is not used
// (DataFolder stays empty) and Main ends the start, saying why.
void GetAppDataPaths();
void GetUserAgent();
void Set_Default_Config();
// Step of the start: the updater and the browser extension beside the program are the ones it
// works with; a missing or other one is told in a box, and the start goes on.
void Check_Versions();
// Gives up the single-instance lock and socket (the program's end).
void End_Single_Instance();

void ResetStartupForTests();
// The globals above are inline: their reset is registered here, so every program that reads them has it.
inline const platform::TestReset kResetStartupForTestsReset(platform::ResetFloor::Foundation,
                                             "modTLMain::ResetStartupForTests",
    [] { ResetStartupForTests(); });

}  // namespace modTLMain
