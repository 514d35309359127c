// tl_main.cpp — the main window's controls, its timers, and the duties it carries out for the
// rest of the program (status line, item-number box, log pane, menus, toolbar tips, tray menu).
#include "mainwindow/tl_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShowEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include "bidding/bid_email.h"
#include "bidding/deferred_requests.h"
#include "foundation/debug_tools.h"
#include "foundation/window_subclass.h"
#include "platform/clipboard.h"
#include "foundation/vb.h"
#include "items/grid_clicks.h"
#include "items/add_item.h"
#include "items/item_grid.h"
#include "items/item_grid_model.h"
#include "items/item_photo.h"
#include "mainwindow/bid_history_list.h"
#include "mainwindow/browser_views.h"
#include "mainwindow/item_grid_view.h"
#include "mainwindow/links_searches.h"
#include "mainwindow/program_icons.h"
#include "mainwindow/splash.h"
#include "mainwindow/tl_main_links.h"
#include "mainwindow/tl_main_services.h"
#include "mainwindow/tray_menu.h"
#include "foundation/logs.h"

using TLMainLink::MenuItem;

namespace {

// Created on the first call to instance(); cleared by unloadForTests and by the destructor of the
// window it points to.
TLMain* g_main = nullptr;

// Narrows the long to int before the conversion; used for every twip rectangle placed on a pinned
// photo frame.
int px(long twips) { return vb::TwipsToPixels(static_cast<int>(twips)); }

// The toolbar's buttons in order; "" is a separator. Their positions, counted from 1 with the
// separators, are what the tips are set by. Each picture is the desktop theme's icon for the job,
// else the program's own (":/icons/<fallback>.svg"); a job no theme names has only its own.
struct ButtonDef {
    // The action's object name and its key in m_buttons and m_buttonAtIndex; an empty key marks a
    // separator.
    const char* key;
    const char* tip;
    // The theme's icon name; empty when no theme names the job, so only the fallback picture is
    // used.
    const char* themeIcon;
    const char* fallback;
};
// Positions counted with separators: BidSetup 1, UpdateItem 3, UpdateAll 4, ViewItem 5, Home 7,
// myebay 8, Search 9, Sort 11, Add 12, DeleteItem 13, SetClock 14, Setup 15; so
// setToolbarButtonTip(4, ...) sets the tip of UpdateAll.
constexpr ButtonDef kButtons[] = {
    {"BidSetup", "Setup Bid", "", "bid-setup"},
    {"", "", "", ""},
    {"UpdateItem", "Update Selected Auction Item", "", "update-item"},
    {"UpdateAll", "Manual Update", "view-refresh", "update-all"},
    {"ViewItem", "View Item on eBay", "web-browser", "view-item"},
    {"", "", "", ""},
    {"Home", "eBay Home Page", "go-home", "home"},
    {"myebay", "My eBay", "avatar-default", "my-account"},
    {"Search", "eBay Search Page", "edit-find", "search"},
    {"", "", "", ""},
    {"Sort", "Sort Auction Items", "view-sort-ascending", "sort"},
    {"Add", "Add Auction Item", "list-add", "add-item"},
    {"DeleteItem", "Delete Auction Item(s)", "edit-delete", "delete-item"},
    {"SetClock", "Synchronize Clock", "preferences-system-time", "clock"},
    {"Setup", "Setup Tolvane Rerode", "preferences-system", "setup"},
};

constexpr const char* kMyeBayEntries[] = {"View Messages",         "View Seller Account",   "Add Items I'm Watching",
                                          "Add Items I've Won",    "Add Items I'm Selling", "Add Items I've Sold"};
// Passed with tag "sort", counted from 1: "Seller" is 3 and "Group" is 9.
constexpr const char* kSortEntries[] = {"Ending First", "Ending Last", "Seller", "Seller Rating", "High Bid",
                                        "Low Bid",      "Bids",        "Shipping", "Group"};

}  // namespace

// The item duties of the window: the grid view's own, with the popup's entries that the window
// carries out itself.
class TLMain::ItemWindowLink final : public TLMainItems::ItemWindow {
public:
    // Most duties go to the grid's ItemWindowDuties; the layout and the popup's Copy, Report and
    // photos entries go to the window itself.
    ItemWindowLink(TLMain& w, TLMainItemsView::ItemWindowDuties& d) : m_w(w), m_d(d) {}
    void setSellerLabel(const std::string& text) override { m_d.setSellerLabel(text); }
    void setAutoDialMarker(bool shown) override { m_d.setAutoDialMarker(shown); }
    void setMainCaption(const std::string& text) override { m_d.setMainCaption(text); }
    // The window's own ResizeWindow, not the duties', so the whole client area is laid out again.
    void ResizeWindow() override { m_w.ResizeWindow(); }
    void categoriesChanged() override { m_d.categoriesChanged(); }
    void beep() override { m_d.beep(); }
    void MnuSubPopupCopy_Click() override { m_w.MnuSubPopupCopy_Click(); }
    void MnuSubPopupReport_Click() override { m_w.MnuSubPopupReport_Click(); }
    // The feedback entry needs no window state and goes straight to the AccountTools service.
    void MnuSubPopupFeedback_Click() override {
        TLMainServices::service<TLMainServices::AccountTools>().Feedback_Analyzer();
    }
    void mnuTogglePhotos_Click() override { m_w.mnuTogglePhotos_Click(); }
    std::string photosCaption() const override { return m_w.photosCaption(); }

private:
    TLMain& m_w;
    TLMainItemsView::ItemWindowDuties& m_d;
};

