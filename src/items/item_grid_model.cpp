/*
 * Backs the item grid with a small store that the window's view and the item routines both read.
 * For each row it keeps only an item number, indices into a shared colour palette and the time
 * left. A bound row's other cells come from its item through Item_Of_Row and the cell rules. Texts
 * and pictures that differ from what the item gives go into a sparse map keyed by row * kGridCols
 * + col. Qt sees grid row r as model row r - 1, with row 0 as the horizontal header. While the
 * grid is hidden, every change falls inside one model reset, which ends when the grid is shown
 * again.
 */
#include "items/item_grid_model.h"

#include <QFont>

#include "items/auction_item.h"
#include "items/categories.h"
#include "items/grid_clicks.h"
#include "items/item_grid.h"

#include <algorithm>
#include <cmath>

namespace TLMainItems {

// Only the low three bytes count. 0x0000FF gives red 255, and 0xFF0000 gives blue 255. Callers
// keep kNoColour away from here, as data() shows.
QColor Windows_Colour(long bgr) {
    const unsigned long v = static_cast<unsigned long>(bgr);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The inverse of Windows_Colour: QColor(255, 0, 0) gives 0x0000FF, which is 255.
long Windows_Colour_Value(const QColor& colour) {
    return static_cast<long>(colour.red()) | (static_cast<long>(colour.green()) << 8) |
           (static_cast<long>(colour.blue()) << 16);
}

QColor Text_Colour_On(const QColor& back) {
    // Relative brightness as the eye weighs the three primaries.
    const double light = 0.299 * back.redF() + 0.587 * back.greenF() + 0.114 * back.blueF();
    // Mid grey (0.5) and yellow (0.886) get black. Pure blue (0.114) gets white.
    return light >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

ColourPair Colours_For(long colour, const QPalette& desktop) {
    // Any negative value, not only kNoColour, falls back to the desktop palette.
    if (colour < 0) return {desktop.color(QPalette::Base), desktop.color(QPalette::Text)};
    const QColor back = Windows_Colour(colour);
    return {back, Text_Colour_On(back)};
}

// Row 0, the header, always exists; setRows never goes below one row.
ItemGridModel::ItemGridModel(QObject* parent) : QAbstractTableModel(parent) { m_rows.resize(1); }

void ItemGridModel::beginChange() {
    // While hidden, the reset begun by setVisible(false) already covers the change, so no second
    // reset is nested inside it.
    if (m_hidden == 0) beginResetModel();
}

void ItemGridModel::endChange() {
    if (m_hidden == 0) endResetModel();
}

void ItemGridModel::Clear() {
    beginChange();
    for (auto& row : m_rows) row = RowState{};
    m_written.clear();
    // Every row's colour indices are now 0, so a palette holding only kNoColour at index 0 stays
    // consistent with them.
    m_palette.assign(1, kNoColour);
    endChange();
}

void ItemGridModel::setRows(int rows) {
    if (rows < 1) rows = 1;
    if (rows == Rows()) return;
    beginChange();
    // Written cells of the dropped rows go with them. Going from 5 rows to 3, key 36 (row 3, col
    // 6) gives 36 / 10 = 3, which is 3 or more, so it is erased.
    if (rows < Rows()) std::erase_if(m_written, [rows](const auto& w) { return w.first / kGridCols >= static_cast<uint32_t>(rows); });
    m_rows.resize(static_cast<size_t>(rows));
    endChange();
    const int last = rows - 1;
    // The current cell and the selection's corner are pulled onto the last remaining row, and the
    // view is told, so neither points past the grid.
    if (m_row > last || m_rowSel > last) {
        m_row = std::min(m_row, last);
        m_rowSel = std::min(m_rowSel, last);
        emit selectionSet();
    }
}

const ItemGridModel::Written* ItemGridModel::written(int row, int col) const {
    // Most cells are never written, so an empty map skips the hash lookup.
    if (m_written.empty()) return nullptr;
    const auto it = m_written.find(key(row, col));
    return it == m_written.end() ? nullptr : &it->second;
}

void ItemGridModel::forget(int row, int col, bool text, bool picture) {
    if (m_written.empty()) return;
    const auto it = m_written.find(key(row, col));
    if (it == m_written.end()) return;
    Written& w = it->second;
    if (text) {
        w.hasText = false;
        w.text.clear();
    }
    if (picture) {
        w.hasPicture = false;
        w.picture = 0;
    }
    // The entry stays while it still holds the other part (text or picture), and goes once it
    // holds neither.
    if (!w.hasText && !w.hasPicture) m_written.erase(it);
}

const AuctionItem* ItemGridModel::boundItem(int row) const {
    if (!RowBound(row)) return nullptr;
    const AuctionItem* item = Item_At(Item_Of_Row(row));
    // Items may have moved or gone since the last load, so the index is trusted only while that
    // item still carries the row's number. Otherwise the row reads as having no item.
    return item && item->ItemNumber == m_rows[static_cast<size_t>(row)].number ? item : nullptr;
}

std::string ItemGridModel::boundText(int row, int col) const {
    const RowState& r = m_rows[static_cast<size_t>(row)];
    // The number and the time left come from the row itself, so they still show after the item is
    // gone.
    if (col == kColItemNumber) return r.number.str();
    if (col == kColRemaining) return std::string(r.timeLeft.view());
    const AuctionItem* item = boundItem(row);
    return item ? Item_Cell_Text(*item, col) : std::string();  // its item is gone: its number alone
}

int ItemGridModel::boundPicture(int row, int col) const {
    const AuctionItem* item = boundItem(row);
    return item ? Item_Cell_Picture(*item, col) : 0;
}

std::string ItemGridModel::TextMatrix(int row, int col) const {
    if (!inGrid(row, col)) return {};
    // A written text wins over the item's. An unbound cell with nothing written reads empty.
    if (const Written* w = written(row, col); w && w->hasText) return w->text;
    return RowBound(row) ? boundText(row, col) : std::string();
}

std::string_view ItemGridModel::RowItemNumber(int row) const {
    if (!inGrid(row, kColItemNumber)) return {};
    // The view points into the map or the row state, so it holds only until that cell or row is
    // written again.
    if (const Written* w = written(row, kColItemNumber); w && w->hasText) return w->text;
    return RowBound(row) ? m_rows[static_cast<size_t>(row)].number.view() : std::string_view();
}

void ItemGridModel::setTextMatrix(int row, int col, const std::string& text) {
    if (!inGrid(row, col)) return;
    RowState& r = m_rows[static_cast<size_t>(row)];
    // For a bound row, a time left of up to 23 bytes is stored in the row, and any longer text
    // written over it is dropped. A longer time left falls through to the map, which TextMatrix
    // reads first. "2d 05h" takes 6 bytes.
    if (r.bound && col == kColRemaining && text.size() <= sizeof r.timeLeft.bytes) {
        r.timeLeft.size = static_cast<uint8_t>(text.size());
        std::copy(text.begin(), text.end(), r.timeLeft.bytes);
        forget(row, col, true, false);
    } else if (r.bound && col != kColRemaining && text == boundText(row, col)) {
        forget(row, col, true, false);  // what the item gives: nothing to keep
    } else if (text.empty() && !r.bound) {
        forget(row, col, true, false);
    } else {
        Written& w = m_written[key(row, col)];
        w.text = text;
        w.hasText = true;
    }
    cellChanged(row, col);
}

int ItemGridModel::CellPicture(int row, int col) const {
    if (!inGrid(row, col)) return 0;
    if (const Written* w = written(row, col); w && w->hasPicture) return w->picture;
    return RowBound(row) ? boundPicture(row, col) : 0;
}

void ItemGridModel::setCellPicture(int row, int col, int picture) {
    if (!inGrid(row, col)) return;
    const bool bound = RowBound(row);
    // Only a picture that differs from the default is kept: the item's picture on a bound row, 0
    // elsewhere.
    if (bound ? picture == boundPicture(row, col) : picture == 0) {
        forget(row, col, false, true);
    } else {
        Written& w = m_written[key(row, col)];
        w.picture = picture;
        w.hasPicture = true;
    }
    cellChanged(row, col);
}

void ItemGridModel::bindRow(int row, const ItemText& number, std::string_view timeLeft) {
    // The header row and rows past the end are never bound.
    if (row < 1 || row >= Rows()) return;
    RowState& r = m_rows[static_cast<size_t>(row)];
    r.number = number;
    r.bound = true;
    r.timeLeft = TimeLeftText{};
    // Each column's written text and picture go, but the colour indices are left as they were.
    for (int c = 0; c < kGridCols; ++c) forget(row, c, true, true);
    if (timeLeft.size() <= sizeof r.timeLeft.bytes) {
        r.timeLeft.size = static_cast<uint8_t>(timeLeft.size());
        std::copy(timeLeft.begin(), timeLeft.end(), r.timeLeft.bytes);
    } else {
        Written& w = m_written[key(row, kColRemaining)];
        w.text = std::string(timeLeft);
        w.hasText = true;
    }
    rowChanged(row);
}

long ItemGridModel::CellBackColor(int row, int col) const {
    return inGrid(row, col) ? m_palette[m_rows[static_cast<size_t>(row)].colour[static_cast<size_t>(col)]] : kNoColour;
}

// The grid's few colours are kept once each; a row names them by their place.
uint16_t ItemGridModel::paletteIndex(long colour) {
    // kNoColour is always index 0. Other colours are found by a linear search from 1, so each is
    // stored once.
    if (colour == kNoColour) return 0;
    const auto found = std::find(m_palette.begin() + 1, m_palette.end(), colour);
    if (found != m_palette.end()) return static_cast<uint16_t>(found - m_palette.begin());
    // One more entry would need index 65536, which uint16_t cannot hold. So the palette first
    // drops every colour no row uses, keeping the order, and renumbers every row. From [none, red,
    // green, blue] with only blue in use, it becomes [none, blue] and rows move from 3 to 1.
    if (m_palette.size() > UINT16_MAX) {  // full: keep the colours still in use
        std::vector<bool> used(m_palette.size());
        for (const RowState& r : m_rows)
            for (uint16_t c : r.colour) used[c] = true;
        std::vector<long> kept{kNoColour};
        std::vector<uint16_t> moved(m_palette.size(), 0);
        for (size_t i = 1; i < m_palette.size(); ++i)
            if (used[i]) {
                moved[i] = static_cast<uint16_t>(kept.size());
                kept.push_back(m_palette[i]);
            }
        for (RowState& r : m_rows)
            for (uint16_t& c : r.colour) c = moved[c];
        m_palette = std::move(kept);
        // If every colour is still in use, the cell gets no colour of its own.
        if (m_palette.size() > UINT16_MAX) return 0;
    }
    m_palette.push_back(colour);
    return static_cast<uint16_t>(m_palette.size() - 1);
}

void ItemGridModel::setCellBackColor(int row, int col, long colour) {
    if (!inGrid(row, col)) return;
    // All negative colours fold into kNoColour, so they share index 0.
    m_rows[static_cast<size_t>(row)].colour[static_cast<size_t>(col)] = paletteIndex(colour < 0 ? kNoColour : colour);
    cellChanged(row, col);
}

void ItemGridModel::cellChanged(int row, int col) {
    if (m_hidden > 0) return;
    // Grid row 0 is the Qt header. Any other row r is model row r - 1.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

void ItemGridModel::rowChanged(int row) {
    // No signal is sent while hidden, since the pending reset redraws everything.
    if (m_hidden > 0 || row < 1) return;
    emit dataChanged(index(row - 1, 0), index(row - 1, kGridCols - 1));
}

bool ItemGridModel::setRow(int row) {
    if (row < 0 || row >= Rows()) return false;
    // Both corners move, so the new row is the whole row selection.
    m_row = m_rowSel = row;
    emit selectionSet();
    return true;
}

bool ItemGridModel::setCol(int col) {
    if (col < 0 || col >= kGridCols) return false;
    m_col = m_colSel = col;
    emit selectionSet();
    return true;
}

bool ItemGridModel::setRowSel(int row) {
    if (row < 0 || row >= Rows()) return false;
    m_rowSel = row;
    emit selectionSet();
    return true;
}

bool ItemGridModel::setColSel(int col) {
    if (col < 0 || col >= kGridCols) return false;
    m_colSel = col;
    emit selectionSet();
    return true;
}

void ItemGridModel::setSelectionFromView(int row, int col, int rowSel, int colSel) {
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    // The item the user put the selection on, in whatever column or by the keys, is the one the
    // next load of the list selects again.
    if (GridViewMode == 0 && row >= 1 && row <= GridRowCount) GridRestoreRow = static_cast<int16_t>(row);
}

void ItemGridModel::setTopRow(int row) {
    // Row 0 is refused because the header always stays at the top.
    if (row < 1 || row >= Rows()) return;
    m_topRow = row;
    emit topRowSet();
}

void ItemGridModel::setVisible(bool on) {
    if (!on) {
        // Hides are counted. Only the first one begins the reset, so hide, hide, show still leaves
        // the grid hidden.
        if (m_hidden++ == 0) beginResetModel();
        return;
    }
    // A show with no hide pending changes nothing.
    if (m_hidden == 0) return;
    if (--m_hidden == 0) {
        endResetModel();
        // The last show ends the reset, which clears the view's selection, so selectionSet lets
        // the view set it again from the model.
        emit selectionSet();
    }
}

long ItemGridModel::ColWidth(int col) const {
    return col >= 0 && col < kGridCols ? m_widths[static_cast<size_t>(col)] : 0;
}

void ItemGridModel::setColWidth(int col, long twips) {
    if (col < 0 || col >= kGridCols) return;
    // A negative width is stored as 0.
    m_widths[static_cast<size_t>(col)] = twips < 0 ? 0 : twips;
    emit columnsSet();
}

void ItemGridModel::setRowHeight(long twips) {
    if (twips == m_rowHeight) return;
    m_rowHeight = twips;
    // RowHeight returns the asked height until setDrawnRows reports what the view actually draws.
    m_drawnRowHeight = 0;  // until the view reports the new rows
    emit columnsSet();
}

void ItemGridModel::setDrawnRows(long firstRowTop, long rowHeight) {
    m_firstRowTop = firstRowTop;
    m_drawnRowHeight = rowHeight;
}

long ItemGridModel::RowTop(int row) const {
    const long rowHeight = RowHeight(row);
    // Until the view reports, the caption row is taken to be one row tall. With Area.top 1000, a
    // height of 240 and TopRow 1, row 3 lies at 1000 + 240 + 480 = 1720. Rows above TopRow get
    // tops above row 1's place.
    const long firstRow = m_drawnRowHeight > 0 ? m_firstRowTop : rowHeight;
    return Area.top + firstRow + rowHeight * (row - m_topRow);
}

void ItemGridModel::setWidthScale(double scale) {
    // Zero, negative values and NaN all fail !(scale > 0). An unchanged scale sends no signal.
    if (!(scale > 0) || scale == m_widthScale) return;
    m_widthScale = scale;
    emit columnsSet();
}

// A width of 1350 at scale 1.2 shows as 1620, and ColumnTwips(1620) gives back 1350. Both use
// rounding, so a round trip may be off by one twip.
long ItemGridModel::ScreenColWidth(int col) const { return std::lround(static_cast<double>(ColWidth(col)) * m_widthScale); }

long ItemGridModel::ColumnTwips(long screenTwips) const {
    return std::lround(static_cast<double>(screenTwips) / m_widthScale);
}

namespace {
QVariant alignmentOf(int code) {
    if (code == 3) return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop));
    if (code == 0) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    // Codes other than 0 and 3, kNoAlignment among them, give no value, so the view keeps its own
    // alignment.
    return {};
}
}  // namespace

int ItemGridModel::HeaderAlignment(int col) const {
    return col >= 0 && col < kGridCols ? m_headerAlign[static_cast<size_t>(col)] : kNoAlignment;
}

void ItemGridModel::setHeaderAlignment(int col, int code) {
    if (col < 0 || col >= kGridCols) return;
    m_headerAlign[static_cast<size_t>(col)] = code;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

int ItemGridModel::ColAlignment(int col) const {
    return col >= 0 && col < kGridCols ? m_cellAlign[static_cast<size_t>(col)] : kNoAlignment;
}

void ItemGridModel::setColAlignment(int col, int code) {
    if (col < 0 || col >= kGridCols) return;
    m_cellAlign[static_cast<size_t>(col)] = code;
    // Model rows 0 to Rows() - 2 are grid rows 1 to Rows() - 1. With only the header, there is
    // nothing to signal.
    if (Rows() > 1) emit dataChanged(index(0, col), index(Rows() - 2, col));
}

void ItemGridModel::setHeaderBold(bool on) {
    m_headerBold = on;
    emit headerDataChanged(Qt::Horizontal, 0, kGridCols - 1);
}

// The header row is not a model row; it is served by headerData.
int ItemGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows() - 1; }

int ItemGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridCols; }

QVariant ItemGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row() + 1, col = index.column();
    if (!inGrid(row, col)) return {};
    const auto colour = [&] { return CellBackColor(row, col); };
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(TextMatrix(row, col));
        case Qt::DecorationRole: {
            const int picture = CellPicture(row, col);
            return picture && m_pictures ? m_pictures(picture) : QVariant();
        }
        case Qt::ToolTipRole: {
            const int picture = CellPicture(row, col);
            // For a row whose item is gone, boundItem is nullptr, and Item_Picture_Tip takes that
            // as a row without its item.
            const std::string tip = picture ? Item_Picture_Tip(boundItem(row), picture) : std::string();
            return tip.empty() ? QVariant() : QVariant(QString::fromStdString(tip));
        }
        case Qt::BackgroundRole: return colour() == kNoColour ? QVariant() : QVariant(Windows_Colour(colour()));
        // A cell of a colour of its own is written in the colour that reads on it, whatever the
        // desktop's text colour.
        case Qt::ForegroundRole:
            return colour() == kNoColour ? QVariant() : QVariant(Text_Colour_On(Windows_Colour(colour())));
        case Qt::TextAlignmentRole: return alignmentOf(m_cellAlign[static_cast<size_t>(col)]);
        // The number is given even when no picture provider is set.
        case PictureRole: return CellPicture(row, col);
        case WindowsColourRole: return static_cast<qlonglong>(colour());
        default: return {};
    }
}

