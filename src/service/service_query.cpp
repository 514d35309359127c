/*
 * Builds the query strings of the addresses sent to the auction service. Service_Query puts a
 * command word first, then joins each name=value pair with "&", passing each value through
 * Query_Value. View_Item_Path puts the item page's path in front of such a query. Seller_ID takes
 * the user ID out of a seller text.
 */
#include "service/service_query.h"

#include "foundation/vb.h"

namespace modTLMain {

std::string Query_Value(std::string_view value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits pick the first digit and the low four bits the second, so a blank
            // (0x20) becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string Seller_ID(std::string_view sellerText) {
    const size_t bracket = sellerText.find('(');
    if (bracket == std::string_view::npos) return {};
    return vb::Trim(sellerText.substr(0, bracket));
}

std::string Service_Query(std::string_view command, std::initializer_list<QueryPair> pairs) {
    std::string out(command);
    for (const QueryPair& p : pairs) {
        // With an empty command no "&" leads: "" and item=5 give "item=5".
        if (!out.empty()) out += '&';
        out.append(p.name).append("=").append(Query_Value(p.value));
    }
    return out;
}

std::string View_Item_Path(std::string_view itemNumber) {
    return "ws/eBayISAPI.dll?" + Service_Query("ViewItem", {{"item", itemNumber}});
}

}  // namespace modTLMain
