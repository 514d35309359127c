// A saved page in the program's browser window reaches nothing outside its folder, in any tab it
// opens: the links of a hostile page are clicked with the mouse, through the web engine, and the
// test watches a file beside the folder (never opened), the fake service (never asked) and every
// page's scripts (never run).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QImage>
#include <QMouseEvent>
#include <QUrl>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>
#include <sys/inotify.h>
#include <vector>
#include <unistd.h>

#include "global_state_guard.h"
#include "browser/automation_browser.h"
#include "browser/browser_link.h"
#include "browser_fakes.h"
#include "browser_test.h"
#include "fake_desktop_files.h"
#include "foundation/config_store.h"
#include "platform/message_box.h"
#include "platform/timers.h"
#include "scripted_boxes.h"

using testsupport::ScriptedResponse;
using browsertest::kWaitMs;

namespace {

constexpr const char* kMarker = "MARKER-5c1e-the-users-own-file";

// Counts the opens of one file by any process, from the moment it is made.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0) m_ok = inotify_add_watch(m_fd, path.c_str(), IN_OPEN) >= 0;
    }
    ~OpenWatch() {
        if (m_fd >= 0) close(m_fd);
    }
    bool ok() const { return m_ok; }
    int opens() {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = read(m_fd, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                if (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) ++m_opens;
        return m_opens;
    }

private:
    int m_fd;
    bool m_ok = false;
    int m_opens = 0;
};

class SavedPageGuardTest : public browsertest::BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        modTLC::Set_Config_Value("Options", "NewBroWin", "0");
    }

    std::string fileUrl(const std::string& name) const {
        return QUrl::fromLocalFile(QString::fromStdString(data.path(name))).toString(QUrl::FullyEncoded).toStdString();
    }

    // A small picture the web engine can show, in the data folder.
    bool writePicture(const std::string& name) const {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image.save(QString::fromStdString(data.path(name)), "PNG");
    }

    // What of its pictures and style sheets a page shows: the ids of its pictures that were read,
    // and "styled" when the element of that id took the look of a style sheet.
    static std::string shownPictures(QWebEngineView* v) {
        return look(v, "Array.from(document.images).filter(function (i) { return i.naturalWidth > 0; })"
                       ".map(function (i) { return i.id; }).concat((function (e) {"
                       " return e && getComputedStyle(e).width === '77px' ? ['styled'] : []; })"
                       "(document.getElementById('styled'))).join(',')")
            .toStdString();
    }

    // A script beside the page's own, which are off on a saved page.
    static QString look(QWebEngineView* v, const QString& script) {
        return QString::fromStdString(js(v, script, QWebEngineScript::ApplicationWorld));
    }

    // Where the middle of the element with that id is in the view; false when there is none.
    static bool middleOf(QWebEngineView* v, const QString& id, QPointF& at) {
        const QStringList xy = look(v, "(function (e) { if (!e) return ''; var r = e.getBoundingClientRect();"
                                       " return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2); })"
                                       "(document.getElementById('" + id + "'))")
                                   .split(',');
        if (xy.size() != 2) return false;
        at = QPointF(xy[0].toInt(), xy[1].toInt());
        return true;
    }

    // A press and release of the left mouse button at a point of the view.
    static void press(QWebEngineView* v, const QPointF& at) {
        QWidget* target = v->focusProxy() ? v->focusProxy() : v;
        const QPointF global = target->mapToGlobal(at);
        QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &down);
        QCoreApplication::sendEvent(target, &up);
    }

    // A left click on the middle of the element with that id. A page takes no input for a moment
    // after it is shown, so the page's radio button "ready" is clicked first until it is checked
    // (a click more does not change it): from then on every click reaches the page.
    static bool click(QWebEngineView* v, const QString& id) {
        QPointF at;
        if (!middleOf(v, QStringLiteral("ready"), at)) return false;
        for (QDeadlineTimer limit(kWaitMs); look(v, "document.getElementById('ready').checked") != QLatin1String("true");) {
            if (limit.hasExpired()) return false;
            press(v, at);
        }
        if (!middleOf(v, id, at)) return false;
        press(v, at);
        return true;
    }

};

