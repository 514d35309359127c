/*
 * Drives dial-up connections through platform::dialupNetwork(). It dials the configured entry with
 * an account read from the DUN section of the configuration, and it hangs up only once no bid,
 * download or pending request needs the line. It also fills a combo box with dial entries and
 * writes the chosen one back to the configuration. Entries fetched by Refresh_Dial_Entries are
 * cached in g_entries, which the lookup, listing and choosing functions all read, so a refresh
 * must finish before they see new entries. Connection checks come as callback forms and blocking
 * forms that wait on platform timers, and After_Ms supplies the one-shot timers used for retries
 * and timeouts.
 */
#include "dialup/ras.h"

#include <QComboBox>
#include <QPointer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>

#include "foundation/bid_engine_state.h"
#include "foundation/config_store.h"
#include "foundation/logs.h"
#include "foundation/main_window_link.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_life.h"
#include "items/item_store.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "service/national_sites.h"
#include "service/wininet.h"

namespace modRAS {
namespace {

// Cache of the last listing; Refresh_Dial_Entries replaces it whole and empties it when listing
// fails.
std::vector<platform::DialEntry> g_entries;

std::string dun(const char* key) { return modTLC::Get_Config_Value("DUN", key, ""); }

// A Boolean text of the configuration: "True", or a number other than 0.
bool readsTrue(const std::string& v) {
    if (vb::LCase(vb::Trim(v)) == "true") return true;
    // For example, " TRUE " trims and lowercases to "true", and "2" is numeric and non-zero, so
    // both read true; "0" and "yes" read false.
    return vb::IsNumeric(v) && vb::Val(v) != 0;
}

// Timers of After_Ms; a spent one is dropped at a later call (never while its handler runs).
struct Pending {
    platform::Timer timer;
    bool spent = false;
    bool running = false;
};
// A std::list keeps each Pending at a fixed address while others are added or removed, which the
// handler in After_Ms relies on because it captures the entry by reference.
std::list<Pending>& pendingTimers() {
    static std::list<Pending> list;
    return list;
}

// Some item's bid is on its way: being validated, its offer handed to the sender, or being placed.
bool bidInFlight() {
    // Items are counted from 1: index 0 is skipped, and the loop stops at ItemCount or at the
    // vector's end, whichever comes first.
    for (size_t i = 1; i < TLMainItems::Items.size() && i <= static_cast<size_t>(TLMainItems::ItemCount); ++i)
        if (TLMainItems::Bid_Under_Way(TLMainItems::Bid_State_Of(TLMainItems::Items[i], std::nullopt))) return true;
    return false;
}

// Where a connection to host:port goes: the client's connect-to map ("host:port:to-host:to-port").
std::pair<std::string, int> connectTarget(const std::string& host, int port) {
    // Entries are separated by ";", and the first entry whose host (compared case-insensitively)
    // and port match wins. Entries without exactly four fields are skipped. For example,
    // "Site:80::8081" maps ("site", 80) to ("site", 8081), because an empty target field keeps the
    // original value.
    for (const std::string& entry : vb::Split(modWinInet::Settings().connectTo, ";")) {
        const auto f = vb::Split(entry, ":");
        if (f.size() == 4 && vb::LCase(f[0]) == vb::LCase(host) && f[1] == std::to_string(port))
            return {f[2].empty() ? host : f[2], f[3].empty() ? port : static_cast<int>(vb::Val(f[3]))};
    }
    return {host, port};
}

}  // namespace

// Each timer fires once: the spent flag ignores any later tick, and the timer is disabled before
// fn runs. Because running is still true while fn runs, an After_Ms call made from inside fn does
// not prune this entry.
void After_Ms(int ms, std::function<void()> fn) {
    auto& list = pendingTimers();
    list.remove_if([](const Pending& p) { return p.spent && !p.running; });
    Pending& p = list.emplace_back();
    p.timer.setInterval(ms);
    p.timer.setHandler([&p, fn] {
        if (p.spent) return;
        p.spent = true;
        p.running = true;
        p.timer.setEnabled(false);
        fn();
        p.running = false;
    });
    p.timer.setEnabled(true);
}

// Destroying every timer also drops its callback, so any retry or timeout scheduled through
// After_Ms never runs; this includes Hang_Up_All's retries and its final done call, and
// GetConStatusAlt's 5-second limit.
void Drop_Pending_Timers() { pendingTimers().clear(); }

// Without a ConName, done gets kDialNoEntry at once and nothing is dialled.
void RAS_Dial(std::function<void(int)> done) {
    const std::string entry = dun("ConName");
    if (entry.empty()) return done(platform::kDialNoEntry);
    platform::DialAccount account;
    if (readsTrue(modTLC::Get_Config_Value("DUN", "DefaultStatus", "0"))) {
        const std::string user = dun("DefaultUser"), password = dun("DefaultPassword"), phone = dun("DefaultPhone");
        // The default account is passed only when user, password and phone are all set; otherwise
        // the account stays default-constructed.
        if (!user.empty() && !password.empty() && !phone.empty()) account = {user, password, phone};
    } else {
        // The entry's own account, as the connection keeps it: its password goes with the dial,
        // its user name and number are the connection's already.
        const std::string user = dun("Username"), password = dun("Password"), phone = dun("Phone");
        if (!user.empty() && !password.empty() && !phone.empty()) account.password = password;
    }
    platform::dialupNetwork().dial(entry, account, [done](int code, std::string connection) {
        // Only a successful dial (code 0) records the connection name, and Hang_Up_All relies on
        // that name for its Own scope.
        if (code == 0) OwnConnection = connection;
        done(code);
    });
}

// Any one of these conditions holds the line: a minute warning given, a download running, a
// request pending, or any item's bid under way.
bool Hang_Up_Held() {
    return TLMainState::MinuteWarningGiven || TLMainState::DownloadBusy || !TLMainState::PendingRequest.empty() ||
           bidInFlight();
}

void Hang_Up_All(HangUpScope scope, std::function<void()> done) {
    if (Hang_Up_Held()) {
        // The call retries itself every second with no limit, for as long as the hold lasts.
        After_Ms(1000, [scope, done] { Hang_Up_All(scope, done); });
        return;
    }
    platform::dialupNetwork().activeDialConnections([scope, done](std::vector<std::string> names) {
        // With the Own scope only the name equal to OwnConnection survives; if that connection is
        // not active, hangUp gets an empty list.
        if (scope == HangUpScope::Own)
            names.erase(std::remove_if(names.begin(), names.end(),
                                       [](const std::string& n) { return n != OwnConnection; }),
                        names.end());
        platform::dialupNetwork().hangUp(names, [names, done] {
            // OwnConnection is cleared only when it was among the names hung up. done then runs 4
            // seconds later through After_Ms.
            if (std::find(names.begin(), names.end(), OwnConnection) != names.end()) OwnConnection.clear();
            After_Ms(4000, [done] {
                if (done) done();
            });
        });
    });
}

const std::vector<platform::DialEntry>& Dial_Entries() { return g_entries; }

void Refresh_Dial_Entries(std::function<void()> done) {
    platform::dialupNetwork().listEntries([done](int code, std::vector<platform::DialEntry> entries) {
        g_entries = code == 0 ? std::move(entries) : std::vector<platform::DialEntry>{};
        if (done) done();
    });
}

// Both globals are cleared first, so an unknown entry leaves them empty. DunAreaCode is only
// cleared here, never set. The function returns 0 when the entry is found.
int Get_RAS_Entry_Phone(const std::string& entry) {
    DunAreaCode.clear();
    DunPhoneNumber.clear();
    for (const platform::DialEntry& e : g_entries) {
        if (e.name != entry) continue;
        DunPhoneNumber = e.number;
        return 0;
    }
    return platform::kDialNoEntry;
}

// An entry can be dialled unattended when its account is complete (PPPoE dials no number).
static bool dialable(const platform::DialEntry& e) {
    return !e.user.empty() && !e.password.empty() && (!e.number.empty() || e.type == "pppoe");
}

void Load_DUN_Entries(QComboBox& list) {
    // The QPointer lets the callback notice that the box was destroyed before the listing
    // answered.
    QPointer<QComboBox> box(&list);
    Refresh_Dial_Entries([box] {
        if (!box) return;
        // The box's change signals are not emitted while it is cleared and refilled.
        const QSignalBlocker quiet(box);
        box->clear();
        for (const platform::DialEntry& e : g_entries) {
            // After the loop, DunConnectionName and DunPhoneNumber hold the last entry's values.
            DunConnectionName = e.name;
            Get_RAS_Entry_Phone(e.name);
            box->addItem(QString::fromStdString(dialable(e) ? e.name : "?? - " + e.name));
        }
        if (box->count() > 0) {
            const int idx = static_cast<int>(vb::Val(modTLC::Get_Config_Value("DUN", "Conidx", "0")));
            // A stored Conidx that is out of range, such as 5 with three entries or a negative
            // number, selects index 0 instead.
            box->setCurrentIndex(idx >= 0 && idx < box->count() ? idx : 0);
        } else {
            box->addItem("No Connections Available");
            box->setCurrentIndex(0);
        }
    });
}

void Choose_DUN_Entry(const std::string& listText, int index) {
    // "No Connections Available" names no connection: choosing it changes nothing.
    if (g_entries.empty()) return;
    DunConnectionName = listText.rfind("?? - ", 0) == 0 ? listText.substr(5) : listText;
    std::string user, password;
    for (const platform::DialEntry& e : g_entries)
        if (e.name == DunConnectionName) user = e.user, password = e.password;
    Get_RAS_Entry_Phone(DunConnectionName);
    modTLC::Set_Config_Value("DUN", "Conidx", std::to_string(index));
    modTLC::Set_Config_Value("DUN", "ConName", DunConnectionName);
    modTLC::Set_Config_Value("DUN", "Username", user);
    modTLC::Set_Config_Value("DUN", "Password", password);
    if (!DunPhoneNumber.empty() && !DunAreaCode.empty()) DunPhoneNumber = "1" + DunAreaCode + DunPhoneNumber;
    modTLC::Set_Config_Value("DUN", "Phone", DunPhoneNumber);
}

void GetConStatus(std::function<void(bool)> done) {
    platform::dialupNetwork().connectedState([done](bool connected, std::string name) {
        // ConnectionName is updated before done runs, so done already sees the new value.
        ConnectionName = name;
        done(connected);
    });
}

// The result starts at -1, meaning no answer yet. The wait lasts up to 10 seconds, and a timeout
// reads as not connected. The shared_ptr keeps the result alive if the answer arrives after the
// function has returned.
bool GetConStatus() {
    auto result = std::make_shared<int>(-1);
    GetConStatus([result](bool c) { *result = c ? 1 : 0; });
    platform::timers().waitUntil([result] { return *result >= 0; }, 10000);
    return *result == 1;
}

void GetConStatusAlt(std::function<void(long)> done) {
    // Port 80 also goes through the connect-to map, so the check follows any redirection of the
    // home site's host.
    const auto [host, port] = connectTarget(modTLMain::Home_Site_Host(modTLMain::CurrentSiteIndex), 80);
    auto socket = std::make_shared<QTcpSocket>();
    auto over = std::make_shared<bool>(false);
    const qint64 start = platform::clock().tickMs();
    // Whichever comes first wins: connected, a socket error, or the 5-second timeout. The over
    // flag turns later calls into no-ops. For example, a connection after 250 ms logs "Checking
    // Internet Connection 0.250 - Connected".
    auto finish = [socket, over, done, start](bool connected) {
        if (*over) return;
        *over = true;
        socket->abort();
        // The socket's handlers hold the socket: they go now, and the 5-second wait below lets it go
        // when it ends, never while the socket is still sending one of its signals.
        QObject::disconnect(socket.get(), nullptr, socket.get(), nullptr);
        if (connected) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f",
                          static_cast<double>(platform::clock().tickMs() - start) / 1000.0);
            modTLMain::Write_Op_Log(std::string("Checking Internet Connection ") + seconds + " - Connected");
        } else {
            modTLMain::Write_Op_Log("Checking Internet Connection - No Internet Connection Detected");
        }
        done(connected ? 1 : 0);
    };
    QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [finish] { finish(true); });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, socket.get(), [finish] { finish(false); });
    After_Ms(5000, [finish] { finish(false); });
    socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

// The wait is 6 seconds, one second longer than the socket check's own timeout, so an answer
// normally arrives; a missing answer reads as 0.
long GetConStatusAlt() {
    auto result = std::make_shared<long>(-1);
    GetConStatusAlt([result](long c) { *result = c; });
    platform::timers().waitUntil([result] { return *result >= 0; }, 6000);
    return *result == 1 ? 1 : 0;
}

}  // namespace modRAS