// The photo frames: element 0 is the grid's pop-up, the pinned copies (1 up) are the window's.
class TLMain::PhotoFrames final : public TLMainItems::PhotoFrame {
public:
    // Index 0 is the pop-up PicHolder; indexes 1 up are the pinned frames kept in m_pinned.
    explicit PhotoFrames(TLMain& w) : m_w(w) {}
    bool loadPicture(const std::string& path, long& width, long& height) override {
        return m_w.PicHolder->loadPicture(path, width, height);
    }
    void clearPicture() override { m_w.PicHolder->clearPicture(); }
    void placePhoto(int index, const TLMainItems::TwipRect& frame, const TLMainItems::TwipRect& picture, bool noPhoto,
                    bool visible) override {
        // The pop-up places itself, including its "no photo" label; noPhoto is not used for a
        // pinned frame.
        if (index == 0) {
            m_w.PicHolder->placePhoto(0, frame, picture, noPhoto, visible);
            return;
        }
        // An index with no pinned frame gives null and the call does nothing.
        QFrame* f = m_w.pinnedFrame(index);
        if (!f) return;
        // Each edge is converted from twips on its own, so a frame and its picture are rounded
        // separately.
        f->setGeometry(px(frame.left), px(frame.top), px(frame.width), px(frame.height));
        // The picture is found by the object name "ItemPic" inside the frame; a frame without one
        // is only moved.
        if (auto* pic = f->findChild<QLabel*>("ItemPic"))
            pic->setGeometry(px(picture.left), px(picture.top), px(picture.width), px(picture.height));
        f->setVisible(visible);
        // Raised so that a shown frame is drawn above the grid and the other controls of the
        // client area.
        if (visible) f->raise();
    }

private:
    TLMain& m_w;
};

// buildControls runs first: buildToolbar fills Toolbar1 and buildMenus adds m_itemMenus's menus,
// both made there.
TLMain::TLMain() {
    setObjectName("TLMain");
    setWindowTitle("Tolvane Rerode II");
    // The program's own picture; the tray icon shows it too.
    setWindowIcon(TLMainIcons::Program_Icon());
    buildControls();
    buildToolbar();
    buildMenus();
    resize(800, 500);

    // DisplayTime, SleepTimer, SyncAutoDial and HangupTimer get their intervals and handlers here
    // but are not started; only MouseTimer and the update-buttons watch run from construction.
    DisplayTime.setHandler([this] { DisplayTime_Timer(); });
    DisplayTime.setInterval(1000);
    SleepTimer.setInterval(2000);
    // A one-shot: the timer stops itself before sleep mode is entered, so it fires once per start.
    SleepTimer.setHandler([this] {
        SleepTimer.setEnabled(false);
        TLMainServices::service<TLMainServices::PowerAndDial>().Enter_Sleep_Mode();
    });
    SyncAutoDial.setInterval(1000);
    SyncAutoDial.setHandler([] { TLMainServices::service<TLMainServices::DialLine>().SyncAutoDial_Timer(); });
    HangupTimer.setInterval(1000);
    HangupTimer.setHandler([] { TLMainServices::service<TLMainServices::DialLine>().HangupTimer_Timer(); });
    MouseTimer.setHandler([this] { MouseTimer_Timer(); });
    MouseTimer.setInterval(100);
    MouseTimer.setEnabled(true);
    // Polls every 100 ms so the update buttons follow the state without each change having to
    // report it.
    m_updateButtonsWatch.setHandler([this] { Show_Update_Buttons(); });
    m_updateButtonsWatch.setInterval(100);
    m_updateButtonsWatch.setEnabled(true);

    // Hot keys reach the window before the focused control, a command started by the mouse reads
    // the keys held at the press, and the window sees the mouse on its grid, labels and photos:
    // one filter on the application sees every event once.
    qApp->installEventFilter(this);
}

TLMain::~TLMain() {
    // Removed first so no event reaches the filter while the window's parts are being destroyed.
    qApp->removeEventFilter(this);
    // Destroyed without its unload (tests): what others hold of the window is given back.
    if (m_loaded && !m_unloaded) {
        TLMainBids::Detach_Bid_Timers();
        TLMainBids::Install_Bid_Results_Mail(nullptr);
        if (m_clipboardWatch) platform::clipboard().unwatchChanges(m_clipboardWatch);
        modPwrCtrl::UnSubClass_Window(this);
    }
    // The links are released before the item duties are given back.
    m_links.reset();
    giveBackItemDuties();
    // A window not made by instance() leaves the singleton pointer alone.
    if (g_main == this) g_main = nullptr;
    TLMainLink::releaseDuties(this);
}

// The grid's duties and the window's own for the grid: the popup's entries, the pinned photos.
void TLMain::takeOnItemDuties() {
    // The grid view takes on its duties first; then the window's own links replace whatever
    // ItemWindow, PhotoFrame and BidHistoryList links were set.
    m_itemDuties->takeOn();
    TLMainItems::setItemLink<TLMainItems::ItemWindow>(m_itemWindowLink.get());
    TLMainItems::setItemLink<TLMainItems::PhotoFrame>(m_photoFrames.get());
    TLMainItems::setItemLink<TLMainItems::BidHistoryList>(BidHistory);
}

