#include "tests/windows/shoppinglist/ShoppingListFixture.h"

#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/windows/history/PurchasedItemFixture.h"
#include "windows/helpers/frmCalculator.h"
#include "windows/history/frmProductSearch.h"
#include "windows/history/frmPurchasedItem.h"
#include "windows/meal/frmMealOrganizer.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/recipe/frmRecipe.h"

#include <QMenu>
#include <QRadioButton>

// The roads that carry a number from one window to another, walked in five locales: the number a
// window sends is the number the other one shows and stores. A number written as text in one form
// and read back in another is how Milk 1 + 0,5 became 15 on a German list, and a planned 0,5 a 5.

namespace cw::test {
namespace {

// One stored number of the product database, read as a number.
double storedNumber(const QString& sql)
{
    auto rs = gProductDatabase->OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? -1 : rs->Field(0).toDouble();
}

class NumberRoads : public ShoppingListWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void beforeMainWindow() override
    {
        ShoppingListWindow::beforeMainWindow();
        // Quiche in the household's recipe book: Milk 0.5 and Apples 1.25, both on the list
        // Weekly (2 and 1), and Bananas 0.75, which is not.
        ASSERT_TRUE(gRecipeDatabase->Execute(QStringLiteral("insert into Recipe (RecipeID, Name) values (1, 'Quiche')")));
        for (const auto& [product, qty] : {std::pair{"Milk", "0.5"}, {"Apples", "1.25"}, {"Bananas", "0.75"}}) {
            const QStringList found = rows(QStringLiteral("select ProductID & '|' & QtyUnitID from Product where Name = '%1'")
                                                  .arg(QString::fromLatin1(product)));
            ASSERT_EQ(found.size(), 1) << product;
            ASSERT_TRUE(gRecipeDatabase->Execute(QStringLiteral("insert into RecipeItem (RecipeID, ProductID, Qty, QtyUnitID) "
                                                                "values (1, %1, %2, %3)")
                                                     .arg(found[0].section(u'|', 0, 0), QString::fromLatin1(qty),
                                                          found[0].section(u'|', 1, 1))));
        }
        // The meal list Quiche Week plans it once.
        exec(QStringLiteral("insert into Meal (MealID, Name) values (1, 'Quiche Week')"));
        exec(QStringLiteral("insert into MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                            "values (1, 1, 'Quiche', %1, #2026-01-20#, 4)")
                 .arg(mduLib::SqlTextLiteral(gRecipeDatabase->DatabaseLongName())));
    }

    // The list's quantity of `item` in the work table, as stored.
    static double bufferQty(const char* item)
    {
        return storedNumber(QStringLiteral("select Qty from ShoppingListBuffer where ShoppingItem = '%1'").arg(QLatin1String(item)));
    }

    // The quantity the full list shows for `item`, read back as the number it stands for.
    static double shownQty(frmShoppingList* list, const char* item)
    {
        ctlEditGrid* grid = list->grdShoppingListAll();
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, ColItem).trimmed() == QLatin1String(item))
                return mduLib::NumberOf(grid->TextMatrix(r, ColQty), -1);
        return -1;
    }

    // The list's lines, quantity as stored and quantity as shown, in one table: "item|stored|shown".
    QStringList listQuantities(frmShoppingList* list)
    {
        QStringList out;
        for (const char* item : {"Apples", "Bananas", "Milk"})
            out << QStringLiteral("%1|%2|%3").arg(QLatin1String(item)).arg(bufferQty(item)).arg(shownQty(list, item));
        return out;
    }

    // A right press on the grid, as a user presses, and the item of the shared menu named `caption`.
    void chooseFromGridMenu(ctlEditGrid* grid, const QString& caption) { chooseFromMenuOf(grid->Grid(), caption); }
    void chooseFromMenuOf(QAbstractScrollArea* grid, const QString& caption)
    {
        activate(grid);
        clickAt(grid->viewport(), QPoint(20, 20), Qt::RightButton);
        settle();
        int position = -1;
        for (const QString& item : popupCaptions())
            if (item.section(u'=', 1) == caption)
                position = item.section(u'=', 0, 0).toInt();
        ASSERT_GT(position, 0) << caption.toStdString() << " is not among " << popupCaptions().join(", ").toStdString();
        choosePopupItem(position);
    }

