/*
 * Drives and reads the installed program during an end-to-end run. Free functions scan window
 * pictures by pixel colour and run length to find controls (the item-number row, the orange
 * toolbar button, the blue selected cell, the title text), and E2EProgram's methods retry those
 * scans under waitUntil before clicking or typing through XInput. Before start, writeItems and
 * writeConfig seed the temp data folder with an item store and a ciphered settings file; start
 * installs on demand and points the program at the fake service and daytime server. Reading back
 * goes to the same files, so it shows what the program last saved.
 */
#include "e2e_program.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <algorithm>
#include <thread>

#include "foundation/cipher.h"
#include "foundation/config_store.h"
#include "foundation/locale_dates.h"
#include "foundation/startup.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "items/test_items.h"
#include "platform/locale_info.h"
#include "service/national_sites.h"

namespace testsupport {

namespace {

// Where the item-number box and the Add button beside it are on the window's picture: the box is
// the first white entry field from the top (the grid below it is wider), the button the next
// thing right of it. Points inside each; {-1,-1} when the picture shows no such field.
struct EntryRow {
    QPoint box{-1, -1};
    QPoint button{-1, -1};
};

// Rows are tried top down. In each, x is the first white pixel in the left half and end the end of
// that white run; a run 100 to 300 wide counts as the box. Example: white from 40 to 199 gives end
// 200, box point (120, y), background sampled at 204, and the button point 20 past the first pixel
// that differs from it.
EntryRow Find_Entry_Row(const QImage& shot) {
    EntryRow found;
    if (shot.isNull()) return found;
    // Masking off the alpha byte lets pixels of a picture with or without alpha compare the same.
    const auto white = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    for (int y = 0; y < shot.height(); ++y) {
        int x = 0;
        while (x < shot.width() / 2 && !white(x, y)) ++x;
        int end = x;
        while (end < shot.width() && white(end, y)) ++end;
        // White starting in the right half, or a run too narrow or too wide (the grid), is not the
        // box.
        if (x >= shot.width() / 2 || end - x < 100 || end - x > 300) continue;
        // Clamped so a box ending near the right edge still samples a pixel inside the picture.
        const QRgb background = shot.pixel(std::min(end + 4, shot.width() - 1), y);
        int button = end + 4;
        while (button < shot.width() && shot.pixel(button, y) == background) ++button;
        // A row with only background out to the edge has no button beside its box.
        if (button >= shot.width()) continue;
        found.box = {x + (end - x) / 2, y};
        found.button = {button + 20, y};
        return found;
    }
    return found;
}

}  // namespace

// Sleeps at most 2 ms at a time, so it wakes at most about 2 ms late; a time already past returns
// at once.
void Wait_Till(std::chrono::steady_clock::time_point at) {
    using Steady = std::chrono::steady_clock;
    while (Steady::now() < at)
        std::this_thread::sleep_for(std::min<Steady::duration>(at - Steady::now(), std::chrono::milliseconds(2)));
}

void Click_Bid_Dialog_Button(const XInput& input, qulonglong dialog, int nth) {
    const QImage shot = input.grab(dialog);
    // Button nth of five equal fifths is clicked at its centre, (2·nth+1)/10 of the width: width
    // 500, nth 2 gives x 250. The first button is clicked at 40 instead of its centre, 23 pixels
    // above the foot.
    input.click(dialog, nth == 0 ? 40 : shot.width() * (2 * nth + 1) / 10, shot.height() - 23);
}

std::optional<TLMainItems::AuctionItem> E2EProgram::storedItem(const std::string& number) const {
    for (const auto& it : storedItems())
        if (it.ItemNumber == number) return it;
    return std::nullopt;
}

bool E2EProgram::storedStatus(const std::string& number, const std::string& status) const {
    const auto it = storedItem(number);
    return it && it->BidStatus == status;
}

std::chrono::steady_clock::time_point E2EProgram::bidSecond(const std::string& number, int lead) const {
    using Steady = std::chrono::steady_clock;
    const auto it = storedItem(number);
    // No stored item, or an end text Read_End_Time cannot read, leaves no end, and the result is
    // simply now.
    const auto end = it ? TLMainItems::Read_End_Time(it->EndTime) : std::nullopt;
    if (!end) return Steady::now();
    const qint64 secondWallMs = end->toMSecsSinceEpoch() - lead * 1000LL;
    // The wall-clock gap is moved onto the steady clock: end at wall T, lead 3, wall now W gives
    // steady now plus T−3000−W ms, which is in the past once that second has gone.
    return Steady::now() + std::chrono::milliseconds(secondWallMs - QDateTime::currentMSecsSinceEpoch());
}

E2EProgram::E2EProgram() = default;

E2EProgram::~E2EProgram() {
    fake.stop();
    // Resets the item store so the next test in this process starts with no loaded items.
    TLMainItems::ResetItemStoreForTests();
}

void E2EProgram::writeItems(const std::vector<E2EItem>& items) {
    // The store's globals point at this run's folder and date format before anything is appended
    // or saved.
    modTLMain::DataFolder = data.dataFolder();
    modTLMain::DisplayDateFormat = "mmm-dd-yy";
    // Resetting first keeps items from an earlier call out of the saved list; the reset after the
    // save leaves none loaded here.
    TLMainItems::ResetItemStoreForTests();
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(platform::userTimeZone());
    for (const E2EItem& i : items) {
        TLMainItems::AuctionItem a;
        a.ItemNumber = i.number;
        a.Title = i.title;
        a.EndTime = TLMainItems::End_Time_Text(now.addSecs(i.secondsLeft), false);
        a.CurrentPrice = "US $125.00";
        a.BidCount = "3";
        a.Seller = "camerashop (2210) 99.8%";
        a.Category = "General";
        a.UserID = "buyer1";
        a.AfterBidOptions = i.afterBidOptions;
        a.Quantity = "1";
        a.BidTimeSecs = i.bidTimeSecs;
        a.BidStatus = i.bidStatus;
        // A max bid is written only for an item with an armed bid or a status.
        if (i.bidTimeSecs > 0 || !a.BidStatus.empty()) a.MaxBid = "150.00";
        TLMainItems::Append_Item(a);
    }
    TLMainItems::Save_Auction_Items();
    TLMainItems::ResetItemStoreForTests();
}

void E2EProgram::writeConfig(const std::string& options, const std::string& moreSections) {
    // No updates, no backups due, no tray (the window closes as it says), sound off unless asked.
    std::string text = "[Options]\r\n";
    // A default is kept unless `options` sets the same key at its start or after a newline. The
    // key keeps its '=', so "ClosetoTray=1\r\n" drops "ClosetoTray=0".
    for (const char* line : {"ClosetoTray=0", "ChkUpdates=0", "BkupChkTime=2099-01-01 00:00:00", "PhotosOn=0"}) {
        const std::string key = std::string(line).substr(0, std::string(line).find('=') + 1);
        if (options.rfind(key, 0) != 0 && options.find("\n" + key) == std::string::npos) text += std::string(line) + "\r\n";
    }
    text += options + "\r\n[Categories]\r\nGeneral=1\r\n" + moreSections;
    // Ciphered with the settings phrase; storedConfig deciphers with the same phrase.
    data.write("tl2cf.dat", modAHM::Crypt_String(text, modTLC::Config_Phrase(), true));
}

void E2EProgram::install() {
    installed = Install_Program(data);
    // An empty theme removes the variable outright, so the program falls back to Qt's own choice.
    if (platformTheme.isEmpty())
        installed.env.remove("QT_QPA_PLATFORMTHEME");
    else
        installed.env.insert("QT_QPA_PLATFORMTHEME", platformTheme);
}

RunningProgram E2EProgram::start() {
    if (!installed.installed) install();
    // Both servers' addresses go to the program as one ';'-joined string, along with the fake
    // service's CA file.
    return RunningProgram(x, data, installed, fake.connectTo() + ";" + daytime.connectTo(), FakeService::caFile());
}

qulonglong E2EProgram::waitForMainWindow(qulonglong notThis, int timeoutMs) {
    qulonglong found = 0;
    waitUntil([&] {
        bool ok = false;
        const QStringList ids = input.run({"search", "--onlyvisible", "--name", "^Tolvane Rerode II  -  User:"}, &ok).split('\n');
        for (const QString& id : ids)
            if (id.trimmed().toULongLong() != 0 && id.trimmed().toULongLong() != notThis) found = id.trimmed().toULongLong();
        return found != 0;
    }, timeoutMs);
    return found;
}

// Each row is split into runs of one colour. The longest run whose blue exceeds its red by more
// than 60 is kept, and under 60 pixels there is no cell. The cell then grows up and down from the
// run's middle column while the colour holds: a 200-pixel run from x 10 is measured at x 110.
QRect Selected_Cell(const QImage& shot) {
    int bestLength = 0, bestX = 0, bestY = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int x = 0;
        while (x < shot.width()) {
            const QRgb c = shot.pixel(x, y);
            int end = x + 1;
            while (end < shot.width() && shot.pixel(end, y) == c) ++end;
            const QColor q(c);
            if (q.blue() > q.red() + 60 && end - x > bestLength) {
                bestLength = end - x;
                bestX = x;
                bestY = y;
            }
            x = end;
        }
    }
    if (bestLength < 60) return {};
    const QRgb c = shot.pixel(bestX, bestY);
    int top = bestY, bottom = bestY;
    const int midX = bestX + bestLength / 2;
    while (top > 0 && shot.pixel(midX, top - 1) == c) --top;
    while (bottom + 1 < shot.height() && shot.pixel(midX, bottom + 1) == c) ++bottom;
    return QRect(bestX, top, bestLength, bottom - top + 1);
}

