/*
 * Serves the bid host of the fake service: two POST handlers, one for the bid offer (MakeBid) and
 * one for the bid (AcceptBid), answer with pages this file builds, choosing the page from what a
 * test set for the item. The handlers and the setters share one State through a shared_ptr, so the
 * lambdas the service keeps hold it alive as long as they do. One mutex guards every field,
 * because handlers and a test's setters and readers may run at once. Each request is recorded
 * under the item read from its query before its answer is chosen.
 */
#include "fake_bid_pages.h"

#include <QByteArray>
#include <mutex>

#include "fake_item_pages.h"
#include "service/national_sites.h"

namespace testsupport {

// Per-item scripting and per-item request logs. Items without an entry in makeBid get the
// confirmation form; items without an entry in acceptBid get the highest-bidder page.
struct BidPages::State {
    mutable std::mutex lock;
    std::map<std::string, MakeBidAnswer> makeBid;
    // Always written together with makeBid by setMakeBid, so the MakeBid handler finds a count for
    // any item it finds an answer for. With times 2 the first two offers get the answer (2 to 1, 1
    // to 0) and the third gets Confirm; -1 is never counted down; 0 never gives the answer.
    std::map<std::string, int> makeBidTimes;  // offers left that get makeBid (-1: all)
    std::map<std::string, AcceptBidAnswer> acceptBid;
    std::map<std::string, std::vector<RecordedRequest>> makeBids;
    std::map<std::string, std::vector<RecordedRequest>> acceptBids;
    std::string minimumBid = "US $12.50";
    std::string currentBid = "US $31.00";
    std::string endedAt;  // the end the ended pages show, "" none
};

// The value of `key` in the query, decoded as the service decodes it.
std::string queryValue(const std::string& text, const std::string& key) {
    // A match counts only at the start of the text or right after '&' or '?', so "item" in
    // "xitem=1&item=2" skips the hit preceded by 'x', searches again from one past it, and returns
    // "2".
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(key + "=", from);
        if (at == std::string::npos) return {};
        if (at == 0 || text[at - 1] == '&' || text[at - 1] == '?') {
            const size_t start = at + key.size() + 1;
            const size_t end = text.find('&', start);
            const std::string raw = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Only %XX sequences are decoded, so a '+' stays a '+'; "a=1&item=4%2F2" gives "4/2",
            // and a value running to the end of the text takes everything after '='.
            return QByteArray::fromPercentEncoding(QByteArray::fromStdString(raw)).toStdString();
        }
        from = at + 1;
    }
}

// The same key written two ways: as HTML with an entity in the page, and form-encoded in the body
// a client returns.
const char* BidPages::keyInPage() { return "k9&amp;x+y/z= 1"; }
const char* BidPages::keySent() { return "k9%26x%2By%2Fz%3D+1"; }

// A search form with a "maxbidder" text input comes before the bid form, and an "after" input
// follows the button. The bid form's inputs mix quoting and spacing: a line break and spaces
// around '=' in one, an unquoted type and a single-quoted name in another.
std::string BidPages::confirmPage(const std::string& item, const std::string& maxBid) {
    return "<html><head><title>Review and Confirm Bid</title></head><body>\n"
           "<form action=\"/sch/i.html\" method=\"get\"><input type=\"text\" name=\"maxbidder\" value=\"tea\">\n"
           "<input type=\"submit\" value=\"Search\"></form>\n"
           "<h1>Review and confirm your bid</h1>\n"
           "<FORM method=\"post\" action=\"https://offer.ebay.com/ws/eBayISAPI.dll\">\n"
           "<input type=\"hidden\" name=\"MfcISAPICommand\" value=\"AcceptBid\">\n"
           "<input type=\"hidden\" name=\"item\" value=\"" + item + "\">\n"
           "<input type=\"hidden\"\r\n name = \"maxbid\" value=\"" + maxBid + "\">\n"
           "<input type=hidden name='key' value=\"" + keyInPage() + "\">\n"
           "<input type=\"submit\" name=\"confirmbid\" value=\"Confirm Bid\">\n"
           "<input type=\"hidden\" name=\"after\" value=\"never sent\">\n"
           "</FORM>\n</body></html>\n";
}

