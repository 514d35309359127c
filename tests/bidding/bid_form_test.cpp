// The bid set-up dialog and its commands: what it shows, the checks of Set Bid as a table, Cancel
// Bid, Clear, Validate and Bid Now (against the fake service), and the items it was opened for.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QLayout>
#include <QMouseEvent>
#include <QPixmap>

#include "bid_fixture.h"
#include "bidding/bid_commands.h"
#include "bidding/bid_form.h"
#include "bidding/bid_validation.h"
#include "platform/locale_info.h"
#include "tiny_picture.h"

namespace {

using testsupport::AcceptBidAnswer;
using testsupport::MakeBidAnswer;

// What the dialog says when its one item's bid has been placed.
std::string kPlacedRefusal(const std::string& number) {
    // The whole text is built here so tests compare the box word for word, including the paired
    // "\r\n" line breaks.
    return "Error! The bid on item " + number +
           " has been placed: its result is read after the auction ends.\r\n\r\nThe item is left as it is.";
}

// Records which items the dialog asks the bid engine to refresh. It registers itself as the
// engine's ItemRefresh link while it lives and unregisters on destruction, so no pointer to a
// destroyed recorder stays behind.
class RecordingItemRefresh final : public TLMainBids::ItemRefresh {
public:
    RecordingItemRefresh() { TLMainBids::setBidLink<TLMainBids::ItemRefresh>(this); }
    ~RecordingItemRefresh() override { TLMainBids::setBidLink<TLMainBids::ItemRefresh>(nullptr); }
    // Each call adds one entry, so refreshed.size() is the number of refresh requests and each
    // entry is the list of numbers asked for.
    void Update_Selected_Item(const std::vector<std::string>& itemNumbers) override { refreshed.push_back(itemNumbers); }
    std::vector<std::vector<std::string>> refreshed;
};

// Builds on BidTest with a signed-in user, a visible main window and the refresh recorder. It
// closes any dialog a test leaves open before the shared teardown resets the engine.
class BidFormTest : public testsupport::BidTest {
protected:
    void SetUp() override {
        BidTest::SetUp();
        // The dialog's title names this user, as in "User: bob".
        UserState::CurrentUserID = kUser;
        // Shown so tests can check that the main window is disabled while the dialog is up, and so
        // the dialog can centre over it.
        mainWindow.show();
    }
    void TearDown() override {
        // A failed ASSERT can leave the dialog open; closing it here re-enables the main window
        // before the item store is reset under it.
        if (BidForm* f = BidForm::Current()) f->Exit_Click();
        // Runs Qt's pending deferred deletions, so objects queued with deleteLater during the
        // close are destroyed now, not after the state reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BidTest::TearDown();
    }

