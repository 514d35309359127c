// The cookie jar tl2upsc.dat and its private-profile file layer.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "fake_clock.h"
#include "file_size_limit.h"
#include "foundation/debug_tools.h"
#include "foundation/startup.h"
#include "global_state_guard.h"
#include "recording_main_window.h"
#include "service/private_profile.h"
#include "service/wininet.h"
#include "temp_data_folder.h"

using namespace testsupport;
namespace wi = modWinInet;
namespace pp = modPrivateProfile;

namespace {

// Each test starts with an empty temp data folder for the jar and with the client state and the
// in-memory jar reset. The fake clock is set to midday on a fixed day, and every expiry string
// below is judged against that moment.
class CookieJar : public testsupport::Guarded_Test {
protected:
    void SetUp() override {
        // The jar file lives in modTLMain::DataFolder, so pointing it at the temp folder gives
        // each test its own tl2upsc.dat.
        modTLMain::DataFolder = data.dataFolder();
        wi::ResetForTests();
        // Empties the jar held in memory, so no cookie stored by an earlier test is carried into
        // this one.
        wi::Reset_Cookie_Jar_For_Tests();
        time.clock.setNow(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    }
    // Raw file text, used where a test checks the layout byte for byte: CRLF line ends and blank
    // lines between sections.
    std::string jar() const { return data.read("tl2upsc.dat"); }
    // Reads one section through the file layer as NUL-ended key=value entries and turns each NUL
    // into '|', so a whole section compares as one string: entries a=1 and b=2 come back as
    // "a=1|b=2|".
    std::string section(const std::string& name) const {
        std::string text;
        pp::Get_Profile_Section(wi::Cookie_File(), name, text, 4096);
        for (auto& c : text)
            if (c == '\0') c = '|';
        return text;
    }

    TempDataFolder data;
    FakeTime time;
};

// Set-Cookie lines are split by kind: one with an Expires attribute goes to "<user> Persistent"
// whether or not its date parses, and one without goes to "<user> Session". The header name
// matches in any case and with extra spaces, a line without '=' is dropped, and only the first '='
// splits name from value, so eq keeps "a=b".
TEST_F(CookieJar, SetCookiesGoToTheirSections) {
    wi::Store_Cookies(
        "HTTP/1.1 302 Found\r\n"
        "Set-Cookie: sid=abc; path=/; domain=.ebay.com\r\n"
        "set-cookie:   keep=1; Expires=Wed, 09-Jun-2027 10:18:14 GMT; path=/\r\n"
        "Set-Cookie: sru=gone; Expires=Thu, 01-Jan-2026 00:00:00 GMT\r\n"
        "Set-Cookie: abc=x; Expires=Thu, 01-Jan-2026 00:00:00 GMT\r\n"
        "Set-Cookie: noequals; path=/\r\n"
        "Set-Cookie: eq=a=b\r\n"
        "Set-Cookie: unread=1; expires=Wednesday, 09-Jun-27 10:18:14 GMT\r\n"
        "Location: http://my.ebay.com/\r\n\r\n",
        "alice");
    EXPECT_EQ(section("alice Session"), "sid=abc|eq=a=b|");
    EXPECT_EQ(section("alice Persistent"), "keep=1|abc=x|unread=1|")
        << "an expired sru is skipped, any other expired cookie is kept";
    // The header lists persistent cookies before session ones, each in its section's order, joined
    // by "; " and ended by CRLF.
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "Cookie: keep=1; abc=x; unread=1; sid=abc; eq=a=b\r\n");
    // After the header is built, CookiePersistentRaw holds the persistent section as read: three
    // NUL-ended entries of 7, 6 and 9 bytes, 22 in all, hence the explicit length.
    EXPECT_EQ(wi::CookiePersistentRaw, std::string("keep=1\0abc=x\0unread=1\0", 22));
}

// With nothing stored, or with an empty user, the header is the empty string, not a bare "Cookie:
// " line.
TEST_F(CookieJar, HeaderIsPersistentFirstAndEmptyWithoutCookies) {
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "");
    EXPECT_EQ(wi::Get_Cookie_Header(""), "");
    wi::Store_Cookies("Set-Cookie: b=2\r\n", "alice");
    // This expiry lies twelve hours before the clock's time, yet the cookie is still stored as
    // persistent, so it leads the header although it arrived after b.
    wi::Store_Cookies("Set-Cookie: a=1; expires=Mon, 01-Jun-2026 00:00:00 GMT\r\n", "alice");
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "Cookie: a=1; b=2\r\n");
    wi::Store_Cookies("Set-Cookie: c=3\r\n", "");  // no user: nothing stored
    // Bob never had cookies, and the call with no user stored c nowhere.
    EXPECT_EQ(wi::Get_Cookie_Header("bob"), "");
}

