/*
 * Small services the main window calls on: the menu's dial commands passed to the dial-up line's
 * service, the item columns, a screen-saver nudge over the session bus, the command line, the
 * time-zone id and the autostart folder. Tests can replace the command line and the time-zone
 * query through two file-level hooks, and the test resets clear both so the real sources answer
 * again.
 */
#include "mainwindow/tl_main_services.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QStringList>

#include "foundation/locale_dates.h"
#include "items/item_grid.h"
#include "platform/locale_info.h"
#include "platform/test_resets.h"
#include "platform/time_zone_info.h"

namespace TLMainServices {
namespace {

// While set, Command_Line_Arguments returns a copy of this vector, so it must outlive every call.
const std::vector<std::string>* g_arguments = nullptr;
std::function<long()> g_timeZoneQuery;

}  // namespace

// The menu's dial commands are the dial-up line's, whoever carries out the power duties.
void PowerAndDial::MnuSubConnect_Click() { service<DialLine>().MnuSubConnect_Click(); }
void PowerAndDial::MnuSubHangup_Click() { service<DialLine>().MnuSubHangup_Click(); }

void AccountTools::Load_Feedback_Grid() {
    // The columns are set up only in grid view mode 0; any other mode leaves them as they are.
    if (TLMainItems::GridViewMode == 0) TLMainItems::Set_Up_Item_Columns();
}

// The desktop's screen saver, where the session offers one, hears of activity as of a user's.
void ScreenActivity::Simulate_User_Activity() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no screen saver to tell, so the call just returns.
    if (!bus.isConnected() || !bus.interface()) return;
    static const char* const kService = "org.freedesktop.ScreenSaver";
    if (!bus.interface()->isServiceRegistered(kService)) return;
    // asyncCall does not wait for a reply, so a slow screen saver never holds up the caller.
    bus.asyncCall(QDBusMessage::createMethodCall(kService, "/ScreenSaver", kService, "SimulateUserActivity"));
}

std::vector<std::string> Command_Line_Arguments() {
    if (g_arguments) return *g_arguments;
    std::vector<std::string> args;
    if (!QCoreApplication::instance()) return args;
    const QStringList all = QCoreApplication::arguments();
    // Index 0 is the program itself, so only the arguments after it are kept.
    for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());
    return args;
}

void setCommandLineForTests(const std::vector<std::string>* arguments) { g_arguments = arguments; }

long Query_Time_Zone() {
    if (g_timeZoneQuery) return g_timeZoneQuery();
    // An invalid user time zone gives -1; otherwise Get_Time_Zone_Info fills TimeZoneId, which is
    // returned.
    if (!platform::userTimeZone().isValid()) return -1;
    modTLMain::Get_Time_Zone_Info();
    return modTLMain::TimeZoneId;
}

void setTimeZoneQueryForTests(std::function<long()> query) { g_timeZoneQuery = std::move(query); }

std::string Autostart_Folder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // This is the XDG default: with HOME at /home/u and no XDG_CONFIG_HOME the result is
    // /home/u/.config/autostart.
    if (base.isEmpty()) base = QDir::homePath() + "/.config";
    return (base + "/autostart").toStdString();
}

}  // namespace TLMainServices

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetCommandLineForTestsReset(platform::ResetFloor::Rooms, "TLMainServices::setCommandLineForTests",
    [] { TLMainServices::setCommandLineForTests(nullptr); },
    [] { return TLMainServices::g_arguments != nullptr; });
const platform::TestReset kSetTimeZoneQueryForTestsReset(platform::ResetFloor::Rooms, "TLMainServices::setTimeZoneQueryForTests",
    [] { TLMainServices::setTimeZoneQueryForTests({}); },
    [] { return static_cast<bool>(TLMainServices::g_timeZoneQuery); });
}  // namespace