    // An item ending in an hour, with no bid set up.
    int addItem(const std::string& number, const std::string& price = "US 10.00") {
        // A complete item with price, minimum bid, bid count, seller and shipping, so the
        // single-item dialog has every fact to show.
        TLMainItems::AuctionItem it;
        it.ItemNumber = number;
        it.Title = "Teapot " + number;
        it.UserID = kUser;
        it.Quantity = "1";
        it.AfterBidOptions = "0";
        it.CurrentPrice = price;
        it.MinBid = "US $10.50";
        it.BidCount = "3";
        it.Seller = "potter (12) 100%";
        it.Shipping = "US $4.00";
        // Ends an hour after the fake clock, so the dialog shows "1 Hour" and no armed bid falls
        // due within the few seconds a test runs.
        it.EndTime = endIn(3600);
        EXPECT_TRUE(TLMainItems::Append_Item(it));
        // The recording grid maps rows to item indexes; Show_Bid_Form's row arguments are read
        // through it.
        grid.rowItems.push_back(TLMainItems::ItemCount);
        // After the append, ItemCount is the new item's index: the first added item is item(1).
        return TLMainItems::ItemCount;
    }
    static BidForm* open(const std::vector<std::string>& numbers, const std::string& shown = {}) {
        // With no shown item given, the first number is the one the dialog displays.
        return BidForm::Show_Bid_Form(numbers, shown.empty() ? numbers.front() : shown);
    }
    static void closeDialog() {
        // Without this, a closed dialog still exists and BidForm::Current() checks would not see
        // it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Lets the poll of a manual bid and the fake service's answers run.
    void run(int ticks) { tick(ticks); }

    testsupport::RecordingWindow mainWindow;
    RecordingItemRefresh refresh;
};

// ---- Loading ---------------------------------------------------------------------------------------

TEST_F(BidFormTest, LoadingShowsTheItemAndItsStoredBid) {
    const int i = addItem("100");
    // Each case changes the item and the stored settings, opens the dialog, and checks what it
    // loads.
    struct Case {
        const char* name;
        std::function<void(TLMainItems::AuctionItem&)> item;
        std::function<void()> settings;
        std::function<void(BidForm&)> check;
    } cases[] = {
        {"no stored bid: the last lead time, else 15 s", [](auto&) {}, [] {},
         [](BidForm& f) {
             EXPECT_EQ(f.txtBidTimeMin->text(), "0");
             EXPECT_EQ(f.txtBidTimeSec->text(), "15");
         }},
        {"no stored bid, last lead time 75 s", [](auto&) {},
         [] { modTLC::Set_Config_Value("Options", "LastBidTime", "75"); },
         [](BidForm& f) {
             // A LastBidTime of 75 s is split as 75 = 1 × 60 + 15.
             EXPECT_EQ(f.txtBidTimeMin->text(), "1");
             EXPECT_EQ(f.txtBidTimeSec->text(), "15");
         }},
        {"stored 135 s", [](auto& it) { it.BidTimeSecs = 135; }, [] {},
         [](BidForm& f) {
             // The item's own 135 s wins over the default: 135 = 2 × 60 + 15.
             EXPECT_EQ(f.txtBidTimeMin->text(), "2");
             EXPECT_EQ(f.txtBidTimeSec->text(), "15");
         }},
        {"quantity 0 shows 1", [](auto& it) { it.Quantity = "0"; }, [] {},
         [](BidForm& f) { EXPECT_EQ(f.ItemQtyBox->text(), "1"); }},
        {"quantity empty shows 1", [](auto& it) { it.Quantity = ""; }, [] {},
         [](BidForm& f) { EXPECT_EQ(f.ItemQtyBox->text(), "1"); }},
        {"quantity 3", [](auto& it) { it.Quantity = "3"; }, [] {},
         [](BidForm& f) { EXPECT_EQ(f.ItemQtyBox->text(), "3"); }},
        {"dial type 2: auto dial shown but off", [](auto&) {}, [] {},
         [](BidForm& f) { EXPECT_FALSE(f.AutoDial->isEnabled()); }},
        {"dial type 1, last auto dial on", [](auto&) {},
         [] {
             modTLC::Set_Config_Value("Options", "AutoDialType", "1");
             modTLC::Set_Config_Value("Options", "LastAutoDial", "1");
         },
         [](BidForm& f) {
             EXPECT_TRUE(f.AutoDial->isEnabled());
             EXPECT_TRUE(f.AutoDial->isChecked());
         }},
        {"global sleep: the sleep box is off", [](auto& it) { it.AfterBidOptions = "3"; },
         [] { modTLC::Set_Config_Value("Options", "AutoSleep", "1"); },
         [](BidForm& f) {
             // A global AutoSleep forces the sleep box on and locks it. AfterBidOptions "3" is the
             // value Set Bid stores when both the e-mail and sleep boxes are checked, so the
             // e-mail box loads checked as well.
             EXPECT_FALSE(f.chkShutDnOpt->isEnabled());
             EXPECT_TRUE(f.chkShutDnOpt->isChecked());
             EXPECT_TRUE(f.chkEmailOpt->isChecked());
             EXPECT_FALSE(f.chkEmailOpt->isEnabled()) << "the e-mail settings are incomplete";
         }},
        {"complete e-mail settings", [](auto&) {},
         [] {
             // All five Remote values are stored so the e-mail settings count as complete and the
             // e-mail box becomes usable.
             for (auto [k, v] : {std::pair{"ActSMTPServer", "smtp.example.com"}, {"ActName", "a@example.com"},
                                 {"ActPass", "pw"}, {"Email0", "me@example.com"}, {"EmailEn0", "1"}})
                 modTLC::Set_Config_Value("Remote", k, v);
         },
         [](BidForm& f) { EXPECT_TRUE(f.chkEmailOpt->isEnabled()); }},
        {"reserve not met", [](auto& it) { it.ReserveFlag = 1; }, [] {},
         [](BidForm& f) { EXPECT_FALSE(f.labHiBid[2]->isHidden()); }},
        {"stored maximum bid", [](auto& it) { it.MaxBid = "1,234.50"; }, [] {},
         [](BidForm& f) {
             EXPECT_EQ(f.MaxBidAmt->text(), "1,234.50");
             EXPECT_TRUE(f.labHiBid[2]->isHidden());
         }},
    };
    const TLMainItems::AuctionItem original = item(i);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item(i) = original;
        modTLC::ResetForTests();
        c.item(item(i));
        c.settings();
        BidForm* f = open({"100"});
        ASSERT_NE(f, nullptr);
        c.check(*f);
        f->Exit_Click();
        closeDialog();
    }
}

TEST_F(BidFormTest, OneItemShowsItsFactsAndTheMainWindowWaitsWhileTheDialogIsOpen) {
    addItem("100");
    BidForm* f = open({"100"});
    ASSERT_NE(f, nullptr);
    // The title names the single item's number and the signed-in user.
    EXPECT_EQ(f->windowTitle().toStdString(), "Bid Setup for eBay Item # 100 - User: bob");
    EXPECT_EQ(f->labItemName->text(), "Teapot 100");
    EXPECT_EQ(f->labHiBid[1]->text(), "US 10.00");
    EXPECT_EQ(f->labBids[1]->text(), "3");
    EXPECT_EQ(f->labMinBid->text(), "(Min Bid: US $10.50)");
    EXPECT_EQ(f->labEndDate->text().toStdString(), "(" + item(1).EndTime + ")");
    // The time left is read from the fake clock: 3600 s left shows as "1 Hour".
    EXPECT_EQ(f->labEndTime[1]->text(), "1 Hour");
    EXPECT_TRUE(f->ManBid->isEnabled());
    // The main window stays disabled for as long as the dialog is open.
    EXPECT_FALSE(mainWindow.isEnabled());
    f->Exit_Click();
    closeDialog();
    // After Exit and the deferred deletions, no dialog is current and the main window is enabled
    // again.
    EXPECT_EQ(BidForm::Current(), nullptr);
    EXPECT_TRUE(mainWindow.isEnabled());
}

// The dialog shows the item's photo only from a regular file in its photo folder: a link to a file
// outside is not shown (the outside file is a good picture); another name of one, which only the
// user can have given it, is the user's own and shown.
TEST_F(BidFormTest, TheDialogShowsOnlyThePhotoThatIsTheProgramsOwnFile) {
    // The same small GIF is used in every case, so a missing photo comes only from where the file
    // is placed.
    const std::string picture = testsupport::Tiny_Gif();
    const std::string outside = data.path("theirs.gif");  // outside the photo folder, a file of its own
    data.write("theirs.gif", picture);
    struct Case {
        const char* what;
        std::function<bool(const std::string& photo)> make;
        bool shown;
    };
    const Case cases[] = {
        {"the program's own file",
         [&](const std::string&) {
             data.write("Item Photos/100.jpg", picture);
             return true;
         },
         true},
        {"a link to a file outside",
         [&](const std::string& photo) { return ::symlink(outside.c_str(), photo.c_str()) == 0; }, false},
        {"another name of a file outside, the user's own",
         [&](const std::string& photo) { return ::link(outside.c_str(), photo.c_str()) == 0; }, true},
    };
    addItem("100");
    const std::string photo = data.path("Item Photos/100.jpg");
    // Creates the photo folder that holds item 100's photo path before any case writes into it.
    QDir().mkpath(QFileInfo(QString::fromStdString(photo)).absolutePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(photo.c_str());
        ASSERT_TRUE(c.make(photo));
        BidForm* f = open({"100"});
        ASSERT_NE(f, nullptr);
        // A null pixmap means no photo was shown.
        const QPixmap shown = f->ItemPixResize->pixmap();
        EXPECT_EQ(!shown.isNull(), c.shown);
        f->Exit_Click();
        closeDialog();
    }
}

// The dialog opens centred over the main window. On a small screen (800 x 500, as QT_SCALE_FACTOR=2
// makes of 1600 x 1000) its fields scroll and Set Bid, Bid Now and Exit stay in view below a title bar.
TEST_F(BidFormTest, TheDialogOpensOverTheMainWindowAndFitsASmallScreen) {
    addItem("100");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is 500 × 400, so its centre is at (cx − 70, cy). A dialog centred on the screen
    // would be 70 px off and fail the 2 px check below.
    mainWindow.setGeometry(screen.center().x() - 320, screen.center().y() - 200, 500, 400);  // left of the centre
    BidForm* f = open({"100"});
    ASSERT_NE(f, nullptr);
    const QPoint off = f->frameGeometry().center() - mainWindow.frameGeometry().center();
    EXPECT_LE(std::abs(off.x()), 2) << "over the main window, not the screen's centre: " << f->width();
    EXPECT_TRUE(screen.contains(f->frameGeometry())) << "on the screen";

    // The dialog can be no smaller than the larger of its size hint and its set minimum; both must
    // fit 800 × 440, which leaves 60 px of a 500 px screen for a title bar.
    const QSize least = f->minimumSizeHint().expandedTo(f->minimumSize());
    EXPECT_LE(least.width(), 800);
    EXPECT_LE(least.height(), 440);
    f->resize(800, 440);
    // Applies the layout at once, so the button geometries checked below reflect the 800 × 440
    // size.
    f->layout()->activate();
    EXPECT_EQ(f->height(), 440);
    // Each button's geometry is in dialog coordinates, so it must lie inside rect() to be visible
    // without scrolling.
    for (QPushButton* b : {f->OKBid, f->ManBid, f->Exit})
        EXPECT_TRUE(f->rect().contains(b->geometry())) << b->text().toStdString();
}

// Several items: no facts, no Bid Now; the title and the prompt name how many items Set Bid arms
// (a fixed-price item takes no bid).
TEST_F(BidFormTest, SeveralItemsShowNoFactsAndNoBidNow) {
    addItem("100");
    addItem("200");
    addItem("300");
    // Items is indexed from 1, so Items[3] is the third added item, "300", made fixed-price.
    TLMainItems::Items[3].ListingType = "BIN";
    // The three-number form takes rows 1 to 3 and shows row 2, which is why itemNumbers() lists
    // all three and dialogItem() is "200".
    BidForm* f = BidForm::Show_Bid_Form(1, 3, 2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->itemNumbers(), (std::vector<std::string>{"100", "200", "300"}));
    EXPECT_EQ(f->dialogItem(), "200");
    // The title and prompt count 2 items: the fixed-price item is listed but takes no bid.
    EXPECT_EQ(f->windowTitle().toStdString(), "Bid Setup - Multiple Items Selected - 2 Items - User: bob");
    EXPECT_EQ(f->labItemName->text().toStdString(), "       ******* Multiple Items Selected *******");
    EXPECT_EQ(f->labHiBid[0]->text(), "Enter your maximum bid for the 2 Items selected.");
    EXPECT_FALSE(f->ManBid->isEnabled());
    EXPECT_TRUE(f->MaxBidAmt->text().isEmpty());
    EXPECT_TRUE(f->labMinBid->isHidden());
}

TEST_F(BidFormTest, AJustAddedItemIsTheDialogsOnlyItemAndAMissingOneClosesIt) {
    addItem("100");
    addItem("200");
    // A just-added item number overrides the chosen rows.
    TLMainItems::AddedItemNumber = "200";
    BidForm* f = BidForm::Show_Bid_Form(1, 2, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->itemNumbers(), std::vector<std::string>{"200"});
    // AddedItemNumber is cleared once used, so a later open reads the rows again.
    EXPECT_TRUE(TLMainItems::AddedItemNumber.empty());
    f->Exit_Click();
    closeDialog();

    TLMainItems::AddedItemNumber = "999";
    // A just-added number that is not in the list opens no dialog and reports "Item Not Found In
    // List" instead.
    EXPECT_EQ(BidForm::Show_Bid_Form(1, 2, 1), nullptr);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Item Not Found In List"});
    closeDialog();
    EXPECT_EQ(BidForm::Current(), nullptr);
    // The refused open leaves the main window enabled.
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(BidFormTest, RefreshFirstWhenAskedAndTheSmallHandlers) {
    addItem("100");
    // With UpdateBidSetup on, opening the dialog refreshes its item first, which gives the single
    // entry checked below.
    modTLC::Set_Config_Value("Options", "UpdateBidSetup", "1");
    BidForm* f = open({"100"});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(refresh.refreshed, std::vector<std::vector<std::string>>{{"100"}});

    // The minimum-bid label copies from the first digit on; none: the box empties.
    f->labMinBid_Click();
    // From "US $10.50" the text is copied from its first digit on, giving "10.50".
    EXPECT_EQ(f->MaxBidAmt->text(), "10.50");
    item(1).MinBid = "see listing";
    f->labMinBid_Click();
    // A minimum bid with no digit empties the amount box.
    EXPECT_EQ(f->MaxBidAmt->text(), "");
    item(1).MinBid = "";
    f->MaxBidAmt->setText("7");
    f->labMinBid_Click();
    // An empty minimum bid leaves the typed amount as it was.
    EXPECT_EQ(f->MaxBidAmt->text(), "7");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(f->MaxBidAmt, &dbl);
    // A double-click on the amount box clears it.
    EXPECT_EQ(f->MaxBidAmt->text(), "");

    // Refresh Item waits while a bid is less than a minute away.
    TLMainState::MinuteWarningGiven = -1;
    f->cmdRefresh_Click();
    EXPECT_EQ(refresh.refreshed.size(), 1u);
    TLMainState::MinuteWarningGiven = 0;
    item(1).CurrentPrice = "US 11.00";
    f->cmdRefresh_Click();
    // Once the warning is cleared, Refresh asks the engine again and the dialog reloads the
    // changed price.
    EXPECT_EQ(refresh.refreshed.size(), 2u);
    EXPECT_EQ(f->labHiBid[1]->text(), "US 11.00");
}

// ---- Set Bid -------------------------------------------------------------------------------------

struct SetBidCase {
    const char* amount;
    const char* quantity;
    const char* minutes;
    const char* seconds;
    // Only the first box shown is compared, by both text and title.
    const char* message;  // nullptr: accepted
    const char* title;
    const char* maxBid;   // stored when accepted
    long leadTime;
};

TEST_F(BidFormTest, SetBidChecksInOrderAndStoresTheCanonicalAmount) {
    // Checks run in order: amount missing, amount improper (blank, zero, negative, three decimals,
    // misplaced comma, words), quantity (whole numbers 1 to 9999), then lead time. Lead time must
    // be readable; for example 40,000,000 min × 60 = 2.4e9 s, which is past 2^31 and rejected. A
    // lead of 0 s is an error, 2 s is a warning and 3 s is accepted. An empty minutes box counts
    // as 0. 1234.5 with 2 min 15 s stores "1,234.50" with a lead of 135 s.
    const SetBidCase cases[] = {
        {"", "1", "0", "15", "Error! Missing Bid Amount!", "Tolvane Rerode II", nullptr, 0},
        {"   ", "1", "0", "15", "Error! Improper Bid Amount.", "Improper Bid Amount", nullptr, 0},
        {"0", "1", "0", "15", "Error! Improper Bid Amount.", "Improper Bid Amount", nullptr, 0},
        {"-5", "1", "0", "15", "Error! Improper Bid Amount.", "Improper Bid Amount", nullptr, 0},
        {"12.345", "1", "0", "15", "Error! Improper Bid Amount.", "Improper Bid Amount", nullptr, 0},
        {"12,50", "1", "0", "15", "Error! Improper Bid Amount.", "Improper Bid Amount", nullptr, 0},
        {"twelve", "1", "0", "15", "Error! Improper Bid Amount.", "Improper Bid Amount", nullptr, 0},
        {"12", "0", "0", "15", "Invalid Item Quantity", "Tolvane Rerode II", nullptr, 0},
        {"12", "abc", "0", "15", "Invalid Item Quantity", "Tolvane Rerode II", nullptr, 0},
        {"12", "1.5", "0", "15", "Invalid Item Quantity", "Tolvane Rerode II", nullptr, 0},
        {"12", "10000", "0", "15", "Invalid Item Quantity", "Tolvane Rerode II", nullptr, 0},
        {"12", "1", "x", "15", "Error! Bid Time Format Error", "Bid Time Error", nullptr, 0},
        {"12", "1", "0", "0", "Error! Bid Time is Set to Zero", "Bid Time Error", nullptr, 0},
        {"12", "1", "0", "2", "Warning! Bid Time Set Too Low for Reliable Bids", "Bid Time Low", nullptr, 0},
        {"12", "1", "40000000", "0", "Error! Bid Time Format Error", "Bid Time Error", nullptr, 0},  // past 2^31 s
        {"12", "1", "0", "3000000000", "Error! Bid Time Format Error", "Bid Time Error", nullptr, 0},
        {"12", "1", "0", "3", nullptr, nullptr, "12.00", 3},
        {"12", "1", "", "20", nullptr, nullptr, "12.00", 20},
        {"1234.5", "9999", "2", "15", nullptr, nullptr, "1,234.50", 135},
        {"1,234.5", "2", "0", "15", nullptr, nullptr, "1,234.50", 15},
        {"$15", "1", "1", "0", nullptr, nullptr, "15.00", 60},
        {".5", "1", "0", "15", nullptr, nullptr, "0.50", 15},
    };
    addItem("100");
    const TLMainItems::AuctionItem original = item(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " / " + c.quantity + " / " + c.minutes + ":" + c.seconds);
        // The item is restored to the same starting state for each case.
        item(1) = original;
        boxes.clear();
        BidForm* f = open({"100"});
        ASSERT_NE(f, nullptr);
        f->MaxBidAmt->setText(c.amount);
        f->ItemQtyBox->setText(c.quantity);
        f->txtBidTimeMin->setText(c.minutes);
        f->txtBidTimeSec->setText(c.seconds);
        f->OKBid_Click();
        closeDialog();
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.message);
            EXPECT_EQ(boxes.shown()[0].title, c.title);
            // A rejected Set Bid writes nothing to the item and keeps the dialog open for a
            // correction.
            EXPECT_EQ(item(1), original) << "nothing written";
            EXPECT_NE(BidForm::Current(), nullptr) << "the dialog stays open";
            // Closes the still-open dialog so the next case opens a fresh one.
            if (BidForm* open = BidForm::Current()) open->Exit_Click();
            closeDialog();
        } else {
            // Googletest builds the streamed message only when the check fails, and then at least
            // one box exists, so shown()[0] is valid.
            EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text;
            EXPECT_EQ(item(1).MaxBid, c.maxBid);
            EXPECT_EQ(item(1).BidTimeSecs, c.leadTime);
            EXPECT_EQ(item(1).Quantity, c.quantity);
            EXPECT_EQ(item(1).UserID, kUser);
            // The accepted lead time is remembered as LastBidTime, which becomes the default at
            // the next open (see the 75 s loading case).
            EXPECT_EQ(modTLC::Get_Config_Value("Options", "LastBidTime"), std::to_string(c.leadTime));
            EXPECT_EQ(BidForm::Current(), nullptr) << "Set Bid closes the dialog";
        }
    }
}

