// What the catalogue learns from lines typed into the full list: a line is completed before the
// catalogue hears of it, a known product learns only what the user typed or chose, and what the
// user typed is stored. Each road types through the window's own keys and clicks and reads the
// rows back.

#include "tests/windows/shoppinglist/ShoppingListFixture.h"

#include <QAbstractItemView>

namespace cw::test {

namespace {

const QString kProducts = QStringLiteral("select ProductID, Name, CategoryID, Qty, QtyUnitID, Status from Product "
                                         "order by ProductID");

} // namespace

class ShoppingListCatalogue : public ShoppingListWindow {
protected:
    // Tab from the current cell until the grid leaves `row`; the keys go to the focus widget.
    static void tabOutOfRow(ctlEditGrid* grid, int row)
    {
        for (int i = 0; i < 16 && grid->Row() == row; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
    }

};

// A known product typed on a new line, then Tab through Unit, Shop and Category untouched: the
// drop-downs open with nothing chosen, the line takes the catalogue's unit and the default shop,
// and the product keeps every value it had.
TEST_F(ShoppingListCatalogue, UntouchedDropDownsStoreNothingAndTheLineIsCompletedFromTheCatalogue)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->TextMatrix(2, ColItem), QStringLiteral("Milk"));
    // The fill of the drop-downs leaves their first items chosen: "bottle", "Chemist Plus".
    ASSERT_EQ(grid->GetCellCombo(ColUnit)->currentText(), QStringLiteral("bottle"));
    ASSERT_EQ(grid->GetCellCombo(ColShop)->currentText(), QStringLiteral("Chemist Plus"));
    const QStringList products = rows(kProducts);

    clickCell(grid, 3, ColItem);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Spaghetti"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(grid->Col(), ColQty);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(grid->Col(), ColUnit);
    ASSERT_TRUE(grid->GetCellCombo(ColUnit)->isVisible());
    EXPECT_EQ(grid->GetCellCombo(ColUnit)->currentIndex(), -1) << "an empty cell opens with nothing chosen";
    tabOutOfRow(grid, 3);
    saveGrab(w, QStringLiteral("shoppinglist-untouched-dropdowns"));

    EXPECT_EQ(grid->TextMatrix(3, ColUnit), QStringLiteral("g"));
    EXPECT_EQ(grid->TextMatrix(3, ColShop), QStringLiteral("FreshMart"));
    EXPECT_EQ(grid->TextMatrix(3, ColCategory), QStringLiteral("Pasta and Rice"));
    EXPECT_EQ(rows("select ShoppingItem, Qty, Unit, Shop, Category from ShoppingListBuffer where ShoppingItem = 'Spaghetti'"),
              QStringList{"Spaghetti|1|g|FreshMart|Pasta and Rice"});
    EXPECT_EQ(rows(kProducts), products);

    boxes.answer(kOk);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Record saved."));
    EXPECT_EQ(storedLines("Weekly"),
              (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2", "Spaghetti|FreshMart|1"}));
    EXPECT_EQ(rows(kProducts), products);
}

// The road of a person who types an item and a quantity and clicks somewhere far below the list:
// the line is completed all the same and stored at the save; with the save, and not before, the
// known product learns what was typed into the line (quantity, unit) and keeps what was not
// (category), and a product whose line named nothing but itself keeps everything. In English and
// in German.
TEST_F(ShoppingListCatalogue, LeavingALineByAClickBelowCompletesItAndTheProductLearnsOnlyWhatWasTyped)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString qty;         // as typed
        QString storedQty;   // the stored list line's quantity, as the locale writes it
    };
    const Case cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("2.5"), QStringLiteral("2.5")},
        {"German", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("2,5"), QStringLiteral("2,5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = w->grdShoppingListAll();
        const QStringList products = rows(kProducts);

        // Spaghetti, Tab, the quantity, Tab, "kg" chosen by typing, then a click far below.
        clickCell(grid, 3, ColItem);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Spaghetti"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), c.qty);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_EQ(grid->Col(), ColUnit);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kg"));
        clickCell(grid, 9, ColQty);
        settle();
        EXPECT_EQ(grid->TextMatrix(3, ColShop), QStringLiteral("FreshMart"));
        EXPECT_EQ(grid->TextMatrix(3, ColCategory), QStringLiteral("Pasta and Rice"));
        EXPECT_EQ(grid->TextMatrix(3, ColUnit), QStringLiteral("kg"));

        // Carrots with nothing but its name, Tab through the quantity, again a click below.
        clickCell(grid, 4, ColItem);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Carrots"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        clickCell(grid, 10, ColQty);
        settle();
        EXPECT_EQ(grid->TextMatrix(4, ColShop), QStringLiteral("FreshMart"));
        EXPECT_EQ(grid->TextMatrix(4, ColCategory), QStringLiteral("Vegetables"));

        QStringList expected = products;
        for (QString& row : expected)
            if (row.startsWith(QLatin1String("12|Spaghetti|")))
                row = QStringLiteral("12|Spaghetti|9|") + c.storedQty + QStringLiteral("|2|<null>");
        EXPECT_EQ(rows(kProducts), products) << "nothing is learnt before the save";
        EXPECT_EQ(rows("select Count(*) from Category"), QStringList{"18"});

        boxes.answer(kOk);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(main().statusMessage(), QStringLiteral("Record saved."));
        EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Carrots|FreshMart|1", "Milk|FreshMart|2",
                                                      "Spaghetti|FreshMart|" + c.storedQty}));
        EXPECT_EQ(rows(kProducts), expected);

        // The next case starts from the stored list as it was.
        exec(QStringLiteral("delete from ShoppingListItem where ShoppingListID = 2 and ShoppingItemID not in (1, 6)"));
        exec(QStringLiteral("update Product set Qty = 500, QtyUnitID = 3 where ProductID = 12"));
        w->parentWidget()->close();
        settle();
    }
}

