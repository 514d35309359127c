/*
 * Exports the saved HTML page of the item whose number stands in the box into a folder the user
 * names, optionally with its pictures. MnuSubExport_Click copies the saved page into that folder
 * under the folder's own name plus ".html". For Index 1 it then calls Save_WebPage_Images and
 * saves the rewritten page over the first copy. Save_WebPage_Images first collects the absolute
 * picture addresses found in src= attributes. It then downloads each distinct address once under a
 * name unique within this run, and replaces the address in the page with that local name. A
 * picture that fails keeps its web address and is counted as failed.
 */
#include "maintenance/page_export.h"

#include <filesystem>
#include <map>

#include "foundation/busy_holds.h"
#include "foundation/item_files.h"
#include "foundation/main_window_link.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/item_grid.h"
#include "platform/save_dialog.h"
#include "service/wininet.h"

namespace Maintenance {
namespace {

namespace fs = std::filesystem;

// The tail is compared with the upper-cased end of the text, so callers must pass it in capitals.
bool endsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && vb::UCase(text.substr(text.size() - tail.size())) == tail;
}

// A trailing backslash is accepted too, so an address like ".../a.jpg\" counts as a picture.
bool isPicture(const std::string& address) {
    for (const char* tail : {"GIF", "JPG", "JPEG", "GIF\\", "JPG\\", "JPEG\\"})
        if (endsWithNoCase(address, tail)) return true;
    return false;
}

// The last segment of the address as a plain file name: no separators, no leading dots, only
// characters every file system takes.
std::string pictureName(const std::string& address) {
    std::string a = address;
    while (!a.empty() && a.back() == '\\') a.pop_back();
    std::string name = a.substr(a.find_last_of('/') + 1);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || std::string_view("\\/:*?\"<>|%").find(c) != std::string_view::npos) c = '_';
    }
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    // A name made only of dots, such as "..", is emptied by the loop above and falls back to this
    // fixed name.
    if (name.empty()) name = "picture.jpg";
    return name;
}

// `name` or, when taken by another address, "stem-2.ext", "stem-3.ext"...
std::string distinctName(const std::string& name, const std::map<std::string, std::string>& taken) {
    // `taken` maps address to file name, so this is a linear search over the values.
    auto used = [&](const std::string& n) {
        for (const auto& [address, file] : taken)
            if (file == n) return true;
        return false;
    };
    if (!used(name)) return name;
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    // For example, if "a.jpg" is taken the candidates are "a-2.jpg", then "a-3.jpg", and so on. A
    // name without a dot gets "a-2".
    for (int k = 2;; ++k) {
        const std::string candidate = stem + "-" + std::to_string(k) + ext;
        if (!used(candidate)) return candidate;
    }
}

bool download(const std::string& address, const std::string& file) {
    std::string url = address;
    while (!url.empty() && url.back() == '\\') url.pop_back();
    const long https = url.rfind("https://", 0) == 0 ? modWinInet::kFlagHttps : 0;
    // The body lands in the shared HttpBinaryData, which is read just below, before any other
    // request.
    modWinInet::HttpBinaryMode = 1;
    const bool answered = modWinInet::Http_Request(url, "GET", "", https | modWinInet::kFlagReadBody |
                                                                     modWinInet::kFlagFollowRedirects,
                                                   {}, modWinInet::Deadline::inMs(kPictureTimeoutMs));
    // A status other than "200", an empty body, or a body over kMaxPictureBytes counts as a
    // failure, and nothing is written.
    if (!answered || modWinInet::HttpStatus != "200" || modWinInet::HttpBinaryData.empty() ||
        modWinInet::HttpBinaryData.size() > kMaxPictureBytes)
        return false;
    const std::string bytes(modWinInet::HttpBinaryData.begin(), modWinInet::HttpBinaryData.end());
    return modTLMain::Save_Whole_File(file, bytes);
}

// Every occurrence of `from`, in any letter case, replaced by `to`.
std::string replaceNoCase(const std::string& text, const std::string& from, const std::string& to) {
    const std::string upper = vb::UCase(text), key = vb::UCase(from);
    std::string out;
    size_t at = 0;
    // Matches are found on the upper-cased copy, but the pieces are cut from the original, so text
    // between matches keeps its letter case.
    for (size_t found; (found = upper.find(key, at)) != std::string::npos; at = found + key.size())
        out += text.substr(at, found - at) + to;
    return out + text.substr(at);
}

}  // namespace

