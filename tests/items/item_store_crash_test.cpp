// The program killed during a whole save of the list on the disk thread: the store on disk reads
// whole (the list as one save or another left it, never a cut one), and the next start clears what
// the killed save left half-written beside it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "foundation/data_file.h"
#include "foundation/disk_writes.h"
#include "foundation/startup.h"
#include "foundation/whole_file.h"
#include "items/end_time_zone.h"
#include "items/item_store.h"
#include "items/test_items.h"

namespace {

constexpr const char* kChildFolder = "TOLVANE_STORE_CRASH_DATA_FOLDER";
constexpr int kItems = 4000;

// Run as the program the test kills: the list saved whole on the disk thread, over and over, each
// save telling its round on the standard output.
TEST(ItemStoreCrash, SavesTheListOverAndOver) {
    const char* folder = std::getenv(kChildFolder);
    if (!folder) GTEST_SKIP() << "the program that ItemStoreCrashTest kills";
    modTLMain::DataFolder = folder;
    modTLMain::Set_Disk_Writes_Inline(false);
    for (int k = 0; k < kItems; ++k) {
        TLMainItems::AuctionItem a;
        a.ItemNumber = std::to_string(120000000000LL + k);
        a.Title = std::string(120, 't');
        a.Seller = "seller (12) 99.5%";
        ASSERT_TRUE(TLMainItems::Append_Item(a));
    }
    for (long round = 1;; ++round) {
        TLMainItems::Items[1].Title = "round " + std::to_string(round);
        TLMainItems::Save_Auction_Items();
        modTLMain::Wait_For_Disk_Writes();
        std::printf("saved %ld\n", round);
        std::fflush(stdout);
    }
}

TEST(ItemStoreCrashTest, KilledDuringWholeSavesOnTheDiskThreadTheStoreReadsWhole) {
    QTemporaryDir home;
    const std::string folder = home.path().toStdString() + "/TolvaneRerodeII/";
    QDir().mkpath(QString::fromStdString(folder));
    const std::string store = folder + TLMainItems::kItemStoreFile;
    long lastRound = 0;
    for (int kill = 0; kill < 12; ++kill) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildFolder, QString::fromStdString(folder));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ItemStoreCrash.SavesTheListOverAndOver"});
        ASSERT_TRUE(child.waitForStarted(30000));
        // A few saves made, then killed somewhere inside one of the next.
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        while (out.count("saved ") < 3 && waited.elapsed() < 60000) {
            child.waitForReadyRead(1000);
            out += child.readAllStandardOutput();
        }
        ASSERT_GE(out.count("saved "), 3) << out.toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(40000)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));

        std::string why;
        const auto bytes = modTLMain::Read_Whole_File(store);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(TLMainItems::Item_Store_Reads_Whole(*bytes, why)) << "kill " << kill << ": " << why;
        const auto items = TLMainItems::Item_Store_Items(*bytes);
        ASSERT_EQ(items.size(), static_cast<size_t>(kItems));
        ASSERT_EQ(items[0].Title.rfind("round ", 0), 0u);
        lastRound = std::atol(items[0].Title.str().c_str() + 6);
        EXPECT_GE(lastRound, 3) << "the store holds one of the saves made";
    }
    // The next start takes away what a killed save left half-written beside the store.
    modTLMain::DataFolder = folder;
    modTLMain::Remove_Partial_Files(folder);
    // Left: the store, and the record of the time zone its end times are written in.
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files),
              QStringList({QString::fromStdString(TLMainItems::kItemStoreFile),
                           QString::fromStdString(TLMainItems::Time_Zone_Record_Path(TLMainItems::kItemStoreFile))}));
    modTLMain::DataFolder.clear();
}

}  // namespace