// A name already stored is replaced where it stands, so c stays last, and the entry takes the
// spelling just received. The user part of the section name also matches in any case.
TEST_F(CookieJar, ACookieReceivedAgainIsRewrittenInPlace) {
    wi::Store_Cookies("Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nSet-Cookie: c=3\r\n", "alice");
    wi::Store_Cookies("Set-Cookie: B=20\r\n", "ALICE");  // names match without regard to case
    EXPECT_EQ(section("alice session"), "a=1|B=20|c=3|");
}

// Clearing drops both of one user's sections and leaves no trace of the name in the file, while
// another user's header is untouched.
TEST_F(CookieJar, ClearCookiesRemovesOnlyThatUsersSections) {
    wi::Store_Cookies("Set-Cookie: a=1\r\nSet-Cookie: p=1; Expires=Wed, 09-Jun-2027 10:18:14 GMT\r\n", "alice");
    wi::Store_Cookies("Set-Cookie: z=9\r\n", "bob");
    wi::Clear_Cookies("alice");
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "");
    EXPECT_EQ(wi::Get_Cookie_Header("bob"), "Cookie: z=9\r\n");
    EXPECT_EQ(jar().find("alice"), std::string::npos) << jar();
}

// Storing creates a jar readable by its owner and by no group or other account, holding just the
// one section with CRLF line ends.
TEST_F(CookieJar, JarIsPrivateToTheUser) {
    wi::Store_Cookies("Set-Cookie: a=1\r\n", "alice");
    const auto perms = QFile::permissions(QString::fromStdString(wi::Cookie_File()));
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    EXPECT_EQ(jar(), "[alice Session]\r\na=1\r\n");
}

