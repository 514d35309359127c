#include "bidding/end_of_auction.h"

#include <memory>
#include <optional>
#include <set>

#include "bidding/bid_engine_links.h"
#include "bidding/bid_groups.h"
#include "foundation/bid_engine_state.h"
#include "foundation/config_store.h"
#include "foundation/debug_tools.h"
#include "foundation/guarded_step.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/bid_outcome.h"
#include "items/bid_status.h"
#include "items/item_grid_link.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "platform/test_resets.h"
#include "service/cookie_jar.h"
#include "service/http_request.h"
#include "service/national_sites.h"
#include "service/page_globals.h"
#include "service/page_parser.h"
#include "service/page_text.h"
#include "service/service_query.h"
#include "service/sign_in.h"
#include "service/wininet.h"

namespace TLMainBids {

using TLMainItems::AuctionItem;
using TLMainItems::BidOutcome;
using TLMainItems::Item_At;

namespace {

constexpr long kHistoryFlags = modWinInet::kFlagHttps | modWinInet::kFlagReadBody | modWinInet::kFlagAcceptGzip;
constexpr long kItemPageFlags =
    modWinInet::kFlagHttps | modWinInet::kFlagFollowRedirects | modWinInet::kFlagReadBody | modWinInet::kFlagAcceptGzip;

void status(const std::string& text) { TLMainLink::statusLine().setStatus(text); }
void log(const std::string& text) { modTLMain::Write_Op_Log(text); }
bool configTrue(const char* section, const char* key, bool def) { return TLMainItems::Config_True(section, key, def); }
void play(const char* event) {
    if (configTrue("Options", "Sound", false))
        TLMainLink::sounds().SoundEffects(modTLC::Get_Config_Value("Sounds", event, event), 1);
}

bool debugDumps() {
    return modDebug::DebugOutput && TLMainLink::menus().menuChecked(TLMainLink::MenuItem::MnuDBUpdateItemPage);
}
void dump(const std::string& text, const char* name) {
    std::string n = name;
    modDebug::Save_Debug_Page(text, n);
}

// A bid whose result is still to come, its auction ended or not: the PC stays awake for it.
bool resultOutstanding() {
    for (int k = 1; k <= TLMainItems::ItemCount; ++k) {
        const std::string& s = TLMainItems::Items[static_cast<size_t>(k)].BidStatus;
        if (s == "Bid Placed" || s == "Validation Failed") return true;
    }
    return false;
}

// An auction that has ended and whose result is still to be read (a placed bid's, or a refused
// one's, told as never placed): the result mail waits for it, so that results that come together
// go in one run. A bid placed early on an auction that runs for days more holds back nothing.
bool endedResultAwaited() {
    using TLMainItems::BidState;
    for (int k = 1; k <= TLMainItems::ItemCount; ++k) {
        const BidState state = TLMainItems::Bid_State(k);
        if (state == BidState::Ended) return true;
        if (state == BidState::Refused) {
            const std::optional<long> left = TLMainItems::Remaining_Secs_Of(Item_At(k)->EndTime);
            if (left && *left <= 0) return true;
        }
    }
    return false;
}

modWinInet::HttpRequestSpec pageSpec(const char* host, const std::string& path, const std::string& user, long flags) {
    modWinInet::HttpRequestSpec spec;
    spec.url = std::string(host) + path;
    spec.cookieUser = user;
    spec.flags = flags;
    // A refusal or a server error is no result page: the item keeps what it showed, and the page
    // is asked for once more as one that did not come.
    spec.noPageFromStatus = modWinInet::kRefusalsAndServerErrors;
    return spec;
}

// The history shows the high bidder's ID masked ("s***1") so that it may be the user's own: the
// service hides every bidder's ID, the user's own too, from a visitor it does not know as signed
// in. Such a page gives no verdict.
bool maskedAsUser(const std::string& user, const std::string& shown) {
    const std::string u = vb::LCase(vb::Trim(user)), b = vb::LCase(vb::Trim(shown));
    const size_t first = b.find('*');
    if (u.empty() || first == std::string::npos) return false;
    const std::string head = b.substr(0, first), tail = b.substr(b.find_last_of('*') + 1);
    return u.size() >= head.size() + tail.size() && u.compare(0, head.size(), head) == 0 &&
           u.compare(u.size() - tail.size(), tail.size(), tail) == 0;
}

// The number of the item at `index`, for the high bidder's log line.
std::string itemNumberAt(int index) {
    const AuctionItem* item = Item_At(index);
    return item ? item->ItemNumber : std::string();
}

struct UpdateRun;
std::set<std::shared_ptr<UpdateRun>>& updates() {
    static auto* u = new std::set<std::shared_ptr<UpdateRun>>();
    return *u;
}

struct UpdateRun : std::enable_shared_from_this<UpdateRun> {
    std::string number;
    std::string user;
    TLMainState::BusyHold hold;
    std::function<void()> done;
    std::string highBidder;
    bool neverPlaced = false;  // the item's validation failed: its bid was never sent
    std::string unconfirmed;   // what the bid's placing met when the service did not confirm it
    bool signedIn = false;     // this update signed the user in
    bool abandoned = false;
    modWinInet::HttpRequest request;

