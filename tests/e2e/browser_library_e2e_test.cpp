// The browser window's library as the installed program meets it: until a page is asked for, the
// process holds no part of the web engine and no OpenGL driver; the first page loads the library
// from beside the program, and without the library the user is told when a page is asked for.
// Once loaded, the window hands a page over to the program's list from its menu.
#include <gtest/gtest.h>

#include <QFile>
#include <QRect>
#include <QStringList>

#include "e2e_program.h"
#include "fake_item_pages.h"

using namespace testsupport;

namespace {

// What /proc says the process has mapped.
std::string Mapped_Files(qint64 pid) {
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll().toStdString() : std::string();
}

// The web engine and what comes with it, and the OpenGL driver (the vendor library, the DRI
// driver and the compiler it uses, Qt's GL integration). The dispatch libraries libGLX, libEGL,
// libOpenGL and libGLdispatch hold no driver: Qt's GUI library links them itself.
const char* const kEngineAndDriver[] = {"libQt6WebEngine", "libQt6Quick", "libQt6Qml",  "libTolvaneRerodeBrowser",
                                        "libGLX_",         "libEGL_",     "_dri.so",    "libLLVM",
                                        "libglapi",        "glx-integration", "egl-integration"};

std::string Found(const std::string& maps) {
    std::string found;
    for (const char* name : kEngineAndDriver)
        if (maps.find(name) != std::string::npos) found += std::string(name) + " ";
    return found;
}

void Write_Four_Items(E2EProgram& e) {
    e.writeItems({{"120000000001", "Leica M3 body", 3 * 86400},
                  {"120000000002", "Nikon F2 body", 4 * 86400},
                  {"120000000003", "Canon AE-1 body", 5 * 86400},
                  {"120000000004", "Pentax K1000 body", 6 * 86400}});
    e.writeConfig("Sound=0\r\n");
}

TEST(BrowserLibrary, NoWebEngineNorOpenGLDriverIsInTheProgramUntilThePageItOpensFirst) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const auto wm = Start_Window_Manager(e.x);
    ASSERT_TRUE(wm->ready()) << wm->error();
    Write_Four_Items(e);
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();
    const qint64 pid = program.process().processId();

    // The window drawn and its first ticks gone by (its clock has shown three new seconds): still
    // nothing of either.
    QImage last = e.input.grab(main);
    int repaints = 0;
    ASSERT_TRUE(waitUntil([&] {
        const QImage now = e.input.grab(main);
        if (!now.isNull() && now != last) {
            ++repaints;
            last = now;
        }
        return repaints >= 3;
    }, kStateDeadlineMs)) << "the window's clock did not move";
    const std::string idle = Mapped_Files(pid);
    ASSERT_FALSE(idle.empty());
    EXPECT_EQ(Found(idle), "");

    e.input.key(main, "F1");
    const qulonglong help = e.input.waitForWindow("^Tolvane Rerode II Help$", 2 * kStateDeadlineMs);
    ASSERT_NE(help, 0u) << e.input.visibleWindows() << program.output();
    const std::string shown = Mapped_Files(pid);
    EXPECT_NE(shown.find(e.data.path("libTolvaneRerodeBrowser.so")), std::string::npos) << "from beside the program";
    EXPECT_NE(shown.find("libQt6WebEngineCore"), std::string::npos);
}

TEST(BrowserLibrary, WithoutItsLibraryAPageAskedForIsToldAndTheProgramGoesOn) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const auto wm = Start_Window_Manager(e.x);
    ASSERT_TRUE(wm->ready()) << wm->error();
    Write_Four_Items(e);
    e.install();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(e.data.path("libTolvaneRerodeBrowser.so"))));
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

    // Twice: the user is told each time a page is asked for, and the window stays usable.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        e.input.key(main, "F1");
        const qulonglong box = e.input.waitForWindow("^Tolvane Rerode II$", kStateDeadlineMs);
        ASSERT_NE(box, 0u) << e.input.visibleWindows() << program.output();
        e.input.key(box, "Return");
        EXPECT_TRUE(e.input.waitForNoWindow("^Tolvane Rerode II$")) << e.input.visibleWindows();
    }
    EXPECT_TRUE(e.input.waitForNoWindow("^Tolvane Rerode II Help$", kStateDeadlineMs)) << e.input.visibleWindows();
    EXPECT_EQ(program.process().state(), QProcess::Running);
    EXPECT_NE(e.data.read("OperationLog.txt").find("Browser Library Not Loaded - " + e.data.path("libTolvaneRerodeBrowser.so")),
              std::string::npos);
    EXPECT_EQ(Found(Mapped_Files(program.process().processId())), "");
}

// Links > the user's link to an item page: the page opens in the program's browser window, and
// the entry "Add Item to Tolvane Rerode II" of the page's menu hands it over through the extension;
// the program adds the item.
TEST(BrowserLibrary, APageHandedOverFromTheWindowsMenuIsAddedToTheList) {
    E2EProgram e;
    ASSERT_TRUE(e.x.running()) << e.x.error();
    const auto wm = Start_Window_Manager(e.x);
    ASSERT_TRUE(wm->ready()) << wm->error();
    ItemPageContent item;
    item.itemNumber = "130000000042";
    item.title = "Leica IIIf body";
    item.endDate = "Mar 05, 2099";
    e.fake.route("", "GET", itemPagePath(item.itemNumber), ScriptedResponse::ok(itemPageHtml(item)));
    e.writeItems({{"120000000001", "Leica M3 body", 3 * 86400}});
    e.writeConfig("Sound=0\r\nShowBidSetup=0\r\nLastUser=buyer1\r\n",
                  "[Links]\r\nLeica IIIf=http://cgi.ebay.com" + itemPagePath(item.itemNumber) + "\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong main = e.waitForMainWindow();
    ASSERT_NE(main, 0u) << e.input.visibleWindows() << program.output();

    e.input.key(main, "alt+l");
    e.input.run({"key", "--clearmodifiers", "Return"});
    const qulonglong page = e.input.waitForWindow("^Leica IIIf body", 2 * kStateDeadlineMs);
    ASSERT_NE(page, 0u) << e.input.visibleWindows() << program.output();
    // The page's menu ends with the three hand-over entries; "Add Item" is the first of them.
    // The web engine's menu comes up only after a round trip to the page's renderer, which on a
    // loaded machine may be slower than the keys meant for it: the keys wait for the menu's window.
    const QRect g = e.input.geometry(page);
    const auto shown = [&] { return e.input.run({"search", "--onlyvisible", "--class", "."}).split('\n').size(); };
    bool ok = false;
    for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
        const qsizetype before = shown();
        e.input.click(page, g.width() / 2, g.height() / 2, 3);
        if (!waitUntil([&] { return shown() > before; }, kStateDeadlineMs))
            continue;
        e.input.run({"key", "--delay", "100", "Up", "Up", "Up", "Return"});
        ok = waitUntil([&] {
            return e.storedItemNumbers() == std::vector<std::string>{"120000000001", "130000000042"};
        }, kStateDeadlineMs);
    }
    EXPECT_TRUE(ok) << program.output();
}

}  // namespace
