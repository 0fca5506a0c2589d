/*
 * Plays clicks and keys into an edit grid and checks when a half-typed cell reaches TextMatrix: on
 * Tab, on Shift+Tab, on a click elsewhere and on closing the window. The helpers work on the
 * fixture's window and grid, so a test sets both up before it clicks a cell and types. Where the
 * order matters, the cell is read inside the LostFocus or close callback, since its text
 * afterwards would not tell which came first.
 */
#include "EditGridFixture.h"

#include <QCloseEvent>
#include <QLineEdit>

#include <functional>

namespace cw::test {
namespace {

// Tab and Shift+Tab as a person uses them in a grid: keys go to the focus widget, the first
// cell is reached by a click through the window.
class EditGridTab : public EditGridFixture {
protected:
    // A box after the grid in the window's tab order, where Tab out of the grid lands.
    QLineEdit* addBoxAfterGrid()
    {
        // Qt appends a new widget to the end of its window's focus chain, so this must run after
        // the grid is made. The window owns the box.
        auto* box = new QLineEdit(window.get());
        box->setObjectName(QStringLiteral("txtAfter"));
        box->setGeometry(0, 482, 100, 16);
        // A child added to a window already on screen stays hidden until shown, and Tab skips
        // hidden widgets.
        box->show();
        return box;
    }

    void clickCellByHand(int row, int col)
    {
        // Rows and columns count the headers here but not in the model: cell (1, 1) is model index
        // (0, 0).
        const QRect r = inner()->visualRect(inner()->model()->index(row - 1, col - 1));
        // The click goes to the native window, so Qt itself finds the widget under the point and
        // moves the focus. The window must have been shown, or there is no handle.
        QWindow* handle = window->windowHandle();
        const QPoint at = handle->mapFromGlobal(inner()->viewport()->mapToGlobal(r.center()));
        QTest::mouseMove(handle, at);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    // The focus widget is looked up at each press, because the Tab before may have opened another
    // cell's editor.
    void pressShiftTab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier); }

    bool focusInGrid() const
    {
        QWidget* focus = QApplication::focusWidget();
        // isAncestorOf is false for the grid itself, hence both checks; no focus at all counts as
        // outside.
        return focus && (focus == grid || grid->isAncestorOf(focus));
    }
};

TEST_F(EditGridTab, TabAndShiftTabMoveBetweenTheEditableCellsCommittingEachAsEnterDoes)
{
    makeGrid(4, 6);
    grid->SetCellCtl(1, ctlEditGrid::KindEditList);
    grid->SetCellCtl(2, ctlEditGrid::KindNumber);
    grid->SetCellCtl(3, ctlEditGrid::KindNone);   // no editor: Tab passes it
    grid->SetCellCtl(4, ctlEditGrid::KindList);
    grid->SetCellCtl(5, ctlEditGrid::KindText);
    grid->setColWidth(5, 0);                       // hidden: Tab passes it too
    for (const char* unit : {"Each", "Kg"})
        grid->GetComboCtl(4)->AddItem(QString::fromLatin1(unit));
    // Gives Tab a place to escape to, so a grid that let the focus out at the row's end would fail
    // focusInGrid below.
    addBoxAfterGrid();

    clickCellByHand(1, 1);
    type(QStringLiteral("Milk"));
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Milk"));
    EXPECT_EQ(grid->Col(), 2);
    ASSERT_EQ(QApplication::focusWidget(), textBox()) << "the quantity cell's editor is open";

    type(QStringLiteral("63"));
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("63"));
    EXPECT_EQ(grid->Col(), 4);
    ASSERT_TRUE(grid->GetComboCtl(4)->isVisible());
    // Down picks the list's first entry, "Each", which the Tab then commits.
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->TextMatrix(1, 4), QStringLiteral("Each"));
    EXPECT_EQ(grid->Row(), 2) << "past the row's last editable cell Tab goes on to the next row";
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_TRUE(focusInGrid());

    // From (2, 1) the way back leads to the row above and its last editable cell, column 4, as 5
    // is hidden.
    pressShiftTab();
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 4);
    pressShiftTab();
    EXPECT_EQ(grid->Col(), 2);
    ASSERT_EQ(QApplication::focusWidget(), textBox());
    EXPECT_EQ(textBox()->selectedText(), QStringLiteral("63")) << "the cell reached opens as Enter opens it";

    // From the grid itself, no editor open, Tab moves on the same way.
    press(Qt::Key_Escape);
    // Escape closes the editor but leaves the current cell at column 2, so the next Tab lands on
    // 4.
    ASSERT_EQ(QApplication::focusWidget(), inner());
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_TRUE(grid->GetComboCtl(4)->isVisible());
}

TEST_F(EditGridTab, TabOutOfTheLastCellAndShiftTabOutOfTheFirstLeaveTheGridWithWhatWasTyped)
{
    makeGrid(3, 3);
    grid->SetCellCtl(1, ctlEditGrid::KindText);
    grid->SetCellCtl(2, ctlEditGrid::KindNumber);
    QLineEdit* after = addBoxAfterGrid();
    // Counting starts before the click, so a total of 1 also shows that opening the cell raised no
    // LostFocus.
    int lost = 0;
    QString cellWhenLost;
    QObject::connect(grid, &ctlEditGrid::LostFocus, grid, [&] {
        ++lost;
        cellWhenLost = grid->TextMatrix(2, 2);
    });

    clickCellByHand(2, 2);
    type(QStringLiteral("63"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("63"));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(cellWhenLost, QStringLiteral("63")) << "the window hears of the focus leaving after the cell is written";

    clickCellByHand(1, 1);
    type(QStringLiteral("first"));
    pressShiftTab();
    // Only leaving the grid is checked, not which widget takes the focus.
    EXPECT_FALSE(focusInGrid());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("first"));

    // A click elsewhere takes what was typed as well.
    clickCellByHand(1, 2);
    type(QStringLiteral("7"));
    QWindow* handle = window->windowHandle();
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(after->mapToGlobal(QPoint(5, 5))));
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("7"));
}

// A window that asks before it closes, as the record windows do.
class AskingWindow : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (onClose)
            onClose();
        event->accept();
    }
};

TEST_F(EditGridTab, ClosingTheWindowWritesTheCellBeingTypedBeforeTheWindowAsks)
{
    auto* asking = new AskingWindow;
    // Deletes the window held before together with its children, so grid has to point to a new
    // control before a helper uses it.
    window.reset(asking);
    window->resize(600, 300);
    grid = new ctlEditGrid(window.get());
    grid->setGeometry(0, 0, 580, 280);
    grid->setRows(4);
    grid->setCols(3);
    grid->Setup();
    grid->SetCellCtl(1, ctlEditGrid::KindText);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QString cellWhenAsked;
    bool lostBeforeAsked = false;
    // An empty cellWhenAsked means onClose has not run yet. Each LostFocus overwrites the flag, so
    // one raised after the close question would turn it false again, and none at all leaves it
    // false.
    QObject::connect(grid, &ctlEditGrid::LostFocus, grid, [&] { lostBeforeAsked = cellWhenAsked.isEmpty(); });
    asking->onClose = [&] { cellWhenAsked = grid->TextMatrix(2, 1); };

    clickCellByHand(2, 1);
    type(QStringLiteral("Bread"));
    window->close();
    EXPECT_EQ(cellWhenAsked, QStringLiteral("Bread"));
    EXPECT_TRUE(lostBeforeAsked) << "the window hears the focus leave while it can still take the line";
}

} // namespace
} // namespace cw::test
