// The item photo that pops up beside a row, driven by the mouse as a user drives it: it stays
// while the pointer moves onto it, so that a right press there enlarges it and a left click pins
// it; it goes once the pointer has left both the rows and the photo.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e_program.h"
#include "foundation/startup.h"
#include "items/auction_item.h"
#include "items/bid_outcome.h"
#include "items/item_store.h"

using namespace testsupport;

namespace {

const char* const kNumber = "160000000051";

// The bounding box of the pixels that pass `match` (empty when none do).
QRect Pixels_Box(const QImage& shot, const std::function<bool(const QColor&)>& match) {
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (match(QColor(shot.pixel(x, y)))) box |= QRect(x, y, 1, 1);
    return box;
}

// The photo every item of these tests has: one magenta field.
bool Photo_Pixel(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() > 200; }

// The program started by the fixture (a running program is neither copied nor moved).
struct Started {
    explicit Started(E2EProgram& e) : program(e.start()) {}
    RunningProgram program;
};

class PhotoPopup : public ::testing::Test {
protected:
    // The items listed; only the item kNumber has a photo.
    virtual std::vector<E2EItem> listed() const {
        return {{kNumber, "Hasselblad 500C/M body", 3 * 86400}, {"160000000052", "Zeiss Planar 80mm", 4 * 86400}};
    }

    // Changes to the stored list before the program starts.
    virtual void afterListing() {}

    void SetUp() override {
        ASSERT_TRUE(e.x.running()) << e.x.error();
        wm = Start_Window_Manager(e.x);
        ASSERT_TRUE(wm->ready()) << wm->error();
        e.writeItems(listed());
        afterListing();
        QImage photo(300, 225, QImage::Format_RGB32);
        photo.fill(QColor(255, 0, 255));
        QDir().mkpath(QString::fromStdString(e.data.path("Item Photos")));
        ASSERT_TRUE(photo.save(QString::fromStdString(e.data.path("Item Photos/" + std::string(kNumber) + ".jpg")), "JPG"));
        e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nPhotosOn=1\r\n");
        started = std::make_unique<Started>(e);
        ASSERT_TRUE(started->program.started());
        main = e.waitForMainWindow();
        ASSERT_NE(main, 0u) << e.input.visibleWindows() << started->program.output();
        ASSERT_TRUE(waitUntil([&] {
            cell = Selected_Cell(e.input.grab(main));
            return !cell.isEmpty();
        }, kStateDeadlineMs)) << "no selected row on the window";
    }

    // (Without --sync: xdotool would wait for a move that never comes when the pointer is there.)
    void moveTo(const QPoint& p) const {
        e.input.run({"mousemove", "--window", QString::number(main), QString::number(p.x()), QString::number(p.y())});
    }
    QRect photo() const { return Pixels_Box(e.input.grab(main), Photo_Pixel); }
    // The pointer rests on the first row's description until its photo shows.
    QRect hoverForPhoto() const {
        moveTo(cell.center());
        QRect shown;
        waitUntil([&] {
            shown = photo();
            return shown.width() > 40;
        }, kStateDeadlineMs);
        return shown;
    }
    // Selects row `row` from the first with the keyboard, and `cell` becomes its description.
    bool selectRow(int row) {
        e.input.click(main, cell.center().x(), cell.center().y());
        // Off the rows (a pointer resting on a row makes it the selected one), then down the list.
        moveTo({e.input.geometry(main).width() - 20, 10});
        for (int k = 1; k < row; ++k) e.input.key(main, "Down");
        // Rows lie at least a cell's height apart: the row reached once the selection is that far
        // down, and not a row short of it while the last keys are still on their way.
        const int firstRowTop = cell.top(), rowHeight = cell.height();
        return waitUntil([&] {
            cell = Selected_Cell(e.input.grab(main));
            return !cell.isEmpty() && cell.top() >= firstRowTop + (row - 1) * rowHeight;
        }, kStateDeadlineMs);
    }
    // True when the photo stays for `ms` (the hover timer ticks every 100 ms).
    bool photoStays(int ms) const { return !waitUntil([&] { return photo().isEmpty(); }, ms); }

