#include "items/item_text.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>

namespace TLMainItems {
namespace {

// The bytes of a text held elsewhere are 0-terminated and follow a header; the word holds the
// address of the bytes. The 4 bytes just before them name where the bytes live: 0 in a block of
// their own, else the arena's slot.
//   own block:  [uint32 users][uint32 size][uint32 0]    bytes 0
//   in an arena:              [uint32 size][uint32 slot] bytes 0
constexpr size_t kOwnHeader = 12;
constexpr size_t kArenaHeader = 8;
constexpr size_t kArenaAlign = 4;

struct Arena {
    std::atomic<int64_t> users{0};
    char* block = nullptr;
};

// The arenas by slot (slot 0 is never used). A slot is taken when a load makes an arena and given
// back when the last text of it goes.
constexpr int kSlots = 1024;
std::atomic<Arena*> g_arenas[kSlots];
std::mutex g_slotLock;
std::atomic<int> g_held{0};

const char* bytesOf(uintptr_t word) { return reinterpret_cast<const char*>(word); }
uint32_t slotOf(uintptr_t word) {
    uint32_t slot;
    std::memcpy(&slot, bytesOf(word) - 4, 4);
    return slot;
}
uint32_t sizeOf(uintptr_t word) {
    uint32_t size;
    std::memcpy(&size, bytesOf(word) - 8, 4);
    return size;
}
std::atomic<uint32_t>& ownUsers(uintptr_t word) {
    return *std::launder(reinterpret_cast<std::atomic<uint32_t>*>(const_cast<char*>(bytesOf(word)) - kOwnHeader));
}

void letArenaGo(uint32_t slot) {
    Arena* a = g_arenas[slot].load(std::memory_order_acquire);
    {
        const std::lock_guard lock(g_slotLock);
        g_arenas[slot].store(nullptr, std::memory_order_release);
    }
    std::free(a->block);
    delete a;
    --g_held;
}

// One less user of the arena in `slot`; the last one lets it go.
void leaveArena(uint32_t slot, int64_t users = 1) {
    Arena* a = g_arenas[slot].load(std::memory_order_acquire);
    if (a->users.fetch_sub(users, std::memory_order_acq_rel) == users) letArenaGo(slot);
}

uintptr_t ownCopy(std::string_view text) {
    if (text.size() > UINT32_MAX - kOwnHeader - 1) throw std::length_error("ItemText");
    char* base = static_cast<char*>(::operator new(kOwnHeader + text.size() + 1));
    new (base) std::atomic<uint32_t>(1);
    const uint32_t size = static_cast<uint32_t>(text.size()), slot = 0;
    std::memcpy(base + 4, &size, 4);
    std::memcpy(base + 8, &slot, 4);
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

const char kEmpty[1] = {'\0'};

}  // namespace

ItemText::ItemText(std::string_view text) {
    if (text.empty()) m_word = 0;
    else if (text.size() <= kInline) m_word = inlineWord(text);
    else m_word = ownCopy(text);
}

ItemText::ItemText(const ItemText& other) noexcept : m_word(other.m_word) {
    if (!onHeap()) return;
    if (const uint32_t slot = slotOf(m_word)) g_arenas[slot].load(std::memory_order_acquire)->users.fetch_add(1, std::memory_order_relaxed);
    else ownUsers(m_word).fetch_add(1, std::memory_order_relaxed);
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

void ItemText::release() noexcept {
    const uintptr_t word = m_word;
    m_word = 0;
    if (word == 0 || (word & 1) != 0) return;
    if (const uint32_t slot = slotOf(word)) {
        leaveArena(slot);
        return;
    }
    if (ownUsers(word).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        ownUsers(word).~atomic();
        ::operator delete(const_cast<char*>(bytesOf(word)) - kOwnHeader);
    }
}

const char* ItemText::data() const noexcept {
    if (m_word == 0) return kEmpty;
    if (m_word & 1) return reinterpret_cast<const char*>(&m_word) + 1;
    return bytesOf(m_word);
}

size_t ItemText::size() const noexcept {
    if (m_word == 0) return 0;
    if (m_word & 1) return (m_word & 0xFF) >> 1;
    return sizeOf(m_word);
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

size_t ItemTextArena::Room_For(size_t length) noexcept {
    if (length <= ItemText::kInline) return 0;
    return (kArenaHeader + length + 1 + kArenaAlign - 1) / kArenaAlign * kArenaAlign;
}

// The arena's users start far above anything the texts can reach, so no text that goes while the
// arena is being filled can let it go; the end of the filling takes off what no text stands for.
constexpr int64_t kFilling = int64_t{1} << 60;

ItemTextArena::ItemTextArena(size_t room) {
    if (room == 0) return;
    char* block = static_cast<char*>(std::malloc(room));
    if (!block) return;
    auto* a = new Arena;
    a->block = block;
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
        std::free(block);
        delete a;
        return;
    }
    ++g_held;
    m_next = block;
    m_end = block + room;
}

ItemTextArena::~ItemTextArena() {
    if (m_slot) leaveArena(static_cast<uint32_t>(m_slot), kFilling - m_laid);
}

ItemText ItemTextArena::text(std::string_view s) {
    const size_t room = Room_For(s.size());
    if (room == 0 || m_slot == 0 || static_cast<size_t>(m_end - m_next) < room || s.size() > UINT32_MAX)
        return ItemText(s);
    const uint32_t size = static_cast<uint32_t>(s.size()), slot = static_cast<uint32_t>(m_slot);
    std::memcpy(m_next, &size, 4);
    std::memcpy(m_next + 4, &slot, 4);
    char* bytes = m_next + kArenaHeader;
    std::memcpy(bytes, s.data(), s.size());
    bytes[s.size()] = '\0';
    m_next += room;
    ++m_laid;
    ItemText t;
    t.m_word = reinterpret_cast<uintptr_t>(bytes);
    return t;
}

int Item_Text_Arenas_Held() { return g_held.load(); }

}  // namespace TLMainItems
