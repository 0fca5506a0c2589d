/*
 * Runs the statements that the two NameListSql functions build from an order setting and compares
 * the order in which the rows come back. One table of cases drives both functions through a
 * function pointer, and columnOf reads a single column of each result. A refused setting falls
 * back to the default order, and each accepted setting in the table gives a different order from
 * that default, so the two outcomes can be told apart.
 */
#include "tables/shopping/PurchaseQueries.h"
#include "tables/shopping/ShoppingListQueries.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::columnOf;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

// The order of a window's name list comes from the user's settings file, which anyone may edit:
// it is taken only where it names columns of the table, and is never spliced in otherwise.
TEST(NameListQueries, TheSettingsOrderIsTakenOnlyWhereItNamesColumnsOfTheTable)
{
    TestHousehold home;
    // The columns sort differently on purpose: by Name the keys run 3, 2, 1, but by Notes they
    // would run 1, 3, 2, so a Notes setting taken by mistake would show.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("ShoppingList"),
                            QStringLiteral("ShoppingListID,Name,Notes,LastModified"),
                            {QStringLiteral("1, 'Weekly', 'a', #2026-03-01#"), QStringLiteral("2, 'Party', 'c', #2026-01-05#"),
                             QStringLiteral("3, 'Monthly', 'b', #2026-02-01#")}));
    // Purchases 2 and 3 share a day, which brings the second sort column into play.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Purchase"),
                            QStringLiteral("PurchaseID,Name,PurchaseDate,TotalAmount,Notes"),
                            {QStringLiteral("1, 'A', #2026-01-10#, 30, 'z'"), QStringLiteral("2, 'B', #2026-03-01#, 10, 'x'"),
                             QStringLiteral("3, 'C', #2026-03-01#, 20, 'y'")}));
    // The function in sql turns the setting into a statement, key is the column read from its
    // result, and keys holds the values expected in order.
    struct Case {
        const char* name;
        QString (*sql)(const QString&);
        const char* key;
        QString setting;
        QStringList keys;
    };
    const auto lists = &ShoppingListQueries::NameListSql;
    const auto purchases = &PurchaseQueries::NameListSql;
    // Lists by name; purchases the latest first, the later made first on one day.
    const QStringList byName = {"3", "2", "1"};
    // Purchases 2 and 3 tie on 1 March, so the higher key comes first, and purchase 1 of January
    // is last.
    const QStringList latest = {"3", "2", "1"};
    // Purchases accept several columns: by date ascending, then total descending, purchase 1 leads
    // and 3 with 20 comes before 2 with 10. A setting that fails the check is dropped whole;
    // keeping just the Name of "Name; delete from Purchase" would give 1, 2, 3.
    const Case cases[] = {
        {"lists: no setting", lists, "Name", "", {"Monthly", "Party", "Weekly"}},
        {"lists: a column, descending", lists, "Name", "LastModified desc", {"Weekly", "Monthly", "Party"}},
        {"lists: any letter case, blanks round it", lists, "Name", "  shoppinglistid ASC ", {"Weekly", "Party", "Monthly"}},
        {"lists: a column the list does not read", lists, "ShoppingListID", "Notes", byName},
        {"lists: two columns", lists, "ShoppingListID", "Status, LastModified", byName},
        {"lists: a second statement", lists, "ShoppingListID", "Name; delete from ShoppingList", byName},
        {"lists: a condition", lists, "ShoppingListID", "Name desc where 1=1", byName},
        {"purchases: no setting", purchases, "PurchaseID", "", latest},
        {"purchases: one column", purchases, "PurchaseID", "TotalAmount", {"2", "3", "1"}},
        {"purchases: columns in any letter case", purchases, "PurchaseID", " purchasedate ASC ,totalamount desc",
         {"1", "3", "2"}},
        {"purchases: a column that is not offered", purchases, "PurchaseID", "Notes", latest},
        {"purchases: a second statement", purchases, "PurchaseID", "Name; delete from Purchase", latest},
        {"purchases: an expression", purchases, "PurchaseID", "TotalAmount * -1", latest},
    };
    // The cases share one household, so a delete that got through would also leave the later cases
    // on that table without rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columnOf(home.product(), c.sql(c.setting), QString::fromLatin1(c.key)), c.keys);
    }
}
