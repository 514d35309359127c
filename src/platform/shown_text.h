// shown_text.h — a text another program handed over (a link of a page, an address in it), made fit
// to show the user and to hand on.
//
// Some characters change how the text around them reads without showing themselves: control
// characters (a line break starts what looks like a line of the program's own), the line and
// paragraph separators, and the marks that set the direction text runs in (embeddings, overrides,
// isolates, the directional marks): after a right-to-left override, "moc.elpmaxe@" reads as
// "@example.com". A question the user answers shows the text without them, and what is handed on
// is what was shown.
#pragma once

#include <QString>

namespace platform {

// A mark that sets the direction text runs in: U+202A–U+202E (embeddings, overrides and their
// end), U+2066–U+2069 (isolates and their end), U+200E, U+200F and U+061C (directional marks).
bool Is_Direction_Mark(char32_t c);
// A control character, a line or paragraph separator (U+2028, U+2029) or a direction mark.
bool Changes_How_Text_Reads(char32_t c);
// The text without the characters that change how it reads.
QString Shown_Text(const QString& text);

}  // namespace platform
