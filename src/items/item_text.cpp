#include "items/item_text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>

namespace TLMainItems {
namespace {

// The word:
//   0                              empty;
//   odd                            the text itself: byte 0 its length times 2 plus 1, then its
//                                  bytes (the word's low byte first);
//   even, top 16 bits 0            the address of its bytes, in a block of their own after the
//                                  header [uint32 users][uint32 size], and a 0 after them;
//   even, top 16 bits an arena's   in that arena's bytes: the rest of the word is twice the offset
//   slot                           of the text's 2-byte length, its bytes following.
// User-space addresses keep the top 16 bits clear.
constexpr size_t kOwnHeader = 8;
constexpr int kSlotShift = 48;
constexpr uintptr_t kPlace = (uintptr_t{1} << kSlotShift) - 1;

struct Arena {
    std::atomic<int64_t> users{0};
    std::string bytes;
};

// The arenas by slot (slot 0 is never used). A slot is taken when a load makes an arena and given
// back when the last text of it goes.
constexpr int kSlots = 1024;
std::atomic<Arena*> g_arenas[kSlots];
std::mutex g_slotLock;
std::atomic<int> g_held{0};

uint32_t slotOf(uintptr_t word) { return static_cast<uint32_t>(word >> kSlotShift); }
const char* ownBytes(uintptr_t word) { return reinterpret_cast<const char*>(word); }
uint32_t ownSize(uintptr_t word) {
    uint32_t size;
    std::memcpy(&size, ownBytes(word) - 4, 4);
    return size;
}
std::atomic<uint32_t>& ownUsers(uintptr_t word) {
    return *std::launder(reinterpret_cast<std::atomic<uint32_t>*>(const_cast<char*>(ownBytes(word)) - kOwnHeader));
}
// The 2-byte length of an arena's text; its bytes follow.
const char* storedAt(uintptr_t word) {
    return g_arenas[slotOf(word)].load(std::memory_order_acquire)->bytes.data() + ((word & kPlace) >> 1);
}
size_t storedSize(const char* at) {
    return static_cast<size_t>(static_cast<unsigned char>(at[0])) | (static_cast<size_t>(static_cast<unsigned char>(at[1])) << 8);
}

void letArenaGo(uint32_t slot) {
    Arena* a = g_arenas[slot].load(std::memory_order_acquire);
    {
        const std::lock_guard lock(g_slotLock);
        g_arenas[slot].store(nullptr, std::memory_order_release);
    }
    delete a;
    --g_held;
}

// Fewer users of the arena in `slot`; the last one lets it go.
void leaveArena(uint32_t slot, int64_t users = 1) {
    Arena* a = g_arenas[slot].load(std::memory_order_acquire);
    if (a->users.fetch_sub(users, std::memory_order_acq_rel) == users) letArenaGo(slot);
}

uintptr_t ownCopy(std::string_view text) {
    if (text.size() > UINT32_MAX - kOwnHeader - 1) throw std::length_error("ItemText");
    char* base = static_cast<char*>(::operator new(kOwnHeader + text.size() + 1));
    if (reinterpret_cast<uintptr_t>(base) >> kSlotShift) {
        ::operator delete(base);
        throw std::bad_alloc();  // an address this text cannot keep
    }
    new (base) std::atomic<uint32_t>(1);
    const uint32_t size = static_cast<uint32_t>(text.size());
    std::memcpy(base + 4, &size, 4);
    char* bytes = base + kOwnHeader;
    if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    return reinterpret_cast<uintptr_t>(bytes);
}

uintptr_t inlineWord(std::string_view text) {
    unsigned char raw[sizeof(uintptr_t)] = {};
    raw[0] = static_cast<unsigned char>((text.size() << 1) | 1);
    std::memcpy(raw + 1, text.data(), text.size());
    uintptr_t word;
    std::memcpy(&word, raw, sizeof word);
    return word;
}

}  // namespace

ItemText::ItemText(std::string_view text) {
    if (text.empty()) m_word = 0;
    else if (text.size() <= kInline) m_word = inlineWord(text);
    else m_word = ownCopy(text);
}

void ItemText::share() const noexcept {
    if (const uint32_t slot = slotOf(m_word))
        g_arenas[slot].load(std::memory_order_acquire)->users.fetch_add(1, std::memory_order_relaxed);
    else
        ownUsers(m_word).fetch_add(1, std::memory_order_relaxed);
}

ItemText& ItemText::operator=(const ItemText& other) noexcept {
    if (this != &other) {
        ItemText copy(other);
        swap(copy);
    }
    return *this;
}

ItemText& ItemText::operator=(ItemText&& other) noexcept {
    if (this != &other) {
        release();
        m_word = other.m_word;
        other.m_word = 0;
    }
    return *this;
}

void ItemText::releaseHeap() noexcept {
    const uintptr_t word = m_word;
    if (const uint32_t slot = slotOf(word)) {
        leaveArena(slot);
        return;
    }
    if (ownUsers(word).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        ownUsers(word).~atomic();
        ::operator delete(const_cast<char*>(ownBytes(word)) - kOwnHeader);
    }
}

std::string_view ItemText::heapView() const noexcept {
    if (slotOf(m_word)) {
        const char* at = storedAt(m_word);
        return {at + 2, storedSize(at)};
    }
    return {ownBytes(m_word), ownSize(m_word)};
}

ItemText& ItemText::append(std::string_view s) {
    if (s.empty()) return *this;
    std::string joined = str();
    joined.append(s);
    return *this = ItemText(joined);
}

void ItemText::resize(size_t n, char c) {
    if (n == size()) return;
    std::string t = str();
    t.resize(n, c);
    *this = ItemText(t);
}

ItemText& ItemText::replace(size_t pos, size_t n, std::string_view s) {
    std::string t = str();
    t.replace(pos, n, s);
    return *this = ItemText(t);
}

ItemText& ItemText::erase(size_t pos, size_t n) {
    std::string t = str();
    t.erase(pos, n);
    return *this = ItemText(t);
}

ItemText& ItemText::insert(size_t pos, std::string_view s) {
    std::string t = str();
    t.insert(pos, s);
    return *this = ItemText(t);
}

std::ostream& operator<<(std::ostream& out, const ItemText& t) { return out << t.view(); }

// The arena's users start far above anything the texts can reach, so no text that goes while the
// arena is being filled can let it go; the end of the filling takes off what no text stands for.
constexpr int64_t kFilling = int64_t{1} << 60;

ItemTextArena::ItemTextArena(std::string bytes) {
    auto* a = new Arena;
    a->bytes = std::move(bytes);
    m_bytes = a->bytes;
    if (m_bytes.size() > (kPlace >> 1)) {  // past what a word can point to: the texts get bytes of their own
        m_owned = std::move(a->bytes);
        m_bytes = m_owned;
        delete a;
        return;
    }
    a->users.store(kFilling, std::memory_order_relaxed);
    {
        const std::lock_guard lock(g_slotLock);
        for (int s = 1; s < kSlots; ++s) {
            if (g_arenas[s].load(std::memory_order_relaxed)) continue;
            g_arenas[s].store(a, std::memory_order_release);
            m_slot = s;
            break;
        }
    }
    if (m_slot == 0) {  // every slot held: the texts get bytes of their own
        m_owned = std::move(a->bytes);
        m_bytes = m_owned;
        delete a;
        return;
    }
    ++g_held;
}

ItemTextArena::~ItemTextArena() {
    if (m_slot) leaveArena(static_cast<uint32_t>(m_slot), kFilling - m_made);
}

ItemText ItemTextArena::storedText(size_t at) {
    const size_t size = storedSize(m_bytes.data() + at);
    const std::string_view text = m_bytes.substr(at + 2, size);
    if (m_slot == 0 || size <= ItemText::kInline) return ItemText(text);
    ++m_made;
    ItemText t;
    t.m_word = (static_cast<uintptr_t>(m_slot) << kSlotShift) | (static_cast<uintptr_t>(at) << 1);
    return t;
}

int Item_Text_Arenas_Held() { return g_held.load(); }

}  // namespace TLMainItems