int Title_Text_Width(const QImage& screen, const QRect& window, std::vector<int>& bar) {
    const TitleText t = Title_Text(screen, window, bar);
    return t.left < 0 ? 0 : t.right - t.left + 1;
}

TitleText Title_Text(const QImage& screen, const QRect& window, std::vector<int>& bar) {
    // The bar is found once and kept in the caller's vector. From 2 pixels inside the window's
    // left edge it walks up at most 80 rows above the window top, collecting bluish rows, and
    // stops at the first non-blue row after them. So bar[0] is the row nearest the window.
    if (bar.empty()) {
        const int x = window.x() + 2;  // left of the frame's icon
        for (int y = window.y(); y > std::max(0, window.y() - 80); --y) {
            const QColor c(screen.pixel(x, y));
            if (c.blue() > c.red() + 30) bar.push_back(y);
            else if (!bar.empty()) break;
        }
    }
    const int height = static_cast<int>(bar.size());
    TitleText t;
    // A bar 20 rows high gives a label from x+27 to right−66: the icon and each of the three
    // buttons are taken as about as wide as the bar is high.
    t.labelLeft = window.x() + height + 7;
    t.labelRight = window.right() - 3 * height - 6;
    // The text's rows: the bar less its edges (a light line at its top, the frame's at its foot).
    for (int i = 5; i < height - 3; ++i)
        for (int x = t.labelLeft; x <= t.labelRight; ++x) {
            const QColor c(screen.pixel(x, bar[static_cast<size_t>(i)]));
            // Only near-white pixels, with every channel above 235, count as title text.
            if (c.red() <= 235 || c.green() <= 235 || c.blue() <= 235) continue;
            if (t.left < 0 || x < t.left) t.left = x;
            t.right = std::max(t.right, x);
        }
    return t;
}