    // The recipe "Quiche" on its Shopping Item tab.
    frmRecipe* openQuicheItems()
    {
        auto* recipe = qobject_cast<frmRecipe*>(openFormLoaded(QStringLiteral("frmRecipe")));
        if (!recipe)
            return nullptr;
        recipe->cboName()->setListIndex(recipe->cboName()->findText(QStringLiteral("Quiche")));
        settle();
        recipe->sstDetails()->setCurrentIndex(2);
        settle();
        return recipe;
    }

    frmShoppingList* listWindow()
    {
        return qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    }

    LocaleScope locale{QLocale(QString::fromLatin1(GetParam()))};
};

// Recipe and meal plan → Shopping Item tab → "Send to Shopping List": Milk and Apples grow the
// lines the list holds, Bananas comes as a new line, each by the recipe's quantity; the list shows
// what it stores, and Save stores it.
TEST_P(NumberRoads, RecipeAndMealSendTheirQuantitiesToTheList)
{
    frmRecipe* recipe = openQuicheItems();
    ASSERT_NE(recipe, nullptr);
    ASSERT_EQ(recipe->grdShoppingItem()->TextMatrix(1, frmRecipe::ColQty), mduLib::NumberText(0.5));
    chooseFromGridMenu(recipe->grdShoppingItem(), QStringLiteral("Send to Shopping List: Weekly"));
    frmShoppingList* list = listWindow();
    ASSERT_NE(list, nullptr);
    list->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(listQuantities(list), (QStringList{"Apples|2.25|2.25", "Bananas|0.75|0.75", "Milk|2.5|2.5"}));

    auto* meal = qobject_cast<frmMealOrganizer*>(openFormLoaded(QStringLiteral("frmMealOrganizer")));
    ASSERT_NE(meal, nullptr);
    meal->cboName()->setListIndex(meal->cboName()->findText(QStringLiteral("Quiche Week")));
    settle();
    meal->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_FALSE(meal->grdItem()->TextMatrix(3, frmMealOrganizer::ItemProduct).isEmpty()) << "the recipe's three items";
    chooseFromGridMenu(meal->grdItem(), QStringLiteral("Select All"));
    chooseFromGridMenu(meal->grdItem(), QStringLiteral("Send to Shopping List: Weekly"));
    list->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(listQuantities(list), (QStringList{"Apples|3.5|3.5", "Bananas|1.5|1.5", "Milk|3|3"}));
    saveGrab(list, QStringLiteral("number-roads-list-") + QString::fromLatin1(GetParam()));

    ASSERT_TRUE(list->SaveAll());
    EXPECT_EQ(storedNumber("select Sum(i.PurchaseQty) from ShoppingListItem i, ShoppingItem s, Product p where "
                           "i.ShoppingListID = 2 and i.ShoppingItemID = s.ShoppingItemID and s.ProductID = p.ProductID "
                           "and p.Name = 'Milk'"),
              3);
    EXPECT_EQ(storedNumber("select Sum(PurchaseQty) from ShoppingListItem where ShoppingListID = 2"), 8);
}

// Recipe → Shopping Item tab → "Send selected items to Purchase": the items, sent without a
// price or a shop, become lines at the default shop (FreshMart) of the purchase the list made.
// Milk is a line already and is refused with a word; Apples comes as a new line; Bananas, which
// FreshMart does not sell yet, becomes a shop item there. The shop items' normal prices stay as
// they are: an item sent with no price was stored at 0.00 in the catalogue, refused or not.
TEST_P(NumberRoads, RecipeItemsSentToAPurchaseLeaveTheCataloguePricesAlone)
{
    frmShoppingList* list = openFullList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cmdNew()->text(), QStringLiteral("&Purchase"));
    QTest::mouseClick(list->cmdNew(), Qt::LeftButton);
    settle();
    auto* purchase = qobject_cast<frmPurchase*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")));
    ASSERT_NE(purchase, nullptr);
    const QString purchaseName = purchase->cboName()->currentText();