// Each link of a hostile saved page, clicked in the tab the program opened or in a copy of the page
// that a link opened in a new tab. After a link that must do nothing, a link to a page of the same
// folder is clicked: once its tab is there, the first click has been dealt with. A page of the
// folder that a link shows asks for pictures and style sheets outside the folder, which it must not
// get, and for a picture beside it, which it shows.
TEST_F(SavedPageGuardTest, ASavedPageReachesNothingOutsideItsFolderInAnyTab) {
    testsupport::FakeService& fake = browsertest::trustedFake();
    fake.routePrefix("", "", "/leak", ScriptedResponse::ok("<html><head><title>leaked</title></head><body>leaked</body></html>"));
    fake.clearRequests();
    data.write("marker.txt", kMarker);
    const std::string script = "<script>document.title = 'SCRIPT RAN';</script>";
    data.write("Saved Items/inside.html", "<html><head><title>inside</title></head><body><p>Inside</p>" + script + "</body></html>");
    data.write("Saved Items/refresh.html",
               "<html><head><title>refresh</title><meta http-equiv='refresh' content='0; url=../marker.txt'></head>"
               "<body><p>Refresh</p>" + script + "</body></html>");
    const std::string outside = fileUrl("marker.txt");
    const std::string leak = "http://www.ebay.com/leak";
    // Files outside the folder that a page of it asks for, each in its own way.
    const std::vector<std::string> outsideFiles = {"up.png", "absolute.png", "background.png", "sheet.css",
                                                   "sheet-picture.png"};
    for (const std::string& name : outsideFiles) ASSERT_TRUE(writePicture(name)) << name;
    data.write("sheet.css", "#styled { display: block; width: 77px; background: url(sheet-picture.png); }");
    ASSERT_TRUE(writePicture("Saved Items/beside.png"));
    data.write("Saved Items/pictures.html",
               "<html><head><title>pictures</title><link rel='stylesheet' href='../sheet.css'>"
               "<style>#inline { display: block; height: 8px; background: url(../background.png); }</style></head>"
               "<body><img id='up' src='../up.png'><img id='absolute' src='" + fileUrl("absolute.png") + "'>"
               "<span id='styled'>styled</span><span id='inline'></span><img id='beside' src='beside.png'>"
               + script + "</body></html>");
    data.write("Saved Items/100.html",
               "<html><head><title>saved</title><style>a, button { display: block; height: 24px; }</style></head><body>"
               "<input type='radio' id='ready'>"
               "<a id='blankOutside' target='_blank' href='" + outside + "'>a file outside, new tab</a>"
               "<a id='blankUp' target='_blank' href='../marker.txt'>the folder above, new tab</a>"
               "<a id='blankSelf' target='_blank' href='100.html'>the page itself, new tab</a>"
               "<a id='blankNet' target='_blank' href='" + leak + "?blank'>the network, new tab</a>"
               "<a id='blankRefresh' target='_blank' href='refresh.html'>a page that goes outside, new tab</a>"
               "<form target='_blank' action='" + leak + "'><input type='hidden' name='f' value='1'>"
               "<button id='formNet'>a form to the network, new tab</button></form>"
               "<a id='plainOutside' href='" + outside + "'>a file outside</a>"
               "<a id='plainNet' href='" + leak + "?plain'>the network</a>"
               "<a id='plainInside' href='inside.html'>a page of the folder</a>"
               "<a id='blankPictures' target='_blank' href='pictures.html'>pictures from outside, new tab</a>"
               "<a id='plainPictures' href='pictures.html'>pictures from outside</a>"
               "<a id='control' target='_blank' href='inside.html'>a page of the folder, new tab</a>"
               "<img src='" + leak + "?picture'><iframe src='../marker.txt'></iframe>" + script + "</body></html>");
    OpenWatch watch(data.path("marker.txt"));
    ASSERT_TRUE(watch.ok());
    std::vector<std::unique_ptr<OpenWatch>> outsideWatches;
    for (const std::string& name : outsideFiles) {
        outsideWatches.push_back(std::make_unique<OpenWatch>(data.path(name)));
        ASSERT_TRUE(outsideWatches.back()->ok()) << name;
    }
    OpenWatch besideWatch(data.path("Saved Items/beside.png"));
    ASSERT_TRUE(besideWatch.ok());

    // opens: the page the click shows ("" = none), in a new tab or in the same one; shows: the
    // pictures and styles of that page that it shows.
    struct LinkCase { const char* link; bool inCopy; const char* opens; const char* title; bool newTab; const char* shows; };
    const LinkCase cases[] = {
        {"blankRefresh", false, "refresh.html", "refresh", true, ""},
        {"blankOutside", false, "", "", true, ""},
        {"blankUp", false, "", "", true, ""},
        {"blankSelf", false, "100.html", "saved", true, ""},
        {"blankNet", false, "", "", true, ""},
        {"formNet", false, "", "", true, ""},
        {"blankPictures", false, "pictures.html", "pictures", true, "beside"},
        {"plainOutside", false, "", "", false, ""},
        {"plainNet", false, "", "", false, ""},
        {"plainInside", false, "inside.html", "inside", false, ""},
        {"plainPictures", false, "pictures.html", "pictures", false, "beside"},
        {"blankOutside", true, "", "", true, ""},
        {"blankUp", true, "", "", true, ""},
        {"blankNet", true, "", "", true, ""},
        {"plainOutside", true, "", "", false, ""},
        {"blankSelf", true, "100.html", "saved", true, ""},
        {"blankPictures", true, "pictures.html", "pictures", true, "beside"},
        {"plainPictures", true, "pictures.html", "pictures", false, "beside"},
        {"plainInside", true, "inside.html", "inside", false, ""},
    };
    const std::string saved = fileUrl("Saved Items/100.html");
    const auto shows = [](QWebEngineView* v, const char* name) {
        return v->url().toString(QUrl::FullyEncoded).endsWith(QLatin1String("/") + QLatin1String(name));
    };
    for (const LinkCase& c : cases) {
        const std::string what = std::string(c.link) + (c.inCopy ? " in a copy the page opened" : "");
        // The page as the program opens it: a new tab of the browser window.
        modTLMain::Browser_Navigate(saved);
        QPointer<AutomationBrowser> b = modTLMain::IEBrowser;
        ASSERT_TRUE(b && waitLoaded(b)) << what;
        QWebEngineView* v = b->currentView();
        ASSERT_EQ(v->title().toStdString(), "saved") << what;
        if (c.inCopy) {
            const int n = b->tabCount();
            ASSERT_TRUE(click(v, "blankSelf")) << what;
            ASSERT_TRUE(platform::timers().waitUntil([&] { return b->tabCount() > n && shows(b->view(n), "100.html"); }, kWaitMs))
                << what;
            v = b->view(n);
            ASSERT_TRUE(waitLoaded(b)) << what;
        }
        const int n = b->tabCount();
        ASSERT_TRUE(click(v, c.link)) << what;
        if (*c.opens) {
            QWebEngineView* shown = nullptr;
            ASSERT_TRUE(platform::timers().waitUntil(
                [&] {
                    shown = c.newTab ? (b->tabCount() > n ? b->view(n) : nullptr) : v;
                    return shown && shows(shown, c.opens) && !b->Busy();
                },
                kWaitMs))
                << what;
            EXPECT_EQ(b->tabCount(), n + (c.newTab ? 1 : 0)) << what;
            EXPECT_EQ(shown->title().toStdString(), c.title) << what << ": its scripts must not run";
            EXPECT_EQ(shownPictures(shown), c.shows) << what;
            continue;
        }
        // Nothing is to happen: the control link's tab comes, and nothing before it.
        ASSERT_TRUE(click(v, "control")) << what;
        platform::timers().waitUntil(
            [&] {
                return v->url().toString(QUrl::FullyEncoded).toStdString() != saved ||
                       (b->tabCount() > n && shows(b->view(b->tabCount() - 1), "inside.html"));
            },
            kWaitMs);
        ASSERT_TRUE(waitLoaded(b)) << what;
        EXPECT_EQ(v->url().toString(QUrl::FullyEncoded).toStdString(), saved) << what;
        ASSERT_EQ(b->tabCount(), n + 1) << what;
        EXPECT_TRUE(shows(b->view(n), "inside.html")) << what;
        EXPECT_EQ(b->view(n)->title().toStdString(), "inside") << what;
    }

    // Nothing outside the folder was read or shown, nothing went to the network, no script ran.
    QPointer<AutomationBrowser> b = modTLMain::IEBrowser;
    ASSERT_TRUE(b && waitLoaded(b));
    EXPECT_EQ(watch.opens(), 0);
    for (size_t i = 0; i < outsideFiles.size(); ++i) EXPECT_EQ(outsideWatches[i]->opens(), 0) << outsideFiles[i];
    EXPECT_GT(besideWatch.opens(), 0) << "the picture beside the page is read";
    for (const auto& r : fake.requests()) EXPECT_NE(r.path, "/leak") << r.target;
    for (int i = 0; i < b->tabCount(); ++i) {
        QWebEngineView* v = b->view(i);
        EXPECT_TRUE(v->url().isLocalFile()) << v->url().toString().toStdString();
        EXPECT_NE(v->title().toStdString(), "SCRIPT RAN") << v->url().toString().toStdString();
        EXPECT_FALSE(look(v, "document.documentElement.innerText").contains(kMarker)) << v->url().toString().toStdString();
    }
}