    E2EProgram e;
    std::unique_ptr<DesktopProgram> wm;
    std::unique_ptr<Started> started;
    qulonglong main = 0;
    QRect cell;
};

// Onto the photo: it stays; a right press on it makes it larger; a left click pins it, and the
// pinned photo stays when the pointer goes.
TEST_F(PhotoPopup, StaysUnderThePointerToBeEnlargedAndPinned) {
    const QRect popup = hoverForPhoto();
    ASSERT_GT(popup.width(), 40) << "no photo beside the row";
    // Beside the row, not on it: the pointer keeps the row (and the tip of a mark on it).
    EXPECT_FALSE(popup.intersects(cell)) << "the photo lies on its row";

    moveTo(popup.center());
    ASSERT_TRUE(photoStays(1500)) << "the photo went when the pointer moved onto it";

    e.input.run({"click", "3"});
    QRect larger;
    EXPECT_TRUE(waitUntil([&] {
        larger = photo();
        return larger.width() > popup.width() + 40;
    }, kStateDeadlineMs)) << "a right press did not enlarge it: " << popup.width() << " wide, then " << larger.width();
    ASSERT_TRUE(photoStays(1000));

    e.input.run({"click", "1"});
    moveTo({e.input.geometry(main).width() - 20, 10});  // the menu bar's right end: off the rows
    EXPECT_TRUE(photoStays(1500)) << "a left click on the photo did not pin it";
    EXPECT_EQ(photo(), larger) << "the pinned photo is the enlarged one, where it was";
}

// Off the rows and off the photo, wherever the pointer goes then, the photo goes within moments:
// also when it goes straight from the row, and when a range of rows was selected meanwhile (no
// new photo is timed then, but the one shown does not stay).
TEST_F(PhotoPopup, GoesOnceThePointerHasLeftTheRowsAndThePhoto) {
    const QRect window = e.input.geometry(main);
    struct Away {
        const char* what;
        bool overThePhoto;  // the pointer rests on the photo first
        const char* keys;   // then these keys, if any
        std::function<void()> go;
    };
    const Away aways[] = {
        {"from the photo to the menu bar", true, nullptr, [&] { moveTo({window.width() - 20, 10}); }},
        {"from the photo out of the window", true, nullptr, [&] { e.input.run({"mousemove", "1", "1"}); }},
        {"from the photo to the status line", true, nullptr, [&] { moveTo({window.width() / 3, window.height() - 8}); }},
        {"from the row to the menu bar", false, nullptr, [&] { moveTo({window.width() - 20, 10}); }},
        {"from the row, two rows selected, to the menu bar", false, "shift+Down", [&] { moveTo({window.width() - 20, 10}); }},
    };
    for (const Away& a : aways) {
        SCOPED_TRACE(a.what);
        e.input.click(main, cell.center().x(), cell.center().y());  // one row selected
        const QRect popup = hoverForPhoto();
        ASSERT_GT(popup.width(), 40) << "no photo beside the row";
        if (a.overThePhoto) {
            moveTo(popup.center());
            ASSERT_TRUE(photoStays(1000)) << "the photo went when the pointer moved onto it";
        }
        if (a.keys) e.input.run({"key", "--clearmodifiers", a.keys});
        a.go();
        EXPECT_TRUE(waitUntil([&] { return photo().isEmpty(); }, kStateDeadlineMs)) << "the photo stayed";
    }
}

// A row far down the list: its photo shows above it, touching the row as the grid draws it, so
// that the pointer stepping up from the row in small steps reaches the photo without crossing
// another row (where the photo would go and another row's come).
class PhotoPopupFarDown : public PhotoPopup {
protected:
    static constexpr int kRow = 12;  // the row of kNumber
    std::vector<E2EItem> listed() const override {
        static const std::vector<std::string> numbers = [] {
            std::vector<std::string> n;
            for (int k = 1; k <= 16; ++k) n.push_back(k == kRow ? kNumber : "1600000001" + std::to_string(10 + k));
            return n;
        }();
        std::vector<E2EItem> items;
        for (int k = 1; k <= 16; ++k)  // the list shows them by their ends, in this order
            items.push_back({numbers[static_cast<size_t>(k - 1)].c_str(), "Leica M3 body", (k + 1) * 86400L});
        return items;
    }
};

TEST_F(PhotoPopupFarDown, ThePointerSteppingUpFromTheRowReachesThePhotoAboveIt) {
    ASSERT_TRUE(selectRow(kRow)) << "row " << kRow << " was not selected";

    const QRect popup = hoverForPhoto();
    ASSERT_GT(popup.width(), 40) << "no photo beside the row";
    ASSERT_LE(popup.bottom(), cell.top()) << "the photo is not above the row";
    // Along the row to below the photo's middle, then up onto it two pixels a step, resting at each.
    const int x = popup.center().x();
    ASSERT_GT(x, cell.left());
    moveTo({x, cell.center().y()});
    ASSERT_TRUE(photoStays(300)) << "the photo went while the pointer stayed on its row";
    for (int y = cell.center().y() - 2; y >= popup.bottom() - 6; y -= 2) {
        moveTo({x, y});
        ASSERT_TRUE(photoStays(250)) << "the photo went with the pointer at y " << y << "; the row's top is "
                                     << cell.top() << ", the photo's bottom " << popup.bottom();
    }
    EXPECT_EQ(photo(), popup) << "another photo came up";
}

// The sixth row's bid was not confirmed: its description carries the "?" mark, whose tip says so
// when the pointer rests on the description. The photo comes up below the row (there is no room
// above it), beside the pointer, not under it, and the tip shows too.
class PhotoPopupOnAMarkedRow : public PhotoPopup {
protected:
    static constexpr int kRow = 6;  // the row of kNumber
    std::vector<E2EItem> listed() const override {
        return {{"160000000061", "Rolleiflex 2.8F", 1 * 86400},   {"160000000062", "Nikon F2 body", 2 * 86400},
                {"160000000063", "Leica M3 body", 3 * 86400},     {"160000000064", "Canon AE-1", 4 * 86400},
                {"160000000065", "Pentax K1000", 5 * 86400},      {kNumber, "Hasselblad 500C/M body", 6 * 86400},
                {"160000000067", "Zeiss Planar 80mm", 7 * 86400}};
    }
    void afterListing() override {
        TLMainItems::Load_Auction_Items();
        TLMainItems::AuctionItem& a = TLMainItems::Items.at(kRow);
        a.BidStatus = TLMainItems::kBidNotConfirmed;
        a.HighBidder = "someone";
        a.MaxBid = "150.00";
        TLMainItems::Save_Auction_Items();
        TLMainItems::ResetItemStoreForTests();
    }
};

// The tip: a window of its own over the main window, which the main window's picture shows as a
// solid black field (no text or line of the window has a run of 100 black pixels).
QRect Tip_Box(const QImage& shot) {
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0, run = 0; x < shot.width(); ++x) {
            run = shot.pixel(x, y) == qRgb(0, 0, 0) ? run + 1 : 0;
            if (run >= 100) box |= QRect(x - run + 1, y, run, 1);
        }
    return box;
}

TEST_F(PhotoPopupOnAMarkedRow, TheMarksTipAndThePhotoBothShow) {
    ASSERT_TRUE(selectRow(kRow)) << "row " << kRow << " was not selected";
    moveTo(cell.center());
    QRect tip, shown;
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = e.input.grab(main);
        shown = Pixels_Box(shot, Photo_Pixel);
        tip = Tip_Box(shot);
        return shown.width() > 40 && tip.width() > 40;
    }, kStateDeadlineMs)) << "photo " << shown.width() << " wide, tip " << tip.width() << " wide";
    EXPECT_FALSE(shown.intersects(cell)) << "the photo came up over the row and its mark";
}

}  // namespace