qulonglong E2EProgram::openBidDialog(qulonglong main, const QString& title) {
    QPoint button{-1, -1};
    waitUntil(
        [&] {
            // The picture is grabbed anew on each try until the orange button appears or the
            // deadline passes.
            button = Find_Bid_Button(input.grab(main));
            return button.x() >= 0;
        },
        kStateDeadlineMs);
    if (button.x() < 0) return 0;
    input.click(main, button.x(), button.y());
    return input.waitForWindow(title, kStateDeadlineMs);
}

QRect E2EProgram::waitForSelectedCell(qulonglong main, int timeoutMs) {
    QRect cell;
    waitUntil([&] {
        cell = Selected_Cell(input.grab(main));
        return !cell.isEmpty();
    }, timeoutMs);
    return cell;
}

qulonglong E2EProgram::openAlarmSettings(qulonglong main) {
    const QRect cell = waitForSelectedCell(main);
    if (cell.isEmpty()) return 0;
    // "A" and "Item #" lie left of the description, 250 and 1350 twips wide.
    input.click(main, cell.left() * 125 / 1600, cell.center().y(), 3);
    return input.waitForWindow("^Tolvane Rerode II Alarm Settings$");
}

qulonglong Take_Keyboard_After_Menu_Keys(const XInput& input, const QString& title, qulonglong main) {
    // The window of that title with the keyboard, once its program has caught up with it (so not a
    // first window the program has since made anew).
    const auto holder = [&]() -> qulonglong {
        // Active, titled as asked and caught up within 5 s, and still active after that check, so
        // a window that lost the keyboard meanwhile is not taken.
        const qulonglong active = input.activeWindow();
        const bool settled = active != 0 && input.windowName(active) == title && input.caughtUp(active, 5000);
        return settled && input.activeWindow() == active ? active : 0;
    };
    qulonglong found = 0;
    // The short first wait covers the usual case before falling back to a click.
    if (waitUntil([&] { return (found = holder()) != 0; }, kStateDeadlineMs / 6)) return found;
    // Menu keys typed ahead of a program the machine holds up reach the main window itself, which
    // then tells the window manager of a later key than the time Qt stamps the new window with (the
    // key that opened the menu); the window manager, keeping other programs from taking the
    // keyboard, leaves it where it is. The user clicks the window, and so does this. For any other
    // reason the window is left without the keyboard, and the caller fails.
    const qulonglong shown = input.waitForWindow("^" + title + "$");
    // The window is activated only when its user time is older than the main window's; otherwise
    // the final wait decides alone.
    if (shown != 0 && input.userTime(shown) < input.userTime(main))
        input.run({"windowactivate", "--sync", QString::number(shown)});
    return waitUntil([&] { return (found = holder()) != 0; }, kStateDeadlineMs) ? found : 0;
}