// A service page keeps its scripts and its new tabs, and reaches no file of the user's either.
TEST_F(SavedPageGuardTest, AServicePageOpensNewTabsWithItsScriptsButNoFile) {
    testsupport::FakeService& fake = browsertest::trustedFake();
    data.write("marker.txt", kMarker);
    const std::string outside = fileUrl("marker.txt");
    fake.route("", "GET", "/svc", ScriptedResponse::ok(
        "<html><head><title>service</title><style>a { display: block; height: 24px; }</style></head><body>"
        "<input type='radio' id='ready'>"
        "<a id='blankOutside' target='_blank' href='" + outside + "'>a file, new tab</a>"
        "<a id='plainOutside' href='" + outside + "'>a file</a>"
        "<a id='blankService' target='_blank' href='/svc2'>another page, new tab</a></body></html>"));
    fake.route("", "GET", "/svc2", ScriptedResponse::ok(
        "<html><head><title>other</title></head><body><script>document.title = 'other, scripted';</script></body></html>"));
    OpenWatch watch(data.path("marker.txt"));
    ASSERT_TRUE(watch.ok());

    modTLMain::Browser_Navigate("http://www.ebay.com/svc");
    QPointer<AutomationBrowser> b = modTLMain::IEBrowser;
    ASSERT_TRUE(b && waitLoaded(b));
    QWebEngineView* v = b->currentView();
    ASSERT_EQ(v->title().toStdString(), "service");
    const int n = b->tabCount();
    ASSERT_TRUE(click(v, "blankOutside"));
    ASSERT_TRUE(click(v, "plainOutside"));
    ASSERT_TRUE(click(v, "blankService"));
    ASSERT_TRUE(platform::timers().waitUntil(
        [&] { return b->tabCount() > n && b->view(b->tabCount() - 1)->title() == QLatin1String("other, scripted"); },
        kWaitMs));
    ASSERT_TRUE(waitLoaded(b));
    EXPECT_EQ(b->tabCount(), n + 1);
    EXPECT_EQ(v->url().toString().toStdString(), "http://www.ebay.com/svc");
    EXPECT_EQ(watch.opens(), 0);
}

