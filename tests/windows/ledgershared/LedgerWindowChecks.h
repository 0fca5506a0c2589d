#pragma once

// What the ledger windows' tests check the same way: the pointer moved over a grid with a mouse
// button held, the controls of every tab lying side by side, and the calculator a double click
// opens.

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "tests/windows/LayoutFaults.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

namespace cw::test::ledger {

// Posted events and deferred deletions run, as the window tests let them.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The centre of a grid cell in its viewport, the cell scrolled into view first.
inline QPoint cellCentre(ctlEditGrid* grid, int row, int col)
{
    ctlFlexGrid* inner = grid->Grid();
    const QModelIndex index = inner->model()->index(row - 1, col - 1);
    inner->scrollTo(index);
    return inner->visualRect(index).center();
}

// The pointer pressed on `from` with `button`, moved to the cell (row, col) with the button held
// and `keys`, and let go there: as a user drags across a grid. Through the top-level window, so
// only what is under the pointer gets the events.
inline void dragOverCell(ctlEditGrid* grid, int fromRow, int row, int col, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QWidget* viewport = grid->Grid()->viewport();
    QWindow* window = viewport->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto at = [&](QPoint p) { return window->mapFromGlobal(viewport->mapToGlobal(p)); };
    QTest::mousePress(window, button, keys, at(cellCentre(grid, fromRow, col)));
    QTest::mouseMove(window, at(cellCentre(grid, row, col) + QPoint(1, 0)));
    QTest::mouseMove(window, at(cellCentre(grid, row, col)));
    settle();
}

// Lets go of the button a drag held.
inline void releaseOverCell(ctlEditGrid* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* viewport = grid->Grid()->viewport();
    QWindow* window = viewport->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseRelease(window, button, {}, window->mapFromGlobal(viewport->mapToGlobal(cellCentre(grid, row, col))));
    settle();
}

// A double click on a grid cell, as a user's reaches the grid; column 0, the line numbers, is
// the grid's row header.
inline void doubleClickCell(ctlEditGrid* grid, int row, int col)
{
    ctlFlexGrid* inner = grid->Grid();
    QWidget* target = inner->viewport();
    QPoint at;
    if (col > 0) {
        at = cellCentre(grid, row, col);
    } else {
        QHeaderView* numbers = inner->verticalHeader();
        inner->scrollTo(inner->model()->index(row - 1, 0));
        target = numbers->viewport();
        at = QPoint(numbers->width() / 2, numbers->sectionViewportPosition(row - 1) + numbers->sectionSize(row - 1) / 2);
    }
    // Through the top-level window: the second click reaches whatever the first one opened there.
    QWindow* window = target->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(target->mapToGlobal(at)));
    settle();
}

// Every tab of the record window shown in turn: the faults met on each, "tab: fault".
inline QStringList layoutFaultsOnEveryTab(frmRecordFrame* window)
{
    QStringList out;
    QTabWidget* tabs = window->sstDetails();
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settle();
        out << layoutFaults(window, tabs->tabText(i).remove(QLatin1Char('&')), kWholeInside);
    }
    tabs->setCurrentIndex(shown);
    settle();
    return out;
}

// The calculator as the ledger windows call it: the grid and column each bulk entry was opened for.
class CalculatorDouble : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void UseCalculatorForBulkEntry(QObject* grid, int col) { used << grid->objectName() + ":" + QString::number(col); }
    QStringList used;
};

// A double click on a cell of a grid and the calculator it opens: "grid:column", or none.
struct DoubleClickCase {
    const char* name;
    int row;
    int col;
    QStringList opened;
};

// Each case's cell double clicked in turn: the calculator opens as the case says, and the row
// clicked is the one current and selected row.
inline void expectDoubleClicksOpen(ctlEditGrid* grid, CalculatorDouble* calculator, std::initializer_list<DoubleClickCase> cases)
{
    for (const DoubleClickCase& c : cases) {
        calculator->used.clear();
        doubleClickCell(grid, c.row, c.col);
        EXPECT_EQ(calculator->used, c.opened) << c.name;
        EXPECT_EQ(grid->Row(), c.row) << c.name;
        EXPECT_EQ(grid->RowSel(), c.row) << c.name;
    }
}

} // namespace cw::test::ledger
