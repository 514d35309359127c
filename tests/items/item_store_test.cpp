/*
 * Checks the item store's file layout and its load and save paths. Texts are written as a 2-byte
 * little-endian byte count followed by the bytes, and numbers as little-endian integers, with no
 * padding. The first record is a header that carries the item count in ItemNumber and the store
 * version in Title. Expected bytes are built by hand with le, text and numberedItemBytes, or
 * through the store's own Append_Record_Bytes in record. Each test runs in the ItemsTest fixture's
 * throw-away data folder with scripted message boxes and the fake clock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/logs.h"
#include "foundation/program_end.h"
#include "items/item_store.h"
#include "file_size_limit.h"
#include "items_fixture.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

// Writes the low `bytes` bytes of v, least significant first: le(0x01020304, 4) gives 04 03 02 01,
// and le(0xFFFE, 2) gives FE FF, which is -2 as a 16-bit value.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
// A stored text is its byte count in 2 bytes followed by its bytes: text("41") is 02 00 '4' '1'.
std::string text(const std::string& t) { return le(static_cast<uint32_t>(t.size()), 2) + t; }

// Header of an empty list, with count "0" (3 bytes) and version "41" (4 bytes). The 86 zero bytes
// are the rest of a record with empty texts and zero numbers: 25 texts of 2 bytes, three 4-byte
// and one more 4-byte number, and two 2-byte numbers, giving 50 + 16 + 4 + 4 + 12 = 86. The header
// totals 93 bytes.
const std::string kEmptyHeader = std::string("\x01\x00", 2) + "0" + std::string("\x02\x00", 2) + "41" + std::string(86, '\0');

// A record whose every text is its member number ("m1", "m2", ...; the item number "10", as an
// item number is digits) and whose numbers differ.
AuctionItem numberedItem() {
    AuctionItem a;
    // Listed in record order. Positions 15, 17, 23 and 28 to 30 are numeric members, so their "m"
    // numbers are skipped, and each text's number shows its place in the record.
    ItemText* texts[] = {&a.ItemNumber, &a.Title, &a.EndTime, &a.CurrentPrice, &a.BidCount, &a.Reserved1,
                         &a.MinBid, &a.HighBidder, &a.Seller, &a.CommentText, &a.Shipping, &a.Category,
                         &a.UserID, &a.AlarmState, &a.MaxBid};
    for (int i = 0; i < 15; ++i) *texts[i] = "m" + std::to_string(i);
    // The loop set "m0" here, but an item number must be digits, so it is replaced.
    a.ItemNumber = "10";
    a.BidTimeSecs = 0x01020304;
    a.Quantity = "m16";
    // Stored in 2 bytes as FE FF; numberedItemBytes matches this with le(0xFFFE, 2).
    a.DialBeforeBid = -2;
    ItemText* more[] = {&a.BidStatus, &a.UnconfirmedBid, &a.Reserved3, &a.AlarmSetting, &a.ResultDone};
    for (int i = 0; i < 5; ++i) *more[i] = "m" + std::to_string(18 + i);
    a.ReserveFlag = 1;
    ItemText* rest[] = {&a.ConfirmRequest, &a.AfterBidOptions, &a.ControlGroup, &a.BidGroup};
    for (int i = 0; i < 4; ++i) *rest[i] = "m" + std::to_string(24 + i);
    a.GroupLock = 1;
    a.GroupNeed = -1;
    // 70000 does not fit in 16 bits, so a matching read shows GroupWins takes 4 bytes.
    a.GroupWins = 70000;
    ItemText* tail[] = {&a.ListingType, &a.StandingBid, &a.Reserved5,  &a.Reserved6,  &a.Reserved7,
                        &a.Reserved8,   &a.Reserved9,   &a.Reserved10, &a.Reserved11, &a.Reserved12};
    for (int i = 0; i < 10; ++i) *tail[i] = "m" + std::to_string(31 + i);
    return a;
}

// The same record laid out by hand, so the writer is checked against bytes it did not produce.
std::string numberedItemBytes() {
    std::string b;
    b += text("10");
    for (int i = 1; i <= 14; ++i) b += text("m" + std::to_string(i));
    b += le(0x01020304, 4) + text("m16") + le(0xFFFE, 2);
    for (int i = 18; i <= 22; ++i) b += text("m" + std::to_string(i));
    b += le(1, 2);
    for (int i = 24; i <= 27; ++i) b += text("m" + std::to_string(i));
    b += le(1, 4) + le(0xFFFFFFFF, 4) + le(70000, 4);
    for (int i = 31; i <= 40; ++i) b += text("m" + std::to_string(i));
    return b;
}

// A record of the number and title; a header is the record of the count and the version.
std::string record(const std::string& number, const std::string& title = "") {
    // Every other member stays empty or zero. A header is therefore record(count, version).
    AuctionItem a;
    a.ItemNumber = number;
    a.Title = title;
    std::string b;
    Append_Record_Bytes(a, b);
    return b;
}

class ItemStoreTest : public ItemsTest {};

TEST_F(ItemStoreTest, WritesEachRecordAsItsMembersInOrderWithoutPadding) {
    add("1");
    item(1) = numberedItem();
    ASSERT_TRUE(Save_Auction_Items());
    const std::string expected =
        text("1") + text("41") + std::string(86, '\0') + numberedItemBytes();  // header says one item
    EXPECT_EQ(data.read(kItemStoreFile), expected);

    Load_Auction_Items();
    ASSERT_EQ(ItemCount, 1);
    // Items[0] holds the header, so one item makes a size of 2.
    EXPECT_EQ(Items.size(), 2u);
    EXPECT_EQ(item(1), numberedItem());
}

TEST_F(ItemStoreTest, AnEmptyListIsOneHeaderRecordOf93Bytes) {
    ASSERT_TRUE(Save_Auction_Items());
    EXPECT_EQ(data.read(kItemStoreFile), kEmptyHeader);
    EXPECT_EQ(kEmptyHeader.size(), 93u);
    // This item exists only in memory; the load replaces the list with the file's empty one.
    add("5");
    Load_Auction_Items();
    EXPECT_EQ(ItemCount, 0);
    EXPECT_EQ(Items.size(), 1u);
}

// However the program ends (its window, a stop asked by the system, the session's end), a bid whose
// offer may be out reaches the disk; a list with none is left as it is.
TEST_F(ItemStoreTest, TheProgramsEndSavesABidWhoseRequestIsOut) {
    add("111");
    ASSERT_TRUE(Save_Auction_Items());
    Load_Auction_Items();
    const std::string before = data.read(kItemStoreFile);
    // A comment change alone does not make the end of the program save.
    item(1).CommentText = "unsaved";
    modTLMain::Run_Program_End_Saves();
    EXPECT_EQ(data.read(kItemStoreFile), before) << "nothing in flight: nothing written";

    // A bid being placed does make it save.
    item(1).BidStatus = "Placing Bid";
    modTLMain::Run_Program_End_Saves();
    Load_Auction_Items();
    EXPECT_EQ(item(1).BidStatus, "Placing Bid");
}

TEST_F(ItemStoreTest, NonAsciiTextsRoundTripAndTheirLengthsCountBytes) {
    const std::string title = "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x80\x93 \xF0\x9F\x93\xB7";  // Café 東京 – 📷
    add("111");
    item(1).Title = title;
    item(1).CommentText = "\xC3\xBC";
    ASSERT_TRUE(Save_Auction_Items());
    const std::string bytes = data.read(kItemStoreFile);
    // The 93-byte header comes first, then the item number's 2 + 3 bytes, so the title's length
    // sits at byte 98. The title is 21 bytes but 11 characters, and the stored length counts
    // bytes.
    const size_t titleAt = 93 + text("111").size();  // the header, then the item number
    EXPECT_EQ(bytes.substr(titleAt, 2), le(static_cast<uint32_t>(title.size()), 2));
    Load_Auction_Items();
    ASSERT_EQ(ItemCount, 1);
    EXPECT_EQ(item(1).Title, title);
    EXPECT_EQ(item(1).CommentText, "\xC3\xBC");
}

TEST_F(ItemStoreTest, AFileOfAnotherVersionIsReadAsItStandsAndCopiedAsideOnceBeforeTheFirstSave) {
    // The header says version "40" and a count of 3.
    const std::string old = record("3", "40") + record("11") + record("22") + record("33");
    data.write(kItemStoreFile, old);
    Load_Auction_Items();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, std::string(kIncompatibleStore) + "\r\n\r\n");
    EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly + platform::vbSystemModal);
    EXPECT_EQ(boxes.shown()[0].title, "Tolvane Rerode II");
    ASSERT_EQ(ItemCount, 3);
    EXPECT_EQ(item(3).ItemNumber, "33");
    // The copy aside happens only when a save is about to overwrite the file.
    EXPECT_FALSE(data.exists("Auction Items.dat.v40"));  // loading alone changes nothing

    ASSERT_TRUE(Save_Auction_Items());
    EXPECT_EQ(data.read("Auction Items.dat.v40"), old);
    Load_Auction_Items();
    EXPECT_EQ(boxes.shown().size(), 1u);  // now of this version
    // After the save the header carries this program's version, so loading again shows no second
    // message.
    EXPECT_EQ(Items[0].Title, "41");

    // A later file of that version does not replace the first copy.
    data.write(kItemStoreFile, record("1", "40") + record("99"));
    Load_Auction_Items();
    ASSERT_TRUE(Save_Auction_Items());
    // A .v40 copy already exists, so the second old file is not copied over it.
    EXPECT_EQ(data.read("Auction Items.dat.v40"), old);
}

TEST_F(ItemStoreTest, AnEmptyListOfAnotherVersionIsNotChecked) {
    // A count of 0 skips the version check, so no message is shown and no copy is made.
    data.write(kItemStoreFile, record("0", "40"));
    Load_Auction_Items();
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_TRUE(Save_Auction_Items());
    EXPECT_FALSE(data.exists("Auction Items.dat.v40"));
}

struct ShortFileCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> numbers;
    bool damaged;
    // Checked only when non-empty, as a substring of OperationLog.txt.
    std::string logged = {};  // an operation-log line the load writes
};

TEST_F(ItemStoreTest, ReadingStopsAtTheEndOfTheFileAndDropsWhatIsNotAWholeItem) {
    const std::string three = record("3", "41") + record("11") + record("22") + record("33");
    // Nine cases are damaged, which is the count checked after the loop. Records with an empty
    // number are dropped silently and do not make the store damaged.
    const ShortFileCase cases[] = {
        {"missing file", "", {}, false},
        {"cut inside the header", kEmptyHeader.substr(0, 50), {}, true},
        {"header says more than the file holds", record("5", "41") + record("11") + record("22"), {"11", "22"}, true},
        {"last record cut short", three.substr(0, three.size() - 3), {"11", "22"}, true},
        {"records without a number", record("3", "41") + record("11") + record("") + record("33"), {"11", "33"}, false},
        {"header says fewer", record("1", "41") + record("11") + record("22"), {"11"}, true},
        {"count that is not a number", record("x", "41") + record("11"), {}, true},
        {"a damaged length puts the records out of step",
         record("3", "41") + record("11") + std::string("\x05\x00\x01\x02", 4) + record("22") + record("33"), {"11"}, true},
        // A number is a number whatever the file says: one that could name a path or carry its
        // own query parameters is not loaded, and its place in the file is logged.
        {"a number that names a path", record("3", "41") + record("11") + record("../x") + record("33"), {"11", "33"},
         true, "Invalid Item Number Not Loaded - item 2 of 3 (at byte " + std::to_string(record("3", "41").size() + record("11").size()) + ")"},
        {"a number that adds query parameters", record("3", "41") + record("1&a=b") + record("22") + record("33"),
         {"22", "33"}, true, "Invalid Item Number Not Loaded - item 1 of 3"},
        {"a number too long", record("3", "41") + record("11") + record("22") + record(std::string(20, '7')),
         {"11", "22"}, true, "Invalid Item Number Not Loaded - item 3 of 3"},
    };
    int copies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no store, so the missing-file case really has none and every other
        // case starts from its own bytes.
        QFile::remove(QString::fromStdString(Item_Store_Path()));
        if (!c.bytes.empty()) data.write(kItemStoreFile, c.bytes);
        // Cleared so each case counts only its own message.
        boxes.clear();
        Load_Auction_Items();
        std::vector<std::string> got;
        for (int i = 1; i <= ItemCount; ++i) got.push_back(item(i).ItemNumber);
        EXPECT_EQ(got, c.numbers);
        // The header slot is always kept, whatever was read.
        EXPECT_EQ(Items.size(), static_cast<size_t>(ItemCount) + 1);
        if (!c.logged.empty()) EXPECT_NE(data.read("OperationLog.txt").find(c.logged), std::string::npos) << c.logged;
        // A store that did not read whole is kept as it was before anything replaces it, and the
        // user is told how much was read and where the copy is.
        const QStringList kept = QDir(QString::fromStdString(data.dataFolder()))
                                     .entryList({"Auction Items.dat.damaged-*"}, QDir::Files);
        if (c.damaged) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            // The message gives the number of items actually loaded.
            EXPECT_NE(boxes.shown()[0].text.find(std::to_string(ItemCount) + " items could be read"), std::string::npos);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_NE(boxes.shown()[0].text.find(kept[0].toStdString()), std::string::npos);
            EXPECT_EQ(data.read(kept[0].toStdString()), c.bytes);
            // The copy is removed so the next damaged case finds exactly one.
            QFile::remove(QString::fromStdString(data.path(kept[0].toStdString())));
            ++copies;
        } else {
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_TRUE(kept.isEmpty());
        }
    }
    EXPECT_EQ(copies, 9);
    QFile::remove(QString::fromStdString(Item_Store_Path()));
    Load_Auction_Items();
    EXPECT_FALSE(data.exists(kItemStoreFile));  // reading a missing file does not make one
}

TEST_F(ItemStoreTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    add("11");
    ASSERT_TRUE(Save_Auction_Items());
    const std::string before = data.read(kItemStoreFile);
    item(1).Title = std::string(5000, 't');
    {
        // Within this scope, writes over 1024 bytes fail, and the 5000-byte title passes that
        // limit.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(Save_Auction_Items());
        EXPECT_FALSE(Save_Auction_Items());  // one message at a time
    }
    EXPECT_EQ(data.read(kItemStoreFile), before);
    EXPECT_TRUE(boxes.shown().empty());  // the caller of the save is not held up
    // The message appears only once the fake clock moves on, not during the save.
    time.advanceMs(10);
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{kItemsNotSaved});
    EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation + platform::vbSystemModal);
    EXPECT_NE(data.read("ErrorLog.txt").find(kItemsNotSaved), std::string::npos);

    // With the limit gone, the in-memory item that was never saved is written in full.
    ASSERT_TRUE(Save_Auction_Items());
    Load_Auction_Items();
    EXPECT_EQ(item(1).Title.size(), 5000u);
}

TEST_F(ItemStoreTest, TextsLongerThanARecordHoldsAreCutAtWholeCharactersWithALogLine) {
    add("11");
    item(1).CommentText = std::string(40000 * 2, 'x');
    // 80000 bytes made of 40000 two-byte "é" characters.
    for (size_t i = 0; i < item(1).CommentText.size(); i += 2) item(1).CommentText.replace(i, 2, "\xC3\xA9");
    ASSERT_TRUE(Save_Auction_Items());
    Load_Auction_Items();
    // A 2-byte length allows at most 65535 bytes. That odd count would end halfway through an "é",
    // so the cut falls back to 65534, which is 32767 whole characters.
    EXPECT_EQ(item(1).CommentText.size(), 65534u);  // 65,535 would split an "é"
    EXPECT_EQ(item(1).CommentText.substr(65532), "\xC3\xA9");
    EXPECT_NE(data.read("OperationLog.txt").find("Item 11 CommentText Cut From 80000 To 65534 Bytes"),
              std::string::npos);
}

TEST_F(ItemStoreTest, FindItemIndexMatchesTheWholeNumberExactlyAndTheFirstWins) {
    add("123");
    add("1234");
    add("123");
    // Index 0 is the header, so 0 means not found. The duplicate at index 3 is never returned.
    EXPECT_EQ(FindItemIndex("123"), 1);
    EXPECT_EQ(FindItemIndex("1234"), 2);
    // A prefix does not match.
    EXPECT_EQ(FindItemIndex("12"), 0);
    EXPECT_EQ(FindItemIndex(""), 0);
}

TEST_F(ItemStoreTest, TheListTakesAtMost32767Items) {
    ItemCount = kMaxItems - 1;
    EXPECT_FALSE(Item_Store_Full());
    // The argument is how many items are to be added: one more still fits at kMaxItems - 1, but
    // two do not.
    EXPECT_TRUE(Item_Store_Full(2));
    ItemCount = kMaxItems;
    EXPECT_TRUE(Item_Store_Full());
    AuctionItem a;
    a.ItemNumber = "1";
    EXPECT_FALSE(Append_Item(a));
    EXPECT_EQ(ItemCount, kMaxItems);
    // ItemCount was set directly, so Items holds only the header slot. The refused append left it
    // untouched.
    EXPECT_EQ(Items.size(), 1u);
}

TEST_F(ItemStoreTest, TitlesWrittenInWindows1252ReadRightAndAreSavedAsUtf8) {
    std::string bytes;
    AuctionItem header;
    header.ItemNumber = "2";
    // The current version, so no incompatible-store message is shown.
    header.Title = kItemStoreVersion;
    Append_Record_Bytes(header, bytes);
    AuctionItem older;  // as the older program wrote it
    older.ItemNumber = "1001";
    // Bytes that are not valid UTF-8, in Windows-1252: FC, 93, 94 and 80.
    older.Title = "Kaffeem\xFChle \x93" "Bauhaus\x94 \x80 5";
    older.Seller = "m\xFCller (12) 100%";
    AuctionItem newer;  // as this program writes it
    newer.ItemNumber = "1002";
    newer.Title = "Kaffeem\xC3\xBChle";
    Append_Record_Bytes(older, bytes);
    Append_Record_Bytes(newer, bytes);
    data.write(kItemStoreFile, bytes);

    Load_Auction_Items();
    ASSERT_EQ(ItemCount, 2);
    // The older record's texts are converted text by text. The newer record's valid UTF-8 is kept
    // as it was.
    EXPECT_EQ(Items[1].Title, "Kaffeem\xC3\xBChle \xE2\x80\x9C" "Bauhaus\xE2\x80\x9D \xE2\x82\xAC 5");
    EXPECT_EQ(QString::fromStdString(Items[1].Title), QString::fromUtf8("Kaffeemühle “Bauhaus” € 5"));
    EXPECT_EQ(Items[1].Seller, "m\xC3\xBCller (12) 100%");
    EXPECT_EQ(Items[2].Title, "Kaffeem\xC3\xBChle");
    EXPECT_TRUE(boxes.shown().empty()) << "the file read whole";

    // The converted texts are saved as UTF-8, so the next load finds them unchanged.
    Save_Auction_Items();  // what the program writes stays UTF-8
    Load_Auction_Items();
    EXPECT_EQ(Items[1].Title, "Kaffeem\xC3\xBChle \xE2\x80\x9C" "Bauhaus\xE2\x80\x9D \xE2\x82\xAC 5");
    EXPECT_NE(data.read(kItemStoreFile).find("Kaffeem\xC3\xBChle"), std::string::npos);
}

TEST_F(ItemStoreTest, ItemNumbersAreOneToNineteenDigits) {
    const struct { const char* number; bool valid; } cases[] = {
        {"1", true}, {"123456789012", true}, {"1234567890123456789", true}, {"12345678901234567890", false},
        {"", false}, {"12a", false}, {" 12", false}, {"-12", false}, {"1.5", false},
    };
    // Only 1 to 19 ASCII digits pass. Signs, spaces and a decimal point are rejected, and so are
    // 20 digits.
    for (const auto& c : cases) EXPECT_EQ(Valid_Item_Number(c.number), c.valid) << c.number;
}

TEST_F(ItemStoreTest, AnItemNumberComesInWithoutTheWhiteSpaceAroundIt) {
    const struct { const char* text; const char* number; } cases[] = {
        {"130000000102", "130000000102"}, {"130000000102\n", "130000000102"}, {" 130000000102", "130000000102"},
        {"130000000102\t", "130000000102"}, {"\r\n 130000000102 \r\n", "130000000102"}, {"1300 00000102", ""},
        {"../x", ""}, {"1&a=b", ""}, {"12345678901234567890", ""}, {" \t\n", ""}, {"130000000102\x01", ""},
    };
    // Spaces, tabs, CR and LF around the number are trimmed. What remains must still be a valid
    // number, otherwise the result is empty. An inner space or a control character rejects the
    // whole text.
    for (const auto& c : cases) EXPECT_EQ(Item_Number_Of(c.text), c.number) << c.text;
}

// The same damaged store found at start after start is copied aside once: each start names the one
// copy, and another damaged store gets a copy of its own.
TEST_F(ItemStoreTest, TheSameDamagedStoreIsCopiedAsideOnceWhateverTheStarts) {
    const std::string cut = record("3", "41") + record("11") + record("22");
    const auto copies = [&] {
        return QDir(QString::fromStdString(data.dataFolder())).entryList({"Auction Items.dat.damaged-*"}, QDir::Files);
    };
    for (int start = 0; start < 3; ++start) {
        data.write(kItemStoreFile, cut);
        boxes.clear();
        // The 61-second step means a second copy would get a different name. One name across all
        // three starts shows it was copied only once.
        time.advanceMs(61000);  // another minute: another name, were it copied again
        Load_Auction_Items();
        ASSERT_EQ(copies().size(), 1) << "start " << start;
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].text.find(copies()[0].toStdString()), std::string::npos);
    }
    EXPECT_EQ(data.read(copies()[0].toStdString()), cut);
    // Different bytes count as another damaged store and get a copy of their own.
    data.write(kItemStoreFile, cut + "x");
    Load_Auction_Items();
    EXPECT_EQ(copies().size(), 2);
}

}  // namespace
