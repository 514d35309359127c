#include "platform/locale_info.h"

#include <QFile>
#include <cstdlib>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/clock.h"
#include "platform/test_resets.h"

namespace platform {
namespace {
std::string g_locale;
QByteArray g_zone;

std::string envLocale() {
    for (const char* n : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(n);
        if (v && *v) {
            std::string s(v);
            const auto dot = s.find_first_of(".@");
            if (dot != std::string::npos) s = s.substr(0, dot);
            return s.empty() ? "C" : s;
        }
    }
    return "C";
}
}  // namespace

std::string userLocaleName() { return g_locale.empty() ? envLocale() : g_locale; }
void setUserLocaleForTests(const std::string& name) { g_locale = name; }

QLocale userLocale() {
    const std::string n = userLocaleName();
    if (n == "C" || n == "POSIX") return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(QString::fromStdString(n));
}

QByteArray timeZoneId() {
    if (!g_zone.isEmpty()) return g_zone;
    // Finding the system's zone reads files: it is asked again at most once a second (of the
    // program's clock), so a grid of a thousand rows does not ask a thousand times, and a change
    // is still seen by the next tick.
    static QByteArray cachedId;
    static qint64 askedAt = 0;
    const qint64 now = clock().tickMs();
    if (cachedId.isEmpty() || now - askedAt >= 1000 || now < askedAt) {
        cachedId = QTimeZone::systemTimeZoneId();
        askedAt = now;
    }
    return cachedId;
}

namespace {
// The zone the program reads and writes local times in (an item's end among them): the system's
// zone when first asked, then the one last taken up.
std::optional<QTimeZone>& programZone() {
    static std::optional<QTimeZone> zone;
    return zone;
}
}  // namespace

void setTimeZoneForTests(const QByteArray& ianaId) {
    g_zone = ianaId;
    programZone() = systemTimeZone();  // a zone given by a test is in force at once
}

QTimeZone systemTimeZone() {
    // Making a zone reads its rules from disk: the one for the present id is kept, and a change of
    // the system's zone gives a new one at the next call.
    static QByteArray cachedId;
    static QTimeZone cached;
    const QByteArray id = timeZoneId();
    if (id != cachedId || !cached.isValid()) {
        QTimeZone z(id);
        cached = z.isValid() ? z : QTimeZone::utc();
        cachedId = id;
    }
    return cached;
}

QTimeZone userTimeZone() {
    std::optional<QTimeZone>& zone = programZone();
    if (!zone) zone = systemTimeZone();
    return *zone;
}

void takeUpTimeZone(const QTimeZone& zone) { programZone() = zone; }

namespace {

// A zone's name as the time-zone database writes it: parts of letters, digits and "_+-" joined by
// "/" ("America/Argentina/Buenos_Aires", "Etc/GMT+5"), never a path that leads out of the zone
// folder or anywhere else.
bool plainZoneName(std::string_view id) {
    if (id.empty() || id.size() > 200 || id.front() == '/' || id.back() == '/') return false;
    char before = '/';
    for (char c : id) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter && c != '_' && c != '+' && c != '-' && c != '/') return false;
        if (c == '/' && before == '/') return false;
        before = c;
    }
    return true;
}

// The names of every zone and every link of the system's time-zone database, as its own index
// (tzdata.zi) lists them: "Z <name> ..." for a zone, "L <target> <name>" for a link ("US/Pacific",
// "Asia/Calcutta", "Etc/UTC" beside "UTC"). The library's list holds only one name of each zone.
void addDatabaseNames(std::unordered_set<std::string>& names) {
    std::vector<QString> folders;
    if (const char* dir = std::getenv("TZDIR"); dir && dir[0] == '/') folders.push_back(QString::fromLocal8Bit(dir));
    folders.push_back(QStringLiteral("/usr/share/zoneinfo"));
    folders.push_back(QStringLiteral("/usr/lib/zoneinfo"));
    for (const QString& folder : folders) {
        QFile index(folder + QStringLiteral("/tzdata.zi"));
        if (!index.open(QIODevice::ReadOnly)) continue;
        while (!index.atEnd()) {
            const QList<QByteArray> words = index.readLine().simplified().split(' ');
            if (words.size() < 2) continue;
            QByteArray name;
            if (words[0] == "Z") name = words[1];
            else if (words[0] == "L" && words.size() >= 3) name = words[2];
            else continue;
            if (plainZoneName(std::string_view(name.constData(), static_cast<size_t>(name.size()))))
                names.insert(name.toStdString());
        }
        return;
    }
}

}  // namespace

bool isSystemTimeZoneName(std::string_view id) {
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> all;
        for (const QByteArray& name : QTimeZone::availableTimeZoneIds()) all.insert(name.toStdString());
        addDatabaseNames(all);
        return all;
    }();
    if (id.empty()) return false;
    if (names.count(std::string(id)) > 0) return true;
    // The zone the program or the system is in now, by the name it was made from.
    const QByteArray name = QByteArray::fromRawData(id.data(), static_cast<qsizetype>(id.size()));
    return name == userTimeZone().id() || name == systemTimeZone().id();
}

bool sameTimeZone(const QTimeZone& a, const QTimeZone& b, const QDateTime& at) {
    return a.id() == b.id() && a.offsetFromUtc(at) == b.offsetFromUtc(at) &&
           a.standardTimeOffset(at) == b.standardTimeOffset(at);
}

QString shortDatePattern() {
    QString p = userLocale().dateFormat(QLocale::ShortFormat);
    // The short form of some locales writes two-digit years; the program shows four.
    if (!p.contains("yyyy")) p.replace("yy", "yyyy");
    return p;
}

QString longTimePattern() {
    const QString p = userLocale().timeFormat(QLocale::LongFormat);
    const bool twelve = p.contains('a', Qt::CaseInsensitive);
    return twelve ? QStringLiteral("h:mm:ss AP") : QStringLiteral("HH:mm:ss");
}

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetUserLocaleForTestsReset(platform::ResetFloor::Platform, "platform::setUserLocaleForTests",
    [] { platform::setUserLocaleForTests(""); },
    [] { return !platform::g_locale.empty(); });
const platform::TestReset kSetTimeZoneForTestsReset(platform::ResetFloor::Platform, "platform::setTimeZoneForTests",
    [] { platform::setTimeZoneForTests(QByteArray()); },
    [] { return !platform::g_zone.isEmpty(); });
}  // namespace