PictureScan Save_WebPage_Images(const std::string& html, const std::string& folder) {
    PictureScan scan;
    std::map<std::string, std::string> files;  // address -> file name in the folder
    std::map<std::string, bool> fetchedOk;
    // The addresses first (a scan of the page as it came), then the rewriting.
    const std::string lower = vb::LCase(html);
    size_t p = 0;
    std::vector<std::string> addresses;
    // Searching the lower-cased copy finds "SRC=" in any case. The "http" after it must be in
    // lower case, because that test reads the original. A quoted address runs to the matching
    // quote. An unquoted one runs to the next '>' with trailing blanks dropped.
    while ((p = lower.find("src=", p)) != std::string::npos) {
        p += 4;
        std::string address;
        if (p < html.size() && (html[p] == '"' || html[p] == '\'') && html.compare(p + 1, 4, "http") == 0) {
            const size_t close = html.find(html[p], p + 1);
            // A quote that never closes ends the whole scan, so later pictures are not collected.
            if (close == std::string::npos) break;  // no closing quote: the scan ends
            address = html.substr(p + 1, close - p - 1);
            p = close;
        } else if (html.compare(p, 4, "http") == 0) {
            size_t close = html.find('>', p);
            if (close == std::string::npos) break;
            size_t end = close;
            while (end > p && html[end - 1] == ' ') --end;
            address = html.substr(p, end - p);
            p = end;
        } else {
            // p has already moved past "src=", so the search continues from there.
            continue;
        }
        if (isPicture(address)) addresses.push_back(address);
    }
    // DownloadBusy is held from here across every download.
    TLMainState::BusyHold hold(TLMainState::DownloadBusy);
    std::string text = html;
    for (const std::string& address : addresses) {
        // A repeated address is downloaded and replaced only once.
        if (files.count(address)) continue;
        const std::string name = distinctName(pictureName(address), files);
        files[address] = name;
        const std::string path = folder + "/" + name;
        std::error_code ec;
        // A file already in the folder under that name counts as fetched with no download, for
        // example from an earlier export into the same folder.
        const bool ok = fs::exists(fs::u8path(path), ec) || download(address, path);
        if (!ok) {
            ++scan.failed;
            continue;  // the page keeps the address
        }
        ++scan.fetched;
        // The address is replaced everywhere in the page in any letter case, not only inside src
        // attributes.
        text = replaceNoCase(text, address, name);
    }
    scan.html = text;
    return scan;
}

void MnuSubExport_Click(int Index) {
    auto& status = TLMainLink::statusLine();
    if (TLMainState::DownloadBusy || TLMainState::UpdateBusy) {
        status.setStatus("Busy, Download In Progress....");
        return;
    }
    const std::string number = TLMainLink::Item_Number_In_Box();
    // Nothing happens when the grid is empty or the item-number box is blank.
    if (TLMainItems::GridRowCount == 0 || number.empty()) return;
    status.setStatus("Exporting Auction Item " + number);
    const std::string source = modTLMain::Item_File_Path(modTLMain::kSavedItemsFolder, number, ".html");
    if (source.empty()) return;
    const platform::SaveAnswer answer = platform::saveDialog().chooseFileToSave(
        "Export Auction Item", "All Files (*.*)|*.*|Web Page (*.html)|*.html", number);
    if (answer.path.empty()) {
        status.setStatus("Export Failed...." + answer.error);
        return;
    }
    const std::optional<std::string> page = modTLMain::Read_Whole_File(source);
    if (!page) {
        status.setStatus("Export Failed.... The saved page of item " + number + " was not found");
        return;
    }
    std::error_code ec;
    // The chosen path is used as a folder and created with its parents; errors go to ec. Choosing
    // ".../Export1", for example, writes ".../Export1/Export1.html".
    fs::create_directories(fs::u8path(answer.path), ec);
    const std::string title = fs::u8path(answer.path).filename().string();
    const std::string target = answer.path + "/" + title + ".html";
    if (!modTLMain::Save_Whole_File(target, *page)) {
        status.setStatus("Export Failed.... " + target + " can't be written");
        return;
    }
    modTLMain::Wait_Seconds(1);
    // Only Index 1 fetches pictures. Any other index leaves the plain copy of the page.
    if (Index == 1) {
        status.setStatus("Downloading Images for Export....");
        const PictureScan scan = Save_WebPage_Images(*page, answer.path);
        // The rewritten page also becomes PageHTML and replaces the first copy, with a trailing
        // line end.
        modPageParser::PageHTML = scan.html;
        modTLMain::Save_Whole_File(target, scan.html + "\r\n");
        // Some pictures failed: the status counts them, and the page keeps their web addresses.
        if (scan.failed > 0) {
            status.setStatus("Item Export Complete...., " + std::to_string(scan.failed) + " images failed");
            return;
        }
    }
    status.setStatus("Item Export Complete....");
}

}  // namespace Maintenance
