// item_text.h — a text member of an item record: read like a std::string, kept in 8 bytes.
//
// A list of 32,000 items holds over a million of these, most of them empty or a few characters
// long, so a text is one word: nothing for an empty text, up to six bytes kept in the word itself,
// or where its bytes are kept elsewhere. Texts are values that never change in place: every change
// makes a new text, and a copy shares the bytes of the one it copies (counted, thread-safe), so a
// copy of the whole list costs no copy of its texts.
//
// The texts a load reads from the item store stay where the store's bytes were read to: the
// bytes of the file are the texts' bytes (ItemTextArena), kept as long as any text in them is.
//
// It reads as std::string does (size, data, find, substr, comparisons, +, output to a stream)
// and turns into a std::string or std::string_view where one is asked for; what changes it
// (=, +=, clear, resize, replace…) gives it new bytes. Its bytes are not 0-terminated.
#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace TLMainItems {

class ItemText {
public:
    using size_type = size_t;
    using value_type = char;
    static constexpr size_t npos = std::string::npos;
    // The longest text kept in the word itself.
    static constexpr size_t kInline = 6;

    ItemText() noexcept : m_word(0) {}
    // Made from a std::string only when asked, so that a choice between an item text and a
    // std::string ("a ? item.Title : text") is a std::string; assignment takes either.
    explicit ItemText(std::string_view text);
    explicit ItemText(const std::string& text) : ItemText(std::string_view(text)) {}
    ItemText(const char* text) : ItemText(text ? std::string_view(text) : std::string_view()) {}
    ItemText(const ItemText& other) noexcept : m_word(other.m_word) {
        if (onHeap()) share();
    }
    ItemText(ItemText&& other) noexcept : m_word(other.m_word) { other.m_word = 0; }
    ~ItemText() { release(); }

    ItemText& operator=(const ItemText& other) noexcept;
    ItemText& operator=(ItemText&& other) noexcept;
    ItemText& operator=(std::string_view text) { return *this = ItemText(text); }
    ItemText& operator=(const std::string& text) { return *this = ItemText(text); }
    ItemText& operator=(const char* text) { return *this = ItemText(text); }

