// Stored texts: UTF-8 as it is, anything else read as Windows-1252.
#include "foundation/stored_text.h"

#include <gtest/gtest.h>

namespace {

// Each case gives a stored byte string and the UTF-8 expected from Stored_Text. If any part fails
// UTF-8 checking, the whole string is read as Windows-1252, so even its ASCII and otherwise valid
// bytes go through that table.
TEST(StoredTextTest, ValidUtf8StaysAndAnythingElseIsReadAsWindows1252) {
    const struct {
        const char* what;
        std::string stored;
        std::string read;
    } cases[] = {
        {"plain ASCII", "Camera 35mm", "Camera 35mm"},
        {"UTF-8 as the program writes it", "Kaffeem\xC3\xBChle", "Kaffeem\xC3\xBChle"},
        {"UTF-8 of four bytes", "\xF0\x9F\x93\xB7 photo", "\xF0\x9F\x93\xB7 photo"},
        {"Windows-1252 letters", "Kaffeem\xFChle", "Kaffeem\xC3\xBChle"},
        {"Windows-1252 marks of 0x80 to 0x9F", "\x80 5 \x93quoted\x94 \x96", "\xE2\x82\xAC 5 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x93"},
        {"an unassigned byte", "a\x81z", "a\xC2\x81z"},
        {"a UTF-8 lead byte cut off at the end", "abc\xC3", "abc\xC3\x83"},
        {"an overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"empty", "", ""},
    };
    // SCOPED_TRACE puts the case's label on every failure. Without it, a failing case could not be
    // told apart from the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(modTLMain::Stored_Text(c.stored), c.read);
        // The result must be valid UTF-8 for every case, including an unassigned byte and a
        // cut-off lead byte.
        EXPECT_TRUE(modTLMain::Valid_Utf8(modTLMain::Stored_Text(c.stored)));
        // The stored text counts as valid exactly when reading leaves it unchanged, so every row
        // also checks Valid_Utf8. The empty string counts as valid.
        EXPECT_EQ(modTLMain::Valid_Utf8(c.stored), c.stored == c.read);
    }
}

}  // namespace
