// The list of feedback to leave, driven by the mouse as a user drives it: a double click on the
// caption of its user column opens the page of all the feedback to leave, one on a row in that
// column that row's page; its other captions and columns open nothing. In the program's own
// browser window such a page is a page of the user's account: the window signs in by itself.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "e2e_program.h"
#include "fake_account_pages.h"
#include "fake_signin.h"
#include "service/sign_in.h"

using namespace testsupport;

namespace {

constexpr const char* kFeedbackPath = "/ws/eBayISAPI.dll?MyeBay&CurrentPage=MyeBayFeedback&ssPageName=STRK:ME:LNLK";
constexpr const char* kAllFeedbackPage = "/ws/eBayISAPI.dll?LeaveFeedback2";

// The feedback rows coloured for positive feedback received (pure green): `top` the first green
// line, `secondRow` a line through the second row; `columns` the first and last x of each
// column, left to right, along the top line of the last green row (no text there, and no
// selected cell).
struct GreenRows {
    int top = -1;
    int secondRow = -1;
    std::vector<std::pair<int, int>> columns;
};

GreenRows Green_Rows(const QImage& shot) {
    GreenRows found;
    const auto green = [&](int x, int y) {
        const QColor c(shot.pixel(x, y));
        return c.green() > 200 && c.red() < 60 && c.blue() < 60;
    };
    int left = -1;
    for (int y = 0; y < shot.height() && found.top < 0; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (green(x, y)) {
                found.top = y;
                left = x + 2;
                break;
            }
    if (found.top < 0) return found;
    std::vector<int> rowTops{found.top};
    for (int y = found.top + 1; y < shot.height(); ++y)
        if (green(left, y) && !green(left, y - 1)) rowTops.push_back(y);
    if (rowTops.size() >= 2) found.secondRow = rowTops[1] + (rowTops[1] - rowTops[0]) / 2;
    const int y = rowTops.back() + 1;
    for (int x = 0; x < shot.width(); ++x) {
        if (!green(x, y)) continue;
        int end = x;
        while (end + 1 < shot.width() && green(end + 1, y)) ++end;
        found.columns.push_back({x, end});
        x = end;
    }
    return found;
}

// Three rows of feedback to leave on the fake service, and the program's item list.
class LeaveFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(e.x.running()) << e.x.error();
        wm = Start_Window_Manager(e.x);
        ASSERT_TRUE(wm->ready()) << wm->error();
        std::vector<AwaitingEntry> entries(3);
        for (int i = 0; i < 3; ++i) {
            entries[i].itemNumber = "11000000000" + std::to_string(i + 1);
            entries[i].user = "buyer" + std::to_string(i + 1);
            entries[i].title = "Teapot " + std::to_string(i + 1);
            entries[i].status = "Positive Feedback Received";
        }
        e.fake.route("", "GET", kFeedbackPath, ScriptedResponse::ok(awaitingFeedbackPageHtml(3, entries)));
        e.writeItems({{"160000000061", "Leica IIIf body", 3 * 86400}});
    }

    // In the started program's main window, Feedback > Leave Feedback by its keys; false when no
    // list came.
    bool showList(qulonglong window) {
        main = window;
        e.input.key(main, "alt+e");
        e.input.run({"key", "--clearmodifiers", "Return"});
        return waitUntil([&] {
            rows = Green_Rows(e.input.grab(main));
            return rows.columns.size() >= 4 && rows.secondRow > 0;
        }, kStateDeadlineMs);
    }
    void doubleClick(int x, int y) {
        e.input.run({"mousemove", "--window", QString::number(main), QString::number(x), QString::number(y)});
        e.input.run({"click", "--repeat", "2", "--delay", "80", "1"});
    }
    int middle(size_t col) const { return (rows.columns[col].first + rows.columns[col].second) / 2; }

    E2EProgram e;
    std::unique_ptr<DesktopProgram> wm;
    qulonglong main = 0;
    GreenRows rows;
};

