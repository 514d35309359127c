// browser_link.h — where the program and its browser window meet.
//
// The browser window needs the web engine, and the engine brings the OpenGL driver it draws with:
// together more than half of what the program would hold in memory, for a window most users open
// rarely. So the browser window (automation_browser, browser_route) is a library of its own,
// libTolvaneRerodeBrowser.so beside the program, and the program loads it when a page is first
// asked for. Until then no part of the engine, nor the driver, is in the process.
//
// The two sides meet only through the two interfaces here:
//  - Browser: what the program asks of the browser library (open a page);
//  - Program: what the browser asks of the program (settings, the user, waits, the hand-over).
// The library links no code of the program; whatever it needs of the program comes through Program.
#pragma once

#include <QtPlugin>
#include <string>
#include <vector>

#include "ieext/ie_ext_loader.h"

class QWidget;

namespace platform {
class TimerService;
}

namespace BrowserLink {

// What the browser asks of the program. Everything runs on the user-interface thread.
class Program {
public:
    virtual ~Program() = default;
    // [Options] key read as a number; a missing key reads 0.
    virtual double optionNumber(const char* key) const = 0;
    // The program's main window; nullptr while it is not loaded.
    virtual QWidget* mainWindow() const = 0;
    // Shows a window and brings it to the front, without keeping it above the others.
    virtual void bringToFront(QWidget* window) = 0;
    // The program's timers and yielding waits.
    virtual platform::TimerService& timers() = 0;
    // The debug tools' text dump of each page opened: whether it is on, and the writing of one.
    virtual bool pageTextDumpOn() const = 0;
    virtual void savePageText(const std::string& text) = 0;
    // Hands a page over through the extension in the data folder ("AddItem", "Feedback" or
    // "AddGRP"); false when the extension could not be used.
    virtual bool handPageOver(const std::string& method, const ieext::PageForHandOver& page) = 0;
    // Tells the user, in the program's own message window, without waiting for an answer.
    virtual void tell(const std::string& text) = 0;
    // A page asks to write an e-mail: the user is asked, every recipient named, whether the
    // "mailto:" address goes to the desktop's mail program; it goes only on a yes, and only its
    // recipients, subject and body (platform/mail_link.h). Any other address is refused. True when
    // it was handed to the desktop.
    virtual bool offerMailTo(const std::string& mailto) = 0;
    // The program user in use, and that user's stored password.
    virtual std::string userID() const = 0;
    virtual std::string userPassword() const = 0;
    // The sign-in hosts of the national sites.
    virtual std::vector<std::string> signInHosts() const = 0;
    // The HTTP client's connect-to map and CA file: the browser reaches the service by the same road.
    virtual std::string connectTo() const = 0;
    virtual std::string caFile() const = 0;
};

// What the program asks of the browser library.
class Browser {
public:
    virtual ~Browser() = default;
    // Called once, as the library is loaded, before any page.
    virtual void start(Program& program) = 0;
    // A page in the open window (a new tab), or in a new window as [Options] NewBroWin says.
    virtual void navigate(const std::string& url) = 0;
    // A page in a new window, placed and brought to the front.
    virtual void navigateNewWindow(const std::string& url) = 0;
    // A page of the user's account in a new window, which signs in by itself as [Options] MyeBayASI says.
    virtual void navigateAccountPage(const std::string& url) = 0;
};

}  // namespace BrowserLink

#define TolvaneBrowser_iid "TolvaneRerodeII.Browser/1"
Q_DECLARE_INTERFACE(BrowserLink::Browser, TolvaneBrowser_iid)

namespace BrowserLink {

// ---- The program's side ----

// The library's file (platform::kBrowserLibraryFile) beside the program's own.
std::string Browser_Library_Path();

// The browser, its library loaded (and started) at the first call. When it cannot be loaded the
// user is told, with the file and the reason, and nullptr comes back; the next call tries again.
Browser* Load_Browser();

// What the user is told when the library at `path` cannot be loaded for `reason`.
std::string Browser_Missing_Text(const std::string& path, const std::string& reason);

// The program's answers to the browser's questions.
Program& Program_Side();

// Loads the library from `path` instead ("" puts the program's own back).
void Set_Browser_Library_For_Tests(const std::string& path);

}  // namespace BrowserLink
