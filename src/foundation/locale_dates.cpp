/*
 * Reads the time-zone figures into module globals and answers locale queries through QLocale.
 * Get_Time_Zone_Info fills TimeZoneId, TimeZoneName, PacificOffsetMinutes and the daylight-saving
 * texts, using Transition_Date to turn change records into dates. Get_Locale_Info maps each query
 * kind to a QLocale answer, and the short wrappers ask it about the user's locale. Get_Date_Format
 * depends on LocaleDateOrder, which is filled elsewhere, so it should run after that value is set.
 */
#include "foundation/locale_dates.h"

#include <QLocale>
#include <cstdio>

#include "foundation/config_store.h"
#include "foundation/vb.h"
#include "platform/clock.h"
#include "platform/test_resets.h"

namespace modTLMain {
namespace {

constexpr const char* kTransitionFormat = "mmm-dd-yyyy hh:mm AM/PM";

// The short-date pattern of a locale, four-digit years as the program shows them (the same
// rule as platform::shortDatePattern() for the user's locale).
QString shortDatePatternOf(const QLocale& loc) {
    QString p = loc.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" becomes "M/d/yyyy". A pattern that already has "yyyy" is left alone, since
    // replacing there would give "yyyyyyyy".
    if (!p.contains("yyyy")) p.replace("yy", "yyyy");
    return p;
}

// The locale's time pattern as the program writes times: "h:mm:ss AP" or "HH:mm:ss" (the same
// rule as platform::longTimePattern() for the user's locale).
QString timePatternOf(const QLocale& loc) {
    // An 'a' in a Qt time format is the AM/PM marker, so its presence picks the 12-hour pattern.
    return loc.timeFormat(QLocale::LongFormat).contains('a', Qt::CaseInsensitive) ? QStringLiteral("h:mm:ss AP")
                                                                                  : QStringLiteral("HH:mm:ss");
}

// "0" month first, "1" day first, "2" year first.
std::string dateOrderOf(const QString& pattern) {
    // "yyyy-MM-dd" gives "2" (y comes first); "dd/MM/yyyy" gives "1" (d is at 0, M at 3);
    // "M/d/yyyy" gives "0".
    const qsizetype y = pattern.indexOf('y'), m = pattern.indexOf('M'), d = pattern.indexOf('d');
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d)) return "2";
    if (d >= 0 && m >= 0 && d < m) return "1";
    return "0";
}

std::string hex4(long v) {
    char b[8];
    // Only the low 16 bits are written, as four lowercase hex digits: 0x12345 becomes "2345".
    std::snprintf(b, sizeof b, "%04lx", v & 0xFFFF);
    return b;
}

}  // namespace

void Get_Time_Zone_Info() {
    platform::TimeZoneInformation info;
    TimeZoneId = platform::getTimeZoneInformation(info);
    TimeZoneInfo = info;
    // A Bias of 300 gives 480 − 300 = 180.
    PacificOffsetMinutes = static_cast<int16_t>(480 - TimeZoneInfo.Bias);
    if (TimeZoneId == platform::kTimeZoneIdUnknown || TimeZoneId == platform::kTimeZoneIdStandard)
        TimeZoneName = TimeZoneInfo.StandardName;
    else if (TimeZoneId == platform::kTimeZoneIdDaylight)
        TimeZoneName = TimeZoneInfo.DaylightName;
    DstStartText = vb::FormatDate(Transition_Date(TimeZoneInfo.DaylightDate), kTransitionFormat);
    DstEndText = vb::FormatDate(Transition_Date(TimeZoneInfo.StandardDate), kTransitionFormat);
    // The name is cut at its first NUL character, so the text ends where the name does.
    const auto nul = TimeZoneName.find('\0');
    if (nul != std::string::npos) TimeZoneName.erase(nul);
}

void Remember_Time_Zone_State() {
    Get_Time_Zone_Info();
    // Stores the zone state just read as [Locale] LastTZI.
    modTLC::Set_Config_Value("Locale", "LastTZI", std::to_string(TimeZoneId));
}

QDateTime Transition_Date(const platform::SystemTime& t) {
    QDate day;
    if (t.wYear == 0) {
        const int week = t.wDay;
        const QDate first(platform::clock().now().date().year(), t.wMonth, 1);
        if (week >= 1 && week <= 5 && first.isValid()) {
            // Qt numbers Monday 1 to Sunday 7; % 7 turns Sunday into 0 to match wDayOfWeek.
            const int firstDow = first.dayOfWeek() % 7;  // 0 = Sunday
            // This is the first wanted weekday of the month. For a month starting on Wednesday (3)
            // with wDayOfWeek 0, it moves (0 − 3 + 7) % 7 = 4 days, to the 5th. Week 2 then lands
            // on the 12th.
            QDate d = first.addDays((t.wDayOfWeek - firstDow + 7) % 7);
            if (week <= 4) {
                d = d.addDays(static_cast<qint64>(week - 1) * 7);
            } else {
                while (d.addDays(7).month() == first.month()) d = d.addDays(7);
            }
            day = d;
        }
    } else {
        day = QDate(t.wYear, t.wMonth, t.wDay);
    }
    // A record that names no valid day gives ZeroDate, plus the record's time of day.
    QDateTime r = day.isValid() ? QDateTime(day, QTime(0, 0)) : ZeroDate();
    return r.addSecs(static_cast<qint64>(t.wHour) * 3600 + static_cast<qint64>(t.wMinute) * 60 + t.wSecond);
}

