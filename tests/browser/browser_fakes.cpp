#include "browser_fakes.h"

#include <gtest/gtest.h>

#include <memory>

#include "browser/automation_browser.h"
#include "browser/browser_link.h"
#include "platform/test_resets.h"
#include "service/wininet.h"

namespace browsertest {
namespace {

// The browser window lives in a library of its own, loaded beside the program, that links no
// platform floor; its reset joins the guard's list here, in the browser's test program.
const platform::TestReset kBrowserReset(platform::ResetFloor::Rooms, "modTLMain::ResetBrowserForTests",
    [] { modTLMain::ResetBrowserForTests(); });

struct Fakes {
    testsupport::FakeService trusted;
    testsupport::FakeService untrusted{{.cert = testsupport::FakeCert::UntrustedCA, .http = false}};
    testsupport::FakeService wrongName{{.cert = testsupport::FakeCert::WrongName, .http = false}};
};

std::unique_ptr<Fakes> fakes;

void pointClientAtFakes() {
    if (!fakes) return;
    fakes->trusted.useForClient();
    modWinInet::Settings().connectTo = std::string(kUntrustedHost) + ":443:127.0.0.1:" +
                                       std::to_string(fakes->untrusted.httpsPort()) + ";" + kWrongNameHost +
                                       ":443:127.0.0.1:" + std::to_string(fakes->wrongName.httpsPort()) + ";" +
                                       fakes->trusted.connectTo();
}

// The client's settings are reset with the rest between tests (on the service floor); on the
// platform floor, which is reset last, they point at this program's fakes again.
const platform::TestReset kClientAtFakes(platform::ResetFloor::Platform, "browser test: the client at the fakes",
                                         [] { pointClientAtFakes(); });

// Starts the fakes and points the client's settings at them before any test makes a web view. The
// browser's code is linked into this test program, so the program's side is given to it here, as
// the program gives it when it loads the browser's library.
class BrowserFakesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        modTLMain::Set_Browser_Program(BrowserLink::Program_Side());
        fakes = std::make_unique<Fakes>();
        pointClientAtFakes();
    }
    void TearDown() override { fakes.reset(); }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new BrowserFakesEnvironment);

}  // namespace

testsupport::FakeService& trustedFake() { return fakes->trusted; }
testsupport::FakeService& untrustedFake() { return fakes->untrusted; }
testsupport::FakeService& wrongNameFake() { return fakes->wrongName; }

}  // namespace browsertest
