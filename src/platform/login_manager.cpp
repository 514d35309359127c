/*
 * Puts the machine to sleep through the login manager's D-Bus service. Logind first asks
 * CanSuspend or CanHibernate and, only when the answer is "yes", calls Suspend or Hibernate, then
 * reports the outcome to a Done callback. Each step is an asynchronous call, so `done` runs later
 * from the event loop, and a missing bus is reported later too, through later(). loginManager()
 * hands out the test override when one is set, and otherwise one lazily made instance on the
 * system bus; Make_Login_Manager with a bus address makes one that talks to that bus instead.
 */
#include "platform/login_manager.h"
#include "platform/test_resets.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QCoreApplication>
#include <atomic>

namespace platform {
namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

// Runs `done` from the event loop.
void later(LoginManager::Done done, long code, std::string description) {
    // Queued on the application object, so the callback runs after sleep() has returned, just as
    // it does on the asynchronous paths.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), code, description] { if (done) done(code, description); },
        Qt::QueuedConnection);
}

// `then` with the reply of an asynchronous call, when it comes.
void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> then) {
    // The watcher has no parent; it deletes itself through deleteLater once the reply has come.
    auto* watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [then = std::move(then)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        then(w->reply());
    });
}

// Joins the D-Bus error name and message with ": ", the description that is handed to Done on
// failure.
std::string errorText(const QDBusMessage& m) { return (m.errorName() + ": " + m.errorMessage()).toStdString(); }

class Logind final : public LoginManager {
public:
    // An empty address means the system bus; any other address is connected to under a name of
    // this object's own (see connection()).
    explicit Logind(QString address) : m_address(std::move(address)) {}

    // The results are kNoLoginManager when there is no bus or the Can call fails, kSleepNotAllowed
    // when the answer is anything but "yes" (for example "CanSuspend: no"), kSleepCallFailed when
    // the action fails, and 0 with an empty description when it succeeds.
    void sleep(bool standby, Done done) override {
        QDBusConnection bus = connection();
        if (!bus.isConnected()) return later(std::move(done), kNoLoginManager, "No system bus");
        const QString can = standby ? "CanSuspend" : "CanHibernate";
        const QString act = standby ? "Suspend" : "Hibernate";
        whenAnswered(bus.asyncCall(QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, can)),
                     [bus, can, act, done = std::move(done)](const QDBusMessage& reply) mutable {
                         if (reply.type() == QDBusMessage::ErrorMessage)
                             return done(kNoLoginManager, errorText(reply));
                         const QString answer = reply.arguments().value(0).toString();
                         if (answer != "yes")
                             return done(kSleepNotAllowed, (can + ": " + answer).toStdString());
                         QDBusMessage call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, act);
                         call << false;  // not interactive
                         whenAnswered(bus.asyncCall(call), [done = std::move(done)](const QDBusMessage& r) {
                             if (r.type() == QDBusMessage::ErrorMessage) done(kSleepCallFailed, errorText(r));
                             else done(0, {});
                         });
                     });
    }

private:
    // Names are numbered 1, 2, … by one serial that all instances share, in the order they first
    // connect; an instance keeps its name, so later calls ask Qt for the same named connection.
    QDBusConnection connection() {
        if (m_address.isEmpty()) return QDBusConnection::systemBus();
        static std::atomic<int> serial{0};
        if (m_name.isEmpty()) m_name = QString("tolvane-logind-%1").arg(++serial);
        return QDBusConnection::connectToBus(m_address, m_name);
    }
    QString m_address;
    QString m_name;
};

// Set only by tests; while it is non-null it stands in for the real manager.
LoginManager* g_override = nullptr;

}  // namespace

std::unique_ptr<LoginManager> Make_Login_Manager(const QString& busAddress) { return std::make_unique<Logind>(busAddress); }

LoginManager& loginManager() {
    if (g_override) return *g_override;
    // Made on the first call that finds no override, on the system bus, and kept until exit.
    static const std::unique_ptr<LoginManager> real = Make_Login_Manager({});
    return *real;
}

void setLoginManagerForTests(LoginManager* m) { g_override = m; }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetLoginManagerForTestsReset(platform::ResetFloor::Platform, "platform::setLoginManagerForTests",
    [] { platform::setLoginManagerForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
