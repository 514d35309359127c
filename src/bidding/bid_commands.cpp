// The bid set-up dialog's commands: Set Bid, Cancel Bid, Validate, Bid Now, Refresh Item and
// Clear (group).
#include "bidding/bid_commands.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "bidding/bid_engine_links.h"
#include "bidding/bid_form.h"
#include "bidding/bid_groups.h"
#include "bidding/bid_scheduler.h"
#include "bidding/bid_validation.h"
#include "foundation/bid_engine_state.h"
#include "foundation/config_store.h"
#include "foundation/locale_dates.h"
#include "foundation/logs.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/item_grid_link.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "platform/message_box.h"
#include "platform/test_resets.h"
#include "platform/timers.h"

namespace TLMainBids {

namespace {

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The parts of a text between the marks (the text itself when the mark is empty or absent).
std::vector<std::string> splitAt(const std::string& s, const std::string& mark) {
    if (mark.empty()) return {s};
    return vb::Split(s, mark);
}

// Thousands marks that are blanks of some width all stand for one another.
std::string unifyBlanks(std::string s, const std::string& groupMark) {
    static const char* const blanks[] = {"\xC2\xA0", "\xE2\x80\xAF", " "};
    bool blankMark = false;
    for (const char* b : blanks) blankMark = blankMark || groupMark == b;
    if (!blankMark) return s;
    for (const char* b : blanks) s = vb::Replace(s, b, groupMark);
    return s;
}

std::string groupedThousands(const std::string& digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

BidAmount Canonical_Bid_Amount(const std::string& typed, bool wholeUnits) {
    std::string s = vb::Trim(typed);
    if (s.empty()) return {AmountCheck::Empty, {}};
    if (s[0] == '$') s = vb::Trim(s.substr(1));
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s = vb::Trim(s.substr(1));
    }
    const std::string decimalMark = modTLMain::Get_Locale_Decimal().empty() ? "." : modTLMain::Get_Locale_Decimal();
    const std::string groupMark = modTLMain::Get_Locale_Thousand();
    s = unifyBlanks(s, groupMark);

    const std::vector<std::string> halves = splitAt(s, decimalMark);
    if (halves.size() > 2) return {AmountCheck::NotANumber, {}};
    const std::string whole = halves[0];
    const std::string fraction = halves.size() == 2 ? halves[1] : "";
    if (!fraction.empty() && !allDigits(fraction)) return {AmountCheck::NotANumber, {}};
    if (whole.empty() && fraction.empty()) return {AmountCheck::NotANumber, {}};

    // Thousands marks only between groups of three digits.
    std::string digits;
    if (!whole.empty()) {
        const std::vector<std::string> groups = groupMark.empty() ? std::vector<std::string>{whole} : splitAt(whole, groupMark);
        for (size_t i = 0; i < groups.size(); ++i) {
            const std::string& g = groups[i];
            if (!allDigits(g)) return {AmountCheck::NotANumber, {}};
            if (groups.size() > 1 && (i == 0 ? g.size() > 3 : g.size() != 3)) return {AmountCheck::NotANumber, {}};
            digits += g;
        }
    }
    if (negative) return {AmountCheck::Improper, {}};
    if (fraction.size() > 2) return {AmountCheck::Improper, {}};
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 13) return {AmountCheck::Improper, {}};
    const std::string cents = (fraction + "00").substr(0, 2);
    if (digits.empty() && cents == "00") return {AmountCheck::Improper, {}};
    if (wholeUnits && cents != "00") return {AmountCheck::Improper, {}};
    const std::string units = groupedThousands(digits.empty() ? "0" : digits);
    return {AmountCheck::Ok, wholeUnits ? units : units + "." + cents};
}

bool Whole_Units_Price(const std::string& currentPrice) { return currentPrice.find("NT$") != std::string::npos; }

std::optional<int> Bid_Quantity(const std::string& typed) {
    const std::string s = vb::Trim(typed);
    if (!allDigits(s) || s.size() > 4) return std::nullopt;
    const int n = std::stoi(s);
    if (n < 1 || n > 9999) return std::nullopt;
    return n;
}

namespace {

// Bid Now: the bids whose validation runs, each placed (or reported) once its validation ends.
struct ManualBid {
    std::string item;
    QPointer<BidForm> form;
    std::string user;    // the user it was validated for: placed under that user's session only
    std::string amount;  // the amount it was validated for
};

struct ManualBids {
    std::vector<ManualBid> waiting;
    platform::Timer poll;
};

ManualBids& manualBids() {
    static auto* m = new ManualBids();
    return *m;
}

constexpr int kManualBidPollMs = 100;

// A request of the item's bid runs, its offer is handed to the sender, or Bid Now waits for it.
bool requestUnderWay(const TLMainItems::AuctionItem& item) {
    return Bid_Request_Running(item.ItemNumber) ||
           TLMainItems::Bid_Under_Way(TLMainItems::Bid_State_Of(item, std::nullopt)) ||
           Manual_Bid_Waiting(item.ItemNumber);
}

void saveAndRedraw() {
    bidLink<PowerControl>().Set_Next_Bid_Wakeup();
    TLMainItems::Save_Auction_Items();
    TLMainItems::itemGrid().loadItemGrid();
}

// Goes on with a manual bid whose validation has ended: places it when it was validated.
void finishManualBid(const ManualBid& bid) {
    const int index = TLMainItems::FindItemIndex(bid.item);
    TLMainItems::AuctionItem* item = TLMainItems::Item_At(index);
    if (item && item->BidStatus == "Bid Validated" && vb::EqualText(item->UserID, bid.user)) {
        // The confirm request belongs to the session of the user it was validated for, whoever
        // is the program's user by now.
        modTLMain::Write_Op_Log("Placing Manual Bid for Item - " + item->ItemNumber);
        Place_Bid(index);
        TLMainItems::itemGrid().loadItemGrid();
    } else if (item && item->BidStatus == "Bid Validated") {
        // Validated for a user who is no longer the item's bidder: not placed, and not left
        // validated with no bid second to come (nothing would ever place or update it).
        modTLMain::Write_Op_Log("Manual Bid Not Placed - Item " + item->ItemNumber + " - User Changed");
        TLMainItems::Validation_Failed(index);
        TLMainItems::itemGrid().loadItemGrid();
    } else if (item &&
               (item->BidStatus == "Placing Bid" || (item->BidStatus == "Bid Placed" && item->MaxBid == bid.amount))) {
        // The scheduler reached the bid second first and placed it: nothing to add.
        TLMainItems::itemGrid().loadItemGrid();
    } else {
        // Its validation failed (a bid placed before it, standing again, is the item's bid: its
        // result is read after the end).
        TLMainItems::itemGrid().loadItemGrid();
        platform::MsgBox(kValidationFailed, platform::vbSystemModal, "Bid Failed");
    }
    if (bid.form) bid.form->cmdRefresh_Click();
}

void pollManualBids() {
    ManualBids& m = manualBids();
    std::vector<ManualBid> done;
    for (auto it = m.waiting.begin(); it != m.waiting.end();) {
        if (Bid_Request_Running(it->item)) {
            ++it;
        } else {
            done.push_back(*it);
            it = m.waiting.erase(it);
        }
    }
    if (m.waiting.empty()) m.poll.setEnabled(false);
    for (const ManualBid& bid : done) finishManualBid(bid);
}

}  // namespace

bool Manual_Bid_Waiting(const std::string& itemNumber) {
    const auto& w = manualBids().waiting;
    return std::any_of(w.begin(), w.end(), [&](const ManualBid& b) { return b.item == itemNumber; });
}

void ResetBidCommandsForTests() {
    manualBids().waiting.clear();
    manualBids().poll.setEnabled(false);
}

}  // namespace TLMainBids

