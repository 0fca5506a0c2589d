/*
 * Runs the generation of a shopping list from purchase days against a seeded purchase history and
 * a fixed date, and checks what it leaves behind. The fixture adds the purchases before a list is
 * opened, and each test then opens list 1 and calls the generation on its window. Results are read
 * from two places that must agree, the edit grid the user sees and the ShoppingListBuffer work
 * table, together with the changed mark and the status message. The tests cover a list that
 * already holds lines, an emptied list, and a run that is cancelled and then repeated.
 */
#include "tests/windows/shoppinglist/StoredListsFixture.h"

#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedProgress.h"

#include "lib/mduLib.h"
#include "tables/shopping/ShoppingListBuffer.h"

using namespace cw;
using namespace cw::test;

namespace {

// Bananas were bought on 1 and 11 March (a 6-day average), Carrots today, Milk (on Weekly) a
// year ago.
class ShoppingListGeneration : public StoredListsFixture {
protected:
    // The base set-up runs first, as the rows added here build on its data: the details name
    // shopping items 2, 3 and 6, which are not inserted here. Each purchase also goes in before
    // the detail row that carries its PurchaseID.
    void beforeMainWindow() override
    {
        StoredListsFixture::beforeMainWindow();
        exec("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (101, 'A', #3/1/2026#, 'C')");
        exec("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (102, 'B', #3/11/2026#, 'C')");
        exec("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (103, 'C', #3/18/2026#, 'C')");
        exec("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (100, 'D', #3/1/2025#, 'C')");
        exec("insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice) "
             "values (101, 101, 2, 1, 'kg', 0.9)");
        // Quantity and price differ from the older Bananas purchase (3 at 0.99 against 1 at 0.9),
        // so a generated line shows which of the two it was taken from.
        exec("insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice) "
             "values (102, 102, 2, 3, 'kg', 0.99)");
        exec("insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice) "
             "values (103, 103, 3, 1, 'kg', 1.5)");
        // Milk's one purchase lies 382 days before the clock's date, so it is due as soon as no
        // list line holds it.
        exec("insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice) "
             "values (100, 100, 6, 2, 'L', 2.4)");
    }

    // Pins today to 18 March 2026. Bananas are then 7 days old, past their 6-day average, and
    // Carrots 0 days old; with the real date Carrots would not stay bought today.
    ScriptedClock clock{QDate(2026, 3, 18)};
};

} // namespace

TEST_F(ShoppingListGeneration, AppendsDueProductsFromTheirNewestPurchaseOnce)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), QString("Weekly"));
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->LastEditRow(), 2);

    w->GenerateShoppingListByPurchaseDays();
    // Bananas only: Milk is listed already and Carrots were bought today.
    EXPECT_EQ(grid->LastEditRow(), 3);
    EXPECT_EQ(grid->TextMatrix(3, ColItem), QString("Bananas"));
    EXPECT_EQ(grid->TextMatrix(3, ColQty).toDouble(), 3.0);
    EXPECT_EQ(grid->TextMatrix(3, ColUnit), QString("kg"));
    // Only the number is looked for, so the currency text around it does not matter.
    EXPECT_TRUE(grid->TextMatrix(3, ColNormal).contains(QString("0.99"))) << grid->TextMatrix(3, ColNormal).toStdString();
    EXPECT_FALSE(grid->TextMatrix(3, ColShop).isEmpty());
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Bananas", "Milk"}));
    EXPECT_TRUE(w->ListModified());

    // The first run put Bananas on the list, so a second run finds nothing due and must not add
    // the line again.
    w->GenerateShoppingListByPurchaseDays();
    EXPECT_EQ(grid->LastEditRow(), 3);
    EXPECT_EQ(main().statusMessage(), QString("No cartwise items need to be purchased."));
    saveGrab(w, "shoppinglist-generated");
}