std::string Get_Locale_Info(long localeId, long lcType) {
    QLocale loc;
    if (!platform::localeForId(localeId, loc)) return {};
    // The no-override flag is stripped first, so each query kind matches with or without it.
    switch (lcType & ~LOCALE_NOUSEROVERRIDE) {
        case LOCALE_ILANGUAGE: {
            const bool own = localeId == platform::kLocaleNeutral || localeId == platform::kLocaleUserDefault ||
                             localeId == platform::kLocaleSystemDefault;
            // The neutral and default ids stand for the user's own locale; an id of 0 gives "".
            const long id = own ? platform::userLocaleId() : localeId;
            return id ? hex4(id) : std::string();
        }
        case LOCALE_SLANGUAGE: return loc.nativeLanguageName().toStdString();
        case LOCALE_SCOUNTRY: return loc.nativeTerritoryName().toStdString();
        case LOCALE_SDECIMAL: return loc.decimalPoint().toStdString();
        case LOCALE_STHOUSAND: return loc.groupSeparator().toStdString();
        case LOCALE_SCURRENCY: return loc.currencySymbol().toStdString();
        case LOCALE_SSHORTDATE: return shortDatePatternOf(loc).toStdString();
        case LOCALE_SLONGDATE: return loc.dateFormat(QLocale::LongFormat).toStdString();
        case LOCALE_IDATE: return dateOrderOf(shortDatePatternOf(loc));
        // "0" for the 12-hour pattern, "1" for the 24-hour one.
        case LOCALE_ITIME: return timePatternOf(loc).contains("AP") ? "0" : "1";
        case LOCALE_STIMEFORMAT: {
            QString p = timePatternOf(loc);
            // "h:mm:ss AP" becomes "h:mm:ss tt".
            p.replace("AP", "tt");
            return p.toStdString();
        }
        case LOCALE_SISO639LANGNAME: return QLocale::languageToCode(loc.language()).toStdString();
        case LOCALE_SISO3166CTRYNAME: return QLocale::territoryToCode(loc.territory()).toStdString();
        case LOCALE_SENGLANGUAGE: return QLocale::languageToString(loc.language()).toStdString();
        case LOCALE_SENGCOUNTRY: return QLocale::territoryToString(loc.territory()).toStdString();
        default: return {};
    }
}

std::string Get_Locale_Country() { return Get_Locale_Info(GetUserDefaultLCID(), LOCALE_SENGCOUNTRY); }
std::string Get_Locale_Date_Order() { return Get_Locale_Info(GetUserDefaultLCID(), LOCALE_IDATE); }
std::string Get_Locale_Decimal() { return Get_Locale_Info(GetUserDefaultLCID(), LOCALE_SDECIMAL); }
std::string Get_Locale_Thousand() { return Get_Locale_Info(GetUserDefaultLCID(), LOCALE_STHOUSAND); }
std::string Get_Locale_Time_Format() { return Get_Locale_Info(GetUserDefaultLCID(), LOCALE_ITIME); }

std::string Get_Date_Format() {
    const std::string pattern = Get_Locale_Info(GetUserDefaultLCID(), LOCALE_SSHORTDATE);
    std::string sep = "-";
    // "." is used only when the pattern has a "." and no "-": "dd.MM.yyyy" with LocaleDateOrder 1
    // gives "dd.mmm.yy".
    if (pattern.find('-') == std::string::npos && pattern.find('.') != std::string::npos) sep = ".";
    switch (LocaleDateOrder) {
        case 1: return "dd" + sep + "mmm" + sep + "yy";
        case 2: return "yy" + sep + "mmm" + sep + "dd";
        default: return "mmm" + sep + "dd" + sep + "yy";
    }
}

std::string Format_Locale_Date(const std::string& dateText, long localeId, long flags) {
    // Text that is not a date, or a locale id with no locale, gives "".
    const QDateTime t = vb::CDate(dateText);
    if (!t.isValid()) return {};
    QLocale loc;
    if (!platform::localeForId(localeId, loc)) return {};
    QString pattern;
    // The long-date flag wins over year-month; with neither flag set, the short date is used.
    if (flags & DATE_LONGDATE)
        pattern = loc.dateFormat(QLocale::LongFormat);
    else if (flags & DATE_YEARMONTH)
        pattern = QStringLiteral("MMMM yyyy");
    else
        pattern = shortDatePatternOf(loc);
    return loc.toString(t.date(), pattern).toStdString();
}

std::string Get_Month_Number(const std::string& text) {
    static const char* kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                    "August", "September", "October", "November", "December"};
    // Full names are tried first, so a full name anywhere in the text wins over an abbreviation
    // that an earlier month would match.
    for (int i = 0; i < 12; ++i)
        if (vb::InStr(text, kMonths[i], vb::Text) > 0) return std::to_string(i + 1);
    for (int i = 0; i < 12; ++i)
        if (vb::InStr(text, std::string(kMonths[i], 3), vb::Text) > 0) return std::to_string(i + 1);
    return {};
}

// Puts back the start values of the time-zone and date-format globals.
void ResetLocaleDatesForTests() {
    TimeZoneInfo = {};
    TimeZoneId = 0;
    TimeZoneName.clear();
    PacificOffsetMinutes = 0;
    DstStartText.clear();
    DstEndText.clear();
    LocaleDateOrder = 0;
    DisplayDateFormat.clear();
}

}  // namespace modTLMain

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetLocaleDatesForTestsReset(platform::ResetFloor::Foundation, "modTLMain::ResetLocaleDatesForTests",
    [] { modTLMain::ResetLocaleDatesForTests(); });
}  // namespace
