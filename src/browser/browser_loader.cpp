// The program's side of the browser window: its library loaded at the first page, and the
// program's answers to what the browser asks. Nothing here links the web engine.
#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QUrl>

#include "browser/browser_link.h"
#include "foundation/config_store.h"
#include "foundation/debug_tools.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/message_dialog.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "platform/desktop_files.h"
#include "platform/file_names.h"
#include "platform/mail_link.h"
#include "platform/message_box.h"
#include "platform/timers.h"
#include "service/national_sites.h"
#include "service/wininet.h"

namespace BrowserLink {
namespace {

// Answers the browser's questions from the program's settings, main window, user state and debug
// tools; Program_Side makes the one instance.
class ProgramSide final : public Program {
public:
    // A missing key gives the default "0", which vb::Val turns into 0, as Program promises.
    double optionNumber(const char* key) const override { return vb::Val(modTLC::Get_Config_Value("Options", key, "0")); }
    QWidget* mainWindow() const override { return TLMainLink::window().widget(); }
    void bringToFront(QWidget* window) override { modTLMain::Set_Window_Topmost(window, 1); }
    platform::TimerService& timers() override { return platform::timers(); }
    // Both conditions are read again at every call, so switching debug output or the menu item
    // takes effect at the next page.
    bool pageTextDumpOn() const override {
        return modDebug::DebugOutput && TLMainLink::menus().menuChecked(TLMainLink::MenuItem::MnuDBBrowserText);
    }
    void savePageText(const std::string& text) override {
        std::string name = "IEText";
        modDebug::Save_Debug_Page(text, name);
    }
    bool handPageOver(const std::string& method, const ieext::PageForHandOver& page) override {
        return ieext::Hand_Over_Through_Library(modTLMain::DataFolder + platform::kExtensionFile, method, page);
    }
    void tell(const std::string& text) override {
        Messages::Args a;
        a.Text = text;
        a.Btn1Caption = "OK";
        a.Modeless = true;
        Messages::DisplayMsg(a);
    }
    bool offerMailTo(const std::string& mailto) override {
        platform::MailLink link;
        // An address Read_Mail_Link cannot read, or one with no recipients, is refused without
        // asking the user.
        if (!platform::Read_Mail_Link(QUrl(QString::fromStdString(mailto)), link)) return false;
        const QString all = platform::Mail_Link_Recipients(link);
        if (all.isEmpty()) return false;
        const std::string recipients = all.toStdString();
        // A list too long for the box is cut, and says how many it holds.
        constexpr qsizetype kShown = 1000;
        // Counts the to, cc and bcc addresses together; this number is shown only when the list is
        // cut.
        const qsizetype count = link.to.size() + link.cc.size() + link.bcc.size();
        // A list of 1000 characters or fewer is shown whole; one of 1500 characters shows its
        // first 1000 followed by "... (N addresses in all)".
        const std::string named = all.size() <= kShown ? recipients
                                                       : all.left(kShown).toStdString() + "... (" +
                                                             std::to_string(count) + " addresses in all)";
        const std::string question = "A page asks to write an e-mail to:\r\n\r\n" + named +
                                     "\r\n\r\nOpen your mail program for it?";
        // The second button (No) is the default, so pressing Enter declines; any answer but Yes
        // refuses.
        if (platform::MsgBox(question, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2) !=
            platform::vbYes)
            return false;
        // The log holds the full recipient list, even when the question showed it cut.
        modTLMain::Write_Op_Log("E-Mail Address Handed To The Desktop - " + recipients);
        // The desktop gets the link rebuilt by Mail_Link_For_Desktop, not the page's own address.
        platform::desktopFiles().openFile(platform::Mail_Link_For_Desktop(link).toStdString());
        return true;
    }
    std::string userID() const override { return UserState::CurrentUserID; }
    std::string userPassword() const override { return modTLMain::Get_User_Password(UserState::CurrentUserID); }
    std::vector<std::string> signInHosts() const override {
        std::vector<std::string> hosts;
        // Sites whose sign-in host is empty are left out, so the list can be shorter than
        // kNationalSiteCount.
        for (long site = 0; site < modTLMain::kNationalSiteCount; ++site)
            if (std::string host = modTLMain::Sign_In_Host(site); !host.empty()) hosts.push_back(std::move(host));
        return hosts;
    }
    std::string connectTo() const override { return modWinInet::Settings().connectTo; }
    std::string caFile() const override { return modWinInet::Settings().caFile; }
};

// Set by Set_Browser_Library_For_Tests; empty means the library beside the program.
std::string g_libraryForTests;

// The browser of the library loaded, and its file. A library once loaded stays in the process:
// the web engine cannot leave a process it ran in.
Browser* g_browser = nullptr;
// The path g_browser came from; Load_Browser compares it with the current path.
std::string g_browserPath;

}  // namespace

std::string Browser_Library_Path() {
    if (!g_libraryForTests.empty()) return g_libraryForTests;
    return QCoreApplication::applicationDirPath().toStdString() + "/" + platform::kBrowserLibraryFile;
}

std::string Browser_Missing_Text(const std::string& path, const std::string& reason) {
    return "The browser window can't be opened: its library is missing or damaged. It should be the file\r\n\r\n" + path +
           "\r\n\r\n(" + reason + ")\r\n\r\nInstall the program again (./run.sh) to put it back.";
}

// The loaded browser is reused only while the path is unchanged. A different path loads and starts
// another library, and the earlier one stays in the process.
Browser* Load_Browser() {
    const std::string path = Browser_Library_Path();
    if (g_browser && g_browserPath == path) return g_browser;
    QPluginLoader loader(QString::fromStdString(path));
    Browser* browser = nullptr;
    std::string reason;
    // The file is checked first, so a missing library is reported as "no such file" instead of the
    // loader's error text.
    if (!QFileInfo(QString::fromStdString(path)).isFile()) {
        reason = "no such file";
    } else if (QObject* instance = loader.instance(); !instance) {
        reason = loader.errorString().toStdString();
    } else if (browser = qobject_cast<Browser*>(instance); !browser) {
        reason = "the file is not the program's browser";
    }
    // On failure nothing is kept, so the next call tries again; the reason goes both to the log
    // and to the user.
    if (!browser) {
        modTLMain::Write_Op_Log("Browser Library Not Loaded - " + path + " (" + reason + ")");
        platform::MsgBox(Browser_Missing_Text(path, reason), platform::vbExclamation);
        return nullptr;
    }
    // start runs before the browser is kept and returned, so the browser has its Program before
    // any navigate call.
    browser->start(Program_Side());
    g_browser = browser;
    g_browserPath = path;
    return browser;
}

// Made on the first call and kept for the life of the process; every library started gets this
// same object.
Program& Program_Side() {
    static ProgramSide side;
    return side;
}

void Set_Browser_Library_For_Tests(const std::string& path) { g_libraryForTests = path; }

}  // namespace BrowserLink
