/*
 * Holds at most one deferred request by name in TLMainState::PendingRequest and runs it from the
 * request handler timer, while the scan timer calls ScanItems_Timer on boundaries aligned to
 * kScanItemsIntervalMs of program time. Attach_Bid_Timers must come before the enabling calls,
 * which do nothing on unattached timers. Filing a request takes a BusyHold, enables the handler
 * timer, and the handler's one run hands that hold to the request's work.
 */
#include "bidding/deferred_requests.h"

#include "bidding/bid_engine_links.h"
#include "bidding/bid_scheduler.h"
#include "bidding/end_of_auction.h"
#include "foundation/bid_engine_state.h"
#include "foundation/busy_holds.h"
#include "foundation/main_window_link.h"
#include "items/auction_item.h"
#include "platform/test_resets.h"
#include "platform/timers.h"

namespace TLMainBids {
namespace {

// Allocated on the first call to slot(); the hold is empty while no filed request waits.
struct Slot {
    platform::Timer* scanItems = nullptr;
    platform::Timer* requestHandler = nullptr;
    TLMainState::BusyHold hold;  // taken when the request was filed, handed to its work
};
Slot& slot() {
    static auto* s = new Slot();
    return *s;
}

void enableRequestHandler() {
    if (platform::Timer* t = slot().requestHandler) {
        t->setInterval(kRequestHandlerIntervalMs);
        t->setEnabled(true);
    }
}

// Clears the slot only while it still holds this name, so a request filed after it is kept.
void emptySlot(const char* name) {
    if (TLMainState::PendingRequest == name) TLMainState::PendingRequest.clear();
}

}  // namespace

void Attach_Bid_Timers(platform::Timer* scanItems, platform::Timer* requestHandler) {
    Slot& s = slot();
    s.scanItems = scanItems;
    s.requestHandler = requestHandler;
    // Each scan realigns the timer, so drift in one tick does not carry into the next.
    if (scanItems) {
        scanItems->setHandler([] {
            ScanItems_Timer();
            Realign_Scan_Timer();
        });
        scanItems->setPrecise(true);
        scanItems->setInterval(kScanItemsIntervalMs);
    }
    if (requestHandler) {
        requestHandler->setHandler(RequestHandler_Timer);
        requestHandler->setInterval(kRequestHandlerIntervalMs);
    }
}

void Enable_Bid_Scheduler() {
    if (platform::Timer* t = slot().scanItems) {
        t->setInterval(Ms_To_Next_Scan(Program_Now_Ms()));
        t->setEnabled(true);
    }
}

// The double modulo keeps the offset in [0, interval) even for negative times, so the result is 1
// to the interval. With an interval of 1000, 12345 gives 655 and -200 gives 200.
int Ms_To_Next_Scan(qint64 nowMs) {
    const qint64 into = ((nowMs % kScanItemsIntervalMs) + kScanItemsIntervalMs) % kScanItemsIntervalMs;
    return static_cast<int>(kScanItemsIntervalMs - into);
}

void Realign_Scan_Timer() {
    platform::Timer* t = slot().scanItems;
    // A detached or disabled scan timer is left as it is.
    if (!t || !t->enabled()) return;
    t->setInterval(Ms_To_Next_Scan(Program_Now_Ms()));
}

void Detach_Bid_Timers() {
    Slot& s = slot();
    // The timers are stopped before being forgotten, so neither fires into this module afterwards.
    if (s.scanItems) s.scanItems->setEnabled(false);
    if (s.requestHandler) s.requestHandler->setEnabled(false);
    s.scanItems = nullptr;
    s.requestHandler = nullptr;
}

bool Request_Slot_Empty() { return TLMainState::PendingRequest.empty(); }

void File_Request(const std::string& name) {
    // A second request while one waits is dropped, not queued.
    if (!Request_Slot_Empty()) return;
    if (name == "DoUpdateItems") slot().hold = TLMainState::BusyHold(TLMainState::UpdateBusy);
    TLMainState::PendingRequest = name;
    enableRequestHandler();
}

void File_Update_Bid_Request(int index) {
    const TLMainItems::AuctionItem* item = TLMainItems::Item_At(index);
    if (!item || !Request_Slot_Empty()) return;
    slot().hold = TLMainState::BusyHold(TLMainState::DownloadBusy);
    TLMainState::PendingRequest = "DoUpdateBid";
    // The number is kept beside the index; the handler passes only the number to UpdateBid.
    TLMainState::PendingRequestItem = static_cast<int16_t>(index);
    PendingRequestItemNumber = item->ItemNumber;
    enableRequestHandler();
}

void RequestHandler_Timer() {
    if (platform::Timer* t = slot().requestHandler) t->setEnabled(false);  // one run per request
    const std::string request = TLMainState::PendingRequest;
    // The hold leaves the slot here, so it is released by the request's own work or at the end of
    // this branch.
    TLMainState::BusyHold hold = std::move(slot().hold);
    if (request == "DoAddItem") {
        bidLink<DeferredOperations>().Add_Auction_Item();
        emptySlot("DoAddItem");
    } else if (request == "DoUpdateBid") {
        // The update runs on its own requests; the slot keeps its name until the last step.
        UpdateBid(PendingRequestItemNumber, std::move(hold), [] { emptySlot("DoUpdateBid"); });
    } else if (request == "DoUpdateItems") {
        // The UpdateBusy hold is kept until UpdateItems returns.
        bidLink<DeferredOperations>().UpdateItems();
        hold.release();
        emptySlot("DoUpdateItems");
    } else {
        // An unknown name is cleared, so it cannot block later requests.
        TLMainState::PendingRequest.clear();
    }
}

void ResetDeferredRequestsForTests() {
    slot().hold = TLMainState::BusyHold();
    TLMainState::PendingRequest.clear();
    TLMainState::PendingRequestItem = 0;
    PendingRequestItemNumber.clear();
}

}  // namespace TLMainBids

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetDeferredRequestsForTestsReset(platform::ResetFloor::Bidding, "TLMainBids::ResetDeferredRequestsForTests",
    [] { TLMainBids::ResetDeferredRequestsForTests(); });
}  // namespace
