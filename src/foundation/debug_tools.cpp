/*
 * Runs the program's debug menu: Enable_Debug_Menu restores the switches' checks from the [Debug]
 * section, shows the menu, makes the Debug folder and turns DebugOutput on. Most switch handlers
 * go through toggle, which takes the new state from the menu's own check and writes it back to
 * [Debug] at once. Debug_Menu_Items ties each menu object name to its handler; several handlers
 * only forward to Debug_Hooks callbacks and do nothing until those are set. Pages are saved and
 * logs cleared in the Debug folder below DataFolder, and the configuration is shown in one
 * read-only window that is reused while it is open.
 */
#include "foundation/debug_tools.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <optional>

#include "foundation/config_store.h"
#include "foundation/main_window_link.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "foundation/window_subclass.h"
#include "platform/desktop_files.h"
#include "platform/file_version.h"
#include "platform/test_resets.h"

namespace modDebug {
namespace {

// The section read by readSwitch and written by toggle and DB_Exit.
constexpr const char* kSection = "Debug";
// Removed by DB_Clear_Cookies and opened on the desktop by DB_View_Cookies.
constexpr const char* kCookieJar = "tl2upsc.dat";

// DataFolder is joined without a separator, so it is taken to end in one, as the folder made in
// Enable_Debug_Menu is.
std::string debugFolder() { return modTLMain::DataFolder + "Debug/"; }

using TLMainLink::MenuItem;

QWidget* mainWidget() { return TLMainLink::window().widget(); }

// A [Debug] value as a Boolean: "True", "False" (any case) or a number, 0 being off.
// Any other text reads as nothing, and the switch keeps its state.
std::optional<bool> readSwitch(const char* key) {
    // With "0" as the fallback, a key that is not there turns its switch off rather than leaving
    // it as it is.
    const std::string v = vb::Trim(modTLC::Get_Config_Value(kSection, key, "0"));
    if (vb::EqualText(v, "True")) return true;
    if (vb::EqualText(v, "False")) return false;
    if (vb::IsNumeric(v)) return vb::CDbl(v) != 0;
    return std::nullopt;
}

// Inverts the switch's menu item, lets `effect` act on the new state, then writes the state to
// [Debug] and saves the configuration at once.
void toggle(MenuItem menuItem, const char* key, void (*effect)(bool on) = nullptr) {
    // The new state comes from the menu's check, not from the stored value, so the menu and
    // [Debug] stay in step only while every change goes through here.
    const bool on = !TLMainLink::menus().menuChecked(menuItem);
    TLMainLink::menus().setMenuChecked(menuItem, on);
    // The effect runs before the save, so it acts on the state the configuration is about to hold.
    if (effect) effect(on);
    modTLC::Set_Config_Value(kSection, key, on);
    modTLC::Save_Config_File();
}

// Only letters and digits of the item-number box go into a file name.
std::string nameSuffix(const std::string& itemNumberText) {
    // Only ASCII letters and digits are kept, so no path separator reaches the name; "A-12
    // 345678x" becomes "A12345678x", and its last six, "45678x", are the suffix.
    std::string clean;
    for (char c : itemNumberText)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) clean += c;
    return vb::Right(clean, 6);
}

void deleteFile(const std::string& path) { QFile::remove(QString::fromStdString(path)); }

// QPointer turns null once the window closes and deletes itself, so DB_View_Config then makes a
// new one.
QPointer<QPlainTextEdit> g_configView;

}  // namespace

void Enable_Debug_Menu() {
    static const struct { const char* key; MenuItem menu; } kSwitches[] = {
        {"HTTP", MenuItem::MnuDBHttpEnabled},         {"ValidateItemPage", MenuItem::MnuDBValidatePage},
        {"AddItemPage", MenuItem::MnuDBAddItemPage},  {"BrowserText", MenuItem::MnuDBBrowserText},
        {"UpdateItemPage", MenuItem::MnuDBUpdateItemPage}, {"IFN", MenuItem::MnuDBIncrementalFN},
        {"BidTestMode", MenuItem::MnuDBBidTestMode},  {"SubClass", MenuItem::MnuDBSubClass},
    };
    // A value readSwitch cannot read leaves its menu item's check as it was.
    for (const auto& s : kSwitches)
        if (const auto on = readSwitch(s.key)) TLMainLink::menus().setMenuChecked(s.menu, *on);
    TLMainLink::menus().setMenuVisible(MenuItem::MnuDB, true);
    modTLMain::Make_Folder(modTLMain::DataFolder + "Debug");
    DebugOutput = true;
    modTLC::Save_Config_File();
    // With the SubClass switch off, the main window's subclassing is removed here; with it on,
    // nothing is done here.
    if (!TLMainLink::menus().menuChecked(MenuItem::MnuDBSubClass)) modPwrCtrl::UnSubClass_Window(mainWidget());
}

