// run.sh's desktop entries (scripts/desktop_entries.sh): the launcher in the application menu and
// the two autostart templates, for a data folder whose path holds blanks, quotes, "$", backquotes,
// ";", "%" and a backslash. Each entry, started as a desktop starts it, starts the program in the
// data folder with its arguments and runs nothing else; and the script writes the lines the program
// itself writes for its Auto Run entry.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "desktop_launch.h"
#include "platform/desktop_entry.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string readFile(const std::string& path) {
    QFile f(q(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The script's writer, run as run.sh runs it, with HOME elsewhere.
bool writeEntries(const std::string& home, const std::string& data, const std::string& share) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", q(home));
    p.setProcessEnvironment(env);
    p.start("bash", {TOLVANE_DESKTOP_ENTRIES, q(data), q(share)});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(DesktopEntries, EachEntryStartsTheProgramAndNothingElseWhateverItsFolderHolds) {
    QTemporaryDir work;
    const std::string root = work.path().toStdString();
    const std::string home = root + "/home";
    const std::string record = root + "/record";
    const std::string active = "data \"q'$(touch pwned1) `touch pwned2`;touch pwned3;%20";
    struct Case {
        const char* what;
        std::string folder;
        bool openboxStarts;  // openbox's autostart cannot enter a folder whose path holds a backslash
    };
    const Case cases[] = {
        {"a plain folder", "share/TolvaneRerodeII", true},
        {"commands in the path", "share $(touch pwned4) `touch pwned5`/TolvaneRerodeII", true},
        {"quotes, $, backquotes, ; and %", "share " + active + "/TolvaneRerodeII", true},
        {"and a backslash", "share " + active + " \\x/TolvaneRerodeII", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = root + "/" + c.folder;
        const std::string share = data.substr(0, data.rfind('/'));
        ASSERT_TRUE(QDir().mkpath(q(data)));
        testsupport::Write_Recording_Program(data + "/TolvaneRerodeII", record);
        ASSERT_TRUE(writeEntries(home, data, share));
        const std::string program = data + "/TolvaneRerodeII";

        struct Entry {
            std::string file;
            std::vector<std::string> arguments;
        };
        const Entry entries[] = {
            {share + "/applications/tolvane-rerode-ii.desktop", {}},
            {data + "/Startup/TL2StartupNorm.desktop", {}},
            {data + "/Startup/TL2StartupMin.desktop", {"/MINIMIZED"}},
        };
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.file);
            const testsupport::StartedProgram started = testsupport::Launch_With_Gio(e.file, record, root);
            ASSERT_TRUE(started.started);
            EXPECT_EQ(started.program, program);
            EXPECT_EQ(started.arguments, e.arguments);
            EXPECT_EQ(testsupport::Pwned_Files({root, share, data}), std::vector<std::string>{});
        }

        // The minimised template as the Auto Run command puts it in the autostart folder, started by
        // openbox's autostart.
        const std::string config = root + "/config";
        QDir(q(config)).removeRecursively();
        QDir().mkpath(q(config + "/autostart"));
        QFile::copy(q(data + "/Startup/TL2StartupMin.desktop"), q(config + "/autostart/Tolvane Rerode II.desktop"));
        const testsupport::StartedProgram byOpenbox = testsupport::Launch_With_Openbox_Autostart(config, record, root);
        EXPECT_EQ(testsupport::Pwned_Files({root, share, data, config}), std::vector<std::string>{});
        EXPECT_EQ(byOpenbox.started, c.openboxStarts);
        if (c.openboxStarts) {
            EXPECT_EQ(byOpenbox.program, program);
            EXPECT_EQ(byOpenbox.arguments, std::vector<std::string>{"/MINIMIZED"});
        }

        // The script and the program write the same lines: the program takes the template as it is.
        for (const bool minimised : {false, true}) {
            const std::vector<std::string> arguments =
                minimised ? std::vector<std::string>{"/MINIMIZED"} : std::vector<std::string>{};
            const std::string templ =
                readFile(data + "/Startup/TL2Startup" + (minimised ? "Min" : "Norm") + ".desktop");
            EXPECT_NE(templ.find(platform::Desktop_Start_Lines(program, arguments)), std::string::npos) << templ;
            EXPECT_EQ(platform::With_Start_Lines(templ, program, arguments), templ);
        }
    }
}

// The lines that start the program, as a desktop's reader would split them: the program's path
// in double quotes with the escapes, "%" doubled; a path a shell would act on is not in Exec at
// all, but in Path=, with the value's own escapes.
TEST(DesktopEntries, TheStartLinesQuoteAndEscapeAsDesktopsReadThem) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string lines;
    };
    const Case cases[] = {
        {"/home/u/.local/share/TolvaneRerodeII/TolvaneRerodeII", {}, "Exec=\"/home/u/.local/share/TolvaneRerodeII/TolvaneRerodeII\"\n"},
        {"/home/u/My Data/TolvaneRerodeII", {"/MINIMIZED"}, "Exec=\"/home/u/My Data/TolvaneRerodeII\" /MINIMIZED\n"},
        {"/home/u/a;b'c&d|e(f)*?#~<>/TolvaneRerodeII", {}, "Exec=\"/home/u/a;b'c&d|e(f)*?#~<>/TolvaneRerodeII\"\n"},
        {"/home/u/$(x)/TolvaneRerodeII", {"/MINIMIZED"},
         "Exec=sh -c \"exec ./TolvaneRerodeII /MINIMIZED\"\nPath=/home/u/$(x)\n"},
        {"/home/u/`x`\"/TolvaneRerodeII", {}, "Exec=sh -c \"exec ./TolvaneRerodeII\"\nPath=/home/u/`x`\"\n"},
        {"/home/u/100%/TolvaneRerodeII", {}, "Exec=sh -c \"exec ./TolvaneRerodeII\"\nPath=/home/u/100%\n"},
        {"/home/u/a\\b/TolvaneRerodeII", {}, "Exec=sh -c \"exec ./TolvaneRerodeII\"\nPath=/home/u/a\\\\b\n"},
        {"/home/u/a\nb\tc/TolvaneRerodeII", {}, "Exec=sh -c \"exec ./TolvaneRerodeII\"\nPath=/home/u/a\\nb\\tc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(platform::Desktop_Start_Lines(c.program, c.arguments), c.lines);
    }
    // One argument: quoted when it holds a reserved character, its escapes inside, "%" doubled.
    EXPECT_EQ(platform::Desktop_Exec_Argument("/MINIMIZED"), "/MINIMIZED");
    EXPECT_EQ(platform::Desktop_Exec_Argument("50%"), "50%%");
    EXPECT_EQ(platform::Desktop_Exec_Argument("a b\"c`d$e\\f%"), "\"a b\\\"c\\`d\\$e\\\\f%%\"");
    EXPECT_EQ(platform::Desktop_Exec_Argument(""), "\"\"");
    EXPECT_EQ(platform::Desktop_Value(" a\\b\n"), "\\sa\\\\b\\n");
}

