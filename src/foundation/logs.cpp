#include "foundation/logs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/clock_state.h"
#include "foundation/data_file.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace modTLMain {
namespace {

constexpr const char* kOpLog = "OperationLog.txt";
constexpr const char* kErrorLog = "ErrorLog.txt";
constexpr const char* kHistoryLog = "ItemHistory.txt";

std::string path(const char* name) { return DataFolder + name; }

// Operation-log lines carry the corrected time where the program may not set the PC clock; a line
// about an earlier moment, that moment's (`agoMs` before now).
std::string opLogTime(long long agoMs = 0) {
    return vb::GeneralDate(platform::clock().now().addMSecs(modClock::Program_Offset_Ms() - agoMs));
}

std::string line(const std::string& time, const std::string& text) { return time + " - " + text + "\r\n"; }

// Cuts the log to its last whole lines within its last `cap.keep` bytes, reading only those.
bool purge(const std::string& file, long long size, const LogCap& cap) {
    std::string kept;
    const long long from = std::max(0LL, size - cap.keep);
    if (!Read_Data_File(file, from, cap.keep, kept)) return false;
    const auto crlf = kept.find("\r\n");
    if (crlf != std::string::npos) kept.erase(0, crlf + 2);
    if (cap.purgedLine) kept += line(opLogTime(), cap.purgedLine);
    return Write_Data_File_Whole(file, kept, false);
}

// The log's size, opening it as the next line will (made when missing): -1 when it could not be
// opened, with `refused` set when it is no regular file (then never touched).
long long logSize(const std::string& file, bool& refused, std::string& failure) {
    std::string refusal;
    DataFile f = Open_Data_File(file, DataFileAccess::Append, &refusal);
    refused = !refusal.empty();
    struct stat st {};
    if (!f || ::fstat(f.fd(), &st) != 0) {
        failure = refused ? refusal : std::strerror(errno);
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

bool writeLog(const std::string& file, const std::string& bytes) {
    DataFile f = Open_Data_File(file, DataFileAccess::Append);
    if (!f) return false;
    const bool ok = Write_All(f.fd(), bytes.data(), bytes.size());
    return f.close() && ok;
}

// Opens the operation log for the next line, purging it when due. The recovery
// ("Log Damaged, New Log Created...") runs when a second try fails too, or at once when something
// else than a regular file is in the log's place: that is taken away (never what a link points to)
// and a new log made.
bool OpenOpLog(std::string& failure) {
    const std::string file = path(kOpLog);
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool refused = false;
        const long long size = logSize(file, refused, failure);
        if (refused) break;
        if (size < 0) continue;
        if (size > kOpLogPurgeAbove && !purge(file, size, kOperationLogCap)) {
            failure = "Purge failed";
            continue;
        }
        return true;
    }
    Write_Error_Log(Error_Text(75, failure, "OpenOpLog"));
    ::unlink(file.c_str());
    Write_Data_File_Whole(file, line(opLogTime(), "Log Damaged, New Log Created..."), false);
    return true;
}

long countLines(const std::string& text) {
    if (text.empty()) return 0;
    long n = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        ++n;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return n;
}

enum class Viewer { OperationLog, ItemHistory };

// Shows a log in the main window's log box. A log too large to hold in memory is not shown:
// the item history says so in the status line, the operation log in the error log.
void showLog(Viewer viewer) {
    const bool history = viewer == Viewer::ItemHistory;
    const std::string file = path(history ? kHistoryLog : kOpLog);
    const std::string header = history ? "ITEM HISTORY LOG - " : "OPERATION LOG - ";
    const char* procedure = history ? "Show_Item_History" : "DisplayOpLog";
    const auto tooLarge = [&] {
        if (history) TLMainLink::statusLine().setStatus("Log Size Too Large - Please Clear");
        else Log_Error(7, "Out of memory", procedure);
    };
    if (File_Length(file) > kLogViewMaxBytes) return tooLarge();
    std::string shown;
    try {
        const auto text = Read_Whole_File(file);
        if (text) {
            shown = Log_View_Text(*text, header);
        } else if (history && !File_Exists(file)) {
            // A cleared item history is no error: it shows its header with no entries.
            shown = header + "0 ENTRIES - Press 'Esc' to close\r\n\r\n";
        } else {
            Log_Error(53, "File not found", procedure);
            return;
        }
    } catch (const std::bad_alloc&) {
        return tooLarge();
    }
    TLMainLink::logBox().showLogBox(shown, history ? TLMainLink::LogView::ItemHistory : TLMainLink::LogView::OperationLog);
    TLMainLink::statusLine().setStatus("Press 'Esc' to close");
}

// A log cleared while the log box shows it is shown again, as it now stands.
void showAgainIfShown(Viewer viewer) {
    const auto view = viewer == Viewer::ItemHistory ? TLMainLink::LogView::ItemHistory : TLMainLink::LogView::OperationLog;
    if (TLMainLink::logBox().logBoxView() == view) showLog(viewer);
}

}  // namespace

std::string Error_Text(long number, const std::string& description, const std::string& procedure) {
    return "Error " + std::to_string(number) + " (" + description + ") in procedure " + procedure;
}

void Log_Error(long number, const std::string& description, const std::string& procedure) {
    Write_Error_Log(Error_Text(number, description, procedure));
}

void Log_Exception(const std::exception& e, const std::string& procedure) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return Log_Error(7, "Out of memory", procedure);
    if (dynamic_cast<const std::out_of_range*>(&e)) return Log_Error(9, "Subscript out of range", procedure);
    Log_Error(5, e.what(), procedure);
}

