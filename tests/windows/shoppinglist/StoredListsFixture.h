#pragma once

#include "tests/windows/shoppinglist/ShoppingListFixture.h"

namespace cw::test {

// The shopping list window's fixture, opened on a chosen tab, with the full list's lines read
// back by column.
class StoredListsFixture : public ShoppingListWindow {
protected:
    frmShoppingList* openOn(int tab)
    {
        frmShoppingList* w = openList();
        if (w) {
            w->sstDetails()->setCurrentIndex(tab);
            settle();
        }
        return w;
    }

    // The cells of the grid's filled lines in the columns given, trimmed, joined by "|".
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
