/*
 * The bid set-up dialog for one or several selected items. It shows the shown item's facts and
 * photo, its bid time, its after-bid e-mail and sleep options and its Wintally bid groups, and it
 * disables the main window while it is open. Show_Bid_Form closes any dialog already open, builds
 * a new one and runs Form_Load, which can close it again at once. g_current tracks the one dialog
 * open. Form_Unload runs once, from finished or from the destructor, and re-enables the main
 * window. An event filter turns a click on the minimum-bid label and a double-click in the amount
 * box into handlers.
 */
#include "bidding/bid_form.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bidding/bid_email.h"
#include "bidding/bid_engine_links.h"
#include "bidding/bid_groups.h"
#include "foundation/config_store.h"
#include "foundation/data_picture.h"
#include "foundation/item_files.h"
#include "foundation/main_window_link.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/user_state.h"
#include "foundation/vb.h"
#include "items/auction_item.h"
#include "items/bid_status.h"
#include "items/item_grid_link.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "platform/message_box.h"
#include "platform/window_routines.h"
#include "service/page_parser.h"

namespace {

// The open dialog, or null. As a QPointer it turns null by itself when the dialog deletes itself
// on close; Form_Unload also clears it.
QPointer<BidForm> g_current;

// The dialog's smallest size, converted to pixels in Form_Load; content that needs more makes the
// dialog larger.
constexpr int kFormWidthTwips = 8000;
constexpr int kFormHeightTwips = 7000;
constexpr int kPhotoBoxPx = 160;  // the scaled photo's designed width and height
constexpr const char* kMultipleItems = "       ******* Multiple Items Selected *******";

QString q(const std::string& s) { return QString::fromStdString(s); }

// AfterBidOptions as a number, of which Form_Load reads bit 1 (e-mail) and bit 2 (sleep). Blank or
// non-numeric text gives 0, so both boxes start unchecked; "3" checks both.
long afterBidBits(const TLMainItems::AuctionItem& item) {
    return vb::IsNumeric(vb::Trim(item.AfterBidOptions)) ? vb::CLng(vb::Trim(item.AfterBidOptions)) : 0;
}

// The main window is disabled while the dialog is open.
void enableMainWindow(bool on) {
    if (QWidget* w = TLMainLink::window().widget()) w->setEnabled(on);
}

}  // namespace

BidForm* BidForm::Current() { return g_current.data(); }

// An item number just added takes the place of the grid selection and is cleared, so it is used
// once. Otherwise rows firstRow to lastRow, inclusive, give the items, and rows without an item
// are skipped. The shown item is selectedRow's item, and it stays empty when that row holds none.
BidForm* BidForm::Show_Bid_Form(int firstRow, int lastRow, int selectedRow) {
    std::vector<std::string> numbers;
    std::string shown;
    if (!TLMainItems::AddedItemNumber.empty()) {
        numbers.push_back(TLMainItems::AddedItemNumber);
        shown = TLMainItems::AddedItemNumber;
        TLMainItems::AddedItemNumber.clear();
    } else {
        const auto& grid = TLMainItems::itemGrid();
        for (int row = firstRow; row <= lastRow; ++row)
            if (const TLMainItems::AuctionItem* it = TLMainItems::Item_At(grid.itemIndexOfRow(row)))
                numbers.push_back(it->ItemNumber);
        if (const TLMainItems::AuctionItem* it = TLMainItems::Item_At(grid.itemIndexOfRow(selectedRow)))
            shown = it->ItemNumber;
    }
    return Show_Bid_Form(numbers, shown);
}

BidForm* BidForm::Show_Bid_Form(const std::vector<std::string>& itemNumbers, const std::string& dialogItem) {
    // Closing the open dialog first keeps a single dialog; its unload re-enables the main window
    // before the new load disables it again.
    if (g_current) g_current->Exit_Click();
    auto* form = new BidForm(itemNumbers, dialogItem);
    // A failed load has already closed the dialog, which deletes itself, so the caller gets null
    // rather than the pointer.
    if (!form->Form_Load()) return nullptr;
    return form;
}

