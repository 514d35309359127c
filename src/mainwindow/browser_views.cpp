/*
 * Sends pages to a browser. Each view builds an address, checks or converts it with
 * Browser_Address or Local_Page_Address, and then either starts the alternate browser program,
 * when [Options] AltBrowser is 1, or passes the URL to one road of the BrowserOpeners returned by
 * openers(). openers() gives the real ProgramOpeners unless a test has installed its own through
 * setOpenersForTests. Bid results reported by the bid engine go into a shared queue, and a timer
 * shows them only once no armed bid is within ten seconds of being placed.
 */
#include "mainwindow/browser_views.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <utility>
#include <vector>

#include "browser/browser_link.h"
#include "foundation/data_file.h"
#include "foundation/config_store.h"
#include "foundation/item_files.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "items/remaining_time.h"
#include "options/setup_links.h"
#include "platform/desktop_files.h"
#include "platform/message_box.h"
#include "platform/test_resets.h"
#include "platform/timers.h"
#include "service/national_sites.h"
#include "service/service_query.h"

namespace TLMainBrowser {
namespace {

class ProgramOpeners final : public BrowserOpeners {
public:
    // Runs the program directly with the list as separate arguments, so blanks in an argument need
    // no quoting.
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override {
        QStringList args;
        for (const std::string& a : arguments) args << QString::fromStdString(a);
        return QProcess::startDetached(QString::fromStdString(program), args);
    }
    // The program's browser window, its library loaded at the first page (a missing one is told).
    void navigate(const std::string& url) override {
        // Each road calls Load_Browser anew on every navigation, and the URL is dropped here when
        // it yields null.
        if (BrowserLink::Browser* b = BrowserLink::Load_Browser()) b->navigate(url);
    }
    void navigateNewWindow(const std::string& url) override {
        if (BrowserLink::Browser* b = BrowserLink::Load_Browser()) b->navigateNewWindow(url);
    }
    void navigateAccountPage(const std::string& url) override {
        if (BrowserLink::Browser* b = BrowserLink::Load_Browser()) b->navigateAccountPage(url);
    }
};

// Not owned. While it is non-null, openers() returns it instead of the real openers, so tests see
// every start and navigation.
BrowserOpeners* g_override = nullptr;

void status(const std::string& text) { TLMainLink::statusLine().setStatus(text); }

// Either a download or an update counts as busy for the saved-page views.
bool busy() { return TLMainState::DownloadBusy || TLMainState::UpdateBusy; }

// The alternate browser's program and its own arguments from [Options] AltBrowserPath.
bool altBrowserProgram(std::string& program, std::vector<std::string>& arguments) {
    QString text = QString::fromStdString(modTLC::Get_Config_Value("Options", "AltBrowserPath", "")).trimmed();
    // A quote pair is stripped only when it wraps the whole text and no other quote is present.
    // "\"/opt/My Browser/run\"" becomes /opt/My Browser/run, but "\"a\" -x" stays as it is and is
    // split at the command-line step below.
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"') && text.count('"') == 2)
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty()) return false;
    // An existing file or a name found on the PATH is taken whole, so a program path with blanks
    // is never split into words.
    if (QFileInfo(text).isFile() || !QStandardPaths::findExecutable(text).isEmpty()) {
        program = text.toStdString();
        return true;
    }
    // Otherwise the text is split as shell words: "firefox --private-window" gives the program
    // firefox and one argument.
    const QStringList words = QProcess::splitCommand(text);
    if (words.isEmpty()) return false;
    program = words.front().toStdString();
    // Arguments are appended rather than replaced, so the caller must pass an empty vector.
    for (qsizetype i = 1; i < words.size(); ++i) arguments.push_back(words[i].toStdString());
    return true;
}

// The saved page of an item: Saved Items/<number><suffix>; "" for a number that could name a
// file elsewhere.
std::string savedPagePath(const std::string& number, const char* suffix) {
    return modTLMain::Item_File_Path(kSavedItemsFolder, number, suffix);
}

void showSavedPage(const char* suffix, const char* notFound) {
    if (busy()) {
        status(kBusy);
        return;
    }
    const std::string number = TLMainLink::Item_Number_In_Box();
    if (number.empty()) {
        // A box that holds text but no item number names no saved page.
        if (!modTLMain::Trim_White_Space(TLMainLink::itemNumberBox().itemNumberText()).empty()) status(notFound);
        return;
    }
    const std::string path = savedPagePath(number, suffix);
    // A missing file ends in a status message instead of the browser being sent to a file that is
    // not there.
    if (!modTLMain::Data_File_Opens(path)) {
        status(notFound);
        return;
    }
    Show_Local_Page(path);
}

std::string feedbackPage(const char* script, const std::string& userId) {
    // For example, script "/ws/eBayISAPI.dll" and user "bob" give kFeedbackHost followed by
    // "/ws/eBayISAPI.dll?ViewFeedback&userid=bob".
    return std::string(kFeedbackHost) + script + "?ViewFeedback&userid=" + modTLMain::Query_Value(userId);
}

// A web page: refused unless it is an http(s) or file URL; the alternate browser, else the
// program's browser by the given road.
void showWebPage(const std::string& address, void (BrowserOpeners::*road)(const std::string&)) {
    const std::string url = Browser_Address(address);
    // The check comes before the browser choice, so the alternate browser is also only ever given
    // an http(s) or file URL.
    if (url.empty()) {
        status(kInvalidAddress);
        return;
    }
    if (Alt_Browser_On())
        Run_Alt_Browser(url);
    else
        (openers().*road)(url);
}

}  // namespace

