/*
 * Moves the current cell and the selection, and turns keys, mouse and scrolling into the grid's
 * signals. m_row and m_col hold the current cell, m_rowSel and m_colSel the opposite corner of the
 * selection. Keys, presses, drags and clicks on the headers end in setCurrentCell, which changes
 * these four and has applySelection copy them into the view's selection model. Positions are grid
 * coordinates with the headers counted, and indexOf turns them into model indexes. The mouse
 * handlers store the cell under the pointer before they send a signal.
 */
#include "controls/ctlFlexGrid.h"

#include "controls/ctlFlexGridModel.h"

#include "platform/KeyCodes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace cw {

// With extend the far corner moves and SelChange is the one signal. Without it the selection
// shrinks to the new cell: LeaveCell goes out while m_row and m_col still name the old cell, the
// other signals once they name the new one. A plain move to the current cell only drops a wider
// selection, as from (2,1)-(5,3) back to (2,1).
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
    // A LeaveCell handler may move the cell itself. The flag keeps that nested move from sending
    // LeaveCell again without end; the outer move then goes on to its own target.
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

// The current cell stays where it is, and the far corner keeps its column.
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
    // Header cells have no model index: with one header row and one header column, grid cell (3,2)
    // is model index (2,1), and (0,2) gives an invalid index.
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
    // With its signals blocked, the selection model does not set off the view's own reactions to a
    // new current cell or selection. That includes their repaint, so the update() at the end is
    // needed.
    const QSignalBlocker block(sel);
    sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (m_highLight == 0 || Rows() <= headerRows() || Cols() <= headerCols()) {
        sel->clearSelection();
    } else {
        // The range may start in a header, which has no index, so its start is raised to the first
        // cell after the headers: rows 0 to 4 with one header row become 1 to 4.
        const int r1 = std::max(std::min(m_row, m_rowSel), headerRows());
        const int r2 = std::max(m_row, m_rowSel);
        const int c1 = std::max(std::min(m_col, m_colSel), headerCols());
        const int c2 = std::max(m_col, m_colSel);
        // A single cell is shown as the current cell alone, without a selection.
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
    // rowAt gives -1 when no row lies at the top edge, as in a grid with nothing below its
    // headers.
    const int r = rowAt(0);
    return r < 0 ? headerRows() : r + headerRows();
}

void ctlFlexGrid::setTopRow(int row)
{
    // The inner max keeps clamp's upper bound from falling below its lower one when the grid has
    // header rows alone; the index is then invalid and nothing scrolls.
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
    // The viewport position counts from the visible edge, so the current offset is added to get
    // the distance from the first column: 180 + 120 = 300.
    horizontalScrollBar()->setValue(columnViewportPosition(col - headerCols()) + horizontalOffset());
}

// ---- keyboard and mouse ------------------------------------------------------------------

void ctlFlexGrid::navigate(int key, Qt::KeyboardModifiers mods)
{
    // With Shift the move starts from the far corner and carries it along; without Shift it starts
    // from the current cell.
    const bool extend = mods & Qt::ShiftModifier;
    int row = extend ? m_rowSel : m_row;
    int col = extend ? m_colSel : m_col;
    const int firstRow = m_fixedRows, lastRow = Rows() - 1;
    const int firstCol = m_fixedCols, lastCol = Cols() - 1;
    // Without a cell past the fixed ones there is nowhere to go, and the clamps below need a lower
    // bound no greater than the upper.
    if (lastRow < firstRow || lastCol < firstCol)
        return;
    // A page is one row less than fits: 400 pixels at 20 a row make 19. It is at least 1, so the
    // key moves even in a very low grid.
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    switch (key) {
    // Hidden columns are stepped over; the scan stops at the first or last column even if that one
    // is hidden.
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
    // setCurrentCell does not scroll when it extends the selection, so the moved corner is brought
    // into view here.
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
    // KeyPress is for typed characters: one character of text, without Ctrl or Alt, so "a" sends
    // 97. It goes out after navigate, when the cell has already moved.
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

// which is 0 for a press, 1 for a move and 2 for a release. A move reports the buttons held down,
// a press or release the one button that changed. gridPos must be relative to the grid, not to the
// viewport, and is sent in twips.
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
    // The cell moves before MouseDown goes out, so a handler finds the new one current. A press
    // past the last row or column moves nothing but is still reported.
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
    // Only a drag begun on a cell extends the selection. When the pointer runs past the cells, the
    // selection keeps its last corner.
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
    // Qt sends this event in place of the second press, so no MouseDown goes out for it; the
    // release that follows still sends MouseUp and Click.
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
        // The header's section counts from the first column or row after the headers: with one
        // header column, section 2 is grid column 3. Past the last section the position is -1.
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
                    // The first call sets the current cell, the second stretches the selection
                    // from it: with one fixed row and ten rows, rows 1 to 9.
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
        // The header still gets the event, so its own handling, such as resizing a section by
        // dragging, goes on.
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
    // The view scrolls first, so a Scroll handler that reads TopRow or LeftCol gets the new
    // position.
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
