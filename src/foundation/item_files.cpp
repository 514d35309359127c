#include "foundation/item_files.h"

#include <algorithm>

#include "foundation/startup.h"

namespace modTLMain {

bool Item_File_Name_Stays(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 32 || u == 127;
    });
}

std::string Item_File_Path(std::string_view folder, std::string_view name, std::string_view suffix) {
    if (!Item_File_Name_Stays(name)) return {};
    std::string path = DataFolder;
    path.append(folder).append(name).append(suffix);
    return path;
}

}  // namespace modTLMain
