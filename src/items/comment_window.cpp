/*
 * Keeps one modeless editor for the comment of a single auction item. Open_Comment_Window builds
 * it once, held in g_window, and runs Form_Load. Form_Load reads the item at CommentItemIndex,
 * keeps its number, restores the stored position kept inside the screen, and watches the clipboard
 * so that copied text is appended. Add and Delete look the item up again by that number, then
 * write or clear its CommentText and save the list. Every button, Enter with text, a close and the
 * destructor reach finish, which runs once: it stops the watch, clears CommentWindowOpen and
 * CommentWait, and stores the position.
 */
#include "items/comment_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/config_store.h"
#include "foundation/main_window_link.h"
#include "foundation/small_routines.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/item_store.h"
#include "platform/clipboard.h"
#include "platform/window_routines.h"

namespace TLMainItems {
namespace {

// QPointer turns null once the window is deleted on close (WA_DeleteOnClose), so the next
// Open_Comment_Window builds a fresh window.
QPointer<Comment> g_window;

long twips(int px) { return vb::PixelsToTwips(px); }

// A stored position in twips, or `def` when none is stored or it does not read.
long storedTwips(const char* key, long def) {
    const std::string v = modTLC::Get_Config_Value("Options", key, "");
    // An empty or non-numeric stored value gives `def`; a numeric one is cut to a whole number of
    // twips.
    return vb::IsNumeric(v) ? static_cast<long>(vb::CDbl(v)) : def;
}

}  // namespace

Comment::Comment() {
    setObjectName("Comment");
    setWindowTitle(kCommentTitle);
    platform::widenForTitle(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Comment", this));
    ItemNameLab = new QLabel("Item Name", this);
    layout->addWidget(ItemNameLab);
    CommentTxt = new QPlainTextEdit(this);
    CommentTxt->installEventFilter(this);
    layout->addWidget(CommentTxt);
    AutoComment = new QCheckBox("Always Display When Adding Items", this);
    layout->addWidget(AutoComment);
    Tip = new QLabel("TIP", this);
    Tip->setToolTip("You can hightlight and paste (Ctrl-C) text from the auction page");
    layout->addWidget(Tip);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"Add", "Delete", "Exit"};
    for (int i = 0; i < 3; ++i) {
        Cmd[i] = new QPushButton(captions[i], this);
        // No button becomes the dialog's default, so Enter in the text box is left to eventFilter
        // instead of pressing a button.
        Cmd[i]->setAutoDefault(false);
        buttons->addWidget(Cmd[i]);
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    layout->addLayout(buttons);
    connect(AutoComment, &QCheckBox::clicked, this, [this] { AutoComment_Click(); });
    resize(400, 260);
}

Comment::~Comment() { finish(); }

void Comment::Form_Load() {
    // A CommentItemIndex of 0 or less, or one that Item_At does not resolve, counts as no item:
    // Add and Delete are disabled.
    if (const AuctionItem* item = CommentItemIndex > 0 ? Item_At(CommentItemIndex) : nullptr) {
        // The number is kept rather than the index, because deletes can close up the list while
        // the window is open; cmd_Click finds the index again.
        m_itemNumber = item->ItemNumber;
        setWindowTitle(QString::fromStdString("Tolvane Rerode II Item Comment - " + item->ItemNumber));
        platform::widenForTitle(this);
        CommentTxt->setPlainText(QString::fromStdString(item->CommentText));
        ItemNameLab->setText(QString::fromStdString(item->Title));
    } else {
        m_itemNumber.clear();
        Cmd[0]->setEnabled(false);
        Cmd[1]->setEnabled(false);
        ItemNameLab->setText("None Selected");
        CommentTxt->clear();
    }
    AutoComment->setChecked(vb::Val(modTLC::Get_Config_Value("Options", "AutoComment", "0")) != 0);
    CommentWindowOpen = true;
    m_board = &platform::clipboard();
    m_clipboardWatch = m_board->watchChanges([this] { appendClipboardText(); });

    // When there is no primary screen, the clamp assumes 800 by 600 pixels.
    long screenW = twips(800), screenH = twips(600);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        screenW = twips(s->geometry().width());
        screenH = twips(s->geometry().height());
    }
    const long w = twips(width()), h = twips(height());
    // The window is placed first so that x() and y() give the fallback when nothing is stored.
    modTLMain::Place_Over_Main_Window(this);  // where the window opens without a stored place
    long left = storedTwips("CommentPosLeft", twips(x()));
    long top = storedTwips("CommentPosTop", twips(y()));
    // The window is kept fully on screen. With screenW 28800, w 6000 and a stored left of 25000,
    // left becomes 22800; a negative top becomes 0.
    if (top < 0) top = 0;
    if (screenH - h < top) top = screenH - h;
    if (left < 0) left = 0;
    if (screenW - w < left) left = screenW - w;
    move(vb::TwipsToPixels(static_cast<int>(left)), vb::TwipsToPixels(static_cast<int>(top)));
    modTLMain::Set_Window_Topmost(this, -1);
}

void Comment::Form_Activate() { modTLMain::Set_Window_Topmost(this, -1); }

void Comment::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void Comment::appendClipboardText() {
    const std::string text = m_board ? m_board->text() : std::string();
    // Empty clipboard text leaves the comment as it is.
    if (text.empty()) return;
    CommentTxt->setPlainText(CommentTxt->toPlainText() + QString::fromStdString(text));
    CommentTxt->moveCursor(QTextCursor::End);
}

void Comment::finish() {
    // finish is reached from cmd_Click, closeEvent and the destructor. The flag makes its work
    // (unwatching, saving the position) happen once.
    if (m_finished) return;
    m_finished = true;
    if (g_window == this) g_window = nullptr;  // the next opening loads a new window
    CommentWindowOpen = false;
    if (m_board) m_board->unwatchChanges(m_clipboardWatch);
    m_board = nullptr;
    modTLMain::Set_Window_Topmost(this, 0);
    // Stored in twips, and read back by storedTwips at the next Form_Load.
    modTLC::Set_Config_Value("Options", "CommentPosLeft", twips(x()));
    modTLC::Set_Config_Value("Options", "CommentPosTop", twips(y()));
    CommentWait = 0;
}

void Comment::cmd_Click(int Index) {
    if (m_finished) return;
    if (Index == 0 || Index == 1) {
        // 0 means the item is no longer in the list (or none was loaded): only the status changes
        // and nothing is saved.
        const int16_t index = m_itemNumber.empty() ? 0 : FindItemIndex(m_itemNumber);
        if (index == 0) {
            TLMainLink::statusLine().setStatus(kItemGone);
        } else if (Index == 0) {
            const std::string text = CommentTxt->toPlainText().toStdString();
            Items[static_cast<size_t>(index)].CommentText = text;
            TLMainLink::statusLine().setStatus(text);
            Save_Auction_Items();
        } else {
            Items[static_cast<size_t>(index)].CommentText.clear();
            TLMainLink::statusLine().setStatus(kCommentDeleted);
            Save_Auction_Items();
        }
    }
    // Every button ends the window, Exit (Index 2) included.
    finish();
    close();
}

void Comment::AutoComment_Click() {
    modTLC::Set_Config_Value("Options", "AutoComment", AutoComment->isChecked() ? 1 : 0);
}

bool Comment::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CommentTxt && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on empty text is passed on to the text box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !CommentTxt->toPlainText().isEmpty()) {
            cmd_Click(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Comment::closeEvent(QCloseEvent* e) {
    // Every close ends the window here. (A dialog's own close handling would go back through
    // reject(), which is this close again, find it already running and keep the window open.)
    finish();
    e->accept();
}

void Open_Comment_Window() {
    // When a window already exists, Form_Load is not run again, so it keeps showing the item it
    // first loaded.
    if (!g_window) {
        g_window = new Comment;
        g_window->Form_Load();
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

// Returns null while no comment window exists.
Comment* Comment_Window() { return g_window.data(); }

}  // namespace TLMainItems