TEST_F(BidFormTest, SetBidRefusesAClosedItemAndOneWithoutAReadableEnd) {
    addItem("100");
    // The item ended one second ago.
    item(1).EndTime = endIn(-1);
    BidForm* f = open({"100"});
    f->MaxBidAmt->setText("12");
    f->OKBid_Click();
    // The same dialog is pressed again, now with an end time that cannot be read.
    item(1).EndTime = "sometime soon";
    f->OKBid_Click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Error! This Item Has Closed");
    EXPECT_EQ(boxes.shown()[0].title, "Auction Item Closed");
    EXPECT_EQ(boxes.shown()[0].style, 4144);
    EXPECT_EQ(boxes.shown()[1].text, "Error! Item End Time Unknown");
    // Neither refusal stores a maximum bid.
    EXPECT_TRUE(item(1).MaxBid.empty());
}

TEST_F(BidFormTest, AmountsAreReadByTheUsersMarksAndWholeUnitItemsKeepNoDecimals) {
    struct Case {
        const char* locale;
        const char* typed;
        bool wholeUnits;
        TLMainBids::AmountCheck check;
        const char* canonical;
    } cases[] = {
        {"de_DE", "1.234,5", false, TLMainBids::AmountCheck::Ok, "1,234.50"},
        {"de_DE", "12,5", false, TLMainBids::AmountCheck::Ok, "12.50"},
        {"de_DE", "12.50", false, TLMainBids::AmountCheck::NotANumber, ""},
        {"de_DE", "1,234", false, TLMainBids::AmountCheck::Improper, ""},
        {"fr_FR", "1 234,5", false, TLMainBids::AmountCheck::Ok, "1,234.50"},
        {"en_US", "1,234,567.8", false, TLMainBids::AmountCheck::Ok, "1,234,567.80"},
        {"en_US", "1500", true, TLMainBids::AmountCheck::Ok, "1,500"},
        {"en_US", "1500.00", true, TLMainBids::AmountCheck::Ok, "1,500"},
        {"en_US", "1500.5", true, TLMainBids::AmountCheck::Improper, ""},
        {"en_US", "0.00", false, TLMainBids::AmountCheck::Improper, ""},
        {"en_US", "12.", false, TLMainBids::AmountCheck::Ok, "12.00"},
        {"en_US", "1.2.3", false, TLMainBids::AmountCheck::NotANumber, ""},
    };
    for (const auto& c : cases) {
        // Amounts are read with the marks of this locale. In de_DE, "." groups thousands and ","
        // separates decimals, so "1,234" has three decimals and is Improper, while "12.50" does
        // not read as a number.
        platform::setUserLocaleForTests(c.locale);
        const TLMainBids::BidAmount a = TLMainBids::Canonical_Bid_Amount(c.typed, c.wholeUnits);
        EXPECT_EQ(a.check, c.check) << c.locale << " " << c.typed;
        // The canonical text is checked only for amounts that are accepted; refused cases leave it
        // unspecified.
        if (c.check == TLMainBids::AmountCheck::Ok) EXPECT_EQ(a.canonical, c.canonical) << c.locale << " " << c.typed;
    }

    // Set Bid on an "NT$" item keeps whole units too.
    platform::setUserLocaleForTests("en_US");
    // An "NT$" price makes the item whole-unit: "1500" is stored grouped and with no decimals.
    addItem("100", "NT$ 1,200");
    BidForm* f = open({"100"});
    f->MaxBidAmt->setText("1500");
    f->OKBid_Click();
    EXPECT_EQ(item(1).MaxBid, "1,500");
}

