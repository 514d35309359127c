// armed_placing.cpp — the placing requests armed on the sender, one per item number, kept beside
// the list: what each was armed with (to tell when its item no longer waits for it), where it
// stands (armed, ready, begun), and the answer that came before its placing began.
#include "bidding/armed_placing.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bidding/bid_scheduler.h"
#include "bidding/bid_validation.h"
#include "foundation/logs.h"
#include "foundation/program_end.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/bid_status.h"
#include "items/bids_in_flight.h"
#include "items/item_store.h"
#include "platform/clock.h"
#include "service/wininet.h"

namespace TLMainBids {

using TLMainItems::AuctionItem;
using TLMainItems::Item_At;

namespace {

constexpr long kBidFlags = modWinInet::kFlagHttps | modWinInet::kFlagFollowRedirects | modWinInet::kFlagReadBody;

// A moment moved by less than this is left where it is (the program's time and the tick drift
// apart by a millisecond now and then).
constexpr qint64 kMomentSlackMs = 2;

// Where the answer goes: the placing's continuation once it has begun; until then the answer
// waits here (it may come while the UI thread is held, before the placing has begun).
struct Reader {
    std::string number;
    std::optional<qint64> secondTick;  // the start of the bid's second, for a timed bid
    modWinInet::HttpDone done;
    std::optional<modWinInet::HttpResult> early;