// The results fit a whole-calendar-day difference from the clock's date. The first case is 373
// days ahead though less than 373 × 24 hours away, an expiry twelve hours earlier on the same day
// gives 0, and one a second before that day began gives -1. No expiry, a full weekday name, a
// two-digit year or a day the month lacks all give 0.
TEST_F(CookieJar, CookieDaysLeft) {
    struct { const char* cookie; int days; } cases[] = {
        {"a=1; Expires=Wed, 09-Jun-2027 10:18:14 GMT", 373},
        {"a=1; expires=Tue, 02 Jun 2026 10:18:14 GMT", 1},
        {"a=1; Expires=Mon, 01-Jun-2026 00:00:00 GMT", 0},
        {"a=1; Expires=Sun, 31-May-2026 23:59:59 GMT", -1},
        {"a=1; path=/", 0},
        {"a=1; Expires=Wednesday, 09-Jun-2027 10:18:14 GMT", 0},
        {"a=1; Expires=Wed, 09-Jun-27 10:18:14 GMT", 0},
        {"a=1; Expires=Wed, 31-Feb-2027 10:18:14 GMT", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(wi::Cookie_Days_Left(c.cookie), c.days) << c.cookie;
}

// ---- The jar in memory ------------------------------------------------------------------------

TEST_F(CookieJar, JarIsWrittenOncePerCallThatChangedIt) {
    // Twenty distinct session cookies in one response, so a single write is shown to cover a whole
    // call however many cookies it adds.
    std::string twenty = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 20; ++i) twenty += "Set-Cookie: c" + std::to_string(i) + "=v; path=/\r\n";
    // The cases run in order and each builds on the jar the earlier ones left; writes is how far
    // Cookie_Jar_Writes must move during the call.
    struct {
        const char* what;
        std::function<void()> call;
        long writes;
    } cases[] = {
        {"20 new cookies", [&] { wi::Store_Cookies(twenty, "alice"); }, 1},
        {"the same 20 again", [&] { wi::Store_Cookies(twenty, "ALICE"); }, 0},
        {"one of them changed", [&] { wi::Store_Cookies("Set-Cookie: c7=w\r\nSet-Cookie: c8=v\r\n", "alice"); }, 1},
        {"nothing storable",
         [&] {
             // Nothing here is storable: an expired sru, a name without '=', a value with a lone
             // CR, and a Location line. A call that changes nothing must not write.
             wi::Store_Cookies("Set-Cookie: sru=1; Expires=Thu, 01-Jan-2026 00:00:00 GMT\r\nSet-Cookie: bare\r\n"
                               "Set-Cookie: a=1\r[x]\r\nLocation: /\r\n",
                               "alice");
         },
         0},
        {"no cookie user", [&] { wi::Store_Cookies("Set-Cookie: z=1\r\n", ""); }, 0},
        {"headers read",
         [&] {
             // Reading headers through either function never writes.
             wi::Get_Cookie_Header("alice");
             wi::Cookie_Header_For("alice");
         },
         0},
        {"clearing a user without cookies", [&] { wi::Clear_Cookies("bob"); }, 0},
        {"clearing a user with cookies", [&] { wi::Clear_Cookies("alice"); }, 1},
    };
    // Counting the difference around each call keeps each case's check apart from the writes
    // before it.
    for (const auto& c : cases) {
        const long before = wi::Cookie_Jar_Writes();
        c.call();
        EXPECT_EQ(wi::Cookie_Jar_Writes() - before, c.writes) << c.what;
    }
    // After alice is cleared no user has cookies, and the file's content is empty too.
    EXPECT_EQ(jar(), "") << "the file follows memory";
}

// A jar read from disk is edited, not rebuilt: the comment line, the blank line, the section
// spellings and the key order are kept. Keys match in any case and around spaces, so "SID=1"
// becomes "sid=9" and " x = 2" becomes "x=3" in place. New keys go at their section's end before
// its blank line, and a new user's section is appended after a blank line.
TEST_F(CookieJar, KeepsTheFileLayoutOfAJarItRead) {
    data.write("tl2upsc.dat",
               "; kept\r\n[Bob Session]\r\nSID=1\r\n x = 2\r\n\r\n[bob persistent]\r\np=1\r\n"
               "[carol Session]\r\nc=1\r\n");
    wi::Store_Cookies("Set-Cookie: sid=9\r\nSet-Cookie: new=1\r\nSet-Cookie: x=3\r\n"
                      "Set-Cookie: q=2; Expires=Wed, 09-Jun-2027 10:18:14 GMT\r\n",
                      "BOB");
    wi::Store_Cookies("Set-Cookie: d=4\r\n", "dave");
    EXPECT_EQ(jar(),
              "; kept\r\n[Bob Session]\r\nsid=9\r\nx=3\r\nnew=1\r\n\r\n[bob persistent]\r\np=1\r\nq=2\r\n"
              "[carol Session]\r\nc=1\r\n\r\n[dave Session]\r\nd=4\r\n");
    // Two calls changed the jar, so there are two writes, one per call.
    EXPECT_EQ(wi::Cookie_Jar_Writes(), 2);
}

// A change made to the file outside the client wins over the jar in memory: it is what the next
// header reads and what the next store extends.
TEST_F(CookieJar, AChangeOnDiskIsReadAgain) {
    wi::Store_Cookies("Set-Cookie: a=1\r\n", "alice");
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "Cookie: a=1\r\n");

    data.write("tl2upsc.dat", "[alice Session]\r\nfrom=disk\r\n");
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "Cookie: from=disk\r\n");
    wi::Store_Cookies("Set-Cookie: b=2\r\n", "alice");
    EXPECT_EQ(jar(), "[alice Session]\r\nfrom=disk\r\nb=2\r\n") << "a store builds on what the file holds";

    // The jar follows modTLMain::DataFolder, and switching back reads the first folder's file
    // again with both cookies.
    TempDataFolder other;  // another data folder: its own jar
    modTLMain::DataFolder = other.dataFolder();
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "");
    wi::Store_Cookies("Set-Cookie: o=1\r\n", "alice");
    EXPECT_EQ(other.read("tl2upsc.dat"), "[alice Session]\r\no=1\r\n");
    modTLMain::DataFolder = data.dataFolder();
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "Cookie: from=disk; b=2\r\n");
}