    frmRecipe* recipe = openQuicheItems();
    ASSERT_NE(recipe, nullptr);
    chooseFromGridMenu(recipe->grdShoppingItem(), QStringLiteral("Select All"));
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    boxes.clear();
    boxes.answer(1);
    chooseFromGridMenu(recipe->grdShoppingItem(), QStringLiteral("Send selected items to Purchase ") + purchaseName);
    settle();
    EXPECT_EQ(questions().filter(QStringLiteral("Milk is already in line")).size(), 1) << questions().join(" / ").toStdString();

    const std::vector<testdb::AllowedChange> allowed = {
        {.table = QStringLiteral("PurchaseBuffer"), .added = true, .changed = false},
        {.table = QStringLiteral("ShoppingItem"), .row = [](const testdb::RowChange& r) {
             return r.value(QStringLiteral("ShopID")) == QLatin1String("2") && r.value(QStringLiteral("ProductID")) == QLatin1String("2");
         }, .added = true, .changed = false},
    };
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), allowed))
                  .toStdString(),
              "");
    EXPECT_EQ(rows("select i.ShoppingItemID & '|' & p.Name from PurchaseBuffer b, ShoppingItem i, Product p "
                   "where b.ShoppingItemID = i.ShoppingItemID and i.ProductID = p.ProductID and i.ShopID = 2 "
                   "and p.Name in ('Apples', 'Bananas') order by p.Name").size(),
              2);
}

// Product search → "Send to Shopping List": a find the list holds grows its line by one, a
// shopping item it lacks comes as a new line at its shop's price, stored and shown alike.
TEST_P(NumberRoads, SearchSendsItsFindsToTheList)
{
    main().DoSoftwareMenuItem(1, 14);
    settle();
    auto* w = qobject_cast<frmProductSearch*>(WindowRegistry::instance().findForm(QStringLiteral("frmProductSearch")));
    ASSERT_NE(w, nullptr);
    w->RunTriggerIfPending(1);
    w->RunTriggerIfPending(2);
    settle();
    const auto search = [w](const QString& name) {
        w->findChild<QRadioButton*>(QStringLiteral("optSearch_1"))->setChecked(true);
        w->findChild<QComboBox*>(QStringLiteral("cboCondition"))->setCurrentText(QStringLiteral("like"));
        w->findChild<QComboBox*>(QStringLiteral("cboSearch"))->setEditText(name);
        w->cmdRefresh()->setEnabled(true);
        QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
        w->RunTriggerIfPending(3);
        settle();
    };

    search(QStringLiteral("Bananas"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    w->FillItemGrid();
    ASSERT_EQ(w->grdItem()->TextMatrix(1, 1), QStringLiteral("Bananas"));
    const double price = mduLib::NumberOf(w->grdItem()->TextMatrix(1, 3), -1);
    EXPECT_EQ(price, storedNumber("select s.NormalPrice from ShoppingItem s, Product p where s.ProductID = p.ProductID "
                                  "and p.Name = 'Bananas'"));
    chooseFromGridMenu(w->grdItem(), QStringLiteral("Select All"));
    chooseFromGridMenu(w->grdItem(), QStringLiteral("Send to Shopping List: Weekly"));
    EXPECT_EQ(bufferQty("Bananas"), 1);
    EXPECT_EQ(storedNumber("select Normal from ShoppingListBuffer where ShoppingItem = 'Bananas'"), price);

    w->sstDetails()->setCurrentIndex(0);
    settle();
    search(QStringLiteral("Milk"));
    chooseFromMenuOf(w->grdResult(), QStringLiteral("Select All"));
    chooseFromMenuOf(w->grdResult(), QStringLiteral("Send to Shopping List: Weekly"));
    frmShoppingList* list = listWindow();
    ASSERT_NE(list, nullptr);
    list->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(listQuantities(list), (QStringList{"Apples|1|1", "Bananas|1|1", "Milk|3|3"}));
}

// The calculator, opened by a double click on a quantity, writes what its read-out shows: its
// decimal key shows the sign the read-out writes, and Set puts the number into the cell.
TEST_P(NumberRoads, TheCalculatorsSetWritesItsReadOutAsTheNumber)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Apples"));
    frmCalculator* calculator = calculatorOnFirstQuantity(grid);
    ASSERT_NE(calculator, nullptr);
    auto* decimal = calculator->findChild<QPushButton*>(QStringLiteral("Decimal"));
    ASSERT_NE(decimal, nullptr);
    EXPECT_EQ(decimal->text(), QString(QLocale().decimalPoint()));
    QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("Cancel")), Qt::LeftButton);
    QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("Number_7")), Qt::LeftButton);
    QTest::mouseClick(decimal, Qt::LeftButton);
    QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("Number_5")), Qt::LeftButton);
    EXPECT_EQ(calculator->findChild<QLabel*>(QStringLiteral("Readout"))->text(), mduLib::NumberText(7.5));
    saveGrab(calculator, QStringLiteral("number-roads-calculator-") + QString::fromLatin1(GetParam()));
    QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("Operator_5")), Qt::LeftButton);
    settle();
    EXPECT_EQ(grid->TextMatrix(1, ColQty), mduLib::NumberText(7.5));
    EXPECT_EQ(bufferQty("Apples"), 7.5);
    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(storedNumber("select PurchaseQty from ShoppingListItem where ShoppingListID = 2 and ShoppingItemID = 1"), 7.5);
}