void TLMain::giveBackItemDuties() {
    if (m_itemDuties) m_itemDuties->giveBack();
    // Each link is cleared only while it is still this window's, so a link another owner installed
    // since is kept.
    if (&TLMainItems::itemLink<TLMainItems::ItemWindow>() == m_itemWindowLink.get())
        TLMainItems::setItemLink<TLMainItems::ItemWindow>(nullptr);
    if (&TLMainItems::itemLink<TLMainItems::PhotoFrame>() == m_photoFrames.get())
        TLMainItems::setItemLink<TLMainItems::PhotoFrame>(nullptr);
    if (&TLMainItems::itemLink<TLMainItems::BidHistoryList>() == BidHistory)
        TLMainItems::setItemLink<TLMainItems::BidHistoryList>(nullptr);
}

TLMain& TLMain::instance() {
    // Made on the first call and kept until unloadForTests or its destruction.
    if (!g_main) g_main = new TLMain();
    return *g_main;
}

// True once instance() has made the window, whether or not its load has run.
bool TLMain::loaded() { return g_main != nullptr; }

void TLMain::unloadForTests() {
    // The destructor also clears g_main; setting it here too keeps the pointer null even after an
    // early return.
    delete g_main;
    g_main = nullptr;
}

// --- Controls ---

void TLMain::buildControls() {
    // The client area has no layout manager: ResizeWindow places its controls.
    Central = new QWidget(this);
    // The name "Form" is what the layout and other code know the client area by.
    Central->setObjectName("Form");
    setCentralWidget(Central);

    Toolbar1 = new QToolBar(Central);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setMovable(false);
    // The positions set here are starting values; the layout moves and sizes these controls on
    // each resize.
    Toolbar1->move(4, 0);

    Phone = new QLabel(Central);
    Phone->setObjectName("Phone");
    Phone->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(24, 24));
    Phone->setToolTip("Auto Dial");
    Phone->resize(24, 24);
    // Hidden until the item duties show the auto-dial marker.
    Phone->hide();

    ItemNumLab = new QLabel("Item #", Central);
    ItemNumLab->setObjectName("ItemNumLab");
    ItemNumLab->setGeometry(8, 0, 48, 20);
    ItemNumBox = new QLineEdit(Central);
    ItemNumBox->setObjectName("ItemNumBox");
    ItemNumBox->setGeometry(60, 0, 160, 24);
    cmdAddItem = new QPushButton("Add", Central);
    cmdAddItem->setObjectName("cmdAddItem");
    cmdAddItem->setGeometry(226, 0, 60, 24);
    connect(cmdAddItem, &QPushButton::clicked, this, [] { TLMainItems::cmdAddItem_Click(); });
    // Enter in the item-number box runs the same Add click as the button.
    connect(ItemNumBox, &QLineEdit::returnPressed, cmdAddItem, &QPushButton::click);  // Enter adds
    labSeller = new QLabel("Seller:", Central);
    labSeller->setObjectName("labSeller");
    labSeller->setToolTip("Click to view seller's feedback");
    labSeller->setGeometry(300, 0, 400, 20);

    // Owned by the window as its Qt parent; the view only holds a reference to it.
    auto* model = new TLMainItems::ItemGridModel(this);
    ItemGrid = new TLMainItemsView::ItemGridView(*model, Central);
    // A model reset means a new item list, which ItemGrid_ListChanged handles.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { ItemGrid_ListChanged(); });
    // Tracking on both the view and its viewport makes MouseMove arrive with no button held; the
    // event filter turns it into the cell under the mouse.
    ItemGrid->setMouseTracking(true);
    ItemGrid->viewport()->setMouseTracking(true);
    PicHolder = new TLMainItemsView::ItemPhotoFrame(Central);
    BidHistory = new TLMainItemsView::BidHistoryListView(Central);
    m_itemMenus = new TLMainItemsView::ItemMenus(this);
    // The duties get the controls they act on: the grid, the pop-up photo, the category menus, the
    // seller label and the auto-dial marker.
    m_itemDuties = std::make_unique<TLMainItemsView::ItemWindowDuties>(this, ItemGrid, PicHolder, m_itemMenus,
                                                                       labSeller, Phone);
    // After a grid load the duties lay out the whole window, not just the grid.
    m_itemDuties->resizeWindow = [this] { ResizeWindow(); };
    m_itemWindowLink = std::make_unique<ItemWindowLink>(*this, *m_itemDuties);
    m_photoFrames = std::make_unique<PhotoFrames>(*this);

    OpLog = new QPlainTextEdit(Central);
    OpLog->setObjectName("OpLog");
    OpLog->setReadOnly(true);
    // Stays hidden until showLogBox fills and shows it.
    OpLog->hide();

    StatusBar = new QFrame(Central);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setFrameShape(QFrame::StyledPanel);
    StatusBar->resize(780, 26);
    MsgLab = new QLabel(StatusBar);
    MsgLab->setObjectName("MsgLab");
    MsgLab->setGeometry(6, 3, 400, 20);
    txtComment = new QLineEdit(StatusBar);
    txtComment->setObjectName("txtComment");
    txtComment->hide();
    TimerIcon = new QLabel(StatusBar);
    TimerIcon->setObjectName("TimerIcon");
    TimerIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    TimerIcon->setGeometry(0, 5, 16, 16);
    TimerIcon->hide();
    // The global SoundIcon class, since the member of that name hides it inside TLMain.
    SoundIcon = new ::SoundIcon(StatusBar);
    SoundIcon->setObjectName("SoundIcon");
    SoundIcon->setGeometry(0, 3, 20, 20);
    TimeIs = new QLabel(StatusBar);
    TimeIs->setObjectName("TimeIs");
    TimeIs->setAlignment(Qt::AlignCenter);
    TimeIs->setGeometry(0, 3, 90, 20);
    TimeIs->setMouseTracking(true);
    TimeToUpdateLab = new QLabel("00:00", StatusBar);
    TimeToUpdateLab->setObjectName("TimeToUpdateLab");
    TimeToUpdateLab->setAlignment(Qt::AlignCenter);
    TimeToUpdateLab->setToolTip("Click to turn the timed update on or off");
    TimeToUpdateLab->setGeometry(0, 3, 50, 20);

    // The layout places exactly the controls registered here; a control left out keeps the
    // position set above.
    TLMainLayout::Controls& c = Layout.controls();
    c.Form = Central;
    c.Toolbar1 = Toolbar1;
    c.Phone = Phone;
    c.ItemNumBox = ItemNumBox;
    c.ItemNumLab = ItemNumLab;
    c.cmdAddItem = cmdAddItem;
    c.labSeller = labSeller;
    c.ItemGrid = ItemGrid;
    c.OpLog = OpLog;
    c.StatusBar = StatusBar;
    c.TimeToUpdateLab = TimeToUpdateLab;
    c.TimeIs = TimeIs;
    c.SoundIcon = SoundIcon;
    c.TimerIcon = TimerIcon;
    c.MsgLab = MsgLab;
    c.txtComment = txtComment;
}