// A full disk: the jar the file can't take stays in memory for the run (the file as it was), so the
// sign-in it holds still goes with the requests; the user is told once, and the next change after
// the disk has room writes the whole jar.
TEST_F(CookieJar, AJarTheDiskCantTakeStaysForTheRunAndIsWrittenOnceItCan) {
    RecordingStatusLine status;
    std::string others = "[carol Session]\r\n";
    // Fills carol's section past 8192 bytes before bob stores anything.
    for (int i = 0; others.size() < 8192; ++i) others += "c" + std::to_string(i) + "=carol's\r\n";
    data.write("tl2upsc.dat", others);
    data.write("OperationLog.txt", "");
    const std::string notSaved =
        "Cookies Not Saved - " + wi::Cookie_File() +
        " (File too large) - The Sign-In Is Kept For This Run And Saved When The Disk Takes It";
    {
        // While this guard lives, the jar file cannot grow past its present size, so any write
        // that adds to it fails.
        FileSizeLimit full(others.size());
        wi::Store_Cookies("Set-Cookie: sid=signed-in\r\nSet-Cookie: p=1; Expires=Wed, 09-Jun-2027 10:18:14 GMT\r\n",
                          "bob");
        // The file kept none of it, yet bob's cookies are in memory and reach the header,
        // persistent first.
        EXPECT_EQ(wi::Get_Cookie_Header("bob"), "Cookie: p=1; sid=signed-in\r\n");
        wi::Store_Cookies("Set-Cookie: sid=again\r\n", "bob");
        EXPECT_EQ(wi::Cookie_Header_For("bob"), "Cookie: p=1; sid=again\r\n");
        // sid=again replaced sid=signed-in in memory, although neither reached the file.
        EXPECT_EQ(wi::Save_User_Cookies("bob").session, std::vector<std::string>{"sid=again"});
        EXPECT_TRUE(jar() == others) << "the file as it was";
    }
    // Two failed writes produced one status message.
    EXPECT_EQ(status.statuses, std::vector<std::string>{notSaved}) << "told once";
    const std::string log = data.read("OperationLog.txt");
    // find and rfind agree only when the text occurs at most once; the next check makes sure it
    // occurs at all.
    EXPECT_EQ(log.find(notSaved), log.rfind(notSaved));
    EXPECT_NE(log.find(notSaved), std::string::npos) << log;

    // With the limit gone, this change writes the whole jar, so the cookies held only in memory
    // reach the file along with next.
    wi::Store_Cookies("Set-Cookie: next=1\r\n", "bob");
    EXPECT_EQ(section("bob Session"), "sid=again|next=1|");
    EXPECT_EQ(section("bob Persistent"), "p=1|");
    // rfind from position 0 checks that the file still starts with carol's section unchanged.
    EXPECT_EQ(jar().rfind(others, 0), 0u) << "the other users' cookies stay";
    EXPECT_NE(data.read("OperationLog.txt").find(" - Cookies Saved - " + wi::Cookie_File()), std::string::npos);
}

