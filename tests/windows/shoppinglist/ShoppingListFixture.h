#pragma once

// The shopping list window opened on a test household with two stored lists, "Party" and the
// default list "Weekly", and the helpers its tests drive the window with.

#include "tests/windows/WindowTest.h"
#include "tests/support/LocaleScope.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduFormSettings.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "windows/helpers/frmCalculator.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace cw::test {

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class ShoppingListWindow : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        // Two stored lists and the placeholder; the defaults file names "Weekly" (ID 2).
        for (const char* row : {"1, 'Party'", "2, 'Weekly'", "3, 'zzzUnknown'"})
            exec(QStringLiteral("insert into ShoppingList (ShoppingListID, Name) values (%1)").arg(row));
        // Weekly: Milk at FreshMart (item 6), Apples at Valley Markets (item 1). Party: bread (item 9).
        for (const char* row : {"2, 6, 2, 'L'", "2, 1, 1, 'kg'", "1, 9, 3, 'loaf'"})
            exec(QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, PurchaseQty, "
                                "PurchaseQtyUnit) values (%1)")
                     .arg(row));
        mduCartwise::FindOrAddDefaultKey(QStringLiteral("ShoppingList"), 2);
    }

    static void exec(const QString& sql) { ASSERT_TRUE(gProductDatabase->Execute(sql)) << sql.toStdString(); }

    static QStringList rows(const QString& sql)
    {
        QStringList out;
        auto rs = gProductDatabase->OpenRecordSetOrThrow(sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i)
                values.append(rs->Field(i).isNull() ? QStringLiteral("<null>") : vb::CStr(rs->Field(i)));
            out.append(values.join(QLatin1Char('|')));
        }
        return out;
    }

    // The window opened from its menu command and loaded as its first ticks would load it.
    frmShoppingList* openList() { return openByCommand<frmShoppingList>(1, 1); }
    // The same, showing its Full List tab.
    frmShoppingList* openFullList()
    {
        frmShoppingList* w = openList();
        if (!w)
            return nullptr;
        w->sstDetails()->setCurrentIndex(1);
        settle();
        return w;
    }

    static QStringList names(frmShoppingList* w)
    {
        QStringList out;
        for (int i = 0; i < w->cboName()->count(); ++i)
            out << w->cboName()->itemText(i);
        return out;
    }

    static QStringList bufferItems()
    {
        return rows(QStringLiteral("select ShoppingItem from ShoppingListBuffer order by ShoppingItem"));
    }

    static QStringList storedLines(const QString& list)
    {
        return rows(QStringLiteral("select p.Name, s.Name, sli.PurchaseQty from ShoppingListItem sli, ShoppingList sl, "
                                   "ShoppingItem si, Product p, Shop s where sli.ShoppingListID = sl.ShoppingListID and "
                                   "sli.ShoppingItemID = si.ShoppingItemID and si.ProductID = p.ProductID and "
                                   "si.ShopID = s.ShopID and sl.Name = '%1' order by p.Name, s.Name")
                        .arg(list));
    }

    // Writes one line of the full list as the grid holds it after editing, and leaves it.
    static void putLine(frmShoppingList* w, int row, const QStringList& cells)
    {
        ctlEditGrid* grid = w->grdShoppingListAll();
        for (int c = 0; c < cells.size(); ++c)
            grid->setTextMatrix(row, c + 1, cells[c]);
        w->SaveGridRowToBuffer(1, row);
    }

    static void typeName(frmShoppingList* w, const QString& text)
    {
        w->cboName()->setFocus();
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName()->lineEdit(), text);
        QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    }

    static void clickCell(ctlEditGrid* grid, int row, int col)
    {
        ctlFlexGrid* inner = grid->Grid();
        const QRect r = inner->visualRect(inner->model()->index(row - 1, col - 1));
        QTest::mouseMove(inner->viewport(), r.center());
        QTest::mouseClick(inner->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // The calculator a double click on the first line's quantity opens, as a user opens it.
    static frmCalculator* calculatorOnFirstQuantity(ctlEditGrid* grid)
    {
        clickCell(grid, 1, ColQty);
        ctlFlexGrid* inner = grid->Grid();
        QTest::mouseDClick(inner->viewport(), Qt::LeftButton, Qt::NoModifier,
                           inner->visualRect(inner->model()->index(0, ColQty - 1)).center());
        settle();
        return qobject_cast<frmCalculator*>(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")));
    }

    // Types `text` into the item cell of `row` as a user does: a click opens the cell's editor,
    // the text typed (over the cell's own text when `overwrite`) and Enter writes it.
    static void typeItem(ctlEditGrid* grid, int row, const QString& text, bool overwrite = false)
    {
        clickCell(grid, row, 1);
        if (overwrite)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // A press on a splitter's image, a move by `delta` pixels across it and the release.
    static void dragSplitter(QWidget* image, QPoint delta)
    {
        const QPoint from = image->rect().center();
        QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, from + delta, image->mapToGlobal(from + delta), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, from + delta);
    }

    static QRect twips(const QWidget* w) { return frmRecordFrame::TwipsRect(w); }
};
} // namespace cw::test
