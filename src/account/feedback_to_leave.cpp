/*
 * Reads the account's feedback page for items still awaiting feedback, and shows them in the item
 * grid. Get_Feedback_To_Leave fetches the page, and Read_Feedback_To_Leave cleans it and keeps its
 * inner text in modPageParser::PageText. Read_Feedback_Entries then walks that text with one
 * 1-based cursor `c`, shared in a fixed order by Get_FB_Item_Number, Get_FB_Item_Title,
 * Get_FB_User_ID and Get_FB_Item_Detail. A second cursor `h` moves through the HTML for status
 * rows, while LeaveLinks indexes the HTML once to find each entry's leave link. Entries go into
 * FeedbackList from index 1; Show_Feedback_To_Leave copies them into grid rows of the same number.
 */
#include "account/feedback_to_leave.h"

#include <algorithm>

#include "account/account_pages.h"
#include "account/feedback_grid.h"
#include "foundation/busy_holds.h"
#include "foundation/config_store.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "items/item_grid.h"
#include "items/item_grid_link.h"
#include "items/item_grid_model.h"
#include "items/item_window_links.h"
#include "platform/test_resets.h"
#include "service/national_sites.h"
#include "service/page_parser.h"
#include "service/page_text.h"
#include "service/wininet.h"

namespace modFeedback {
namespace {

void status(const std::string& text) { TLMainLink::statusLine().setStatus(text); }

// Blanks and line breaks off both ends.
std::string trimmed(std::string_view s) {
    // Input of blanks only gives an empty string.
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

// A configured Locale/MyFeedback address wins; otherwise the address is built from the current
// national site, or from site 0 when the current index gives none.
std::string feedbackPageAddress() {
    const modTLMain::NationalSite* site = modTLMain::National_Site(modTLMain::CurrentSiteIndex);
    if (!site) site = modTLMain::National_Site(0);
    return modTLC::Get_Config_Value(
        "Locale", "MyFeedback",
        std::string("http://") + site->memberHost +
            "/ws/eBayISAPI.dll?MyeBay&CurrentPage=MyeBayFeedback&ssPageName=STRK:ME:LNLK");
}

// Turns a Get_FB_Status code into a grid colour; an empty or unknown code gives kNoColour, and the
// row stays uncoloured.
long statusColour(const std::string& code) {
    if (code == "POS") return TLMainItems::ColorHiBid;
    if (code == "NEG") return TLMainItems::ColorOutBid;
    if (code == "NEU") return TLMainItems::ColorWintally;
    if (code == "FBLEFT") return TLMainItems::ColorVal;
    return TLMainItems::kNoColour;
}

}  // namespace

// Finds the phrase without regard to case, then reads the number in the first parentheses after
// it; 23 is the phrase's length. For example, "Items Awaiting Feedback (3)" gives 3, with `c` at
// the ")". On any failure it returns 0 and leaves `c` at 0.
long Get_FB_Count(std::string_view text, long& c) {
    c = 0;
    const long a = vb::InStr(text, "Items Awaiting Feedback", vb::Text);
    if (a == 0) return 0;
    const long b = vb::InStr(a + 23, text, "(");
    if (b == 0) return 0;
    const long e = vb::InStr(b + 1, text, ")");
    if (e == 0) return 0;
    // A count beyond the 32-bit range announces nothing.
    long count = 0;
    if (!vb::RoundToInt32(vb::Val(vb::Mid(text, b + 1, e - b - 1)), count)) return 0;
    c = e;
    return count;
}

// Steps through parenthesised groups from `c`, skipping any that is not all digits. A `c` of 0 or
// less, or running out of groups, returns empty with `c` at 0.
std::string Get_FB_Item_Number(std::string_view text, long& c) {
    for (;;) {
        const long o = c > 0 ? vb::InStr(c, text, "(") : 0;
        c = o;
        if (o == 0) return {};
        const long e = vb::InStr(o, text, ")");
        c = e;
        if (e == 0) return {};
        const std::string inside = vb::Mid(text, o + 1, e - o - 1);
        // An item number is at least 10 digits with nothing else.
        if (inside.size() >= 10 && inside.find_first_not_of("0123456789") == std::string::npos) {
            // `c` is left on the character just before the "(", where the title ends; for example,
            // a "(" at 50 leaves `c` at 49.
            c = o - 1;
            return inside;
        }
    }
}

// The title is the trimmed text between the nearest CRLF before `c` and `c` itself, with the
// character at `c` excluded.
std::string Get_FB_Item_Title(std::string_view text, long c) {
    if (c < 2) return {};
    // The last line break that starts at or before c - 2 (0-based), no further back than the
    // longest line a title stands on.
    const long last = std::min(c - 2, static_cast<long>(text.size()) - 2);
    const long floor = std::max(0L, c - 2 - kMaxTitleLine);
    long crlf = -1;
    for (long s = last; s >= floor; --s)
        if (text[static_cast<size_t>(s)] == '\r' && text[static_cast<size_t>(s) + 1] == '\n') {
            crlf = s;
            break;
        }
    if (crlf < 0) return {};
    // For example, a CRLF at 0-based 10 puts the "\n" at 1-based 12, so the title starts at 13.
    const long from = crlf + 3;  // 1-based, after the line break
    // A line break directly before `c` means an empty title.
    if (from >= c) return {};
    return trimmed(vb::Mid(text, from, c - from));
}

// From `c`, skips the ")" that closes the item number; the user ID is the trimmed text up to the
// next "(", and `c` moves onto that "(". With no "(" left, `c` becomes 0, and the caller stops.
std::string Get_FB_User_ID(std::string_view text, long& c) {
    const long e = c > 0 ? vb::InStr(c, text, ")") : 0;
    const long o = e > 0 ? vb::InStr(e, text, "(") : 0;
    c = o;
    if (o == 0) return {};
    return trimmed(vb::Mid(text, e + 1, o - e - 1));
}

// The detail runs from after the next ")" through two characters past the second "-" after it. For
// example, ")" at 100 and the second dash at 120 give characters 101 to 122, and `c` becomes 123.
std::string Get_FB_Item_Detail(std::string_view text, long& c) {
    const long e = c > 0 ? vb::InStr(c, text, ")") : 0;
    const long d1 = e > 0 ? vb::InStr(e, text, "-") : 0;
    const long d2 = d1 > 0 ? vb::InStr(d1 + 1, text, "-") : 0;
    if (d2 == 0) {
        c = 0;
        return {};
    }
    c = d2 + 3;
    return trimmed(vb::Mid(text, e + 1, d2 + 2 - e));
}

// Records every double-quote position, and every USERIDTO= of the upper-cased page keyed by its
// next kKey characters. For the quoted text around each of those, it also maps each digit run to
// that text's quote index.
LeaveLinks::LeaveLinks(std::string_view html) : html_(html), upper_(vb::UCase(html)) {
    const std::string_view kUserTo = "USERIDTO=";
    const std::string_view upper = upper_;
    for (size_t i = html.find('"'); i != std::string_view::npos; i = html.find('"', i + 1)) quotes_.push_back(i);
    size_t lastQuoted = std::string_view::npos;
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    for (size_t u = upper.find(kUserTo); u != std::string_view::npos; u = upper.find(kUserTo, u + 1)) {
        byName_.emplace_back(upper.substr(u + kUserTo.size(), kKey), u);
        // The digit runs of the quoted text around it (each quoted text once).
        const auto next = std::upper_bound(quotes_.begin(), quotes_.end(), u);
        // The quoted text is taken to run from the last quote at or before `u` to the quote after
        // it; with no quote on either side, the occurrence gives no numbers.
        if (next == quotes_.begin() || next == quotes_.end()) continue;
        const size_t q = static_cast<size_t>(next - quotes_.begin()) - 1;
        // Positions rise, so several USERIDTO= in one quoted text are met in a row, and the check
        // against the last index is enough.
        if (q == lastQuoted) continue;
        lastQuoted = q;
        const std::string_view quoted = html.substr(quotes_[q] + 1, quotes_[q + 1] - quotes_[q] - 1);
        for (size_t i = 0; i < quoted.size(); ++i) {
            if (!digit(quoted[i])) continue;
            size_t e = i;
            while (e < quoted.size() && digit(quoted[e])) ++e;
            std::vector<size_t>& in = numbers_[quoted.substr(i, e - i)];
            // Each digit run's list stays ascending, in page order, without repeats.
            if (in.empty() || in.back() != q) in.push_back(q);
            i = e;
        }
    }
    // Sorting lets addMatches binary-search by key prefix.
    std::sort(byName_.begin(), byName_.end());
}

// Collects the page positions of USERIDTO= whose key starts with the name's first kKey characters,
// upper-cased. A name longer than kKey must also match in full after the "=".
void LeaveLinks::addMatches(const std::string& name, std::vector<size_t>& at) const {
    const std::string full = vb::UCase(name);
    const std::string_view key = std::string_view(full).substr(0, kKey);
    for (auto it = std::lower_bound(byName_.begin(), byName_.end(), std::make_pair(key, size_t{0}));
         it != byName_.end() && it->first.substr(0, key.size()) == key; ++it) {
        // 9 is the length of "USERIDTO=".
        const size_t from = it->second + 9;  // after "useridto="
        if (full.size() <= kKey || std::string_view(upper_).substr(from, full.size()) == full) at.push_back(it->second);
    }
}

// Results are kept per user ID in `users_`, so later entries for the same user reuse them. A "$"
// in the ID is also tried as "%24", as it appears in links.
const LeaveLinks::User& LeaveLinks::user(const std::string& userId) const {
    const auto known = users_.find(userId);
    if (known != users_.end()) return known->second;
    std::vector<size_t> at;
    addMatches(userId, at);
    if (userId.find('$') != std::string::npos) addMatches(vb::Replace(userId, "$", "%24"), at);
    User& u = users_[userId];
    if (at.empty()) return u;
    const size_t first = *std::min_element(at.begin(), at.end());
    // The search for the user's links ends at a first one without an opening quote.
    u.blocked = quotes_.empty() || first < quotes_.front();
    if (u.blocked) return u;
    for (size_t a : at) {
        const auto next = std::upper_bound(quotes_.begin(), quotes_.end(), a);
        // A match after the last quote adds no quoted text.
        if (next != quotes_.end()) u.quoted.push_back(static_cast<size_t>(next - quotes_.begin()) - 1);
    }
    std::sort(u.quoted.begin(), u.quoted.end());
    return u;
}

// The item number must be a whole digit run of some quoted text that follows USERIDTO=. The first
// such text, in page order, that also holds one of the user's matches becomes the link: "&amp;" is
// turned back into "&", and the result goes through modAccount::Web_Link with the page address.
std::string LeaveLinks::find(const std::string& userId, const std::string& itemNumber,
                             const std::string& pageAddress) const {
    if (userId.empty() || itemNumber.empty()) return {};
    const auto texts = numbers_.find(itemNumber);
    if (texts == numbers_.end()) return {};
    const User& u = user(userId);
    if (u.blocked) return {};
    // The first quoted text (in page order) that holds both.
    for (size_t q : texts->second)
        if (std::binary_search(u.quoted.begin(), u.quoted.end(), q)) {
            const std::string_view link = html_.substr(quotes_[q] + 1, quotes_[q + 1] - quotes_[q] - 1);
            return modAccount::Web_Link(vb::Replace(link, "&amp;", "&"), pageAddress);
        }
    return {};
}

std::string Get_FB_Leave_Link(std::string_view html, const std::string& userId, const std::string& itemNumber,
                              const std::string& pageAddress) {
    return LeaveLinks(html).find(userId, itemNumber, pageAddress);
}

std::string Get_FB_Status(std::string_view html, long& h) {
    // The search starts at `h`, or at 1 when `h` is below 1, and ignores case.
    const long s = vb::InStr(std::max(h, 1L), html, "STRK:MEAFB:IT", vb::Text);
    const long e = s > 0 ? vb::InStr(s, html, "</tr>", vb::Text) : 0;
    if (s == 0 || e == 0) return {};  // the cursor stays for the next entry
    h = e;
    // The codes are tried in a fixed order: positive, negative and neutral received come before
    // "Feedback Left".
    const std::string row = vb::Mid(html, s, e - s);
    if (vb::InStr(row, "Positive Feedback Received", vb::Text)) return "POS";
    if (vb::InStr(row, "Negative Feedback Received", vb::Text)) return "NEG";
    if (vb::InStr(row, "Neutral Feedback Received", vb::Text)) return "NEU";
    if (vb::InStr(row, "Feedback Left", vb::Text)) return "FBLEFT";
    return {};
}

// Cleans `html` in place and overwrites the shared modPageParser::PageText. It returns -1 when the
// page announces no count.
long Read_Feedback_To_Leave(std::string& html, const std::string& pageAddress) {
    modAccount::Clean_Page_Bytes(html);
    std::string& text = modPageParser::PageText;
    text = modPageParser::Inner_Text(html);
    modAccount::Debug_Dump(html, "HTMLFB");
    modAccount::Debug_Dump(text, "TEXTFB");
    return Read_Feedback_Entries(html, text, pageAddress);
}

long Read_Feedback_Entries(std::string_view html, std::string_view text, const std::string& pageAddress) {
    long c = 1;
    // The announced count is capped at kMaxFeedbackEntries.
    const long n = std::min(Get_FB_Count(text, c), kMaxFeedbackEntries);
    if (n <= 0) return -1;
    // Slot 0 stays empty, so entry i is grid row i.
    FeedbackList.assign(static_cast<size_t>(n) + 1, FeedbackEntry{});
    // Both cursors only move on. The links are read from the page once, and a status search that
    // found nothing finds nothing for the later entries either (its cursor stays).
    long h = 1;
    bool statusRows = true;
    const LeaveLinks links(html);
    long awaiting = 0;
    for (long i = 1; i <= n; ++i) {
        FeedbackEntry& entry = FeedbackList[static_cast<size_t>(i)];
        const std::string number = Get_FB_Item_Number(text, c);
        if (number.empty()) break;  // no further entry: the rest stay empty
        entry.ItemNumber = number;
        entry.Title = Get_FB_Item_Title(text, c);
        entry.UserID = Get_FB_User_ID(text, c);
        // With no "(" after the user ID, the entry keeps its number, title and user but no detail,
        // and reading stops.
        if (c == 0) break;
        entry.Detail = Get_FB_Item_Detail(text, c);
        entry.LeaveLink = links.find(entry.UserID, entry.ItemNumber, pageAddress);
        // The result counts only entries with a leave link, not all `n` entries.
        if (!entry.LeaveLink.empty()) ++awaiting;
        if (statusRows) {
            const long before = h;
            entry.Status = Get_FB_Status(html, h);
            // A search that left `h` unchanged found no row, so later entries get no status.
            statusRows = h != before;
        }
        if (c == 0) break;
    }
    return awaiting;
}

void Get_Feedback_To_Leave() {
    if (modAccount::Refused_As_Busy()) return;
    // UpdateBusy is held for the rest of this call.
    TLMainState::BusyHold updating(TLMainState::UpdateBusy);
    status(kCheckingFeedback);
    const std::string address = feedbackPageAddress();
    if (modAccount::Get_Account_Page(address, modWinInet::kFlagFollowRedirects | modWinInet::kFlagReadBody) !=
        modAccount::AccountPage::Fetched)
        return;
    std::string& html = modPageParser::PageHTML;
    if (html.empty()) {
        status(kFeedbackFailed);
        return;
    }
    const long awaiting = Read_Feedback_To_Leave(html, address);
    // Only a missing count is reported as nothing to leave; a count with 0 links is still shown.
    if (awaiting < 0) {
        status(kNoFeedbackToLeave);
        return;
    }
    status("You have " + std::to_string(awaiting) +
           " users awaiting feedback from you. Press 'Esc' to exit feedback.");
    Show_Feedback_To_Leave();
}

void Show_Feedback_To_Leave() {
    TLMainItems::GridViewMode = 1;
    // Links are filled in row order before the grid loads, so row i's link is FeedbackLinks[i -
    // 1].
    TLMainItems::FeedbackLinks.clear();
    for (size_t i = 1; i < FeedbackList.size(); ++i) TLMainItems::FeedbackLinks.push_back(FeedbackList[i].LeaveLink);
    TLMainAccount::Load_Feedback_Grid();
    TLMainItems::ItemGridModel& g = TLMainItems::ItemGrid();
    for (size_t i = 1; i < FeedbackList.size(); ++i) {
        const FeedbackEntry& e = FeedbackList[i];
        // The list index is the grid row, so row 0 is never written; columns 0 to 3 take the
        // number, user, detail and title.
        const int r = static_cast<int>(i);
        g.setTextMatrix(r, 0, e.ItemNumber);
        g.setTextMatrix(r, 1, e.UserID);
        g.setTextMatrix(r, 2, e.Detail);
        g.setTextMatrix(r, 3, e.Title);
        const long colour = statusColour(e.Status);
        if (colour != TLMainItems::kNoColour)
            for (int col = 0; col < 4; ++col) g.setCellBackColor(r, col, colour);
    }
    g.setVisible(true);
    TLMainItems::itemLink<TLMainItems::ItemWindow>().ResizeWindow();
}

// Leaves only the unused slot 0.
void ResetFeedbackToLeaveForTests() { FeedbackList.assign(1, FeedbackEntry{}); }

}  // namespace modFeedback

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetFeedbackToLeaveForTestsReset(platform::ResetFloor::Rooms, "modFeedback::ResetFeedbackToLeaveForTests",
    [] { modFeedback::ResetFeedbackToLeaveForTests(); });
}  // namespace