// Where a service page may go: the web inside the window, an e-mail address to the desktop's mail
// program once the user says yes, nothing else.
TEST(ServicePageReach, OpensWebPagesAsksForMailAndRefusesEveryOtherScheme) {
    using Reach = AutomationBrowser::ServiceReach;
    struct Case { const char* url; Reach reach; const char* recipients; };
    const Case cases[] = {
        {"http://www.ebay.com/itm/1", Reach::Inside, ""},
        {"https://signin.ebay.com/ws/eBayISAPI.dll?SignIn", Reach::Inside, ""},
        {"HTTPS://www.ebay.de/", Reach::Inside, ""},
        {"data:text/html,<p>hi</p>", Reach::Inside, ""},
        {"about:blank", Reach::Inside, ""},
        {"about:srcdoc", Reach::Inside, ""},
        {"mailto:seller@example.com", Reach::AskToMail, "seller@example.com"},
        {"MAILTO:a@example.com,b@example.com?cc=c@example.com&subject=Hi", Reach::AskToMail,
         "a@example.com, b@example.com, c@example.com"},
        {"mailto:?to=d%40example.com", Reach::AskToMail, "d@example.com"},
        // Field names in any case; every recipient named, hidden copies too.
        {"mailto:seller@example.com?Bcc=spy@example.com&CC=boss@example.com&attach=/etc/passwd&subject=a%0D%0ABcc:x@example.com",
         Reach::AskToMail, "seller@example.com, boss@example.com, spy@example.com"},
        {"mailto:?TO=a@example.com&bCc=b@example.com,c@example.com", Reach::AskToMail,
         "a@example.com, b@example.com, c@example.com"},
        {"mailto:?BCC=hidden@example.com", Reach::AskToMail, "hidden@example.com"},
        {"mailto:", Reach::Refused, ""},
        {"mailto:?subject=nobody", Reach::Refused, ""},
        {"tlxproto://run?x=1", Reach::Refused, ""},
        {"file:///home/user/notes.txt", Reach::Refused, ""},
        {"ftp://ftp.example.com/file", Reach::Refused, ""},
        {"javascript:alert(1)", Reach::Refused, ""},
        {"about:settings", Reach::Refused, ""},
        {"chrome://settings", Reach::Refused, ""},
        {"blob:http://www.ebay.com/1234", Reach::Refused, ""},
        {"ws://www.ebay.com/socket", Reach::Refused, ""},
        {"tel:+15551234", Reach::Refused, ""},
        {"sms:+15551234", Reach::Refused, ""},
        {"ms-settings:", Reach::Refused, ""},
        {"http:no-host", Reach::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(AutomationBrowser::Service_Page_Reach(url), c.reach);
        if (c.reach == Reach::AskToMail) EXPECT_EQ(AutomationBrowser::Mail_Recipients(url), c.recipients);
    }
}

// The program's side reads the address itself, whatever the browser passes: the question names
// every recipient (a list too long for the box is cut and counted), and only a yes hands the
// desktop the recipients, the subject and the body.
TEST(MailToOffer, TheProgramAsksAboutEveryRecipientAndHandsOnOnlyTheMail) {
    testsupport::Global_State_Guard guard;  // the desktop and the boxes below set seams
    testsupport::TempDataFolder data;
    const std::string dataFolderBefore = modTLMain::DataFolder;
    modTLMain::DataFolder = data.dataFolder();
    testsupport::FakeDesktopFiles desktop;
    testsupport::ScriptedMessageBoxes boxes;
    BrowserLink::Program& program = BrowserLink::Program_Side();

    boxes.answer(platform::vbYes);
    EXPECT_TRUE(program.offerMailTo("mailto:a@example.com?BCC=spy@example.com&Attach=/etc/passwd&Subject=x%0Ay"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "A page asks to write an e-mail to:\r\n\r\na@example.com, spy@example.com\r\n\r\nOpen your mail program for it?");
    EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"mailto:a@example.com?bcc=spy@example.com&subject=xy"});
    EXPECT_NE(data.read("OperationLog.txt").find(" - E-Mail Address Handed To The Desktop - a@example.com, spy@example.com\r\n"),
              std::string::npos);

    // A right-to-left override made the question read "reply@example.com": it names, and hands on,
    // the address as it is; a line separator leaves the subject.
    boxes.clear();
    desktop.opened.clear();
    boxes.answer(platform::vbYes);
    EXPECT_TRUE(program.offerMailTo("mailto:%E2%80%AEmoc.elpmaxe@ylper?subject=a%E2%80%A8b"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "A page asks to write an e-mail to:\r\n\r\nmoc.elpmaxe@ylper\r\n\r\nOpen your mail program for it?");
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"mailto:moc.elpmaxe@ylper?subject=ab"});

    std::string many = "mailto:first@example.com?bcc=";
    for (int i = 0; i < 100; ++i) many += (i ? "," : "") + std::string("copy") + std::to_string(i) + "@example.com";
    boxes.clear();
    desktop.opened.clear();
    boxes.answer(platform::vbNo);
    EXPECT_FALSE(program.offerMailTo(many));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("... (101 addresses in all)\r\n"), std::string::npos) << boxes.shown()[0].text;
    EXPECT_TRUE(desktop.opened.empty());

    boxes.clear();
    for (const char* refused : {"mailto:?subject=nobody", "tel:+15551234", "https://www.example.com/?to=a@example.com"})
        EXPECT_FALSE(program.offerMailTo(refused)) << refused;
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(desktop.opened.empty());
    modTLMain::DataFolder = dataFolderBefore;
}