using namespace TLMainBids;

namespace {

int box(const char* text, int style = platform::vbSystemModal, const char* title = platform::kProgramTitle) {
    return platform::MsgBox(text, style, title);
}

// The result options the dialog shows: 1 e-mail the result, 2 sleep after the bid.
std::string resultOptions(const BidForm& f) {
    return std::to_string((f.chkEmailOpt->isChecked() ? 1 : 0) + 2 * (f.chkShutDnOpt->isChecked() ? 1 : 0));
}

// A validation or placing runs for one of the items: their set-up stays as it is until it ends
// (its answer would otherwise overwrite the new set-up). True when refused, after saying so.
bool refusedWhileRequestRuns(const std::vector<std::string>& numbers) {
    const TLMainItems::ItemsByNumber where;
    for (const std::string& number : numbers) {
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(where.indexOf(number));
        if (it && requestUnderWay(*it)) {
            box(kRequestInProgress, platform::vbSystemModal + platform::vbExclamation);
            return true;
        }
    }
    return false;
}

// The items among `numbers` whose bid is placed while their auctions run: the user's to raise.
std::vector<std::string> placedBids(const std::vector<std::string>& numbers) {
    std::vector<std::string> placed;
    const TLMainItems::ItemsByNumber where;
    for (const std::string& number : numbers)
        if (TLMainItems::Bid_State(where.indexOf(number)) == TLMainItems::BidState::Placed) placed.push_back(number);
    return placed;
}

// The bid of item `index` was placed while the command's questions waited (the scheduler reached its
// second): the user's new bid was for a bid still to go out, so it is not set up anew on the placed
// one. Why, or "" when it was not.
std::string placedMeanwhile(int index, const std::vector<std::string>& placedBefore) {
    const TLMainItems::AuctionItem* it = TLMainItems::Item_At(index);
    if (!it || TLMainItems::Bid_State(index) != TLMainItems::BidState::Placed) return {};
    if (std::find(placedBefore.begin(), placedBefore.end(), it->ItemNumber.str()) != placedBefore.end()) return {};
    return "The bid on item " + it->ItemNumber + " has been placed: its result is read after the auction ends";
}

// The largest lead time an item record holds (seconds, a 32-bit number).
constexpr double kMaxLeadTime = 2147483647.0;

// The items a move of the dialog may not be made on, each with why (the bid's life decides).
struct Refused {
    std::vector<std::string> reasons;
    std::vector<int> allowed;  // the indexes it may be made on
};

// `placedBefore`: the bids placed when the command began, when its questions may have waited.
Refused sortOut(const std::vector<std::string>& numbers, TLMainItems::BidMove move, bool skipFixedPrice,
                const std::vector<std::string>* placedBefore = nullptr) {
    Refused r;
    const TLMainItems::ItemsByNumber where;
    for (const std::string& number : numbers) {
        const int index = where.indexOf(number);
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(index);
        if (!it || (skipFixedPrice && it->ListingType == "BIN")) continue;
        std::string why = placedBefore ? placedMeanwhile(index, *placedBefore) : std::string();
        if (why.empty()) why = TLMainItems::Bid_Move_Refusal(index, move, UserState::CurrentUserID);
        if (why.empty())
            r.allowed.push_back(index);
        else
            r.reasons.push_back(why);
    }
    return r;
}

// Tells the user which bids stand at the service though their items' bids were cancelled: their
// results are read and told after their auctions end.
void tellStanding(const std::vector<std::string>& standing) {
    if (standing.empty()) return;
    std::string text;
    for (const std::string& line : standing) text += (text.empty() ? "" : "\r\n") + line + ".";
    text += "\r\n\r\nA bid at the service can't be taken back: " +
            std::string(standing.size() == 1 ? "its result is" : "their results are") +
            " read and told after the auction ends.";
    platform::MsgBox(text, platform::vbSystemModal + platform::vbInformation, "Cancel Bid");
}

// Tells the user which items a move left as they were, and why; `others` when it was made on
// the rest of them.
void tellLeft(const std::vector<std::string>& reasons, bool others) {
    if (reasons.empty()) return;
    std::string text;
    if (reasons.size() == 1 && !others) {
        text = "Error! " + reasons.front() + ".\r\n\r\nThe item is left as it is.";
    } else {
        text = std::string("Error! ") +
               (reasons.size() == 1 ? "This item is left as it is" : "These items are left as they are") + ":\r\n";
        for (const std::string& why : reasons) text += "\r\n    " + why + ".";
        if (others) text += "\r\n\r\nThe others were changed.";
    }
    platform::MsgBox(text, platform::vbSystemModal + platform::vbExclamation);
}

// A group whose members end too close together for one result to be counted before the next bid
// goes out is named when it is set up, with the pairs that are too close: those bids may all go
// out, and all may win.
void tellGroupEndsTooClose(const std::vector<std::string>& armed) {
    const TLMainItems::ItemsByNumber where;
    const TLMainItems::AuctionItem* first = nullptr;
    for (const std::string& number : armed)
        if ((first = TLMainItems::Item_At(where.indexOf(number))) && !first->BidGroup.empty()) break;
    if (!first || first->BidGroup.empty()) return;
    const std::string group = first->BidGroup;
    const std::vector<std::string> pairs = modBidGroups::Group_Ends_Too_Close(group, first->UserID);
    if (pairs.empty()) return;
    std::string text = "Warning! The bids of group \"" + group +
                       "\" end too close together for the result of one to be known before the next goes out:\r\n";
    std::string logged;
    for (const std::string& line : pairs) {
        text += "\r\n    " + line;
        logged += (logged.empty() ? "" : "; ") + line;
    }
    text += "\r\n\r\nA result is counted only when it comes at least " + std::to_string(kResultBeforeBidMs / 1000) +
            " seconds before the group's next bid, so these bids may all go out and all may win.";
    modTLMain::Write_Op_Log("Wintally - Group " + group + " - Ends Too Close - " + logged);
    platform::MsgBox(text, platform::vbSystemModal + platform::vbExclamation, kGroupEndsTooCloseTitle);
}

}  // namespace

