#include "bidding/bid_groups.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "bidding/bid_scheduler.h"
#include "foundation/bid_engine_state.h"
#include "foundation/config_store.h"
#include "foundation/logs.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/bid_outcome.h"
#include "items/item_store.h"
#include "platform/message_box.h"
#include "service/page_globals.h"

namespace modBidGroups {

using TLMainItems::AuctionItem;

namespace {

constexpr const char* kSection = "BidGroups";
constexpr int kMaxWins = 30;

// The indexes of the items of group `g` of user `u` (the same name, the user in any case).
std::vector<int> membersOf(const std::string& g, const std::string& u) {
    std::vector<int> members;
    for (int k = 1; k <= TLMainItems::ItemCount; ++k) {
        const AuctionItem& it = TLMainItems::Items[static_cast<size_t>(k)];
        if (it.BidGroup == g && vb::EqualText(it.UserID, u)) members.push_back(k);
    }
    return members;
}

// The [BidGroups] names that belong to `user`, in stored order.
std::vector<std::string> namesOf(const std::string& user) {
    std::vector<std::string> names;
    for (const std::string& key : modTLC::Get_Section_Keys(kSection))
        if (vb::EqualText(modTLC::Get_Config_Value(kSection, key), user)) names.push_back(key);
    return names;
}

// The stored name that matches `name` without regard to case, and its user.
bool findName(const std::string& name, std::string& stored, std::string& user) {
    for (const std::string& key : modTLC::Get_Section_Keys(kSection)) {
        if (!vb::EqualText(key, name)) continue;
        stored = key;
        user = modTLC::Get_Config_Value(kSection, key);
        return true;
    }
    return false;
}

int indexOf(const std::vector<std::string>& list, const std::string& entry) {
    const auto it = std::find(list.begin(), list.end(), entry);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void addOnce(std::vector<std::string>& list, const std::string& entry) {
    if (indexOf(list, entry) < 0) list.push_back(entry);
}

void refuse(const std::string& text) {
    platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation | platform::vbSystemModal);
}

// The group's armed bids a cancel would disarm: those still to go out. A bid that is out (being
// placed) is left to its own result, and so is not counted here.
std::vector<int> bidsToCancel(const std::string& g, const std::string& u) {
    std::vector<int> armed;
    for (int k : membersOf(g, u))
        if (TLMainItems::Items[static_cast<size_t>(k)].BidTimeSecs >= 1 &&
            TLMainItems::Bid_Move_Allowed(TLMainItems::BidMove::GroupCancel, TLMainItems::Bid_State(k)))
            armed.push_back(k);
    return armed;
}

}  // namespace

bool Valid_Group_Name(const std::string& name) { return name.find_first_of("=[]\r\n") == std::string::npos; }

bool Group_Bids_To_Cancel() {
    const AuctionItem* p = TLMainItems::Item_At(TLMainState::PendingRequestItem);
    return p && !bidsToCancel(p->BidGroup, p->UserID).empty();
}

int Cancel_Group_Bids() {
    const AuctionItem* p = TLMainItems::Item_At(TLMainState::PendingRequestItem);
    if (!p) return 0;
    const std::string g = p->BidGroup;
    const std::string u = p->UserID;
    int cancelled = 0;
    for (int k : membersOf(g, u)) {
        // Only armed bids are cancelled; one that is out is refused by its life, which logs why.
        if (TLMainItems::Items[static_cast<size_t>(k)].BidTimeSecs < 1) continue;
        if (TLMainItems::Cancel_Group_Bid(k).empty()) ++cancelled;
    }
    return cancelled;
}

void Check_Group_Win() {
    const AuctionItem* p = TLMainItems::Item_At(TLMainState::PendingRequestItem);
    if (!p) return;
    const int pi = TLMainState::PendingRequestItem;
    const std::string g = p->BidGroup;
    const std::string u = p->UserID;
    const std::string& winner = modPageParser::PageHighBidder;
    const auto counted = [&] {
        const AuctionItem* at = TLMainItems::Item_At(pi);
        return "Wintally - Group " + g + " - Group Wins " + std::to_string(at ? at->GroupWins : 0) + " - Need " +
               std::to_string(at ? at->GroupNeed : 0);
    };
    if (winner.empty()) {
        // The win cannot be counted: the group's bids still to go out are cancelled. The log says so
        // only when there is one.
        if (Group_Bids_To_Cancel())
            modTLMain::Write_Op_Log("Wintally Failed to Retrieve High Bidder, Cancelling Remaining Wintallys");
        else
            modTLMain::Write_Op_Log("Wintally Failed to Retrieve High Bidder - Group " + g +
                                    " - No Remaining Wintallys");
        Cancel_Group_Bids();
        return;
    }
    if (!TLMainItems::Bid_Won(*p, winner)) return;  // a loss, or the reserve not met, changes nothing
    for (int k : membersOf(g, u)) TLMainItems::Count_Group_Win(k);
    p = TLMainItems::Item_At(pi);
    if (p->GroupWins >= p->GroupNeed) {
        for (int k = 1; k <= TLMainItems::ItemCount; ++k) {
            const AuctionItem& it = TLMainItems::Items[static_cast<size_t>(k)];
            if (it.ControlGroup != g || !vb::EqualText(it.UserID, u)) continue;
            if (TLMainItems::Bid_Move_Allowed(TLMainItems::BidMove::Release, TLMainItems::Bid_State(k)))
                TLMainItems::Hold_Bid(k, false);
        }
        // A cancel is claimed only for the bids it disarms: one already out is read and told as
        // what it was.
        if (Group_Bids_To_Cancel())
            modTLMain::Write_Op_Log("Wintally(s) Won - Cancelling Remaining Wintallys For Group - " + g);
        else
            modTLMain::Write_Op_Log(counted());
        Cancel_Group_Bids();
        return;
    }
    modTLMain::Write_Op_Log(counted());
}

BidFormGroups Load_BidForm_Groups(int index) {
    BidFormGroups f;
    const std::string& user = UserState::CurrentUserID;
    f.groups.push_back("");
    f.controlGroups.push_back("");
    for (const std::string& name : namesOf(user)) f.groups.push_back(name);
    for (int n = 1; n <= kMaxWins; ++n) f.requiredWins.push_back(std::to_string(n));
    for (int k = 1; k <= TLMainItems::ItemCount; ++k) {
        const AuctionItem& it = TLMainItems::Items[static_cast<size_t>(k)];
        if (it.BidTimeSecs <= 0 || !vb::EqualText(it.UserID, user) || it.BidGroup.empty()) continue;
        addOnce(f.groups, it.BidGroup);
        addOnce(f.controlGroups, it.BidGroup);
    }
    const AuctionItem* r = TLMainItems::Item_At(index);
    if (!r) return f;
    if (r->BidGroup.empty()) {
        f.groupIndex = 0;
        f.requiredIndex = 0;
    } else {
        f.groupIndex = indexOf(f.groups, r->BidGroup);
        if (f.groupIndex < 0) return f;
        f.requiredIndex = r->GroupNeed >= 1 && r->GroupNeed <= kMaxWins ? r->GroupNeed - 1 : -1;
        f.itemsWon = std::to_string(r->GroupWins);
    }
    f.controlIndex = r->ControlGroup.empty() ? 0 : indexOf(f.controlGroups, r->ControlGroup);
    return f;
}

bool Apply_Bid_Group(const std::string& groupText, const std::string& controlText, const std::string& requiredWins,
                     const std::vector<int>& indexes) {
    const std::string& user = UserState::CurrentUserID;
    std::string G = groupText;
    for (const std::string& entry : Load_BidForm_Groups(0).groups)
        if (!entry.empty() && vb::EqualText(entry, G)) G = entry;
    const std::string C = controlText;
    if (!Valid_Group_Name(G) || !Valid_Group_Name(C)) {
        refuse(kInvalidGroupName);
        return false;
    }
    if (!C.empty() && vb::EqualText(C, G)) {
        refuse(kGroupControlsItself);
        return false;
    }
    const int N = static_cast<int>(vb::Val(requiredWins));
    int W = 0;
    // The selected items, with whether each was placed when the choice came (a placed bid is the
    // user's to raise; one placed while the question below waits is left as it is).
    std::vector<std::pair<std::string, bool>> selected;
    for (int index : indexes)
        if (const AuctionItem* it = TLMainItems::Item_At(index))
            selected.emplace_back(it->ItemNumber, TLMainItems::Bid_State(index) == TLMainItems::BidState::Placed);

    // Every check and question comes before the first change: a choice refused, or answered "No",
    // changes nothing on any item.
    const std::vector<int> members = membersOf(G, user);
    // A member whose bid is on its way (its offer handed to the sender, or being placed) or whose
    // auction has ended went out under the group's rule, and its result is counted by it: the rule
    // stays as it is until that result is in. A bid placed while its auction runs is the user's: its
    // win counts under the rule the group has when it comes. Checked again once the question below
    // is answered: bids go on while it waits.
    const auto refusedForMemberOut = [&] {
        for (int k : membersOf(G, user)) {
            const TLMainItems::BidState state = TLMainItems::Bid_State(k);
            const AuctionItem& it = TLMainItems::Items[static_cast<size_t>(k)];
            if (state != TLMainItems::BidState::Sending && state != TLMainItems::BidState::Placing &&
                state != TLMainItems::BidState::Ended)
                continue;
            if (it.GroupNeed == N && it.ControlGroup == C) continue;
            refuse("Error! Bid group \"" + G + "\" can't change while the bid on item " + it.ItemNumber +
                   " is out: its wanted wins and controlling group stay as they are until its result is counted.");
            return true;
        }
        return false;
    };
    if (refusedForMemberOut()) return false;
    bool needChanged = false;
    for (int k : members) {
        const AuctionItem& it = TLMainItems::Items[static_cast<size_t>(k)];
        W = it.GroupWins;
        if (N == it.GroupNeed) continue;
        if (N <= W) {
            platform::MsgBox("Error! You can not reset the item win count to a value that is less than or equal to the "
                             "current items already won.",
                             platform::vbOKOnly | platform::vbSystemModal);
            return false;
        }
        const int answer = platform::MsgBox(
            "Warning! The win count for this bid group has been changed! Do you wish to reset the win count to this "
            "new value?",
            platform::vbYesNo | platform::vbDefaultButton2 | platform::vbSystemModal,
            "Bid Group \"" + G + "\" - New Win Count = " + std::to_string(N));
        if (answer != platform::vbYes) return false;
        if (refusedForMemberOut()) return false;
        needChanged = true;
        break;
    }
    // The question waited: the members are found again. The group's rule is written on every member
    // whose bid's life takes it (one on its way or ended keeps the rule it went out under, the same
    // by the check above while its result is awaited); the selected items join; those whose bid is
    // still to go out are held back by the controlling group, or released (a bid out is held by
    // nothing).
    const auto allowed = [](TLMainItems::BidMove move, int k) {
        return TLMainItems::Bid_Move_Allowed(move, TLMainItems::Bid_State(k));
    };
    for (int k : membersOf(G, user))
        if (allowed(TLMainItems::BidMove::GroupRule, k))
            TLMainItems::Set_Group_Rule(k, C, needChanged ? std::optional<int32_t>(N) : std::nullopt);
    for (const auto& [number, placedBefore] : selected) {
        const int index = TLMainItems::FindItemIndex(number);
        if (!placedBefore && TLMainItems::Bid_State(index) == TLMainItems::BidState::Placed) continue;
        TLMainItems::Join_Group(index, user, G, N, W, C);
    }
    for (int k : membersOf(G, user))
        if (allowed(TLMainItems::BidMove::Hold, k)) TLMainItems::Hold_Bid(k, !C.empty());
    return true;
}

std::vector<std::string> Group_Ends_Too_Close(const std::string& group, const std::string& user) {
    struct Member {
        int index;
        qint64 endMs;
        qint64 bidMs;  // when its bid goes out (its placing, or already gone)
    };
    std::vector<Member> bidding;
    int wins = 0, need = 0;
    for (int k : membersOf(group, user)) {
        const AuctionItem& it = TLMainItems::Items[static_cast<size_t>(k)];
        wins = std::max(wins, it.GroupWins);
        need = std::max(need, it.GroupNeed);
        const TLMainItems::BidState state = TLMainItems::Bid_State(k);
        const bool goes = (state == TLMainItems::BidState::Armed && it.GroupLock == 0) ||
                          state == TLMainItems::BidState::Validating || state == TLMainItems::BidState::Validated ||
                          state == TLMainItems::BidState::Sending || state == TLMainItems::BidState::Placing ||
                          state == TLMainItems::BidState::Placed;
        const auto end = TLMainBids::Item_End_Ms(k);
        if (!goes || !end) continue;
        bidding.push_back({k, *end, *end - static_cast<qint64>(std::max(it.BidTimeSecs, 0)) * 1000});
    }
    // With no more bids than the wins still wanted, no result cancels another bid.
    if (static_cast<int>(bidding.size()) <= need - wins) return {};
    std::sort(bidding.begin(), bidding.end(), [](const Member& a, const Member& b) { return a.endMs < b.endMs; });
    std::vector<std::string> lines;
    for (size_t n = 1; n < bidding.size(); ++n) {
        const Member& first = bidding[n - 1];
        const Member& next = bidding[n];
        const qint64 gap = next.bidMs - first.endMs;
        if (gap >= TLMainBids::kResultBeforeBidMs) continue;
        const AuctionItem& a = TLMainItems::Items[static_cast<size_t>(first.index)];
        const AuctionItem& b = TLMainItems::Items[static_cast<size_t>(next.index)];
        const auto name = [](const AuctionItem& it) {
            return it.Title.empty() ? it.ItemNumber : it.Title + " (" + it.ItemNumber + ")";
        };
        const qint64 secs = gap >= 0 ? gap / 1000 : -((-gap + 999) / 1000);
        lines.push_back(name(b) + (secs >= 0 ? " bids " + std::to_string(secs) + " seconds after " + name(a) + " ends"
                                             : " bids before " + name(a) + " ends"));
    }
    return lines;
}

bool Add_Bid_Group(const std::string& name, const std::string& user) {
    if (name.empty()) return false;
    if (!Valid_Group_Name(name)) {
        refuse(kInvalidGroupName);
        return false;
    }
    std::string stored, owner;
    if (findName(name, stored, owner) && !vb::EqualText(owner, user)) {
        refuse(kGroupNameTaken);
        return false;
    }
    modTLC::Set_Config_Value(kSection, stored.empty() ? name : stored, user);
    return true;
}

bool Remove_Bid_Group(const std::string& name, const std::string& user) {
    std::string stored, owner;
    if (name.empty() || !findName(name, stored, owner) || !vb::EqualText(owner, user)) return false;
    modTLC::Delete_Config_Key(kSection, stored);
    return true;
}

std::vector<std::string> Load_Setup_Groups(const std::string& user) { return namesOf(user); }

}  // namespace modBidGroups
