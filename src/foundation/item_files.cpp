/*
 * Checks item numbers and file names, and builds each item file path under DataFolder only from a
 * name that passes the check.
 */
#include "foundation/item_files.h"

#include <algorithm>

#include "foundation/startup.h"

namespace modTLMain {

bool Item_File_Name_Stays(std::string_view name) {
    // ".." is refused anywhere in the name, even in "a..b"; bytes below 32 and byte 127 are the
    // control characters.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 32 || u == 127;
    });
}

std::string Item_File_Path(std::string_view folder, std::string_view name, std::string_view suffix) {
    // An empty result makes callers touch no file at all.
    if (!Item_File_Name_Stays(name)) return {};
    std::string path = DataFolder;
    path.append(folder).append(name).append(suffix);
    return path;
}

bool Valid_Item_Number(std::string_view itemNumber) {
    // "123" passes; " 123" and "12a" fail here, though Item_Number_Of trims the first before
    // checking.
    if (itemNumber.empty() || itemNumber.size() > 19) return false;
    for (char c : itemNumber)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string Trim_White_Space(std::string_view text) {
    // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string Item_Number_Of(std::string_view text) {
    std::string number = Trim_White_Space(text);
    // " 42\r\n" gives "42"; "4 2" gives "".
    if (!Valid_Item_Number(number)) number.clear();
    return number;
}

}  // namespace modTLMain
