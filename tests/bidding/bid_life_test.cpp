// The life of an item's bid: every road that moves a bid (the bid dialog for one row and for
// several, Bid Now, Cancel Bid, Clear, import, restore, the group moves, the scheduler, the result
// update and the outbid verdict) against every state of the bid, as one table; then the faults of
// the roads that did not know a bid was out, each as the user met it against the fake service.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <functional>

#include "bid_fixture.h"
#include "bidding/bid_commands.h"
#include "bidding/bid_email.h"
#include "bidding/bid_form.h"
#include "bidding/bid_groups.h"
#include "bidding/bid_validation.h"
#include "bidding/end_of_auction.h"
#include "fake_desktop_files.h"
#include "foundation/busy_holds.h"
#include "items/bid_life.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/bid_work_items.h"
#include "items/items_guard.h"
#include "maintenance/list_replacement.h"
#include "maintenance/user_files.h"

namespace TLMainItems {
// An item as a failing check shows it: its number and its bid.
static void PrintTo(const AuctionItem& it, std::ostream* os) {
    *os << it.ItemNumber << " {status \"" << it.BidStatus << "\", max \"" << it.MaxBid << "\", lead " << it.BidTimeSecs
        << ", group \"" << it.BidGroup << "\" control \"" << it.ControlGroup << "\" lock " << it.GroupLock << " need "
        << it.GroupNeed << " wins " << it.GroupWins << ", result done \"" << it.ResultDone << "\", unconfirmed \""
        << it.UnconfirmedBid << "\", end \"" << it.EndTime << "\"}";
}
}  // namespace TLMainItems

