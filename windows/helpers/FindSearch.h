#pragma once

#include "controls/ctlFlexGrid.h"

#include <QPointer>
#include <QMetaType>
#include <QString>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

// The search of the Find window, without the window: a text looked for cell by cell in a grid
// or node by node in a tree, down or up, continuing from the last find, the find marked in the
// searched control. Tree nodes are numbered 1 to the node count in pre-order (a parent before
// its children), the order in which the tree lists them when all are expanded.

namespace cw {

// Whether a cell or node text matches the search text. Without "whole text" the text must
// contain the search text; with it the two must be equal. Letter case counts only with
// `matchCase`. Neither text is taken as a pattern: "*" or "[x" are characters like any other.
bool FindMatches(const QString& text, const QString& search, bool wholeText, bool matchCase);

// The tree's nodes in pre-order; node n is element n - 1.
QList<QTreeWidgetItem*> TreeNodesInOrder(const QTreeWidget* tree);

class FindSearch {
public:
    enum class Direction { Down, Up };
    // What the last press reached: the end going down (message 112), the start going up (113).
    enum class Edge { None, End, Start };

    // The colour of a found cell's text: pure blue (red in the low byte).
    static constexpr VbColor kHighlight = 0xFF0000;

    // A grid (an editable grid's inner grid) or a tree; anything else is searched as nothing.
    void setTarget(QObject* target);
    QObject* target() const { return m_target; }
    ctlFlexGrid* grid() const;
    QTreeWidget* tree() const;
    bool isGridTarget() const { return grid() != nullptr; }

    // Takes the colour of the grid's current cell as the colour found cells get back.
    void saveCellColour();
    // Gives the cell at the current position its saved colour back (grid targets only).
    void restoreCellColour();
    // Starts the next press afresh (an activation, a new text, a changed condition).
    void startNewSearch()
    {
        m_newSearch = true;
        m_found = false;
    }
    // Brings the current position inside the grid for the direction (grid targets only).
    void applyDirection();

    // One press of Find. May switch the direction at the end (or start) it reached.
    Edge find(const QString& search);

    Direction direction() const { return m_direction; }
    void setDirection(Direction direction) { m_direction = direction; }
    bool matchCase = false;
    bool wholeText = false;

    int currentRow() const { return m_row; }
    int currentCol() const { return m_col; }
    int lastFindRow() const { return m_lastRow; }
    int lastFindCol() const { return m_lastCol; }
    int lastFindNode() const { return m_lastNode; }
    bool newSearch() const { return m_newSearch; }
    bool found() const { return m_found; }
    VbColor savedColour() const { return m_savedColour; }

private:
    Edge findInGrid(ctlFlexGrid* grid, const QString& search);
    Edge findInTree(QTreeWidget* tree, const QString& search);
    void markCell(ctlFlexGrid* grid, int row, int col);

    QPointer<QObject> m_target;
    Direction m_direction = Direction::Down;
    int m_row = 0;
    int m_col = 0;
    int m_lastRow = 0;
    int m_lastCol = 0;
    int m_lastNode = 0;
    bool m_newSearch = true;
    bool m_found = false;
    VbColor m_savedColour = 0;
};

} // namespace cw

Q_DECLARE_METATYPE(std::shared_ptr<cw::FindSearch>)