class PlannedRoads : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void beforeMainWindow() override
    {
        seedPurchaseHistory(household());
        // Apples' plan of 20 March is for half a crate.
        ASSERT_TRUE(gProductDatabase->Execute(
            QStringLiteral("update FuturePurchaseItemList set Qty = 0.5 where FuturePurchaseItemListID = 302")));
    }

    LocaleScope locale{QLocale(QString::fromLatin1(GetParam()))};
    ScriptedClock clock{QDate(2026, 3, 18)};
};

// Purchased Item List → Item History: a planned row shows its stored quantity in the locale, so a
// change of row, which saves the row, stores it unchanged; a half typed there is stored as a half.
TEST_P(PlannedRoads, APlannedRowKeepsItsQuantityFromRowToRow)
{
    auto* w = openByCommand<frmPurchasedItem>(1, 17);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* stock = w->grdPurchasedItem();
    for (int row = 1; row < stock->Rows() && !stock->TextMatrix(row, 1).isEmpty(); ++row)
        if (stock->TextMatrix(row, 1) == QLatin1String("Apples"))
            stock->setRow(row);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_EQ(w->cboItemPurchaseHist()->currentText(), QStringLiteral("Apples"));
    ctlEditGrid* grid = w->grdItem();
    int half = -1;
    int six = -1;
    for (int row = 1; row < grid->Rows() && !grid->TextMatrix(row, 1).isEmpty(); ++row) {
        if (grid->RowData(row) == 302)
            half = row;
        if (grid->RowData(row) == 301)
            six = row;
    }
    ASSERT_GT(half, 0);
    ASSERT_GT(six, 0);
    EXPECT_EQ(grid->TextMatrix(half, 2), mduLib::NumberText(0.5));

    // Through the planned rows and back: each is saved as it is left.
    clickCell(grid, half, 1);
    clickCell(grid, six, 1);
    clickCell(grid, half, 1);
    EXPECT_EQ(storedNumber("select Qty from FuturePurchaseItemList where FuturePurchaseItemListID = 302"), 0.5);
    EXPECT_EQ(storedNumber("select Qty from FuturePurchaseItemList where FuturePurchaseItemListID = 301"), 6);

    // A quarter and a half typed as the locale writes it.
    typeCell(grid, six, 2, mduLib::NumberText(2.75));
    clickCell(grid, half, 1);
    EXPECT_EQ(storedNumber("select Qty from FuturePurchaseItemList where FuturePurchaseItemListID = 301"), 2.75);
    EXPECT_EQ(mduLib::NumberOf(grid->TextMatrix(six, 2), -1), 2.75);
    saveGrab(w, QStringLiteral("number-roads-planned-") + QString::fromLatin1(GetParam()));
}

const char* const kLocales[] = {"en_US", "en_GB", "de_DE", "de_CH", "fr_FR"};
std::string localeName(const ::testing::TestParamInfo<const char*>& info)
{
    return std::string(info.param);
}
INSTANTIATE_TEST_SUITE_P(Locales, NumberRoads, ::testing::ValuesIn(kLocales), localeName);
INSTANTIATE_TEST_SUITE_P(Locales, PlannedRoads, ::testing::ValuesIn(kLocales), localeName);

} // namespace
} // namespace cw::test
