/*
 * Answers the view's questions about a cell and tells the view when cells change. cellData works
 * in grid coordinates, which count the header row and column, while the view's indexes start after
 * them; so the callers in the class add headerRows() and headerCols() on the way in, and
 * cellChanged and rowsChanged subtract them on the way out. Texts come from the grid's cellText,
 * so a pending cell is formatted when the view first asks for it.
 */
#include "controls/ctlFlexGridModel.h"

#include "platform/VbValue.h"

#include <QHeaderView>

namespace cw {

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
    // Callers work out numericText for code 9 alone, so another code outside 0 to 8 comes in with
    // false and is placed left.
    default: return (numericText ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

bool looksNumeric(const QString& text)
{
    return !text.isEmpty() && vb::IsNumeric(text);
}

QVariant FlexGridModel::cellData(int row, int col, int role) const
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
        // Fixed cells beyond the headers are drawn by the view as ordinary cells and need the
        // fixed colour from here: with one header row and m_fixedRows at 2, that is row 1.
        if (fixed && row >= m_grid->headerRows() && col >= m_grid->headerCols())
            return vbColorToQColor(m_grid->m_backColorFixed);
        return {};
    case Qt::FontRole: {
        // An empty answer leaves the view's own font in use.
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
void FlexGridModel::cellChanged(int row, int col)
{
    // The corner cell, in both a header row and a header column, matches no branch below, so
    // nothing is sent for it.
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

void FlexGridModel::rowsChanged(int first, int last)
{
    const int hr = m_grid->headerRows();
    if (first < hr) {
        m_grid->horizontalHeader()->viewport()->update();
        first = hr;
    }
    // With one header row, a change of grid rows 0 to 4 repaints the header and then reports model
    // rows 0 to 3. A run inside the header rows ends here, as first now lies past last.
    if (last >= first && columnCount() > 0) {
        emit dataChanged(index(first - hr, 0), index(last - hr, columnCount() - 1));
        m_grid->verticalHeader()->viewport()->update();
    }
}

} // namespace cw