BrowserOpeners& openers() {
    static ProgramOpeners real;
    // The override is read on every call, so tests can install or remove it at any time.
    return g_override ? *g_override : real;
}

void setOpenersForTests(BrowserOpeners* o) { g_override = o; }

std::string Browser_Address(const std::string& address) {
    const QUrl url(QString::fromStdString(address).trimmed(), QUrl::TolerantMode);
    if (!url.isValid()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https") {
        if (url.host().isEmpty()) return {};
    } else if (scheme != "file") {
        return {};
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

std::string Local_Page_Address(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

bool Alt_Browser_On() { return vb::Val(modTLC::Get_Config_Value("Options", "AltBrowser", "0")) == 1; }

bool Run_Alt_Browser(const std::string& address) {
    std::string program;
    std::vector<std::string> arguments;
    const bool named = altBrowserProgram(program, arguments);
    // The command is recorded from the raw setting even when no program is named or the start
    // fails. It is not the split program and arguments.
    AltBrowserCommand = modTLC::Get_Config_Value("Options", "AltBrowserPath", "") + " " + address;
    // The address always comes after the configured arguments.
    arguments.push_back(address);
    if (!named || !openers().startProgram(program, arguments)) {
        status(kAltBrowserFailed);
        return false;
    }
    return true;
}

void Show_Service_Page(const std::string& address) { showWebPage(address, &BrowserOpeners::navigate); }

void Show_In_New_Browser(const std::string& address) { showWebPage(address, &BrowserOpeners::navigateNewWindow); }

void Show_Account_Page(const std::string& address) { showWebPage(address, &BrowserOpeners::navigateAccountPage); }

void Show_Local_Page(const std::string& path) {
    const std::string url = Local_Page_Address(path);
    // The path skips Browser_Address. Its file URL is built directly, so any local path can be
    // shown.
    if (Alt_Browser_On())
        Run_Alt_Browser(url);
    else
        openers().navigate(url);
}

void ViewEbayItem() {
    // A [Locale] CGI value takes the place of the site's default item-page base.
    const std::string base = modTLC::Get_Config_Value("Locale", "CGI", modTLMain::Site_Item_Page_Base(0));
    Show_Service_Page(base + modTLMain::View_Item_Path(TLMainLink::Item_Number_In_Box()));
}

void View_Sellers_Feedback(const TLMainItems::AuctionItem* item) {
    if (!item) return;
    // The alternate browser and the program's browser have always been sent to different scripts.
    const char* script = Alt_Browser_On() ? "/ws/eBayISAPI.dll" : "/ws1/eBayISAPI.dll";
    Show_Service_Page(feedbackPage(script, modTLMain::Seller_ID(item->Seller)));
}

void View_High_Bidders_Feedback(const TLMainItems::AuctionItem* item) {
    if (!item) return;
    const std::string& bidder = item->HighBidder;
    // These texts fill HighBidder when there is no real bidder, so no feedback page exists to
    // open.
    if (bidder == "Buy It Now Auction" || bidder == "No Bids Yet" || bidder == "Dutch Auction") return;
    Show_Service_Page(feedbackPage("/ws/eBayISAPI.dll", bidder));
}

void MnuTitleMyFeedback_Click() { Show_Service_Page(feedbackPage("/ws/eBayISAPI.dll", UserState::CurrentUserID)); }

std::string Help_Missing_Text(const std::string& path) {
    return "The help page is missing. It should be the file\r\n\r\n" + path +
           "\r\n\r\nInstall the program again (./run.sh) to put it back.";
}

void Show_Help(const std::string& section) {
    const std::string path = modTLMain::DataFolder + kHelpPage;
    // A missing help file gets a message box naming the expected path, and no browser is opened.
    if (!modTLMain::Data_File_Opens(path)) {
        platform::MsgBox(Help_Missing_Text(path), platform::vbExclamation);
        return;
    }
    std::string url = Local_Page_Address(path);
    // The section is added as an encoded fragment: Show_Help("Options") opens
    // …/TLIIHelp.Htm#Options.
    if (!section.empty()) url += "#" + modTLMain::Query_Value(section);
    if (Alt_Browser_On())
        Run_Alt_Browser(url);
    else
        openers().navigate(url);
}

void MnuTitleHelp_Click() { Show_Help(); }

void Take_Help_Duty() {
    class HelpPage final : public SetupLinks::Help {
    public:
        void showHelp(const std::string& section) override { Show_Help(section); }
    };
    // The static object lives for the whole run, so the pointer handed to setSetupLink never
    // dangles.
    static HelpPage help;
    SetupLinks::setSetupLink<SetupLinks::Help>(&help);
}

// For item 123 this opens Saved Items/123.html, and the bid-results entry below opens 123BR.html.
void MnuTitleShowItem_Click() { showSavedPage(".html", kNoItemFound); }

void MnuSubPopupBidResults_Click() { showSavedPage("BR.html", kNoBidResultsFound); }

void DisplayBidResults(const std::string& ItemNumber) {
    const std::string path = savedPagePath(ItemNumber, "BR.html");
    // Only an empty path stops this view. Unlike the menu views, it does not check that the file
    // opens.
    if (!path.empty()) Show_Local_Page(path);
}

void MnuTitleShowArchived_Click() {
    if (busy()) {
        status(kBusy);
        return;
    }
    const std::string chosen = platform::desktopFiles().chooseFileToOpen(
        modTLMain::DataFolder + kSavedItemsFolder, "Web Page (*.html)|*.html|All Files (*.*)|*.*");
    if (chosen.empty()) return;
    openers().navigate(Local_Page_Address(chosen));
}

namespace {

// An armed bid is to be placed within this many seconds: the browser window, whose engine can
// hold the user-interface thread for a moment while it starts, waits until the bid has gone.
constexpr long kQuietBeforeBidSecs = 10;

bool Bid_Due_Soon() {
    // Items are numbered from 1 to ItemCount.
    for (int i = 1; i <= TLMainItems::ItemCount; ++i) {
        const TLMainItems::AuctionItem* item = TLMainItems::Item_At(i);
        if (!item || item->BidTimeSecs <= 0) continue;
        // This call sets the shared RemainingSecs and RemainingKnown, so they must be read right
        // after it for this item.
        TLMainItems::Get_Remaining_Secs(i);
        if (!TLMainItems::RemainingKnown) continue;
        const long toBid = TLMainItems::RemainingSecs - item->BidTimeSecs;
        // With 40 seconds left and a bid time of 35, toBid is 5 and counts as due. A bid one
        // second overdue (-1) still counts, but -5 does not.
        if (toBid >= -1 && toBid <= kQuietBeforeBidSecs) return true;
    }
    return false;
}

// The result pages waiting for a quiet moment, by item number, shown in the order they came.
std::vector<std::string>& waitingResultPages() {
    // A single queue is shared by every BidResultsViewer call and by the timer.
    static std::vector<std::string> waiting;
    return waiting;
}

platform::Timer& resultPageTimer() {
    static platform::Timer timer([] {
        if (Bid_Due_Soon()) {
            // While a bid is due, the timer stays on and checks again each second, with the queue
            // kept.
            resultPageTimer().setInterval(1000);  // looked at again each second
            return;
        }
        resultPageTimer().setEnabled(false);
        // The queue is emptied before any page opens, so a result queued while pages open waits
        // for the next run and is never shown twice.
        const std::vector<std::string> numbers = std::exchange(waitingResultPages(), {});
        // The qualified name calls the path-building overload, not the member that queues.
        for (const std::string& number : numbers) TLMainBrowser::DisplayBidResults(number);
    });
    return timer;
}

}  // namespace

void BidResultsViewer::DisplayBidResults(int itemIndex) {
    const TLMainItems::AuctionItem* item = TLMainItems::Item_At(itemIndex);
    // An index with no item queues nothing.
    if (!item) return;
    // The bid's own step ends first: the page opens on a later turn of the event loop, and not
    // while another bid is about to be placed.
    waitingResultPages().push_back(item->ItemNumber);
    platform::Timer& timer = resultPageTimer();
    // With no bid due, the 1 ms interval opens the page right after control returns to the event
    // loop. Several results queued before then all open in one run.
    timer.setInterval(Bid_Due_Soon() ? 1000 : 1);
    timer.setEnabled(true);
}

void Take_Bid_Results_View() {
    // The viewer is static, so the bid engine's pointer stays valid for the run.
    static BidResultsViewer viewer;
    TLMainBids::setBidLink<TLMainBids::BidResultsView>(&viewer);
}

void ResetForTests() { AltBrowserCommand.clear(); }

}  // namespace TLMainBrowser

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetOpenersForTestsReset(platform::ResetFloor::Rooms, "TLMainBrowser::setOpenersForTests",
    [] { TLMainBrowser::setOpenersForTests(nullptr); },
    [] { return TLMainBrowser::g_override != nullptr; });
// This registration restores AltBrowserCommand between tests. Unlike the opener reset above it, it
// gives no check of whether a reset is needed.
const platform::TestReset kResetForTestsReset(platform::ResetFloor::Rooms, "TLMainBrowser::ResetForTests",
    [] { TLMainBrowser::ResetForTests(); });
}  // namespace