// The debug clear drops every user's sections from memory and file, so a later store writes a jar
// holding only the new cookie.
TEST_F(CookieJar, DebugClearEmptiesTheJarOfEveryUser) {
    wi::Store_Cookies("Set-Cookie: a=1\r\nSet-Cookie: p=1; Expires=Wed, 09-Jun-2027 10:18:14 GMT\r\n", "alice");
    wi::Store_Cookies("Set-Cookie: z=9\r\n", "bob");
    modDebug::DB_Clear_Cookies();
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "");
    EXPECT_EQ(wi::Cookie_Header_For("bob"), "");
    EXPECT_TRUE(wi::Save_User_Cookies("alice").persistent.empty());
    wi::Store_Cookies("Set-Cookie: b=2\r\n", "bob");
    EXPECT_EQ(jar(), "[bob Session]\r\nb=2\r\n");
}

// Save_User_Cookies copies one user's cookies out as two lists. Restore_User_Cookies puts exactly
// those back with a single write, replacing what the user stored since (signin=x here).
TEST_F(CookieJar, SavedCookiesArePutBackWithOneWrite) {
    wi::Store_Cookies("Set-Cookie: s1=1\r\nSet-Cookie: p1=1; Expires=Wed, 09-Jun-2027 10:18:14 GMT\r\n"
                      "Set-Cookie: s2=2\r\n",
                      "alice");
    wi::Store_Cookies("Set-Cookie: z=9\r\n", "bob");
    const std::string header = wi::Get_Cookie_Header("alice");

    const wi::SavedCookies saved = wi::Save_User_Cookies("alice");
    EXPECT_EQ(saved.persistent, std::vector<std::string>{"p1=1"});
    EXPECT_EQ(saved.session, (std::vector<std::string>{"s1=1", "s2=2"}));
    wi::Clear_Cookies("alice");
    wi::Store_Cookies("Set-Cookie: signin=x\r\n", "alice");

    const long before = wi::Cookie_Jar_Writes();
    wi::Restore_User_Cookies("alice", saved);
    EXPECT_EQ(wi::Cookie_Jar_Writes() - before, 1);
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), header);
    EXPECT_EQ(wi::Get_Cookie_Header("bob"), "Cookie: z=9\r\n");
    // The restored user's sections are written again after the other user's section, persistent
    // before session.
    EXPECT_EQ(jar(), "[bob Session]\r\nz=9\r\n\r\n[alice Persistent]\r\np1=1\r\n\r\n[alice Session]\r\ns1=1\r\ns2=2\r\n");

    // Restoring empty lists for a user with no cookies changes nothing, so the counter stays where
    // the first restore left it.
    wi::Restore_User_Cookies("nobody", {});
    EXPECT_EQ(wi::Cookie_Jar_Writes() - before, 1) << "nothing to put back, nothing written";
}

TEST_F(CookieJar, HeaderLeavesOutLinesBeyondTheLargestBuffer) {
    // About 24 KB of cookies: the section read stops at 16384 characters, as it always did.
    std::string headers;
    // Each entry is a key, '=', 25 'v' and a NUL, 29 to 31 bytes, so 800 entries overrun a
    // 16384-byte buffer.
    for (int i = 0; i < 800; ++i) headers += "Set-Cookie: k" + std::to_string(i) + "=" + std::string(25, 'v') + "\r\n";
    wi::Store_Cookies(headers, "alice");
    long size = 4096;
    std::string expected;
    // Doubles the buffer while the read reports a cut (size - 2): 4096 becomes 8192, then 16384,
    // and stops there since 16384 × 2 is not below 32768.
    while (pp::Get_Profile_Section(wi::Cookie_File(), "alice Session", expected, size) == size - 2 && size * 2 < 32768)
        size *= 2;
    // The bounds show a cut that kept only whole entries, ending near the buffer's end.
    ASSERT_LT(expected.size(), 16384u);
    ASSERT_GT(expected.size(), 16300u);
    wi::Get_Cookie_Header("alice");
    EXPECT_EQ(wi::CookieSessionRaw, expected);
}

// ---- The file layer ------------------------------------------------------------------------------

