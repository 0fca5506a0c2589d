#include "shell/services/mduHistory.h"
#include "platform/VbValue.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::testdb::DatabaseKind;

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
    EXPECT_TRUE(lists.contains(mduFormLib::NameIdEntry{"ZZZUNKNOWN", -52}));
    for (const auto& e : lists)
        EXPECT_NE(e.name, QString("zzzUnknown"));
}
