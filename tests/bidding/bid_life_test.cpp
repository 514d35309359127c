// The life of an item's bid: every road that moves a bid (the bid dialog for one row and for
// several, Bid Now, Cancel Bid, Clear, import, restore, the group moves, the scheduler, the result
// update and the outbid verdict) against every state of the bid, as one table; then the faults of
// the roads that did not know a bid was out, each as the user met it against the fake service.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <functional>
#include <thread>

#include "bid_fixture.h"
#include "bidding/armed_placing.h"
#include "bidding/bid_commands.h"
#include "bidding/deferred_requests.h"
#include "bidding/bid_email.h"
#include "bidding/bid_form.h"
#include "bidding/bid_groups.h"
#include "bidding/bid_validation.h"
#include "bidding/end_of_auction.h"
#include "fake_desktop_files.h"
#include "foundation/busy_holds.h"
#include "foundation/disk_writes.h"
#include "foundation/program_end.h"
#include "items/bid_life.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/bids_in_flight.h"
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
        << it.UnconfirmedBid << "\", standing \"" << it.StandingBid << "\", end \"" << it.EndTime << "\"}";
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

constexpr BidState kStates[] = {BidState::Armed,   BidState::Validating, BidState::Validated, BidState::Sending,
                                BidState::Refused, BidState::Placing,    BidState::Placed,    BidState::Ended,
                                BidState::Closed,  BidState::ResultRead};

