/*
 * Builds the update server's query addresses, starts queries and size-bounded downloads on the
 * HTTP client, and settles the files an update placed in the data folder. Query_URL is the one
 * source of addresses for both Start_Query and Start_Download. With no server address, each of
 * them ends with an empty result that is delivered later through Run_Later, not from inside the
 * call. Settle_Recorded_Files reads the [Options] list of placed names and hands it to
 * Settle_Placed_Files, which drops the kept copies or restores them depending on whether the
 * update took.
 */
#include "mainwindow/update_server.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/config_store.h"
#include "foundation/logs.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "platform/file_names.h"
#include "service/wininet.h"

namespace UpdateServer {
namespace {

namespace fs = std::filesystem;

// A query waits this long for its answer; a download has the client's own bounds.
constexpr qint64 kQueryDeadlineMs = 30000;

// Plain concatenation, so DataFolder is expected to end with its separator; u8path reads the
// joined text as UTF-8.
fs::path inDataFolder(const std::string& name) { return fs::u8path(modTLMain::DataFolder + name); }

// Only a completed request with status "200" counts as answered; a transport failure and any other
// status both give false.
bool answered(const modWinInet::HttpResult& r) { return r.ok && r.status == "200"; }

}  // namespace

std::string Query_URL(const std::string& query) {
    const std::string address = Address();
    if (address.empty()) return {};
    return address + (address.find('?') == std::string::npos ? "?q=" : "&q=") + query;
}

modWinInet::HttpRequest Start_Query(const std::string& query, std::function<void(std::string reply)> done) {
    const std::string url = Query_URL(query);
    if (url.empty()) {
        // Running done later keeps it out of Start_Query's own call, as with a real answer; the
        // returned request is empty.
        if (done) modWinInet::Run_Later([done] { done({}); });
        return {};
    }
    modWinInet::HttpRequestSpec spec;
    spec.url = url;
    spec.flags = modWinInet::kFlagHttps | modWinInet::kFlagReadBody;
    spec.userAgent = query;
    spec.ownSession = true;
    return modWinInet::Start_Http_Request(std::move(spec), modWinInet::Deadline::inMs(kQueryDeadlineMs),
                                          [done](modWinInet::HttpResult r) {
                                              // A failed request and a non-200 answer both reach
                                              // done as "", the same as having no server.
                                              if (done) done(answered(r) ? r.body : std::string());
                                          });
}

modWinInet::HttpRequest Start_Download(const std::string& query, size_t mostBytes,
                                       std::function<void(long percent)> progress,
                                       std::function<void(std::vector<unsigned char> bytes, Download end)> done) {
    const std::string url = Query_URL(query);
    if (url.empty()) {
        modWinInet::Run_Later([done] { done({}, Download::Failed); });
        return {};
    }
    modWinInet::HttpRequestSpec spec;
    spec.url = url;
    spec.flags = modWinInet::kFlagHttps | modWinInet::kFlagReadBody;
    spec.binary = true;
    spec.mostBytes = mostBytes;
    spec.progress = std::move(progress);
    return modWinInet::Start_Http_Request(
        std::move(spec), modWinInet::Deadline::none(), [done](modWinInet::HttpResult r) {
            // Checked before answered(), so a body cut off at mostBytes is reported as TooLarge
            // and never as Whole or Failed.
            if (r.status == "200" && r.lastError == std::to_string(modWinInet::kErrBodyTooLarge))
                return done({}, Download::TooLarge);
            if (!answered(r)) return done({}, Download::Failed);
            done(std::move(r.bytes), Download::Whole);
        });
}

const std::vector<std::string>& Update_File_Names() {
    // Built once on first use; these two are the only names an update may write.
    static const std::vector<std::string> names = {platform::kDownloadedProgramFile, "UpdateInfo.txt"};
    return names;
}

bool Is_Update_File_Name(const std::string& name) {
    const auto& names = Update_File_Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Settle_Placed_Files(const std::vector<std::string>& placed, bool took) {
    for (const std::string& name : placed) {
        // Names not in Update_File_Names are skipped, so a recorded list can never make this
        // remove or rename any other file.
        if (!Is_Update_File_Name(name)) continue;
        const fs::path file = inDataFolder(name);
        const fs::path kept = inDataFolder(name + kKeptSuffix);
        std::error_code ec;
        if (name == platform::kDownloadedProgramFile) {
            if (!took) fs::remove(file, ec);  // when it took, the updater has moved it
        } else if (took) {
            fs::remove(kept, ec);
        } else if (fs::exists(kept, ec)) {
            fs::rename(kept, file, ec);
        } else {
            fs::remove(file, ec);
        }
        // ec is fresh for each file, so one failure is logged and the remaining files are still
        // settled.
        if (ec) modTLMain::Log_Error(75, "Path/File access error", "Settle_Placed_Files");
    }
}

void Settle_Recorded_Files(bool took) {
    const std::string recorded = modTLC::Get_Config_Value("Options", kPlacedFilesKey, "");
    // Nothing recorded: nothing to settle, and no key to delete.
    if (recorded.empty()) return;
    std::vector<std::string> names;
    // Empty pieces from doubled or trailing slashes are dropped: "UpdateInfo.txt//" yields one
    // name.
    for (const std::string& n : vb::Split(recorded, "/"))
        if (!n.empty()) names.push_back(n);
    Settle_Placed_Files(names, took);
    // The key goes only after settling, so a later start does not settle the same files again.
    modTLC::Delete_Config_Key("Options", kPlacedFilesKey);
}

}  // namespace UpdateServer