void Save_Debug_Page(const std::string& Text, std::string& Name) {
    // Name is handed back to the caller as saved: with IFN on, a name "ItemHTML" and an item box
    // reading "1234-567890" give "ItemHTML567890.htm"; a name without "HTML" ends in ".txt".
    if (TLMainLink::menus().menuChecked(MenuItem::MnuDBIncrementalFN))
        Name += nameSuffix(TLMainLink::itemNumberBox().itemNumberText());
    Name += vb::InStr(Name, "HTML", vb::Text) ? ".htm" : ".txt";
    modTLMain::Save_Whole_File(debugFolder() + Name, Text + vb::vbCrLf);
}

void DB_Toggle_HTTP() { toggle(MenuItem::MnuDBHttpEnabled, "HTTP"); }
void DB_Toggle_ValidateItemPage() { toggle(MenuItem::MnuDBValidatePage, "ValidateItemPage"); }
void DB_Toggle_AddItemPage() { toggle(MenuItem::MnuDBAddItemPage, "AddItemPage"); }
void DB_Toggle_UpdateItemPage() { toggle(MenuItem::MnuDBUpdateItemPage, "UpdateItemPage"); }
void DB_Toggle_BrowserText() { toggle(MenuItem::MnuDBBrowserText, "BrowserText"); }
void DB_Toggle_IFN() { toggle(MenuItem::MnuDBIncrementalFN, "IFN"); }
void DB_Toggle_BidTestMode() {
    // BidTestMode holds -1 when the switch is on and 0 when it is off.
    toggle(MenuItem::MnuDBBidTestMode, "BidTestMode", [](bool on) { TLMainState::BidTestMode = on ? -1 : 0; });
}
void DB_Toggle_SubClass() {
    toggle(MenuItem::MnuDBSubClass, "SubClass", [](bool on) {
        if (on)
            modPwrCtrl::SubClass_Window(mainWidget());
        else
            modPwrCtrl::UnSubClass_Window(mainWidget());
    });
}
// Enable_Debug_Menu does not read this key back; DB_Exit writes it false.
void DB_Toggle_NonSession() { toggle(MenuItem::MnuDBNonSession, "NonSession"); }

// Checked means output suspended, so DebugOutput is the opposite of the check; this state is never
// written to [Debug].
void DB_Toggle_Suspend() {
    const bool on = !TLMainLink::menus().menuChecked(MenuItem::MnuDBSuspend);
    TLMainLink::menus().setMenuChecked(MenuItem::MnuDBSuspend, on);
    DebugOutput = !on;
}

void DB_Clear_Cookies() {
    deleteFile(modTLMain::DataFolder + kCookieJar);
    // After the file is gone, the clearCookieJar hook runs when one is set.
    if (Debug_Hooks().clearCookieJar) Debug_Hooks().clearCookieJar();
}

void DB_Clear_Logs() {
    QDir dir(QString::fromStdString(debugFolder()));
    // Only plain files directly in the Debug folder are listed; subfolders and hidden files stay.
    for (const QString& f : dir.entryList(QDir::Files)) dir.remove(f);
}

void DB_View_Cookies() { modTLMain::Open_On_Desktop(modTLMain::DataFolder + kCookieJar); }

void DB_View_Logs() {
    const std::string chosen = platform::desktopFiles().chooseFileToOpen(debugFolder(), "All Files (*.*)|*.*");
    // An empty choice opens nothing.
    if (!chosen.empty()) modTLMain::Open_On_Desktop(chosen);
}

void DB_View_Config() {
    if (!g_configView) {
        g_configView = new QPlainTextEdit;
        g_configView->setObjectName("DebugConfigView");
        g_configView->setAttribute(Qt::WA_DeleteOnClose);
        g_configView->setReadOnly(true);
        g_configView->setLineWrapMode(QPlainTextEdit::NoWrap);
        g_configView->setWindowTitle("Configuration");
        g_configView->resize(640, 480);
    }
    QString text = QString::fromStdString(modTLC::Config_Text());
    // The configuration's CRLF line ends become LF for the plain text view.
    text.replace("\r\n", "\n");
    g_configView->setPlainText(text);
    g_configView->show();
    g_configView->raise();
}

