/*
 * Runs SetBasicItem against a TestHousehold holding two products whose names begin alike, and
 * compares the ProductID and Status rows before and after. Only the product of exactly the given
 * name takes status B.
 */
#include "tables/shopping/PurchaseQueries.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::dumpRows;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

TEST(PurchaseQueries, ABasicItemIsMarkedByItsWholeNameOnly)
{
    TestHousehold home;
    // The doubled apostrophes are SQL's escape; the stored name is O'Brien's Cream.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,Status"),
                            {QStringLiteral("-1, 'O''Brien''s Cream', 'P'"), QStringLiteral("-2, 'O''Brien''s Cream Light', Null")}));
    ScriptedMessageService boxes;
    const QString sql = QStringLiteral("select ProductID, Status from Product where ProductID < 0 or ProductID = 5 order by ProductID");
    // Kept as text from before the first call, so the last comparison can show that -1 went from P
    // to B by the call and was not B from the start.
    const QStringList before = dumpRows(home.product(), sql);

    EXPECT_TRUE(PurchaseQueries::SetBasicItem(home.product(), QStringLiteral("O'Brien's Cream")));
    EXPECT_EQ(dumpRows(home.product(), sql), (QStringList{"-2|<null>", "-1|B", "5|<null>"}));
    // A name no product has, or one that would widen the condition, changes nothing.
    EXPECT_TRUE(PurchaseQueries::SetBasicItem(home.product(), QStringLiteral("Nothing")));
    EXPECT_TRUE(PurchaseQueries::SetBasicItem(home.product(), QStringLiteral("x' or '1'='1")));
    EXPECT_EQ(dumpRows(home.product(), sql), (QStringList{"-2|<null>", "-1|B", "5|<null>"}));
    EXPECT_EQ(before, (QStringList{"-2|<null>", "-1|P", "5|<null>"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}
