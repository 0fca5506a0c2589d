#include "tests/windows/shoppinglist/ShoppingListFixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// "Weekly" holds Milk twice: at FreshMart (2 L, item 6) and at Corner Grocer (1 L, item 22).
class TwoShopsList : public ShoppingListWindow {
protected:
    void beforeMainWindow() override
    {
        ShoppingListWindow::beforeMainWindow();
        exec(QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, PurchaseQty, "
                            "PurchaseQtyUnit) values (2, 22, 1, 'L')"));
    }

    static QStringList bufferLines()
    {
        return rows(QStringLiteral("select ShoppingItem, Shop, Qty from ShoppingListBuffer order by ShoppingItem, Shop"));
    }

    static int rowOf(ctlEditGrid* grid, const QString& item, const QString& shop)
    {
        for (int r = 1; r <= grid->LastEditRow(); ++r)
            if (grid->TextMatrix(r, ColItem) == item && grid->TextMatrix(r, ColShop) == shop)
                return r;
        return -1;
    }
};

const QStringList kWeekly = {"Apples|Valley Markets|1", "Milk|Corner Grocer|1", "Milk|FreshMart|2"};

} // namespace

TEST_F(TwoShopsList, BothLinesOfAnItemSurviveMovesSaveAndReopen)
{
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab == 0 ? "pickup list" : "full list");
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(tab);
        settle();
        ASSERT_EQ(bufferLines(), kWeekly);
        ctlEditGrid* grid = tab == 0 ? w->grdShoppingListSelect() : w->grdShoppingListAll();
        // Over every line and back: each row left is written to the work table as it shows.
        for (int r : {1, 2, 3, 2, 1})
            grid->setRow(r);
        settle();
        EXPECT_EQ(bufferLines(), kWeekly);
        EXPECT_FALSE(w->ListModified());
        boxes.clear();
        w->parentWidget()->close();
        settle();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
    }

    // An edit of one of the lines, saved: both are stored and come back.
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    const int corner = rowOf(grid, QStringLiteral("Milk"), QStringLiteral("Corner Grocer"));
    ASSERT_GE(corner, 1);
    grid->setRow(corner);
    grid->setTextMatrix(corner, ColQty, QStringLiteral("3"));
    grid->setRow(corner == 1 ? 2 : 1);
    settle();
    EXPECT_TRUE(w->ListModified());
    ASSERT_TRUE(w->SaveAll());
    const QStringList saved = {"Apples|Valley Markets|1", "Milk|Corner Grocer|3", "Milk|FreshMart|2"};
    EXPECT_EQ(storedLines("Weekly"), saved);
    w->parentWidget()->close();
    settle();
    ASSERT_NE(openList(), nullptr);
    EXPECT_EQ(bufferLines(), saved);
}

TEST_F(TwoShopsList, AnotherShopOrADeleteChangesOnlyItsOwnLine)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    // The Corner Grocer line moved to the market: the FreshMart line stays.
    const int corner = rowOf(grid, QStringLiteral("Milk"), QStringLiteral("Corner Grocer"));
    ASSERT_GE(corner, 1);
    grid->setRow(corner);
    grid->setTextMatrix(corner, ColShop, QStringLiteral("Valley Markets"));
    grid->setRow(corner == 1 ? 2 : 1);
    settle();
    EXPECT_EQ(bufferLines(), (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2", "Milk|Valley Markets|1"}));
    EXPECT_TRUE(w->ListModified());

    // The Delete key on the FreshMart line takes that line only; Milk is still listed, so it
    // does not go back to the product tree.
    const int fresh = rowOf(grid, QStringLiteral("Milk"), QStringLiteral("FreshMart"));
    ASSERT_GE(fresh, 1);
    boxes.clear();
    boxes.answer(kYes);
    grid->setRow(fresh);
    grid->SetFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(bufferLines(), (QStringList{"Apples|Valley Markets|1", "Milk|Valley Markets|1"}));
    EXPECT_TRUE(w->tvProductPickupList()->findItems(QStringLiteral("Milk"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Milk|Valley Markets|1"}));
}
