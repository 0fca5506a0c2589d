#include "controls/ctlFlexGrid.h"

#include "controls/FigureColumns.h"

#include "platform/KeyCodes.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace cw {

namespace {

constexpr int kStandardRowHeightTwips = 285;
constexpr int kStandardColWidthTwips = 960;

double screenDpi(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : 96.0;
}

Qt::Alignment flexAlignment(int code, bool numericText)
{
    switch (code) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return (numericText ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

bool looksNumeric(const QString& text)
{
    return !text.isEmpty() && vb::IsNumeric(text);
}

// Number of a cell for the numeric sorts: the locale's reading when it is a number, else the
// leading number of the text.
double sortNumber(const QString& text)
{
    if (looksNumeric(text)) {
        try {
            return vb::CDbl(text);
        } catch (const vb::ConversionError&) {
        }
    }
    return vb::Val(text);
}

} // namespace

QColor vbColorToQColor(VbColor color)
{
    const quint32 value = quint32(color);
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (value & 0xff) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::Text);
        case 9: return palette.color(QPalette::WindowText);
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);
        case 18: return palette.color(QPalette::ButtonText);
        case 23: return palette.color(QPalette::ToolTipText);
        case 24: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

VbColor qColorToVbColor(const QColor& color)
{
    return vbRgb(color.red(), color.green(), color.blue());
}

double twipsPerPixelX() { return 1440.0 / screenDpi(true); }
double twipsPerPixelY() { return 1440.0 / screenDpi(false); }
int twipsToPixelsX(double twips) { return int(std::lround(twips / twipsPerPixelX())); }
int twipsToPixelsY(double twips) { return int(std::lround(twips / twipsPerPixelY())); }
int pixelsToTwipsX(int pixels) { return int(std::lround(pixels * twipsPerPixelX())); }
int pixelsToTwipsY(int pixels) { return int(std::lround(pixels * twipsPerPixelY())); }

// Presents the grid's non-header cells to the view; the header row and column are the view's
// headers. The model holds no data of its own.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(ctlFlexGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_grid->Rows() - m_grid->headerRows());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_grid->Cols() - m_grid->headerCols());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        return cellData(index.row() + m_grid->headerRows(), index.column() + m_grid->headerCols(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal)
            return cellData(0, section + m_grid->headerCols(), role);
        return cellData(section + m_grid->headerRows(), 0, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant cellData(int row, int col, int role) const
    {
        if (!m_grid->validCell(row, col))
            return {};
        const ctlFlexGrid::Cell& cell = m_grid->m_rows[size_t(row)].cells[size_t(col)];
        const bool fixed = row < m_grid->m_fixedRows || col < m_grid->m_fixedCols;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            if (role == Qt::ToolTipRole)
                return {};
            return m_grid->cellText(row, col);
        case Qt::ForegroundRole:
            if (cell.flags & ctlFlexGrid::HasFore)
                return vbColorToQColor(cell.fore);
            return vbColorToQColor(fixed ? m_grid->m_foreColorFixed : m_grid->m_foreColor);
        case Qt::BackgroundRole:
            if (cell.flags & ctlFlexGrid::HasBack)
                return vbColorToQColor(cell.back);
            if (fixed && row >= m_grid->headerRows() && col >= m_grid->headerCols())
                return vbColorToQColor(m_grid->m_backColorFixed);
            return {};
        case Qt::FontRole: {
            if (!(cell.flags & (ctlFlexGrid::Bold | ctlFlexGrid::Italic | ctlFlexGrid::Underline | ctlFlexGrid::Strike)))
                return {};
            QFont font = m_grid->font();
            font.setBold(cell.flags & ctlFlexGrid::Bold);
            font.setItalic(cell.flags & ctlFlexGrid::Italic);
            font.setUnderline(cell.flags & ctlFlexGrid::Underline);
            font.setStrikeOut(cell.flags & ctlFlexGrid::Strike);
            return font;
        }
        case Qt::TextAlignmentRole: {
            const ctlFlexGrid::ColRec& c = m_grid->m_cols[size_t(col)];
            const int code = fixed ? c.fixedAlignment : c.alignment;
            return int(flexAlignment(code, code == 9 && looksNumeric(m_grid->cellText(row, col))));
        }
        default:
            return {};
        }
    }

    // A header cell's new text is only repainted: both headers have a fixed size, so their texts
    // size nothing, and the header's own handling of a changed section (cached size hints, the
    // geometry of the view) cost more than the row itself when a fill numbers thousands of rows.
    void cellChanged(int row, int col)
    {
        const int hr = m_grid->headerRows();
        const int hc = m_grid->headerCols();
        if (row < hr && col >= hc)
            m_grid->horizontalHeader()->viewport()->update();
        else if (col < hc && row >= hr)
            m_grid->verticalHeader()->viewport()->update();
        else if (row >= hr && col >= hc) {
            const QModelIndex i = index(row - hr, col - hc);
            emit dataChanged(i, i);
        }
    }
    void rowsChanged(int first, int last)
    {
        const int hr = m_grid->headerRows();
        if (first < hr) {
            m_grid->horizontalHeader()->viewport()->update();
            first = hr;
        }
        if (last >= first && columnCount() > 0) {
            emit dataChanged(index(first - hr, 0), index(last - hr, columnCount() - 1));
            m_grid->verticalHeader()->viewport()->update();
        }
    }

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

private:
    ctlFlexGrid* m_grid;
};

