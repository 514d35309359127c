/*
 * Turns system notices into window-style messages. LoginManagerNotices listens for the login
 * manager's PrepareForSleep and PrepareForShutdown signals on the D-Bus system bus and for the
 * application's session commit request, and passes them as WM_POWERBROADCAST or WM_ENDSESSION to a
 * Deliver callback. start stores the callback and connects only the first time; stop clears the
 * callback and disconnects. systemNotices() hands out the single real instance, or the one tests
 * set.
 */
#include "foundation/system_notices.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>

#include "foundation/window_subclass.h"
#include "platform/test_resets.h"

namespace modPwrCtrl {
namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

class LoginManagerNotices final : public QObject, public SystemNotices {
    Q_OBJECT
public:
    void start(Deliver to) override {
        // The callback is replaced even when already listening, so a second start redirects
        // delivery without connecting twice.
        m_deliver = std::move(to);
        if (m_listening) return;
        m_listening = true;
        QDBusConnection bus = QDBusConnection::systemBus();
        // Without a system bus only the session manager's request is heard.
        if (bus.isConnected()) {
            bus.connect(kLogin, kLoginPath, kLoginManager, "PrepareForSleep", this, SLOT(prepareForSleep(bool)));
            bus.connect(kLogin, kLoginPath, kLoginManager, "PrepareForShutdown", this, SLOT(prepareForShutdown(bool)));
        }
        if (qGuiApp)
            connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
                // The session manager asks before a log-off and before a shut-down alike; the
                // login manager's notice, when it came first, has already told which.
                if (!m_shuttingDown) deliver(WM_ENDSESSION, 1, ENDSESSION_LOGOFF);
            });
    }
    void stop() override {
        // Cleared before the listening check, so after any stop nothing more is delivered.
        m_deliver = {};
        if (!m_listening) return;
        m_listening = false;
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected()) {
            bus.disconnect(kLogin, kLoginPath, kLoginManager, "PrepareForSleep", this, SLOT(prepareForSleep(bool)));
            bus.disconnect(kLogin, kLoginPath, kLoginManager, "PrepareForShutdown", this,
                           SLOT(prepareForShutdown(bool)));
        }
        // A null slot removes every connection from commitDataRequest to this object, the lambda
        // included.
        if (qGuiApp) disconnect(qGuiApp, &QGuiApplication::commitDataRequest, this, nullptr);
    }

private slots:
    // true means the machine is about to sleep and false that it has woken.
    void prepareForSleep(bool entering) { deliver(WM_POWERBROADCAST, entering ? PBT_APMSUSPEND : PBT_APMRESUMESUSPEND, 0); }
    void prepareForShutdown(bool starting) {
        // Only the first true signal is delivered. m_shuttingDown is never cleared, so from then
        // on the session request sends no log-off either.
        if (!starting || m_shuttingDown) return;
        m_shuttingDown = true;
        // lParam 0 is what endSession reads as a shut-down, as opposed to ENDSESSION_LOGOFF.
        deliver(WM_ENDSESSION, 1, 0);
    }

private:
    void deliver(long msg, long wParam, long lParam) {
        // Notices that arrive with no callback set are dropped.
        if (m_deliver) m_deliver(msg, wParam, lParam);
    }
    Deliver m_deliver;
    bool m_listening = false;
    bool m_shuttingDown = false;
};

// When set by tests, it takes the place of the real instance in systemNotices().
SystemNotices* g_override = nullptr;

}  // namespace

SystemNotices& systemNotices() {
    static auto* real = new LoginManagerNotices;  // lives to the end of the process, past the application object
    return g_override ? *g_override : *real;
}

void setSystemNoticesForTests(SystemNotices* s) { g_override = s; }

}  // namespace modPwrCtrl

#include "system_notices.moc"

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetSystemNoticesForTestsReset(platform::ResetFloor::Foundation, "modPwrCtrl::setSystemNoticesForTests",
    [] { modPwrCtrl::setSystemNoticesForTests(nullptr); },
    [] { return modPwrCtrl::g_override != nullptr; });
}  // namespace
