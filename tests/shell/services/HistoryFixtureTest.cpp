/*
 * Checks the purchase history of a product against a small household database that is filled
 * afresh for each test. Rows chain from Purchase through PurchaseDetail and ShoppingItem to
 * Product and Shop, and the history functions are asked by product id. The tests that ask for
 * history first install a ScriptedClock, because a product with no confirmed purchase reports
 * today as its last date. The last test generates purchases and compares two ways of getting the
 * same average, so it holds no expected numbers of its own.
 */
#include "shell/services/mduHistory.h"
#include "tables/shopping/mduPurchasePeriods.h"
#include "platform/VbValue.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::testdb::DatabaseKind;

// Must stay outside the unnamed namespace: gtest finds it through QString's own namespace, the
// global one.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Milk bought on 1, 11 and 21 March (confirmed), once more on 25 March in a purchase not yet
// confirmed; Bread only in the unconfirmed purchase.
class PurchaseHistoryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        home.setGlobals();
        home.insert(DatabaseKind::Product, "Shop", "ShopID,Name", {"-2,'Corner Store'", "-3,'Market'"});
        home.insert(DatabaseKind::Product, "Product", "ProductID,Name", {"-10,'Milk'", "-11,'Bread'"});
        home.insert(DatabaseKind::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice",
                    {"-20,-2,-10,1.5", "-21,-3,-10,1.4", "-22,-2,-11,2"});
        home.insert(DatabaseKind::Product, "Purchase", "PurchaseID,Name,PurchaseDate,Status",
                    {"-30,'First',#3/1/2026#,'C'", "-31,'Second',#3/11/2026#,'C'", "-32,'Third',#3/21/2026#,'C'",
                     "-33,'Open',#3/25/2026#,'T'"});
        // Line -42 costs 1.55 while its item -20 lists 1.5, so a text showing the item's price
        // would be noticed. The 9 litres of the open purchase would likewise show up as a wrong
        // last quantity.
        home.insert(DatabaseKind::Product, "PurchaseDetail", "PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice",
                    {"-40,-30,-21,1,'litre',1.4", "-41,-31,-20,2,'litre',1.5", "-42,-32,-20,3,'litre',1.55",
                     "-43,-33,-20,9,'litre',1.6", "-44,-33,-22,1,'loaf',2"});
    }

    testdb::TestHousehold home;
};

} // namespace

TEST_F(PurchaseHistoryFixture, AveragePeriodAndLastPurchaseFromConfirmedPurchases)
{
    test::ScriptedClock clock(QDate(2026, 4, 2));
    QDateTime last;
    qint32 shop = 0;
    double qty = 0;
    // The result agrees with the 20 days from 1 to 21 March shared over three purchases: 20 / 3 =
    // 6.67, rounded to 7. The plain mean gap would be 10, and counting the open purchase would
    // give 24 / 4 = 6.
    EXPECT_EQ(mduFormLib::PurchaseHistoryStats(-10, last, QString(), shop, qty), 7);
    EXPECT_EQ(last.date(), QDate(2026, 3, 21));
    EXPECT_EQ(shop, -2);
    EXPECT_EQ(qty, 3.0);

    const QString date = vb::CStr(last);
    EXPECT_EQ(mduFormLib::LastPurchaseText(-10),
              "Average Purchase Period is 7 day(s). 3 litre(s) were purchased on " + date + " for $1.55 at Corner Store");
    EXPECT_EQ(mduFormLib::LastPurchaseDetails(-10, 4), QString("Last purchase was at Corner Store"));
}

TEST_F(PurchaseHistoryFixture, OnlyUnconfirmedPurchasesCountAsNeverBought)
{
    test::ScriptedClock clock(QDate(2026, 4, 2));
    QDateTime last;
    // 77 and 5 are marker values: without a confirmed purchase the call returns 0 and leaves shop
    // and quantity as the caller set them, but still sets the date.
    qint32 shop = 77;
    double qty = 5;
    EXPECT_EQ(mduFormLib::PurchaseHistoryStats(-11, last, QString(), shop, qty), 0);
    EXPECT_EQ(last.date(), QDate(2026, 4, 2));
    EXPECT_EQ(shop, 77);
    EXPECT_EQ(qty, 5.0);
    for (int kind : {0, 1, 2, 3, 4})
        EXPECT_EQ(mduFormLib::LastPurchaseDetails(-11, kind), QString("This hasn't been purchased"));
}