// A bid already placed while its auction runs is the user's to raise: it is armed anew with the
// others, the placed bid standing beside the new one; a fixed-price item is skipped.
TEST_F(BidFormTest, SetBidArmsTheItemsItWasOpenedForAndSkipsFixedPriceOnes) {
    addItem("100");
    addItem("200");
    addItem("300");
    item(2).ListingType = "BIN";
    // Item 100 already carries a placed bid with an unconfirmed answer; Set Bid must rearm it
    // while keeping that earlier bid.
    item(1).BidStatus = "Bid Placed";
    item(1).MaxBid = "12.00";
    item(1).UnconfirmedBid = "No Answer";
    // With auto dial available but off, Set Bid asks whether to turn it on, and the Yes at 708
    // does so.
    modTLC::Set_Config_Value("Options", "AutoDialType", "1");
    BidForm* f = BidForm::Show_Bid_Form(1, 3, 1);
    ASSERT_NE(f, nullptr);
    // The list changes under the dialog: the items are found again by number.
    std::swap(TLMainItems::Items[1], TLMainItems::Items[3]);
    f->MaxBidAmt->setText("20");
    f->chkEmailOpt->setChecked(true);
    f->chkShutDnOpt->setChecked(true);
    boxes.answer(platform::vbYes);  // "Auto Dial Is Not Set! Do You Wish It Set?"
    f->OKBid_Click();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Auto Dial Is Not Set! Do You Wish It Set?");
    EXPECT_EQ(boxes.shown()[0].style, 4132);
    // The earlier placed bid is kept as a tab-separated record: its amount, user, quantity and
    // unconfirmed answer, then other fields.
    EXPECT_EQ(byNumber("100").StandingBid, "12.00\tbob\t1\tNo Answer\t0\t\t\t0\t0\t") << "the placed bid stands beside it";
    EXPECT_EQ(byNumber("100").UnconfirmedBid, "");
    for (const char* number : {"100", "300"}) {
        const auto& it = byNumber(number);
        EXPECT_EQ(it.MaxBid, "20.00") << number;
        EXPECT_EQ(it.BidTimeSecs, 15) << number;
        EXPECT_EQ(it.BidStatus, "") << number;
        EXPECT_EQ(it.ResultDone, "") << number;
        // Both option boxes checked give AfterBidOptions "3"; accepting auto dial gives
        // DialBeforeBid 1.
        EXPECT_EQ(it.AfterBidOptions, "3") << number;
        EXPECT_EQ(it.DialBeforeBid, 1) << number;
    }
    // The fixed-price item is skipped and keeps no maximum bid.
    EXPECT_TRUE(byNumber("200").MaxBid.empty());
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "LastAutoDial"), "1");
    // The multiple set-up log line carries the amount, lead time, options and dial choice.
    EXPECT_NE(opLog().find(" - Multiple Bid Setup - Amt 20.00 - 15 - 3 - 1\r\n"), std::string::npos) << opLog();
    // One Set Bid for several items asks the power link for one wake-up, not one per item.
    EXPECT_EQ(links.power.wakeups, 1);
    EXPECT_GE(grid.gridLoads, 1);
    EXPECT_TRUE(data.exists("Auction Items.dat"));
}

