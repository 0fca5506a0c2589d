/*
 * Keeps row heights and column widths in twips, applies them to the view in pixels and works out
 * where cells lie. A negative stored size stands for the standard one, which RowHeight and
 * ColWidth put in its place. The setters store a size and pass it to applyRowHeight or
 * applyColWidth, which give it to a header or to a section of the view and hide a section of size
 * 0. cellRect finds a cell's rectangle in the grid's own pixels, and the position and visibility
 * answers rest on it. Moving a row or column moves its record, after which the sizes are applied
 * again, since the view's sections stay in place.
 */
#include "controls/ctlFlexGrid.h"

#include "controls/ctlFlexGridModel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace cw {

namespace {

// The result is always above zero, so the divisions by it hold even without a screen.
double screenDpi(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

// There are 1440 twips to an inch: 15 to a pixel at 96 dpi, 12 at 120 dpi.
double twipsPerPixelX() { return 1440.0 / screenDpi(true); }
double twipsPerPixelY() { return 1440.0 / screenDpi(false); }
// Rounding makes the way there and back inexact: at 96 dpi 100 twips become 7 pixels, and those
// 105 twips. A size under half a pixel, such as 7 twips, becomes 0 and hides its row or column.
int twipsToPixelsX(double twips) { return int(std::lround(twips / twipsPerPixelX())); }
int twipsToPixelsY(double twips) { return int(std::lround(twips / twipsPerPixelY())); }
int pixelsToTwipsX(int pixels) { return int(std::lround(pixels * twipsPerPixelX())); }
int pixelsToTwipsY(int pixels) { return int(std::lround(pixels * twipsPerPixelY())); }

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
    // A height of 0 hides the row and is exempt from the minimum; a negative one has already
    // become 0.
    if (twips > 0 && twips < m_rowHeightMin)
        twips = m_rowHeightMin;
    RowRec& rec = m_rows[size_t(row)];
    // The standard height is stored as -1, so such a row follows the standard if that changes.
    const int normalized = twips == standardRowHeightTwips() ? -1 : twips;
    if (rec.heightTwips == normalized)
        return;
    rec.heightTwips = normalized;
    applyRowHeight(row);
}

void ctlFlexGrid::applyRowHeight(int row)
{
    const int px = twipsToPixelsY(RowHeight(row));
    // A header row has no section of its own: its height is that of the whole horizontal header.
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
            // The section is shown before it is measured, because a hidden one reports size 0 and
            // a resize would not show it.
            if (isRowHidden(section))
                setRowHidden(section, false);
            QHeaderView* header = verticalHeader();
            if (header->sectionSize(section) != px) {
                // A header that updates works out the resized section's place on the screen,
                // which after the previous resize means walking every section above it: a fill
                // setting each row's height one by one took time growing with the square of
                // the rows. The table repaints the resized rows on its own.
                const bool updates = header->updatesEnabled();
                // Updates are switched back on only if they were on before, so a caller that has
                // turned them off keeps them off.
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
    // Unlike a row's height, the standard width is stored as a plain number here, and shapeChanged
    // goes out even when the width stays the same.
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
        // As with rows, a column coming back from width 0 must be shown again before its new width
        // can be seen.
        if (isColumnHidden(section))
            setColumnHidden(section, false);
        setColumnWidth(section, px);
    }
}

// The corner, the two headers and the body are separate widgets, so each kind of cell is measured
// in its own and mapped to the grid. A cell that doesn't exist or is hidden gives an empty
// rectangle; one scrolled away lies outside the visible area.
QRect ctlFlexGrid::cellRect(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    // The corner has no section to ask, so its rectangle starts inside the frame and takes its
    // sides from the headers; a hidden header makes its side 0.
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
// cellRect needs a whole cell, so the current column stands in, or column 0 if there is none.
int ctlFlexGrid::RowPos(int row) const { return pixelsToTwipsY(cellRect(row, std::max(0, m_col)).top()); }
int ctlFlexGrid::ColPos(int col) const { return pixelsToTwipsX(cellRect(std::max(0, m_row), col).left()); }

bool ctlFlexGrid::RowIsVisible(int row) const
{
    if (row < headerRows())
        return row >= 0 && row < Rows();
    const QRect r = cellRect(row, std::max(headerCols(), std::min(m_col, Cols() - 1)));
    // Both rectangles are in the grid's coordinates, so they can be compared. Any overlap will do:
    // a cell cut by the viewport's edge still counts.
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
    // position is the row's index after the move: in A B C D E, moving 1 to 3 gives A C D B E, and
    // moving 3 to 1 gives A D B C E.
    m_rows.erase(m_rows.begin() + row);
    m_rows.insert(m_rows.begin() + position, std::move(moved));
    // Only the rows between the two places have shifted, so the repaint and the heights stop
    // there.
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
    // The column records and every row's cells are shifted in the same way, because a cell finds
    // its column's width, alignment and formatter by its index.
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
    // This asks the model directly, not through the grid's cellChanged, so the header is repainted
    // even while m_redraw is off.
    if (headerRows() > 0)
        m_model->cellChanged(0, col);
}

// The merge marks are only stored and read back here; setting one repaints nothing.
bool ctlFlexGrid::MergeRow(int row) const { return row >= 0 && row < Rows() && m_rows[size_t(row)].merge; }
void ctlFlexGrid::setMergeRow(int row, bool on) { if (row >= 0 && row < Rows()) m_rows[size_t(row)].merge = on; }
bool ctlFlexGrid::MergeCol(int col) const { return col >= 0 && col < Cols() && m_cols[size_t(col)].merge; }
void ctlFlexGrid::setMergeCol(int col, bool on) { if (col >= 0 && col < Cols()) m_cols[size_t(col)].merge = on; }

} // namespace cw