void BidForm::OKBid_Click() {
    const int shown = dialogIndex();
    const TLMainItems::AuctionItem* item = TLMainItems::Item_At(shown);
    if (!item) {
        box(kItemNotFound);
        return;
    }
    if (refusedWhileRequestRuns(m_items)) return;
    // The bids placed now are the user's to raise; one placed while a question below waits is not.
    const std::vector<std::string> placedBefore = placedBids(m_items);
    // 1. An amount.
    if (MaxBidAmt->text().isEmpty()) {
        box(kMissingBidAmount);
        return;
    }
    // 2. The auction still runs.
    const std::optional<long> left = TLMainItems::Remaining_Secs_Of(item->EndTime);
    if (!left) {
        box(kItemEndUnknown, platform::vbSystemModal + platform::vbExclamation);
        return;
    }
    if (*left <= 0) {
        box(kItemClosed, platform::vbSystemModal + platform::vbExclamation, "Auction Item Closed");
        return;
    }
    // 3. A proper amount for every item it goes to (an "NT$" item keeps whole units).
    const std::string typed = MaxBidAmt->text().toStdString();
    const TLMainItems::ItemsByNumber where;
    for (const std::string& number : m_items) {
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(where.indexOf(number));
        if (it && Canonical_Bid_Amount(typed, Whole_Units_Price(it->CurrentPrice)).check != AmountCheck::Ok) {
            box(kImproperBidAmount, platform::vbSystemModal, "Improper Bid Amount");
            return;
        }
    }
    // 4. A quantity.
    const std::optional<int> quantity = Bid_Quantity(ItemQtyBox->text().toStdString());
    if (!quantity) {
        box(kInvalidQuantity);
        return;
    }
    // 5, 6. The lead time: at least 3 seconds.
    if (vb::Trim(txtBidTimeMin->text().toStdString()).empty()) txtBidTimeMin->setText("0");
    const std::string minutes = vb::Trim(txtBidTimeMin->text().toStdString());
    const std::string seconds = vb::Trim(txtBidTimeSec->text().toStdString());
    if (!vb::IsNumeric(minutes) || !vb::IsNumeric(seconds)) {
        box(kBidTimeFormat, platform::vbSystemModal + platform::vbCritical, "Bid Time Error");
        return;
    }
    // A lead time the item's record cannot hold would wrap round to a negative number.
    const double typedLead = vb::CDbl(minutes) * 60 + vb::CDbl(seconds);
    if (!(std::fabs(vb::CDbl(minutes)) <= kMaxLeadTime && std::fabs(vb::CDbl(seconds)) <= kMaxLeadTime &&
          typedLead <= kMaxLeadTime)) {
        box(kBidTimeFormat, platform::vbSystemModal + platform::vbCritical, "Bid Time Error");
        return;
    }
    BidMinutes = vb::CLng(vb::CDbl(minutes));
    BidSeconds = vb::CLng(vb::CDbl(seconds));
    const long leadTime = BidMinutes * 60 + BidSeconds;
    if (BidMinutes + BidSeconds == 0) {
        box(kBidTimeZero, platform::vbSystemModal + platform::vbCritical, "Bid Time Error");
        return;
    }
    if (leadTime < 3) {
        box(kBidTimeLow, platform::vbSystemModal + platform::vbCritical, "Bid Time Low");
        return;
    }
    // A lead time at or beyond the time left bids at once: that is Bid Now, and asked as such.
    if (leadTime >= *left &&
        box(kBidNowWarning, platform::vbSystemModal + platform::vbYesNo + platform::vbDefaultButton2, "PLACE BID NOW") !=
            platform::vbYes)
        return;
    // The group choice must be one the groups can take before anything is written.
    const std::string group = vb::Trim(WTGroups->currentText().toStdString());
    const std::string control = vb::Trim(WTCtrlGroups->currentText().toStdString());
    if (!group.empty()) {
        if (!modBidGroups::Valid_Group_Name(group) || !modBidGroups::Valid_Group_Name(control)) {
            box(modBidGroups::kInvalidGroupName);
            return;
        }
        if (vb::EqualText(group, control)) {
            box(modBidGroups::kGroupControlsItself);
            return;
        }
    }

    // 7, 8. The lead time and the dial choice are remembered for the next bid.
    modTLC::Set_Config_Value("Options", "LastBidTime", leadTime);
    if (AutoDial->isEnabled() && !AutoDial->isChecked() &&
        box(kAutoDialNotSet, platform::vbSystemModal + platform::vbYesNo + platform::vbQuestion, "Auto Dial Not Set") ==
            platform::vbYes)
        AutoDial->setChecked(true);
    modTLC::Set_Config_Value("Options", "LastAutoDial", AutoDial->isChecked() ? 1 : 0);
    // The scheduler goes on while the questions above wait: a request it started meanwhile refuses.
    if (refusedWhileRequestRuns(m_items)) return;

    // The items the dialog was opened for that may be armed, found again by their numbers: the
    // bid's life refuses one that is out (placed, its result awaited or recorded) or whose auction
    // has ended; those are left as they are, and the user is told why.
    const Refused sorted = sortOut(m_items, TLMainItems::BidMove::Arm, true, &placedBefore);
    std::vector<std::string> leftAsTheyAre = sorted.reasons;
    std::vector<std::string> armable;
    for (int index : sorted.allowed) armable.push_back(TLMainItems::Items[static_cast<size_t>(index)].ItemNumber);
    if (armable.empty()) {
        tellLeft(leftAsTheyAre, false);
        return;
    }
    std::vector<int> indexes;
    const TLMainItems::ItemsByNumber armed;
    for (const std::string& number : armable)
        if (const int index = armed.indexOf(number); TLMainItems::Item_At(index)) indexes.push_back(index);

    // 10. The group choice, before anything is armed: its questions keep no bid of these items
    // waiting under a box, and a choice the group refuses (the wins at or below those counted, or
    // "No" to the new count) changes nothing on any item and leaves the dialog open for a change.
    if (!group.empty() &&
        !modBidGroups::Apply_Bid_Group(group, control, WTReqWins->currentText().toStdString(), indexes))
        return;

    // 9. Every item the dialog was opened for and may arm is armed (found again: the group's
    // question may have waited).
    const std::string options = resultOptions(*this);
    const TLMainItems::ItemsByNumber now;
    for (const std::string& number : armable) {
        const int index = now.indexOf(number);
        const TLMainItems::AuctionItem* it = TLMainItems::Item_At(index);
        if (!it) continue;
        TLMainItems::BidSetup setup;
        setup.maxBid = Canonical_Bid_Amount(typed, Whole_Units_Price(it->CurrentPrice)).canonical;
        setup.quantity = std::to_string(*quantity);
        setup.user = UserState::CurrentUserID;
        setup.afterBidOptions = options;
        setup.leadSecs = static_cast<int32_t>(leadTime);
        if (AutoDial->isEnabled()) setup.dialBeforeBid = static_cast<int16_t>(AutoDial->isChecked() ? 1 : 0);
        if (std::string why = placedMeanwhile(index, placedBefore); !why.empty()) {
            leftAsTheyAre.push_back(why);
            continue;
        }
        if (const std::string why = TLMainItems::Arm_Bid(index, setup); !why.empty()) {
            leftAsTheyAre.push_back(why);
            continue;
        }
        // Armed for the current user: held back by its controlling group as the group's others are.
        if (!group.empty()) TLMainItems::Hold_Bid(index, !control.empty());
    }
    // 11. One log line, from the shown item (or, when it was left as it was, the first one armed).
    const bool shownArmed = std::find(armable.begin(), armable.end(), m_dialogItem) != armable.end();
    if (const TLMainItems::AuctionItem* it =
            TLMainItems::Item_At(shownArmed ? dialogIndex() : TLMainItems::FindItemIndex(armable.front()))) {
        std::string line = multipleItems() ? "Multiple Bid Setup - Amt " + it->MaxBid
                                           : "Bid Setup - " + UserState::CurrentUserID + " - " + it->ItemNumber + " - " +
                                                 it->EndTime + " - " + it->MaxBid;
        line += " - " + std::to_string(it->BidTimeSecs) + " - " + it->AfterBidOptions + " - " +
                std::to_string(it->DialBeforeBid);
        if (!it->BidGroup.empty())
            line += " - " + it->BidGroup + " - " + it->ControlGroup + " - " + std::to_string(it->GroupNeed);
        modTLMain::Write_Op_Log(line);
    }
    // 12, 13.
    saveAndRedraw();
    // A group whose results can't all be counted before its next bid goes out is named.
    if (!group.empty()) tellGroupEndsTooClose(armable);
    tellLeft(leftAsTheyAre, true);
    close();
}