TEST_F(BidFormTest, SetBidRefusesAGroupChoiceTheGroupsCannotTake) {
    addItem("100");
    const struct {
        const char* group;
        const char* control;
        const char* message;
    } cases[] = {{"Pots", "pots", "Error! A Bid Group Can Not Control Itself."},
                 {"Pots=1", "", "Invalid Bid Group Name!"},
                 {"[Pots]", "", "Invalid Bid Group Name!"}};
    for (const auto& c : cases) {
        boxes.clear();
        BidForm* f = open({"100"});
        f->MaxBidAmt->setText("12");
        // The group box is editable, so the name is typed in as edit text.
        f->WTGroups->setEditText(c.group);
        // The control-group item is added first so that setCurrentText can select it.
        f->WTCtrlGroups->addItem(c.control);
        f->WTCtrlGroups->setCurrentText(c.control);
        f->OKBid_Click();
        // Each refused name shows only its message and arms nothing.
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{c.message}) << c.group;
        EXPECT_TRUE(item(1).MaxBid.empty()) << c.group;
        f->Exit_Click();
        closeDialog();
    }

    BidForm* f = open({"100"});
    f->MaxBidAmt->setText("12");
    f->WTGroups->setEditText("Pots");
    f->OKBid_Click();
    // An accepted new group starts with a wanted win count of 1.
    EXPECT_EQ(item(1).BidGroup, "Pots");
    EXPECT_EQ(item(1).GroupNeed, 1);
    // The log line lists the user, item, end, amount, lead, options, dial, group, control group
    // and wanted wins.
    EXPECT_NE(opLog().find(" - Bid Setup - bob - 100 - " + item(1).EndTime + " - 12.00 - 15 - 0 - 0 - Pots -  - 1\r\n"),
              std::string::npos)
        << opLog();
}

