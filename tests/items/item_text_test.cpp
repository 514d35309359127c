// The item record's texts (ItemText): each kind reads as its bytes, a change leaves its copies as
// they were, and the store's bytes that a load leaves the texts in go with the last of them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <thread>
#include <vector>

#include "items/item_store.h"
#include "items/item_text.h"
#include "items_fixture.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

// Stored texts back to back, as the item store holds them: a 2-byte length and the bytes.
std::string stored(std::initializer_list<std::string> texts) {
    std::string b;
    for (const std::string& t : texts) {
        b.push_back(static_cast<char>(t.size() & 0xFF));
        b.push_back(static_cast<char>(t.size() >> 8));
        b += t;
    }
    return b;
}

// Texts of each kind: empty, kept in the word (up to six bytes), bytes of their own, and stored
// bytes left where they lie. Each reads back as what it was made from, and a change makes new
// bytes: the copy made before the change keeps the old text.
TEST(ItemTextTest, EachKindOfTextReadsAsItsBytesAndAChangeLeavesItsCopiesAsTheyWere) {
    const std::string longText(300, 'x');
    ItemTextArena arena(stored({"Watches", longText, "1"}));
    struct C {
        const char* what;
        ItemText text;
        std::string bytes;
    };
    const C cases[] = {
        {"empty", ItemText(), ""},
        {"one byte", ItemText("1"), "1"},
        {"six bytes", ItemText("buyer1"), "buyer1"},
        {"seven bytes", ItemText("Watches"), "Watches"},
        {"long", ItemText(longText), longText},
        {"stored", arena.storedText(0), "Watches"},
        {"long, stored", arena.storedText(9), longText},
        {"short, stored", arena.storedText(311), "1"},
        {"with a zero byte", ItemText(std::string("a\0b", 3)), std::string("a\0b", 3)},
    };
    for (const C& c : cases) {
        EXPECT_EQ(c.text.size(), c.bytes.size()) << c.what;
        EXPECT_EQ(std::string(c.text), c.bytes) << c.what;
        EXPECT_EQ(c.text.empty(), c.bytes.empty()) << c.what;
        ItemText copy = c.text;
        ItemText changed = c.text;
        changed += "!";
        EXPECT_EQ(changed, c.bytes + "!") << c.what;
        EXPECT_EQ(copy, c.bytes) << c.what;
        ItemText moved = std::move(copy);
        EXPECT_EQ(moved, c.bytes) << c.what;
        EXPECT_TRUE(copy.empty()) << c.what;
    }
}

TEST(ItemTextTest, ReadsAndComparesAsAStdString) {
    ItemText t("Vintage brass pocket watch");
    const std::string s = "Vintage brass pocket watch";
    EXPECT_TRUE(t == s && s == t && t == "Vintage brass pocket watch" && "Vintage brass pocket watch" == t);
    EXPECT_TRUE(t != "Vintage" && t < "Z" && "A" < t);
    EXPECT_EQ(t.find("brass"), s.find("brass"));
    EXPECT_EQ(t.rfind('t'), s.rfind('t'));
    EXPECT_EQ(t.find("none"), ItemText::npos);
    EXPECT_EQ(t.substr(8, 5), "brass");
    EXPECT_THROW(t.substr(99), std::out_of_range);
    EXPECT_EQ(t + "!", s + "!");
    EXPECT_EQ("<" + t, "<" + s);
    EXPECT_EQ(std::string("[") + t, "[" + s);
    std::ostringstream out;
    out << t;
    EXPECT_EQ(out.str(), s);
    const std::string chosen = t.empty() ? std::string("none") : t;
    EXPECT_EQ(chosen, s);

    ItemText edited = t;
    edited.replace(0, 7, "Old");
    EXPECT_EQ(edited, "Old brass pocket watch");
    edited.resize(3);
    EXPECT_EQ(edited, "Old");
    edited.clear();
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(t, s) << "the text it was copied from";
}

// An arena goes with the last text laid in it, wherever that text was copied to, also when that
// is on another thread.
TEST(ItemTextTest, AnArenaGoesWithTheLastTextLaidInIt) {
    const int before = Item_Text_Arenas_Held();
    std::vector<ItemText> texts;
    {
        ItemTextArena arena(stored({"twenty bytes of text", "twenty bytes of text", "twenty bytes of text"}));
        for (size_t at : {0, 22, 44}) texts.push_back(arena.storedText(at));
        EXPECT_EQ(Item_Text_Arenas_Held(), before + 1);
    }
    EXPECT_EQ(Item_Text_Arenas_Held(), before + 1) << "its texts hold it";
    ItemText kept = texts[1];
    texts.clear();
    EXPECT_EQ(Item_Text_Arenas_Held(), before + 1) << "a copy holds it";
    std::thread([t = std::move(kept)] { EXPECT_EQ(t, "twenty bytes of text"); }).join();
    EXPECT_EQ(Item_Text_Arenas_Held(), before);

    { ItemTextArena unused(stored({"never made into a text"})); }
    EXPECT_EQ(Item_Text_Arenas_Held(), before) << "an arena nothing was laid in";
}

class ItemStoreTextsTest : public ItemsTest {};

// A load leaves the list's texts in the bytes it read, which go when the list is read again; the
// texts the store holds in another encoding read as before.
TEST_F(ItemStoreTextsTest, ALoadKeepsTheListsTextsInTheBytesItReadUntilTheListGoes) {
    const int before = Item_Text_Arenas_Held();
    for (int i = 1; i <= 3; ++i) item(add(std::to_string(100 + i))).Title = "A title longer than six bytes";
    item(2).CommentText = "caf\xC3\xA9 au lait";
    item(1).CommentText = "caf\xE9 au lait, the older program's";
    ASSERT_TRUE(Save_Auction_Items());
    Load_Auction_Items();
    ASSERT_EQ(ItemCount, 3);
    EXPECT_EQ(Item_Text_Arenas_Held(), before + 1);
    EXPECT_EQ(item(3).Title, "A title longer than six bytes");
    EXPECT_EQ(item(2).CommentText, "caf\xC3\xA9 au lait");
    EXPECT_EQ(item(1).CommentText, "caf\xC3\xA9 au lait, the older program's");
    Load_Auction_Items();
    EXPECT_EQ(Item_Text_Arenas_Held(), before + 1) << "the first load's arena went with its list";
    ResetItemStoreForTests();
    EXPECT_EQ(Item_Text_Arenas_Held(), before);
}

}  // namespace