QVariant ItemGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kGridCols) return {};
    switch (role) {
        // The captions are row 0's texts, so setTextMatrix(0, c, ...) renames a column through
        // cellChanged.
        case Qt::DisplayRole: return QString::fromStdString(TextMatrix(0, section));
        case Qt::TextAlignmentRole: return alignmentOf(m_headerAlign[static_cast<size_t>(section)]);
        case Qt::FontRole: {
            if (!m_headerBold) return {};
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        default: return {};
    }
}

Qt::ItemFlags ItemGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ItemGridModel::repaintGrid() {
    // Nothing is signalled while hidden or when there are no item rows.
    if (m_hidden == 0 && Rows() > 1) emit dataChanged(index(0, 0), index(Rows() - 2, kGridCols - 1));
}

void ItemGridModel::loadItemGrid() { Load_ItemGrid(); }

int ItemGridModel::itemIndexOfRow(int row) const { return Item_Of_Row(row); }

int ItemGridModel::selectedRow() const { return SelectedRow; }

int ItemGridModel::gridRowCount() const { return GridRowCount; }

GridSelection ItemGridModel::gridSelection() {
    // The selection globals are read afresh on each call, so callers get the view's current
    // selection.
    Get_GridSelection();
    return {SelectionFirstRow, SelectionLastRow, SelectionKind};
}

