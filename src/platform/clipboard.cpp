/*
 * Hands out the program's clipboard: a Qt-backed one, or one installed for tests. The first
 * watchChanges has the clipboard begin watching, and each change then calls every watcher still
 * registered, by id.
 */
#include "platform/clipboard.h"
#include "platform/test_resets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <vector>

namespace platform {
namespace {

class QtClipboard final : public Clipboard {
public:
    std::string text() const override {
        QClipboard* c = board();
        return c ? c->text().toStdString() : std::string();
    }
    void setText(const std::string& text) override {
        if (QClipboard* c = board()) c->setText(QString::fromStdString(text));
    }
    void clear() override {
        if (QClipboard* c = board()) c->clear();
    }

protected:
    void beginWatching() override {
        if (QClipboard* c = board()) QObject::connect(c, &QClipboard::dataChanged, [this] { notifyChanged(); });
    }

private:
    // Null when the application is not a QGuiApplication; text then reads empty and writes do
    // nothing.
    static QClipboard* board() {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    }
};

Clipboard* g_override = nullptr;

}  // namespace

int Clipboard::watchChanges(std::function<void()> changed) {
    if (!m_watching) {
        m_watching = true;
        beginWatching();
    }
    // Ids start at 1 and are never reused, even after unwatchChanges.
    m_watchers[++m_lastWatch] = std::move(changed);
    return m_lastWatch;
}

void Clipboard::unwatchChanges(int id) { m_watchers.erase(id); }

void Clipboard::notifyChanged() {
    // A watcher may give back its id (or another's) while it runs.
    std::vector<int> ids;
    // Ids are copied first, so a watcher removed before its turn is skipped.
    for (const auto& w : m_watchers) ids.push_back(w.first);
    for (int id : ids) {
        const auto it = m_watchers.find(id);
        if (it != m_watchers.end()) {
            // A copy, so the callback outlives its own removal.
            const auto changed = it->second;
            changed();
        }
    }
}

Clipboard& clipboard() {
    static QtClipboard real;
    // An installed override wins until it is set back to nullptr.
    return g_override ? *g_override : real;
}

void setClipboardForTests(Clipboard* c) { g_override = c; }

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetClipboardForTestsReset(platform::ResetFloor::Platform, "platform::setClipboardForTests",
    [] { platform::setClipboardForTests(nullptr); },
    [] { return platform::g_override != nullptr; });
}  // namespace
