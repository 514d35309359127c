/*
 * Writes the HTTP trace log with secrets masked. HttpTrace::open attaches m_file to the debug log
 * only when debug output and the HTTP trace menu item are on, and every later line call masks its
 * text, then appends it with CRLF. Cookie values are masked before password values. Lines are
 * dropped until open has succeeded.
 */
#include "service/http_trace.h"

#include "foundation/data_file.h"
#include "foundation/debug_tools.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/vb.h"

namespace modWinInet {

// Each value after a "pass=" found by vb::InStr in text mode, up to &, ;, CR, LF, blank or the
// end, becomes eight asterisks, and the search resumes after the mask, so "a=1&pass=xy&pass="
// gives "a=1&pass=********&pass=********".
std::string Mask_Password(std::string text) {
    size_t from = 0;
    for (;;) {
        const long at = vb::InStr(static_cast<long>(from) + 1, text, "pass=", vb::Text);
        if (at == 0) return text;
        // InStr is 1-based, so at - 1 is the index of "pass=", and 5 more steps past its letters.
        const size_t start = static_cast<size_t>(at) - 1 + 5;
        size_t end = text.find_first_of("&;\r\n ", start);
        if (end == std::string::npos) end = text.size();
        text.replace(start, end - start, "********");
        from = start + 8;
    }
}

namespace {

constexpr std::string_view kMask = "********";

bool startsWithText(std::string_view text, size_t at, std::string_view word) {
    // The caller only passes an at below text.size(), so the subtraction can't wrap.
    return text.size() - at >= word.size() && vb::EqualText(text.substr(at, word.size()), word);
}

// Masks the value of one cookie "name=value" lying in [from, to): the text after its first "=",
// or the whole text when it has no name. Blanks around it stay. Returns the new end.
size_t maskCookie(std::string& text, size_t from, size_t to) {
    while (from < to && text[from] == ' ') ++from;
    size_t end = to;
    while (end > from && text[end - 1] == ' ') --end;
    if (from == end) return to;
    const size_t eq = text.find('=', from);
    // An "=" past the trimmed end belongs to a later pair, so the whole piece is masked instead.
    const size_t start = eq < end ? eq + 1 : from;
    text.replace(start, end - start, kMask);
    // Example: " a=xyz" in [0,6) masks "xyz" and returns 6 - 3 + 8 = 11.
    return to - (end - start) + kMask.size();
}

}  // namespace

std::string Mask_Cookie_Values(std::string text) {
    size_t line = 0;
    while (line < text.size()) {
        size_t eol = text.find_first_of("\r\n", line);
        if (eol == std::string::npos) eol = text.size();
        const bool setCookie = startsWithText(text, line, "Set-Cookie:");
        if (setCookie || startsWithText(text, line, "Cookie:")) {
            size_t at = line + (setCookie ? 11 : 7);
            // A Set-Cookie line holds one cookie before its attributes; a Cookie line holds pairs.
            for (;;) {
                size_t semi = text.find(';', at);
                if (semi == std::string::npos || semi > eol) semi = eol;
                const size_t newSemi = maskCookie(text, at, semi);
                // Shifts eol by how much the mask grew or shrank the text, so it still marks this
                // line's end.
                eol = eol + newSemi - semi;
                // The piece that reached eol was the line's last pair.
                if (setCookie || newSemi >= eol) break;
                at = newSemi + 1;
            }
        }
        // After a CRLF this lands on the LF, which is passed over as an empty line on the next
        // round.
        line = eol + 1;
    }
    return text;
}

std::string Mask_Trace_Text(std::string text) { return Mask_Password(Mask_Cookie_Values(std::move(text))); }

void HttpTrace::open() {
    if (modTLMain::FirstRunSetup != 0 || !modDebug::DebugOutput ||
        !TLMainLink::menus().menuChecked(TLMainLink::MenuItem::MnuDBHttpEnabled))
        return;
    const std::string path = modTLMain::DataFolder + "Debug/HttpLog.txt";
    if (!modTLMain::Cap_Log(path, modTLMain::kHttpTraceCap)) return;
    modTLMain::DataFile f = modTLMain::Open_Data_File(path, modTLMain::DataFileAccess::Append);
    if (!f) return;
    // release() gives the descriptor up only when m_file took it, so it has one owner, and
    // AutoCloseHandle closes it with m_file.
    if (m_file.open(f.fd(), QIODevice::Append | QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) f.release();
}

void HttpTrace::line(const std::string& raw) {
    if (!m_file.isOpen()) return;
    const std::string text = Mask_Trace_Text(raw);
    m_file.write(text.data(), static_cast<qint64>(text.size()));
    m_file.write("\r\n", 2);
}

}  // namespace modWinInet
