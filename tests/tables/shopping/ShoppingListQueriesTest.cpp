/*
 * Checks the queries behind a shopping list window against a household database filled afresh in
 * each test. Rows go in through the fixture, the queries under test read them back, and the
 * scripted message service records any box they would show, so a quiet result can be told from an
 * error.
 */
#include "tables/shopping/ShoppingListQueries.h"
#include "tables/shopping/clsShoppinglist.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::columnOf;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

TEST(ShoppingListQueries, AListsRowAndThePurchasesMadeFromItAreRead)
{
    TestHousehold home;
    // Each row is the text of an SQL value list. List 2 has Null notes, which the read must
    // accept.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID,Name,Notes"),
                            {QStringLiteral("1, 'Weekly', 'Bring bags'"), QStringLiteral("2, 'Party', Null")}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,ShoppingListID"),
                            {QStringLiteral("4, 'Mon', 1"), QStringLiteral("5, 'Tue', 2"), QStringLiteral("6, 'Wed', 1")}));
    ScriptedMessageService boxes;
    clsShoppinglist lists;
    lists.SetDatabase(&home.product());

    ASSERT_TRUE(ShoppingListQueries::ReadList(lists, 1));
    EXPECT_EQ(lists.GetName(), QStringLiteral("Weekly"));
    EXPECT_EQ(lists.GetNotes(), QStringLiteral("Bring bags"));
    // The same object is read a second time, so the new row's name must replace Weekly.
    ASSERT_TRUE(ShoppingListQueries::ReadList(lists, 2));
    EXPECT_EQ(lists.GetName(), QStringLiteral("Party"));
    // A list deleted meanwhile is no error: the window shows nothing of it.
    EXPECT_FALSE(ShoppingListQueries::ReadList(lists, 9));

    // Purchases 4 and 6 name list 1 and purchase 5 names list 2. List 3 has no purchases and gives
    // an empty result.
    EXPECT_EQ(columnOf(home.product(), ShoppingListQueries::PurchasesOfListSql(1), QStringLiteral("PurchaseID")),
              (QStringList{"4", "6"}));
    EXPECT_EQ(columnOf(home.product(), ShoppingListQueries::PurchasesOfListSql(3), QStringLiteral("PurchaseID")),
              QStringList());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ShoppingListQueries, AProductsCategoryIsFoundByItsWholeNameWhateverQuotesItHolds)
{
    TestHousehold home;
    // Doubled quotes are SQL's escape, so the stored name is O'Brien's Cream. Lost Item names
    // category 999, which has no row.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,CategoryID"),
                            {QStringLiteral("-1, 'O''Brien''s Cream', 3"), QStringLiteral("-2, 'Lost Item', 999")}));
    struct Case {
        const char* name;
        QString product;
        QString category;
    };
    const Case cases[] = {
        {"shipped product", "Milk", "Dairy"},
        {"quotes in the name", "O'Brien's Cream", "Dairy"},
        {"a category the catalogue lacks", "Lost Item", ""},
        {"no such product", "Nothing", ""},
        {"a name that would widen the condition", "x' or '1'='1", ""},
    };
    ScriptedMessageService boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pasted in unescaped, the last name would make the condition true for every product and
        // return some category. The empty answer shows it was compared as one whole name.
        EXPECT_EQ(ShoppingListQueries::CategoryOfProduct(home.product(), c.product), c.category);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}