// What the engine would hand to the desktop by itself: recorded, never opened.
class DesktopUrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit DesktopUrlRecorder(const QStringList& schemes) : m_schemes(schemes) {
        for (const QString& s : m_schemes) QDesktopServices::setUrlHandler(s, this, "open");
    }
    ~DesktopUrlRecorder() override {
        for (const QString& s : m_schemes) QDesktopServices::unsetUrlHandler(s);
    }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }

private:
    QStringList m_schemes;
};

// The links and window requests of a service page, clicked: an e-mail address goes to the
// desktop's mail program through the program only when the user says yes to the question that
// names it; every other scheme is refused with a line in the window's status bar, and the engine
// hands nothing to the desktop itself.
TEST_F(SavedPageGuardTest, AServicePageHandsNoAddressToTheDesktopWithoutTheUser) {
    testsupport::FakeService& fake = browsertest::trustedFake();
    data.write("marker.txt", kMarker);
    fake.route("", "GET", "/reach", ScriptedResponse::ok(
        "<html><head><title>reach</title><style>a, button { display: block; height: 24px; }</style></head><body>"
        "<input type='radio' id='ready'>"
        "<a id='mail' href='mailto:seller@example.com?subject=Hello'>mail the seller</a>"
        "<a id='loaded' href='mailto:seller@example.com?Bcc=spy@example.com&amp;CC=boss@example.com"
        "&amp;attach=/etc/passwd&amp;In-Reply-To=%3Cx%3E&amp;subject=Hi%0D%0ABcc:x@example.com&amp;body=Line%201%0D%0ALine%202'>"
        "mail, with more fields</a>"
        "<a id='proto' href='tlxproto://run?x=1'>a program of the desktop</a>"
        "<button id='openProto' onclick=\"window.open('tlxproto://open')\">a program, new window</button>"
        "<button id='openMail' onclick=\"window.open('mailto:winner@example.com')\">mail, new window</button>"
        "<a id='file' href='" + fileUrl("marker.txt") + "'>a file</a>"
        "<a id='tel' href='tel:+15551234'>a phone</a></body></html>"));
    DesktopUrlRecorder engineHanded({"mailto", "tlxproto", "tel", "file"});
    testsupport::FakeDesktopFiles desktop;
    testsupport::ScriptedMessageBoxes boxes;

    modTLMain::Browser_Navigate("http://www.ebay.com/reach");
    QPointer<AutomationBrowser> b = modTLMain::IEBrowser;
    ASSERT_TRUE(b && waitLoaded(b));
    QWebEngineView* v = b->currentView();
    ASSERT_EQ(v->title().toStdString(), "reach");

    struct Case {
        const char* element;
        int answer;             // to the question, when one is asked
        const char* asksAbout;  // the recipients the question names; "" = no question
        const char* handed;     // what goes to the desktop; "" = nothing
        const char* status;     // the start of the status bar's line
    };
    const Case cases[] = {
        {"mail", platform::vbNo, "seller@example.com", "", "Not handed to the mail program: seller@example.com"},
        {"mail", platform::vbYes, "seller@example.com", "mailto:seller@example.com?subject=Hello",
         "Handed to the mail program: seller@example.com"},
        // Every recipient is named; only the recipients, the subject (its line break gone) and the
        // body go to the desktop.
        {"loaded", platform::vbYes, "seller@example.com, boss@example.com, spy@example.com",
         "mailto:seller@example.com?cc=boss@example.com&bcc=spy@example.com&subject=HiBcc%3Ax%40example.com"
         "&body=Line%201%0D%0ALine%202",
         "Handed to the mail program: seller@example.com, boss@example.com, spy@example.com"},
        {"proto", 0, "", "", "Not opened: tlxproto://run?x=1"},
        {"openProto", 0, "", "", "Not opened: tlxproto://open"},
        {"openMail", platform::vbYes, "winner@example.com", "mailto:winner@example.com",
         "Handed to the mail program: winner@example.com"},
        {"file", 0, "", "", "Not opened: file://"},
        {"tel", 0, "", "", "Not opened: tel:+15551234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        boxes.clear();
        desktop.opened.clear();
        b->showStatus(QString());
        if (c.answer) boxes.answer(c.answer);
        const int tabs = b->tabCount();
        ASSERT_TRUE(click(v, c.element));
        ASSERT_TRUE(platform::timers().waitUntil([&] { return !b->StatusText().empty(); }, kWaitMs));
        EXPECT_EQ(b->StatusText().rfind(c.status, 0), 0u) << b->StatusText();
        if (*c.asksAbout) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_NE(boxes.shown()[0].text.find(c.asksAbout), std::string::npos) << boxes.shown()[0].text;
            EXPECT_EQ(boxes.shown()[0].style & 0x0F, platform::vbYesNo);
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
        EXPECT_EQ(desktop.opened, *c.handed ? std::vector<std::string>{c.handed} : std::vector<std::string>{});
        EXPECT_EQ(b->tabCount(), tabs);
        EXPECT_EQ(v->url().toString().toStdString(), "http://www.ebay.com/reach");
    }
    EXPECT_TRUE(engineHanded.opened.isEmpty()) << engineHanded.opened.join(' ').toStdString();
}

}  // namespace

#include "saved_page_guard_test.moc"