ctlFlexGrid::ctlFlexGrid(QWidget* parent) : QTableView(parent)
{
    m_cols.resize(2);
    m_rows.push_back(newRow());
    m_rows.push_back(newRow());
    m_model = new FlexGridModel(this);
    setModel(m_model);
    QTableView::setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(twipsToPixelsY(kStandardRowHeightTwips));
    horizontalHeader()->setDefaultSectionSize(twipsToPixelsX(kStandardColWidthTwips));
    horizontalHeader()->setFixedHeight(twipsToPixelsY(kStandardRowHeightTwips));
    verticalHeader()->setFixedWidth(twipsToPixelsX(kStandardColWidthTwips));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->setMouseTracking(true);
    verticalHeader()->viewport()->setMouseTracking(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    applyPalette();
    applySelection();
    new FigureColumns(this);
}

ctlFlexGrid::~ctlFlexGrid()
{
    // The headers outlive this body; their last events must not reach a half-gone grid.
    horizontalHeader()->viewport()->removeEventFilter(this);
    verticalHeader()->viewport()->removeEventFilter(this);
}

ctlFlexGrid::RowRec ctlFlexGrid::newRow()
{
    RowRec row;
    row.cells.resize(m_cols.size());
    row.serial = m_nextSerial++;
    return row;
}

int ctlFlexGrid::standardRowHeightTwips() const
{
    return std::max(kStandardRowHeightTwips, m_rowHeightMin);
}

int ctlFlexGrid::standardColWidthTwips() const { return kStandardColWidthTwips; }

// ---- shape -------------------------------------------------------------------------------

int ctlFlexGrid::Rows() const { return int(m_rows.size()); }
int ctlFlexGrid::Cols() const { return int(m_cols.size()); }

void ctlFlexGrid::setRows(int rows)
{
    rows = std::max(rows, 0);
    const int old = Rows();
    if (rows == old)
        return;
    const int hr = headerRows();
    if (rows > old) {
        if (rows - old >= kManyRows)
            releaseShedRows();
        const int first = std::max(old, hr) - hr;
        const int last = rows - 1 - hr;
        if (last >= first)
            m_model->beginInsertRows({}, first, last);
        for (int r = old; r < rows; ++r)
            m_rows.push_back(newRow());
        if (last >= first)
            m_model->endInsertRows();
    } else {
        const int first = std::max(rows, hr) - hr;
        const int last = old - 1 - hr;
        if (last >= first)
            m_model->beginRemoveRows({}, first, last);
        if (old - rows >= kManyRows) {
            // Thousands of rows shed at once (a long register refilled) are freed once the event
            // loop has turned, or before the grid grows by many rows, whichever comes first: the
            // grid shows its first new rows without waiting on every old cell's free, and many new
            // rows reuse the memory.
            m_shedRows.insert(m_shedRows.end(), std::make_move_iterator(m_rows.begin() + rows),
                              std::make_move_iterator(m_rows.end()));
            if (!m_shedQueued) {
                m_shedQueued = true;
                QTimer::singleShot(0, this, [this] { releaseShedRows(); });
            }
        }
        m_rows.resize(size_t(rows));
        if (last >= first)
            m_model->endRemoveRows();
    }
    if (m_fixedRows > rows)
        m_fixedRows = rows;
    if (m_row >= rows || m_rowSel >= rows) {
        m_row = std::clamp(m_row, 0, std::max(0, rows - 1));
        m_rowSel = std::clamp(m_rowSel, 0, std::max(0, rows - 1));
    }
    for (int r = old; r < rows; ++r)
        if (m_rows[size_t(r)].heightTwips >= 0)
            applyRowHeight(r);
    applyHeaderVisibility();
    applySelection();
    emit shapeChanged();
}

void ctlFlexGrid::releaseShedRows()
{
    m_shedQueued = false;
    std::vector<RowRec>().swap(m_shedRows);
}

void ctlFlexGrid::setCols(int cols)
{
    cols = std::max(cols, 0);
    const int old = Cols();
    if (cols == old)
        return;
    const int hc = headerCols();
    if (cols > old) {
        const int first = std::max(old, hc) - hc;
        const int last = cols - 1 - hc;
        if (last >= first)
            m_model->beginInsertColumns({}, first, last);
        m_cols.resize(size_t(cols));
        for (RowRec& row : m_rows)
            row.cells.resize(size_t(cols));
        if (last >= first)
            m_model->endInsertColumns();
    } else {
        const int first = std::max(cols, hc) - hc;
        const int last = old - 1 - hc;
        if (last >= first)
            m_model->beginRemoveColumns({}, first, last);
        m_cols.resize(size_t(cols));
        for (RowRec& row : m_rows)
            row.cells.resize(size_t(cols));
        if (last >= first)
            m_model->endRemoveColumns();
    }
    if (m_fixedCols > cols)
        m_fixedCols = cols;
    m_col = std::clamp(m_col, 0, std::max(0, cols - 1));
    m_colSel = std::clamp(m_colSel, 0, std::max(0, cols - 1));
    for (int c = 0; c < cols; ++c)
        applyColWidth(c);
    applyHeaderVisibility();
    applySelection();
    emit shapeChanged();
}

void ctlFlexGrid::setFixedRows(int rows)
{
    rows = std::clamp(rows, 0, Rows());
    if (rows == m_fixedRows)
        return;
    m_model->beginResetModel();
    m_fixedRows = rows;
    m_model->endResetModel();
    for (int c = 0; c < Cols(); ++c)
        applyColWidth(c);
    for (int r = 0; r < Rows(); ++r)
        if (m_rows[size_t(r)].heightTwips >= 0 || r == 0)
            applyRowHeight(r);
    applyHeaderVisibility();
    applySelection();
}

void ctlFlexGrid::setFixedCols(int cols)
{
    cols = std::clamp(cols, 0, Cols());
    if (cols == m_fixedCols)
        return;
    m_model->beginResetModel();
    m_fixedCols = cols;
    m_model->endResetModel();
    for (int c = 0; c < Cols(); ++c)
        applyColWidth(c);
    for (int r = 0; r < Rows(); ++r)
        if (m_rows[size_t(r)].heightTwips >= 0)
            applyRowHeight(r);
    applyHeaderVisibility();
    applySelection();
}

void ctlFlexGrid::applyHeaderVisibility()
{
    horizontalHeader()->setVisible(headerRows() > 0 && Rows() > 0 && RowHeight(0) > 0);
    verticalHeader()->setVisible(headerCols() > 0 && Cols() > 0 && ColWidth(0) > 0);
}

// ---- texts -------------------------------------------------------------------------------

PrintedTable ctlFlexGrid::printedTable() const
{
    PrintedTable table;
    QList<int> shown;
    for (int c = 0; c < Cols(); ++c) {
        const bool hidden = c < headerCols() ? verticalHeader()->isHidden() || ColWidth(c) == 0
                                             : isColumnHidden(c - headerCols()) || ColWidth(c) == 0;
        if (!hidden) {
            shown << c;
            table.widths << ColWidth(c);
        }
    }
    const auto rowHasText = [&](int r) {
        for (int c : shown)
            if (c >= FixedCols() && !cellText(r, c).trimmed().isEmpty())
                return true;
        return false;
    };
    // A grid keeps blank rows below its last line for the next ones typed.
    int last = Rows() - 1;
    while (last >= FixedRows() && !rowHasText(last))
        --last;
    if (headerRows() > 0 && !horizontalHeader()->isHidden())
        for (int c : shown)
            table.header << cellText(0, c);
    table.rows.reserve(std::max(0, last - FixedRows() + 1));
    // A column of names may run over lines on paper; one of figures prints each whole.
    table.wraps = QList<bool>(shown.size(), false);
    for (int r = FixedRows(); r <= last; ++r) {
        PrintedTable::Row row;
        for (int i = 0; i < int(shown.size()); ++i) {
            const int c = shown[i];
            const QString text = cellText(r, c);
            const ColRec& col = m_cols[size_t(c)];
            const int code = c < FixedCols() ? col.fixedAlignment : col.alignment;
            row.cells << text;
            row.alignments << flexAlignment(code, code == 9 && looksNumeric(text));
            const quint8 flags = m_rows[size_t(r)].cells[size_t(c)].flags;
            row.struck = row.struck || (c >= FixedCols() && (flags & Strike));
            row.bold = row.bold || (c >= FixedCols() && (flags & Bold));
            if (!table.wraps[i] && !text.trimmed().isEmpty() && !FigureColumns::IsFigureText(text))
                table.wraps[i] = true;
        }
        table.rows << row;
    }
    return table;
}

QString ctlFlexGrid::TextMatrix(int row, int col) const
{
    if (!validCell(row, col))
        return QString();
    return cellText(row, col);
}

void ctlFlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (!validCell(row, col))
        return;
    Cell& cell = m_rows[size_t(row)].cells[size_t(col)];
    if (!(cell.flags & kPending) && cell.text == text)
        return;
    cell.text = text;
    cell.number = 0;
    cell.flags &= quint8(~kPending);
    cellChanged(row, col);
}