constexpr unsigned bit(BidState s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned kSetUp = bit(BidState::Armed) | bit(BidState::Validated) | bit(BidState::Refused);
// The set-up's states and a bid placed while its auction runs: the user's to raise, regroup, cancel.
constexpr unsigned kUsersBid = kSetUp | bit(BidState::Placed);
// A bid on its way: its offer handed to the sender, or being placed.
constexpr unsigned kOnItsWay = bit(BidState::Sending) | bit(BidState::Placing);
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
        BidTest::TearDown();
    }
    static void closeDialog() {
        if (BidForm* f = BidForm::Current()) f->Exit_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A fresh list and log, the scheduler's first tick behind.
    void freshList() {
        closeDialog();
        TLMainItems::Read_Offers_With(nullptr);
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
    // Item kS with no bid, ending `secondsToEnd` from now; the service confirms a bid on it, and its
    // history page shows it won at 11.00.
    int toWin(long secondsToEnd) {
        serve();
        bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
        bidPages->setAcceptBid(kS, AcceptBidAnswer::HighBidder);
        ended(kS, kUser, "US 11.00");
        return plain(kS, secondsToEnd);
    }
    // The same with a bid of 12.00 placed while its auction runs, its result to be mailed.
    int placedToWin(long secondsToEnd) {
        const int s = toWin(secondsToEnd);
        setState(s, BidState::Placed, secondsToEnd);
        item(s).MaxBid = "12.00";
        item(s).AfterBidOptions = "1";
        return s;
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
        case BidState::Sending: {
            // Validated, its offer handed to the sender (as the sender says of it: no clock moves
            // while a road runs, so it stays so; tests of their own send it for real).
            it.BidStatus = "Bid Validated";
            it.ConfirmRequest = confirm;
            const std::string number = it.ItemNumber;
            TLMainItems::Read_Offers_With([number](std::string_view n) { return n == number; });
            break;
        }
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
            it.DialBeforeBid = 1;  // left from its set-up: a cancel clears it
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
         kUsersBid,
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
         kUsersBid,
         [](const AuctionItem&, const AuctionItem& a) { return armedWith(a, "20.00", 0); },
         dialogTold,
         [](BidState s) {
             // The other row is armed, unless a request under way refuses the whole command.
             return s == BidState::Validating || (kOnItsWay & bit(s)) ? std::vector<std::string>{}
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
         kUsersBid,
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
         kUsersBid | bit(BidState::Closed),
         [](const AuctionItem& b, const AuctionItem& a) {
             // A placed bid stands at the service: it stays the item's bid, its result to read.
             if (TLMainItems::Bid_State_Of(b, TLMainItems::Remaining_Secs_Of(b.EndTime)) == BidState::Placed)
                 return a.BidStatus == "Bid Placed" && a.MaxBid == b.MaxBid && a.BidTimeSecs == 0 &&
                        a.DialBeforeBid == 0;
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
         kUsersBid | bit(BidState::Closed),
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
         kUsersBid | bit(BidState::Validating) | bit(BidState::Closed),
         [](const AuctionItem& b, const AuctionItem& a) {
             // A placed bid takes the group's new rule; it is held by nothing.
             return a.ControlGroup == "Lamps" && (a.GroupLock == 1 || b.BidStatus == "Bid Placed");
         },
         kOnItsWay | bit(BidState::Ended),
         [](BidState s) {
             // A bid on its way or awaiting its result keeps the group's rule: the new member is
             // refused too.
             return (kOnItsWay & bit(s)) || s == BidState::Ended ? std::vector<std::string>{}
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
         kOnItsWay,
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

// The table the module keeps: a bid on its way or whose auction has ended never takes a move of the
// set-up, and only the engine's own step takes it on. A bid placed while its auction runs is the
// user's: it may be armed, changed, regrouped and cancelled, and nothing else. An offer held by the
// sender refuses what Placing refuses; its placing takes it over.
TEST(BidLifeTable, ABidOnItsWayTakesNoMoveOfTheSetUpAndAPlacedOneIsTheUsersToRaise) {
    using TLMainItems::BidMove;
    const BidMove setUpMoves[] = {BidMove::Arm,         BidMove::Change,     BidMove::Disarm,      BidMove::GroupJoin,
                                  BidMove::GroupLeave,  BidMove::GroupRule,  BidMove::GroupCancel, BidMove::Hold,
                                  BidMove::Pending,     BidMove::Validating, BidMove::Outbid,      BidMove::ClosingRead,
                                  BidMove::DebugResult, BidMove::Standing};
    const auto allowed = [](BidMove m, BidState s) { return TLMainItems::Bid_Move_Allowed(m, s); };
    const auto name = [](BidMove m, BidState s) {
        return std::string(TLMainItems::Bid_Move_Name(m)) + " from " + TLMainItems::Bid_State_Name(s);
    };
    for (BidState s : {BidState::Sending, BidState::Placing, BidState::Ended, BidState::ResultRead}) {
        EXPECT_TRUE(TLMainItems::Bid_Is_Out(s)) << TLMainItems::Bid_State_Name(s);
        for (BidMove m : setUpMoves) EXPECT_FALSE(allowed(m, s)) << name(m, s);
    }
    EXPECT_TRUE(TLMainItems::Bid_Is_Out(BidState::Placed));
    for (BidMove m : setUpMoves) {
        const bool usersMove = m == BidMove::Arm || m == BidMove::Change || m == BidMove::Disarm ||
                               m == BidMove::GroupJoin || m == BidMove::GroupLeave || m == BidMove::GroupRule;
        EXPECT_EQ(allowed(m, BidState::Placed), usersMove) << name(m, BidState::Placed);
    }
    // The placing's own moves aside, the sender's offer is refused whatever Placing refuses.
    for (int k = 0; k < TLMainItems::kBidMoveCount; ++k) {
        const auto m = static_cast<BidMove>(k);
        if (m == BidMove::Placing || m == BidMove::Placed || m == BidMove::PlacingEnded ||
            m == BidMove::RestoredAfterStart)
            continue;
        if (!allowed(m, BidState::Placing)) EXPECT_FALSE(allowed(m, BidState::Sending)) << name(m, BidState::Sending);
    }
    EXPECT_TRUE(allowed(BidMove::Placing, BidState::Sending));
    EXPECT_TRUE(allowed(BidMove::Placed, BidState::Placing));
    EXPECT_TRUE(allowed(BidMove::ResultRead, BidState::Ended));
    EXPECT_TRUE(allowed(BidMove::GroupWin, BidState::Placed));
    for (BidState s : {BidState::Validating, BidState::Sending, BidState::Placing})
        EXPECT_TRUE(TLMainItems::Bid_Under_Way(s)) << TLMainItems::Bid_State_Name(s);
    EXPECT_FALSE(TLMainItems::Bid_Under_Way(BidState::Validated));
    EXPECT_FALSE(TLMainItems::Bid_Under_Way(BidState::Placed));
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

// ---- A bid placed while its auction runs is the user's to raise ------------------------------------

// Bid Now early places 12.00; a rival bids higher and the row says so; Set Bid 20 arms the item
// again, the placed bid standing beside the new one. The new bid goes out in its second at 20.00,
// and the result is read after the end: two offers, the second at the new amount.
TEST_F(BidLifeTest, ABidPlacedEarlyIsRaisedBySetBidAndItsResultIsRead) {
    serve();
    bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(kS, AcceptBidAnswer::HighBidder);
    ended(kS, kUser, "US 16.00");
    const int s = plain(kS, 80);
    data.write("import.dat", storeOf({item(s)}));  // the list before any bid

    BidForm* f = setBid({kS}, kS, "12");
    f->ManBid_Click();  // PLACE BID NOW: Yes
    runRequests(kS);
    closeDialog();
    ASSERT_EQ(item(s).BidStatus, "Bid Placed") << opLog();
    ASSERT_EQ(bidPages->acceptBids(kS), 1u);

    // A rival bids 15.00: the row is painted outbid, the placed bid left as it is.
    item(s).CurrentPrice = "US 15.00";
    item(s).BidCount = "2";
    TLMainItems::Update_Bid_Status(s, 1, true);
    EXPECT_EQ(item(s).BidStatus, "Bid Placed");

    boxes.clear();
    f = setBid({kS}, kS, "20");
    f->OKBid_Click();
    closeDialog();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().front();
    EXPECT_TRUE(armedWith(item(s), "20.00", 15));
    EXPECT_EQ(item(s).StandingBid, "12.00\tbob\t1\t\t0\t\t\t0\t0\t");  // amount, user, quantity, note, options, groups, wins

    // An import of the list as it was before: the item keeps its new bid and the one that stands.
    const AuctionItem raised = item(s);
    desktop.choice = data.path("import.dat");
    Maintenance::MnuTitleImportItems_Click();
    ASSERT_GE(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("Teapot 110000000001 (110000000001) - Bid Placed"), std::string::npos)
        << boxes.shown()[0].text;
    EXPECT_EQ(byNumber(kS), raised);

    for (int k = 0; k < 4 * 100 && byNumber(kS).BidStatus != "Completed"; ++k) tick();
    EXPECT_EQ(byNumber(kS).BidStatus, "Completed") << opLog();
    ASSERT_EQ(bidPages->acceptBids(kS), 2u) << opLog();
    EXPECT_NE(bidPages->acceptBidRequests(kS)[1].target.find("maxbid=20"), std::string::npos)
        << bidPages->acceptBidRequests(kS)[1].target;
    EXPECT_EQ(bidPages->makeBids(kS), 2u);
    EXPECT_EQ(byNumber(kS).MaxBid, "20.00");
    EXPECT_EQ(byNumber(kS).StandingBid, "");
    EXPECT_TRUE(logged("End of Auction Update - Item " + std::string(kS) + " - Bid Won")) << opLog();
}

// A bid placed while its auction runs, 12.00, then a new cycle begun on it at 20.00 that never sends
// an offer of its own, whatever road ends it: the bid that stands at the service is the item's bid
// again, and its result is read and told after the end. Nothing more goes out.
TEST_F(BidLifeTest, ABidThatStandsIsReadAndToldWhateverItsNewCycleCameTo) {
    struct Case {
        const char* what;
        std::function<void()> road;
    };
    const auto setBid20 = [this](const char* group = "", const char* control = "") {
        BidForm* f = setBid({kS}, kS, "20");
        if (*group) f->WTGroups->setEditText(group);
        if (*control) {
            f->WTCtrlGroups->addItem(control);
            f->WTCtrlGroups->setCurrentText(control);
        }
        f->OKBid_Click();
        closeDialog();
        ASSERT_TRUE(armedWith(BidTest::byNumber(kS), "20.00", 15));
    };
    const Case cases[] = {
        {"Set Bid, then Cancel Bid: the dialog says the bid stands",
         [&] {
             setBid20();
             boxes.clear();
             setBid({kS}, kS, "")->CancelBid_Click();
             closeDialog();
             EXPECT_EQ(boxes.texts(),
                       std::vector<std::string>{"The bid of 12.00 on item 110000000001 stands at the service.\r\n\r\n"
                                                "A bid at the service can't be taken back: its result is read and "
                                                "told after the auction ends."});
             EXPECT_TRUE(logged("Bid Stands At The Service - Item 110000000001 - Amt. 12.00")) << opLog();
         }},
        {"Cancel Bid on the placed bid itself",
         [&] {
             setBid({kS}, kS, "")->CancelBid_Click();
             closeDialog();
             ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().front();
             EXPECT_EQ(boxes.shown()[0].title, "Cancel Bid") << boxes.texts().front();
         }},
        {"Set Bid, its validation refused",
         [&] {
             bidPages->setMakeBid(kS, MakeBidAnswer::MinimumBid);
             setBid20();
         }},
        {"Bid Now, its validation refused: the dialog says so",
         [&] {
             bidPages->setMakeBid(kS, MakeBidAnswer::MinimumBid);
             setBid({kS}, kS, "20")->ManBid_Click();
             runRequests(kS);
             closeDialog();
             EXPECT_EQ(boxes.texts().back(), TLMainBids::kValidationFailed);
         }},
        {"Validate alone: validated, with no second to go out in",
         [&] {
             bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
             EXPECT_TRUE(setBid({kS}, kS, "20")->ValidateBid());
             runRequests(kS);
             closeDialog();
             EXPECT_EQ(BidTest::byNumber(kS).BidStatus, "Bid Validated");
         }},
        {"Set Bid in a group held back by its controlling group to the end",
         [&] {
             const int lamp = plain("110000000005", 7200);  // the controlling group: its result far off
             setState(lamp, BidState::Armed, 7200);
             joinGroup(lamp, "Lamps", 1);
             setBid20("Cups", "Lamps");
             EXPECT_EQ(BidTest::byNumber(kS).GroupLock, 1);
         }},
        {"Set Bid in a group whose other member's win cancels the rest",
         [&] {
             const int w = plain(kW, -6);
             BidTest::item(w).MaxBid = "12.50";
             BidTest::item(w).BidStatus = "Bid Placed";
             joinGroup(w, "Cups", 1);
             ended(kW, kUser, "US 11.00");
             setBid20("Cups");
         }},
        {"Set Bid, then Cancel Bid, the bid that stands kept as an older run wrote it (no group)",
         [&] {
             setBid20();
             BidTest::byNumber(kS).StandingBid = "12.00\tbob\t1\t\t";
             setBid({kS}, kS, "")->CancelBid_Click();
             closeDialog();
         }},
        {"Set Bid, a restart, then Cancel Bid",
         [&] {
             setBid20();
             ASSERT_TRUE(TLMainItems::Save_Auction_Items());
             TLMainBids::ResetBidEngineForTests();
             TLMainItems::Load_Auction_Items();
             ASSERT_EQ(BidTest::byNumber(kS).StandingBid, "12.00\tbob\t1\t\t1\t\t\t0\t0\t");
             setBid({kS}, kS, "")->CancelBid_Click();
             closeDialog();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshList();
        placedToWin(60);
        TLMainItems::Item_List_Changed();
        const size_t offers = bidPages->acceptBids(kS);

        c.road();
        EXPECT_NE(byNumber(kS).BidStatus, "Completed");
        for (int k = 0; k < 4 * 80 && byNumber(kS).BidStatus != "Completed"; ++k) tick();

        const AuctionItem& it = byNumber(kS);
        EXPECT_EQ(it.BidStatus, "Completed") << opLog();
        EXPECT_EQ(it.MaxBid, "12.00");
        EXPECT_EQ(it.StandingBid, "");
        EXPECT_EQ(TLMainItems::Bid_Outcome(it), TLMainItems::BidOutcome::Won);
        EXPECT_TRUE(logged("End of Auction Update - Item " + std::string(kS) + " - Bid Won")) << opLog();
        EXPECT_EQ(opLog().find("Item Closed - No Bid Placed - " + std::string(kS) + " - Bid Status = Bid Placed"),
                  std::string::npos);
        EXPECT_EQ(bidPages->acceptBids(kS), offers) << "nothing more went out";
        EXPECT_EQ(links.mail.queue, std::vector<std::string>{kS}) << "its result is mailed";
    }
}

// A bid placed in no group, raised by Set Bid into group "Cups", then cancelled: the bid that stands
// is back in no group, with its own result options. Its win is counted in no group, so the other
// member of "Cups" keeps its bid and it goes out.
TEST_F(BidLifeTest, ACancelledRaiseLeavesTheBidThatStandsInItsOwnGroup) {
    const int s = placedToWin(20);
    const int p = plain(kP, 90);
    setState(p, BidState::Armed, 90);
    joinGroup(p, "Cups", 1);
    bidPages->setMakeBid(kP, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(kP, AcceptBidAnswer::HighBidder);
    TLMainItems::Item_List_Changed();

    BidForm* f = setBid({kS}, kS, "20");
    f->WTGroups->setEditText("Cups");
    f->OKBid_Click();
    closeDialog();
    ASSERT_EQ(item(s).BidGroup, "Cups");
    setBid({kS}, kS, "")->CancelBid_Click();
    closeDialog();
    EXPECT_EQ(item(s).BidStatus, "Bid Placed");
    EXPECT_EQ(item(s).MaxBid, "12.00");
    EXPECT_EQ(item(s).BidGroup, "");
    EXPECT_EQ(item(s).AfterBidOptions, "1");

    for (int k = 0; k < 4 * 30 && item(s).BidStatus != "Completed"; ++k) tick();
    EXPECT_EQ(item(s).BidStatus, "Completed") << opLog();
    EXPECT_EQ(item(p).BidGroup, "Cups");
    EXPECT_GT(item(p).BidTimeSecs, 0) << "still armed";
    for (int k = 0; k < 4 * 60 && bidPages->acceptBids(kP) == 0; ++k) tick();
    EXPECT_EQ(bidPages->acceptBids(kP), 1u) << opLog();
}

// Bid Now places 12.00 with "Send eMail Notification" ticked: the dialog opened again shows it. A
// raise on two rows with it ticked, then Cancel Bid on the raise: the bid that stands keeps its
// result options (the row's mark with them), and its result is mailed after the end.
TEST_F(BidLifeTest, TheBidThatStandsKeepsItsResultMail) {
    const int s = toWin(60);
    plain(kP);
    BidForm* f = setBid({kS}, kS, "12");
    f->chkEmailOpt->setChecked(true);
    f->ManBid_Click();
    runRequests(kS);
    closeDialog();
    ASSERT_EQ(item(s).BidStatus, "Bid Placed") << opLog();
    EXPECT_EQ(item(s).AfterBidOptions, "1");
    EXPECT_TRUE(setBid({kS}, kS, "")->chkEmailOpt->isChecked());
    closeDialog();

    f = setBid({kS, kP}, kS, "20");
    f->chkEmailOpt->setChecked(true);
    f->OKBid_Click();
    closeDialog();
    ASSERT_TRUE(armedWith(item(s), "20.00", 15));
    setBid({kS}, kS, "")->CancelBid_Click();
    closeDialog();
    EXPECT_EQ(item(s).BidStatus, "Bid Placed");
    EXPECT_EQ(item(s).MaxBid, "12.00");
    EXPECT_EQ(item(s).AfterBidOptions, "1");

    for (int k = 0; k < 4 * 80 && item(s).BidStatus != "Completed"; ++k) tick();
    EXPECT_TRUE(logged("End of Auction Update - Item " + std::string(kS) + " - Bid Won")) << opLog();
    EXPECT_EQ(links.mail.queue, std::vector<std::string>{kS});
}

// bob's bid of 12.00 placed while its auction runs; the program is now carol's (the tray's user
// switch). Every road of the set-up refuses carol's bid over bob's, naming bob's account, and changes
// nothing of it; another row selected with it is set. The end tells bob's win as a win.
TEST_F(BidLifeTest, AnotherUsersBidNeverGoesOverOneThatStands) {
    const std::string why =
        "The bid of 12.00 on item 110000000001 stands under the account bob: switch to that user to raise it";
    const std::string alone = "Error! " + why + ".\r\n\r\nThe item is left as it is.";
    struct Case {
        const char* what;
        bool raisedByBob;  // bob raised it to 20.00 before: his raise and his bid that stands
        std::function<void()> road;
    };
    const auto setBid11 = [this](std::vector<std::string> rows, const char* group) {
        BidForm* f = setBid(rows, kS, "11");
        f->WTGroups->setEditText(group);
        f->OKBid_Click();
        closeDialog();
    };
    const Case cases[] = {
        {"Set Bid", false,
         [&] {
             setBid11({kS}, "");
             EXPECT_EQ(boxes.texts(), std::vector<std::string>{alone});
         }},
        {"Set Bid over bob's raise", true,
         [&] {
             setBid11({kS}, "");
             EXPECT_EQ(boxes.texts(), std::vector<std::string>{alone});
         }},
        {"Set Bid on two rows, in a group: the other row is set", false,
         [&] {
             setBid11({kS, kP}, "Cups");
             EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error! This item is left as it is:\r\n\r\n    " +
                                                              why + ".\r\n\r\nThe others were changed."});
             EXPECT_TRUE(armedWith(BidTest::byNumber(kP), "11.00", 15));
             EXPECT_EQ(BidTest::byNumber(kP).UserID, "carol");
             EXPECT_EQ(BidTest::byNumber(kP).BidGroup, "Cups");
         }},
        {"Bid Now: refused before its question", false,
         [&] {
             setBid({kS}, kS, "11")->ManBid_Click();
             runRequests(kS);
             closeDialog();
             EXPECT_EQ(boxes.texts(), std::vector<std::string>{alone});
         }},
        {"Validate", false,
         [&] {
             EXPECT_FALSE(setBid({kS}, kS, "11")->ValidateBid());
             closeDialog();
             EXPECT_EQ(boxes.texts(), std::vector<std::string>{alone});
         }},
        {"The group join itself", false,
         [&] { EXPECT_EQ(TLMainItems::Join_Group(TLMainItems::FindItemIndex(kS), "carol", "Cups", 1, 0, ""), why); }},
        {"An import of a list with carol's bid armed on it", false,
         [&] {
             AuctionItem hers = BidTest::byNumber(kS);
             hers.UserID = "carol";
             hers.MaxBid = "11.00";
             hers.BidTimeSecs = 15;
             hers.BidStatus.clear();
             data.write("import.dat", storeOf({hers}));
             desktop.choice = data.path("import.dat");
             Maintenance::MnuTitleImportItems_Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshList();
        const int s = placedToWin(60);
        plain(kP);
        TLMainItems::Item_List_Changed();
        if (c.raisedByBob) {
            setBid({kS}, kS, "20")->OKBid_Click();
            closeDialog();
            ASSERT_TRUE(armedWith(item(s), "20.00", 15));
        }
        const AuctionItem bobs = item(s);
        const size_t validations = bidPages->makeBids(kS);
        UserState::CurrentUserID = "carol";
        boxes.clear();
        c.road();
        EXPECT_EQ(byNumber(kS), bobs);
        EXPECT_EQ(bidPages->makeBids(kS), validations) << "nothing of carol's was validated";

        for (int k = 0; k < 4 * 80 && byNumber(kS).BidStatus != "Completed"; ++k) tick();
        const AuctionItem& it = byNumber(kS);
        EXPECT_EQ(it.BidStatus, "Completed") << opLog();
        EXPECT_EQ(it.UserID, kUser);
        EXPECT_EQ(it.MaxBid, c.raisedByBob ? "20.00" : "12.00");
        EXPECT_TRUE(logged("End of Auction Update - Item " + std::string(kS) + " - Bid Won")) << opLog();
        EXPECT_EQ(opLog().find("Bid Lost"), std::string::npos) << opLog();
        UserState::CurrentUserID = kUser;
    }
}

// A group needing one win: a member placed early no longer freezes the group's wanted wins. Raised
// to two (asked, Yes), the placed member's win counts under the new rule, and the group's other bid
// stays armed and goes out.
TEST_F(BidLifeTest, APlacedMemberNoLongerFreezesItsGroupAndItsWinCountsUnderTheNewRule) {
    serve();
    const int a = plain(kS, 20);
    setState(a, BidState::Placed, 20);
    joinGroup(a, "Cups", 1);
    ended(kS, kUser, "US 11.00");
    const int b = plain(kP, 90);
    setState(b, BidState::Armed, 90);
    joinGroup(b, "Cups", 1);
    bidPages->setMakeBid(kP, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(kP, AcceptBidAnswer::HighBidder);
    plain(kT, 3600);
    TLMainItems::Item_List_Changed();

    boxes.answer(platform::vbYes);  // the new win count
    BidForm* f = setBid({kT}, kT, "20");
    f->WTGroups->setEditText("Cups");
    f->WTReqWins->setCurrentText("2");
    f->OKBid_Click();
    closeDialog();
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().back();
    EXPECT_EQ(boxes.shown()[0].title, "Bid Group \"Cups\" - New Win Count = 2");
    for (int i : {a, b}) EXPECT_EQ(item(i).GroupNeed, 2) << i;
    EXPECT_EQ(byNumber(kT).BidGroup, "Cups");

    for (int k = 0; k < 4 * 30 && item(a).BidStatus != "Completed"; ++k) tick();
    EXPECT_EQ(item(a).BidStatus, "Completed");
    EXPECT_TRUE(logged("Wintally - Group Cups - Group Wins 1 - Need 2")) << opLog();
    EXPECT_EQ(item(b).BidGroup, "Cups");
    EXPECT_GT(item(b).BidTimeSecs, 0) << "still armed";
    for (int k = 0; k < 4 * 60 && bidPages->acceptBids(kP) == 0; ++k) tick();
    EXPECT_EQ(bidPages->acceptBids(kP), 1u) << opLog();
}

// ---- An offer handed to the sender is out for every road ------------------------------------------

// A validated bid's offer made ready for its second (the row still says "Bid Validated"): the group's
// cancel, a group choice that would hold it, import, restore and the list's other guards, and the
// dialog all leave it as it is. Its offer then leaves in its second while the UI thread is held; an
// old road's hold on the item after that closes nothing: the placing takes the offer over, and the
// result is read and told. One offer in all.
TEST_F(BidLifeTest, AnOfferHandedToTheSenderIsOutForEveryRoad) {
    serve();
    bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
    bidPages->setAcceptBid(kS, AcceptBidAnswer::HighBidder);
    ended(kS, kUser, "US 11.00");
    const int s = arm(kS, 5, 40);
    grid.rowItems.push_back(s);
    joinGroup(s, "Cups", 1);
    for (int k = 0; k < 4 * 40 && !TLMainBids::Placing_Marked(kS); ++k) tick();
    ASSERT_TRUE(TLMainBids::Placing_Marked(kS)) << opLog();
    // The others come now (no tick passes until the offer leaves).
    const int w = plain(kW, -6);  // the group's member whose result can't be counted
    item(w).MaxBid = "12.50";
    item(w).BidStatus = "Bid Placed";
    joinGroup(w, "Cups", 1);
    ended(kW, "", "US 11.00");                     // no high bidder on its history page
    const int lamp = plain("110000000005", 7200);  // another group, armed: a controlling group to offer
    setState(lamp, BidState::Armed, 7200);
    joinGroup(lamp, "Lamps", 1);
    plain(kT, 3600);
    TLMainItems::Item_List_Changed();
    ASSERT_EQ(item(s).BidStatus, "Bid Validated");
    ASSERT_EQ(TLMainItems::Bid_State(s), BidState::Sending);
    const AuctionItem handed = item(s);
    const std::string storeBefore = (TLMainItems::Save_Auction_Items(), data.read(TLMainItems::kItemStoreFile));
    boxes.clear();
    data.write("OperationLog.txt", "");

    // The group's result can't be counted: its bids still to go out are cancelled, not this one.
    TLMainState::PendingRequestItem = static_cast<int16_t>(w);
    modPageParser::PageHighBidder.clear();
    modBidGroups::Check_Group_Win();
    EXPECT_EQ(item(s), handed) << opLog();
    EXPECT_FALSE(logged("Wintally Failed to Retrieve High Bidder, Cancelling Remaining Wintallys")) << opLog();

    // Another item set in its group under a controlling group: the group's rule can't change now.
    BidForm* f = setBid({kT}, kT, "20");
    f->WTGroups->setEditText("Cups");
    f->WTCtrlGroups->addItem("Lamps");
    f->WTCtrlGroups->setCurrentText("Lamps");
    f->OKBid_Click();
    closeDialog();
    EXPECT_EQ(item(s), handed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("can't change while the bid on item 110000000001 is out"), std::string::npos)
        << boxes.shown()[0].text;

    // The list's guards: import, restore, delete and sort wait for it.
    EXPECT_TRUE(TLMainItems::Items_Busy());
    data.write("import.dat", fileWithSArmedAnew());
    desktop.choice = data.path("import.dat");
    Maintenance::MnuTitleImportItems_Click();
    data.write("Backup/" + std::string(TLMainItems::kItemStoreFile), fileWithSArmedAnew());
    Maintenance::MnuTitleRestore_Click();
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(item(s), handed);
    EXPECT_EQ(data.read(TLMainItems::kItemStoreFile), storeBefore);
    EXPECT_EQ(statusCount(TLMainItems::kBusyDownload), 2u);
    // What a list would keep of it: its bid, as the running list has it.
    const std::vector<TLMainItems::KeptBid> kept =
        TLMainItems::Running_Bids_Kept(TLMainItems::Item_Store_Items(fileWithSArmedAnew()));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].number, kS);
    EXPECT_EQ(kept[0].state, BidState::Sending);

    // The dialog: no change, no cancel.
    boxes.clear();
    setBid({kS}, kS, "20")->CancelBid_Click();
    closeDialog();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{TLMainBids::kRequestInProgress});
    EXPECT_EQ(item(s), handed);

    // The offer leaves at its second while the UI thread is held; a hold put on the item by an old
    // road then (the list still says "Bid Validated") closes nothing: the placing takes it over.
    const qint64 second = *TLMainBids::Item_End_Ms(s) - 5000;
    time.clock.setTick(time.clock.tickMs() + (second - TLMainBids::Program_Now_Ms()) + 5);
    for (int k = 0; k < 100000 && bidPages->acceptBids(kS) == 0; ++k) std::this_thread::yield();
    ASSERT_EQ(bidPages->acceptBids(kS), 1u);
    item(s).GroupLock = 1;
    for (int k = 0; k < 4 * 30 && item(s).BidStatus != "Completed"; ++k) tick();
    EXPECT_EQ(item(s).BidStatus, "Completed") << opLog();
    EXPECT_EQ(TLMainItems::Bid_Outcome(item(s)), TLMainItems::BidOutcome::Won);
    EXPECT_EQ(item(s).BidGroup, "Cups");
    EXPECT_EQ(opLog().find("Item Closed - No Bid Placed - " + std::string(kS)), std::string::npos) << opLog();
    EXPECT_EQ(bidPages->acceptBids(kS), 1u);
}

// ---- The marks of bids in flight are read at the program's start only -----------------------------

// A bid validated and marked for its second; 1.2 s before it the user imports the list as it was
// before the validation (the item armed with the same bid), or restores a backup of it; 0.5 s before
// it, the offer is with the sender and the import is refused. No mark of this run sets the bid's
// state: the offer goes out once, in its second, and its result is read. A restore closes the
// program: the next start, after the second, finds the bid still to go out and sends it then, once.
TEST_F(BidLifeTest, AnImportOrRestoreJustBeforeABidsSecondNeverTakesItsMarkForAnOfferSent) {
    struct Case {
        const char* what;
        qint64 beforeMs;  // before the bid's second
        bool restore;
    };
    const Case cases[] = {
        {"an import 1.2 s before the second", 1200, false},
        {"an import 0.5 s before the second, the offer with the sender", 500, false},
        {"a restore 1.2 s before the second", 1200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshList();
        exits = 0;
        serve();
        bidPages->setMakeBid(kS, MakeBidAnswer::Confirm);
        bidPages->setAcceptBid(kS, AcceptBidAnswer::HighBidder);
        ended(kS, kUser, "US 11.00");
        const size_t offers = bidPages->acceptBids(kS);  // of the cases before
        const int s = arm(kS, 5, 40);
        grid.rowItems = {s};
        const std::string before = storeOf({item(s)});  // the list as it was before the validation
        data.write("import.dat", before);
        data.write("Backup/" + std::string(TLMainItems::kItemStoreFile), before);
        for (int k = 0; k < 4 * 40 && item(s).BidStatus != "Bid Validated"; ++k) tick();
        ASSERT_EQ(item(s).BidStatus, "Bid Validated");
        modTLMain::Wait_For_Disk_Writes();
        const qint64 second = *TLMainBids::Item_End_Ms(s) - 5000;
        while (TLMainBids::Program_Now_Ms() + c.beforeMs + 250 <= second) tick();
        time.advanceMs(second - c.beforeMs - TLMainBids::Program_Now_Ms());  // no scheduler tick falls in it
        ASSERT_EQ(TLMainBids::Program_Now_Ms(), second - c.beforeMs);
        data.write("OperationLog.txt", "");
        boxes.clear();

        if (!c.restore) {
            desktop.choice = data.path("import.dat");
            Maintenance::MnuTitleImportItems_Click();
            if (c.beforeMs < TLMainBids::kPlacingLeadMs) EXPECT_EQ(statuses().back(), TLMainItems::kBusyDownload);
            else EXPECT_EQ(boxes.texts(), std::vector<std::string>{"1 Items Imported...\r\n"});
        } else {
            Maintenance::MnuTitleRestore_Click();
            ASSERT_EQ(exits, 1);
            // The program ends: what has not left never will. It starts again after the second.
            modTLMain::Run_Program_End_Saves();
            modWinInet::Close_Session();
            TLMainBids::Detach_Bid_Timers();
            TLMainBids::ResetBidEngineForTests();
            time.advanceMs(3000);
            TLMainItems::Load_Auction_Items(TLMainItems::ListLoad::ProgramStart);
            TLMainBids::Attach_Bid_Timers(&scanItems, &requestHandler);
            TLMainBids::Enable_Bid_Scheduler();
        }
        EXPECT_EQ(opLog().find("Bid In Flight At Program End"), std::string::npos) << opLog();
        EXPECT_NE(byNumber(kS).BidStatus, "Placing Bid");

        for (int k = 0; k < 4 * 30 && byNumber(kS).BidStatus != "Completed"; ++k) tick();
        EXPECT_EQ(bidPages->acceptBids(kS) - offers, 1u) << opLog();
        EXPECT_EQ(byNumber(kS).BidStatus, "Completed") << opLog();
        EXPECT_EQ(TLMainItems::Bid_Outcome(byNumber(kS)), TLMainItems::BidOutcome::Won);
        EXPECT_EQ(opLog().find("Bid Not Confirmed"), std::string::npos) << opLog();
        if (!c.restore) {
            // In its second, by the program's own account.
            const std::string log = opLog(), sent = "Bid Sent for Item " + std::string(kS) + " - ";
            const size_t at = log.find(sent);
            EXPECT_NE(at, std::string::npos) << log;
            if (at != std::string::npos) EXPECT_LT(std::stol(log.substr(at + sent.size())), 1000L) << log;
        }
    }
}

}  // namespace
}  // namespace testsupport