    // Reading.
    const char* data() const noexcept { return view().data(); }
    size_t size() const noexcept { return view().size(); }
    size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return m_word == 0; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char operator[](size_t i) const noexcept { return data()[i]; }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[size() - 1]; }
    std::string_view view() const noexcept {
        if (m_word & 1) return {reinterpret_cast<const char*>(&m_word) + 1, static_cast<size_t>((m_word & 0xFF) >> 1)};
        return m_word == 0 ? std::string_view() : heapView();
    }
    std::string str() const { return std::string(data(), size()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }

    size_t find(std::string_view s, size_t pos = 0) const noexcept { return view().find(s, pos); }
    size_t find(char c, size_t pos = 0) const noexcept { return view().find(c, pos); }
    size_t find(const char* s, size_t pos = 0) const { return view().find(s, pos); }
    size_t find(const std::string& s, size_t pos = 0) const noexcept { return view().find(s, pos); }
    size_t rfind(std::string_view s, size_t pos = npos) const noexcept { return view().rfind(s, pos); }
    size_t rfind(char c, size_t pos = npos) const noexcept { return view().rfind(c, pos); }
    size_t rfind(const char* s, size_t pos = npos) const { return view().rfind(s, pos); }
    size_t rfind(const std::string& s, size_t pos = npos) const noexcept { return view().rfind(s, pos); }
    size_t find_first_of(std::string_view s, size_t pos = 0) const noexcept { return view().find_first_of(s, pos); }
    size_t find_first_of(char c, size_t pos = 0) const noexcept { return view().find_first_of(c, pos); }
    size_t find_first_not_of(std::string_view s, size_t pos = 0) const noexcept {
        return view().find_first_not_of(s, pos);
    }
    size_t find_first_not_of(char c, size_t pos = 0) const noexcept { return view().find_first_not_of(c, pos); }
    size_t find_last_of(std::string_view s, size_t pos = npos) const noexcept { return view().find_last_of(s, pos); }
    size_t find_last_of(char c, size_t pos = npos) const noexcept { return view().find_last_of(c, pos); }
    size_t find_last_not_of(std::string_view s, size_t pos = npos) const noexcept {
        return view().find_last_not_of(s, pos);
    }
    size_t find_last_not_of(char c, size_t pos = npos) const noexcept { return view().find_last_not_of(c, pos); }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }
    // As std::string::substr: out of range past the end.
    std::string substr(size_t pos = 0, size_t n = npos) const { return str().substr(pos, n); }

    // Changes: each gives the text new bytes.
    void clear() noexcept { release(); }
    ItemText& assign(std::string_view s) { return *this = ItemText(s); }
    ItemText& append(std::string_view s);
    ItemText& append(size_t n, char c) { return append(std::string(n, c)); }
    ItemText& operator+=(std::string_view s) { return append(s); }
    ItemText& operator+=(const std::string& s) { return append(s); }
    ItemText& operator+=(const char* s) { return append(s); }
    ItemText& operator+=(char c) { return append(std::string_view(&c, 1)); }
    void push_back(char c) { append(std::string_view(&c, 1)); }
    void resize(size_t n, char c = '\0');
    ItemText& replace(size_t pos, size_t n, std::string_view s);
    ItemText& erase(size_t pos = 0, size_t n = npos);
    ItemText& insert(size_t pos, std::string_view s);
    void swap(ItemText& other) noexcept { std::swap(m_word, other.m_word); }

    friend bool operator==(const ItemText& a, const ItemText& b) noexcept {
        return a.m_word == b.m_word || a.view() == b.view();
    }
    friend bool operator==(const ItemText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const ItemText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const ItemText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const ItemText& a, const ItemText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const ItemText& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend std::strong_ordering operator<=>(const ItemText& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const ItemText& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }

    friend std::string operator+(const ItemText& a, const ItemText& b) { return a.str().append(b.view()); }
    friend std::string operator+(const ItemText& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(const ItemText& a, const std::string& b) { return a.str().append(b); }
    friend std::string operator+(const ItemText& a, const char* b) { return a.str().append(b); }
    friend std::string operator+(const ItemText& a, char b) { return a.str() + b; }
    friend std::string operator+(std::string_view a, const ItemText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const std::string& a, const ItemText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(std::string&& a, const ItemText& b) { return std::move(a.append(b.view())); }
    friend std::string operator+(const char* a, const ItemText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(char a, const ItemText& b) { return std::string(1, a).append(b.view()); }

    friend std::ostream& operator<<(std::ostream& out, const ItemText& t);

private:
    friend class ItemTextArena;
    bool onHeap() const noexcept { return m_word != 0 && (m_word & 1) == 0; }
    std::string_view heapView() const noexcept;
    void share() const noexcept;
    void release() noexcept {
        if (onHeap()) releaseHeap();
        m_word = 0;
    }
    void releaseHeap() noexcept;
    // The word (see item_text.cpp): 0 empty; odd: the text itself; else where its bytes are.
    uintptr_t m_word;
};
static_assert(sizeof(ItemText) == 8, "an item text is one word");
static_assert(std::endian::native == std::endian::little, "a short text follows the word's low byte");

// The bytes of an item store that a load reads, taken over whole: the texts it makes are the
// stored texts where they lie (each a 2-byte little-endian length and that many bytes). The
// bytes go once the arena and every text made of them have gone.
class ItemTextArena {
public:
    explicit ItemTextArena(std::string bytes);
    ~ItemTextArena();
    ItemTextArena(const ItemTextArena&) = delete;
    ItemTextArena& operator=(const ItemTextArena&) = delete;

    std::string_view bytes() const noexcept { return m_bytes; }
    // The text whose length is at `at` (the caller has checked that it lies whole in the bytes).
    ItemText storedText(size_t at);

private:
    int m_slot = 0;
    std::string_view m_bytes;
    std::string m_owned;  // the bytes, where no arena could be made for them
    int64_t m_made = 0;
};

// The number of arenas whose block is still held (for tests).
int Item_Text_Arenas_Held();

}  // namespace TLMainItems

template <>
struct std::hash<TLMainItems::ItemText> {
    size_t operator()(const TLMainItems::ItemText& t) const noexcept { return std::hash<std::string_view>{}(t.view()); }
};