void ctlFlexGrid::setRawTextMatrix(int row, int col, const QString& raw)
{
    if (!validCell(row, col))
        return;
    Cell& cell = m_rows[size_t(row)].cells[size_t(col)];
    if ((cell.flags & PendingRaw) && cell.text == raw)
        return;
    cell.text = raw;
    cell.number = 0;
    cell.flags = quint8((cell.flags & ~kPending) | PendingRaw);
    cellChanged(row, col);
}

void ctlFlexGrid::setNumberMatrix(int row, int col, double value)
{
    if (!validCell(row, col))
        return;
    Cell& cell = m_rows[size_t(row)].cells[size_t(col)];
    if ((cell.flags & PendingNumber) && cell.number == value)
        return;
    cell.text.clear();
    cell.number = value;
    cell.flags = quint8((cell.flags & ~kPending) | PendingNumber);
    cellChanged(row, col);
}

void ctlFlexGrid::setColNumberFormatter(int col, NumberFormatter formatter)
{
    if (col < 0 || col >= Cols())
        return;
    // Cells waiting for the formatter that goes keep the text it would have made.
    if (m_cols[size_t(col)].numberFormatter)
        formatPendingCells();
    m_cols[size_t(col)].numberFormatter = std::move(formatter);
}

void ctlFlexGrid::formatPendingCells()
{
    for (RowRec& row : m_rows)
        for (size_t c = 0; c < row.cells.size(); ++c)
            if (row.cells[c].flags & kPending)
                formatCell(row.cells[c], int(c));
}

const QString& ctlFlexGrid::cellText(int row, int col) const
{
    // The grid's rows are never const objects: formatting a pending cell in place is a cache fill.
    Cell& cell = const_cast<Cell&>(m_rows[size_t(row)].cells[size_t(col)]);
    if (cell.flags & kPending)
        formatCell(cell, col);
    return cell.text;
}

void ctlFlexGrid::formatCell(Cell& cell, int col) const
{
    const quint8 pending = cell.flags & kPending;
    // Cleared first: a formatter reading the grid back must find the cell as plain text.
    cell.flags &= quint8(~kPending);
    if (pending & PendingNumber) {
        const NumberFormatter& format = m_cols[size_t(col)].numberFormatter;
        cell.text = format ? format(cell.number) : QString::number(cell.number, 'g', 15);
        cell.number = 0;
    } else if (m_textFormatter) {
        cell.text = m_textFormatter(col, cell.text);
    }
}

QString ctlFlexGrid::TextArray(int index) const
{
    if (Cols() <= 0 || index < 0)
        return QString();
    return TextMatrix(index / Cols(), index % Cols());
}

void ctlFlexGrid::setTextArray(int index, const QString& text)
{
    if (Cols() <= 0 || index < 0)
        return;
    setTextMatrix(index / Cols(), index % Cols(), text);
}

void ctlFlexGrid::setText(const QString& text)
{
    if (m_fillStyle == 1) {
        const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
        const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                setTextMatrix(r, c, text);
        return;
    }
    setTextMatrix(m_row, m_col, text);
}

QString ctlFlexGrid::Clip() const
{
    const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
    const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    QString out;
    for (int r = r1; r <= r2; ++r) {
        if (r > r1)
            out += QLatin1Char('\r');
        for (int c = c1; c <= c2; ++c) {
            if (c > c1)
                out += QLatin1Char('\t');
            out += TextMatrix(r, c);
        }
    }
    return out;
}

void ctlFlexGrid::setClip(const QString& text)
{
    const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
    const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    normal.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = normal.split(QLatin1Char('\r'));
    for (int i = 0; i < lines.size() && r1 + i <= r2; ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < cells.size() && c1 + j <= c2; ++j)
            setTextMatrix(r1 + i, c1 + j, cells[j]);
    }
}

qint32 ctlFlexGrid::RowData(int row) const
{
    return row >= 0 && row < Rows() ? m_rows[size_t(row)].data : 0;
}

void ctlFlexGrid::setRowData(int row, qint32 value)
{
    if (row >= 0 && row < Rows())
        m_rows[size_t(row)].data = value;
}

qint32 ctlFlexGrid::ColData(int col) const
{
    return col >= 0 && col < Cols() ? m_cols[size_t(col)].data : 0;
}

void ctlFlexGrid::setColData(int col, qint32 value)
{
    if (col >= 0 && col < Cols())
        m_cols[size_t(col)].data = value;
}

void ctlFlexGrid::cellChanged(int row, int col)
{
    if (m_redraw)
        m_model->cellChanged(row, col);
}

