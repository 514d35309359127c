/*
 * Shows a modal Qt message box for a VB-style style word and returns the VB result code of the
 * button that closed it. The low four bits choose the buttons, the next four the icon, and further
 * bits pick the focused button and whether the box stays on top. MsgBox goes through
 * messageBoxes(), which returns the test override when one is set and otherwise one Qt-backed
 * instance. Without a QApplication, show() returns vbOK and shows nothing.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/test_resets.h"
#include "platform/window_routines.h"

namespace platform {
namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(const std::string& text, int style, const std::string& title) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return vbOK;
        QMessageBox box(dialogOwner());  // over the window it speaks for
        box.setWindowTitle(QString::fromStdString(title));
        box.setText(QString::fromStdString(text));
        // A value matching none of the four icon styles leaves the box without an icon.
        switch (style & 0xF0) {
            case vbCritical: box.setIcon(QMessageBox::Critical); break;
            case vbQuestion: box.setIcon(QMessageBox::Question); break;
            case vbExclamation: box.setIcon(QMessageBox::Warning); break;
            case vbInformation: box.setIcon(QMessageBox::Information); break;
            default: break;
        }
        struct B { QMessageBox::StandardButton b; int result; };
        std::vector<B> buttons;
        // Each list keeps the VB button order; the default-button bits index it, and its last
        // entry is the Esc button.
        switch (style & 0x0F) {
            case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
            case vbAbortRetryIgnore:
                buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
                break;
            case vbYesNoCancel:
                buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
                break;
            case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
            case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
            default: buttons = {{QMessageBox::Ok, vbOK}}; break;
        }
        QMessageBox::StandardButtons set;
        for (const auto& b : buttons) set |= b.b;
        box.setStandardButtons(set);
        // For example, vbYesNoCancel with vbDefaultButton2 makes No the default; asking for a
        // third button on a two-button box is out of range and leaves Qt's own choice.
        size_t def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
        if (def < buttons.size()) box.setDefaultButton(buttons[def].b);  // it has the focus: Enter presses it
        box.setEscapeButton(buttons.back().b);  // Esc: the last button (the only one when there is one)
        // A box, not a document window: a title and a close box, nothing to maximise.
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        if (style & vbSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
        widenForTitle(&box);
        const int r = box.exec();
        // exec() returns the StandardButton that was pressed, and it is mapped back to its VB
        // result here.
        for (const auto& b : buttons)
            if (r == b.b) return b.result;
        // Closed with the title bar: the Cancel or the only button.
        for (const auto& b : buttons)
            if (b.result == vbCancel) return vbCancel;
        // With no Cancel, a single button gives its own result and several buttons give vbNo.
        return buttons.size() == 1 ? buttons[0].result : vbNo;
    }
};

// Set only by tests; it is read on every call, so a test can set or clear it at any time.
MessageBoxes* g_override = nullptr;

}  // namespace

MessageBoxes& messageBoxes() {
    static QtMessageBoxes real;
    return g_override ? *g_override : real;
}

void setMessageBoxesForTests(MessageBoxes* m) { g_override = m; }

int MsgBox(const std::string& text, int style, const std::string& title) {
    return messageBoxes().show(text, style, title);
}

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetMessageBoxesForTestsReset(platform::ResetFloor::Platform, "platform::setMessageBoxesForTests",
    [] { platform::setMessageBoxesForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
