/*
 * Opens a popup menu at a point and returns the chosen action. When tests have set a chooser, the
 * chooser picks the action in place of the real menu; an empty chooser brings menu.exec() back.
 */
#include "platform/popup_menu.h"
#include "platform/test_resets.h"

#include <QMenu>

namespace platform {
namespace {
PopupChooser& chooser() {
    static PopupChooser c;
    return c;
}
}  // namespace

QAction* execPopupMenu(QMenu& menu, const QPoint& at) {
    if (chooser()) return chooser()(menu, at);
    return menu.exec(at);
}

void setPopupChooserForTests(PopupChooser c) { chooser() = std::move(c); }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetPopupChooserForTestsReset(platform::ResetFloor::Platform, "platform::setPopupChooserForTests",
    [] { platform::setPopupChooserForTests({}); },
    [] { return static_cast<bool>(platform::chooser()); });
}  // namespace