// A group choice the group refuses (a wanted win count at or below the wins already counted, or
// "No" to the new count) arms nothing: the items keep the bid they had, no bid is armed while the
// question is up, nothing is saved or logged, and the dialog stays open for a change.
TEST_F(BidFormTest, SetBidWithAGroupChoiceTheGroupRefusesLeavesTheItemsAsTheyWere) {
    const struct {
        const char* what;
        const char* wins;
        int answer;
        const char* box;
    } cases[] = {
        {"wins at the count", "2", platform::vbOK,
         "Error! You can not reset the item win count to a value that is less than or equal to the current items "
         "already won."},
        {"no to the new count", "4", platform::vbNo,
         "Warning! The win count for this bid group has been changed! Do you wish to reset the win count to this new "
         "value?"},
    };
    for (const auto& c : cases) {
        const std::string what = c.what;
        // Each case starts from an empty store, grid and log, so the file comparison and the log
        // check at 830 see only this case.
        TLMainItems::ResetItemStoreForTests();
        grid.rowItems.clear();
        data.write("OperationLog.txt", "");
        addItem("100");
        addItem("200");
        auto& mine = item(1);  // an earlier bid of its own, in no group
        mine.MaxBid = "9.00";
        mine.BidTimeSecs = 20;
        mine.AfterBidOptions = "0";
        auto& member = item(2);  // the group, two wins counted of three
        member.MaxBid = "11.00";
        member.BidTimeSecs = 20;
        member.BidGroup = "Pots";
        member.GroupNeed = 3;
        member.GroupWins = 2;
        // Saved here so that any save by the refused Set Bid would change the file compared at
        // 829.
        ASSERT_TRUE(TLMainItems::Save_Auction_Items());
        const std::string stored = data.read("Auction Items.dat");
        boxes.clear();
        boxes.answer(c.answer);
        std::vector<int32_t> leadWhileAsked;
        // Records item 100's lead time each time a box is shown. It must still be the old 20 s,
        // which proves the item is not rearmed before the question is answered.
        boxes.whileShown = [&](const std::string&) { leadWhileAsked.push_back(byNumber("100").BidTimeSecs); };

        BidForm* f = open({"100"});
        f->MaxBidAmt->setText("15");
        f->txtBidTimeMin->setText("0");
        f->txtBidTimeSec->setText("5");
        f->chkEmailOpt->setChecked(true);
        f->WTGroups->setEditText("Pots");
        // The group has 2 wins counted of 3 wanted. Asking for "2" is at or below the count and is
        // refused; "4" differs from 3, so the group asks first, and the No answer at 804 keeps it
        // from changing.
        f->WTReqWins->setCurrentText(c.wins);
        f->OKBid_Click();
        boxes.whileShown = nullptr;

        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.box}) << what;
        EXPECT_EQ(leadWhileAsked, std::vector<int32_t>{20}) << what;  // not armed anew under the box
        const auto& it = byNumber("100");
        EXPECT_EQ(it.MaxBid, "9.00") << what;
        EXPECT_EQ(it.BidTimeSecs, 20) << what;
        EXPECT_EQ(it.AfterBidOptions, "0") << what;
        EXPECT_EQ(it.BidGroup, "") << what;
        EXPECT_EQ(it.GroupNeed, 0) << what;
        EXPECT_EQ(it.GroupWins, 0) << what;
        EXPECT_EQ(it.GroupLock, 0) << what;
        EXPECT_EQ(byNumber("200").GroupNeed, 3) << what;
        EXPECT_EQ(data.read("Auction Items.dat"), stored) << what;
        EXPECT_EQ(opLog().find("Bid Setup"), std::string::npos) << what << opLog();
        EXPECT_EQ(BidForm::Current(), f) << what;  // still open for a change

        // A count the group can take then arms the item in the group.
        boxes.clear();
        // "3" matches the group's wanted count, so the item joins it and takes the group's 2
        // counted wins.
        f->WTReqWins->setCurrentText("3");
        f->OKBid_Click();
        EXPECT_EQ(byNumber("100").BidGroup, "Pots") << what;
        EXPECT_EQ(byNumber("100").MaxBid, "15.00") << what;
        EXPECT_EQ(byNumber("100").BidTimeSecs, 5) << what;
        EXPECT_EQ(byNumber("100").GroupWins, 2) << what;
        closeDialog();
    }
}

// ---- Cancel Bid and Clear ------------------------------------------------------------------------

TEST_F(BidFormTest, CancelBidDisarmsEveryItemAndKeepsTheWantedWins) {
    addItem("100");
    addItem("200");
    for (int i : {1, 2}) {
        auto& it = item(i);
        it.MaxBid = "12.00";
        it.BidGroup = "Pots";
        it.ControlGroup = "Pans";
        // Every field Set Bid or a request could have set is filled, so the checks below can show
        // that Cancel Bid clears each one.
        it.ConfirmRequest = "offer.ebay.com/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid";
        it.BidStatus = "Bid Validated";
        it.ResultDone = "1";
        it.GroupLock = 1;
        it.GroupNeed = 2;
        it.GroupWins = 1;
        it.BidTimeSecs = 10;
        it.DialBeforeBid = 1;
        it.AfterBidOptions = "3";
        it.Quantity = "4";
    }
    // Unlike Set Bid, Cancel Bid also clears the fixed-price item.
    item(2).ListingType = "BIN";
    BidForm* f = BidForm::Show_Bid_Form(1, 2, 1);
    f->CancelBid_Click();
    for (int i : {1, 2}) {
        const auto& it = item(i);
        EXPECT_EQ(it.MaxBid, "");
        EXPECT_EQ(it.BidGroup, "");
        EXPECT_EQ(it.ControlGroup, "");
        EXPECT_EQ(it.ConfirmRequest, "");
        EXPECT_EQ(it.BidStatus, "");
        EXPECT_EQ(it.ResultDone, "");
        EXPECT_EQ(it.GroupLock, 0);
        EXPECT_EQ(it.BidTimeSecs, 0);
        EXPECT_EQ(it.DialBeforeBid, 0);
        EXPECT_EQ(it.AfterBidOptions, "0");
        // Quantity goes back to "1" and AfterBidOptions to "0", while GroupNeed and GroupWins keep
        // the group's counts.
        EXPECT_EQ(it.Quantity, "1");
        EXPECT_EQ(it.GroupNeed, 2);
        EXPECT_EQ(it.GroupWins, 1);
    }
    EXPECT_TRUE(logged("Multiple Manual Bid Cancellation"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(links.power.wakeups, 1);
    closeDialog();
    // After Cancel Bid and the deferred deletions the dialog is gone.
    EXPECT_EQ(BidForm::Current(), nullptr);

    // For a single item the log names the item, unlike the multiple-cancel line.
    open({"200"})->CancelBid_Click();
    EXPECT_TRUE(logged("Bid Cancelled - Item 200"));
}

TEST_F(BidFormTest, ClearEmptiesTheShownItemsGroupAndLeavesTheDialogOpen) {
    addItem("100");
    auto& it = item(1);
    it.BidGroup = "Pots";
    it.ControlGroup = "Pans";
    it.GroupLock = 1;
    it.GroupNeed = 3;
    it.GroupWins = 1;
    it.MaxBid = "12.00";
    BidForm* f = open({"100"});
    f->cmdClrGrp_Click();
    EXPECT_EQ(it.BidGroup, "");
    EXPECT_EQ(it.ControlGroup, "");
    EXPECT_EQ(it.GroupLock, 0);
    EXPECT_EQ(it.GroupNeed, 0);
    EXPECT_EQ(it.GroupWins, 0);
    // Clear touches only the group fields; the maximum bid stays armed.
    EXPECT_EQ(it.MaxBid, "12.00");
    // The dialog's group controls reset to a wanted count of 1 and 0 items won.
    EXPECT_EQ(f->WTReqWins->currentText(), "1");
    EXPECT_EQ(f->txtItemsWon->text(), "0");
    EXPECT_EQ(f->WTGroups->currentText(), "");
    EXPECT_EQ(BidForm::Current(), f);
}

// ---- Validate and Bid Now ------------------------------------------------------------------------

TEST_F(BidFormTest, BidNowAnsweredNoOrOnARunningRequestChangesNothing) {
    addItem("100");
    BidForm* f = open({"100"});
    f->MaxBidAmt->setText("12");
    boxes.answer(platform::vbNo);
    f->ManBid_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "WARNING! You are about to place an immediate bid. Do you wish to proceed?");
    EXPECT_EQ(boxes.shown()[0].title, "PLACE BID NOW");
    // The box's style value is checked along with its text and title.
    EXPECT_EQ(boxes.shown()[0].style, 4356);
    EXPECT_TRUE(item(1).MaxBid.empty());

    // A placed bid whose auction has ended is never placed again: the dialog says why.
    boxes.clear();
    item(1).BidStatus = "Bid Placed";
    // The placed bid's auction ended three seconds ago, so Bid Now refuses it with a reason
    // instead of placing again.
    item(1).EndTime = endIn(-3);
    f->ManBid_Click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error! The auction of item 100 has ended: its bid's result is "
                                                      "awaited.\r\n\r\nThe item is left as it is."});
    item(1).EndTime = endIn(3600);

    // A request of the item under way: refused, by Bid Now and by Validate.
    for (const char* status : {"Validating Bid", "Placing Bid"}) {
        boxes.clear();
        item(1).BidStatus = status;
        f->ManBid_Click();
        // ValidateBid refuses the running request too, which adds the second of the two identical
        // boxes checked below.
        EXPECT_FALSE(f->ValidateBid());
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Error! Bid Request In Progress For This Item.",
                                                          "Error! Bid Request In Progress For This Item."}))
            << status;
    }
    EXPECT_TRUE(item(1).MaxBid.empty());
    EXPECT_EQ(requestsTo("/ws/eBayISAPI.dll").size(), 0u);
}