void DB_Override_Version() {
    // The reply is made one hundredth above the running program's version, formatted with two
    // decimals.
    TLMainState::VersionOverride = 1;
    TLMainState::UpdateVersionReply = vb::FormatNumber(vb::Val(platform::programVersion()) + 0.01, "0.00");
}

// Unlike toggle, this does not save the configuration.
void DB_Exit() {
    DebugOutput = false;
    TLMainLink::menus().setMenuVisible(MenuItem::MnuDB, false);
    modTLC::Set_Config_Value(kSection, "NonSession", false);
}

// One set of hooks for the run; ResetForTests replaces it with an empty one, so each forwarder
// below does nothing until its hook is set again.
DebugHooks& Debug_Hooks() {
    static DebugHooks hooks;
    return hooks;
}

void DB_Decode_Report_Block(int mode) {
    if (Debug_Hooks().decodeReportBlock) Debug_Hooks().decodeReportBlock(mode);
}
void DB_Set_Item_End_Time() {
    if (Debug_Hooks().setItemEndTime) Debug_Hooks().setItemEndTime();
}
void DB_Set_Item_Remaining_Time() {
    if (Debug_Hooks().setItemRemainingTime) Debug_Hooks().setItemRemainingTime();
}
void DB_Set_Items_Remaining_Time() {
    if (Debug_Hooks().setItemsRemainingTime) Debug_Hooks().setItemsRemainingTime();
}
void DB_Set_Pseudo_Items() {
    if (Debug_Hooks().setPseudoItems) Debug_Hooks().setPseudoItems();
}
void DB_Special() {
    if (Debug_Hooks().special) Debug_Hooks().special();
}
void Set_Item_End_From_Now(long row, long seconds) {
    if (Debug_Hooks().setItemEndFromNow) Debug_Hooks().setItemEndFromNow(row, seconds);
}

// The third field is true for exactly the entries whose handlers flip a check; the two decode
// entries pass modes 1 and 2 to the same hook.
const std::vector<DebugMenuItem>& Debug_Menu_Items() {
    static const std::vector<DebugMenuItem> kItems = {
        {"MnuDBViewLogs", DB_View_Logs, false},
        {"MnuDBClearLogs", DB_Clear_Logs, false},
        {"MnuDBViewCookies", DB_View_Cookies, false},
        {"MnuDBViewConfig", DB_View_Config, false},
        {"MnuDBHttpEnabled", DB_Toggle_HTTP, true},
        {"MnuDBValidatePage", DB_Toggle_ValidateItemPage, true},
        {"MnuDBAddItemPage", DB_Toggle_AddItemPage, true},
        {"MnuDBUpdateItemPage", DB_Toggle_UpdateItemPage, true},
        {"MnuDBBrowserText", DB_Toggle_BrowserText, true},
        {"MnuDBIncrementalFN", DB_Toggle_IFN, true},
        {"MnuDBSetItemRemainingTime", DB_Set_Item_Remaining_Time, false},
        {"MnuDBSetItemsRemainingTime", DB_Set_Items_Remaining_Time, false},
        {"MnuDBSetItemsEndingDateTime", DB_Set_Item_End_Time, false},
        {"MnuDBSetPseudoItems", DB_Set_Pseudo_Items, false},
        {"MnuDBBidTestMode", DB_Toggle_BidTestMode, true},
        {"MnuDBSubClass", DB_Toggle_SubClass, true},
        {"MnuDBOverrideVer", DB_Override_Version, false},
        {"MnuDBDecodeRpt", [] { DB_Decode_Report_Block(1); }, false},
        {"MnuDBDecodeCF", [] { DB_Decode_Report_Block(2); }, false},
        {"SepDB", nullptr, false},
        {"MnuDBClearCookies", DB_Clear_Cookies, false},
        {"MnuDBSpecial", DB_Special, false},
        {"MnuDBSuspend", DB_Toggle_Suspend, true},
        {"MnuDBNonSession", DB_Toggle_NonSession, true},
        {"MnuDBExit", DB_Exit, false},
    };
    return kItems;
}

void ResetForTests() {
    DebugOutput = false;
    Debug_Hooks() = DebugHooks();
    // Deleting the open window also turns g_configView null.
    if (g_configView) delete g_configView.data();
}

}  // namespace modDebug

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetForTestsReset(platform::ResetFloor::Foundation, "modDebug::ResetForTests",
    [] { modDebug::ResetForTests(); });
}  // namespace