void TLMain::buildToolbar() {
    // Counted with the separators, so positions match the tip numbers and not the order of the
    // actions.
    int position = 0;
    for (const ButtonDef& b : kButtons) {
        ++position;
        if (!*b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const std::string key = b.key;
        QAction* a = Toolbar1->addAction(TLMainIcons::Theme_Icon(b.themeIcon, b.fallback), b.tip);
        a->setObjectName(QString::fromStdString(key));
        a->setToolTip(b.tip);
        // The key is captured by value; KeyShiftState takes the modifiers the event filter
        // recorded at the last press or key press, so a button reads the keys held when it was
        // pressed.
        connect(a, &QAction::triggered, this, [this, key] {
            TLMainState::KeyShiftState = TLMainKeys::Shift_State(m_clickModifiers);
            Toolbar1_ButtonClick(key);
        });
        // m_buttons and m_buttonIcons are by key; m_buttonAtIndex and m_toolbarTips by position.
        m_buttons[key] = a;
        m_buttonIcons[key] = a->icon();
        m_buttonAtIndex[position] = key;
        m_toolbarTips[position] = b.tip;
    }
    // Builds a drop-down for a button already made above; each entry reports the tag and its place
    // counted from 1.
    const auto buttonMenu = [this](const std::string& key, const char* tag, const auto& entries) {
        auto* menu = new QMenu(this);
        int index = 0;
        for (const char* caption : entries) {
            ++index;
            QAction* e = menu->addAction(caption);
            connect(e, &QAction::triggered, this, [this, tag, index] { Toolbar1_ButtonMenuClick(tag, index); });
        }
        m_buttons[key]->setMenu(menu);
        // With MenuButtonPopup the main part of the button still runs its command and only the
        // arrow opens the menu.
        if (auto* tb = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(m_buttons[key])))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    };
    buttonMenu("myebay", "myebay", kMyeBayEntries);
    buttonMenu("Sort", "sort", kSortEntries);
    Toolbar1->adjustSize();
}

// Every command is stored by name in m_actions, so menuAction and clickMenu can reach it later.
QAction* TLMain::addCommand(QMenu* menu, const char* name, const char* caption, std::function<void()> run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        // Set before the command runs, so the command sees the keys held at the click or the key
        // press that chose it.
        TLMainState::KeyShiftState = TLMainKeys::Shift_State(m_clickModifiers);
        run();
    });
    m_actions[name] = a;
    return a;
}