    // What the item becomes after its result update: "Completed" when the user is the high bidder
    // (the bid counted, whatever its road); else by the road its bid took: closed when it never
    // went out (its validation failed), "Bid Not Confirmed" when the service never confirmed it,
    // else "Completed". What that ends as is the outcome rule's (bid_outcome.h).
    const char* endStatus(bool userHigh) const {
        if (userHigh) return TLMainItems::kCompleted;
        if (neverPlaced) return TLMainItems::kItemClosed;
        if (!unconfirmed.empty()) return TLMainItems::kBidNotConfirmed;
        return TLMainItems::kCompleted;
    }

    void finish() {
        hold.release();
        updates().erase(shared_from_this());
        if (done) done();
    }

    template <class Step>
    void guarded(Step step) {
        if (abandoned) return;
        // A failing step is skipped; the update still ends.
        if (!modTLMain::Guarded_Step("End_Of_Auction_Update", step)) finish();
    }

    void start() {
        const int i = TLMainItems::FindItemIndex(number);
        const AuctionItem* item = Item_At(i);
        if (!item) return finish();
        user = item->UserID;
        neverPlaced = item->BidStatus == "Validation Failed";
        unconfirmed = item->BidStatus == "Bid Placed" ? item->UnconfirmedBid : std::string();
        status("Updating Final Bid Results for Item " + number);
        if (!hold.held()) hold = TLMainState::BusyHold(TLMainState::DownloadBusy);
        // The pages are read as the user signed in: without a session the service hides the
        // user's own ID among the bidders. So the update signs in first when the jar holds none,
        // as a validation does.
        if (!modWinInet::Holds_Session(user)) return signIn();
        readHistory();
    }

    // Signs the user in, then reads the history; the sign-in's result is not examined (the pages
    // tell). Once per update.
    void signIn() {
        signedIn = true;
        modTLMain::SignInOptions options;
        options.item = number;
        modTLMain::Start_Sign_In(
            user, options, modWinInet::Deadline::inMs(kResultPageBoundMs),
            [self = shared_from_this()](modTLMain::SignInResult) { self->guarded([&] { self->readHistory(); }); });
    }

    void readHistory() {
        request = modWinInet::Start_Http_Request(
            pageSpec(modTLMain::kBidHost, "/ws/eBayISAPI.dll?" + modTLMain::Service_Query("ViewBids", {{"item", number}}), user, kHistoryFlags),
            modWinInet::Deadline::inMs(kResultPageBoundMs), [self = shared_from_this()](modWinInet::HttpResult r) {
                self->guarded([&] { self->afterHistory(r); });
            });
    }

    void afterHistory(modWinInet::HttpResult& r) {
        std::string historyText;
        if (r.ok && r.status == "302") {
            log("Bid History Page Error - Redirect to: " + r.redirectURL);
        } else if (r.ok) {
            modPageParser::Blank_Two_Byte_Letters(r.body);
            historyText = modPageParser::Answer_Page_Text(r.body);
        }
        if (historyText.empty()) return failed();
        const int i = TLMainItems::FindItemIndex(number);
        if (!i) return finish();
        if (debugDumps()) dump(historyText, "TEXTBidUpdateHistory");
        modPageParser::BidHistoryText = historyText;
        TLMainState::PendingRequestItem = static_cast<int16_t>(i);  // named in the high bidder's log line
        modPageParser::Set_Item_Number_Lookup(itemNumberAt);
        highBidder = modPageParser::Get_High_Bidder();
        modPageParser::PageHighBidder = highBidder;
        // A page that hides who the high bidder is gives no verdict: read again signed in, else the
        // results are not read.
        if (maskedAsUser(user, highBidder)) {
            const std::string told =
                "Bid History Hides The Bidders' IDs - Item " + number + " - High Bidder Shown As " + highBidder + " - ";
            if (!signedIn) {
                log(told + "Signing In As " + user);
                return signIn();
            }
            log(told + "Still Hidden After Signing In As " + user);
            return failed();
        }
        modWinInet::HttpRequestSpec spec =
            pageSpec(modTLMain::kBidItemHost, "/" + modTLMain::View_Item_Path(number), user, kItemPageFlags);
        // An answer that is no item page (an error or sign-in page served as one) is no page either.
        spec.isPage = modPageParser::Is_Item_Page;
        request = modWinInet::Start_Http_Request(std::move(spec), modWinInet::Deadline::inMs(kResultPageBoundMs),
                                                 [self = shared_from_this()](modWinInet::HttpResult r) {
                                                     self->guarded([&] { self->afterItemPage(r); });
                                                 });
    }