BidForm::BidForm(std::vector<std::string> itemNumbers, std::string dialogItem)
    : QDialog(nullptr), m_items(std::move(itemNumbers)), m_dialogItem(std::move(dialogItem)) {
    setObjectName("BidForm");
    // The dialog owns itself: closing deletes it, and the destructor then runs Form_Unload.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Tolvane Rerode II Bid Setup");
    g_current = this;

    labItemName = new QLabel(this);
    labItemName->setWordWrap(true);
    for (int i = 0; i < 3; ++i) labHiBid[i] = new QLabel(this);
    labHiBid[0]->setText("Current Bid:");
    labHiBid[2]->setText("(Reserve Not Met)");
    labHiBid[2]->hide();
    labEndTime[0] = new QLabel("End time:", this);
    labEndTime[1] = new QLabel(this);
    labEndDate = new QLabel(this);
    labBids[0] = new QLabel("Bids:", this);
    labBids[1] = new QLabel(this);
    labShipping[0] = new QLabel("Shipping:", this);
    labShipping[1] = new QLabel(this);
    labSeller[0] = new QLabel("Seller:", this);
    labSeller[1] = new QLabel(this);
    labMinBid = new QLabel(this);
    labMinBid->setToolTip("Click Me to Enter Minimum Bid Amount");
    // Through eventFilter, a mouse release on this label acts as a click on it.
    labMinBid->installEventFilter(this);
    labMaxBidAmt = new QLabel("Your Maximum Bid:", this);
    MaxBidAmt = new QLineEdit(this);
    MaxBidAmt->installEventFilter(this);
    ItemQtyBox = new QLineEdit(this);
    txtBidTimeMin = new QLineEdit(this);
    txtBidTimeSec = new QLineEdit(this);
    AutoDial = new QCheckBox("Auto Dial before placing this Bid", this);
    chkEmailOpt = new QCheckBox("Send eMail Notification after Bid", this);
    chkShutDnOpt = new QCheckBox("Sleep/Hibernate After Bid", this);

    auto* groupFrame = new QGroupBox("Wintally Options", this);
    WTGroups = new QComboBox(groupFrame);
    WTGroups->setEditable(true);
    // Group names typed into the box are limited to 20 characters.
    WTGroups->lineEdit()->setMaxLength(20);
    WTReqWins = new QComboBox(groupFrame);
    txtItemsWon = new QLineEdit(groupFrame);
    WTCtrlGroups = new QComboBox(groupFrame);
    cmdClrGrp = new QPushButton("Clear", groupFrame);

    OKBid = new QPushButton("Set Bid", this);
    ManBid = new QPushButton("Bid Now", this);
    CancelBid = new QPushButton("Cancel Bid", this);
    cmdRefresh = new QPushButton("Refresh Item", this);
    Exit = new QPushButton("Exit", this);
    // Enter in the amount box is Set Bid, once: no button takes Enter as the default.
    for (QPushButton* b : {cmdClrGrp, OKBid, ManBid, CancelBid, cmdRefresh, Exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    ItemPixResize = new QLabel(this);
    // The photo box keeps one size whether or not a photo loads, so the layout does not shift.
    ItemPixResize->setFixedSize(kPhotoBoxPx, kPhotoBoxPx);
    ItemPixResize->setAlignment(Qt::AlignCenter);
    labUD = new QLabel("Updating Item", this);

    // Layout.
    auto* facts = new QGridLayout();
    facts->addWidget(labHiBid[0], 0, 0);
    auto* price = new QHBoxLayout();
    price->addWidget(labHiBid[1]);
    price->addWidget(labHiBid[2]);
    price->addStretch(1);
    facts->addLayout(price, 0, 1);
    facts->addWidget(labEndTime[0], 1, 0);
    auto* ends = new QHBoxLayout();
    ends->addWidget(labEndTime[1]);
    ends->addWidget(labEndDate);
    ends->addStretch(1);
    facts->addLayout(ends, 1, 1);
    facts->addWidget(labBids[0], 2, 0);
    facts->addWidget(labBids[1], 2, 1);
    facts->addWidget(labShipping[0], 3, 0);
    facts->addWidget(labShipping[1], 3, 1);
    facts->addWidget(labSeller[0], 4, 0);
    facts->addWidget(labSeller[1], 4, 1);
    auto* top = new QHBoxLayout();
    top->addLayout(facts, 1);
    top->addWidget(ItemPixResize);

    auto* bid = new QGridLayout();
    bid->addWidget(labMaxBidAmt, 0, 0);
    bid->addWidget(MaxBidAmt, 0, 1);
    bid->addWidget(labMinBid, 0, 2);
    bid->addWidget(new QLabel("Item Quantity:", this), 1, 0);
    bid->addWidget(ItemQtyBox, 1, 1);
    bid->addWidget(new QLabel("Bid Time (before auction ends):", this), 2, 0);
    auto* times = new QHBoxLayout();
    times->addWidget(txtBidTimeMin);
    times->addWidget(new QLabel("min", this));
    times->addWidget(txtBidTimeSec);
    times->addWidget(new QLabel("sec", this));
    bid->addLayout(times, 2, 1, 1, 2);

    auto* groups = new QGridLayout(groupFrame);
    groups->addWidget(new QLabel("Bid Group", groupFrame), 0, 0);
    groups->addWidget(WTGroups, 1, 0);
    groups->addWidget(new QLabel("Items to win", groupFrame), 0, 1);
    groups->addWidget(WTReqWins, 1, 1);
    groups->addWidget(new QLabel("Items won", groupFrame), 0, 2);
    groups->addWidget(txtItemsWon, 1, 2);
    groups->addWidget(new QLabel("Control Bid Group", groupFrame), 0, 3);
    groups->addWidget(WTCtrlGroups, 1, 3);
    groups->addWidget(cmdClrGrp, 1, 4);

    auto* buttons = new QHBoxLayout();
    for (QPushButton* b : {OKBid, ManBid, CancelBid, cmdRefresh, Exit}) buttons->addWidget(b);

    // Everything above the buttons scrolls when the screen is too small for it, so that the
    // buttons always stay in view.
    auto* content = new QWidget;
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(labItemName);
    fields->addLayout(top);
    fields->addLayout(bid);
    fields->addWidget(AutoDial);
    fields->addWidget(chkEmailOpt);
    fields->addWidget(chkShutDnOpt);
    fields->addWidget(groupFrame);
    fields->addWidget(labUD);
    fields->addStretch(1);
    // m_scroll is kept so Form_Load can measure the content's size without scrolling.
    auto* scroll = m_scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    // Enter in the amount box sets the bid; because no button is the default, it is handled only
    // here.
    connect(MaxBidAmt, &QLineEdit::returnPressed, this, [this] { OKBid_Click(); });
    // activated fires on the user's choice only, so Fill_Groups' own setCurrentIndex calls do not
    // run WTGroups_Click.
    connect(WTGroups, qOverload<int>(&QComboBox::activated), this, [this](int) { WTGroups_Click(); });
    connect(cmdClrGrp, &QPushButton::clicked, this, [this] { cmdClrGrp_Click(); });
    connect(OKBid, &QPushButton::clicked, this, [this] { OKBid_Click(); });
    connect(ManBid, &QPushButton::clicked, this, [this] { ManBid_Click(); });
    connect(CancelBid, &QPushButton::clicked, this, [this] { CancelBid_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(Exit, &QPushButton::clicked, this, [this] { Exit_Click(); });
    // Form_Unload runs on finished and again from the destructor; the m_unloaded flag turns the
    // second call into nothing.
    connect(this, &QDialog::finished, this, [this](int) { Form_Unload(); });
}

BidForm::~BidForm() { Form_Unload(); }

// Looked up by number on each call, so the index still matches after the optional refresh.
int BidForm::dialogIndex() const { return TLMainItems::FindItemIndex(m_dialogItem); }

void BidForm::Form_Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    enableMainWindow(true);
    // Cleared only while it points here, so a newer dialog stays current.
    if (g_current == this) g_current = nullptr;
}

// The load, in its order. A shown item that is not in the list closes the dialog at once.
bool BidForm::Form_Load() {
    // Every failing path below closes the dialog, and the resulting Form_Unload, from finished or
    // the destructor, enables the main window again.
    enableMainWindow(false);
    // The whole dialog without scrolling where the screen has room for it; over the main window.
    const QSize whole = platform::unscrolledSize(this, m_scroll);
    // expandedTo takes the larger of each dimension: a 600×400 content over a 550×470 minimum
    // gives 600×470.
    resize(whole.expandedTo(QSize(vb::TwipsToPixels(kFormWidthTwips), vb::TwipsToPixels(kFormHeightTwips))));
    modTLMain::Place_Over_Main_Window(this);

    const TLMainItems::AuctionItem* item = TLMainItems::Item_At(dialogIndex());
    // An empty item list fails as well, even when the shown item exists.
    if (!item || m_items.empty()) {
        platform::MsgBox("Item Not Found In List", platform::vbSystemModal);
        close();
        return false;
    }

    const long options = afterBidBits(*item);
    // The e-mail box keeps the item's saved choice but can be changed only while the settings can
    // send.
    chkEmailOpt->setEnabled(modTLMain::Email_Settings_OK());
    chkEmailOpt->setChecked((options & 1) != 0);
    chkShutDnOpt->setChecked((options & 2) != 0);
    Fill_Groups();

    // A bid time of 0 counts as unset, so the last one used ("LastBidTime") is shown instead; it
    // defaults to 15 seconds, as does a non-numeric value.
    if (item->BidTimeSecs != 0) {
        DisplayBidTime(item->BidTimeSecs);
    } else {
        const std::string last = vb::Trim(modTLC::Get_Config_Value("Options", "LastBidTime", "15"));
        DisplayBidTime(vb::IsNumeric(last) ? vb::CLng(last) : 15);
    }
    const std::string qty = vb::Trim(item->Quantity);
    // A blank, non-numeric or at-most-1 quantity shows "1"; any other is shown as stored, without
    // trimming.
    ItemQtyBox->setText(!vb::IsNumeric(qty) || vb::CDbl(qty) <= 1 ? QStringLiteral("1") : q(item->Quantity));
    chkShutDnOpt->setEnabled(!TLMainItems::Config_True("Options", "AutoSleep", false));
    AutoDial->setChecked(TLMainItems::Config_True("Options", "LastAutoDial", false));
    // Auto-dial can be changed unless "AutoDialType" reads 2, which is also its default.
    AutoDial->setEnabled(vb::Val(modTLC::Get_Config_Value("Options", "AutoDialType", "2")) != 2);
    if (!item->MaxBid.empty()) MaxBidAmt->setText(q(modPageParser::Localize_Amount(item->MaxBid)));

    // Showing the dialog and processing events before the optional refresh paints it, with
    // "Updating Item" still visible, while the refresh runs.
    show();
    QCoreApplication::processEvents();

    // The refresh runs only when "UpdateBidSetup" is exactly "1". The shown item is then looked up
    // again, and the load fails if the list no longer holds it.
    if (modTLC::Get_Config_Value("Options", "UpdateBidSetup", "0") == "1") {
        TLMainBids::bidLink<TLMainBids::ItemRefresh>().Update_Selected_Item(m_items);
        if (!TLMainItems::Item_At(dialogIndex())) {
            platform::MsgBox("Item Not Found In List", platform::vbSystemModal);
            close();
            return false;
        }
    }

    const std::string user = UserState::CurrentUserID;
    if (!multipleItems()) {
        setWindowTitle(q("Bid Setup for eBay Item # " + m_dialogItem + " - User: " + user));
        Show_Item_Facts();
    } else {
        // How many items Set Bid arms (a fixed-price item takes no bid), named before it arms them.
        const TLMainItems::ItemsByNumber where;
        // Items the list does not hold and fixed-price ("BIN") items are not counted: three
        // selected with one fixed-price gives "2 Items".
        const auto takesBid = [&](const std::string& number) {
            const TLMainItems::AuctionItem* it = TLMainItems::Item_At(where.indexOf(number));
            return it && it->ListingType != "BIN";
        };
        const auto n = std::count_if(m_items.begin(), m_items.end(), takesBid);
        const std::string count = std::to_string(n) + (n == 1 ? " Item" : " Items");
        setWindowTitle(q("Bid Setup - Multiple Items Selected - " + count + " - User: " + user));
        labItemName->setText(kMultipleItems);
        labMinBid->hide();
        MaxBidAmt->clear();
        labUD->hide();
        labHiBid[0]->setText(q("Enter your maximum bid for the " + count + " selected."));
        labHiBid[0]->setStyleSheet("color: #ff0000;");
        // Bid Now is for one item, so it stays off when several are selected.
        ManBid->setEnabled(false);
    }
    Load_Photo();
    labUD->hide();

    MaxBidAmt->setFocus();
    if (!MaxBidAmt->text().isEmpty()) MaxBidAmt->selectAll();
    // The dialog comes to the front by itself.
    modTLMain::Set_Window_Topmost(this, -1);
    raise();
    activateWindow();
    return true;
}

// A selected index outside a box's entries leaves that box with no selection; an empty won count
// leaves the box's text as it was.
void BidForm::Fill_Groups() {
    const modBidGroups::BidFormGroups g = modBidGroups::Load_BidForm_Groups(dialogIndex());
    const auto fill = [](QComboBox* box, const std::vector<std::string>& entries, int selected) {
        box->clear();
        for (const auto& e : entries) box->addItem(q(e));
        box->setCurrentIndex(selected >= 0 && selected < box->count() ? selected : -1);
    };
    fill(WTGroups, g.groups, g.groupIndex);
    fill(WTCtrlGroups, g.controlGroups, g.controlIndex);
    fill(WTReqWins, g.requiredWins, g.requiredIndex);
    if (!g.itemsWon.empty()) txtItemsWon->setText(q(g.itemsWon));
}

// Does nothing when the item is gone. Otherwise every fact label is shown again, including
// labMinBid, which the multi-item load hides; the reserve note appears only when ReserveFlag is 1.
void BidForm::Show_Item_Facts() {
    const int index = dialogIndex();
    const TLMainItems::AuctionItem* item = TLMainItems::Item_At(index);
    if (!item) return;
    labItemName->setText(q(item->Title));
    labHiBid[1]->setText(q(item->CurrentPrice));
    labHiBid[2]->setVisible(item->ReserveFlag == 1);
    labEndTime[1]->setText(q(vb::Trim(TLMainItems::Get_Remaining_Time(index))));
    labEndDate->setText(q("(" + item->EndTime + ")"));
    labShipping[1]->setText(q(item->Shipping));
    labSeller[1]->setText(q(item->Seller));
    labBids[1]->setText(q(item->BidCount));
    labMinBid->setText(q("(Min Bid: " + item->MinBid + ")"));
    for (QLabel* l : {labHiBid[1], labEndTime[1], labEndDate, labShipping[1], labSeller[1], labBids[1], labMinBid})
        l->setVisible(true);
}

// Empties the labels but leaves their visibility as it was.
void BidForm::Clear_Item_Facts() {
    for (QLabel* l : {labHiBid[1], labHiBid[2], labEndTime[1], labBids[1], labShipping[1], labSeller[1], labEndDate,
                      labMinBid})
        l->clear();
}

// A missing or unreadable photo empties the box. Otherwise it is scaled to fit 160×160 at its own
// aspect ratio, so a 640×480 photo becomes 160×120.
void BidForm::Load_Photo() {
    const std::string file = modTLMain::Item_File_Path(modTLMain::kItemPhotosFolder, m_dialogItem, ".jpg");
    const QPixmap photo = modTLMain::Read_Data_Picture(file);
    if (photo.isNull() || photo.width() <= 0) {
        ItemPixResize->clear();
        return;
    }
    ItemPixResize->setPixmap(photo.scaled(kPhotoBoxPx, kPhotoBoxPx, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BidForm::DisplayBidTime(long seconds) {
    // Minutes round toward minus infinity so seconds stay 0 to 59. For 75, that gives 1 min 15
    // sec; for -75, minutes = -((75+59)/60) = -2 and seconds = -75+120 = 45.
    BidMinutes = seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
    BidSeconds = seconds - 60 * BidMinutes;
    txtBidTimeMin->setText(QString::number(BidMinutes));
    txtBidTimeSec->setText(QString::number(BidSeconds));
}

void BidForm::Form_Activate() { modTLMain::Set_Window_Topmost(this, -1); }

// The top-most setting is applied again each time the dialog is shown.
void BidForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void BidForm::Exit_Click() { close(); }

// Copies the minimum bid from its first digit on, so "US $12.50" gives "12.50", and text without a
// digit empties the box. A missing item or an empty MinBid changes nothing.
void BidForm::labMinBid_Click() {
    const TLMainItems::AuctionItem* item = TLMainItems::Item_At(dialogIndex());
    if (!item || item->MinBid.empty()) return;
    const size_t digit = item->MinBid.find_first_of("0123456789");
    MaxBidAmt->setText(digit == std::string::npos ? QString() : q(item->MinBid.substr(digit)));
}

// Scans items 1 to ItemCount for the current user's items in the chosen group. Each match sets
// "Items to win" from GroupNeed (3 selects index 2) when it is in range. The scan stops at the
// first match whose control group is in the list; until then, later matches overwrite the earlier
// choice.
void BidForm::WTGroups_Click() {
    const std::string chosen = WTGroups->currentText().toStdString();
    if (chosen.empty()) return;
    for (int i = 1; i <= TLMainItems::ItemCount; ++i) {
        const TLMainItems::AuctionItem& item = TLMainItems::Items[static_cast<size_t>(i)];
        if (item.BidGroup != chosen || !vb::EqualText(item.UserID, UserState::CurrentUserID)) continue;
        if (item.GroupNeed >= 1 && item.GroupNeed <= WTReqWins->count()) WTReqWins->setCurrentIndex(item.GroupNeed - 1);
        if (!item.ControlGroup.empty()) {
            const int at = WTCtrlGroups->findText(q(item.ControlGroup), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (at >= 0) {
                WTCtrlGroups->setCurrentIndex(at);
                return;
            }
        }
    }
}

void BidForm::MaxBidAmt_DblClick() { MaxBidAmt->clear(); }

// Both events are consumed: the label acts on the button's release, and the amount box's
// double-click clears it instead of reaching the line edit. Every other event goes to QDialog.
bool BidForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labMinBid && event->type() == QEvent::MouseButtonRelease) {
        labMinBid_Click();
        return true;
    }
    if (watched == MaxBidAmt && event->type() == QEvent::MouseButtonDblClick) {
        MaxBidAmt_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