// Keys on the grid with no editor open: "." is no Delete key, and an item of only digits or
// punctuation is refused at the line and never reaches the catalogue.
TEST_F(ShoppingListCatalogue, OnlyTheDeleteKeyDeletesAndAnItemWithoutALetterIsRefused)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    const QStringList products = rows(kProducts);

    clickCell(grid, 2, ColLocation);
    settle();
    ASSERT_FALSE(grid->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period);
    settle();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk"}));
    boxes.clear();

    // A quantity typed on the new line's item cell after Enter.
    clickCell(grid, 3, ColItem);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    clickCell(grid, 1, ColQty);
    settle();
    // Refused at every change of cell on the line, as long as the name stands.
    ASSERT_FALSE(boxes.shown().empty());
    for (const MessageBox& box : boxes.shown())
        EXPECT_TRUE(box.text.contains(QStringLiteral("no letter"))) << box.text.toStdString();
    EXPECT_EQ(grid->TextMatrix(3, ColItem), QStringLiteral("1"));
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk"}));
    EXPECT_EQ(rows(kProducts), products);

    // The line is mended and leaves as any other.
    boxes.clear();
    typeItem(grid, 3, QStringLiteral("Carrots"), true);
    clickCell(grid, 1, ColQty);
    settle();
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Carrots", "Milk"}));
    EXPECT_EQ(rows(kProducts), products);

    // The Delete key still asks, and No keeps the line.
    clickCell(grid, 2, ColLocation);
    settle();
    boxes.clear();
    boxes.answer(kNo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Do you want to delete"))) << boxes.lastText().toStdString();
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Carrots", "Milk"}));
}

// A shop whose name holds a blank, typed into the Shop cell: the item is picked whole, the list
// does not open at the blank, and the Tab and price typed next and the click on Save all arrive.
TEST_F(ShoppingListCatalogue, AShopNameWithABlankIsTypedWholeAndNoKeyOrClickIsLost)
{
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(l.name().toStdString());
        LocaleScope locale(l);
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = w->grdShoppingListAll();
        clickCell(grid, 3, ColItem);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Carrots"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_EQ(grid->Col(), ColShop);
        ctlComboBox* shops = grid->GetCellCombo(ColShop);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Valley Markets"));
        ASSERT_FALSE(shops->view()->isVisible()) << "the list stays closed at the blank";
        EXPECT_EQ(shops->currentText(), QStringLiteral("Valley Markets"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_EQ(grid->TextMatrix(3, ColShop), QStringLiteral("Valley Markets"));
        while (grid->Col() != ColNormal && grid->Col() < ColCategory) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
        ASSERT_EQ(grid->Col(), ColNormal);
        QTest::keyClicks(QApplication::focusWidget(), l.language() == QLocale::German ? QStringLiteral("2,35")
                                                                                       : QStringLiteral("2.35"));
        boxes.answer(kOk);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(main().statusMessage(), QStringLiteral("Record saved."));
        EXPECT_EQ(storedLines("Weekly"),
                  (QStringList{"Apples|Valley Markets|1", "Carrots|Valley Markets|1", "Milk|FreshMart|2"}));
        EXPECT_EQ(rows("select NormalPrice from ShoppingItem where ShopID = 3 and ProductID = 3"),
                  QStringList{l.language() == QLocale::German ? QStringLiteral("2,35") : QStringLiteral("2.35")});
        exec(QStringLiteral("delete from ShoppingListItem where ShoppingListID = 2 and ShoppingItemID not in (1, 6)"));
        w->parentWidget()->close();
        settle();
    }
}

} // namespace cw::test
