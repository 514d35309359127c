// The roads that hand a file of the data folder to what opens it by itself (Qt's picture reader,
// the sound player, the web engine with the help page) take only what the data files' one door
// takes: a FIFO in the file's place holds nothing, and a link shows, plays and opens nothing of the
// file outside. A file with another name too is the user's own, and is taken.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "fake_clock.h"
#include "foundation/data_picture.h"
#include "foundation/startup.h"
#include "foundation/window_process.h"
#include "global_state_guard.h"
#include "mainwindow/browser_views.h"
#include "mainwindow/item_grid_view.h"
#include "mainwindow/sounds.h"
#include "recording_browser_openers.h"
#include "recording_main_window.h"
#include "recording_sound_player.h"
#include "scripted_boxes.h"
#include "temp_data_folder.h"
#include "tiny_picture.h"

using namespace testsupport;

namespace {

const std::string kPicture = testsupport::Tiny_Gif();

class DataFileRoads : public testsupport::Guarded_Test {
protected:
    void SetUp() override { modTLMain::DataFolder = data.dataFolder(); }
    std::string outsideFile(const std::string& bytes) {
        const std::string path = outside.filePath("theirs").toStdString();
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    TempDataFolder data;
    QTemporaryDir outside;  // a folder of the user's beside the data folder
    FakeTime time;
    ScriptedMessageBoxes boxes;
    RecordingStatusLine status;
    RecordingSoundPlayer player;
    RecordingBrowserOpeners browser;
};

TEST_F(DataFileRoads, WhatOpensADataFileByItselfIsHandedOnlyTheProgramsOwnFile) {
    QWidget window;
    auto* frame = new TLMainItemsView::ItemPhotoFrame(&window);
    QLabel logo;
    struct Road {
        const char* what;
        const char* name;             // in the data folder
        std::string bytes;            // what the program's own file holds
        std::function<bool()> taken;  // the road showed, played or opened the file
    };
    const Road roads[] = {
        {"the photo pop-up", "Item Photos/11.jpg", kPicture,
         [&] {
             long w = 0, h = 0;
             return frame->loadPicture(data.path("Item Photos/11.jpg"), w, h);
         }},
        {"the bid dialog's photo", "Item Photos/12.jpg", kPicture,
         [&] { return !modTLMain::Read_Data_Picture(data.path("Item Photos/12.jpg")).isNull(); }},
        {"the splash picture", modTLMain::kSplashPictureFile, kPicture,
         [&] { return modTLMain::Load_Splash_Picture(&logo); }},
        {"a sound", "Sounds/Win.wav", "RIFF",
         [&] {
             player.played.clear();
             TLMainSounds::SoundEffects("Win", 1);
             return !player.played.empty();
         }},
        {"the help page", TLMainBrowser::kHelpPage, "<html></html>",
         [&] {
             browser.navigated.clear();
             TLMainBrowser::Show_Help();
             return !browser.navigated.empty();
         }},
    };
    struct Thing {
        const char* what;
        std::function<void(const std::string& path, const std::string& bytes)> make;
    };
    const Thing things[] = {
        {"the program's own file",
         [&](const std::string& p, const std::string& b) { data.write(p.substr(data.dataFolder().size()), b); }},
        {"a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a file outside",
         [&](const std::string& p, const std::string& b) {
             ASSERT_EQ(::symlink(outsideFile(b).c_str(), p.c_str()), 0);
         }},
        {"a file with another name outside",
         [&](const std::string& p, const std::string& b) { ASSERT_EQ(::link(outsideFile(b).c_str(), p.c_str()), 0); }},
    };
    for (const Road& road : roads) {
        for (const Thing& thing : things) {
            SCOPED_TRACE(std::string(road.what) + ", " + thing.what);
            const std::string path = data.path(road.name);
            QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
            thing.make(path, road.bytes);
            // Should the road wait on a FIFO, its other end is opened after a while, and told.
            std::atomic<bool> done{false}, held{false};
            std::thread watchdog([&] {
                for (int k = 0; k < 60 && !done; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                while (!done) {
                    held = true;
                    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
            const bool taken = road.taken();
            done = true;
            watchdog.join();
            EXPECT_FALSE(held) << "the road waited on a FIFO";
            EXPECT_EQ(taken, std::string(thing.what) == "the program's own file" ||
                                 std::string(thing.what) == "a file with another name outside");
            ::unlink(path.c_str());
        }
    }
}

}  // namespace
