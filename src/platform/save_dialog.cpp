/*
 * Asks the user for a file to save through the system's dialog, or through a test double when
 * setSaveDialogForTests has set one. The filter, pairs of description and pattern separated by
 * '|', is turned into Qt's ';;'-separated form. An empty choice from the dialog comes back as
 * kCancelSelected with no path.
 */
#include "platform/save_dialog.h"
#include "platform/test_resets.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace platform {
namespace {

// "A (*.a)|*.a|B (*.b)|*.b" -> "A (*.a);;B (*.b)": the descriptions carry their patterns.
QString qtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    // Reads pairs; a trailing description without a pattern is dropped, e.g. "A|*.a|B" gives only
    // "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts[i];
        // A description already holding '(' is kept as is; otherwise "Text|*.txt" becomes "Text
        // (*.txt)".
        out << (text.contains('(') ? text : text + " (" + parts[i + 1] + ")");
    }
    return out.join(";;");
}

class SystemSaveDialog final : public SaveDialog {
public:
    SaveAnswer chooseFileToSave(const std::string& title, const std::string& filter,
                                const std::string& proposedName) override {
        const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                            QString::fromStdString(proposedName), qtFilter(filter));
        if (chosen.isEmpty()) return {{}, kCancelSelected};
        return {chosen.toStdString(), {}};
    }
};

SaveDialog* g_test = nullptr;

}  // namespace

SaveDialog& saveDialog() {
    static SystemSaveDialog system;
    return g_test ? *g_test : system;
}

void setSaveDialogForTests(SaveDialog* d) { g_test = d; }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetSaveDialogForTestsReset(platform::ResetFloor::Platform, "platform::setSaveDialogForTests",
    [] { platform::setSaveDialogForTests(nullptr); },
    [] { return platform::g_test != nullptr; });
}  // namespace
