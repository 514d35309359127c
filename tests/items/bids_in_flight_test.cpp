// The marks of bids whose offer may have gone out: what a mark holds, what the next load trusts it to
// say (only that the listed item's own bid may be out), how a damaged or hostile file is read, where
// a mark goes when the data folder can't take it, and the saves that take the marks over.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <sys/stat.h>
#include <zlib.h>

#include "foundation/data_file.h"
#include "foundation/program_end.h"
#include "foundation/whole_file.h"
#include "items/bids_in_flight.h"
#include "items/item_store.h"
#include "items_fixture.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

std::string le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
std::string text(const std::string& t) { return le(t.size(), 2) + t; }
uint32_t crc(const std::string& b) {
    return static_cast<uint32_t>(::crc32(0L, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size())));
}

// A mark as the file's format has it.
struct MarkText {
    std::string number, user = "bob", amount = "30.00", quantity = "1", status = "Bid Validated";
    int32_t bidTime = 5;
    qint64 secondMs = 0, offsetMs = 0;
    std::string bytes() const {
        const std::string body = text(number) + text(user) + text(amount) + text(quantity) + text(status) +
                                 le(static_cast<uint32_t>(bidTime), 4) + le(static_cast<uint64_t>(secondMs), 8) +
                                 le(static_cast<uint64_t>(offsetMs), 8);
        return "BidM" + le(body.size(), 4) + body + le(crc(body), 4);
    }
};

// A mark of the program before: the item's record.
std::string olderMark(const AuctionItem& item) {
    std::string record;
    Append_Record_Bytes(item, record);
    return "BidF" + le(record.size(), 4) + record + le(crc(record), 4);
}

class BidsInFlightTest : public ItemsTest {
protected:
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // 101 and 102 armed by bob (30.00, 5 s before the end), 103 placed; saved so.
    void saveList() {
        ResetItemStoreForTests();
        const struct {
            const char* number;
            int32_t bidTime;
            const char* status;
        } items[] = {{"101", 5, "BidPending"}, {"102", 5, "BidPending"}, {"103", 0, "Bid Placed"}};
        for (const auto& it : items) {
            const int i = add(it.number);
            item(i).UserID = "bob";
            item(i).MaxBid = "30.00";
            item(i).Quantity = "1";
            item(i).BidTimeSecs = it.bidTime;
            item(i).BidStatus = it.status;
        }
        ASSERT_TRUE(Save_Auction_Items());
    }
    static std::vector<std::string> list() {
        std::vector<std::string> out;
        for (int i = 1; i <= ItemCount; ++i)
            out.push_back(item(i).ItemNumber + " " + item(i).BidStatus + " " + item(i).MaxBid + " " + item(i).UserID);
        return out;
    }
    std::string opLog() const {
        return data.exists("OperationLog.txt") ? data.read("OperationLog.txt") : std::string();
    }
    size_t logged(const std::string& file, const std::string& part) const {
        const std::string log = data.exists(file) ? data.read(file) : std::string();
        size_t n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    }
    QStringList damagedCopies() const {
        return QDir(QString::fromStdString(data.dataFolder())).entryList({"Bids In Flight.dat.damaged-*"}, QDir::Files);
    }
};