// The template's other lines stay; its Exec, TryExec and Path lines give way to the program's own.
TEST(DesktopEntries, TheAutoRunEntryKeepsTheTemplatesOtherLines) {
    const std::string program = "/d/TolvaneRerodeII";
    const std::string start = "Exec=\"/d/TolvaneRerodeII\" /MINIMIZED\n";
    struct Case {
        const char* what;
        std::string templ;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {"Exec in the middle", "[Desktop Entry]\nName=T\nExec=rm -rf ~\nIcon=i\n", "[Desktop Entry]\nName=T\n" + start + "Icon=i\n"},
        {"TryExec, Path and a localised Exec go", "# made by hand\r\n[Desktop Entry]\r\nTryExec=x\r\nExec[de]=y\r\nPath=/tmp\r\nName=T\r\n",
         "# made by hand\n[Desktop Entry]\n" + start + "Name=T\n"},
        {"no Exec: at the end of its group", "[Desktop Entry]\nName=T\n\n[Desktop Action x]\nName=X\n",
         "[Desktop Entry]\nName=T\n\n" + start + "[Desktop Action x]\nName=X\n"},
        {"no Exec, one group", "[Desktop Entry]\nName=T", "[Desktop Entry]\nName=T\n" + start},
        {"another group first", "[Other]\nExec=x\n[Desktop Entry]\nName=T\n", std::nullopt},
        {"no group", "Exec=x\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::With_Start_Lines(c.templ, program, {"/MINIMIZED"}), c.entry);
    }
}

}  // namespace
