// service_query.h — the query of every address the program sends to the auction service. Each
// value is percent-encoded here, so a text (an item number, a user ID, an amount) is always one
// value and never adds parameters of its own.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace modTLMain {

struct QueryPair {
    std::string_view name;
    std::string_view value;
};

// The value percent-encoded: letters, digits and "-._~" stay, every other byte of its UTF-8
// text becomes "%" and two upper-case hexadecimal digits.
std::string Query_Value(std::string_view value);

// The seller's user ID in an item's Seller text ("camerashop (2210) 99.8%"): the text before the
// first "(", trimmed; "" when the text has no "(".
std::string Seller_ID(std::string_view sellerText);

// `command` (the service's bare command word such as "ViewItem", or "" for none), then
// "name=value" for each pair, joined by "&", each value through Query_Value.
std::string Service_Query(std::string_view command, std::initializer_list<QueryPair> pairs);

// "ws/eBayISAPI.dll?ViewItem&item=" and the number: the item page's path and query after a
// national site's base address.
std::string View_Item_Path(std::string_view itemNumber);

}  // namespace modTLMain