    void afterItemPage(modWinInet::HttpResult& r) {
        hold.release();
        if (!r.ok) return failed();
        modPageParser::PageHTML = std::move(r.body);
        if (debugDumps()) dump(modPageParser::PageHTML, "HTMLBidUpdate");
        if (!modPageParser::Build_Page_Text() || modPageParser::PageText.empty()) return failed();
        if (debugDumps()) dump(modPageParser::PageText, "TEXTBidUpdate");
        // The page's end is the auction's real one: an auction the service ended early shows it.
        const std::string pageEnd =
            modPageParser::Get_Title_And_End() == "OK" ? modPageParser::EndDateDisplay : std::string();
        const std::string bidCount = modPageParser::Get_Bid_Count();
        const std::string price = modPageParser::Get_Current_Price();
        const int16_t reserveNotMet = modPageParser::ReserveNotMet;
        modPageParser::PageBidCount = bidCount;
        modPageParser::PagePrice = price;

        const int i = TLMainItems::FindItemIndex(number);
        AuctionItem* item = Item_At(i);
        if (!item) return finish();
        // Only a bid whose result is awaited takes one: any other is left as it is.
        if (const std::string refused = TLMainItems::Check_Bid_Move(i, TLMainItems::BidMove::ResultRead);
            !refused.empty()) {
            status(refused);
            return finish();
        }
        item->CurrentPrice = price;
        item->ReserveFlag = reserveNotMet;
        item->BidCount = bidCount;
        item->HighBidder = highBidder;
        if (!pageEnd.empty()) item->EndTime = pageEnd;
        const bool userHigh = TLMainItems::User_Is_High_Bidder(*item, highBidder);
        // The end is recorded (and marked read) at once: the group's count below reads it.
        TLMainItems::Result_Read(i, endStatus(userHigh));
        item = Item_At(i);
        const BidOutcome outcome = TLMainItems::Bid_Outcome(*item);

        // A bid that never went out, with no high bidder read, has nothing to count: its group's
        // other bids stay armed.
        if (!item->BidGroup.empty() && !(neverPlaced && vb::Trim(highBidder).empty())) {
            TLMainState::PendingRequestItem = static_cast<int16_t>(i);
            modPageParser::PageHighBidder = highBidder;
            modBidGroups::Check_Group_Win();
            item = Item_At(i);
        }

        // The log line and the sound tell the outcome; every end has its line. A bid that never
        // went out is told as such, with no sound of a result. Another bidder's win over a bid that
        // went out is certain only when the final price is above the user's maximum: otherwise the
        // line says what is known, the status line that the winner is not, and nothing is played.
        const std::string told = "End of Auction Update - Item " + number + " - ";
        bool uncertain = false;
        if (outcome == BidOutcome::Won) {
            log(told + "Bid Won");
            play("Win");
        } else if (userHigh) {  // the reserve not met
            log(told + "Bid Lost - Reserve Not Met");
            play("Lose");
        } else if (outcome == BidOutcome::NeverPlaced) {
            log(told + TLMainItems::Never_Placed_Words(*item, TLMainItems::kItemClosedNoBid));
        } else {
            uncertain = outcome == BidOutcome::Uncertain ||
                        (outcome == BidOutcome::NotConfirmed && !TLMainItems::Final_Price_Above_Max(*item));
            if (outcome == BidOutcome::NotConfirmed)
                log(told + TLMainItems::kBidNotConfirmed + " - " + unconfirmed);
            else
                log(told + (uncertain ? TLMainItems::kCheckListingForWinner : "Bid Lost"));
            if (uncertain)
                status(kWinnerUnknown);
            else
                play("Lose");
        }

        if (!uncertain) {
            for (int row = 1; row <= TLMainItems::ItemCount; ++row)
                if (TLMainItems::itemGrid().itemIndexOfRow(row) == i) TLMainItems::Update_Bid_Status(i, row, false);
        }

        item = Item_At(i);
        const bool mail = (static_cast<int>(vb::Val(item->AfterBidOptions)) & 1) != 0;
        TLMainItems::Save_Auction_Items();
        TLMainItems::itemGrid().loadItemGrid();
        if (mail) bidLink<BidResultsMail>().Queue_Bid_Result(number);
        if (!endedResultAwaited() && bidLink<BidResultsMail>().Mail_Queued())
            bidLink<BidResultsMail>().Start_Send_Timer();
        if (!resultOutstanding()) {
            const bool sleep = Get_AfterBidSleepStatus(i);
            PowerControl& power = bidLink<PowerControl>();
            if (power.Bids_Pending())
                power.Sleep_Until_Next_Bid(sleep);
            else if (!power.Have_User_Input() && sleep)
                TLMainState::SleepRequested = 1;
        }
        // An outcome that cannot be told stays in the status line for the user to see.
        if (!uncertain) status("Bid Updated for Item " + number);
        finish();
    }

