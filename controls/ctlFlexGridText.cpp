/*
 * Reads and writes the cells' texts, formats them when they are needed and gathers them for
 * printing and for Clip. A cell holds a finished text, or a raw text or number marked as pending,
 * which cellText turns into a finished one on first reading. The matrix setters share one path:
 * check the cell, stop if nothing changes, replace text, number and pending mark together, then
 * call cellChanged. TextArray, setText and the Clip methods go through TextMatrix and
 * setTextMatrix, so the same checks hold for them.
 */
#include "controls/ctlFlexGrid.h"

#include "controls/FigureColumns.h"
#include "controls/ctlFlexGridModel.h"

#include "platform/Printing.h"
#include "platform/VbValue.h"

#include <QHeaderView>

#include <algorithm>

namespace cw {

PrintedTable ctlFlexGrid::printedTable() const
{
    PrintedTable table;
    QList<int> shown;
    for (int c = 0; c < Cols(); ++c) {
        // A header column is shown by the vertical header and has no section in the view, so its
        // state is read there.
        const bool hidden = c < headerCols() ? verticalHeader()->isHidden() || ColWidth(c) == 0
                                             : isColumnHidden(c - headerCols()) || ColWidth(c) == 0;
        if (!hidden) {
            shown << c;
            table.widths << ColWidth(c);
        }
    }
    // Fixed columns don't count, so a row with nothing but its line number is blank.
    const auto rowHasText = [&](int r) {
        for (int c : shown)
            if (c >= FixedCols() && !cellText(r, c).trimmed().isEmpty())
                return true;
        return false;
    };
    // A grid keeps blank rows below its last line for the next ones typed.
    int last = Rows() - 1;
    // The scan goes up from the bottom and stops at the first row with text, so blank rows between
    // filled ones are printed.
    while (last >= FixedRows() && !rowHasText(last))
        --last;
    if (headerRows() > 0 && !horizontalHeader()->isHidden())
        for (int c : shown)
            table.header << cellText(0, c);
    // With one fixed row and the last text in row 4 this is 4 rows; in a blank grid last ends just
    // above the first row and the count is 0.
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
            // One struck or bold cell outside the fixed columns marks the whole printed row.
            row.struck = row.struck || (c >= FixedCols() && (flags & Strike));
            row.bold = row.bold || (c >= FixedCols() && (flags & Bold));
            // One text that is not a figure lets the whole column wrap, and later rows don't
            // change that; blank cells decide nothing.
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
    // A pending cell is written even if the texts match: a pending number has an empty text, so
    // setting an empty text would otherwise leave the number to appear later.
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
    // Only a cell still waiting can be compared, since formatting replaces the raw text.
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
    // Numbers waiting in a column that had no formatter stay pending and are formatted by the new
    // one.
    m_cols[size_t(col)].numberFormatter = std::move(formatter);
}

void ctlFlexGrid::formatPendingCells()
{
    for (RowRec& row : m_rows)
        for (size_t c = 0; c < row.cells.size(); ++c)
            if (row.cells[c].flags & kPending)
                formatCell(row.cells[c], int(c));
}

// The caller must pass a valid cell, as nothing is checked here. The reference points into the
// cell itself, so a later write to the cell changes the text behind it.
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
        // Without a formatter, 15 digits hide the rounding of binary fractions: 0.1 + 0.2 reads
        // 0.3.
        cell.text = format ? format(cell.number) : QString::number(cell.number, 'g', 15);
        cell.number = 0;
    } else if (m_textFormatter) {
        // Without a text formatter the raw text stands as it is, now no longer pending.
        cell.text = m_textFormatter(col, cell.text);
    }
}

QString ctlFlexGrid::TextArray(int index) const
{
    if (Cols() <= 0 || index < 0)
        return QString();
    // Cells are counted row by row: with 5 columns, index 12 is row 2, column 2. An index past the
    // last cell gives a row that TextMatrix turns down.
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
        // The selection may run up or left from the current cell, so its corners are put in order
        // first.
        const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
        const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                setTextMatrix(r, c, text);
        return;
    }
    setTextMatrix(m_row, m_col, text);
}

// Rows are parted by a carriage return and cells by a tab, with none after the last: two rows of
// two cells read a, tab, b, return, c, tab, d.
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
    // The pairs go first; otherwise each would turn into two breaks and leave a blank line between
    // rows.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    normal.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = normal.split(QLatin1Char('\r'));
    // The selection bounds the paste: text beyond it is dropped, and selected cells the text
    // doesn't reach keep theirs.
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
    // While m_redraw is off the cells still change, but the view isn't told.
    if (m_redraw)
        m_model->cellChanged(row, col);
}

void ctlFlexGrid::rowsChanged(int first, int last)
{
    // A grid without rows asks for 0 to -1, as setColPosition does, and that run is dropped here.
    if (m_redraw && first <= last)
        m_model->rowsChanged(first, last);
}

} // namespace cw
