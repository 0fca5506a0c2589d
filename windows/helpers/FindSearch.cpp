/*
 * Searches a grid or a tree one press at a time. Each press of find works out where to start from
 * the position the last one left, walks to the next match in the current direction, marks it and
 * stores the new position. When a press reaches the last cell or node of its direction, with or
 * without a match there, it reports the edge and turns the direction round, so the next press runs
 * back. Grid and tree keep separate positions but share the direction and the new-search and found
 * flags.
 */
#include "windows/helpers/FindSearch.h"

#include "controls/ctlEditGrid.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace cw {

// An empty search text is contained in every text, so without wholeText it matches everything.
// Blanks are not trimmed: "Rent " is not equal to "Rent".
bool FindMatches(const QString& text, const QString& search, bool wholeText, bool matchCase)
{
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (wholeText)
        return text.compare(search, cs) == 0;
    return text.contains(search, cs);
}

QList<QTreeWidgetItem*> TreeNodesInOrder(const QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> nodes;
    if (!tree)
        return nodes;
    // The iterator takes only a non-const tree; nothing is changed through it. Children of
    // collapsed nodes are visited too.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        nodes << *it;
    return nodes;
}

void FindSearch::setTarget(QObject* target)
{
    // Position and flags stay as they were, so a change of control needs startNewSearch as well.
    // The guarded pointer turns null when the control is destroyed, and find then returns
    // Edge::None.
    m_target = target;
}

ctlFlexGrid* FindSearch::grid() const
{
    if (auto* edit = qobject_cast<ctlEditGrid*>(m_target.data()))
        return edit->Grid();
    return qobject_cast<ctlFlexGrid*>(m_target.data());
}

QTreeWidget* FindSearch::tree() const
{
    return qobject_cast<QTreeWidget*>(m_target.data());
}

void FindSearch::saveCellColour()
{
    if (ctlFlexGrid* g = grid())
        m_savedColour = g->CellForeColor();
}

void FindSearch::restoreCellColour()
{
    ctlFlexGrid* g = grid();
    // The position starts as 0,0 and may be outdated if the grid has shrunk; headings and cells
    // out of range are left alone.
    if (!g || m_row < 1 || m_row > g->Rows() - 1 || m_col < 1 || m_col > g->Cols() - 1)
        return;
    g->setRow(m_row);
    g->setCol(m_col);
    g->setCellForeColor(m_savedColour);
}

void FindSearch::applyDirection()
{
    ctlFlexGrid* g = grid();
    if (!g)
        return;
    const int rows = g->Rows();
    const int cols = g->Cols();
    if (m_direction == Direction::Down) {
        if (m_row <= 0 || m_row >= rows - 1)
            m_row = 1;
        // Column 0 makes a continuing search go on at column 1.
        if (m_col <= 0 || m_col >= cols - 1)
            m_col = 0;
    } else {
        // A downward pass without a match in a grid of 10 rows and 4 columns leaves 10,4, which
        // becomes the last cell 9,3 here.
        if (m_row <= 1 || m_row > rows - 1)
            m_row = rows - 1;
        if (m_col <= 1 || m_col > cols - 1)
            m_col = cols - 1;
    }
}

FindSearch::Edge FindSearch::find(const QString& search)
{
    if (ctlFlexGrid* g = grid())
        return findInGrid(g, search);
    if (QTreeWidget* t = tree())
        return findInTree(t, search);
    return Edge::None;
}

void FindSearch::markCell(ctlFlexGrid* grid, int row, int col)
{
    // The cell must be made current first, because the colour goes to the current cell.
    grid->setRow(row);
    grid->setCol(col);
    grid->setTopRow(row);
    grid->setLeftCol(col);
    grid->setCellForeColor(kHighlight);
}

