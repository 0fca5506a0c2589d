/*
 * Runs the SQL behind the choices of shops, units, categories and products against a fresh
 * household and compares keys, names and their order.
 */
#include "tables/shopping/LineChoiceQueries.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::columnOf;
using cw::test::dumpRows;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

TEST(LineChoiceQueries, EachListGivesKeyThenNameAndTheItemListHoldsTheBasicProductsUnlessAllAreAsked)
{
    TestHousehold home;
    // One product for each status of interest: 'B', Null and 'P'. They are inserted in reverse
    // order of name, so a sorted list cannot come from the order of insertion.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Product"),
                            QStringLiteral("ProductID,Name,ProducerID,Status"),
                            {QStringLiteral("-1, 'Zucchini', 0, 'B'"), QStringLiteral("-2, 'Yoghurt', 300000, Null"),
                             QStringLiteral("-3, 'Almonds', 300001, 'P'")}));
    // Chemist Plus comes last, so shops follow their keys and not their names.
    EXPECT_EQ(dumpRows(home.product(), LineChoiceQueries::ShopsSql()),
              (QStringList{"1|Corner Grocer", "2|FreshMart", "3|Valley Markets", "4|Chemist Plus"}));
    const QStringList units = dumpRows(home.product(), LineChoiceQueries::UnitsSql());
    ASSERT_EQ(units.size(), 12);
    EXPECT_EQ(units.first(), QStringLiteral("1|each"));
    EXPECT_EQ(units.last(), QStringLiteral("12|bunch"));
    const QStringList categories = dumpRows(home.product(), LineChoiceQueries::CategoriesSql());
    ASSERT_EQ(categories.size(), 18);
    EXPECT_EQ(categories.at(2), QStringLiteral("3|Dairy"));

    // Null counts as basic just like 'B'; the 'P' product and the household's own products are
    // left out.
    EXPECT_EQ(columnOf(home.product(), LineChoiceQueries::ProductsSql(false), QStringLiteral("Name")),
              (QStringList{"Yoghurt", "Zucchini"}));
    const QStringList all = columnOf(home.product(), LineChoiceQueries::ProductsSql(true), QStringLiteral("Name"));
    // The household's 20 products and the three added here.
    EXPECT_EQ(all.size(), 23);
    EXPECT_EQ(all.first(), QStringLiteral("Almonds"));
    EXPECT_EQ(all.last(), QStringLiteral("Zucchini"));
}