std::string BidPages::minimumBidPage(const std::string& amount) {
    return "<html><body><h1>Place a bid</h1>\n<div class=\"err\">"
           "<p>The following must be corrected before continuing:</p>\n"
           "<p>Your bid must be at least the minimum bid. Enter " + amount + " or more.</p></div>\n"
           "<form method=\"post\"><input type=\"text\" name=\"maxbid\" value=\"\">"
           "<input type=\"submit\" name=\"confirmbid\" value=\"Bid\"></form>\n</body></html>\n";
}

std::string BidPages::endedPage(const std::string& endedAt) {
    // With no end set, the page has no title and no "Ended:" line; otherwise the end is shown in
    // parentheses.
    if (endedAt.empty())
        return "<html><body><h1>Bidding</h1><p>Auction ended. You can no longer bid on this item.</p></body></html>\n";
    return "<html><head><title>Bidding | eBay</title></head><body><h1>Bidding</h1>"
           "<p>Auction ended. You can no longer bid on this item.</p><p>Ended: (" +
           endedAt + ")</p></body></html>\n";
}

std::string BidPages::endedAcceptPage(const std::string& endedAt) {
    // With no end set, this is the same page AcceptBidAnswer::Ended gets from acceptPage.
    if (endedAt.empty()) return acceptPage(AcceptBidAnswer::Ended, "");
    return "<html><head><title>Bid confirmation | eBay</title></head><body><p>Bidding has ended for this item.</p>"
           "<p>Ended: (" + endedAt + ")</p></body></html>\n";
}

std::string BidPages::serverErrorPage() {
    return "<html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server Error</h1>"
           "<p>The server encountered an internal error and was unable to complete your request.</p></body></html>\n";
}

std::string BidPages::acceptPage(AcceptBidAnswer answer, const std::string& currentBid) {
    switch (answer) {
    case AcceptBidAnswer::Outbid:
        return "<html><body><h1>Bid confirmation</h1><div><p>You've just been outbid.</p>"
               "<p>Current bid: " + currentBid + "</p><p>Another bidder set a higher maximum.</p></div></body></html>\n";
    case AcceptBidAnswer::HighBidder:
        return "<html><body><h1>Bid confirmation</h1><p>You're currently the highest bidder on this item.</p>"
               "</body></html>\n";
    case AcceptBidAnswer::Ended:
        return "<html><body><p>Bidding has ended for this item.</p></body></html>\n";
    case AcceptBidAnswer::Unavailable:
        return "<html><head><title>503 Service Unavailable</title></head><body><h1>Service Unavailable</h1>"
               "<p>The server is temporarily unable to service your request.</p></body></html>\n";
    case AcceptBidAnswer::NoOutcome:
        return "<html><body><h1>Bid confirmation</h1><p>We're having trouble showing this page.</p>"
               "<p>Current bid: " + currentBid + "</p></body></html>\n";
    // Empty reaches this branch and gets an empty body. Drop and Stall never get here through the
    // handler, which answers them with faults first.
    default:
        return {};
    }
}

