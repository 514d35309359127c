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

// DataFolder + `folder` + `name` + `suffix` ("Saved Items/", "123BR.html"); "" when the name
// would leave the folder. A caller given "" writes, reads and removes nothing.
std::string Item_File_Path(std::string_view folder, std::string_view name, std::string_view suffix);

}  // namespace modTLMain