void BidForm::CancelBid_Click() {
    if (refusedWhileRequestRuns(m_items)) return;
    // A bid that is out (placed, its result awaited or recorded) is never cancelled: it is left as
    // it is, and the user told why.
    const Refused sorted = sortOut(m_items, TLMainItems::BidMove::Disarm, false);
    std::vector<std::string> left = sorted.reasons;
    // A bid placed while its auction runs stands at the service whatever is cancelled here: the item
    // keeps it as its bid (placed), and its result is read after the end.
    std::vector<std::string> standing, standingLogged;
    int cancelled = 0;
    for (int index : sorted.allowed) {
        const std::string stands = TLMainItems::Bid_Standing_At_Service(index);
        const std::string number = TLMainItems::Items[static_cast<size_t>(index)].ItemNumber;
        if (const std::string why = TLMainItems::Disarm_Bid(index); !why.empty()) {
            left.push_back(why);
            continue;
        }
        ++cancelled;
        if (stands.empty()) continue;
        standing.push_back("The bid of " + stands + " on item " + number + " stands at the service");
        standingLogged.push_back("Bid Stands At The Service - Item " + number + " - Amt. " + stands);
    }
    if (cancelled == 0) {
        tellLeft(left, false);
        return;
    }
    modTLMain::Write_Op_Log(multipleItems() ? std::string("Multiple Manual Bid Cancellation")
                                            : "Bid Cancelled - Item " + m_dialogItem);
    for (const std::string& line : standingLogged) modTLMain::Write_Op_Log(line);
    saveAndRedraw();
    tellStanding(standing);
    tellLeft(left, true);
    close();
}

