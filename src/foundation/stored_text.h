// stored_text.h — text read back from the program's stored files (the item store, the settings).
//
// The program writes its texts as UTF-8. Files written by the older program hold their texts in
// Windows-1252, so a stored text that is not valid UTF-8 is read as Windows-1252; every reader of
// a stored file takes its texts through Stored_Text.
#pragma once

#include <string>
#include <string_view>

namespace modTLMain {

// True when `bytes` are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool Valid_Utf8(std::string_view bytes);

// The text of `bytes` as UTF-8: the bytes as they are when they are valid UTF-8, else read as
// Windows-1252 (its five unassigned bytes as the control characters of the same number).
std::string Stored_Text(std::string_view bytes);

}  // namespace modTLMain
