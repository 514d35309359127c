// logs.h — the operation log, the error log and the item-history log in the data folder.
#pragma once

#include <exception>
#include <string>

namespace modTLMain {

inline constexpr long kOpLogPurgeAbove = 250000;  // bytes
inline constexpr long kOpLogKeepChars = 50000;
// A log above this size is too large for a viewer to show.
inline constexpr long long kLogViewMaxBytes = 64LL << 20;

// How large a log may grow: past `purgeAbove` bytes it is cut to its last whole lines within its
// last `keep` bytes, and `purgedLine` (when set) is appended with the time, before the next line.
// Every log the program writes has one, so no log fills the disk.
struct LogCap {
    long long purgeAbove;
    long long keep;
    const char* purgedLine;
};
inline constexpr LogCap kOperationLogCap{kOpLogPurgeAbove, kOpLogKeepChars, "Operation Log Purged"};
inline constexpr LogCap kErrorLogCap{1000000, 250000, "Error Log Purged"};
inline constexpr LogCap kItemHistoryCap{4000000, 2000000, nullptr};
inline constexpr LogCap kHttpTraceCap{4000000, 1000000, nullptr};

// Appends the text to the log at `path` (made when missing), cutting it first when it is past its
// cap. Not synced: a log line never waits for the disk. False when the text was not written.
bool Append_Log_Text(const std::string& path, const std::string& text, const LogCap& cap);
// Cuts the log at `path` when it is past its cap (as the next line would); false when it is past it
// and could not be cut.
bool Cap_Log(const std::string& path, const LogCap& cap);

void Write_Op_Log(const std::string& text);
// A line about something that happened at `tickMs` (platform::clock().tickMs()) and is written
// later (the bid's offer left on the sender while the window held the program): it carries the time
// of what it tells, not of its writing.
void Write_Op_Log_At(const std::string& text, long long tickMs);
void Write_Error_Log(const std::string& text);
// "Error <n> (<description>) in procedure <name>"
std::string Error_Text(long number, const std::string& description, const std::string& procedure);
void Log_Error(long number, const std::string& description, const std::string& procedure);
// The error-log line for an exception caught where a procedure traps its errors.
void Log_Exception(const std::exception& e, const std::string& procedure);

void DisplayOpLog();
void Show_Item_History();
void Clear_Op_Log();
void Clear_Item_History();

// The text a viewer shows for a log's text (header and lines).
std::string Log_View_Text(const std::string& text, const std::string& header);

}  // namespace modTLMain
