// item_files.h — where the files kept for one item live: its saved page, bid result and bid
// history in "Saved Items/", its photo in "Item Photos/", each named by the item number and a
// suffix. Every such path is built here, so no item number can name a file outside its folder.
#pragma once

#include <string>
#include <string_view>

namespace modTLMain {

inline constexpr const char* kSavedItemsFolder = "Saved Items/";
inline constexpr const char* kItemPhotosFolder = "Item Photos/";

// True when `name` names a file inside its folder: not empty, and holding no "/", "\", ".." or
// control character.
bool Item_File_Name_Stays(std::string_view name);

// An item number is 1 to 19 digits.
bool Valid_Item_Number(std::string_view itemNumber);
// The text without the white space around it (blanks, tabs, line breaks).
std::string Trim_White_Space(std::string_view text);
// The one rule for an item number, whatever door it comes in by (the item-number box, the
// clipboard, a handed-over page, an account list, the item store and the files taken in as one):
// white space around the text is dropped (blanks, tabs, line breaks), and what is left must be a
// valid item number. The number as the list keeps it, or "" when the text is none.
std::string Item_Number_Of(std::string_view text);

// DataFolder + `folder` + `name` + `suffix` ("Saved Items/", "123BR.html"); "" when the name
// would leave the folder. A caller given "" writes, reads and removes nothing.
std::string Item_File_Path(std::string_view folder, std::string_view name, std::string_view suffix);

}  // namespace modTLMain
