/*
 * Drives the shopping list window in German and in English and checks that a figure typed,
 * calculated, sent or picked as text in the user's locale reaches the database as the same number.
 * Each test runs one round per entry of kLocales, and the LocaleScope made before the window opens
 * covers both the window's text and the expected text. The figures pass through the window into
 * the work table ShoppingListBuffer, which rows() reads back with a record's fields joined by "|".
 * The rounds share one database, so each closes its window and then deletes what it added.
 */
#include "tests/windows/shoppinglist/ShoppingListFixture.h"

#include "lib/mduLibDates.h"
#include "windows/helpers/frmCalculator.h"

using namespace cw;
using namespace cw::test;

namespace {

struct LocaleCase {
    const char* name;
    QLocale locale;
};

// The two differ in the decimal sign: 4.5 formatted with two places is "4,50" in German and "4.50"
// in English, so code that reads only a point fails the first round.
const LocaleCase kLocales[] = {
    {"German", QLocale(QLocale::German, QLocale::Germany)},
    {"English", QLocale(QLocale::English, QLocale::UnitedStates)},
};

} // namespace

// A price changed with the calculator (a double click on it, the keys, Set) leaves the line with
// the total of its new price: the work table kept the old one (5.25 × 3 stayed 13.5).
TEST_F(ShoppingListWindow, ACalculatorPriceGivesTheLineItsNewTotal)
{
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = w->grdShoppingListAll();
        ASSERT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Apples"));
        typeCell(grid, 1, ColQty, QStringLiteral("3"));
        typeCell(grid, 1, ColNormal, vb::Format(4.5, QStringLiteral("0.00")));
        clickCell(grid, 2, ColItem);
        settle();
        EXPECT_EQ(rows("select Qty, Normal, Total from ShoppingListBuffer where ShoppingItem = 'Apples'"),
                  QStringList{vb::CStr(3.0) + "|" + vb::CStr(4.5) + "|" + vb::CStr(13.5)});

        clickCell(grid, 1, ColNormal);
        ctlFlexGrid* inner = grid->Grid();
        // The model counts from the first cell that is not fixed, so grid row 1 is model row 0 and
        // each column is one lower.
        doubleClickAt(inner->viewport(), inner->visualRect(inner->model()->index(0, ColNormal - 1)).center());
        settle();
        auto* calculator = qobject_cast<frmCalculator*>(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")));
        ASSERT_NE(calculator, nullptr);
        EXPECT_EQ(calculator->machine().readout(), vb::Format(4.5, QStringLiteral("0.00")));
        // The calculator opens holding the cell's price, so the keys work out 4.5 + 0.75 = 5.25
        // and Set hands that back to the cell. The point key is "." in both locales.
        for (const char* key : {"+", "0", ".", "7", "5", "=", "Set"})
            calculator->press(QString::fromLatin1(key));
        settle();
        QString shownPrice = grid->TextMatrix(1, ColNormal);
        // Compared as an amount, since the cell's text varies with the locale. 5.25 has an exact
        // binary form, so plain equality holds.
        EXPECT_EQ(mduLib::MoneyTextToDouble(shownPrice), 5.25);
        EXPECT_EQ(rows("select Qty, Normal, Total from ShoppingListBuffer where ShoppingItem = 'Apples'"),
                  QStringList{vb::CStr(3.0) + "|" + vb::CStr(5.25) + "|" + vb::CStr(15.75)});
        QString shownTotal = grid->TextMatrix(1, ColTotal);
        EXPECT_EQ(mduLib::MoneyTextToDouble(shownTotal), 15.75);
        saveGrab(w, QStringLiteral("shopping-list-calculator-price-") + c.locale.name());
        qobject_cast<QMdiSubWindow*>(calculator->parentWidget())->close();
        w->TakeListAsShown();
        w->parentWidget()->close();
        settle();
        // A row left here would be found by the next round's queries, which select by item name
        // alone.
        exec("delete from ShoppingListBuffer");
    }
}