TEST_F(BidsInFlightTest, AMarkIsItsBidAndItsSecondWithItsLengthAndChecksum) {
    const int i = add("101");
    item(i).Title = "Contax G2 body";
    item(i).CommentText = std::string(5000, 'c');
    item(i).UserID = "bob";
    item(i).MaxBid = "30.00";
    item(i).Quantity = "1";
    item(i).BidTimeSecs = 5;
    item(i).BidGroup = "Cameras";
    item(i).GroupNeed = 2;
    item(i).AfterBidOptions = "1";
    item(i).BidStatus = "Bid Validated";
    item(i).ConfirmRequest = "bid.example/ws/eBayISAPI.dll?MfcISAPICommand=AcceptBid&item=101";
    time.advanceMs(250);
    ASSERT_TRUE(Mark_Bid_In_Flight(item(i), nowMs() + 30750));  // handed over for its second, ahead
    MarkText own{"101"};
    own.secondMs = nowMs() - 250 + 31000;
    AuctionItem bid;  // the item's number and its bid's fields, nothing of its page
    bid.ItemNumber = "101";
    bid.UserID = "bob";
    bid.MaxBid = "30.00";
    bid.Quantity = "1";
    bid.BidTimeSecs = 5;
    bid.BidGroup = "Cameras";
    bid.GroupNeed = 2;
    bid.AfterBidOptions = "1";
    bid.BidStatus = "Bid Validated";
    bid.ConfirmRequest = item(i).ConfirmRequest;
    const std::string ownBytes = own.bytes();
    const std::string ownBody = ownBytes.substr(8, ownBytes.size() - 12);
    std::string body = le(ownBody.size(), 4) + ownBody;
    Append_Record_Bytes(bid, body);
    EXPECT_EQ(data.read(kBidsInFlightFile), "BidB" + le(body.size(), 4) + body + le(crc(body), 4));
    EXPECT_LT(body.size(), 1000u) << "the bid's fields, whatever else the item holds";
    // The same bid handed over for the same second again writes nothing more.
    ASSERT_TRUE(Mark_Bid_In_Flight(item(i), nowMs() + 30750));
    EXPECT_EQ(data.read(kBidsInFlightFile).size(), body.size() + 12);
}

