#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <vector>

// Columns of dates, amounts, numbers and counts fitted to their texts. The widths the windows set
// were drawn for shorter texts than this program's dates and money texts in every locale: a date
// showed "11 Aug 2…" and an amount "1,954,795.3…", each reading as another one. Every grid keeps
// one of these (the grid makes it): a column holding such texts is never narrower than its heading
// and its widest such text in the first rows and in the rows scrolled into view. Where the columns
// then run past the grid's frame (the room the figures took, or the window's widths drawn without
// the room of a scroll bar), the columns of names give it back, widest first and never below a
// name's floor, its heading or the floor its window set (SetColFloor; a long name may be cut);
// where they cannot give enough for the grid to fit, they give back only what the figures took,
// and the grid scrolls. It
// fits the grid once its texts or widths have changed and the event loop turns, so a window's own
// layout runs first and keeps its say over every other column. The row-number column likewise
// grows to its longest number, wherever in the grid that stands.

namespace cw {

class ctlFlexGrid;

class FigureColumns : public QObject {
    Q_OBJECT
public:
    explicit FigureColumns(ctlFlexGrid* grid);

    // A date, an amount, a number or a count as a cell shows it ("11 Aug 2026", "1.199,16 € CR",
    // "-2,112.10", "1022 days"); not a name, though a name may hold a digit.
    static bool IsFigureText(const QString& text);
    // Fits the grid at once.
    void fit();
    // The least column `col` of `grid` keeps when it gives room back: a window that lays a column
    // of names out "at least so wide" says so here, and past it the grid scrolls. 0: the give-back's
    // own floor.
    static void SetColFloor(ctlFlexGrid* grid, int col, int twips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queue();
    // The width the row-number column needs for its longest number, in twips; 0 for none.
    int rowNumbersWidth() const;

    ctlFlexGrid* m_grid;
    bool m_queued = false;
    // Per column: the width the window set, and the width this fit gave it (-1: none yet). A
    // width that differs from the one given was set by the window since.
    std::vector<int> m_set;
    std::vector<int> m_given;
    // Per column: the widest figure read since the grid took its rows, in pixels, so a column
    // keeps the width a figure scrolled past asked of it.
    std::vector<int> m_seen;
    std::map<int, int> m_floors;
};

} // namespace cw