int ItemGridModel::restoreRow() const { return GridRestoreRow; }
void ItemGridModel::setRestoreRow(int row) { GridRestoreRow = static_cast<int16_t>(row); }
void ItemGridModel::setSelectedRow(int row) { SelectedRow = static_cast<int16_t>(row); }

void ItemGridModel::showRowSelected(int row) {
    // A refused row leaves the columns untouched as well.
    if (!setRow(row)) return;
    // setCol resets the other corner too, so setColSel must come after it. Together they select
    // from "Item #" to "Group".
    setCol(kColItemNumber);
    setColSel(kColGroup);
}

void ItemGridModel::clickRow(int row, bool keepStatusLine) {
    if (!setRow(row)) return;
    setCol(kColDescription);
    // The flag is set before Program_Click, so the click handler already sees it.
    if (keepStatusLine) CommentShownFlag = 1;
    Program_Click();
}

void ItemGridModel::refreshItemRow(int row) {
    // A row that holds no item (index 0) is left as it is.
    if (const int i = Item_Of_Row(row)) Fill_Item_Row(row, i);
}

std::string ItemGridModel::currentCategory() const { return Current_Category_Name(); }

namespace {
ItemGridModel* g_grid = nullptr;
}  // namespace

ItemGridModel& ItemGrid() {
    if (g_grid) return *g_grid;
    // Created on first use and never deleted, so tests and routines always have a grid even
    // without a window.
    static ItemGridModel* own = new ItemGridModel;  // lives for the process
    return *own;
}

// The pointer is only stored. ItemGrid goes on returning this grid until it is set again, with
// nullptr giving back the grid of its own.
void setItemGridModel(ItemGridModel* grid) { g_grid = grid; }

}  // namespace TLMainItems
