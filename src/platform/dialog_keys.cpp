/*
 * Gives the program's plain windows dialog-like keys. pressButtonForKey turns Enter and Esc into a
 * click on the right push button. passEnterToWindow makes check boxes, option buttons, lists and
 * frames hand Enter to their window rather than act on it. DefaultButtonMark keeps the
 * default-button look on the button Enter would press. Both pressing and marking start from
 * focusedButton, so the button drawn as default and the button pressed agree.
 */
#include "platform/dialog_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace platform {

namespace {

bool shown(const QPushButton* b, const QWidget* window) { return b && b->isVisibleTo(window); }
bool pressable(const QPushButton* b, const QWidget* window) { return shown(b, window) && b->isEnabled(); }

// The window's push button that has (or, the window being inactive, last had) the focus.
QPushButton* focusedButton(QWidget* window) {
    auto* b = qobject_cast<QPushButton*>(window->focusWidget());
    // A focused button that belongs to a nested window, or is hidden or disabled, does not count,
    // so Enter falls back to the window's own button.
    return b && b->window() == window && pressable(b, window) ? b : nullptr;
}

// Hands Enter on the controls it watches to its window.
class EnterToWindow final : public QObject {
public:
    explicit EnterToWindow(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // An editable list keeps its Enter for its own text.
        if (auto* list = qobject_cast<QComboBox*>(watched); list && list->isEditable()) return false;
        // Sending the same event to the window runs the window's key handling; returning true
        // keeps the control from acting on it as well.
        QCoreApplication::sendEvent(m_window, e);
        return true;
    }

private:
    QWidget* m_window;
};

}  // namespace

void passEnterToWindow(QWidget* window) {
    auto* filter = new EnterToWindow(window);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (!qobject_cast<QPushButton*>(b)) b->installEventFilter(filter);
    for (QComboBox* list : window->findChildren<QComboBox*>()) list->installEventFilter(filter);
    // A frame takes an Enter that a box in it passed on; the window's it is.
    for (QGroupBox* frame : window->findChildren<QGroupBox*>()) frame->installEventFilter(filter);
}

bool pressButtonForKey(QWidget* window, QKeyEvent* e, QPushButton* enter, QPushButton* escape) {
    QPushButton* pressed = nullptr;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        pressed = focusedButton(window);
        if (!pressed) pressed = enter;
    } else if (e->key() == Qt::Key_Escape) {
        pressed = escape;
    }
    if (!pressable(pressed, window)) return false;
    e->accept();
    pressed->click();
    return true;
}

// Stops before the window's controls are taken down (the focus moves as they go).
DefaultButtonMark::~DefaultButtonMark() { QObject::disconnect(m_focus); }

void DefaultButtonMark::follow(QWidget* window, std::function<QPushButton*()> enter) {
    QObject::disconnect(m_focus);
    m_window = window;
    m_enter = std::move(enter);
    markNow();
    // Any focus change that leaves or enters this window marks it again. Because the window is the
    // context object, the connection also ends when the window object is destroyed.
    m_focus = QObject::connect(qApp, &QApplication::focusChanged, window, [this](QWidget* old, QWidget* now) {
        if ((old && old->window() == m_window) || (now && now->window() == m_window)) markNow();
    });
}

void DefaultButtonMark::markNow() const {
    if (!m_window) return;
    QPushButton* marked = focusedButton(m_window);
    QPushButton* enter = m_enter ? m_enter() : nullptr;
    // The `enter` button only has to be shown, not enabled, to be drawn as the default, while a
    // focused button must also be enabled.
    if (!marked && shown(enter, m_window)) marked = enter;
    for (QPushButton* b : m_window->findChildren<QPushButton*>())
        if (b->window() == m_window) b->setDefault(b == marked);
}

}  // namespace platform
