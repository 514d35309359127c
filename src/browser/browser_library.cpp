// The browser window as the program loads it: the entry of libTolvaneRerodeBrowser.so.
#include <QObject>
#include <QtPlugin>

#include "browser/automation_browser.h"
#include "browser/browser_link.h"

namespace {

// The library's one exported object: each of its four calls goes straight to a modTLMain function,
// so the program reaches the window only through these entries.
class BrowserLibrary final : public QObject, public BrowserLink::Browser {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TolvaneBrowser_iid)
    Q_INTERFACES(BrowserLink::Browser)

public:
    void start(BrowserLink::Program& program) override { modTLMain::Set_Browser_Program(program); }
    void navigate(const std::string& url) override { modTLMain::Browser_Navigate(url); }
    void navigateNewWindow(const std::string& url) override {
        // IEBrowser is set before Position_Browser is called, because Position_Browser places
        // whatever IEBrowser holds; the check below skips the page if IEBrowser is null by then.
        modTLMain::IEBrowser = modTLMain::CreateNewBrowser();
        modTLMain::Position_Browser();
        if (modTLMain::IEBrowser) modTLMain::IEBrowser->Navigate2(url);
    }
    void navigateAccountPage(const std::string& url) override { modTLMain::Open_Browser_Sign_In_Page(url); }
};

}  // namespace

#include "browser_library.moc"