void ctlFlexGrid::rowsChanged(int first, int last)
{
    if (m_redraw && first <= last)
        m_model->rowsChanged(first, last);
}

// ---- current cell and selection ----------------------------------------------------------

void ctlFlexGrid::setCurrentCell(int row, int col, bool extend)
{
    if (!validCell(row, col))
        return;
    if (extend) {
        if (row == m_rowSel && col == m_colSel)
            return;
        m_rowSel = row;
        m_colSel = col;
        applySelection();
        emit SelChange();
        return;
    }
    if (row == m_row && col == m_col) {
        if (m_rowSel != row || m_colSel != col) {
            m_rowSel = row;
            m_colSel = col;
            applySelection();
            emit SelChange();
        }
        return;
    }
    if (!m_inCellChange) {
        m_inCellChange = true;
        emit LeaveCell();
        m_inCellChange = false;
    }
    m_row = row;
    m_col = col;
    m_rowSel = row;
    m_colSel = col;
    applySelection();
    const QModelIndex index = indexOf(row, col);
    if (index.isValid())
        scrollTo(index);
    emit EnterCell();
    emit RowColChange();
    emit SelChange();
}

void ctlFlexGrid::setRow(int row) { setCurrentCell(row, m_col, false); }
void ctlFlexGrid::setCol(int col) { setCurrentCell(m_row, col, false); }

void ctlFlexGrid::showCell(int row, int col)
{
    const QModelIndex index = indexOf(row, col);
    if (index.isValid())
        scrollTo(index);
}

void ctlFlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= Rows())
        return;
    setCurrentCell(row, m_colSel, true);
}

void ctlFlexGrid::setColSel(int col)
{
    if (col < 0 || col >= Cols())
        return;
    setCurrentCell(m_rowSel, col, true);
}

QModelIndex ctlFlexGrid::indexOf(int row, int col) const
{
    const int r = row - headerRows();
    const int c = col - headerCols();
    if (r < 0 || c < 0 || row >= Rows() || col >= Cols())
        return {};
    return m_model->index(r, c);
}

void ctlFlexGrid::applySelection()
{
    QItemSelectionModel* sel = selectionModel();
    if (!sel)
        return;
    const QModelIndex current = indexOf(m_row, m_col);
    const QSignalBlocker block(sel);
    sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (m_highLight == 0 || Rows() <= headerRows() || Cols() <= headerCols()) {
        sel->clearSelection();
    } else {
        const int r1 = std::max(std::min(m_row, m_rowSel), headerRows());
        const int r2 = std::max(m_row, m_rowSel);
        const int c1 = std::max(std::min(m_col, m_colSel), headerCols());
        const int c2 = std::max(m_col, m_colSel);
        if (r2 >= r1 && c2 >= c1 && (r1 != r2 || c1 != c2)) {
            sel->select(QItemSelection(indexOf(r1, c1), indexOf(r2, c2)), QItemSelectionModel::ClearAndSelect);
        } else {
            sel->clearSelection();
        }
    }
    viewport()->update();
}

void ctlFlexGrid::syncView()
{
    applySelection();
}

int ctlFlexGrid::TopRow() const
{
    const int r = rowAt(0);
    return r < 0 ? headerRows() : r + headerRows();
}

void ctlFlexGrid::setTopRow(int row)
{
    const QModelIndex index = indexOf(std::clamp(row, headerRows(), std::max(headerRows(), Rows() - 1)), std::max(m_col, headerCols()));
    if (index.isValid())
        scrollTo(index, QAbstractItemView::PositionAtTop);
}

int ctlFlexGrid::LeftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? headerCols() : c + headerCols();
}

void ctlFlexGrid::setLeftCol(int col)
{
    if (col < headerCols() || col >= Cols())
        return;
    horizontalScrollBar()->setValue(columnViewportPosition(col - headerCols()) + horizontalOffset());
}

// ---- sizes -------------------------------------------------------------------------------

int ctlFlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    const int h = m_rows[size_t(row)].heightTwips;
    return h >= 0 ? h : standardRowHeightTwips();
}

void ctlFlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= Rows())
        return;
    twips = std::max(twips, 0);
    if (twips > 0 && twips < m_rowHeightMin)
        twips = m_rowHeightMin;
    RowRec& rec = m_rows[size_t(row)];
    const int normalized = twips == standardRowHeightTwips() ? -1 : twips;
    if (rec.heightTwips == normalized)
        return;
    rec.heightTwips = normalized;
    applyRowHeight(row);
}

void ctlFlexGrid::applyRowHeight(int row)
{
    const int px = twipsToPixelsY(RowHeight(row));
    if (row < headerRows()) {
        horizontalHeader()->setFixedHeight(px);
        applyHeaderVisibility();
        return;
    }
    const int section = row - headerRows();
    if (section >= 0 && section < m_model->rowCount()) {
        if (px == 0)
            setRowHidden(section, true);
        else {
            if (isRowHidden(section))
                setRowHidden(section, false);
            QHeaderView* header = verticalHeader();
            if (header->sectionSize(section) != px) {
                // A header that updates works out the resized section's place on the screen,
                // which after the previous resize means walking every section above it: a fill
                // setting each row's height one by one took time growing with the square of
                // the rows. The table repaints the resized rows on its own.
                const bool updates = header->updatesEnabled();
                if (updates)
                    header->setUpdatesEnabled(false);
                header->resizeSection(section, px);
                if (updates)
                    header->setUpdatesEnabled(true);
            }
        }
    }
}

int ctlFlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    const int w = m_cols[size_t(col)].widthTwips;
    return w >= 0 ? w : standardColWidthTwips();
}

void ctlFlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].widthTwips = std::max(twips, 0);
    applyColWidth(col);
    emit shapeChanged();
}

void ctlFlexGrid::applyColWidth(int col)
{
    const int px = twipsToPixelsX(ColWidth(col));
    if (col < headerCols()) {
        verticalHeader()->setFixedWidth(px);
        applyHeaderVisibility();
        return;
    }
    const int section = col - headerCols();
    if (section < 0 || section >= m_model->columnCount())
        return;
    if (px == 0) {
        setColumnHidden(section, true);
    } else {
        if (isColumnHidden(section))
            setColumnHidden(section, false);
        setColumnWidth(section, px);
    }
}

