/*
 * Turns bytes read back from stored files into UTF-8 text. Valid_Utf8 walks the bytes one sequence
 * at a time: the lead byte fixes how many continuation bytes follow and the allowed range of the
 * second one. Stored_Text returns valid input unchanged. Any other input is read one byte per
 * character: bytes 0x80 to 0x9F go through kHigh, all other bytes are their own code point, and
 * appendUtf8 encodes each result.
 */
#include "foundation/stored_text.h"

#include <algorithm>
#include <cstdint>

namespace modTLMain {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, which covers every value it is given here: single bytes and kHigh
// entries, all below 0x10000. Example: 0xE9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

bool Valid_Utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // A lead byte outside the listed ranges fails at once. That covers a stray continuation
        // byte (80–BF), the overlong leads C0/C1 and anything from F5 up.
        size_t more;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) more = 1;
        else if (b == 0xE0) more = 2, lo = 0xA0;
        else if (b == 0xED) more = 2, hi = 0x9F;  // no surrogates
        else if (b >= 0xE1 && b <= 0xEF) more = 2;
        else if (b == 0xF0) more = 3, lo = 0x90;
        else if (b == 0xF4) more = 3, hi = 0x8F;
        else if (b >= 0xF1 && b <= 0xF3) more = 3;
        else return false;
        // Needs `more` bytes after the lead. With n = 3, i = 1 and more = 2, n - i = 2 is not
        // greater than 2, so the cut-off sequence fails.
        if (n - i <= more) return false;
        // The narrowed second-byte ranges reject overlong forms (E0 80 80 fails, because E0 needs
        // A0–BF) and code points past U+10FFFF (F4 90 fails).
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (size_t k = 2; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

std::string Stored_Text(std::string_view bytes) {
    if (Valid_Utf8(bytes)) return std::string(bytes);
    std::string out;
    // Only a capacity hint: a byte of 0xA0 or more becomes two bytes and a table entry can become
    // three, so the string may still grow.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
    }
    return out;
}

}  // namespace modTLMain