TEST_F(LeaveFeedback, ADoubleClickOnTheUserCaptionOpensThePageOfAllFeedbackToLeave) {
    // Each page opens in the alternate browser: a script that writes down the address it is given.
    const std::string opened = e.data.path("opened.txt");
    const std::string browser = e.data.path("browser.sh");
    e.data.write("browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + opened + "'\n");
    QFile::setPermissions(QString::fromStdString(browser), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nAltBrowser=1\r\nAltBrowserPath=" + browser + "\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong window = e.waitForMainWindow();
    ASSERT_NE(window, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_TRUE(showList(window)) << "no list of feedback to leave: " << program.output();
    // The pages the browser was given, one a line.
    const auto openedPages = [&] {
        std::vector<std::string> lines;
        std::string text = e.data.exists("opened.txt") ? e.data.read("opened.txt") : std::string();
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        return lines;
    };
    const int captionY = rows.top - 8;

    struct Case {
        const char* what;
        int x, y;
        const char* page;  // what the browser is given, "" nothing
    };
    const Case cases[] = {
        {"the item number's caption", middle(0), captionY, ""},
        {"the user's caption", middle(1), captionY, kAllFeedbackPage},
        {"the second row, in another column", middle(3), rows.secondRow, ""},
        {"the second row, in the user's column", middle(1), rows.secondRow, "useridto=buyer2&item=110000000002"},
    };
    // Each double click is followed by one on the third row's user, whose page comes after whatever
    // the first opened (the window takes the clicks in order): once that page is there, the pages
    // before it are all the first click opened.
    const int thirdRow = rows.secondRow + (rows.secondRow - rows.top) * 2 / 3;
    const std::string marker = "useridto=buyer3&item=110000000003";
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doubleClick(c.x, c.y);
        doubleClick(middle(1), thirdRow);
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<std::string> pages = openedPages();
            return pages.size() > seen && pages.back().find(marker) != std::string::npos;
        }, kStateDeadlineMs)) << "the third row's page did not open";
        const std::vector<std::string> all = openedPages();
        const std::vector<std::string> pages(all.begin() + static_cast<long>(seen), all.end() - 1);
        seen = all.size();
        if (!*c.page) {
            EXPECT_TRUE(pages.empty()) << pages.front();
            continue;
        }
        ASSERT_EQ(pages.size(), 1u) << (pages.empty() ? "nothing opened" : "two pages");
        EXPECT_NE(pages[0].find(c.page), std::string::npos) << pages[0];
    }
}

// A row's page in the program's own browser window: the service sends it to its sign-in page, and
// the window (a window for a page of the user's account) fills in the user's ID and password and
// signs in; the service then shows the signed-in page.
TEST_F(LeaveFeedback, ARowsPageOpensInTheProgramsBrowserWhichSignsInByItself) {
    const std::string signIn = "https://" + FakeSignIn::signInHost() + modTLMain::kSignInPath;
    e.fake.routePrefix("", "GET", kAllFeedbackPage, ScriptedResponse::redirect(signIn));
    FakeSignIn::install(e.fake, SignInAnswer::MemberPages);
    e.fake.route(FakeSignIn::memberHost(), "GET", "/ws/eBayISAPI.dll?MyeBay&ssPageName=H:H:MYEBAY:US",
                 ScriptedResponse::ok("<html><head><title>My eBay Summary</title></head><body>Hello buyer1</body></html>"));
    e.writeConfig("Sound=0\r\nLastUser=buyer1\r\nMyeBayASI=1\r\n", "[Users]\r\nbuyer1=secret\r\n");
    RunningProgram program = e.start();
    ASSERT_TRUE(program.started());
    const qulonglong window = e.waitForMainWindow();
    ASSERT_NE(window, 0u) << e.input.visibleWindows() << program.output();
    ASSERT_TRUE(showList(window)) << "no list of feedback to leave: " << program.output();

    doubleClick(middle(1), rows.secondRow);
    EXPECT_NE(e.input.waitForWindow("^My eBay Summary$", 2 * kStateDeadlineMs), 0u) << e.input.visibleWindows() << program.output();
    std::vector<std::string> posts;
    for (const RecordedRequest& r : e.fake.requests())
        if (r.method == "POST" && r.target == modTLMain::kSignInPath) posts.push_back(r.body);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find("userid=buyer1"), std::string::npos) << posts[0];
    EXPECT_NE(posts[0].find("pass=secret"), std::string::npos) << posts[0];
}

}  // namespace