QRect ctlFlexGrid::cellRect(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    if (row < headerRows() && col < headerCols())
        return QRect(frameWidth(), frameWidth(), verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
                     horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0);
    if (row < headerRows()) {
        const int section = col - headerCols();
        const QPoint origin = horizontalHeader()->mapTo(this, QPoint(0, 0));
        return QRect(origin.x() + horizontalHeader()->sectionViewportPosition(section), origin.y(),
                     horizontalHeader()->sectionSize(section), horizontalHeader()->height());
    }
    if (col < headerCols()) {
        const int section = row - headerRows();
        const QPoint origin = verticalHeader()->mapTo(this, QPoint(0, 0));
        return QRect(origin.x(), origin.y() + verticalHeader()->sectionViewportPosition(section),
                     verticalHeader()->width(), verticalHeader()->sectionSize(section));
    }
    const QRect r = visualRect(indexOf(row, col));
    return r.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

int ctlFlexGrid::CellLeft() const { return pixelsToTwipsX(cellRect(m_row, m_col).left()); }
int ctlFlexGrid::CellTop() const { return pixelsToTwipsY(cellRect(m_row, m_col).top()); }
int ctlFlexGrid::CellWidth() const { return pixelsToTwipsX(cellRect(m_row, m_col).width()); }
int ctlFlexGrid::CellHeight() const { return pixelsToTwipsY(cellRect(m_row, m_col).height()); }
int ctlFlexGrid::RowPos(int row) const { return pixelsToTwipsY(cellRect(row, std::max(0, m_col)).top()); }
int ctlFlexGrid::ColPos(int col) const { return pixelsToTwipsX(cellRect(std::max(0, m_row), col).left()); }

bool ctlFlexGrid::RowIsVisible(int row) const
{
    if (row < headerRows())
        return row >= 0 && row < Rows();
    const QRect r = cellRect(row, std::max(headerCols(), std::min(m_col, Cols() - 1)));
    const QRect area = QRect(viewport()->mapTo(this, QPoint(0, 0)), viewport()->size());
    return !r.isEmpty() && area.intersects(r);
}

bool ctlFlexGrid::ColIsVisible(int col) const
{
    if (col < headerCols())
        return col >= 0 && col < Cols();
    const QRect r = cellRect(std::max(headerRows(), std::min(m_row, Rows() - 1)), col);
    const QRect area = QRect(viewport()->mapTo(this, QPoint(0, 0)), viewport()->size());
    return !r.isEmpty() && area.intersects(r);
}

void ctlFlexGrid::setRowPosition(int row, int position)
{
    if (row < 0 || row >= Rows() || position < 0 || position >= Rows() || row == position)
        return;
    RowRec moved = std::move(m_rows[size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    m_rows.insert(m_rows.begin() + position, std::move(moved));
    rowsChanged(std::min(row, position), std::max(row, position));
    for (int r = std::min(row, position); r <= std::max(row, position); ++r)
        applyRowHeight(r);
}

void ctlFlexGrid::setColPosition(int col, int position)
{
    if (col < 0 || col >= Cols() || position < 0 || position >= Cols() || col == position)
        return;
    // A raw text is formatted by the column it was written to.
    formatPendingCells();
    auto moveIn = [&](auto& vec) {
        auto moved = std::move(vec[size_t(col)]);
        vec.erase(vec.begin() + col);
        vec.insert(vec.begin() + position, std::move(moved));
    };
    moveIn(m_cols);
    for (RowRec& row : m_rows)
        moveIn(row.cells);
    for (int c = 0; c < Cols(); ++c)
        applyColWidth(c);
    rowsChanged(0, Rows() - 1);
}

int ctlFlexGrid::ColAlignment(int col) const
{
    return col >= 0 && col < Cols() ? m_cols[size_t(col)].alignment : 0;
}

void ctlFlexGrid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].alignment = alignment;
    viewport()->update();
}

int ctlFlexGrid::FixedAlignment(int col) const
{
    return col >= 0 && col < Cols() ? m_cols[size_t(col)].fixedAlignment : 0;
}

void ctlFlexGrid::setFixedAlignment(int col, int alignment)
{
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].fixedAlignment = alignment;
    if (headerRows() > 0)
        m_model->cellChanged(0, col);
}

bool ctlFlexGrid::MergeRow(int row) const { return row >= 0 && row < Rows() && m_rows[size_t(row)].merge; }
void ctlFlexGrid::setMergeRow(int row, bool on) { if (row >= 0 && row < Rows()) m_rows[size_t(row)].merge = on; }
bool ctlFlexGrid::MergeCol(int col) const { return col >= 0 && col < Cols() && m_cols[size_t(col)].merge; }
void ctlFlexGrid::setMergeCol(int col, bool on) { if (col >= 0 && col < Cols()) m_cols[size_t(col)].merge = on; }

// ---- cell styles -------------------------------------------------------------------------

ctlFlexGrid::Cell* ctlFlexGrid::currentCell()
{
    return validCell(m_row, m_col) ? &m_rows[size_t(m_row)].cells[size_t(m_col)] : nullptr;
}

const ctlFlexGrid::Cell* ctlFlexGrid::currentCell() const
{
    return validCell(m_row, m_col) ? &m_rows[size_t(m_row)].cells[size_t(m_col)] : nullptr;
}

template <typename F>
void ctlFlexGrid::forEachStyledCell(F f)
{
    if (m_fillStyle == 1) {
        const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
        const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c)
                if (validCell(r, c))
                    f(m_rows[size_t(r)].cells[size_t(c)]);
        }
        rowsChanged(r1, r2);
        return;
    }
    if (Cell* cell = currentCell()) {
        f(*cell);
        cellChanged(m_row, m_col);
    }
}

namespace {
void setFlag(quint8& flags, quint8 bit, bool on)
{
    flags = on ? quint8(flags | bit) : quint8(flags & ~bit);
}
} // namespace

bool ctlFlexGrid::CellFontBold() const { const Cell* c = currentCell(); return c && (c->flags & Bold); }
bool ctlFlexGrid::CellFontItalic() const { const Cell* c = currentCell(); return c && (c->flags & Italic); }
bool ctlFlexGrid::CellFontUnderline() const { const Cell* c = currentCell(); return c && (c->flags & Underline); }
bool ctlFlexGrid::CellFontStrikeThrough() const { const Cell* c = currentCell(); return c && (c->flags & Strike); }

