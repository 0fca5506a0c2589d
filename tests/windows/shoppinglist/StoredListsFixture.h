#pragma once

#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QTabWidget>

namespace cw::test {

// The shopping list window over two stored lists: Weekly (ID 2, the default list: Milk at
// FreshMart, Apples at Valley Markets) and Party (ID 1: Wholemeal Bread).
class StoredListsFixture : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        exec("insert into ShoppingList (ShoppingListID, Name) values (1, 'Party')");
        exec("insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
        for (const char* row : {"2, 6, 2, 'L'", "2, 1, 1, 'kg'", "1, 9, 3, 'loaf'"})
            exec(QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, PurchaseQty, "
                                "PurchaseQtyUnit) values (%1)")
                     .arg(QLatin1String(row)));
        mduCartwise::FindOrAddDefaultKey(QStringLiteral("ShoppingList"), 2);
    }

    static void exec(const QString& sql) { ASSERT_TRUE(gProductDatabase->Execute(sql)) << sql.toStdString(); }
    static void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    // Rows of a query as "a|b|c" texts.
    static QStringList rows(const QString& sql) { return dumpRows(*gProductDatabase, sql); }

    static QStringList bufferItems()
    {
        return rows(QStringLiteral("select ShoppingItem from ShoppingListBuffer order by ShoppingItem"));
    }

    // The stored lines of a list as "product|qty", by product.
    static QStringList storedLines(const QString& list)
    {
        return rows(QStringLiteral("select p.Name, sli.PurchaseQty from ShoppingListItem sli, ShoppingList sl, "
                                   "ShoppingItem si, Product p where sli.ShoppingListID = sl.ShoppingListID and "
                                   "sli.ShoppingItemID = si.ShoppingItemID and si.ProductID = p.ProductID and "
                                   "sl.Name = '%1' order by p.Name")
                        .arg(list));
    }

    // The window opened from its menu command, loaded, showing `tab`.
    frmShoppingList* openList(int tab = 1)
    {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 1));
        settle();
        auto* w = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
        if (w) {
            w->RunTriggerIfPending(1);
            w->RunTriggerIfPending(2);
            w->sstDetails()->setCurrentIndex(tab);
            settle();
        }
        return w;
    }

    // Cells of the full list's filled lines from `first` to `last` grid column, joined by "|".
    static QStringList gridLines(ctlEditGrid* grid, std::initializer_list<int> columns)
    {
        QStringList out;
        for (int r = 1; r <= grid->LastEditRow(); ++r) {
            QStringList cells;
            for (int c : columns)
                cells << grid->TextMatrix(r, c).trimmed();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace cw::test
