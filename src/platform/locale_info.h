// locale_info.h — the user's locale and time zone, as the program asks for them.
//
// Both can be injected (tests, and the TOLVANE_LOCALE / TZ environment at start).
#pragma once

#include <QLocale>
#include <QTimeZone>
#include <string>
#include <string_view>

namespace platform {

// POSIX locale name of the user, e.g. "en_GB" (from LC_ALL, LC_TIME, LANG; "C" when none).
std::string userLocaleName();
void setUserLocaleForTests(const std::string& name);  // "" puts the real one back

QLocale userLocale();

// The system's time-zone id, e.g. "Europe/London" (from TZ, else the system's setting); a change
// is seen within a second of the program's clock.
QByteArray timeZoneId();
// A zone given by a test stands for the system's and is taken up at once; empty puts the real
// one back.
void setTimeZoneForTests(const QByteArray& ianaId);
// The system's zone now.
QTimeZone systemTimeZone();
// The zone the program reads and writes local times in: the system's when first asked, then the
// one last taken up. A change of the system's zone is taken up by the program (which first writes
// the local times it keeps as the same moments in the new zone), never behind its back.
QTimeZone userTimeZone();
void takeUpTimeZone(const QTimeZone& zone);
// Whether `id` is the name of one of the system's zones: a zone or a link of the system's
// time-zone database ("Europe/London", "US/Pacific", "Etc/UTC"), or one the time-zone library
// lists (both lists are read once), or the zone the program or the system is in now. A name read
// from a file is asked here before a zone is made from it, since making a zone opens the zone
// folder's file of that name: a name such as "../../../dev/ptmx" or "/dev/ptmx" never reaches a path.
bool isSystemTimeZoneName(std::string_view id);
// The same zone: its name, and its offset and standard offset at `at`.
bool sameTimeZone(const QTimeZone& a, const QTimeZone& b, const QDateTime& at);

// Date and time patterns of the user's locale, in Qt's pattern letters.
QString shortDatePattern();   // e.g. "dd/MM/yyyy"
QString longTimePattern();    // "h:mm:ss AP" or "HH:mm:ss" (no zone)

}  // namespace platform