FindSearch::Edge FindSearch::findInGrid(ctlFlexGrid* g, const QString& search)
{
    restoreCellColour();
    const int rows = g->Rows();
    const int cols = g->Cols();
    const bool down = m_direction == Direction::Down;
    const int lastRow = down ? rows - 1 : 1;
    const int lastCol = down ? cols - 1 : 1;
    const int step = down ? 1 : -1;

    int row = 0;
    int col = 0;
    if (m_newSearch) {
        row = down ? 1 : rows - 1;
        col = down ? 1 : cols - 1;
    } else if (down) {
        // With 4 columns, a find at 2,3 continues at 3,1, and one at 2,1 continues at 2,2.
        row = m_col < cols - 1 ? m_row : m_row + 1;
        col = m_col < cols - 1 ? m_col + 1 : 1;
    } else if (m_col > 1) {
        row = m_row;
        col = m_col - 1;
    } else {
        row = m_row <= 1 ? rows - 1 : m_row - 1;
        col = cols - 1;
    }
    if (m_lastRow == 0)
        m_lastRow = 1;
    if (m_lastCol == 0)
        m_lastCol = 1;

    const auto beforeEnd = [down](int value, int last) { return down ? value <= last : value >= last; };
    bool hit = false;
    const int startRow = row;
    for (; beforeEnd(row, lastRow); row += step) {
        // Only the starting row begins in mid-row; the others begin at their first column in the
        // direction of travel.
        for (col = row == startRow ? col : (down ? 1 : cols - 1); beforeEnd(col, lastCol); col += step) {
            const QString text = g->TextMatrix(row, col);
            if (text.trimmed().isEmpty() || !FindMatches(text, search, wholeText, matchCase))
                continue;
            // CellWidth reads the current cell, so the candidate has to be made current before its
            // width can be tested.
            g->setRow(row);
            g->setCol(col);
            // A cell of a hidden column is no find.
            if (g->CellWidth() <= 0)
                continue;
            markCell(g, row, col);
            m_lastRow = row;
            m_lastCol = col;
            m_newSearch = false;
            m_found = true;
            hit = true;
            break;
        }
        if (hit)
            break;
    }
    if (!hit && m_found) {
        // The pass found nothing more: the earlier find of this search is shown again.
        markCell(g, m_lastRow, m_lastCol);
        m_found = false;
    }
    m_row = row;
    m_col = col;

    // A match in the last cell passes this test too, so a find can be marked and reported as the
    // end in the same press.
    if (down && row >= rows - 1 && col >= cols - 1) {
        m_direction = Direction::Up;
        applyDirection();
        return Edge::End;
    }
    if (!down && row <= 1 && col <= 1) {
        m_direction = Direction::Down;
        applyDirection();
        return Edge::Start;
    }
    return Edge::None;
}

FindSearch::Edge FindSearch::findInTree(QTreeWidget* t, const QString& search)
{
    // The list is built anew on each press, so nodes added or removed since the last one are taken
    // into account.
    const QList<QTreeWidgetItem*> nodes = TreeNodesInOrder(t);
    const int count = int(nodes.size());
    const bool down = m_direction == Direction::Down;
    const int last = down ? count : 1;
    const int step = down ? 1 : -1;

    // Going up, a new search and a wrap both start at the last node, so it is searched too.
    int index = 0;
    if (m_newSearch)
        index = down ? 1 : count;
    else if (down)
        index = m_lastNode + 1;
    else
        index = m_lastNode < 2 ? count : m_lastNode - 1;
    if (m_lastNode == 0)
        m_lastNode = 1;

    for (; down ? index <= last : index >= last; index += step) {
        // Numbers start at 1 and the list at 0. For a number outside the list, such as one left
        // from a larger tree, value gives null and the node is skipped.
        QTreeWidgetItem* node = nodes.value(index - 1);
        if (!node || !FindMatches(node->text(0), search, wholeText, matchCase))
            continue;
        t->clearSelection();
        node->setSelected(true);
        node->setExpanded(true);
        t->setCurrentItem(node);
        t->scrollToItem(node);
        m_lastNode = index;
        m_newSearch = false;
        m_found = true;
        break;
    }
    // This holds only after a match on the final node. With 5 nodes, a match on node 5 going down
    // stores 0, and the next press going up starts at 5 again.
    if (index == last)
        m_lastNode = 0;

    if (down) {
        // A pass without a match leaves index at count + 1, and a match on the last node leaves it
        // at count; both are the end.
        if (index < count)
            return Edge::None;
        m_direction = Direction::Up;
        return Edge::End;
    }
    if (index > 1)
        return Edge::None;
    m_direction = Direction::Down;
    return Edge::Start;
}

} // namespace cw