void ctlFlexGrid::setCellFontBold(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Bold, on); }); }
void ctlFlexGrid::setCellFontItalic(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Italic, on); }); }
void ctlFlexGrid::setCellFontUnderline(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Underline, on); }); }
void ctlFlexGrid::setCellFontStrikeThrough(bool on) { forEachStyledCell([on](Cell& c) { setFlag(c.flags, Strike, on); }); }

VbColor ctlFlexGrid::CellForeColor() const
{
    const Cell* c = currentCell();
    return c && (c->flags & HasFore) ? c->fore : 0;
}

void ctlFlexGrid::setCellForeColor(VbColor color)
{
    forEachStyledCell([color](Cell& c) {
        c.fore = color;
        setFlag(c.flags, HasFore, true);
    });
}

void ctlFlexGrid::setRowForeColor(int row, int col1, int col2, VbColor color)
{
    if (row < 0 || row >= Rows())
        return;
    bool any = false;
    for (int c = std::max(col1, 0); c <= col2; ++c) {
        if (!validCell(row, c))
            continue;
        Cell& cell = m_rows[size_t(row)].cells[size_t(c)];
        cell.fore = color;
        setFlag(cell.flags, HasFore, true);
        any = true;
    }
    if (any)
        rowsChanged(row, row);
}

VbColor ctlFlexGrid::CellBackColor() const
{
    const Cell* c = currentCell();
    return c && (c->flags & HasBack) ? c->back : 0;
}

void ctlFlexGrid::setCellBackColor(VbColor color)
{
    forEachStyledCell([color](Cell& c) {
        c.back = color;
        setFlag(c.flags, HasBack, true);
    });
}

void ctlFlexGrid::resetRowStyles(int row)
{
    if (row < 0 || row >= Rows())
        return;
    for (Cell& c : m_rows[size_t(row)].cells)
        c.flags &= kPending;
    rowsChanged(row, row);
}

// ---- looks -------------------------------------------------------------------------------

void ctlFlexGrid::applyPalette()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, vbColorToQColor(m_backColor));
    p.setColor(QPalette::Text, vbColorToQColor(m_foreColor));
    p.setColor(QPalette::Highlight, vbColorToQColor(m_backColorSel));
    p.setColor(QPalette::HighlightedText, vbColorToQColor(m_foreColorSel));
    p.setColor(QPalette::Inactive, QPalette::Highlight, vbColorToQColor(m_backColorSel));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, vbColorToQColor(m_foreColorSel));
    setPalette(p);
    QPalette hp = horizontalHeader()->palette();
    hp.setColor(QPalette::Button, vbColorToQColor(m_backColorFixed));
    hp.setColor(QPalette::Window, vbColorToQColor(m_backColorFixed));
    hp.setColor(QPalette::ButtonText, vbColorToQColor(m_foreColorFixed));
    horizontalHeader()->setPalette(hp);
    verticalHeader()->setPalette(hp);
    setShowGrid(m_gridLines != 0);
    viewport()->update();
}

void ctlFlexGrid::setForeColor(VbColor color) { m_foreColor = color; applyPalette(); }
void ctlFlexGrid::setBackColor(VbColor color) { m_backColor = color; applyPalette(); }
void ctlFlexGrid::setBackColorFixed(VbColor color) { m_backColorFixed = color; applyPalette(); }
void ctlFlexGrid::setForeColorFixed(VbColor color) { m_foreColorFixed = color; applyPalette(); }
void ctlFlexGrid::setBackColorSel(VbColor color) { m_backColorSel = color; applyPalette(); }
void ctlFlexGrid::setForeColorSel(VbColor color) { m_foreColorSel = color; applyPalette(); }
void ctlFlexGrid::setGridColor(VbColor color) { m_gridColor = color; applyPalette(); }
void ctlFlexGrid::setGridLines(int lines) { m_gridLines = lines; applyPalette(); }

void ctlFlexGrid::setHighLight(int mode)
{
    m_highLight = mode;
    applySelection();
}

