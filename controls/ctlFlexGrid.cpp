/*
 * Keeps a grid's rows and columns in its own vectors and shows them in a table view through
 * FlexGridModel. Rows and columns drawn by the header views are not part of the model, so a model
 * index is the grid index less headerRows() or headerCols(). A change of shape is wrapped in the
 * model's begin and end calls, after which the current cell, the section sizes and the shown
 * selection are brought back into line. Each row record carries its cells, height and a serial;
 * sorting moves whole records, while copying leaves the serial with its place.
 */
#include "controls/ctlFlexGrid.h"

#include "controls/FigureColumns.h"
#include "controls/ctlFlexGridModel.h"

#include "platform/VbValue.h"

#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace cw {

namespace {

constexpr int kStandardRowHeightTwips = 285;
constexpr int kStandardColWidthTwips = 960;

// Number of a cell for the numeric sorts: the locale's reading when it is a number, else the
// leading number of the text.
double sortNumber(const QString& text)
{
    // A text may pass the test and still fail to convert; the error is swallowed so that a sort
    // goes on with the leading number.
    if (looksNumeric(text)) {
        try {
            return vb::CDbl(text);
        } catch (const vb::ConversionError&) {
        }
    }
    return vb::Val(text);
}

} // namespace

ctlFlexGrid::ctlFlexGrid(QWidget* parent) : QTableView(parent)
{
    // Columns come first because newRow sizes its cells from them. The rows must exist before the
    // model is attached and the view asks for them.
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
    // Without a minimum of 0 the style's own lower limit would keep a row or column from being
    // narrowed to nothing.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(twipsToPixelsY(kStandardRowHeightTwips));
    horizontalHeader()->setDefaultSectionSize(twipsToPixelsX(kStandardColWidthTwips));
    horizontalHeader()->setFixedHeight(twipsToPixelsY(kStandardRowHeightTwips));
    verticalHeader()->setFixedWidth(twipsToPixelsX(kStandardColWidthTwips));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Mouse events over a header go to that header's viewport, not to the table, so the grid has
    // to filter them there.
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

// Serials count upwards and are not handed out twice, so a remembered serial cannot come to mean a
// newer row.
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

// Grows or cuts the grid at its end. Rows that stay keep their records and serials; growing again
// after a cut gives fresh rows, not the old ones.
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
        // The range is given in model rows, header rows left out. With one header row, growing
        // from 2 to 5 announces model rows 1 to 3. If only header rows are added, last falls below
        // first and the model is told nothing.
        const int first = std::max(old, hr) - hr;
        const int last = rows - 1 - hr;
        if (last >= first)
            m_model->beginInsertRows({}, first, last);
        for (int r = old; r < rows; ++r)
            m_rows.push_back(newRow());
        if (last >= first)
            m_model->endInsertRows();
    } else {
        // The same conversion for the rows that go: from 5 down to 2 with one header row, model
        // rows 1 to 3 are removed.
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
            // One queued call serves several sheds. If the rows were already released by a growing
            // grid, the call finds an empty store and does nothing. With this as context, it is
            // dropped when the grid is destroyed.
            if (!m_shedQueued) {
                m_shedQueued = true;
                QTimer::singleShot(0, this, [this] { releaseShedRows(); });
            }
        }
        // Shed rows were moved out above and leave only emptied records here; in a small cut the
        // rows are freed right away.
        m_rows.resize(size_t(rows));
        if (last >= first)
            m_model->endRemoveRows();
    }
    if (m_fixedRows > rows)
        m_fixedRows = rows;
    // The current cell is held inside the grid, or at row 0 when no rows are left.
    if (m_row >= rows || m_rowSel >= rows) {
        m_row = std::clamp(m_row, 0, std::max(0, rows - 1));
        m_rowSel = std::clamp(m_rowSel, 0, std::max(0, rows - 1));
    }
    // Runs only after growing, as the range is empty otherwise. A height below 0 means that the
    // row has none of its own.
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
    // Swapping with a temporary gives the memory back; clear() would keep the vector's capacity.
    std::vector<RowRec>().swap(m_shedRows);
}

// Works as setRows does, but across every row: a row must have exactly as many cells as the grid
// has columns, since cells are reached by index.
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
        // Done between the begin and end calls, so the view never sees the new column count with
        // rows of the old length.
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

// Moving the border between header and body gives each model row another meaning, so the model is
// reset instead of having rows inserted or removed.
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
    // Row 0 may just have passed between header and body, so its height is applied even if it has
    // none of its own.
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
    // A first row of height 0 hides the header altogether. The row count is tested first, so the
    // height is not asked for in an empty grid.
    horizontalHeader()->setVisible(headerRows() > 0 && Rows() > 0 && RowHeight(0) > 0);
    verticalHeader()->setVisible(headerCols() > 0 && Cols() > 0 && ColWidth(0) > 0);
}