// Half a kilogram sent from a recipe or a meal list, written as the sender's grid shows it in the
// user's locale, is half a kilogram on the list and in the stored list.
TEST_F(ShoppingListWindow, AQuantitySentInTheUsersLocaleIsStoredAsSent)
{
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        // Called by name, so the arguments must match the method's signature exactly; a mismatch
        // makes no call and shows up as a missing Carrots row below. The direct connection runs it
        // before the next statement.
        QMetaObject::invokeMethod(w, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("Carrots")),
                                  Q_ARG(QString, QStringLiteral("FreshMart")), Q_ARG(QString, QStringLiteral("Vegetables")),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, QStringLiteral("kg")), Q_ARG(QString, vb::CStr(0.5)));
        settle();
        EXPECT_EQ(rows("select Qty from ShoppingListBuffer where ShoppingItem = 'Carrots'"), QStringList{vb::CStr(0.5)});
        ASSERT_TRUE(w->SaveAll());
        EXPECT_TRUE(storedLines("Weekly").contains("Carrots|FreshMart|" + vb::CStr(0.5))) << storedLines("Weekly").join(',').toStdString();
        w->parentWidget()->close();
        settle();
        // The saved line outlives the window, so it is taken out of list 2 as well; otherwise the
        // second round could find the first one's line. The list line holds only an item ID, hence
        // the way through ShoppingItem to the product's name.
        exec("delete from ShoppingListItem where ShoppingListID = 2 and ShoppingItemID in (select ShoppingItemID from "
             "ShoppingItem si, Product p where si.ProductID = p.ProductID and p.Name = 'Carrots')");
        exec("delete from ShoppingListBuffer");
    }
}

// An item's offers show its prices as stored, and the one picked brings its price to the line:
// German 4,20 was offered and picked as 4,00.
TEST_F(ShoppingListWindow, AnOfferPickedInTheUsersLocaleKeepsItsPrice)
{
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        QTreeWidget* products = w->tvProductPickupList();
        const auto found = w->tvCategory()->findItems(QStringLiteral("Fresh Food"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        w->tvCategory()->scrollToItem(found.front());
        QTest::mouseClick(w->tvCategory()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->tvCategory()->visualItemRect(found.front()).center());
        settle();
        const auto bakery = products->findItems(QStringLiteral("Bakery"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(bakery.isEmpty());
        // A child of a collapsed branch has no visible rectangle, so Bakery must be open before
        // the bread can be scrolled to and clicked.
        bakery.front()->setExpanded(true);
        const auto bread = products->findItems(QStringLiteral("Wholemeal Bread"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(bread.isEmpty());
        products->scrollToItem(bread.front());
        const QPoint at = products->visualItemRect(bread.front()).center();
        QTest::mouseClick(products->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(products->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
        ctlFlexGrid* offers = w->grdShoppingItemPickup();
        ASSERT_TRUE(offers->isVisible());
        ASSERT_EQ(offers->TextMatrix(2, ColShop), QStringLiteral("FreshMart"));
        EXPECT_EQ(offers->TextMatrix(2, ColNormal), vb::CurrencyText(4.2));
        saveGrab(w->parentWidget(), QStringLiteral("shopping-list-offers-") + c.locale.name());
        // Grid positions become model positions by taking off the fixed rows and columns: with one
        // fixed row, grid row 2 is model row 1.
        const QRect second = offers->visualRect(offers->model()->index(2 - offers->FixedRows(), ColShop - offers->FixedCols()));
        QTest::mouseMove(offers->viewport(), second.center());
        QTest::mouseClick(offers->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        settle();
        EXPECT_EQ(rows("select Normal from ShoppingListBuffer where ShoppingItem = 'Wholemeal Bread'"),
                  QStringList{vb::CStr(4.2)});
        w->TakeListAsShown();
        w->parentWidget()->close();
        settle();
        exec("delete from ShoppingListBuffer");
    }
}