void TLMain::buildMenus() {
    using TLMainServices::Maintenance;
    using TLMainServices::service;
    // Each maintenance entry passes its own name to Menu_Command; the name is a string literal, so
    // the captured pointer stays valid.
    const auto maintenance = [](const char* name) {
        return [name] { service<Maintenance>().Menu_Command(name); };
    };
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("&File");
    QMenu* print = file->addMenu("Print");
    addCommand(print, "MnuFilePrintAll", "All Items", maintenance("MnuFilePrintAll"));
    addCommand(print, "MnuFilePrintCategory", "Category Items", maintenance("MnuFilePrintCategory"));
    addCommand(print, "MnuFilePrintSelected", "Selected Item", maintenance("MnuFilePrintSelected"));
    QMenu* exportItem = file->addMenu("Export Item as");
    addCommand(exportItem, "MnuFileExportText", "Web Page Text Only", maintenance("MnuFileExportText"));
    addCommand(exportItem, "MnuFileExportImages", "Web Page Text and Images", maintenance("MnuFileExportImages"));
    QMenu* exportList = file->addMenu("Export Item List as");
    addCommand(exportList, "MnuFileListText", "Text File", maintenance("MnuFileListText"));
    addCommand(exportList, "MnuFileListTab", "Tab Delimited File (Excel)", maintenance("MnuFileListTab"));
    QMenu* exportCategory = file->addMenu("Export Category List");
    addCommand(exportCategory, "MnuFileCategoryText", "Text File", maintenance("MnuFileCategoryText"));
    addCommand(exportCategory, "MnuFileCategoryTab", "Tab Delimited File (Excel)", maintenance("MnuFileCategoryTab"));
    QMenu* autoRun = file->addMenu("Auto Run");
    // Two checkable entries, MnuAutoRunOpt0 "Normal" and MnuAutoRunOpt1 "Minimized", each passing
    // its number to MnuAutoRunOpt_Click.
    for (int i = 0; i < 2; ++i) {
        const std::string name = "MnuAutoRunOpt" + std::to_string(i);
        addCommand(autoRun, name.c_str(), i == 0 ? "Normal" : "Minimized", [this, i] { MnuAutoRunOpt_Click(i); })
            ->setCheckable(true);
    }
    addCommand(file, "MnuTitleKOT", "Keep On Top", [this] { MnuTitleKOT_Click(); });
    addCommand(file, "MnuSubConnect", "Connect",
               [] { service<TLMainServices::PowerAndDial>().MnuSubConnect_Click(); });
    addCommand(file, "MnuSubHangup", "Hangup", [] { service<TLMainServices::PowerAndDial>().MnuSubHangup_Click(); });
    QMenu* backup = file->addMenu("Backup User Files");
    addCommand(backup, "MnuFileBackup", "Backup", maintenance("MnuFileBackup"));
    addCommand(backup, "MnuFileRestore", "Restore", maintenance("MnuFileRestore"));
    addCommand(file, "MnuFileDelAllItems", "Delete All Auction Items", [this] { MnuFileDelAllItems_Click(); });
    addCommand(file, "MnuFileExportItems", "Export Auction Items", maintenance("MnuFileExportItems"));
    addCommand(file, "MnuFileImportItems", "Import Auction Items", maintenance("MnuFileImportItems"));
    file->addSeparator();
    // Ctrl+Q is the only shortcut set on a menu entry here.
    addCommand(file, "MnuExit", "Exit", [this] { MnuExit_Click(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* view = bar->addMenu("&View");
    addCommand(view, "MnuTitleShowItem", "View Item Page Offline", [] { TLMainBrowser::MnuTitleShowItem_Click(); });
    addCommand(view, "MnuTitleShowArchived", "View Saved Item Pages",
               [] { TLMainBrowser::MnuTitleShowArchived_Click(); });
    addCommand(view, "MnuTitleUpdateInfo", "View Last Update Info", [this] { MnuTitleUpdateInfo_Click(); });
    view->addMenu(m_itemMenus->sortDefault());
    // The text after the tab only shows the key; this entry sets no shortcut of its own.
    addCommand(view, "MnuSubViewOpLog", "Operations Log\tCtrl+O", [this] { MnuSubViewOpLog_Click(); });
    addCommand(view, "MnuSubViewHistory", "Item History Log\tCtrl+H", [] { modTLMain::Show_Item_History(); });
    QMenu* clearLog = view->addMenu("Clear Log");
    addCommand(clearLog, "MnuSubClearOpLog", "Operations", [] { modTLMain::Clear_Op_Log(); });
    addCommand(clearLog, "MnuSubClearHistory", "Item History", [] { modTLMain::Clear_Item_History(); });

    // The links and searches menus are owned by LinksMenus and only added to the bar here.
    LinksMenus = new TLMainLinksMenu::LinksMenus(this);
    // The menu bar's titles get their Alt letters here; the menus keep their names elsewhere.
    bar->addMenu(LinksMenus->Links)->setText("&Links");
    bar->addMenu(LinksMenus->Searches)->setText("&Searches");
    bar->addMenu(m_itemMenus->categories())->setText("&Categories");

    QMenu* feedback = bar->addMenu("F&eedback");
    addCommand(feedback, "MnuTitleGetTransactions", "Leave Feedback",
               [] { service<TLMainServices::AccountTools>().Get_Feedback_To_Leave(); });
    addCommand(feedback, "MnuTitleMyFeedback", "My Feedback", [] { TLMainBrowser::MnuTitleMyFeedback_Click(); });
    // The selected item is looked up at the click, not when the menu is built.
    const auto selectedItem = [] {
        return TLMainItems::Item_At(TLMainItems::Item_Of_Row(TLMainItems::SelectedRow));
    };
    addCommand(feedback, "MnuTitleSellersFB", "Sellers Feedback",
               [selectedItem] { TLMainBrowser::View_Sellers_Feedback(selectedItem()); });
    addCommand(feedback, "MnuTitleHiBiddersFB", "High Bidders Feedback",
               [selectedItem] { TLMainBrowser::View_High_Bidders_Feedback(selectedItem()); });
    addCommand(feedback, "MnuTitleFeedbackAnalyzer", "Feedback Analyzer",
               [] { service<TLMainServices::AccountTools>().Feedback_Analyzer(); });

    QMenu* help = bar->addMenu("&Help");
    addCommand(help, "MnuTitleHelp", "Help Manual", [] { TLMainBrowser::MnuTitleHelp_Click(); });
    addCommand(help, "MnuSetup", "Setup", [this] { MnuSetup_Click(); });
    addCommand(help, "MnuTitleReportProblem", "Report a Problem", [] { service<Maintenance>().Report_Problem(); });
    addCommand(help, "MnuTitleContactUs", "Contact Us", [] { service<Maintenance>().Contact_Us(); });
    addCommand(help, "MnuTitleUpdateFile", "Check for Updates",
               [] { service<Maintenance>().MnuTitleUpdateFile_Click(); });
    QMenu* hotKeys = help->addMenu("Display Hot Keys");
    // These entries only list the hot keys; none is connected to anything.
    for (const char* k : {"F6 - Auto Update On/Off", "F7 - Change Categories", "F8 - Full Screen",
                          "F9 - Sound On/Off", "Ctrl-H - History Log Show/Hide", "Ctrl-O - Operation Log Show/Hide"})
        hotKeys->addAction(k);
    addCommand(help, "MnuSubAbout", "About Tolvane Rerode II",
               [] { TLMainAbout::MnuSubAbout_Click(TLMainState::KeyShiftState); });

    buildDebugMenu();
}

// The hidden debug menu: its entries and switches (the debug tools carry them out).
void TLMain::buildDebugMenu() {
    // The debug menu's entries and their handlers come from the debug tools.
    MnuDB = menuBar()->addMenu("&Debug");
    MnuDB->setObjectName("MnuDB");
    for (const modDebug::DebugMenuItem& item : modDebug::Debug_Menu_Items()) {
        // An entry without a handler stands for a separator.
        if (!item.click) {
            MnuDB->addSeparator();
            continue;
        }
        // A name is expected to start with "MnuDB": for "MnuDBX" the caption is "X".
        const std::string caption = std::string(item.name).substr(5);  // "MnuDB" off
        QAction* a = MnuDB->addAction(QString::fromStdString(caption));
        a->setObjectName(item.name);
        a->setCheckable(item.checkable);
        // The switch's handler turns the check over itself.
        if (item.checkable) connect(a, &QAction::triggered, this, [a](bool on) { a->setChecked(!on); });
        auto click = item.click;
        // The handler is copied into the connection, so it does not depend on the item list
        // staying alive.
        connect(a, &QAction::triggered, this, [click] { click(); });
        m_actions[item.name] = a;
    }
    // The whole menu starts hidden and is shown through its menu action.
    MnuDB->menuAction()->setVisible(false);
    MnuDB->menuAction()->setObjectName("MnuDB");
    // Stored under "MnuDB" so setMenuVisible can show or hide the menu as a whole.
    m_actions["MnuDB"] = MnuDB->menuAction();  // shown or hidden as a whole
}

// A name the window has no entry for is a fault of the program: the error log names it, and the
// caller gets no entry to act on.
QAction* TLMain::menuAction(const std::string& name) const {
    const auto it = m_actions.find(name);
    if (it != m_actions.end()) return it->second;
    modTLMain::Log_Error(5, "No Menu Item Named " + name, "TLMain.menuAction");
    return nullptr;
}

QAction* TLMain::toolbarButton(const std::string& key) const {
    const auto it = m_buttons.find(key);
    // Unlike menuAction, an unknown key gives null without a log entry.
    return it == m_buttons.end() ? nullptr : it->second;
}

void TLMain::clickMenu(const std::string& name) {
    // Triggering runs the same connection as a click, so KeyShiftState follows the modifiers last
    // recorded.
    if (QAction* a = menuAction(name)) a->trigger();
}

// --- Events ---

void TLMain::Form_Resize() { Layout.Form_Resize(); }

void TLMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The layout follows every size change, after the base class has applied it.
    Form_Resize();
}

// Shown again (from the tray, or by a second start): the state values follow.
void TLMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A spontaneous show comes from the window system; only a show the program asked for lays the
    // window out again here.
    if (!e->spontaneous()) Form_Resize();
}

void TLMain::changeEvent(QEvent* e) {
    // A minimise, maximise or restore lays the window out before the base class handles the
    // change.
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
    QMainWindow::changeEvent(e);
}

void TLMain::closeEvent(QCloseEvent* e) {
    // The unload mode is read once and cleared, so a later close starts from 0.
    const int mode = m_unloadMode;
    m_unloadMode = 0;
    // A window that was loaded and not yet unloaded asks its query first; a true answer cancels
    // the close and the window stays.
    if (m_loaded && !m_unloaded && Form_QueryUnload(mode)) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
    Tell_Kept_Elsewhere();
    // Closing the main window ends the program once the unload and the notice are done.
    QCoreApplication::quit();
}

// The window system can hand a new key event at the address of the one before: only the same
// event, of the same moment and key, on its way from the control it reached up to that control's
// parents, is one the window has seen.
bool TLMain::Key_Passed_On(const QKeyEvent* k, const QWidget* w) const {
    // The control the key first reached is excluded, so a new event there is always handled, even
    // at the old address.
    return k == m_lastKey.event && k->timestamp() == m_lastKey.stamp && k->key() == m_lastKey.code &&
           static_cast<int>(k->type()) == m_lastKey.type && m_lastKey.widget && w != m_lastKey.widget &&
           w->isAncestorOf(m_lastKey.widget);
}

bool TLMain::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Kept for the commands started by this press, which read it through KeyShiftState.
            m_clickModifiers = static_cast<QMouseEvent*>(e)->modifiers();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // The window sees each key once, before the control that has the focus.
            auto* w = qobject_cast<QWidget*>(watched);
            auto* k = static_cast<QKeyEvent*>(e);
            // Skips non-widgets, widgets of other windows, and the same key passing up from a
            // control to its parents.
            if (!w || w->window() != this || Key_Passed_On(k, w)) break;
            const SeenKey seen{e, w, k->timestamp(), k->key(), static_cast<int>(e->type())};
            m_lastKey = seen;
            // A menu entry chosen by key reads the modifiers of that key, not of the last mouse
            // press.
            if (e->type() == QEvent::KeyPress) m_clickModifiers = k->modifiers();  // a menu entry chosen by key
            if (e->type() == QEvent::KeyPress)
                Form_KeyDown(TLMainKeys::Key_Code(k->key()), TLMainKeys::Shift_State(k->modifiers()));
            else if (!k->isAutoRepeat())
                Form_KeyUp();
            // The grid and the comment box get their own key handling after the window's.
            if (e->type() == QEvent::KeyPress && watched == ItemGrid) ItemGrid_KeyDown(TLMainKeys::Key_Code(k->key()));
            if (e->type() == QEvent::KeyPress && watched == txtComment) txtComment_KeyDown(TLMainKeys::Key_Code(k->key()));
            // A command can yield (a sound plays) and see the keys that came meanwhile, such as this
            // key's release; this key is still on its way up through the control's parents.
            m_lastKey = seen;
            break;
        }
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // A dialog opened over the window or closed, another window came or went.
            if (watched == this) ItemGrid_Covered();
            break;
        default: break;
    }
    // The grid's mouse events arrive at its viewport, not at the view.
    if (watched == ItemGrid->viewport()) {
        if (e->type() == QEvent::MouseMove) {
            int row = 0, col = 0;
            ItemGrid->cellAt(static_cast<QMouseEvent*>(e)->position().toPoint(), row, col);
            ItemGrid_MouseMove(row, col);
        } else if (e->type() == QEvent::Leave) {
            // Off the rows; onto the pop-up photo, its Enter, which follows at once, tells so.
            ItemGrid_MouseMove(-1, -1);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            // Button codes: 1 left, 2 right, 4 any other.
            ItemGrid_MouseUp(b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 4);
        }
    } else if (watched == ItemNumBox && e->type() == QEvent::MouseButtonDblClick) {
        TLMainItems::ItemNumBox_DblClick();
        // Consumed, so the box does not also select the word under the mouse.
        return true;
    } else if (watched == ItemNumBox && e->type() == QEvent::MouseButtonRelease) {
        // A click selects the number, so that typing replaces it; a drag keeps what it selected.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !ItemNumBox->hasSelectedText())
            ItemNumBox->selectAll();
    } else if (watched == MsgLab && e->type() == QEvent::MouseButtonDblClick) {
        MsgLab_DblClick();
    } else if (watched == TimeIs && e->type() == QEvent::MouseMove) {
        TimeIs_MouseMove();
    } else if (watched == TimeIs && e->type() == QEvent::Enter) {
        TimeIs_MouseMove();
    } else if (watched == TimeToUpdateLab && e->type() == QEvent::MouseButtonRelease) {
        // The label's click reads the keys held at its press, as the commands do.
        TLMainState::KeyShiftState = TLMainKeys::Shift_State(m_clickModifiers);
        TimeToUpdateLab_Click();
    } else if (watched == labSeller && e->type() == QEvent::MouseButtonRelease) {
        TLMainBrowser::View_Sellers_Feedback(TLMainItems::Item_At(TLMainItems::Item_Of_Row(TLMainItems::SelectedRow)));
    } else if (watched == PicHolder && e->type() == QEvent::Enter) {
        PicHolder_MouseEnter();
    } else if (watched == PicHolder && e->type() == QEvent::Leave) {
        PicHolder_MouseLeave();
    } else if (isPhotoWidget(watched) &&
               (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick)) {
        // The photos: the pop-up (index 0) and the pinned frames (1 up), each with its picture.
        auto* w = static_cast<QWidget*>(watched);
        // A press on a picture counts for the frame that holds it: PicHolder or a "PinnedPhoto"
        // frame.
        QWidget* frame = (w == PicHolder || w->objectName() == "PinnedPhoto") ? w : w->parentWidget();
        int index = 0;
        // A widget of PicHolder is found in no pinned slot and keeps index 0; the first pinned
        // frame is 1.
        for (size_t i = 0; i < m_pinned.size(); ++i)
            if (m_pinned[i] == frame) index = static_cast<int>(i) + 1;
        auto* m = static_cast<QMouseEvent*>(e);
        const int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
        const QPoint at = m->position().toPoint();
        // The point is relative to the widget that got the event, the picture or its frame,
        // converted to twips.
        const long x = vb::PixelsToTwips(at.x()), y = vb::PixelsToTwips(at.y());
        switch (e->type()) {
            case QEvent::MouseButtonPress: ItemPic_MouseDown(index, button, x, y); break;
            case QEvent::MouseMove: ItemPic_MouseMove(index, x, y); break;
            case QEvent::MouseButtonRelease: ItemPic_MouseUp(index, button); break;
            // The only type left here is the double click.
            default: ItemPic_DblClick(index); break;
        }
        // Consumed: the photos get no other handling of these mouse events.
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// --- Duties ---

void TLMain::setStatus(const std::string& text) { MsgLab->setText(QString::fromStdString(text)); }
std::string TLMain::statusText() const { return MsgLab->text().toStdString(); }

std::string TLMain::itemNumberText() const { return ItemNumBox->text().toStdString(); }
void TLMain::setItemNumberText(const std::string& text) { ItemNumBox->setText(QString::fromStdString(text)); }

void TLMain::showLogBox(const std::string& text, TLMainLink::LogView view) {
    m_logView = view;
    OpLog->setPlainText(QString::fromStdString(text));
    // Scrolled to the end so the newest lines show.
    OpLog->verticalScrollBar()->setValue(OpLog->verticalScrollBar()->maximum());
    OpLog->show();
    OpLog->raise();
    // The grid is covered first, then the window is laid out with the log box shown.
    ItemGrid_Covered();
    ResizeWindow();
}

void TLMain::hideLogBox() {
    OpLog->hide();
    ItemGrid_Covered();
}
// Visible relative to the client area, so this stays true while the whole window is hidden or in
// the tray.
bool TLMain::logBoxVisible() const { return OpLog->isVisibleTo(Central); }
// A hidden log box reports Other, whatever view it showed last.
TLMainLink::LogView TLMain::logBoxView() const { return logBoxVisible() ? m_logView : TLMainLink::LogView::Other; }
std::string TLMain::logBoxSelectedText() const {
    // Paragraph breaks come as U+2029 in the selected text; they are turned into CR LF pairs.
    return OpLog->textCursor().selectedText().replace(QChar::ParagraphSeparator, "\r\n").toStdString();
}

bool TLMain::menuChecked(MenuItem item) const {
    // A name with no entry is logged by menuAction and reads as not checked.
    const QAction* a = menuAction(std::string(TLMainLink::menuItemName(item)));
    return a && a->isChecked();
}

void TLMain::setMenuChecked(MenuItem item, bool on) {
    if (QAction* a = menuAction(std::string(TLMainLink::menuItemName(item)))) a->setChecked(on);
}

void TLMain::setMenuVisible(MenuItem item, bool on) {
    if (QAction* a = menuAction(std::string(TLMainLink::menuItemName(item)))) a->setVisible(on);
}

bool TLMain::menuVisible(MenuItem item) const {
    const QAction* a = menuAction(std::string(TLMainLink::menuItemName(item)));
    return a && a->isVisible();
}

// Minimised without a taskbar button means into the tray: the window is hidden there directly.
void TLMain::setWindowState(int state) {
    // States: 1 minimised, 2 maximised, any other normal; minimising with no taskbar button hides
    // the window to the tray.
    if (state == 1 && TLMainLayout::Hides_To_Tray()) {
        Layout.To_Tray();
        return;
    }
    QMainWindow::setWindowState(state == 1   ? Qt::WindowMinimized
                                : state == 2 ? Qt::WindowMaximized
                                             : Qt::WindowNoState);
}

void TLMain::setToolbarButtonTip(int button, const std::string& text) {
    // The tip is stored even for a separator or an update button that keeps its old tip, so
    // toolbarButtonTip returns the new text.
    m_toolbarTips[button] = text;
    const auto it = m_buttonAtIndex.find(button);
    if (it == m_buttonAtIndex.end()) return;
    // An update button that shows "stop" takes its new tip when the work has ended.
    if (m_updateButtonsStop && (it->second == "UpdateItem" || it->second == "UpdateAll")) return;
    // A position without a button has already returned above, so the key found there has an
    // action.
    m_buttons[it->second]->setToolTip(QString::fromStdString(text));
}

std::string TLMain::toolbarButtonTip(int button) const {
    const auto it = m_toolbarTips.find(button);
    return it == m_toolbarTips.end() ? std::string() : it->second;
}

// The tray icon's menu; its Exit ends the program as the Exit command does.
void TLMain::AddLinkMenu() {
    TLMainTray::AddLinkMenu([this] { MnuExit_Click(); });
}

std::string TLMain::wakeUpTipText() const {
    // Empty while the timer icon is hidden, whatever tip it holds.
    return TimerIcon->isVisibleTo(StatusBar) ? TimerIcon->toolTip().toStdString() : std::string();
}

void TLMain::showAndRaise() {
    // showNormal also restores a minimised or hidden window before it is raised and activated.
    showNormal();
    raise();
    activateWindow();
}

bool TLMain::pinnedPhotoShown(int index) const {
    const QFrame* f = pinnedFrame(index);
    return f && f->isVisibleTo(Central);
}

QRect TLMain::pinnedPhotoGeometry(int index) const {
    const QFrame* f = pinnedFrame(index);
    return f ? f->geometry() : QRect();
}

bool TLMain::isPhotoWidget(const QObject* o) const {
    if (!o || !PicHolder) return false;
    // PicHolder and its picture are photo widgets; pinned frames are known by the object name
    // "PinnedPhoto".
    if (o == PicHolder || o == PicHolder->ItemPic) return true;
    if (o->objectName() == "PinnedPhoto") return true;
    // A child of a pinned frame, its picture, counts as well.
    return o->parent() && o->parent()->objectName() == "PinnedPhoto";
}

QFrame* TLMain::pinnedFrame(int index) const {
    // Counted from 1: index 1 is m_pinned[0]; 0 and anything past the end give null.
    if (index < 1 || static_cast<size_t>(index) > m_pinned.size()) return nullptr;
    return m_pinned[static_cast<size_t>(index) - 1];
}
