/*
 * Item_File_Path joins DataFolder, the folder, the item name and the suffix into one path. It
 * gives an empty path for a name that is empty or holds "..", a slash, a backslash, a control
 * character or NUL.
 */
#include "foundation/item_files.h"

#include <gtest/gtest.h>

#include "foundation/startup.h"

namespace {

TEST(ItemFilesTest, AnItemFileIsBuiltInsideItsFolderOrNotAtAll) {
    const std::string was = modTLMain::DataFolder;
    modTLMain::DataFolder = "/data/TolvaneRerodeII/";
    const struct { std::string name; std::string path; } cases[] = {
        {"130000000102", "/data/TolvaneRerodeII/Saved Items/130000000102BR.html"},
        {"a.b", "/data/TolvaneRerodeII/Saved Items/a.bBR.html"},
        {"../../../../PWN", ""},
        {"..", ""},
        {"1..2", ""},
        {"x/y", ""},
        {"/etc/passwd", ""},
        {"x\\y", ""},
        {"", ""},
        {"12\n", ""},
        {std::string("12\0x", 4), ""},
        {"12\x7f", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modTLMain::Item_File_Path(modTLMain::kSavedItemsFolder, c.name, "BR.html"), c.path) << c.name;
    // Restored by hand, since this plain TEST has no state guard.
    modTLMain::DataFolder = was;
}

}  // namespace
