// e2e_program.h — one end-to-end run: an X server, xdotool, a data folder, the fake service and
// the installed program, each of its own and each gone with the run.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fake_item_pages.h"
#include "fake_service.h"
#include "items/auction_item.h"
#include "fake_service_time.h"
#include "installed_program.h"
#include "temp_data_folder.h"
#include "x_session.h"

namespace testsupport {

struct E2EItem {
    const char* number;
    const char* title;
    long secondsLeft;
    int bidTimeSecs = 0;  // a bid armed this many seconds before the end (0: none)
    const char* bidStatus = "";  // the bid's status ("Bid Placed": its bid went out, at 150.00)
    const char* afterBidOptions = "0";  // "1": its result is mailed
};

// The result pages of an ended item: its bid history with the list's user ("buyer1") high at
// `price`, and its item page, which names no end (the item keeps the end it has).
struct WonPages {
    ItemPages history;
    ItemPages page;
    WonPages(FakeService& fake, const std::string& number, const std::string& title, const std::string& price);
};

// Where the toolbar's first button (Setup Bid, an orange gavel) is on the main window's picture:
// the first orange pixel from the top; {-1,-1} when there is none.
QPoint Find_Bid_Button(const QImage& shot);

// The window titled `title` (exactly), opened by menu keys typed on `main`, once it has the keyboard
// and its program has caught up with it; 0 when that never comes. When the window manager kept the
// keyboard on `main` because the machine was too slow for the keys (the new window's time is older
// than the main window's last key), the window is clicked into focus as a user would.
qulonglong Take_Keyboard_After_Menu_Keys(const XInput& input, const QString& title, qulonglong main);

// The selected cell of the main window's picture: the longest run of one saturated blue along a
// line (the program starts with the first row's description selected); empty when there is none.
QRect Selected_Cell(const QImage& shot);

// The width the title bar gives the window's title: the columns of its white text between the
// frame's icon and its three buttons (each about as wide as the bar is high), in the rows of the
// active title bar above the window (found from the bottom up); 0 when there is no such bar. `bar`
// keeps the rows found.
int Title_Text_Width(const QImage& screen, const QRect& window, std::vector<int>& bar);
// The same text's first and last columns (-1 when none), and the columns between the frame's icon
// and its buttons where the title bar writes it.
struct TitleText {
    int left = -1, right = -1;
    int labelLeft = 0, labelRight = 0;
};
TitleText Title_Text(const QImage& screen, const QRect& window, std::vector<int>& bar);

// Waits, on the real clock, until `at`.
void Wait_Till(std::chrono::steady_clock::time_point at);

// The buttons along the bid dialog's foot, five of one width: "Set Bid", "Bid Now", "Cancel Bid", ...;
// clicks the `nth` (0 the first).
void Click_Bid_Dialog_Button(const XInput& input, qulonglong dialog, int nth);

struct E2EProgram {
    XServer x;
    XInput input{x};
    TempDataFolder data;
    FakeService fake;
    // The time servers: each closes without a word, so the program never sets this machine's clock.
    FakeDaytimeServer daytime;
    InstalledProgram installed;
    // The desktop theme the program runs under (QT_QPA_PLATFORMTHEME, "gtk3"); empty: Qt's own,
    // whatever the test's own environment says.
    QString platformTheme;

    E2EProgram();
    ~E2EProgram();

    // The item list, in this order, ending these seconds from now (category "General"), written as
    // the program writes it in the zone of platform::userTimeZone() (the tests' UTC unless a test
    // sets another).
    void writeItems(const std::vector<E2EItem>& items);
    // A settings store: quiet defaults for a run under test plus `options` lines of [Options]
    // (a key given there takes the place of its default).
    void writeConfig(const std::string& options, const std::string& moreSections = "");
    void install();
    RunningProgram start();

    // The program's main window (its title names the user and category), other than `notThis`.
    qulonglong waitForMainWindow(qulonglong notThis = 0, int timeoutMs = kStateDeadlineMs);
    // Help -> Setup by its keys on the main window: the options dialog, once it has the keyboard
    // (0 when it did not come, or did not take the keyboard).
    qulonglong openSetup(qulonglong main);
    // The selected cell of the main window (see Selected_Cell), once it shows; empty when none came.
    QRect waitForSelectedCell(qulonglong main, int timeoutMs = kStateDeadlineMs);
    // The alarm settings, by a right click in column "A" of the selected row (the first row's
    // description is selected at start; column "A" is the narrow first one, left of "Item #"); 0
    // when they did not come.
    qulonglong openAlarmSettings(qulonglong main);
    // The bid dialog of the selected rows, by the toolbar's first button: the window whose title
    // matches `title` ("^Bid Setup for eBay Item # …", "^Bid Setup - Multiple Items Selected"); 0
    // when the button or the dialog did not come.
    qulonglong openBidDialog(qulonglong main, const QString& title);
    // Clicks the main window's item-number box, types the number over what it shows and adds it
    // by the Add button beside the box, or by Enter in it; false when the window shows no such box.
    bool addByNumber(qulonglong main, const std::string& number, bool byEnter = false);

    // What the main window's item-number box shows, as the user copies it: the box clicked, its
    // text selected and copied (Ctrl+A, Ctrl+C) and read from the clipboard.
    std::string itemNumberBoxText(qulonglong main);

    // The item's page at the fake service, naming an end `secondsLeft` from now (as the service
    // names it, in PST) and `timeLeft`: the bid dialog refreshes the item when it opens.
    void serveItemPage(const std::string& number, const std::string& title, long secondsLeft,
                       const std::string& timeLeft);

    // What the program left in its files.
    std::string operationLog() const;  // "" when there is none
    std::vector<std::string> storedItemNumbers() const;
    // The item store's records as the program left them on the disk (read, not loaded).
    std::vector<TLMainItems::AuctionItem> storedItems() const;
    std::string storedConfig() const;  // deciphered text, "" when it does not read
    // The stored item with this number (nothing when the list on the disk has none), and whether it
    // stands at `status`.
    std::optional<TLMainItems::AuctionItem> storedItem(const std::string& number) const;
    bool storedStatus(const std::string& number, const std::string& status) const;
    // The start of the bid second of the stored item `number` armed `lead` seconds before its end, on
    // the steady clock.
    std::chrono::steady_clock::time_point bidSecond(const std::string& number, int lead) const;
};

}  // namespace testsupport