namespace testsupport {
namespace {

using TLMainItems::AuctionItem;
using TLMainItems::BidState;

constexpr const char* kS = "110000000001";  // the item whose bid is in the state of the row
constexpr const char* kP = "110000000002";  // a running item selected with it
constexpr const char* kT = "110000000003";  // another item that joins its group
constexpr const char* kW = "110000000004";  // a member of its group whose result comes in

constexpr BidState kStates[] = {BidState::Armed,   BidState::Validating, BidState::Validated,
                                BidState::Refused, BidState::Placing,    BidState::Placed,
                                BidState::Ended,   BidState::Closed,     BidState::ResultRead};

constexpr unsigned bit(BidState s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned kSetUp = bit(BidState::Armed) | bit(BidState::Validated) | bit(BidState::Refused);
constexpr unsigned kAllStates = (1u << TLMainItems::kBidStateCount) - 1;

// The bytes of an item store holding `items`.
std::string storeOf(const std::vector<AuctionItem>& items) {
    AuctionItem header;
    header.ItemNumber = std::to_string(items.size());
    header.Title = TLMainItems::kItemStoreVersion;
    std::string bytes;
    TLMainItems::Append_Record_Bytes(header, bytes);
    for (const AuctionItem& it : items) TLMainItems::Append_Record_Bytes(it, bytes);
    return bytes;
}

struct Road;

class BidLifeTest : public BidTest {
protected:
    // The roads of the table.
    static std::vector<Road> roads();

    void SetUp() override {
        BidTest::SetUp();
        UserState::CurrentUserID = kUser;
        mainWindow.show();
        Maintenance::setRestoreExitForTests([this] {
            ++exits;
            return true;
        });
        tick();  // the first tick after the start is behind: bids left under way were read back then
    }
    void TearDown() override {
        closeDialog();
        Maintenance::setRestoreExitForTests(nullptr);
        TLMainBids::ResetBidCommandsForTests();
        BidTest::TearDown();
    }
    static void closeDialog() {
        if (BidForm* f = BidForm::Current()) f->Exit_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A fresh list and log, the scheduler's first tick behind.
    void freshList() {
        closeDialog();
        TLMainBids::ResetBidEngineForTests();
        TLMainBids::ResetBidCommandsForTests();
        TLMainItems::ResetItemStoreForTests();
        TLMainItems::ResetBidStatusForTests();
        TLMainState::ResetForTests();
        grid.rowItems.clear();
        boxes.clear();
        links.mail.queue.clear();
        data.write("OperationLog.txt", "");
        tick();
    }
    // An item ending `secondsToEnd` from now, with no bid.
    int plain(const std::string& number, long secondsToEnd = 3600) {
        const int i = arm(number, 0, secondsToEnd, "");
        grid.rowItems.push_back(i);
        return i;
    }
    // Item `i` put in `state`; `runningEnd` is the end of a state whose auction runs.
    void setState(int i, BidState state, long runningEnd = 3600) {
        AuctionItem& it = item(i);
        it.MaxBid = "12.50";
        it.BidTimeSecs = 10;
        it.EndTime = endIn(runningEnd);
        const std::string confirm = std::string(modTLMain::kBidHost) +
                                    "/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid&item=" + it.ItemNumber +
                                    "&maxbid=12%2E50&key=k1";
        switch (state) {
        case BidState::Armed: break;
        case BidState::Validating: it.BidStatus = "Validating Bid"; break;
        case BidState::Validated:
            it.BidStatus = "Bid Validated";
            it.ConfirmRequest = confirm;
            break;
        case BidState::Refused:
            it.BidStatus = "Validation Failed";
            it.BidTimeSecs = 0;
            break;
        case BidState::Placing:
            it.BidStatus = "Placing Bid";
            it.ConfirmRequest = confirm;
            break;
        case BidState::Placed:
            it.BidStatus = "Bid Placed";
            it.BidTimeSecs = 0;
            it.ConfirmRequest = confirm;
            break;
        case BidState::Ended:
            it.BidStatus = "Bid Placed";
            it.BidTimeSecs = 0;
            it.EndTime = endIn(-6);
            break;
        case BidState::Closed:
            it.BidStatus = "Item Closed";
            it.EndTime = endIn(-6);
            break;
        case BidState::ResultRead:
            it.BidStatus = "Completed";
            it.BidTimeSecs = 0;
            it.ResultDone = "1";
            it.HighBidder = kUser;
            it.EndTime = endIn(-600);
            break;
        default: break;
        }
        ASSERT_EQ(TLMainItems::Bid_State(i), state) << TLMainItems::Bid_State_Name(state);
    }
    void joinGroup(int i, const std::string& group = "Cups", int need = 1) {
        item(i).BidGroup = group;
        item(i).GroupNeed = need;
    }
    // Ticks while a manual bid or a bid request of the item is under way (at most 60).
    void runRequests(const std::string& number) {
        for (int k = 0; k < 60 && (TLMainBids::Manual_Bid_Waiting(number) || TLMainBids::Bid_Request_Running(number));
             ++k)
            tick();
        tick(2);
    }
    BidForm* setBid(const std::vector<std::string>& numbers, const std::string& shown, const std::string& amount) {
        BidForm* f = BidForm::Show_Bid_Form(numbers, shown);
        if (!f) return nullptr;
        f->MaxBidAmt->setText(QString::fromStdString(amount));
        return f;
    }
    std::vector<std::string> statuses() const { return window.statuses; }

    RecordingWindow mainWindow;
    FakeDesktopFiles desktop;
    int exits = 0;
};

// One road of the table.
struct Road {
    const char* name;
    // Adds the items the road needs beside S (index 1) and sets them up; S is already in its state.
    std::function<void(BidLifeTest&, BidState)> setUp;
    // Drives the road as its user or its timer does.
    std::function<void(BidLifeTest&, BidState)> drive;
    unsigned made;  // the states in which S's move is made
    std::function<bool(const AuctionItem& before, const AuctionItem& after)> madeCheck;
    // States in which a refusal must be told (in a box, the status line or the log).
    unsigned told;
    // Items other than S the road may change by a move of their own when S's is refused.
    std::function<std::vector<std::string>(BidState)> othersMayChange = [](BidState) {
        return std::vector<std::string>{};
    };
    // The end of S in a running state, by its state.
    std::function<long(BidState)> runningEnd = [](BidState) { return 3600L; };
    // S as the road leaves it (the list; the store on disk for a restore).
    std::function<std::optional<AuctionItem>(BidLifeTest&)> after;
};

// Armed at `max`, with the lead time `lead` (any lead when 0), its status emptied for a new cycle.
bool armedWith(const AuctionItem& it, const char* max, int lead) {
    return it.MaxBid == max && (lead == 0 ? it.BidTimeSecs > 0 : it.BidTimeSecs == lead) && it.BidStatus.empty();
}

std::optional<AuctionItem> inList(const std::string& number) {
    const int i = TLMainItems::FindItemIndex(number);
    if (!i) return std::nullopt;
    return TLMainItems::Items[static_cast<size_t>(i)];
}

// The file an import or restore takes in: the list as it stands, with S armed anew at 99.00.
std::string fileWithSArmedAnew() {
    std::vector<AuctionItem> items(TLMainItems::Items.begin() + 1,
                                   TLMainItems::Items.begin() + 1 + TLMainItems::ItemCount);
    for (AuctionItem& it : items) {
        if (it.ItemNumber != kS) continue;
        it.MaxBid = "99.00";
        it.BidTimeSecs = 10;
        it.BidStatus.clear();
        it.ResultDone.clear();
        it.HighBidder.clear();
        it.ConfirmRequest.clear();
    }
    return storeOf(items);
}

// The file at `path` was last written `secondsAgo` before the program's time.
void savedAgo(const std::string& path, long secondsAgo) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(platform::clock().now().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

std::vector<Road> BidLifeTest::roads() {
    const auto none = [](BidLifeTest&, BidState) {};
    const auto list = [](BidLifeTest&) { return inList(kS); };
    const auto group = [](BidLifeTest& t, BidState) {
        TLMainItems::Items[1].BidGroup = "Cups";
        TLMainItems::Items[1].GroupNeed = 1;
        (void)t;
    };
    const unsigned dialogTold = kAllStates;
    return {
        {"Set Bid, one row",
         none,
         [](BidLifeTest& t, BidState) {
             if (BidForm* f = t.setBid({kS}, kS, "20")) f->OKBid_Click();
         },
         kSetUp,
         [](const AuctionItem&, const AuctionItem& a) { return armedWith(a, "20.00", 0); },
         dialogTold,
         {},
         {},
         list},
        {"Set Bid, several rows",
         [](BidLifeTest& t, BidState) { t.plain(kP); },
         [](BidLifeTest& t, BidState) {
             if (BidForm* f = t.setBid({kS, kP}, kP, "20")) f->OKBid_Click();
         },
         kSetUp,
         [](const AuctionItem&, const AuctionItem& a) { return armedWith(a, "20.00", 0); },
         dialogTold,
         [](BidState s) {
             // The other row is armed, unless a request under way refuses the whole command.
             return s == BidState::Validating || s == BidState::Placing ? std::vector<std::string>{}
                                                                        : std::vector<std::string>{kP};
         },
         {},
         list},
        {"Bid Now",
         [](BidLifeTest& t, BidState) {
             t.serve();
             t.bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
             t.bidPages->setAcceptBid(kS, AcceptBidAnswer::HighBidder);
         },
         [](BidLifeTest& t, BidState) {
             if (BidForm* f = t.setBid({kS}, kS, "20")) f->ManBid_Click();
             t.runRequests(kS);
         },
         kSetUp,
         [](const AuctionItem&, const AuctionItem& a) { return a.BidStatus == "Bid Placed" && a.MaxBid == "20.00"; },
         dialogTold,
         {},
         {},
         list},
        {"Cancel Bid",
         none,
         [](BidLifeTest& t, BidState) {
             if (BidForm* f = t.setBid({kS}, kS, "")) f->CancelBid_Click();
         },
         kSetUp | bit(BidState::Closed),
         [](const AuctionItem&, const AuctionItem& a) {
             return a.MaxBid.empty() && a.BidTimeSecs == 0 && a.BidStatus.empty();
         },
         dialogTold,
         {},
         {},
         list},
        {"Clear group",
         group,
         [](BidLifeTest& t, BidState) {
             if (BidForm* f = t.setBid({kS}, kS, "")) f->cmdClrGrp_Click();
         },
         kSetUp | bit(BidState::Closed),
         [](const AuctionItem&, const AuctionItem& a) { return a.BidGroup.empty(); },
         dialogTold,
         {},
         {},
         list},
        {"Import",
         none,
         [](BidLifeTest& t, BidState) {
             t.data.write("import.dat", fileWithSArmedAnew());
             t.desktop.choice = t.data.path("import.dat");
             Maintenance::MnuTitleImportItems_Click();
         },
         kSetUp,
         [](const AuctionItem&, const AuctionItem& a) { return a.MaxBid == "99.00"; },
         kAllStates,
         {},
         {},
         list},
        {"Restore",
         none,
         [](BidLifeTest& t, BidState) {
             t.data.write("Backup/" + std::string(TLMainItems::kItemStoreFile), fileWithSArmedAnew());
             Maintenance::MnuTitleRestore_Click();
         },
         kSetUp,
         [](const AuctionItem&, const AuctionItem& a) { return a.MaxBid == "99.00"; },
         kAllStates,
         {},
         {},
         [](BidLifeTest& t) -> std::optional<AuctionItem> {
             // The program closes after a restore: its next start reads the store on the disk.
             for (const AuctionItem& it : TLMainItems::Item_Store_Items(t.data.read(TLMainItems::kItemStoreFile)))
                 if (it.ItemNumber == kS) return it;
             return std::nullopt;
         }},
        {"Group join (another item set in its group, with a controlling group)",
         [](BidLifeTest& t, BidState s) {
             TLMainItems::Items[1].BidGroup = "Cups";
             TLMainItems::Items[1].GroupNeed = 1;
             t.plain(kT);
             (void)s;
         },
         [](BidLifeTest& t, BidState) {
             BidForm* f = t.setBid({kT}, kT, "20");
             if (!f) return;
             f->WTGroups->setEditText("Cups");
             f->WTReqWins->setCurrentText("1");
             f->WTCtrlGroups->addItem("Lamps");
             f->WTCtrlGroups->setCurrentText("Lamps");
             f->OKBid_Click();
         },
         kSetUp | bit(BidState::Validating) | bit(BidState::Closed),
         [](const AuctionItem&, const AuctionItem& a) { return a.ControlGroup == "Lamps" && a.GroupLock == 1; },
         bit(BidState::Placing) | bit(BidState::Placed) | bit(BidState::Ended),
         [](BidState s) {
             // A bid out and awaiting its result keeps the group's rule: the new member is refused too.
             return s == BidState::Placing || s == BidState::Placed || s == BidState::Ended
                        ? std::vector<std::string>{}
                        : std::vector<std::string>{kT};
         },
         {},
         list},
        {"Group cancel (the group's result cannot be counted)",
         [](BidLifeTest& t, BidState) {
             TLMainItems::Items[1].BidGroup = "Cups";
             TLMainItems::Items[1].GroupNeed = 1;
             const int w = t.plain(kW, -6);
             BidTest::item(w).MaxBid = "12.50";
             BidTest::item(w).BidStatus = "Bid Placed";
             BidTest::item(w).BidGroup = "Cups";
             BidTest::item(w).GroupNeed = 1;
         },
         [](BidLifeTest&, BidState) {
             TLMainState::PendingRequestItem = static_cast<int16_t>(TLMainItems::FindItemIndex(kW));
             modPageParser::PageHighBidder.clear();
             modBidGroups::Check_Group_Win();
         },
         bit(BidState::Armed) | bit(BidState::Validating) | bit(BidState::Validated) | bit(BidState::Closed),
         [](const AuctionItem&, const AuctionItem& a) {
             return a.BidGroup == "[Cancelled]-Cups" && a.BidTimeSecs == 0;
         },
         bit(BidState::Placing),
         {},
         {},
         list},
        {"Scheduler",
         [](BidLifeTest& t, BidState) {
             t.serve();
             t.bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
             t.bidPages->setAcceptBid(kS, AcceptBidAnswer::HighBidder);
             t.ended(kS, kUser, "US 11.00");
         },
         [](BidLifeTest& t, BidState) { t.tick(6); },
         bit(BidState::Armed) | bit(BidState::Validated) | bit(BidState::Ended),
         [](const AuctionItem& b, const AuctionItem& a) { return a.BidStatus != b.BidStatus; },
         0,
         {},
         [](BidState s) {
             // Due now: the last minute of an armed bid, the second of a validated one.
             return s == BidState::Armed ? 50L : s == BidState::Validated ? 8L : 3600L;
         },
         list},
        {"Result update",
         [](BidLifeTest& t, BidState) { t.ended(kS, kUser, "US 11.00"); },
         [](BidLifeTest& t, BidState) {
             TLMainBids::UpdateBid(kS, TLMainState::BusyHold(), nullptr);
             t.tick(4);
         },
         bit(BidState::Refused) | bit(BidState::Ended),
         [](const AuctionItem& b, const AuctionItem& a) {
             return a != b && a.ResultDone == "1" && a.BidStatus == "Completed";
         },
         kAllStates & ~(bit(BidState::Refused) | bit(BidState::Ended)),
         {},
         {},
         list},
        {"Outbid verdict",
         [](BidLifeTest& t, BidState) {
             TLMainItems::Items[1].CurrentPrice = "US 20.00";
             TLMainItems::Items[1].BidCount = "3";
             (void)t;
         },
         [](BidLifeTest&, BidState) { TLMainItems::Update_Bid_Status(1, 1, true); },
         bit(BidState::Armed),
         [](const AuctionItem&, const AuctionItem& a) { return a.BidStatus == "OutBid"; },
         0,
         {},
         {},
         list},
    };
}

// Every road against every state: the move the road makes is made where the bid's life allows
// it, and refused everywhere else, leaving every item as it was and saying why.
TEST_F(BidLifeTest, EveryRoadMakesOnlyTheMovesTheBidsStateAllows) {
    modTLC::Set_Config_Value("Options", "Sound", "0");
    for (const Road& road : roads()) {
        for (BidState state : kStates) {
            const std::string what = std::string(road.name) + " x " + TLMainItems::Bid_State_Name(state);
            SCOPED_TRACE(what);
            freshList();
            const long runningEnd = road.runningEnd ? road.runningEnd(state) : 3600L;
            const int s = plain(kS, runningEnd);
            setState(s, state, runningEnd);
            road.setUp(*this, state);
            TLMainItems::Item_List_Changed();  // the fields were set here, not by the bid's moves
            ASSERT_TRUE(TLMainItems::Save_Auction_Items());
            const std::vector<AuctionItem> before(TLMainItems::Items.begin() + 1,
                                                  TLMainItems::Items.begin() + 1 + TLMainItems::ItemCount);
            const std::string storeBefore = data.read(TLMainItems::kItemStoreFile);

            road.drive(*this, state);
            closeDialog();

            const std::optional<AuctionItem> after = road.after(*this);
            ASSERT_TRUE(after.has_value());
            const bool shouldMake = (road.made & bit(state)) != 0;
            EXPECT_EQ(road.madeCheck(before.front(), *after), shouldMake) << opLog();
            if (shouldMake) continue;

            // Refused: every item as it was (the road's own moves on other items aside).
            EXPECT_EQ(*after, before.front()) << opLog();
            const std::vector<std::string> others =
                road.othersMayChange ? road.othersMayChange(state) : std::vector<std::string>{};
            for (const AuctionItem& was : before) {
                if (was.ItemNumber == kS || std::find(others.begin(), others.end(), was.ItemNumber) != others.end())
                    continue;
                EXPECT_EQ(inList(was.ItemNumber), std::optional<AuctionItem>(was)) << was.ItemNumber;
            }
            if (std::string(road.name) == "Restore" && exits == 0) {
                EXPECT_EQ(data.read(TLMainItems::kItemStoreFile), storeBefore);
            }
            if (road.told & bit(state)) {
                bool told = !boxes.shown().empty() ||
                            opLog().find("Bid Move Refused - Item " + std::string(kS)) != std::string::npos;
                for (const std::string& line : statuses()) told = told || line == TLMainItems::kBusyDownload;
                EXPECT_TRUE(told) << opLog();
            }
        }
    }
}

// The table the module keeps: a bid that is out never takes a move of the set-up, and only the
// engine's own step takes it on.
TEST(BidLifeTable, ABidThatIsOutTakesNoMoveOfTheSetUpOrTheGroup) {
    using TLMainItems::BidMove;
    for (BidState s : kStates) {
        if (!TLMainItems::Bid_Is_Out(s)) continue;
        for (BidMove m : {BidMove::Arm, BidMove::Change, BidMove::Disarm, BidMove::GroupJoin, BidMove::GroupLeave,
                          BidMove::GroupRule, BidMove::GroupCancel, BidMove::Hold, BidMove::Pending,
                          BidMove::Validating, BidMove::Outbid, BidMove::ClosingRead, BidMove::DebugResult})
            EXPECT_FALSE(TLMainItems::Bid_Move_Allowed(m, s))
                << TLMainItems::Bid_Move_Name(m) << " from " << TLMainItems::Bid_State_Name(s);
    }
    EXPECT_TRUE(TLMainItems::Bid_Move_Allowed(BidMove::Placed, BidState::Placing));
    EXPECT_TRUE(TLMainItems::Bid_Move_Allowed(BidMove::ResultRead, BidState::Ended));
    EXPECT_TRUE(TLMainItems::Bid_Move_Allowed(BidMove::GroupWin, BidState::Placed));
}

// ---- The faults each road had ----------------------------------------------------------------------

// Import of a list made before the bid, while the bid is placed and its auction still runs: the
// item keeps its placed bid (the question names it and says how old the file is), and no second
// offer goes out. After the end its result is read.
TEST_F(BidLifeTest, AnImportOverAPlacedBidNeverSendsItAgain) {
    serve();
    bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(kS, AcceptBidAnswer::HighBidder);
    ended(kS, kUser, "US 11.00");
    const int s = arm(kS, 10, 40);
    grid.rowItems = {s};
    const std::string madeBefore = storeOf({item(s)});  // the list as it was before the bid
    for (int k = 0; k < 4 * 40 && bidPages->acceptBids(kS) == 0; ++k) tick();
    tick(2);
    ASSERT_EQ(item(s).BidStatus, "Bid Placed");
    data.write("import.dat", madeBefore);
    savedAgo(data.path("import.dat"), 3 * 3600);

    desktop.choice = data.path("import.dat");
    boxes.clear();
    Maintenance::MnuTitleImportItems_Click();
    ASSERT_GE(boxes.shown().size(), 1u);
    const std::string asked = boxes.shown()[0].text;
    EXPECT_NE(asked.find("Teapot 110000000001 (110000000001) - Bid Placed"), std::string::npos) << asked;
    EXPECT_NE(asked.find("The imported file was saved "), std::string::npos) << asked;
    EXPECT_NE(asked.find(", 3 hours ago."), std::string::npos) << asked;
    EXPECT_EQ(byNumber(kS).BidStatus, "Bid Placed");
    EXPECT_EQ(byNumber(kS).BidTimeSecs, 0);

    for (int k = 0; k < 4 * 30 && byNumber(kS).BidStatus != "Completed"; ++k) tick();
    EXPECT_EQ(bidPages->acceptBids(kS), 1u) << opLog();
    EXPECT_EQ(bidPages->makeBids(kS), 1u) << opLog();
    EXPECT_EQ(byNumber(kS).BidStatus, "Completed");
    EXPECT_TRUE(logged("End of Auction Update - Item " + std::string(kS) + " - Bid Won")) << opLog();
}

// A backup taken before ten bids ended, restored after: the bids that went out keep what they
// came to, those whose result is awaited keep their placed bid, and the next start neither calls
// any of them a missed bid nor sends one again.
TEST_F(BidLifeTest, ARestoreOfABackupFromBeforeTheBidsKeepsWhatTheyCameTo) {
    serve();
    std::vector<AuctionItem> backup;  // each armed, as it was before its bid
    for (int n = 0; n < 10; ++n) {
        const std::string number = "1100000001" + std::to_string(10 + n);
        const int i = arm(number, 10, n < 7 ? -600 : -2);
        backup.push_back(item(i));
        if (n < 7) {  // sent and won
            item(i).BidStatus = "Completed";
            item(i).BidTimeSecs = 0;
            item(i).ResultDone = "1";
            item(i).HighBidder = kUser;
        } else if (n < 9) {  // sent, the result still to read
            item(i).BidStatus = "Bid Placed";
            item(i).BidTimeSecs = 0;
            ended(number, kUser, "US 11.00");
        } else {  // never sent: its validation was refused
            item(i).BidStatus = "Validation Failed";
            item(i).BidTimeSecs = 0;
            ended(number, "carol", "US 30.00");
        }
    }
    ASSERT_TRUE(TLMainItems::Save_Auction_Items());
    const std::vector<AuctionItem> running(TLMainItems::Items.begin() + 1, TLMainItems::Items.end());
    data.write("Backup/" + std::string(TLMainItems::kItemStoreFile), storeOf(backup));
    savedAgo(data.path("Backup/" + std::string(TLMainItems::kItemStoreFile)), 26 * 3600);

    Maintenance::MnuTitleRestore_Click();
    ASSERT_EQ(exits, 1);
    ASSERT_GE(boxes.shown().size(), 1u);
    const std::string asked = boxes.shown()[0].text;
    EXPECT_NE(asked.find("Warning! 10 items keep their bids and results as this list has them"), std::string::npos)
        << asked;
    EXPECT_NE(asked.find("Teapot 110000000110 (110000000110) - Result Recorded"), std::string::npos) << asked;
    EXPECT_NE(asked.find("... and 5 more"), std::string::npos) << asked;
    EXPECT_NE(asked.find("The backup was saved "), std::string::npos) << asked;
    EXPECT_NE(asked.find(", 1 day 2 hours ago."), std::string::npos) << asked;
    EXPECT_TRUE(
        logged("Backup Files Restore - 10 Bids Kept As This List Has Them: Teapot 110000000110 (110000000110); "
               "Teapot 110000000111 (110000000111); Teapot 110000000112 (110000000112); Teapot 110000000113 "
               "(110000000113); Teapot 110000000114 (110000000114); Teapot 110000000115 (110000000115); Teapot "
               "110000000116 (110000000116); Teapot 110000000117 (110000000117); Teapot 110000000118 "
               "(110000000118); Teapot 110000000119 (110000000119)"))
        << opLog();

    // The next start reads the restored store.
    TLMainBids::ResetBidEngineForTests();
    TLMainItems::ResetItemStoreForTests();
    TLMainItems::Load_Auction_Items();
    ASSERT_EQ(TLMainItems::ItemCount, 10);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(item(i), running[static_cast<size_t>(i - 1)]) << i;
    data.write("OperationLog.txt", "");
    tick(4 * 12);
    EXPECT_TRUE(links.messages.missed.empty());
    EXPECT_EQ(opLog().find("Item Closed - No Bid Placed - "), std::string::npos) << opLog();
    EXPECT_EQ(requestsTo("/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid").size(), 0u);
    EXPECT_EQ(requestsTo("/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid").size(), 0u);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(TLMainItems::Bid_Outcome(item(i)), TLMainItems::BidOutcome::Won) << i;
    EXPECT_EQ(item(8).BidStatus, "Completed");
    EXPECT_EQ(item(9).BidStatus, "Completed");
    EXPECT_EQ(item(10).BidStatus, "Item Closed");
    EXPECT_TRUE(logged("End of Auction Update - Item 110000000119 - Item Closed - No Bid Placed")) << opLog();
}

// Set Bid on two rows: one placed, its auction ended 4 seconds before; one running. The placed
// one is left as it is, and the dialog says why; its result is fetched and mailed.
TEST_F(BidLifeTest, SetBidOnTwoRowsLeavesAPlacedBidAndItsResultComes) {
    serve();
    ended(kS, kUser, "US 30.00");
    const int x = arm(kS, 8, -4, "30.00");
    item(x).BidStatus = "Bid Placed";
    item(x).BidTimeSecs = 0;
    item(x).AfterBidOptions = "1";
    const AuctionItem placedBid = item(x);
    const int y = plain(kP);
    grid.rowItems = {x, y};

    BidForm* f = setBid({kS, kP}, kP, "25");
    ASSERT_NE(f, nullptr);
    f->OKBid_Click();
    closeDialog();
    EXPECT_EQ(item(x), placedBid);
    EXPECT_TRUE(armedWith(item(y), "25.00", 15));
    ASSERT_EQ(boxes.texts(),
              std::vector<std::string>{
                  "Error! This item is left as it is:\r\n\r\n    The auction of item 110000000001 has ended: its "
                  "bid's result is awaited.\r\n\r\nThe others were changed."});

    for (int k = 0; k < 4 * 10 && item(x).BidStatus != "Completed"; ++k) tick();
    EXPECT_EQ(item(x).BidStatus, "Completed");
    EXPECT_EQ(item(x).MaxBid, "30.00");
    EXPECT_EQ(TLMainItems::Bid_Outcome(item(x)), TLMainItems::BidOutcome::Won);
    EXPECT_EQ(links.mail.queue, std::vector<std::string>{kS});
}

// A group of two needing one win, ends 12 seconds apart, the second bid 8 seconds before its end:
// Set Bid names the pair as too close. The first wins while the second is being placed: the second
// is not cancelled, the log claims no cancel, and its own result is read and told.
TEST_F(BidLifeTest, AGroupNeverCancelsABidThatIsOutAndNamesEndsTooClose) {
    serve();
    const std::string a = kS, b = kP;
    bidPages->setMakeBid(a, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(a, AcceptBidAnswer::HighBidder);
    bidPages->setMakeBid(b, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(b, AcceptBidAnswer::Stall);  // its answer is slow to come
    ended(a, kUser, "US 11.00");
    ended(b, kUser, "US 11.00");
    const int ia = plain(a, 120);
    const int ib = plain(b, 132);

    BidForm* f = setBid({a}, a, "20");
    f->txtBidTimeSec->setText("5");
    f->WTGroups->setEditText("G12");
    f->OKBid_Click();
    closeDialog();
    EXPECT_TRUE(boxes.shown().empty());  // alone in its group
    f = setBid({b}, b, "20");
    f->txtBidTimeSec->setText("8");
    f->WTGroups->setEditText("G12");
    f->OKBid_Click();
    closeDialog();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, TLMainBids::kGroupEndsTooCloseTitle);
    EXPECT_EQ(
        boxes.shown()[0].text,
        "Warning! The bids of group \"G12\" end too close together for the result of one to be known before the "
        "next goes out:\r\n\r\n    Teapot 110000000002 (110000000002) bids 4 seconds after Teapot 110000000001 "
        "(110000000001) ends\r\n\r\nA result is counted only when it comes at least 10 seconds before the group's "
        "next bid, so these bids may all go out and all may win.");
    EXPECT_EQ(item(ia).GroupNeed, 1);
    EXPECT_EQ(item(ib).BidGroup, "G12");

    for (int k = 0; k < 4 * 160 && (item(ia).BidStatus != "Completed" || item(ib).BidStatus != "Completed"); ++k)
        tick(1, 200);
    EXPECT_EQ(bidPages->acceptBids(a), 1u);
    EXPECT_EQ(bidPages->acceptBids(b), 1u);
    EXPECT_EQ(item(ib).BidGroup, "G12");
    EXPECT_EQ(item(ib).BidStatus, "Completed");
    EXPECT_EQ(TLMainItems::Bid_Outcome(item(ib)), TLMainItems::BidOutcome::Won);
    EXPECT_EQ(opLog().find("Cancelling Remaining Wintallys"), std::string::npos) << opLog();
    EXPECT_TRUE(logged("End of Auction Update - Item " + b + " - Bid Won")) << opLog();
    fake->release();
}

// The service ends the first auction after its validation; its bid is answered "Bidding has
// ended". That bid was never placed: the row, the log and the mail say so, and the group's other
// bid stays armed and goes out.
TEST_F(BidLifeTest, APlacingAnsweredEndedIsABidNeverPlacedAndTheGroupBidsOn) {
    serve();
    const std::string a = kS, b = kP;
    bidPages->setMakeBid(a, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(a, AcceptBidAnswer::Ended);
    bidPages->setMakeBid(b, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(b, AcceptBidAnswer::HighBidder);
    ended(a, "", "US 11.00");  // an empty history
    ended(b, kUser, "US 11.00");
    const int ia = arm(a, 5, 40);
    const int ib = arm(b, 5, 80);
    for (int i : {ia, ib}) {
        item(i).BidGroup = "Cups";
        item(i).GroupNeed = 1;
        item(i).AfterBidOptions = "1";
    }
    for (int k = 0; k < 4 * 100 && item(ib).BidStatus != "Completed"; ++k) tick(1, 200);
    EXPECT_EQ(bidPages->acceptBids(a), 1u);
    EXPECT_EQ(bidPages->acceptBids(b), 1u) << opLog();
    EXPECT_EQ(item(ia).BidStatus, "Item Closed");
    EXPECT_EQ(TLMainItems::Bid_Outcome(item(ia)), TLMainItems::BidOutcome::NeverPlaced);
    EXPECT_TRUE(logged("Bid Not Placed for Item " + a + " - Auction Already Ended")) << opLog();
    EXPECT_TRUE(logged("End of Auction Update - Item " + a + " - Item Closed - No Bid Placed")) << opLog();
    EXPECT_EQ(opLog().find("Cancelling Remaining Wintallys"), std::string::npos) << opLog();
    EXPECT_EQ(item(ib).BidGroup, "Cups");
    EXPECT_EQ(item(ib).BidStatus, "Completed");
    EXPECT_EQ(links.mail.queue, (std::vector<std::string>{a, b}));
    EXPECT_NE(TLMainBids::Bid_Result_Body(item(ia), "me@example.com").find("\r\nNo Bid Placed\r\n"), std::string::npos);
}

// A group choice the dialog refuses (wins at or below those counted, or "No" to the new count)
// changes no member of the group: a later Set Bid on a member holds nothing back.
TEST_F(BidLifeTest, ARefusedGroupChoiceChangesNoOtherMember) {
    for (int answer : {platform::vbOK, platform::vbNo}) {
        SCOPED_TRACE(answer);
        freshList();
        const int m1 = plain(kS);
        const int m2 = plain(kP);
        for (int i : {m1, m2}) {
            setState(i, BidState::Armed);
            joinGroup(i, "Pots", 3);
            item(i).GroupWins = 2;
        }
        const int lamp = plain("110000000005");  // another group, armed: one the dialog offers as controlling
        setState(lamp, BidState::Armed);
        joinGroup(lamp, "Lamps", 1);
        const int third = plain(kT);
        const AuctionItem first = item(m1), second = item(m2), third0 = item(third);
        boxes.answer(answer);
        BidForm* f = setBid({kT}, kT, "15");
        f->WTGroups->setEditText("Pots");
        f->WTReqWins->setCurrentText(answer == platform::vbOK ? "2" : "4");
        f->WTCtrlGroups->addItem("Lamps");
        f->WTCtrlGroups->setCurrentText("Lamps");
        f->OKBid_Click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        closeDialog();
        EXPECT_EQ(item(m1), first);
        EXPECT_EQ(item(m2), second);
        EXPECT_EQ(item(third), third0);

        // Set Bid on a member later: the group is held behind no other group.
        boxes.clear();
        f = setBid({kS}, kS, "12.50");
        f->OKBid_Click();
        closeDialog();
        EXPECT_EQ(item(m1).GroupLock, 0);
        EXPECT_EQ(item(m2).GroupLock, 0);
    }
}

}  // namespace
}  // namespace testsupport