// ---- rows as a whole ---------------------------------------------------------------------

void ctlFlexGrid::AddItem(const QString& item, int index)
{
    // An index equal to Rows() is valid and appends; anything outside the grid appends too.
    if (index < 0 || index > Rows())
        index = Rows();
    insertBlankRows(index, 1);
    // Tabs part the columns, beginning with column 0. Texts beyond the last column are dropped,
    // and columns without a text stay blank.
    const QStringList cells = item.split(QLatin1Char('\t'));
    for (int c = 0; c < cells.size() && c < Cols(); ++c)
        m_rows[size_t(index)].cells[size_t(c)].text = cells[c];
    // The texts were written past the model, after its insert had been announced, so the view must
    // be told again.
    rowsChanged(index, index);
}

// removeRows has no such lower limit, so callers that use it directly, such as DeleteGridRows,
// fill the grid up again themselves.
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
    // A row put among the header rows has no model index, so the whole model is reset in that
    // case.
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
    // The current row and the selection's end stay on their records: with a row inserted at 2,
    // current row 2 becomes 3. A caller who wants the new row current uses placeCurrent.
    if (m_row >= at)
        m_row += count;
    if (m_rowSel >= at)
        m_rowSel += count;
    m_row = std::min(m_row, Rows() - 1);
    m_rowSel = std::min(m_rowSel, Rows() - 1);
    // Every row from here down now sits in another section, so its own height has to be applied
    // anew.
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
    // Keeps a position on its record or, if that went, on the row that took its place. Removing
    // rows 2 to 4 turns 6 into 3 and 3 into 2, and leaves 1. If nothing follows, the clamp brings
    // it to the new last row.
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
    // The target keeps its own serial. A copied one would stand twice in the grid, and rowOfSerial
    // would find only the upper row.
    const quint64 serial = m_rows[size_t(to)].serial;
    m_rows[size_t(to)] = m_rows[size_t(from)];
    m_rows[size_t(to)].serial = serial;
    applyRowHeight(to);
    rowsChanged(to, to);
}

// Sets all four values in one step, so none is changed as a side effect of setting another. If
// either corner lies outside the grid, nothing changes.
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

// A row outside the grid gives 0, which rowOfSerial answers with -1, so the two can be chained
// without a range check.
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

// Only the cells' contents go; the number of rows, their heights and their serials remain.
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

// Codes outside 1 to 9 are ignored without a word.
void ctlFlexGrid::setSort(int code)
{
    if (code >= 1 && code <= 9)
        sortRows(code);
}

void ctlFlexGrid::sortRows(int code)
{
    int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
    // A selection within one row means the whole grid below the fixed rows; a longer one limits
    // the sort to the rows it covers.
    if (r1 == r2) {
        r1 = m_fixedRows;
        r2 = Rows() - 1;
    }
    r1 = std::max(r1, m_fixedRows);
    if (r2 <= r1)
        return;
    // The selected columns are the keys, from left to right: a later one counts only where those
    // before it are equal.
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
    // Relies on the generic and numeric codes being consecutive; text sorts skip the number
    // reading.
    const bool numbers = code >= GenericAscending && code <= NumericDescending;
    std::vector<Key> keys(size_t(r2 - r1 + 1) * size_t(std::max(0, keyCount)));
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            // Keys lie row after row in one flat table. With r1 = 1, c1 = 2 and three key columns,
            // cell (4, 3) is entry 3 * 3 + 1 = 10.
            Key& k = keys[size_t(r - r1) * size_t(keyCount) + size_t(c - c1)];
            // Points into the grid's own texts, so the records must not move before the order is
            // settled.
            k.text = &cellText(r, c);
            k.numeric = numbers && looksNumeric(*k.text);
            k.number = numbers ? (k.numeric ? sortNumber(*k.text) : vb::Val(*k.text)) : 0.0;
        }
    }
    auto compareKeys = [code](const Key& a, const Key& b) -> int {
        switch (code) {
        case GenericAscending: case GenericDescending:
            // Two numbers compare by value, so 9 comes before 10; if either is no number both
            // compare as text, and "10" comes before "9a".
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
    // Stable, so rows with equal keys keep their order. Descending negates the comparison instead
    // of reversing the result, which keeps that true there as well.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (code == SortCustom) {
            int cmp = 0;
            // The handler gets the row numbers from before the sort and must answer through cmp
            // before the signal returns. Left at 0, the rows count as equal.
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
    // Whole records move, serials included, so a row remembered by its serial is still found after
    // the sort. The current row stays where it was by number.
    for (int r : order)
        sorted.push_back(std::move(m_rows[size_t(r)]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + r1);
    // Heights moved with the records, but the header's sections did not.
    for (int r = r1; r <= r2; ++r)
        applyRowHeight(r);
    rowsChanged(r1, r2);
}

} // namespace cw
