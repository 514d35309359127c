// main_window_link.h — what the lower parts of the program reach of the main window, duty by duty.
//
// Each duty is a small interface of its own: the status line, the item-number box, the log box,
// the menus, the window itself, the toolbar, the tray and wheel calls of the window procedure,
// and the sounds. Each is a duty link (foundation/duty_links.h) like every other upward call: the
// main window takes on every duty it carries out when it loads (TLMainLink::registerDuties);
// until then, and in tests that install no stand-in for a duty, that duty does nothing and reads
// empty (the interfaces' own defaults). A lower part includes this header and calls only the duty
// it needs: TLMainLink::statusLine().setStatus("..."), TLMainLink::menus().menuChecked(...).
//
// The flags and values that the main window keeps for the whole program live in namespace
// TLMainState under their own names, so lower parts can read and set them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/duty_links.h"

class QWidget;

namespace TLMainState {

inline int16_t DownloadBusy = 0;        // a page download, sign-in or clock sync runs
inline int16_t UpdateBusy = 0;          // a whole-list refresh or list import runs
inline int16_t SelectedUpdateBusy = 0;  // the selected rows are being refreshed
inline int16_t CancelUpdate = 0;        // the stop button (or the scheduler near a bid)
inline int16_t QuietCommand = 0;        // a hot key runs its command without asking
inline int16_t TrayTipCountdown = 0;
inline int16_t ManualUpdateRequest = 0;
inline int16_t ManualEndTimeUpdate = 0;
inline int16_t TimeZoneShiftActive = 0;
inline int32_t AutoUpdateMinutes = 0;   // the timed list refresh's interval, 0 = off
inline int32_t AutoUpdateCountdown = 0; // seconds to the timed refresh; the refreshes reload it
inline int16_t SoundPlaying = 0;
inline int16_t MainWindowState = 0;     // 0 normal, 1 minimized, 2 maximized
inline int16_t LastWindowState = 0;
inline bool ForceExit = false;
inline int32_t BidTestMode = 0;         // the debug menu's bid test switch: -1 on, 0 off
inline int32_t VersionOverride = 0;     // 1: the update command takes UpdateVersionReply as the newest version
inline std::string UpdateVersionReply;  // the version text the update server last returned
inline std::string SiteCurrency;        // [Locale] Currency as the main window's load read it

void ResetForTests();

}  // namespace TLMainState

namespace TLMainLink {

// The main window's menu items that lower parts read or change. A name that is not listed here
// does not compile.
enum class MenuItem {
    MnuDB,                // the hidden debug menu itself (shown or hidden)
    MnuDBHttpEnabled,     // the debug switches (checked or not)
    MnuDBValidatePage,
    MnuDBAddItemPage,
    MnuDBUpdateItemPage,
    MnuDBBrowserText,
    MnuDBIncrementalFN,
    MnuDBBidTestMode,
    MnuDBSubClass,
    MnuDBSuspend,
    MnuDBNonSession,
};
// The item's name on the window ("MnuDBHttpEnabled").
std::string_view menuItemName(MenuItem item);

// The status line (MsgLab): every message replaces the caption, which stays until the next one.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    virtual void setStatus(const std::string& text) {}
    virtual std::string statusText() const { return {}; }
};

// The item-number box (ItemNumBox).
class ItemNumberBox {
public:
    virtual ~ItemNumberBox() = default;
    virtual std::string itemNumberText() const { return {}; }
    virtual void setItemNumberText(const std::string& text) {}
};

// Which log the log box shows: the operation log, the item history, or another text (an item's
// log lines).
enum class LogView { Other, OperationLog, ItemHistory };

// The log box (OpLog) shown over the grid, scrolled to its last line; Esc hides it.
class LogBox {
public:
    virtual ~LogBox() = default;
    virtual void showLogBox(const std::string& text, LogView view) {}
    virtual void hideLogBox() {}
    virtual bool logBoxVisible() const { return false; }
    // What the visible log box shows; Other while it is hidden.
    virtual LogView logBoxView() const { return LogView::Other; }
    virtual std::string logBoxSelectedText() const { return {}; }  // the lines the user selected
};

// The main window's menu items: checked and shown states.
class Menus {
public:
    virtual ~Menus() = default;
    virtual bool menuChecked(MenuItem item) const { return false; }
    virtual void setMenuChecked(MenuItem item, bool on) {}
    virtual void setMenuVisible(MenuItem item, bool on) {}
};

// The window itself.
class Window {
public:
    virtual ~Window() = default;
    // The main window's widget: the owner of the tray icon, the window the subclass hooks and
    // popup menus come back to; nullptr while none is loaded.
    virtual QWidget* widget() { return nullptr; }
    virtual void setWindowState(int state) {}  // 0 normal, 1 minimized, 2 maximized
    virtual void setVisible(bool on) {}
};

// The toolbar.
class Toolbar {
public:
    virtual ~Toolbar() = default;
    virtual void setToolbarButtonTip(int button, const std::string& text) {}  // button from 1
};

// What the window procedure hands on to the window: the tray's popup menu, the mouse wheel, and
// the wake-up message (TimerIcon's tooltip) for the tray tip.
class TrayAndWheel {
public:
    virtual ~TrayAndWheel() = default;
    virtual void AddLinkMenu() {}
    virtual void MouseWheel(long mouseKeys, long rotation, long x, long y) {}
    virtual std::string wakeUpTipText() const { return {}; }
};

// The sound cues: plays Sounds/<name>.wav `repeat` times.
class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void SoundEffects(const std::string& name, int repeat) {}
};

// The duty as whoever took it on carries it out; the interface's own do-nothing stand-in when
// nobody did.
inline StatusLine& statusLine() { return DutyLinks::dutyLink<StatusLine>(); }
inline ItemNumberBox& itemNumberBox() { return DutyLinks::dutyLink<ItemNumberBox>(); }
// The number in the item-number box by the one item-number rule ("" when the box holds none):
// every command that takes the box's number reads it here.
std::string Item_Number_In_Box();
inline LogBox& logBox() { return DutyLinks::dutyLink<LogBox>(); }
inline Menus& menus() { return DutyLinks::dutyLink<Menus>(); }
inline Window& window() { return DutyLinks::dutyLink<Window>(); }
inline Toolbar& toolbar() { return DutyLinks::dutyLink<Toolbar>(); }
inline TrayAndWheel& trayAndWheel() { return DutyLinks::dutyLink<TrayAndWheel>(); }
inline Sounds& sounds() { return DutyLinks::dutyLink<Sounds>(); }

namespace detail {
template <class... Duty>
struct DutyList {};
using AllDuties = DutyList<StatusLine, ItemNumberBox, LogBox, Menus, Window, Toolbar, TrayAndWheel, Sounds>;

template <class W, class... Duty>
void take(W* w, DutyList<Duty...>) {
    ([&] {
        if constexpr (std::is_base_of_v<Duty, W>) DutyLinks::setDutyLink<Duty>(w);
    }(), ...);
}
template <class W, class... Duty>
void giveBack(W* w, DutyList<Duty...>) {
    ([&] {
        if constexpr (std::is_base_of_v<Duty, W>) DutyLinks::giveBackDutyLink<Duty>(w);
    }(), ...);
}
}  // namespace detail

// `w` takes on every duty whose interface it implements (the main window: all of them).
template <class W>
void registerDuties(W* w) {
    detail::take(w, detail::AllDuties{});
}
// `w` gives back the duties it still holds; a duty another object took on since stays with it.
template <class W>
void releaseDuties(W* w) {
    detail::giveBack(w, detail::AllDuties{});
}

}  // namespace TLMainLink