void Write_Op_Log(const std::string& text) { Write_Op_Log_At(text, platform::clock().tickMs()); }

void Write_Op_Log_At(const std::string& text, long long tickMs) {
    if (DataFolder.empty()) return;
    std::string failure;
    OpenOpLog(failure);
    writeLog(path(kOpLog), line(opLogTime(std::max(0LL, platform::clock().tickMs() - tickMs)), text));
}

void Write_Error_Log(const std::string& text) {
    if (DataFolder.empty()) return;
    Append_Log_Text(path(kErrorLog), line(vb::GeneralDate(platform::clock().now()), text), kErrorLogCap);
}

bool Cap_Log(const std::string& file, const LogCap& cap) {
    bool refused = false;
    std::string failure;
    const long long size = logSize(file, refused, failure);
    if (size < 0) return false;
    return size <= cap.purgeAbove || purge(file, size, cap);
}

bool Append_Log_Text(const std::string& file, const std::string& text, const LogCap& cap) {
    return Cap_Log(file, cap) && writeLog(file, text);
}

std::string Log_View_Text(const std::string& text, const std::string& header) {
    const long count = countLines(text);
    if (static_cast<long>(text.size()) > 50000 || count > 500) {
        std::string out = header + std::to_string(count) + " Entries - Displaying Last 500 - Press 'Esc' to close\r\n\r\n";
        const auto lines = vb::Split(text, "\n");
        const long skip = std::max(0L, count - 500);
        for (long i = skip; i < count; ++i) {
            std::string l = lines[static_cast<size_t>(i)];
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out += l + "\r\n";
        }
        return out;
    }
    return header + std::to_string(count) + " ENTRIES - Press 'Esc' to close\r\n\r\n" + text;
}

void DisplayOpLog() { showLog(Viewer::OperationLog); }

void Show_Item_History() { showLog(Viewer::ItemHistory); }

void Clear_Op_Log() {
    if (TLMainState::QuietCommand == 1) {
        TLMainState::QuietCommand = 0;
    } else if (platform::MsgBox("Clear Operations Log?", platform::vbYesNo + platform::vbExclamation + platform::vbSystemModal,
                                "Clear Log") == platform::vbNo) {
        return;
    }
    Remove_File(path(kOpLog));
    Write_Op_Log("LOG CLEARED....");
    showAgainIfShown(Viewer::OperationLog);
}

void Clear_Item_History() {
    const int style = platform::vbYesNo + platform::vbExclamation + platform::vbDefaultButton2 + platform::vbSystemModal;
    if (platform::MsgBox("Clear Item History Log?", style, "Clear Log") == platform::vbNo) return;
    Remove_File(path(kHistoryLog));
    showAgainIfShown(Viewer::ItemHistory);
}

}  // namespace modTLMain