TEST_F(CookieJar, ProfileNamesMatchWithoutRegardToCase) {
    // Sections and keys match in any case: the write to "SEC ONE" updates the first section, which
    // keeps its first spelling, while the replaced key takes "key". Deleting a section also
    // removes the blank line that separated it.
    const std::string f = data.path("t.ini");
    ASSERT_TRUE(pp::Write_Profile_String(f, "Sec One", "Key", "v1"));
    ASSERT_TRUE(pp::Write_Profile_String(f, "Sec Two", "k", "x"));
    ASSERT_TRUE(pp::Write_Profile_String(f, "SEC ONE", "key", "v2"));
    ASSERT_TRUE(pp::Write_Profile_String(f, "sec one", "Other", "v3"));
    EXPECT_EQ(data.read("t.ini"), "[Sec One]\r\nkey=v2\r\nOther=v3\r\n\r\n[Sec Two]\r\nk=x\r\n");
    EXPECT_EQ(pp::Get_Profile_String(f, "sec ONE", "KEY"), "v2");
    // A missing section gives the supplied default.
    EXPECT_EQ(pp::Get_Profile_String(f, "none", "key", "dflt"), "dflt");
    ASSERT_TRUE(pp::Delete_Profile_Section(f, "SEC ONE"));
    EXPECT_EQ(data.read("t.ini"), "[Sec Two]\r\nk=x\r\n");
}

// A write that would add a line, start a key with '[', put ']' in a section name or leave the key
// empty is refused with false, and none of them creates the file.
TEST_F(CookieJar, ProfileRefusesTextsThatWouldBreakTheFile) {
    const std::string f = data.path("t.ini");
    EXPECT_FALSE(pp::Write_Profile_String(f, "a", "k", "x\r\n[b]\r\ny=1"));
    EXPECT_FALSE(pp::Write_Profile_String(f, "a", "[k", "1"));
    EXPECT_FALSE(pp::Write_Profile_String(f, "a]", "k", "1"));
    EXPECT_FALSE(pp::Write_Profile_String(f, "a", "", "1"));
    EXPECT_FALSE(data.exists("t.ini"));
    // A cookie value with a bare line break is simply not stored.
    wi::Store_Cookies("Set-Cookie: a=1\r[alice Persistent]\r\n", "alice");
    EXPECT_EQ(wi::Get_Cookie_Header("alice"), "");
}

TEST_F(CookieJar, SectionReadReportsACutBuffer) {
    const std::string f = data.path("t.ini");
    // Each entry "kN=vvvvv" is 8 bytes plus a NUL, so ten take 90.
    for (int i = 0; i < 10; ++i) pp::Write_Profile_String(f, "s", "k" + std::to_string(i), "vvvvv");  // 8 bytes + NUL each
    std::string text;
    EXPECT_EQ(pp::Get_Profile_Section(f, "s", text, 100), 90);
    EXPECT_EQ(text.size(), 90u);
    // A 50-byte buffer cannot hold 90, so the call returns 48 (size - 2) as its mark of a cut, and
    // the text keeps five whole entries, 45 bytes.
    EXPECT_EQ(pp::Get_Profile_Section(f, "s", text, 50), 48) << "cut: size - 2";
    EXPECT_EQ(text.size(), 45u) << "whole lines only";
    // A missing section reads as 0 characters.
    EXPECT_EQ(pp::Get_Profile_Section(f, "missing", text, 50), 0);
}

TEST_F(CookieJar, LargeSectionsAreReadWhole) {
    std::string headers;
    // 300 entries of about 30 bytes overrun a 4096-byte first read; finding the last cookie
    // followed by CRLF shows the header was not cut.
    for (int i = 0; i < 300; ++i) headers += "Set-Cookie: cookie" + std::to_string(i) + "=" + std::string(20, 'v') + "\r\n";
    wi::Store_Cookies(headers, "alice");
    const std::string h = wi::Get_Cookie_Header("alice");
    EXPECT_NE(h.find("cookie0=vvvv"), std::string::npos);
    EXPECT_NE(h.find("cookie299=" + std::string(20, 'v') + "\r\n"), std::string::npos) << "9 KB of cookies, read whole";
}

}  // namespace