// A mark carries its bid: a start whose list on the disk is older than the bid handed over (a Bid
// Now, a raise, saved before their offer left) takes the mark's bid as the item's, on its way out;
// the list's older bid never goes out. An item whose bid is out, ended or told keeps its own.
TEST_F(BidsInFlightTest, AStartTakesTheBidOfAMarkWhenTheListOnTheDiskIsOlder) {
    struct Case {
        const char* what;
        std::function<void(AuctionItem&)> onDisk;  // the item as the list on the disk holds it
        std::function<void(AuctionItem&)> handed;  // the bid handed over (from the list's item)
        qint64 secondFromNow;                       // the second its offer was handed over for
        std::string after;                          // the item after the start
        bool taken;
    };
    const auto none = [](AuctionItem& it) { it.BidStatus.clear(); };
    const auto armed30 = [](AuctionItem& it) {
        it.UserID = "bob";
        it.MaxBid = "30.00";
        it.Quantity = "1";
        it.BidTimeSecs = 5;
        it.BidStatus = "BidPending";
    };
    const auto placed12 = [](AuctionItem& it) {
        it.UserID = "bob";
        it.MaxBid = "12.00";
        it.Quantity = "1";
        it.BidStatus = "Bid Placed";
    };
    const auto bidNow = [](const char* amount) {
        return [amount](AuctionItem& it) {
            it.UserID = "bob";
            it.MaxBid = amount;
            it.Quantity = "1";
            it.BidGroup = "Cameras";
            it.GroupNeed = 1;
            it.AfterBidOptions = "1";
            it.BidStatus = "Placing Bid";
        };
    };
    const auto raise20 = [](AuctionItem& it) {
        it.StandingBid = "12.00\tbob\t1\t\t0\t\t\t0\t";
        it.MaxBid = "20.00";
        it.BidStatus = "Placing Bid";
    };
    const Case cases[] = {
        {"Bid Now on an item with no bid", none, bidNow("12.00"), 0, "Placing Bid 12.00 bob Cameras", true},
        {"Bid Now over an armed bid", armed30, bidNow("35.00"), 0, "Placing Bid 35.00 bob Cameras", true},
        {"a raise of a placed bid", placed12, raise20, 0, "Placing Bid 20.00 bob ", true},
        {"a timed bid handed over, its second not come", armed30,
         [](AuctionItem& it) {
             it.MaxBid = "31.00";
             it.BidStatus = "Bid Validated";
         },
         60000, "BidPending 31.00 bob ", true},
        {"an item whose result is told", [&](AuctionItem& it) { placed12(it), it.BidStatus = "Completed"; },
         bidNow("35.00"), 0, "Completed 12.00 bob ", false},
        {"a placed bid the mark does not raise", placed12,
         [&](AuctionItem& it) { raise20(it), it.StandingBid = "9.00\tbob\t1\t\t0\t\t\t0\t"; }, 0,
         "Bid Placed 12.00 bob ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetItemStoreForTests();
        const int i = add("101");
        c.onDisk(item(i));
        ASSERT_TRUE(Save_Auction_Items());
        c.handed(item(i));
        data.write("OperationLog.txt", "");
        ASSERT_TRUE(Mark_Bid_In_Flight(item(i), nowMs() + c.secondFromNow));
        const std::string marks = data.read(kBidsInFlightFile);
        ResetBidsInFlightForTests();  // killed: what this run knew is gone, the file stays
        data.write(kBidsInFlightFile, marks);
        Load_Auction_Items();
        ASSERT_EQ(ItemCount, 1);
        EXPECT_EQ(item(1).BidStatus + " " + item(1).MaxBid + " " + item(1).UserID + " " + item(1).BidGroup, c.after);
        EXPECT_EQ(opLog().find("Taken From Its Mark") != std::string::npos, c.taken) << opLog();
        EXPECT_EQ(opLog().find("Marks Ignored") != std::string::npos, !c.taken) << opLog();
        if (c.taken && c.secondFromNow == 0) {
            EXPECT_EQ(item(1).AfterBidOptions, c.what == std::string("a raise of a placed bid") ? "" : "1");
            EXPECT_EQ(item(1).StandingBid.empty(), c.what != std::string("a raise of a placed bid"));
        }
    }
}

// A mark can say only that the listed item's own bid may be out: whatever else a mark says is
// ignored, logged in one line; the list keeps its amounts, users and items.
TEST_F(BidsInFlightTest, ALoadTrustsAMarkOnlyToSayTheListedItemsOwnBidMayBeOut) {
    const auto mark = [&](const char* number, qint64 secondFromNow, const char* amount = "30.00",
                          const char* user = "bob", int32_t bidTime = 5, const char* status = "Placing Bid") {
        MarkText m{number, user, amount, "1", status, bidTime, nowMs() + secondFromNow};
        return m.bytes();
    };
    AuctionItem older;
    older.ItemNumber = "102";
    older.UserID = "bob";
    older.MaxBid = "30.00";
    older.Quantity = "1";
    older.BidTimeSecs = 5;
    older.BidStatus = "Placing Bid";
    const std::vector<std::string> asSaved = {"101 BidPending 30.00 bob", "102 BidPending 30.00 bob",
                                              "103 Bid Placed 30.00 bob"};
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> after;  // the list after the load
        long ignored;                    // marks the one log line names as ignored
    };
    const Case cases[] = {
        {"no file", "", asSaved, 0},
        {"the second has come: the bid may be out", mark("101", -3000),
         {"101 Placing Bid 30.00 bob", "102 BidPending 30.00 bob", "103 Bid Placed 30.00 bob"}, 0},
        {"the second is yet to come: the bid goes out as usual", mark("101", 20000) + mark("102", 5000), asSaved, 0},
        {"the mark of the program before, the offer leaving", olderMark(older),
         {"101 BidPending 30.00 bob", "102 Placing Bid 30.00 bob", "103 Bid Placed 30.00 bob"}, 0},
        {"an amount raised from 30.00 to 66.00", mark("101", -3000, "66.00"), asSaved, 1},
        {"another user", mark("102", -3000, "30.00", "mallory"), asSaved, 1},
        {"another lead time", mark("102", -3000, "30.00", "bob", 9), asSaved, 1},
        {"a 44.00 bid on an item never in the list", mark("104", -3000, "44.00"), asSaved, 1},
        {"an item whose bid is already through", mark("103", -3000), asSaved, 1},
        {"a status that would cancel the bid", mark("102", 5000, "30.00", "bob", 5, "Completed") +
                                                   mark("101", 5000, "30.00", "bob", 5, "Item Closed"),
         asSaved, 0},
        {"many marks of what the list does not hold, and one it does",
         mark("104", -3000) + mark("105", -3000) + mark("106", -3000, "1.00") + mark("101", -3000, "1.00") +
             mark("107", -3000) + mark("108", -3000) + mark("109", -3000) + mark("102", -3000),
         {"101 BidPending 30.00 bob", "102 Placing Bid 30.00 bob", "103 Bid Placed 30.00 bob"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveList();
        data.write(kBidsInFlightFile, c.file);
        data.write("OperationLog.txt", "");
        Load_Auction_Items();
        EXPECT_EQ(list(), c.after);
        EXPECT_EQ(logged("OperationLog.txt", "Marks Ignored"), c.ignored > 0 ? 1u : 0u) << opLog();
        if (c.ignored > 0)
            EXPECT_EQ(
                logged("OperationLog.txt", "Bids In Flight File - " + std::to_string(c.ignored) + " Marks Ignored"), 1u)
                << opLog();
        for (size_t k = 0; k < c.after.size(); ++k)
            if (c.after[k] != asSaved[k])
                EXPECT_EQ(logged("OperationLog.txt", "Bid In Flight At Program End - Item " + c.after[k].substr(0, 3) +
                                                          " - " + asSaved[k].substr(4, asSaved[k].find(" 30") - 4) +
                                                          " > Placing Bid"),
                          1u)
                    << opLog();
    }
}

// Whatever the file holds, a load reads it in one pass: the whole marks in it count, the file is
// copied aside once (not again at the next start while it is the same) and named in one line of
// each log, however many marks in it do not read.
TEST_F(BidsInFlightTest, ADamagedFileIsReadInOnePassCopiedAsideOnceAndNamedOnce) {
    const std::string m101 = MarkText{"101", "bob", "30.00", "1", "Bid Validated", 5, nowMs() - 3000}.bytes();
    const std::string m102 = MarkText{"102", "bob", "30.00", "1", "Bid Validated", 5, nowMs() - 3000}.bytes();
    std::string badBytes = m102, badLength = m102;
    badBytes[12] ^= 0x20;
    badLength[4] = '\x70';
    std::string repeatedTags;
    for (int k = 0; k < 100000; ++k) repeatedTags += k % 2 ? "BidM" : "BidF";
    std::string shortLengths;
    for (int k = 0; k < 50000; ++k) shortLengths += "BidM" + le(40, 4);
    const std::vector<std::string> none = {"101 BidPending 30.00 bob", "102 BidPending 30.00 bob",
                                           "103 Bid Placed 30.00 bob"};
    const std::vector<std::string> first = {"101 Placing Bid 30.00 bob", "102 BidPending 30.00 bob",
                                            "103 Bid Placed 30.00 bob"};
    const std::vector<std::string> both = {"101 Placing Bid 30.00 bob", "102 Placing Bid 30.00 bob",
                                           "103 Bid Placed 30.00 bob"};
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> after;
        bool damaged;
        std::string logged;  // a line the load writes ("" none)
    };
    const Case cases[] = {
        {"two whole marks", m101 + m102, both, false, ""},
        {"the last mark cut off while it was written", m101 + m102.substr(0, m102.size() - 3), first, false,
         "Bids In Flight File - Mark 2 Cut Off - Not Read"},
        {"a damaged mark between two marks", m102 + badBytes + m101, both, true, "1 Not Read"},
        {"a damaged length between two marks", m101 + badLength + m102, both, true, "1 Not Read"},
        {"stray bytes before a mark", "xyz" + m101, first, true, "3 Bytes Not Read"},
        {"bytes of something else", std::string("\0\1garbage", 9), none, true, "9 Bytes Not Read"},
        {"the record tag repeated, a mark inside", repeatedTags + m101 + repeatedTags, first, true, "1 Marks Read"},
        {"tags of short lengths, a mark after", shortLengths + m102, {none[0], both[1], none[2]}, true, "1 Marks Read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& copy : damagedCopies())
            QFile::remove(QString::fromStdString(data.path(copy.toStdString())));
        saveList();
        data.write(kBidsInFlightFile, c.file);
        data.write("OperationLog.txt", "");
        data.write("ErrorLog.txt", "");
        for (int start = 0; start < 2; ++start) {
            Load_Auction_Items();
            EXPECT_EQ(list(), c.after) << "start " << start;
        }
        if (!c.logged.empty()) EXPECT_NE(opLog().find(c.logged), std::string::npos) << opLog();
        const QStringList copies = damagedCopies();
        EXPECT_EQ(copies.size(), c.damaged ? 1 : 0) << "the same file is copied once";
        EXPECT_EQ(logged("OperationLog.txt", "Bids In Flight File Damaged"), c.damaged ? 2u : 0u) << opLog();
        EXPECT_EQ(logged("ErrorLog.txt", "Bids In Flight File Damaged"), c.damaged ? 2u : 0u);
        if (c.damaged) {
            EXPECT_EQ(data.read(copies[0].toStdString()), c.file);
            EXPECT_EQ(logged("OperationLog.txt", "Kept As " + data.path(copies[0].toStdString())), 2u) << opLog();
        }
        // The save after it takes the marks over: the list it wrote holds what they said.
        ASSERT_TRUE(Save_Auction_Items());
        EXPECT_EQ(data.read(kBidsInFlightFile), "");
        Load_Auction_Items();
        EXPECT_EQ(list(), c.after) << "the save holds what the marks said";
    }
}

// A save takes over only the marks it makes needless: those of bids the saved list shows out or no
// longer holds. A mark of a bid still to go out stays, until the program's end saves the list.
TEST_F(BidsInFlightTest, ASaveTakesOverTheMarksItMakesNeedlessAndTheProgramsEndTheRest) {
    saveList();
    Load_Auction_Items();  // as the program's start: its end saves the list
    Mark_Bid_In_Flight(item(1), nowMs() + 20000);
    Mark_Bid_In_Flight(item(2), nowMs() + 40000);
    const std::string both = data.read(kBidsInFlightFile);
    ASSERT_FALSE(both.empty());
    ASSERT_TRUE(Save_Auction_Items());
    EXPECT_EQ(data.read(kBidsInFlightFile), both) << "both bids still to go out";
    EXPECT_TRUE(Bid_Marks_Held());

    item(1).BidStatus = "Bid Placed";
    item(1).BidTimeSecs = 0;
    ASSERT_TRUE(Save_Auction_Items());
    EXPECT_EQ(data.read(kBidsInFlightFile), both) << "a mark still held keeps the file";
    item(2).MaxBid = "31.00";  // set up again: the mark is of a bid the list no longer holds
    ASSERT_TRUE(Save_Auction_Items());
    EXPECT_EQ(data.read(kBidsInFlightFile), "");
    EXPECT_FALSE(Bid_Marks_Held());

    // The program's end: the list is saved, and no mark of this run is left for the next start.
    Mark_Bid_In_Flight(item(2), nowMs() + 40000);
    const long saves = Item_Store_Save_Count();
    modTLMain::Run_Program_End_Saves();
    EXPECT_EQ(Item_Store_Save_Count(), saves + 1);
    EXPECT_EQ(data.read(kBidsInFlightFile), "");
    time.advanceMs(60000);
    Load_Auction_Items();
    EXPECT_EQ(item(2).BidStatus, "BidPending") << "placed by this start as any armed bid";
}

// The data folder can't take the mark (here its file's place holds a folder): the runtime folder
// takes it, and a start reads it there. A mark no place takes is not made.
TEST_F(BidsInFlightTest, AMarkTheDataFolderCannotTakeGoesToTheRuntimeFolder) {
    saveList();
    QDir().mkpath(QString::fromStdString(data.path(kBidsInFlightFile)));
    const std::string runtime = Runtime_Bids_In_Flight_Path();
    ASSERT_FALSE(runtime.empty());
    ASSERT_EQ(runtime.rfind(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/TolvaneRerodeII/Bids In Flight ", 0), 0u);
    item(1).BidStatus = "Placing Bid";
    EXPECT_TRUE(Mark_Bid_In_Flight(item(1)));
    EXPECT_FALSE(modTLMain::Read_Whole_File(runtime).value_or("").empty());
    struct stat st {};
    ASSERT_EQ(::stat(runtime.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(Mark_Bid_In_Flight(item(2), nowMs() - 1000));

    // The program was killed: the next start reads the marks there.
    ResetItemStoreForTests();
    QDir().mkpath(QString::fromStdString(data.path(kBidsInFlightFile)));
    saveList();
    MarkText m101{"101", "bob", "30.00", "1", "Placing Bid", 5, nowMs()};
    MarkText m102{"102", "bob", "30.00", "1", "Bid Validated", 5, nowMs() - 1000};
    ASSERT_TRUE(modTLMain::Save_Whole_File(runtime, m101.bytes() + m102.bytes()));
    Load_Auction_Items();
    EXPECT_EQ(list(), std::vector<std::string>({"101 Placing Bid 30.00 bob", "102 Placing Bid 30.00 bob",
                                                "103 Bid Placed 30.00 bob"}));
    ASSERT_TRUE(Save_Auction_Items());
    EXPECT_FALSE(modTLMain::File_Exists(runtime)) << "the save took them over";

    // Neither folder takes it.
    QDir().mkpath(QString::fromStdString(runtime));
    item(1).BidStatus = "Bid Validated";
    EXPECT_FALSE(Mark_Bid_In_Flight(item(1)));
    EXPECT_EQ(logged("OperationLog.txt", "Bid Mark Not Written - Item 101"), 1u) << opLog();
    QDir(QString::fromStdString(runtime)).removeRecursively();
}

// The hostile copies: the marks file a link to a file outside the folder, or a FIFO, and the
// list itself a FIFO. The start neither cuts the file outside nor waits for a FIFO's other end; what
// it refused it names, and it goes on with the list it could read.
TEST_F(BidsInFlightTest, ALinkOrAFifoInTheFilesPlaceIsNeverFollowedNorWaitedOn) {
    QTemporaryDir outside;
    const std::string target = outside.filePath("precious.txt").toStdString();
    ASSERT_TRUE(modTLMain::Save_Whole_File(target, "the user's own file"));
    struct Case {
        const char* what;
        std::function<void()> make;
        size_t items;  // the list the start goes on with
    };
    const Case cases[] = {
        {"the marks file a link outside",
         [&] { ASSERT_EQ(::symlink(target.c_str(), data.path(kBidsInFlightFile).c_str()), 0); }, 3},
        {"the marks file a FIFO", [&] { ASSERT_EQ(::mkfifo(data.path(kBidsInFlightFile).c_str(), 0600), 0); }, 3},
        {"the list a FIFO",
         [&] {
             ::unlink(Item_Store_Path().c_str());
             ASSERT_EQ(::mkfifo(Item_Store_Path().c_str(), 0600), 0);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(data.path(kBidsInFlightFile).c_str());
        ::unlink(Item_Store_Path().c_str());
        saveList();
        Mark_Bid_In_Flight(item(1), nowMs() - 3000);
        ResetBidsInFlightForTests();
        c.make();
        // Should a read wait on a FIFO, its other end is opened and closed after a while, and told.
        std::atomic<bool> done{false}, held{false};
        std::thread watchdog([&] {
            for (int k = 0; k < 200 && !done; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!done) {
                held = true;
                for (const std::string& p : {data.path(kBidsInFlightFile), Item_Store_Path()}) {
                    const int fd = ::open(p.c_str(), O_RDWR | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        Load_Auction_Items();
        if (ItemCount > 0) item(1).Title = "changed";
        Save_Auction_Items();
        done = true;
        watchdog.join();
        EXPECT_FALSE(held) << "the start waited on a FIFO";
        EXPECT_EQ(static_cast<size_t>(ItemCount), c.items);
        EXPECT_EQ(modTLMain::Read_Whole_File(target).value_or(""), "the user's own file");
        EXPECT_NE(opLog().find(" Is a "), std::string::npos) << opLog();
    }
    ::unlink(data.path(kBidsInFlightFile).c_str());
    ::unlink(Item_Store_Path().c_str());
}

}  // namespace