bool BidForm::ValidateBid() {
    const int index = dialogIndex();
    TLMainItems::AuctionItem* item = TLMainItems::Item_At(index);
    if (!item) {
        box(kItemNotFound);
        return false;
    }
    const BidAmount amount = Canonical_Bid_Amount(MaxBidAmt->text().toStdString(), Whole_Units_Price(item->CurrentPrice));
    if (amount.check == AmountCheck::Empty || amount.check == AmountCheck::NotANumber) {
        box(kNoBidEntered);
        return false;
    }
    if (amount.check != AmountCheck::Ok) {
        box(kImproperBidAmount, platform::vbSystemModal, "Improper Bid Amount");
        return false;
    }
    if (MaxBidAmt->text().startsWith('$')) MaxBidAmt->setText(MaxBidAmt->text().mid(1));
    const std::optional<int> quantity = Bid_Quantity(ItemQtyBox->text().toStdString());
    if (!quantity) {
        box(kInvalidQuantity);
        return false;
    }
    if (requestUnderWay(*item)) {
        box(kRequestInProgress, platform::vbSystemModal + platform::vbExclamation);
        return false;
    }
    if (!TLMainItems::Remaining_Secs_Of(item->EndTime)) {
        box(kItemEndUnknown, platform::vbSystemModal + platform::vbExclamation);
        return false;
    }
    if (const std::string why =
            TLMainItems::Change_Bid(index, amount.canonical, std::to_string(*quantity), UserState::CurrentUserID,
                                    resultOptions(*this));
        !why.empty()) {
        tellLeft({why}, false);
        return false;
    }
    Validate_Bid(index);
    // A validation that did not begin leaves a placed bid standing as the item's bid, as it was.
    if (TLMainItems::Bid_State(index) == TLMainItems::BidState::None &&
        !TLMainItems::Items[static_cast<size_t>(index)].StandingBid.empty())
        TLMainItems::Earlier_Bid_Stands(index);
    return true;
}