TEST_F(BidFormTest, ValidateRefusesWhatItCannotSendAndKeepsWholeUnits) {
    addItem("100", "NT$ 1,200");
    BidForm* f = open({"100"});
    const struct {
        const char* amount;
        const char* quantity;
        const char* message;
    } cases[] = {{"", "1", "Error! No Bid or Invalid Bid Entered."},
                 {"abc", "1", "Error! No Bid or Invalid Bid Entered."},
                 {"0", "1", "Error! Improper Bid Amount."},
                 {"1500.5", "1", "Error! Improper Bid Amount."},
                 {"1500", "0", "Invalid Item Quantity"}};
    for (const auto& c : cases) {
        boxes.clear();
        f->MaxBidAmt->setText(c.amount);
        f->ItemQtyBox->setText(c.quantity);
        EXPECT_FALSE(f->ValidateBid()) << c.amount;
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message}) << c.amount;
    }
    EXPECT_TRUE(item(1).MaxBid.empty());

    // Creates the fake service with its sign-in and bid pages; before this no request could be
    // answered.
    serve();
    bidPages->setMakeBid("100", MakeBidAnswer::Confirm);
    item(1).BidTimeSecs = 15;  // armed, an hour before its end
    f->MaxBidAmt->setText("$1500");
    f->ItemQtyBox->setText("1");
    EXPECT_TRUE(f->ValidateBid());
    // The typed "$1500" is written back to the box as "1500" and stored as "1,500", with no
    // decimals because the item is whole-unit.
    EXPECT_EQ(f->MaxBidAmt->text(), "1500");
    EXPECT_EQ(item(1).MaxBid, "1,500");
    // Two seconds of fake time let the validation answer arrive. Validation alone sends one
    // make-bid request and no accept-bid.
    run(8);
    EXPECT_EQ(item(1).BidStatus, "Bid Validated");
    EXPECT_EQ(bidPages->makeBids("100"), 1u);
    EXPECT_EQ(bidPages->acceptBids("100"), 0u);
}

TEST_F(BidFormTest, BidNowValidatesThenPlacesOnceAndTheDialogStaysOpen) {
    addItem("100");
    item(1).BidTimeSecs = 15;  // armed, an hour before its end
    serve();
    bidPages->setMakeBid("100", MakeBidAnswer::Confirm);
    bidPages->setAcceptBid("100", AcceptBidAnswer::HighBidder);
    BidForm* f = open({"100"});
    f->MaxBidAmt->setText("12.5");
    f->ManBid_Click();
    // The manual bid waits for the scheduler's poll; while it waits, a second press is refused.
    EXPECT_TRUE(TLMainBids::Manual_Bid_Waiting("100"));
    // Validate and Bid Now again while it waits: refused.
    boxes.clear();
    f->ManBid_Click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error! Bid Request In Progress For This Item."});

    // Three seconds of fake time let the validation and then the placing run, each once.
    run(12);
    EXPECT_FALSE(TLMainBids::Manual_Bid_Waiting("100"));
    EXPECT_EQ(item(1).BidStatus, "Bid Placed");
    // "12.5" is stored with two decimals.
    EXPECT_EQ(item(1).MaxBid, "12.50");
    EXPECT_EQ(bidPages->makeBids("100"), 1u);
    EXPECT_EQ(bidPages->acceptBids("100"), 1u);
    EXPECT_TRUE(logged("Placing Manual Bid for Item - 100"));
    // Unlike Set Bid, Bid Now keeps the dialog open and shows the item again.
    EXPECT_EQ(BidForm::Current(), f);
    EXPECT_FALSE(refresh.refreshed.empty()) << "the item is shown again";

    // The placed bid is the user's to raise: Bid Now again asks, and places the new amount once.
    boxes.clear();
    f->MaxBidAmt->setText("15");
    f->ManBid_Click();
    run(12);
    // Raising a placed bid asks the Bid Now question again, and only once.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{TLMainBids::kBidNowWarning});
    EXPECT_EQ(item(1).BidStatus, "Bid Placed");
    EXPECT_EQ(item(1).MaxBid, "15.00");
    EXPECT_EQ(item(1).StandingBid, "") << "the new bid went out: it is the one that stands";
    ASSERT_EQ(bidPages->acceptBids("100"), 2u);
    // The second accept-bid request carries the new maximum of 15, and a second validation
    // precedes it.
    EXPECT_NE(bidPages->acceptBidRequests("100")[1].target.find("maxbid=15"), std::string::npos);
    EXPECT_EQ(bidPages->makeBids("100"), 2u);
}