// Several due products written at once: each line the grid shows is the line the work table
// holds, the list's own lines are kept, and the products leave the pickup tree.
TEST_F(ShoppingListGeneration, EveryGeneratedLineIsTheWorkTablesLine)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    // Work table and grid are both emptied, since the lines of the two are compared below. With
    // Milk no longer listed, two products are due instead of one.
    exec("delete from ShoppingListBuffer");
    w->grdShoppingListAll()->GridClear();
    ctlEditGrid* grid = w->grdShoppingListAll();

    w->GenerateShoppingListByPurchaseDays();
    const QStringList shown = gridLines(grid, {ColItem, ColQty, ColUnit, ColShop, ColNormal, ColCategory});
    ASSERT_GE(shown.size(), 2) << "Bananas and Milk are due";
    EXPECT_EQ(grid->Row(), grid->LastEditRow() + 1);
    QStringList stored;
    // The table is read through a buffer object of its own, not through the window. The cells are
    // joined in the column order asked of gridLines above, so the lines can be compared as text.
    for (const QStringList& cells : ShoppingListBuffer(*gProductDatabase).lines())
        stored << QStringList{cells[ColItem], cells[ColQty], cells[ColUnit], cells[ColShop], cells[ColNormal],
                              cells[ColCategory]}
                      .join(u'|');
    // Brings both sides to one form. Cells 1 and 4 of the six are quantity and normal price, so
    // "$0.99" and "0.99" both become "0.99". Sorting then takes row order out of the comparison.
    auto numbersAsShown = [](QStringList lines) {
        for (QString& line : lines) {
            QStringList cells = line.split(u'|');
            for (int c : {1, 4})
                cells[c] = QString::number(mduLib::MoneyTextToDouble(cells[c]));
            line = cells.join(u'|');
        }
        lines.sort();
        return lines;
    };
    EXPECT_EQ(numbersAsShown(stored), numbersAsShown(shown));
    EXPECT_TRUE(w->ListModified());
    for (int r = 1; r <= grid->LastEditRow(); ++r)
        EXPECT_TRUE(w->tvProductPickupList()
                        ->findItems(grid->TextMatrix(r, ColItem), Qt::MatchExactly | Qt::MatchRecursive)
                        .isEmpty())
            << grid->TextMatrix(r, ColItem).toStdString();
    boxes.answer(kNo);
}

// Cancel part way through a generation: the grid and the work table are as they were, the list
// is not marked changed, and a later generation adds every due line.
TEST_F(ShoppingListGeneration, CancelledGenerationLeavesTheListAsItWas)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    exec("delete from ShoppingListBuffer");
    ctlEditGrid* grid = w->grdShoppingListAll();
    grid->GridClear();
    // Taken after the clearing and before the run, so that rows added to the grid and left there
    // by a cancelled run would show.
    const int rows = grid->Rows();
    ScriptedProgress progress;
    progress.cancelAtStep(1);

    w->GenerateShoppingListByPurchaseDays();
    const auto run = progress.runTitled("Generate Shopping List");
    ASSERT_TRUE(run);
    // With a total of at least 2, a cancel at step 1 stops the run before all its lines are done.
    ASSERT_GE(run->request.total, 2) << "Bananas and Milk are due";
    EXPECT_TRUE(run->cancelled);
    EXPECT_EQ(grid->LastEditRow(), 0);
    EXPECT_EQ(grid->Rows(), rows);
    EXPECT_TRUE(gridLines(grid, {ColItem}).isEmpty());
    EXPECT_TRUE(bufferItems().isEmpty());
    EXPECT_FALSE(w->ListModified());
    EXPECT_EQ(main().statusMessage(), QString("The shopping list was not generated: cancelled."));

    // -1 switches the scripted cancel off, so the next run goes to its end.
    progress.cancelAtStep(-1);
    w->GenerateShoppingListByPurchaseDays();
    // The cancelled run's total still holds for the full run, which shows that no product was left
    // counted as listed.
    EXPECT_EQ(grid->LastEditRow(), run->request.total);
    EXPECT_EQ(bufferItems(), (QStringList{"Bananas", "Milk"}));
    boxes.answer(kNo);
}