    void take(modWinInet::HttpResult r) {
        // How far into its second the offer was sent, as the log tells it, at the time it was sent
        // (not for a Bid Now sent before the second, nor for an offer of which nothing left).
        // A placing begun by the program's clock may claim the offer a tick before the sender's own
        // moment for it: that is the start of its second too.
        if (secondTick && r.sent && r.sentAtTick + kMomentSlackMs > *secondTick)
            modTLMain::Write_Op_Log_At("Bid Sent for Item " + number + " - " +
                                           std::to_string(std::max<qint64>(r.sentAtTick - *secondTick, 0)) +
                                           " ms Into Its Second",
                                       r.sentAtTick);
        if (done) done(std::move(r));
        else early = std::move(r);
    }
};

struct Placing {
    std::string user;
    std::string confirm;
    int indexHint = 0;            // where the item stood when last found
    std::optional<qint64> atMs;   // program time it leaves at; none: at once
    qint64 momentTick = 0;
    bool ready = false;           // its mark is on the disk and it may leave
    bool begun = false;           // its placing has begun (the item says "Placing Bid")
    modWinInet::ArmedRequest request;
    std::shared_ptr<Reader> reader = std::make_shared<Reader>();
};

std::map<std::string, Placing>& placings() {
    static auto* p = new std::map<std::string, Placing>();
    return *p;
}

qint64 tickAt(std::optional<qint64> atMs) {
    const qint64 now = platform::clock().tickMs();
    return atMs ? now + (*atMs - Program_Now_Ms()) : now;
}

modWinInet::HttpRequestSpec placingSpec(int index, const std::string& user, const std::string& confirm) {
    // The confirm request is both the address (host, path and query) and the form body.
    modWinInet::HttpRequestSpec spec;
    spec.url = confirm;
    spec.method = "POST";
    spec.cookieUser = user;
    spec.flags = kBidFlags;
    spec.postData = confirm;
    // An offer of which nothing left (the connection or the proxy failed first) is sent once more
    // while its auction runs; once a byte of it may have left, never.
    if (const auto end = Item_End_Ms(index)) spec.resendBefore = modWinInet::Deadline::at(tickAt(*end));
    return spec;
}

// The deadline of a request that leaves at `secondMs`: the usual bound after it, and never before
// a few seconds past the auction's end.
modWinInet::Deadline deadlineAfter(int index, qint64 secondMs) {
    qint64 atMs = secondMs + kBidRequestBoundMs;
    if (const auto end = Item_End_Ms(index)) atMs = std::max(atMs, *end + kPlacingGraceMs);
    return modWinInet::Deadline::at(tickAt(atMs));
}

// The item of a placing, found by its number (where it stood last, when it still stands there).
int itemOf(const std::string& number, Placing& p) {
    const AuctionItem* at = Item_At(p.indexHint);
    if (!at || at->ItemNumber != number) p.indexHint = TLMainItems::FindItemIndex(number);
    return p.indexHint;
}

// The item still waits validated for this request.
bool stillFits(const std::string& number, Placing& p) {
    const AuctionItem* item = Item_At(itemOf(number, p));
    return item && item->BidTimeSecs > 0 && item->GroupLock == 0 && item->BidStatus == "Bid Validated" &&
           item->ConfirmRequest == p.confirm && vb::EqualText(item->UserID, p.user);
}

void moveMoment(Placing& p) {
    const qint64 tick = tickAt(p.atMs);
    if (std::abs(tick - p.momentTick) >= kMomentSlackMs) {
        p.momentTick = tick;
        p.request.setMoment(tick);
    }
    // The second as the sender aims at it: the log tells how far past that moment the offer left.
    if (p.atMs) p.reader->secondTick = p.momentTick;
}

// Made ready and not yet begun: the offer may leave, or has left, and the list does not say so yet.
bool mayBeOut(const std::string& number) {
    const auto found = placings().find(number);
    return found != placings().end() && found->second.ready && !found->second.begun;
}

// The program ends: requests that have not left never will. Then the list's own end save takes
// over their marks, and keeps those of the requests that left, whose placings have not begun.
void atProgramEnd() {
    for (auto it = placings().begin(); it != placings().end();) {
        Placing& p = it->second;
        if (!p.begun && p.request.takeBack()) it = placings().erase(it);
        else ++it;
    }
}

// Where the offers are is what the bid's life reads: an offer made ready is out for every road (and
// the list's saves keep the marks the list does not say yet); the program's end takes back what has
// not left, ahead of the list's end save (set with each request armed: a second setting replaces
// the first).
void install() {
    TLMainItems::Read_Offers_With(
        [](std::string_view number) { return !placings().empty() && mayBeOut(std::string(number)); });
    modTLMain::On_Program_End("placings", atProgramEnd, "items");
}

Placing armNew(int index, std::optional<qint64> atMs, modWinInet::Deadline deadline) {
    install();
    const AuctionItem& item = *Item_At(index);
    Placing p;
    p.user = item.UserID;
    p.confirm = item.ConfirmRequest;
    p.indexHint = index;
    p.atMs = atMs;
    p.momentTick = tickAt(atMs);
    p.reader->number = item.ItemNumber;
    if (atMs) p.reader->secondTick = p.momentTick;
    else if (const auto second = Bid_Second_Ms(index)) p.reader->secondTick = tickAt(second);
    p.request =
        modWinInet::Arm_Http_Request(placingSpec(index, p.user, p.confirm), p.momentTick, deadline,
                                     [reader = p.reader](modWinInet::HttpResult r) { reader->take(std::move(r)); });
    return p;
}

}  // namespace

std::optional<qint64> Bid_Second_Ms(int index) {
    const AuctionItem* item = Item_At(index);
    const auto end = Item_End_Ms(index);
    if (!item || item->BidTimeSecs <= 0 || !end) return std::nullopt;
    const qint64 endSec = *end >= 0 ? *end / 1000 : -((-*end + 999) / 1000);
    return (endSec - item->BidTimeSecs) * 1000;
}

void Arm_Placing(int index) {
    const AuctionItem* item = Item_At(index);
    if (!item || item->ConfirmRequest.empty()) return;
    const auto second = Bid_Second_Ms(index);
    if (!second) return;
    const std::string number = item->ItemNumber;
    if (!Disarm_Placing(number)) return;
    Placing p = armNew(index, second, modWinInet::Deadline::none());
    if (p.request.waiting()) placings()[number] = std::move(p);
}

void Ready_Placing(int index, qint64 nowMs) {
    const AuctionItem* item = Item_At(index);
    const auto second = Bid_Second_Ms(index);
    if (!item || item->ConfirmRequest.empty() || !second || nowMs < *second - kPlacingLeadMs) return;
    const std::string number = item->ItemNumber;
    auto found = placings().find(number);
    if (found != placings().end() && found->second.ready) return;
    if (found == placings().end() || !found->second.request.waiting() || !stillFits(number, found->second)) {
        if (!Disarm_Placing(number)) return;
        Placing p = armNew(index, second, modWinInet::Deadline::none());
        if (!p.request.waiting()) return;
        found = placings().insert_or_assign(number, std::move(p)).first;
    }
    Placing& p = found->second;
    // The mark first, with the bid: however the program ends from here, its
    // next start knows the bid may be out once its second has come.
    if (!TLMainItems::Mark_Bid_In_Flight(*item, *second)) return;
    p.request.refreshCookies();
    p.atMs = second;
    moveMoment(p);
    p.ready = true;
    p.request.allowToLeave(deadlineAfter(index, *second));
}

modWinInet::HttpRequest Send_Placing(int index, modWinInet::Deadline deadline, modWinInet::HttpDone done) {
    const AuctionItem& item = *Item_At(index);
    const std::string number = item.ItemNumber;
    auto found = placings().find(number);
    // A request that left is the bid's, whatever its item says now: it is never sent again.
    const auto takesOver = [&](Placing& p) {
        if (p.begun) return false;
        if (p.request.left()) return true;
        return p.request.waiting() && (p.ready || (p.confirm == item.ConfirmRequest && vb::EqualText(p.user, item.UserID)));
    };
    if (found == placings().end() || !takesOver(found->second)) {
        Disarm_Placing(number);
        found = placings().insert_or_assign(number, armNew(index, std::nullopt, deadline)).first;
    }
    Placing& p = found->second;
    if (!p.ready) {
        // Not made ready before its second: it leaves now.
        p.request.refreshCookies();
        p.atMs = std::nullopt;
        moveMoment(p);
        p.ready = true;
        p.request.allowToLeave(deadline);
    }
    // From here the bid is out: the sender sends it now, if it has not, and nothing takes it back.
    p.request.leaveNow();
    p.begun = true;
    if (p.reader->early) {
        modWinInet::HttpResult r = std::move(*p.reader->early);
        p.reader->early.reset();
        modWinInet::Run_Later([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    } else {
        p.reader->done = std::move(done);
    }
    return p.request.request();
}

bool Placing_Marked(const std::string& itemNumber) {
    const auto found = placings().find(itemNumber);
    return found != placings().end() && found->second.ready;
}

std::optional<qint64> Placing_Left_At(const std::string& itemNumber) {
    const auto found = placings().find(itemNumber);
    if (found == placings().end() || found->second.begun) return std::nullopt;
    return found->second.request.leftAtTick();
}

bool Placing_Under_Way(const std::string& itemNumber) {
    const auto found = placings().find(itemNumber);
    return found != placings().end() && found->second.ready && !found->second.begun;
}

bool Disarm_Placing(const std::string& itemNumber) {
    auto found = placings().find(itemNumber);
    if (found == placings().end()) return true;
    Placing& p = found->second;
    if (p.begun) {
        // Its placing has it; once that has read the answer, it is over.
        if (p.request.request().running()) return false;
    } else if (p.request.takeBack()) {
        const bool marked = p.ready;
        placings().erase(found);
        // Its mark says the bid may be out: the list, saved now, says it is not.
        if (marked) TLMainItems::Save_Auction_Items();
        return true;
    } else if (p.request.left()) {
        return false;  // out: its placing takes it over
    }
    placings().erase(found);
    return true;
}

void Check_Armed_Placings() {
    auto& all = placings();
    for (auto it = all.begin(); it != all.end();) {
        Placing& p = it->second;
        if (p.begun) {
            // Its placing reads the answer; the entry goes once the request has ended.
            if (!p.request.request().running()) it = all.erase(it);
            else ++it;
            continue;
        }
        if (!p.request.waiting()) {
            if (p.request.left()) {
                ++it;  // out: the placing takes it over (its answer waits for it)
                continue;
            }
            it = all.erase(it);  // ended (the session closed)
            continue;
        }
        const std::string number = it->first;
        if (!stillFits(number, p) || !(p.atMs = Bid_Second_Ms(p.indexHint))) {
            ++it;
            if (!Disarm_Placing(number))
                modTLMain::Write_Op_Log("Bid Sent Before Its Item Changed - Item " + number);
            continue;
        }
        moveMoment(p);
        ++it;
    }
}

size_t Armed_Placings() {
    size_t n = 0;
    for (const auto& [number, p] : placings()) n += !p.begun && p.request.waiting();
    return n;
}

void ResetArmedPlacingsForTests() {
    for (auto& [number, p] : placings())
        if (!p.request.takeBack()) p.request.request().cancel();
    placings().clear();
}

}  // namespace TLMainBids