// The dialog's item when it can take a bid request now, else 0 after saying why.
const TLMainItems::AuctionItem* BidForm::itemFreeForRequest() {
    const TLMainItems::AuctionItem* item = TLMainItems::Item_At(dialogIndex());
    if (!item) {
        box(kItemNotFound);
        return nullptr;
    }
    if (requestUnderWay(*item)) {
        box(kRequestInProgress, platform::vbSystemModal + platform::vbExclamation);
        return nullptr;
    }
    // A bid that is out is never placed again: the dialog says why.
    if (const std::string why =
            TLMainItems::Bid_Move_Refusal(dialogIndex(), TLMainItems::BidMove::Change, UserState::CurrentUserID);
        !why.empty()) {
        tellLeft({why}, false);
        return nullptr;
    }
    return item;
}

void BidForm::ManBid_Click() {
    const TLMainItems::AuctionItem* item = itemFreeForRequest();
    if (!item) return;
    const std::vector<std::string> placedBefore = placedBids({m_dialogItem});
    const int yesNoNo = platform::vbSystemModal + platform::vbYesNo + platform::vbDefaultButton2;  // 4356
    if (box(kBidNowWarning, yesNoNo, "PLACE BID NOW") != platform::vbYes) return;
    // The scheduler may have placed the bid while the question was up: it is then not placed again.
    if (const std::string why = placedMeanwhile(dialogIndex(), placedBefore); !why.empty()) {
        tellLeft({why}, false);
        return;
    }
    item = itemFreeForRequest();
    if (!item) return;
    if (!ValidateBid()) return;

    // The bid is placed once its validation has ended (the validation runs on its own; this
    // dialog and everything else go on meanwhile).
    ManualBids& m = manualBids();
    const TLMainItems::AuctionItem* validating = TLMainItems::Item_At(dialogIndex());
    const std::string amount =
        validating ? Canonical_Bid_Amount(MaxBidAmt->text().toStdString(), Whole_Units_Price(validating->CurrentPrice))
                         .canonical
                   : std::string();
    m.waiting.push_back(
        {m_dialogItem, QPointer<BidForm>(this), validating ? validating->UserID : UserState::CurrentUserID, amount});
    m.poll.setHandler(pollManualBids);
    m.poll.setInterval(kManualBidPollMs);
    m.poll.setEnabled(true);
}

void BidForm::cmdRefresh_Click() {
    if (TLMainState::MinuteWarningGiven) return;
    Clear_Item_Facts();
    bidLink<ItemRefresh>().Update_Selected_Item(m_items);
    if (!multipleItems()) Show_Item_Facts();
}

void BidForm::cmdClrGrp_Click() {
    if (refusedWhileRequestRuns(m_items)) return;
    if (TLMainItems::Item_At(dialogIndex())) {
        if (const std::string why = TLMainItems::Leave_Group(dialogIndex()); !why.empty()) {
            tellLeft({why}, false);
            return;
        }
    }
    WTGroups->setCurrentIndex(WTGroups->count() > 0 ? 0 : -1);
    WTCtrlGroups->setCurrentIndex(WTCtrlGroups->count() > 0 ? 0 : -1);
    const int one = WTReqWins->findText("1");
    WTReqWins->setCurrentIndex(one);
    txtItemsWon->setText("0");
    TLMainItems::Save_Auction_Items();
    TLMainItems::itemGrid().loadItemGrid();
}

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetBidCommandsForTestsReset(platform::ResetFloor::Bidding, "TLMainBids::ResetBidCommandsForTests",
    [] { TLMainBids::ResetBidCommandsForTests(); });
}  // namespace