TEST_F(BidFormTest, BidNowWhoseValidationFailsPlacesNothingAndSaysSo) {
    addItem("100");
    item(1).BidTimeSecs = 15;
    serve();
    bidPages->setMakeBid("100", MakeBidAnswer::MinimumBid);
    BidForm* f = open({"100"});
    f->MaxBidAmt->setText("1");
    f->ManBid_Click();
    run(20);
    // A make-bid answer that asks for a higher minimum fails validation, and no offer is sent.
    EXPECT_EQ(item(1).BidStatus, "Validation Failed");
    EXPECT_EQ(bidPages->acceptBids("100"), 0u);
    // The first box is the Bid Now question; the second reports the failure.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Error! Bid Validation Failed!");
    EXPECT_EQ(boxes.shown()[1].title, "Bid Failed");
}

// A lead time at or beyond the time left would bid at once: it is asked as Bid Now, No by default.
TEST_F(BidFormTest, ALeadTimeBeyondTheTimeLeftIsAskedAsBidNow) {
    addItem("100");  // ends in an hour
    const TLMainItems::AuctionItem original = item(1);
    for (int answer : {platform::vbNo, platform::vbYes}) {
        boxes.clear();
        boxes.answer(answer);
        BidForm* f = open({"100"});
        f->MaxBidAmt->setText("12");
        // 99999 minutes is 5,999,940 s, far beyond the 3600 s left, so the bid would go at once
        // and Set Bid asks it as Bid Now.
        f->txtBidTimeMin->setText("99999");
        f->txtBidTimeSec->setText("0");
        f->OKBid_Click();
        closeDialog();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].title, "PLACE BID NOW");
        EXPECT_EQ(boxes.shown()[0].style, 4356);
        if (answer == platform::vbNo) {
            EXPECT_EQ(item(1), original) << "nothing armed";
            if (BidForm* still = BidForm::Current()) still->Exit_Click();
            closeDialog();
        } else {
            // A Yes arms the item with the full lead time; the scheduler, not the dialog, sends
            // the bid.
            EXPECT_EQ(item(1).BidTimeSecs, 99999 * 60);
        }
    }
    // The fake service was never created, so the check reads 0 without touching bidPages.
    EXPECT_EQ(fake ? bidPages->makeBids("100") : 0u, 0u) << "nothing sent from the dialog";
}

// While "PLACE BID NOW" is up the scheduler reaches the bid second and places the bid: a Yes then
// says it is placed, and sends nothing more.
TEST_F(BidFormTest, BidNowAfterTheScheduledBidAsksBeforeASecondOffer) {
    addItem("100");
    // The item ends in 40 s with a 15 s lead, so the scheduler places its bid within the 27.5 s
    // run while the question is up.
    item(1).EndTime = endIn(40);
    item(1).MaxBid = "12.00";
    item(1).BidTimeSecs = 15;
    serve();
    bidPages->setMakeBid("100", MakeBidAnswer::Confirm);
    bidPages->setAcceptBid("100", AcceptBidAnswer::HighBidder);
    BidForm* f = open({"100"});
    f->MaxBidAmt->setText("12");
    boxes.whileShown = [&](const std::string& text) {
        // Only a box starting with "WARNING!" runs the scheduler; the later refusal box does not.
        if (text.rfind("WARNING!", 0) == 0) run(110);  // 27.5 s: validated at -45 s, placed at -15 s
    };
    boxes.answer(platform::vbYes);  // PLACE BID NOW
    f->ManBid_Click();
    boxes.whileShown = nullptr;
    run(8);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"WARNING! You are about to place an immediate bid. Do you wish to proceed?",
                                                      kPlacedRefusal("100")}));
    // The Yes after the scheduled placing sends nothing more: one validation and one offer in
    // total.
    EXPECT_EQ(bidPages->acceptBids("100"), 1u);
    EXPECT_EQ(bidPages->makeBids("100"), 1u);
}

// Set Bid, Cancel Bid and Clear wait while the item's validation or placing runs: its answer would
// otherwise land on the new set-up.
TEST_F(BidFormTest, SetUpChangesAreRefusedWhileABidRequestRuns) {
    addItem("100");
    item(1).MaxBid = "12.00";
    item(1).BidTimeSecs = 15;
    item(1).BidGroup = "pots";
    serve();
    bidPages->setMakeBid("100", MakeBidAnswer::Confirm);
    // Starts a validation whose answer arrives only when time runs at 1124, so the request is in
    // progress while each button is pressed.
    TLMainBids::Validate_Bid(1);
    ASSERT_TRUE(TLMainBids::Bid_Request_Running("100"));
    const TLMainItems::AuctionItem running = item(1);
    struct C { const char* what; std::function<void(BidForm*)> press; };
    const C cases[] = {
        {"Set Bid", [](BidForm* f) { f->MaxBidAmt->setText("20"); f->OKBid_Click(); }},
        {"Cancel Bid", [](BidForm* f) { f->CancelBid_Click(); }},
        {"Clear", [](BidForm* f) { f->cmdClrGrp_Click(); }},
    };
    for (const C& c : cases) {
        boxes.clear();
        BidForm* f = open({"100"});
        c.press(f);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error! Bid Request In Progress For This Item."}) << c.what;
        // Each refused press leaves the item exactly as the running request found it.
        EXPECT_EQ(item(1), running) << c.what;
        if (BidForm* still = BidForm::Current()) still->Exit_Click();
        closeDialog();
    }
    run(8);
    // When the answer lands, the unchanged set-up takes it and becomes validated.
    EXPECT_EQ(item(1).BidStatus, "Bid Validated");
}

// The offer is on disk as "Placing Bid" before it leaves, so a program that ends now comes back
// knowing the bid may be out: the restart makes it "Bid Placed" and no second offer goes.
TEST_F(BidFormTest, APlacingBidIsSavedBeforeItsOfferLeaves) {
    addItem("100");
    item(1).MaxBid = "12.00";
    item(1).BidTimeSecs = 15;
    serve();
    bidPages->setMakeBid("100", MakeBidAnswer::Confirm);
    bidPages->setAcceptBid("100", AcceptBidAnswer::HighBidder);
    TLMainBids::Validate_Bid(1);
    run(8);
    ASSERT_EQ(item(1).BidStatus, "Bid Validated");
    // The explicit save holds "Bid Validated". Reading "Placing Bid" back at 1147 therefore shows
    // that Place_Bid saved the file itself before the offer went out.
    TLMainItems::Save_Auction_Items();
    TLMainBids::Place_Bid(1);
    ASSERT_EQ(item(1).BidStatus, "Placing Bid");

    // The program ends with the offer out: what the next start reads.
    TLMainBids::ResetBidRequestsForTests();
    TLMainItems::Load_Auction_Items();
    EXPECT_EQ(item(1).BidStatus, "Placing Bid");
    TLMainBids::Restore_Bid_Statuses();
    EXPECT_EQ(item(1).BidStatus, "Bid Placed");
    // The restored item is disarmed, so the scheduler never sends a second offer.
    EXPECT_EQ(item(1).BidTimeSecs, 0) << "the scheduler never bids it again";
}

}  // namespace
