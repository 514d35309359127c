#include "platform/input_box.h"

#include <QApplication>
#include <QInputDialog>

#include "platform/test_resets.h"
#include "platform/window_routines.h"

namespace platform {
namespace {

// Asks in the toolkit's input dialog, over the window it speaks for; empty when cancelled.
std::string askIn(const std::string& prompt, const std::string& title, const std::string& text, QLineEdit::EchoMode echo) {
    QInputDialog dialog(dialogOwner());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(QString::fromStdString(text));
    dialog.sizeHint();  // the dialog makes its layout when first measured: the title's room goes in it
    widenForTitle(&dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().toStdString() : std::string();
}

class QtInputBoxes final : public InputBoxes {
public:
    std::string ask(const std::string& prompt, const std::string& title, const std::string& text) override {
        return askIn(prompt, title, text, QLineEdit::Normal);
    }
    std::string askHidden(const std::string& prompt, const std::string& title) override {
        return askIn(prompt, title, std::string(), QLineEdit::Password);
    }
};

InputBoxes* g_override = nullptr;

}  // namespace

InputBoxes& inputBoxes() {
    static QtInputBoxes real;
    return g_override ? *g_override : real;
}

void setInputBoxesForTests(InputBoxes* boxes) { g_override = boxes; }

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& text) {
    return inputBoxes().ask(prompt, title, text);
}

std::string PasswordBox(const std::string& prompt, const std::string& title) {
    return inputBoxes().askHidden(prompt, title);
}

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetInputBoxesForTestsReset(platform::ResetFloor::Platform, "platform::setInputBoxesForTests",
    [] { platform::setInputBoxesForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
