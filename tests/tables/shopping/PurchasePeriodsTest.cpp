#include "tables/shopping/mduPurchasePeriods.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::testdb::DatabaseKind;

namespace {

// Milk: confirmed on 1 and 11 March (average 6 days), newest line 2 litres at 1.50.
// Bread: only in an unconfirmed purchase of 5 March (average 0).
// Eggs: confirmed on 1 March and already on the list being edited.
// Rice: bought twice in its newest purchase (the line of the higher key is the one copied).
class PurchasePeriodsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        home.insert(DatabaseKind::Product, "Category", "CategoryID,Name", {"-5,'Dairy'"});
        home.insert(DatabaseKind::Product, "Shop", "ShopID,Name", {"-2,'Corner Store'"});
        home.insert(DatabaseKind::Product, "Product", "ProductID,Name,CategoryID",
                    {"-10,'Milk',-5", "-11,'Bread',null", "-12,'Eggs',null", "-13,'Rice',null"});
        home.insert(DatabaseKind::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice",
                    {"-20,-2,-10,1.5", "-21,-2,-11,2", "-22,-2,-12,3", "-23,-2,-13,4"});
        home.insert(DatabaseKind::Product, "Purchase", "PurchaseID,Name,PurchaseDate,Status",
                    {"-30,'First',#3/1/2026#,'C'", "-29,'Second',#3/11/2026#,'C'", "-28,'Open',#3/5/2026#,'T'"});
        home.insert(DatabaseKind::Product, "PurchaseDetail", "PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice",
                    {"-40,-30,-20,1,'litre',1.4", "-41,-29,-20,2,'litre',1.5", "-42,-28,-21,1,'loaf',2",
                     "-43,-30,-22,12,'each',3", "-44,-30,-23,5,'kg',4.2", "-45,-30,-23,1,'bag',4"});
        home.insert(DatabaseKind::Product, "ShoppingListBuffer", "ShoppingItem,Qty", {"'Eggs',6"});
    }

    QStringList dueOn(const QDate& today)
    {
        QStringList names;
        for (const auto& p : mduPurchasePeriods::DueProducts(home.product(), today))
            names.append(p.name);
        return names;
    }

    testdb::TestHousehold home;
};

} // namespace

TEST(PurchasePeriods, AverageDaysRoundsHalvesToEven)
{
    const QDate d(2026, 3, 1);
    struct Case {
        const char* name;
        int span;
        int lines;
        int days;
    } cases[] = {{"one line", 0, 1, 0}, {"two lines 10 days apart", 10, 2, 6}, {"two lines 8 days apart", 8, 2, 4},
                 {"three lines over 20 days", 20, 3, 7}, {"no lines", 0, 0, 0}, {"same day twice", 0, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(mduPurchasePeriods::AverageDays(d, d.addDays(c.span), c.lines), c.days) << c.name;
}

TEST_F(PurchasePeriodsFixture, AveragesCountConfirmedLinesOnly)
{
    const auto periods = mduPurchasePeriods::AveragePurchasePeriods(home.product());
    ASSERT_TRUE(periods.contains(-10));
    EXPECT_EQ(periods[-10].averageDays, 6);
    EXPECT_EQ(periods[-10].lines, 2);
    EXPECT_EQ(periods[-10].lastDate.date(), QDate(2026, 3, 11));
    EXPECT_FALSE(periods.contains(-11));
    EXPECT_EQ(periods[-13].lines, 2);
    EXPECT_EQ(periods[-13].averageDays, 0);
}

TEST_F(PurchasePeriodsFixture, DueProductsByTheirAverageAndNewestPurchase)
{
    struct Case {
        const char* name;
        QDate today;
        QStringList due;
    } cases[] = {
        {"Milk waits to the last day of its period", QDate(2026, 3, 17), {"Bread", "Rice"}},
        {"Milk is due the day after", QDate(2026, 3, 18), {"Bread", "Milk", "Rice"}},
        {"bought today is never due", QDate(2026, 3, 1), {}},
        {"an unconfirmed purchase is due the next day", QDate(2026, 3, 6), {"Bread", "Rice"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dueOn(c.today), c.due) << c.name;
}

TEST_F(PurchasePeriodsFixture, DueLinesCopyTheNewestPurchaseLine)
{
    const auto due = mduPurchasePeriods::DueProducts(home.product(), QDate(2026, 4, 1));
    ASSERT_EQ(due.size(), 3);
    const auto& milk = due[1];
    EXPECT_EQ(milk.name, QString("Milk"));
    EXPECT_EQ(milk.qty.toDouble(), 2.0);
    EXPECT_EQ(milk.unit, QString("litre"));
    EXPECT_EQ(milk.normalPrice.toDouble(), 1.5);
    EXPECT_EQ(milk.category, QString("Dairy"));
    EXPECT_EQ(milk.lastDate.date(), QDate(2026, 3, 11));
    EXPECT_EQ(milk.averageDays, 6);
    const auto& rice = due[2];
    EXPECT_EQ(rice.unit, QString("kg"));
    EXPECT_EQ(rice.qty.toDouble(), 5.0);
}

TEST_F(PurchasePeriodsFixture, ALineWithoutAnItemNameHidesNoProduct)
{
    home.insert(DatabaseKind::Product, "ShoppingListBuffer", "ShoppingItem,Qty", {"null,1"});
    EXPECT_EQ(dueOn(QDate(2026, 3, 18)), QStringList({"Bread", "Milk", "Rice"}));
}

// A line holds its product by ID: renamed since it was listed, Milk is still on the list and not
// due again under its new name; a line without an ID (Eggs) hides the product of its name.
TEST_F(PurchasePeriodsFixture, AProductOnTheListStaysOffTheDueListUnderANewName)
{
    home.insert(DatabaseKind::Product, "ShoppingListBuffer", "ShoppingItem,Qty,ProductID", {"'Milk',2,-10"});
    home.exec(DatabaseKind::Product, QStringLiteral("update Product set Name = 'Full Cream Milk' where ProductID = -10"));
    EXPECT_EQ(dueOn(QDate(2026, 3, 18)), QStringList({"Bread", "Rice"}));
}

// The newest line and the averages of due products come from one read of the purchase lines: the
// averages must stay those of the grouped query, which counts a lower-case "c" as confirmed and
// counts a confirmed line without a date while its span ignores it.
TEST_F(PurchasePeriodsFixture, DueAveragesAreThoseOfTheGroupedQuery)
{
    home.insert(DatabaseKind::Product, "Purchase", "PurchaseID,Name,PurchaseDate,Status",
                {"-27,'Lower',#3/21/2026#,'c'", "-31,'Undated',null,'C'"});
    home.insert(DatabaseKind::Product, "PurchaseDetail", "PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice",
                {"-46,-27,-20,3,'litre',1.6", "-47,-31,-20,1,'litre',1.3"});
    const auto periods = mduPurchasePeriods::AveragePurchasePeriods(home.product());
    const auto due = mduPurchasePeriods::DueProducts(home.product(), QDate(2027, 1, 1));
    ASSERT_EQ(due.size(), 3);
    for (const auto& p : due) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_EQ(p.averageDays, periods.value(p.productId).averageDays);
    }
    const auto& milk = due[1];
    ASSERT_EQ(milk.name, QString("Milk"));
    EXPECT_EQ(milk.averageDays, 6) << "four lines over 20 days";
    EXPECT_EQ(milk.qty.toDouble(), 3.0);
    EXPECT_EQ(milk.lastDate.date(), QDate(2026, 3, 21));
}