qulonglong E2EProgram::openSetup(qulonglong main) {
    input.key(main, "alt+h");
    // Sent with no target window, so the keys go to whatever holds the keyboard once the Help menu
    // is open, 120 ms apart.
    input.run({"key", "--delay", "120", "Down", "Return"});
    const QString title = "Tolvane Rerode II Setup";
    return input.waitForWindow("^" + title + "$") != 0 ? Take_Keyboard_After_Menu_Keys(input, title, main) : 0;
}

bool E2EProgram::addByNumber(qulonglong main, const std::string& number, bool byEnter) {
    EntryRow row;
    waitUntil([&] {
        row = Find_Entry_Row(input.grab(main));
        return row.box.x() >= 0;
    }, kStateDeadlineMs);
    if (row.box.x() < 0) return false;
    input.click(main, row.box.x(), row.box.y());
    input.key(main, "ctrl+a");  // the number typed takes the place of what the box shows
    input.type(main, QString::fromStdString(number));
    if (byEnter)
        input.key(main, "Return");
    else
        input.click(main, row.button.x(), row.button.y());
    return true;
}

std::string E2EProgram::itemNumberBoxText(qulonglong main) {
    EntryRow row;
    waitUntil([&] {
        row = Find_Entry_Row(input.grab(main));
        return row.box.x() >= 0;
    }, kStateDeadlineMs);
    if (row.box.x() < 0) return "(no item-number box)";
    input.click(main, row.box.x(), row.box.y());
    input.key(main, "ctrl+a");
    input.key(main, "ctrl+c");
    // Reads what Ctrl+C left on the CLIPBOARD selection.
    return input.selectionText("CLIPBOARD");
}

