#include "platform/window_routines.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QBoxLayout>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace platform {

// A window already on screen keeps its native window: the window system is told of the new flag
// (the window manager's "above" state). Setting the widget's flag instead would hide the window and
// make it anew, so it would blink, and keys typed meanwhile would go nowhere.
void setWindowTopmost(QWidget* window, int flag) {
    if (!window) return;
    if (flag == -1 || flag == 0) {
        const bool on = flag == -1;
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
            const Qt::WindowFlags flags = window->windowFlags() ^ Qt::WindowStaysOnTopHint;
            QWindow* native = window->windowHandle();
            if (native && window->isVisible()) {
                window->overrideWindowFlags(flags);
                native->setFlags(flags);
            } else {
                window->setWindowFlags(flags);
            }
        }
    }
    window->show();
    window->raise();
}

namespace {

// The least size the window's content can be given: a fixed or least size of its own, or its
// layout's.
QSize leastSize(const QWidget* window) {
    QSize least = window->minimumSize();
    if (const QLayout* layout = window->layout()) least = least.expandedTo(layout->totalMinimumSize());
    return least;
}

// Moves the window's laid-out content into a scroll area that fills the window.
void scrollContent(QWidget* window) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrolledContent"));
    content->setLayout(window->layout());  // takes the layout and the controls in it from the window
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("ScrolledWindow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

}  // namespace

void fitInside(QWidget* window, const QSize& room) {
    if (!window || room.isEmpty()) return;
    const QSize least = leastSize(window);
    if ((least.width() > room.width() || least.height() > room.height()) && window->layout() &&
        !window->findChild<QScrollArea*>(QStringLiteral("ScrolledWindow"), Qt::FindDirectChildrenOnly))
        scrollContent(window);
    const QSize size = window->size().boundedTo(room);
    if (size != window->size()) window->resize(size);
}

int titleBarWidth(const QWidget* window, const QString& title) {
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);  // title bars draw it bold, at about the program's size
    const QFontMetrics fm(titleFont);
    // The frame's icon and its three buttons, each a little more than a line high, the paddings
    // around each of them and the title's own margins: a common window manager's title bar (openbox
    // with its default theme) takes about eight lines' width besides the title; nine leave room.
    int wanted = fm.horizontalAdvance(title) + 9 * fm.height();
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) wanted = std::min(wanted, screen->availableGeometry().width() - 2 * fm.height());
    return wanted;
}

namespace {

// A row of no height, as wide as `width`, at the foot of the window's layout: a layout that sets
// the window's size itself keeps the room. False for a layout of another kind.
bool roomInLayout(QWidget* window, QLayout* layout, int width) {
    auto* room = window->findChild<QWidget*>(QStringLiteral("TitleRoom"), Qt::FindDirectChildrenOnly);
    if (!room) {
        auto* grid = qobject_cast<QGridLayout*>(layout);
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (!grid && !box) return false;
        room = new QWidget(window);
        room->setObjectName(QStringLiteral("TitleRoom"));
        room->setFixedHeight(0);
        if (grid)
            grid->addWidget(room, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        else
            box->addWidget(room);
    }
    const QMargins m = layout->contentsMargins();
    room->setMinimumWidth(std::max(0, width - m.left() - m.right()));
    return true;
}

}  // namespace

void widenForTitle(QWidget* window) {
    if (!window) return;
    const int wanted = titleBarWidth(window, window->windowTitle());
    const int before = window->width();
    // A message box gives itself a fixed size from its content each time it lays out, and a layout
    // with a size rule of its own (the input box's) sets the window's least size: there the room
    // goes into the content.
    QLayout* layout = window->layout();
    const bool layoutSizes = layout && (qobject_cast<QMessageBox*>(window) ||
                                        (layout->sizeConstraint() != QLayout::SetDefaultConstraint &&
                                         layout->sizeConstraint() != QLayout::SetNoConstraint));
    if (layoutSizes && roomInLayout(window, layout, wanted)) {
        layout->activate();
    } else {
        if (window->maximumWidth() < wanted) window->setMaximumWidth(wanted);
        if (window->minimumWidth() < wanted) window->setMinimumWidth(wanted);
        if (window->width() < wanted) window->resize(wanted, window->height());
    }
    if (window->isVisible() && window->width() > before) window->move(window->pos() - QPoint((window->width() - before) / 2, 0));
}

void placeOver(QWidget* window, const QWidget* owner) {
    if (!window) return;
    const bool overOwner = owner && owner != window && owner->isVisible() && !owner->isMinimized();
    const QScreen* screen = overOwner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame around the window: its own once shown, else the owner's.
    const QWidget* framed = window->isVisible() || !overOwner ? window : owner;
    const QSize frame = framed->frameGeometry().size() - framed->size();
    fitInside(window, area.size() - frame);
    const QSize size = window->size();
    QRect placed(QPoint(0, 0), size + frame);
    placed.moveCenter(overOwner ? owner->frameGeometry().center() : area.center());
    placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - size.width() - frame.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - size.height() - frame.height() + 1)));
    window->move(placed.topLeft());
}

QSize unscrolledSize(const QWidget* window, const QScrollArea* scroll) {
    const QSize hint = window->sizeHint().expandedTo(window->minimumSizeHint());
    if (!scroll || !scroll->widget()) return hint;
    const int frame = 2 * scroll->frameWidth();
    const QSize whole = scroll->widget()->sizeHint().expandedTo(scroll->widget()->minimumSizeHint()) + QSize(frame, frame);
    const QSize shown = scroll->sizeHint();
    // At a fractional scale (1.25, 1.5…) the window system places a window by its corners, each
    // rounded to a whole screen pixel: the window it shows can be a pixel smaller each way than the
    // one asked for, and a page that fitted exactly would then scroll by that pixel. A pixel more
    // each way keeps the whole page in sight at any scale.
    return hint + QSize(std::max(0, whole.width() - shown.width()), std::max(0, whole.height() - shown.height())) +
           QSize(1, 1);
}

void setTaskbarButton(QWidget* window, bool show) {
    if (!window) return;
    window->hide();
    // A tool window has no taskbar button.
    window->setWindowFlag(Qt::Tool, !show);
    window->show();
}

bool hasTaskbarButton(const QWidget* window) {
    return window && (window->windowFlags() & Qt::WindowType_Mask) != Qt::Tool;
}

bool clickAtPixel(QPoint global) {
    QWidget* target = QApplication::widgetAt(global);
    if (!target) return false;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    const QPointF globalF(global);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, globalF, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, globalF, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
    return true;
}

namespace {
QPointer<QWidget> g_speaking;
}  // namespace

SpeakingWindow::SpeakingWindow(QWidget* window) : m_previous(g_speaking) { g_speaking = window; }
SpeakingWindow::~SpeakingWindow() { g_speaking = m_previous; }

QWidget* dialogOwner() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (g_speaking && g_speaking->isVisible()) return g_speaking->window();
    if (QWidget* active = QApplication::activeWindow()) return active->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

void closeOtherWindows(const std::string& keep) {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
        if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (!keep.empty() && w->objectName().toStdString() == keep) continue;
        windows.emplace_back(w);
    }
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
}

}  // namespace platform