    void failed() {
        hold.release();
        const int i = TLMainItems::FindItemIndex(number);
        AuctionItem* item = Item_At(i);
        if (!item) return finish();
        // A bid that never went out (its listing removed, its validation refused) ends the same
        // whatever the pages say. A bid that went out and whose result cannot be read is not
        // confirmed: it may or may not have counted. Either is told as such, in the row, the log,
        // the sound and its result e-mail.
        const char* notRead = !neverPlaced && unconfirmed.empty() ? TLMainItems::kResultsNotRead : "";
        if (const std::string refused = TLMainItems::Result_Failed(i, endStatus(false), notRead); !refused.empty()) {
            status(refused);
            return finish();
        }
        item = Item_At(i);
        log("Final Bid Results Update Failed for Item " + number);
        status("Error! Bid Results Update Failed");
        const bool mail = (static_cast<int>(vb::Val(item->AfterBidOptions)) & 1) != 0;
        const std::string told = "End of Auction Update - Item " + number + " - ";
        if (neverPlaced) {
            log(told + TLMainItems::Never_Placed_Words(*item, TLMainItems::kItemClosedNoBid));
        } else {
            log(told + TLMainItems::kBidNotConfirmed + " - " + item->UnconfirmedBid);
            play("Lose");
        }
        // A bid that never went out cannot have won: the group's other bids stay armed. Only a
        // bid that went out, whose win cannot be counted now, stops the rest of its group.
        if (!item->BidGroup.empty() && !neverPlaced) {
            TLMainState::PendingRequestItem = static_cast<int16_t>(i);
            // The log claims a cancel only when a bid of the group is left to cancel.
            if (modBidGroups::Group_Bids_To_Cancel())
                log("Wintally Option Set - Update Failed, Cancelling Remaining Wintallys");
            modBidGroups::Cancel_Group_Bids();
        }
        TLMainItems::Save_Auction_Items();
        TLMainItems::itemGrid().loadItemGrid();
        if (mail) {
            bidLink<BidResultsMail>().Queue_Bid_Result(number);
            if (!endedResultAwaited()) bidLink<BidResultsMail>().Start_Send_Timer();
        }
        const bool sleep = Get_AfterBidSleepStatus(i);
        PowerControl& power = bidLink<PowerControl>();
        if (power.Bids_Pending())
            power.Sleep_Until_Next_Bid(sleep);
        else if (sleep)
            TLMainState::SleepRequested = 1;
        finish();
    }
};

}  // namespace

void UpdateBid(const std::string& itemNumber, TLMainState::BusyHold downloadHold, std::function<void()> done) {
    auto run = std::make_shared<UpdateRun>();
    run->number = itemNumber;
    run->hold = std::move(downloadHold);
    run->done = std::move(done);
    updates().insert(run);
    run->guarded([&] { run->start(); });
}

bool Get_AfterBidSleepStatus(int index) {
    if (vb::Val(modTLC::Get_Config_Value("Options", "AutoSleep", "0")) == 1) return true;
    const AuctionItem* item = Item_At(index);
    return item && (static_cast<int>(vb::Val(item->AfterBidOptions)) & 2) != 0;
}

void ResetEndOfAuctionForTests() {
    for (const auto& run : updates()) {
        run->abandoned = true;
        run->request.cancel();
        run->hold = TLMainState::BusyHold();
    }
    updates().clear();
}

}  // namespace TLMainBids

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetEndOfAuctionForTestsReset(platform::ResetFloor::Bidding, "TLMainBids::ResetEndOfAuctionForTests",
    [] { TLMainBids::ResetEndOfAuctionForTests(); });
}  // namespace