void ctlFlexGrid::setScrollBars(int bars)
{
    m_scrollBars = bars;
    setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ctlFlexGrid::setAllowUserResizing(int mode)
{
    m_allowUserResizing = mode;
    horizontalHeader()->setSectionResizeMode((mode & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode((mode & 2) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void ctlFlexGrid::setWordWrap(bool on)
{
    m_wordWrap = on;
    QTableView::setWordWrap(on);
}

void ctlFlexGrid::setRedraw(bool on)
{
    if (m_redraw == on)
        return;
    m_redraw = on;
    setUpdatesEnabled(on);
    if (on) {
        m_model->rowsChanged(0, Rows() - 1);
        applySelection();
    }
}

void ctlFlexGrid::setFormatString(const QString& format)
{
    // "<Name|>Qty|^Notes": captions of row 0 separated by "|", with an alignment sign each.
    m_formatString = format;
    const QStringList parts = format.split(QLatin1Char('|'));
    if (format.isEmpty())
        return;
    if (Cols() < parts.size())
        setCols(int(parts.size()));
    for (int c = 0; c < parts.size(); ++c) {
        QString caption = parts[c];
        int align = -1;
        if (caption.startsWith(QLatin1Char('<'))) align = 1;
        else if (caption.startsWith(QLatin1Char('>'))) align = 7;
        else if (caption.startsWith(QLatin1Char('^'))) align = 4;
        if (align >= 0) {
            caption.remove(0, 1);
            setColAlignment(c, align);
        }
        if (Rows() > 0)
            setTextMatrix(0, c, caption);
    }
}

void ctlFlexGrid::setBorderStyle(int style)
{
    m_borderStyle = style;
    setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

void ctlFlexGrid::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    switch (pointer) {
    case 11: viewport()->setCursor(Qt::WaitCursor); break;
    case 0: case 1: viewport()->unsetCursor(); break;
    default: viewport()->setCursor(Qt::ArrowCursor); break;
    }
}

QPixmap ctlFlexGrid::Picture() { return grab(); }

// ---- rows as a whole ---------------------------------------------------------------------

void ctlFlexGrid::AddItem(const QString& item, int index)
{
    if (index < 0 || index > Rows())
        index = Rows();
    insertBlankRows(index, 1);
    const QStringList cells = item.split(QLatin1Char('\t'));
    for (int c = 0; c < cells.size() && c < Cols(); ++c)
        m_rows[size_t(index)].cells[size_t(c)].text = cells[c];
    rowsChanged(index, index);
}

bool ctlFlexGrid::RemoveItem(int index)
{
    if (index < 0 || index >= Rows())
        return false;
    // A grid keeps at least one row below its fixed rows.
    if (index >= m_fixedRows && Rows() - m_fixedRows <= 1)
        return false;
    removeRows(index, 1);
    return true;
}

void ctlFlexGrid::insertBlankRows(int at, int count)
{
    if (count <= 0 || at < 0 || at > Rows())
        return;
    const int hr = headerRows();
    const bool modelRows = at >= hr;
    if (modelRows)
        m_model->beginInsertRows({}, at - hr, at - hr + count - 1);
    else
        m_model->beginResetModel();
    std::vector<RowRec> fresh;
    fresh.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        fresh.push_back(newRow());
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    if (modelRows)
        m_model->endInsertRows();
    else
        m_model->endResetModel();
    if (m_row >= at)
        m_row += count;
    if (m_rowSel >= at)
        m_rowSel += count;
    m_row = std::min(m_row, Rows() - 1);
    m_rowSel = std::min(m_rowSel, Rows() - 1);
    for (int r = at; r < Rows(); ++r)
        if (m_rows[size_t(r)].heightTwips >= 0)
            applyRowHeight(r);
    applySelection();
}

void ctlFlexGrid::removeRows(int at, int count)
{
    if (count <= 0 || at < 0 || at >= Rows())
        return;
    count = std::min(count, Rows() - at);
    const int hr = headerRows();
    const bool modelRows = at >= hr;
    if (modelRows)
        m_model->beginRemoveRows({}, at - hr, at - hr + count - 1);
    else
        m_model->beginResetModel();
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    if (modelRows)
        m_model->endRemoveRows();
    else
        m_model->endResetModel();
    auto shift = [&](int& r) {
        if (r >= at + count)
            r -= count;
        else if (r >= at)
            r = at;
        r = std::clamp(r, 0, std::max(0, Rows() - 1));
    };
    shift(m_row);
    shift(m_rowSel);
    for (int r = at; r < Rows(); ++r)
        if (m_rows[size_t(r)].heightTwips >= 0)
            applyRowHeight(r);
    applySelection();
}

void ctlFlexGrid::copyWholeRow(int from, int to)
{
    if (from < 0 || from >= Rows() || to < 0 || to >= Rows() || from == to)
        return;
    const quint64 serial = m_rows[size_t(to)].serial;
    m_rows[size_t(to)] = m_rows[size_t(from)];
    m_rows[size_t(to)].serial = serial;
    applyRowHeight(to);
    rowsChanged(to, to);
}

void ctlFlexGrid::placeCurrent(int row, int col, int rowSel, int colSel)
{
    if (!validCell(row, col) || !validCell(rowSel, colSel))
        return;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    applySelection();
}

quint64 ctlFlexGrid::rowSerial(int row) const
{
    return row >= 0 && row < Rows() ? m_rows[size_t(row)].serial : 0;
}

int ctlFlexGrid::rowOfSerial(quint64 serial) const
{
    if (serial == 0)
        return -1;
    for (int r = 0; r < Rows(); ++r)
        if (m_rows[size_t(r)].serial == serial)
            return r;
    return -1;
}

void ctlFlexGrid::Clear()
{
    for (RowRec& row : m_rows)
        for (Cell& cell : row.cells) {
            cell.text.clear();
            cell.number = 0;
            cell.flags = 0;
        }
    rowsChanged(0, Rows() - 1);
}

void ctlFlexGrid::setSort(int code)
{
    if (code >= 1 && code <= 9)
        sortRows(code);
}

void ctlFlexGrid::sortRows(int code)
{
    int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
    if (r1 == r2) {
        r1 = m_fixedRows;
        r2 = Rows() - 1;
    }
    r1 = std::max(r1, m_fixedRows);
    if (r2 <= r1)
        return;
    const int c1 = std::max(0, std::min(m_col, m_colSel));
    const int c2 = std::min(Cols() - 1, std::max(m_col, m_colSel));

    const bool descending = code == GenericDescending || code == NumericDescending || code == NoCaseDescending
                            || code == StringDescending;
    const int keyCount = c2 - c1 + 1;
    // Each key cell is read once: the locale's number test is far dearer than a comparison.
    struct Key {
        const QString* text;
        bool numeric;
        double number;
    };
    const bool numbers = code >= GenericAscending && code <= NumericDescending;
    std::vector<Key> keys(size_t(r2 - r1 + 1) * size_t(std::max(0, keyCount)));
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            Key& k = keys[size_t(r - r1) * size_t(keyCount) + size_t(c - c1)];
            k.text = &cellText(r, c);
            k.numeric = numbers && looksNumeric(*k.text);
            k.number = numbers ? (k.numeric ? sortNumber(*k.text) : vb::Val(*k.text)) : 0.0;
        }
    }
    auto compareKeys = [code](const Key& a, const Key& b) -> int {
        switch (code) {
        case GenericAscending: case GenericDescending:
            if (a.numeric && b.numeric)
                return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
            return a.text->compare(*b.text, Qt::CaseInsensitive);
        case NumericAscending: case NumericDescending:
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        case NoCaseAscending: case NoCaseDescending:
            return a.text->compare(*b.text, Qt::CaseInsensitive);
        default:
            return a.text->compare(*b.text, Qt::CaseSensitive);
        }
    };

    std::vector<int> order(size_t(r2 - r1 + 1));
    std::iota(order.begin(), order.end(), r1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (code == SortCustom) {
            int cmp = 0;
            emit Compare(a, b, cmp);
            return cmp < 0;
        }
        for (int i = 0; i < keyCount; ++i) {
            int cmp = compareKeys(keys[size_t(a - r1) * size_t(keyCount) + size_t(i)], keys[size_t(b - r1) * size_t(keyCount) + size_t(i)]);
            if (descending)
                cmp = -cmp;
            if (cmp != 0)
                return cmp < 0;
        }
        return false;
    });
    std::vector<RowRec> sorted;
    sorted.reserve(order.size());
    for (int r : order)
        sorted.push_back(std::move(m_rows[size_t(r)]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + r1);
    for (int r = r1; r <= r2; ++r)
        applyRowHeight(r);
    rowsChanged(r1, r2);
}

// ---- keyboard and mouse ------------------------------------------------------------------

void ctlFlexGrid::navigate(int key, Qt::KeyboardModifiers mods)
{
    const bool extend = mods & Qt::ShiftModifier;
    int row = extend ? m_rowSel : m_row;
    int col = extend ? m_colSel : m_col;
    const int firstRow = m_fixedRows, lastRow = Rows() - 1;
    const int firstCol = m_fixedCols, lastCol = Cols() - 1;
    if (lastRow < firstRow || lastCol < firstCol)
        return;
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    switch (key) {
    case 37: --col; while (col > firstCol && isColumnHidden(col - headerCols())) --col; break;
    case 39: ++col; while (col < lastCol && isColumnHidden(col - headerCols())) ++col; break;
    case 38: --row; break;
    case 40: ++row; break;
    case 33: row -= page; break;
    case 34: row += page; break;
    case 36: col = firstCol; if (mods & Qt::ControlModifier) row = firstRow; break;
    case 35: col = lastCol; if (mods & Qt::ControlModifier) row = lastRow; break;
    default: return;
    }
    row = std::clamp(row, firstRow, lastRow);
    col = std::clamp(col, firstCol, lastCol);
    setCurrentCell(row, col, extend);
    const QModelIndex index = indexOf(row, col);
    if (index.isValid())
        scrollTo(index);
}

void ctlFlexGrid::keyPressEvent(QKeyEvent* event)
{
    int keyCode = VirtualKeyCode(event);
    int shift = ShiftFlags(event->modifiers());
    emit KeyDown(keyCode, shift);
    if (keyCode == 9) {
        // Tab keeps its usual meaning: the focus moves on.
        QTableView::keyPressEvent(event);
        return;
    }
    if (keyCode != 0)
        navigate(keyCode, event->modifiers());
    const QString text = event->text();
    if (text.size() == 1 && keyCode != 9 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && event->key() != Qt::Key_Delete) {
        int ascii = text.at(0).unicode();
        emit KeyPress(ascii);
    }
    event->accept();
}

void ctlFlexGrid::keyReleaseEvent(QKeyEvent* event)
{
    int keyCode = VirtualKeyCode(event);
    int shift = ShiftFlags(event->modifiers());
    emit KeyUp(keyCode, shift);
    event->accept();
}

void ctlFlexGrid::cellAt(const QPoint& viewportPos, int& row, int& col) const
{
    const int r = rowAt(viewportPos.y());
    const int c = columnAt(viewportPos.x());
    row = r < 0 ? -1 : r + headerRows();
    col = c < 0 ? -1 : c + headerCols();
}

void ctlFlexGrid::setMouseCell(const QPoint& viewportPos)
{
    cellAt(viewportPos, m_mouseRow, m_mouseCol);
}

void ctlFlexGrid::emitMouse(int which, QMouseEvent* event, const QPoint& gridPos)
{
    int button = which == 1 ? MouseButtonFlags(event->buttons()) : MouseButtonFlags(event->button() | event->buttons());
    if (which == 0 || which == 2)
        button = MouseButtonFlags(event->button());
    int shift = ShiftFlags(event->modifiers());
    float x = float(pixelsToTwipsX(gridPos.x()));
    float y = float(pixelsToTwipsY(gridPos.y()));
    if (which == 0)
        emit MouseDown(button, shift, x, y);
    else if (which == 1)
        emit MouseMove(button, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

void ctlFlexGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    setMouseCell(pos);
    if (event->button() == Qt::LeftButton && m_mouseRow >= 0 && m_mouseCol >= 0) {
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        setCurrentCell(m_mouseRow, m_mouseCol, extend);
        m_dragSelecting = true;
    }
    emitMouse(0, event, viewport()->mapTo(this, pos));
    event->accept();
}

void ctlFlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setMouseCell(pos);
    if (m_dragSelecting && (event->buttons() & Qt::LeftButton) && m_mouseRow >= 0 && m_mouseCol >= 0)
        setCurrentCell(m_mouseRow, m_mouseCol, true);
    emitMouse(1, event, viewport()->mapTo(this, pos));
    event->accept();
}

void ctlFlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setMouseCell(pos);
    m_dragSelecting = false;
    emitMouse(2, event, viewport()->mapTo(this, pos));
    emit Click();
    event->accept();
}

void ctlFlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    setMouseCell(event->position().toPoint());
    emit DblClick();
    event->accept();
}

bool ctlFlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool horizontal = watched == horizontalHeader()->viewport();
    const bool vertical = watched == verticalHeader()->viewport();
    if (!horizontal && !vertical)
        return QTableView::eventFilter(watched, event);
    QHeaderView* header = horizontal ? horizontalHeader() : verticalHeader();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = me->position().toPoint();
        const int section = header->logicalIndexAt(horizontal ? pos.x() : pos.y());
        if (horizontal) {
            m_mouseRow = 0;
            m_mouseCol = section < 0 ? -1 : section + headerCols();
        } else {
            m_mouseCol = 0;
            m_mouseRow = section < 0 ? -1 : section + headerRows();
        }
        const QPoint gridPos = header->viewport()->mapTo(this, pos);
        if (event->type() == QEvent::MouseButtonPress) {
            setFocus(Qt::MouseFocusReason);
            // A press on the header row selects the whole column, one on the line-number
            // column the whole row, as the windows' column menu and row popups expect.
            if (me->button() == Qt::LeftButton && section >= 0) {
                if (horizontal && Rows() > m_fixedRows) {
                    setCurrentCell(m_fixedRows, m_mouseCol, false);
                    setCurrentCell(Rows() - 1, m_mouseCol, true);
                } else if (vertical && Cols() > m_fixedCols) {
                    setCurrentCell(m_mouseRow, m_fixedCols, false);
                    setCurrentCell(m_mouseRow, Cols() - 1, true);
                }
            }
            emitMouse(0, me, gridPos);
        } else if (event->type() == QEvent::MouseMove) {
            emitMouse(1, me, gridPos);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            emitMouse(2, me, gridPos);
            emit Click();
        } else {
            emit DblClick();
        }
        return false;
    }
    case QEvent::Leave:
        m_mouseRow = m_mouseCol = -1;
        return false;
    default:
        return QTableView::eventFilter(watched, event);
    }
}

bool ctlFlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        m_mouseRow = m_mouseCol = -1;
    return QTableView::viewportEvent(event);
}

void ctlFlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    emit Scroll();
}

void ctlFlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void ctlFlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

} // namespace cw
