// The program's browser window comes from its own library, loaded when the first page is asked
// for, by the views' real roads: this test program links no web engine, and finds the library the
// build put beside it. A library that is missing, or is not the browser's, is told with its file
// and the reason, and opens nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "browser/browser_link.h"
#include "foundation/config_store.h"
#include "foundation/startup.h"
#include "global_state_guard.h"
#include "mainwindow/browser_views.h"
#include "platform/timers.h"
#include "scripted_boxes.h"
#include "temp_data_folder.h"

using namespace testsupport;

namespace {

constexpr qint64 kWaitMs = 60000;  // the web engine starts slowly

bool Engine_Mapped() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QWidget* Window_Titled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

class BrowserLibrary : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        modTLMain::DataFolder = data.dataFolder();
        data.write("Saved Items/5BR.html", "<html><head><title>Bid Results 5</title></head><body>High bidder</body></html>");
    }
    void TearDown() override {
        BrowserLink::Set_Browser_Library_For_Tests("");
        if (QPointer<QWidget> w = Window_Titled("Bid Results 5")) delete w.data();
    }

    TempDataFolder data;
    ScriptedMessageBoxes boxes;
};

TEST_F(BrowserLibrary, TheFirstPageLoadsTheLibraryBesideTheProgramAndAMissingOneIsTold) {
    ASSERT_FALSE(Engine_Mapped()) << "the test program itself links no web engine";
    data.write("not-a-library.so", "text");
    struct Case {
        const char* what;
        std::string library;
        std::string reason;  // "" when the loader's own words say it
    };
    const Case cases[] = {
        {"no file", data.path("libTolvaneRerodeBrowser.so"), "no such file"},
        {"a file that is no library", data.path("not-a-library.so"), ""},
        {"a plugin of Qt's own", QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/imageformats/libqsvg.so",
         "the file is not the program's browser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        BrowserLink::Set_Browser_Library_For_Tests(c.library);
        TLMainBrowser::Show_Local_Page(data.path("Saved Items/5BR.html"));
        ASSERT_EQ(boxes.texts().size(), 1u);
        const std::string told = boxes.texts()[0];
        if (!c.reason.empty()) {
            EXPECT_EQ(told, BrowserLink::Browser_Missing_Text(c.library, c.reason));
        }
        EXPECT_NE(told.find(c.library), std::string::npos) << told;
        EXPECT_NE(told.find("Install the program again"), std::string::npos) << told;
        EXPECT_FALSE(Window_Titled("Bid Results 5"));
        EXPECT_FALSE(Engine_Mapped());
    }
    EXPECT_NE(data.read("OperationLog.txt").find("Browser Library Not Loaded - " + data.path("libTolvaneRerodeBrowser.so") +
                                                 " (no such file)"),
              std::string::npos);

    // The program's own place: the library the build put beside this test program.
    BrowserLink::Set_Browser_Library_For_Tests("");
    EXPECT_EQ(BrowserLink::Browser_Library_Path(),
              QCoreApplication::applicationDirPath().toStdString() + "/libTolvaneRerodeBrowser.so");
    boxes.clear();
    TLMainBrowser::Show_Local_Page(data.path("Saved Items/5BR.html"));
    EXPECT_TRUE(platform::timers().waitUntil([] { return Window_Titled("Bid Results 5") != nullptr; }, kWaitMs));
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_TRUE(Engine_Mapped());
    EXPECT_EQ(BrowserLink::Load_Browser(), BrowserLink::Load_Browser()) << "loaded once";
}

}  // namespace
