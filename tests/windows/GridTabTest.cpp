#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "windows/frame/frmRecordFrame.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace cw::test {
namespace {

// Tab in every record window's edit grid, as a person presses it: a number typed into a cell,
// Tab, and the cell holds the number while the next editable cell of the line is open, the
// focus still in the grid. Before, Tab left the grid for the window's next button and the cell
// lost what was typed. (The purchase lines, which need a purchase, have their own test.)
class GridTab : public WindowTest {};

TEST_F(GridTab, TabCommitsTheCellAndOpensTheNextEditableOneInEveryGrid)
{
    struct Case {
        const char* name;
        const char* form;
        int tab;
        const char* grid;
        int row;
        int col;
        int nextRow;
        int nextCol;
        std::function<void(ctlEditGrid*)> prepare;   // makes the row a line the window lets be edited
    };
    const auto insertLine = [](ctlEditGrid* grid) {
        clickCell(grid, 1, 6);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        settle();
    };
    const Case cases[] = {
        {"shopping list, quantity to unit", "frmShoppingList", 1, "grdShoppingListAll", 1, 2, 1, 3, nullptr},
        {"bank register, debit to credit", "frmBankAccount", 1, "grdBATrans", 2, 4, 2, 5, insertLine},
        {"ledger postings, amount to linked account", "frmGLAccount", 1, "grdGLAccountTransaction", 1, 4, 1, 5, nullptr},
        {"journal, credit to debit over the balance", "frmGeneralLedger", 1, "grdJournal", 1, 5, 1, 6, nullptr},
        {"budget lines, estimate to frequency", "frmBudget", 1, "grdBudget", 1, 2, 1, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = qobject_cast<frmRecordFrame*>(openFormLoaded(QString::fromLatin1(c.form)));
        ASSERT_NE(window, nullptr);
        window->sstDetails()->setCurrentIndex(c.tab);
        settle();
        auto* grid = window->findChild<ctlEditGrid*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        if (c.prepare)
            c.prepare(grid);
        clickCell(grid, c.row, c.col);
        EXPECT_TRUE(grid->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && grid->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "no focus");
        EXPECT_TRUE(grid->TextMatrix(c.row, c.col).contains(QLatin1Char('7'))) << grid->TextMatrix(c.row, c.col).toStdString();
        EXPECT_EQ(grid->Row(), c.nextRow);
        EXPECT_EQ(grid->Col(), c.nextCol);
        saveGrab(window, QStringLiteral("tab-") + QString::fromLatin1(c.grid));
        boxes.answer(7);   // No to saving the window's changes
        window->parentWidget()->close();
        settle();
        boxes.clear();
    }
}

} // namespace
} // namespace cw::test