TEST_F(PurchaseHistoryFixture, SendToListsLeaveOutThePlaceholder)
{
    home.insert(DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name", {"-50,'zzzUnknown'", "-51,'Weekly'", "-52,'ZZZUNKNOWN'"});
    const mduFormLib::EntryList lists = mduFormLib::ShoppingListNames();
    ASSERT_GE(lists.size(), 3);
    EXPECT_EQ(lists[0], mduFormLib::NameIdEntry{});
    EXPECT_TRUE(lists.contains(mduFormLib::NameIdEntry{"Weekly", -51}));
    // The placeholder is matched with its exact capitals, so a list named in other capitals is
    // kept.
    EXPECT_TRUE(lists.contains(mduFormLib::NameIdEntry{"ZZZUNKNOWN", -52}));
    for (const auto& e : lists)
        EXPECT_NE(e.name, QString("zzzUnknown"));
}

// The grouped averages the list generation and the forecast read give, product by product, what
// the one-product history gives: on the fixture above and on a few months of mixed purchases
// (several lines a day, unconfirmed purchases, two shops), with and without a shop condition.
TEST_F(PurchaseHistoryFixture, GroupedAveragesEqualTheOneProductHistory)
{
    test::ScriptedClock clock(QDate(2026, 9, 1));
    QStringList products, items, purchases, details;
    for (int p = 0; p < 6; ++p) {
        products << QString("%1,'Item %2'").arg(-100 - p).arg(p);
        items << QString("%1,-2,%2,1").arg(-200 - 2 * p).arg(-100 - p) << QString("%1,-3,%2,1").arg(-201 - 2 * p).arg(-100 - p);
    }
    int detail = -1000;
    for (int k = 0; k < 40; ++k) {
        // 37 and 120 share no factor, so the 40 purchases fall on 40 different days, out of id
        // order: k = 3 lands on 21 July, k = 4 on 29 April.
        const QDate day = QDate(2026, 4, 1).addDays((k * 37) % 120);
        purchases << QString("%1,'P%2',#%3#,'%4'").arg(-300 - k).arg(k).arg(day.toString("M/d/yyyy")).arg(k % 7 == 3 ? "T" : "C");
        // Gives each product its own rhythm: product 0 is in every even k, product 1 in k = 2, 5,
        // 8, and k = 2 holds all six. Odd k use the item of shop -3, even k that of shop -2.
        for (int p = 0; p < 6; ++p)
            if ((k + p) % (p + 2) == 0)
                details << QString("%1,%2,%3,%4").arg(detail--).arg(-300 - k).arg(-200 - 2 * p - (k % 2)).arg(p + 1);
    }
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Product", "ProductID,Name", products));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice", items));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Purchase", "PurchaseID,Name,PurchaseDate,Status", purchases));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "PurchaseDetail", "PurchaseDetailID,PurchaseID,ShoppingItemID,Qty", details));

    for (const QString& extra : {QString(), QString(" and Shop.ShopID=-2")}) {
        const auto grouped = mduPurchasePeriods::AveragePurchasePeriods(home.product(), extra);
        for (qint32 id : {-10, -11, -100, -101, -102, -103, -104, -105}) {
            QDateTime last;
            qint32 shop = 0;
            double qty = 0;
            const qint16 days = mduFormLib::PurchaseHistoryStats(id, last, extra, shop, qty);
            const std::string what = QString("product %1%2").arg(id).arg(extra).toStdString();
            EXPECT_EQ(grouped.value(id).averageDays, days) << what;
            // Bread has no confirmed purchase, so it may be missing from the grouped result. The
            // dates are not compared then, as the one-product call answers with the clock's day.
            if (grouped.contains(id))
                EXPECT_EQ(grouped.value(id).lastDate.date(), last.date()) << what;
            else
                EXPECT_EQ(days, 0) << what;
        }
    }
}