BidPages::BidPages(FakeService& service, const std::string& host) : m_state(std::make_shared<State>()) {
    // An empty host falls back to the program's own bid host constant.
    const std::string h = host.empty() ? std::string(modTLMain::kBidHost) : host;
    auto state = m_state;
    service.handlePrefix(h, "POST", "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid", [state](const RecordedRequest& r) {
        const std::string item = queryValue(r.target, "item");
        MakeBidAnswer answer = MakeBidAnswer::Confirm;
        {
            std::lock_guard<std::mutex> g(state->lock);
            // Recorded before the answer is chosen, so offers that are dropped or stalled still
            // count in makeBids().
            state->makeBids[item].push_back(r);
            if (auto it = state->makeBid.find(item); it != state->makeBid.end()) {
                int& left = state->makeBidTimes[item];
                // The answer applies while the count is nonzero; only positive counts go down, so
                // -1 keeps it for every later offer.
                if (left != 0) answer = it->second;
                if (left > 0) --left;
            }
        }
        // Stays default-constructed except where a fault is set on it; an answer value outside the
        // enum also returns it as it is.
        ScriptedResponse s;
        switch (answer) {
        case MakeBidAnswer::Confirm: return ScriptedResponse::ok(confirmPage(item, queryValue(r.target, "maxbid")));
        case MakeBidAnswer::MinimumBid: {
            // The lock was let go above, so the amount is read again under a new hold; a setter
            // called in between is what this page shows.
            std::lock_guard<std::mutex> g(state->lock);
            return ScriptedResponse::ok(minimumBidPage(state->minimumBid));
        }
        case MakeBidAnswer::Ended: {
            std::lock_guard<std::mutex> g(state->lock);
            return ScriptedResponse::ok(endedPage(state->endedAt));
        }
        // A page with no form at all, so nothing on it can be taken for the bid form.
        case MakeBidAnswer::NoForm: return ScriptedResponse::ok("<html><body><p>Please sign in.</p></body></html>");
        // Nothing: the connection is closed without a response.
        case MakeBidAnswer::Nothing: s.fault = Fault::CloseAtOnce; return s;
        case MakeBidAnswer::Stall: s.fault = Fault::StallBeforeHeaders; return s;
        case MakeBidAnswer::ServerError: return ScriptedResponse::withStatus(500, serverErrorPage());
        // The listing-removed page comes from ItemPages' helper in fake_item_pages.h.
        case MakeBidAnswer::Removed: return ScriptedResponse::ok(removedItemPage(item));
        }
        return s;
    });
    service.handlePrefix(h, "POST", "/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid", [state](const RecordedRequest& r) {
        const std::string item = queryValue(r.target, "item");
        AcceptBidAnswer answer = AcceptBidAnswer::HighBidder;
        // Copied while the lock is held, so the page is built afterwards without holding the lock.
        std::string current, endedAt;
        {
            std::lock_guard<std::mutex> g(state->lock);
            // As with offers, every bid is logged before the answer is chosen, including the ones
            // that are dropped or stalled.
            state->acceptBids[item].push_back(r);
            if (auto it = state->acceptBid.find(item); it != state->acceptBid.end()) answer = it->second;
            current = state->currentBid;
            endedAt = state->endedAt;
        }
        // The ended page is a 200 whether or not an end time is set.
        if (answer == AcceptBidAnswer::Ended) return ScriptedResponse::ok(endedAcceptPage(endedAt));
        ScriptedResponse s;
        if (answer == AcceptBidAnswer::Drop) {
            s.fault = Fault::CloseAtOnce;
            return s;
        }
        if (answer == AcceptBidAnswer::Stall) {
            s.fault = Fault::StallBeforeHeaders;
            return s;
        }
        // Only Unavailable gets a non-200 status; NoOutcome and Empty come back as 200.
        if (answer == AcceptBidAnswer::Unavailable)
            return ScriptedResponse::withStatus(503, acceptPage(answer, current));
        return ScriptedResponse::ok(acceptPage(answer, current));
    });
}

void BidPages::setMakeBid(const std::string& item, MakeBidAnswer answer, int times) {
    std::lock_guard<std::mutex> g(m_state->lock);
    // A later call replaces both the answer and the remaining count.
    m_state->makeBid[item] = answer;
    m_state->makeBidTimes[item] = times;
}

void BidPages::setAcceptBid(const std::string& item, AcceptBidAnswer answer) {
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->acceptBid[item] = answer;
}

void BidPages::setMinimumBid(const std::string& amount) {
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->minimumBid = amount;
}

void BidPages::setEndedAt(const std::string& endedAt) {
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->endedAt = endedAt;
}

void BidPages::setCurrentBid(const std::string& amount) {
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->currentBid = amount;
}

// The counts go through copies of the logs, taken while the lock is held.
size_t BidPages::makeBids(const std::string& item) const { return makeBidRequests(item).size(); }
size_t BidPages::acceptBids(const std::string& item) const { return acceptBidRequests(item).size(); }

std::vector<RecordedRequest> BidPages::acceptBidRequests(const std::string& item) const {
    std::lock_guard<std::mutex> g(m_state->lock);
    const auto it = m_state->acceptBids.find(item);
    // Returns a copy, so a caller can read it while handlers keep appending; an item never seen
    // gives an empty list.
    return it == m_state->acceptBids.end() ? std::vector<RecordedRequest>{} : it->second;
}

std::vector<RecordedRequest> BidPages::makeBidRequests(const std::string& item) const {
    std::lock_guard<std::mutex> g(m_state->lock);
    const auto it = m_state->makeBids.find(item);
    return it == m_state->makeBids.end() ? std::vector<RecordedRequest>{} : it->second;
}

}  // namespace testsupport