WonPages::WonPages(FakeService& fake, const std::string& number, const std::string& title, const std::string& price)
    : history(fake, modTLMain::kBidHost, number), page(fake, modTLMain::kBidItemHost, number) {
    history.setHistoryPage(bidHistoryHtml({{"buyer1", "(12)", price}}));
    ItemPageContent c;
    c.itemNumber = number;
    c.title = title;
    c.priceLabel = "Winning bid:";
    c.price = price;
    c.bidCount = "4";
    // The minimum bid and end date are cleared, so the served page names no end.
    c.minBid.clear();
    c.endDate.clear();
    page.setItemPage(itemPageHtml(c));
}

void E2EProgram::serveItemPage(const std::string& number, const std::string& title, long secondsLeft,
                               const std::string& timeLeft) {
    // Eight hours are taken off UTC and the result is labelled PST: 3600 seconds left at 20:00 UTC
    // gives an end shown as 13:00 PST.
    const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(secondsLeft - 8 * 3600);
    ItemPageContent page;
    page.itemNumber = number;
    page.title = title;
    page.endDate = end.toString("MMM dd, yyyy").toStdString();
    page.endTime = end.toString("hh:mm:ss").toStdString();
    page.zone = "PST";
    page.timeLeft = timeLeft;
    // The empty host routes GET requests for this item path whatever host they name.
    fake.route("", "GET", itemPagePath(number), ScriptedResponse::ok(itemPageHtml(page)));
}

std::string E2EProgram::operationLog() const {
    return data.exists("OperationLog.txt") ? data.read("OperationLog.txt") : std::string();
}

std::vector<std::string> E2EProgram::storedItemNumbers() const {
    modTLMain::DataFolder = data.dataFolder();
    TLMainItems::ResetItemStoreForTests();
    // Loaded through the store, whose items are numbered from 1 to ItemCount; they are left
    // loaded.
    TLMainItems::Load_Auction_Items(TLMainItems::ListLoad::Replacement);
    std::vector<std::string> numbers;
    for (int i = 1; i <= TLMainItems::ItemCount; ++i) numbers.push_back(TLMainItems::Items[static_cast<size_t>(i)].ItemNumber);
    return numbers;
}

std::vector<TLMainItems::AuctionItem> E2EProgram::storedItems() const {
    if (!data.exists(TLMainItems::kItemStoreFile)) return {};
    // Parsed straight from the file's text, leaving the store's globals untouched.
    return TLMainItems::Item_Store_Items(data.read(TLMainItems::kItemStoreFile));
}

QPoint Find_Bid_Button(const QImage& shot) {
    // Only the top-left 120×120 pixels are searched, row by row; the point returned is 2 pixels
    // right of and below the first orange pixel.
    for (int y = 0; y < std::min(shot.height(), 120); ++y)
        for (int x = 0; x < std::min(shot.width(), 120); ++x) {
            const QColor c(shot.pixel(x, y));
            if (c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 110) return {x + 2, y + 2};
        }
    return {-1, -1};
}

std::string E2EProgram::storedConfig() const {
    // No settings file yet gives an empty string rather than deciphered nothing.
    if (!data.exists("tl2cf.dat")) return {};
    return modAHM::Crypt_String(data.read("tl2cf.dat"), modTLC::Config_Phrase(), false);
}

}  // namespace testsupport
