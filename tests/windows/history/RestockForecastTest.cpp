#include "data/DatabaseGlobals.h"
#include "shell/services/mduHistory.h"
#include "tables/shopping/mduRestockForecast.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "tests/windows/history/PurchasedItemFixture.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::test;
using cw::mduRestockForecast::Filter;

namespace {

const QDate kToday(2026, 3, 18);

class RestockForecast : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        home.setGlobals();
        seedPurchaseHistory(home);
    }

    bool rebuild(const Filter& filter) { return mduRestockForecast::RebuildRestockTable(home.product(), filter, kToday); }

    // The work table as "product|last day|average|required day|shop|qty", by product name.
    QStringList rows()
    {
        QStringList out;
        for (const QString& line : dumpRows(home.product(),
                                            "select Product.Name, LastPurchaseDate, AveragePurchaseDays, PurchaseDateRequired,"
                                            " PurchaseItemTaking.ShopID, PurchaseItemTaking.Qty from qryPurchaseItemTaking order by Product.Name"))
            out << line;
        return out;
    }

    QStringList names()
    {
        return dumpRows(home.product(), "select Product.Name from qryPurchaseItemTaking order by Product.Name");
    }

    // What the one-product rule gives for every product in the work table, in the same form.
    QStringList perProductRule()
    {
        QStringList out;
        const QStringList ids = dumpRows(home.product(),
                                         "select Product.ProductID, Product.Name from qryPurchaseItemTaking order by Product.Name");
        for (const QString& line : ids) {
            const qint32 id = line.section(u'|', 0, 0).toInt();
            QDateTime last;
            qint32 shop = 0;
            double qty = 0;
            const qint16 average = mduFormLib::PurchaseHistoryStats(id, last, QString(), shop, qty);
            // A product never bought starts at day 0 here, at today in the one-product rule.
            if (mduFormLib::ConfirmedPurchaseLines(id).isEmpty())
                last = mduRestockForecast::DayZero();
            QString required = vb::CStr(last.addDays(average));
            QString days = QString::number(average);
            mduRestockForecast::PlannedPurchase planned;
            if (mduRestockForecast::FirstFuturePurchase(home.product(), id, planned)) {
                days = QStringLiteral("-1");
                required = vb::CStr(planned.date);
                shop = planned.shopId;
                qty = planned.qty;
            }
            out << QStringList{line.section(u'|', 1), vb::CStr(last), days, required, QString::number(shop),
                               vb::CStr(qty)}
                       .join(u'|');
        }
        return out;
    }

    testdb::TestHousehold home;
    ScriptedMessageService boxes;
    ScriptedClock clock{kToday};
};

} // namespace

// The set-based forecast gives, product by product, what the one-product history gives: the
// newest shop and quantity (also of a day with two lines), the rounded average and the planned
// purchase in place of the history; and it reads the same under a day-first and a month-first
// locale.
TEST_F(RestockForecast, EqualsThePerProductRuleInEveryLocale)
{
    struct Case {
        const char* name;
        qint32 period;
    } cases[] = {{"two years of history", -24}, {"planned purchases", 0}};
    for (const char* locale : {"en_AU", "en_US"}) {
        LocaleScope scope{QLocale(QString::fromLatin1(locale))};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.name);
            Filter filter;
            filter.historyPeriodId = c.period;
            filter.requiredDaysId = -3;
            ASSERT_TRUE(rebuild(filter));
            EXPECT_FALSE(rows().isEmpty());
            EXPECT_EQ(rows(), perProductRule());
        }
    }
}

TEST_F(RestockForecast, FiguresOfTheSeededHousehold)
{
    Filter filter;
    filter.historyPeriodId = -24;
    filter.requiredDaysId = -3;
    ASSERT_TRUE(rebuild(filter));
    LocaleScope scope{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_EQ(rows(), (QStringList{
                          // Planned on 20 Mar and 10 Apr: the earlier one, with its shop and quantity.
                          "Apples|2/1/2026|-1|3/20/2026|3|2",
                          // Bought on 5 Mar 2026 only within two years, but averaged over all its history:
                          // 790 days over 2 lines, 395.5 rounds to the even 396.
                          "Cheddar Cheese|3/5/2026|396|4/5/2027|5|2",
                          // 90 days over 3 lines: 30.5 rounds to the even 30; newest line at FreshMart.
                          "Milk|3/1/2026 10:30:00 AM|30|3/31/2026 10:30:00 AM|2|4",
                          // One purchase: due the same day.
                          "Spaghetti|6/1/2025|0|6/1/2025|2|3",
                      }));
}

// Which products a filter lists: the history period counts confirmed purchases only, a shop or
// group narrows to purchases there (named as one literal, apostrophe and all), the required days
// drop by the due day.
TEST_F(RestockForecast, FiltersChooseTheProducts)
{
    struct Case {
        const char* name;
        Filter filter;
        QStringList products;
    } cases[] = {
        {"a year: not the unconfirmed bread nor the old purchase", {{}, {}, -12, -3},
         {"Apples", "Cheddar Cheese", "Milk", "Spaghetti"}},
        {"a month: only what was bought since 18 Feb", {{}, {}, -1, -3}, {"Cheddar Cheese", "Milk"}},
        {"a shop with an apostrophe", {"Joe's Deli", {}, -12, -3}, {"Cheddar Cheese"}},
        {"Corner Grocer, bought there in December", {"Corner Grocer", {}, -6, -3}, {"Milk"}},
        {"a shop and a group together", {"FreshMart", "Household", -24, -3}, {}},
        {"planned purchases", {{}, {}, 0, -3}, {"Apples", "Bananas"}},
        {"planned at Valley Markets in the Food group", {"Valley Markets", "Food", 0, -3}, {"Apples", "Bananas"}},
        {"due within 7 days: 25 Mar and overdue stay", {{}, {}, -24, 7}, {"Apples", "Spaghetti"}},
        {"due today: only the overdue", {{}, {}, -24, 0}, {"Spaghetti"}},
        {"not overdue", {{}, {}, -24, -2}, {"Apples", "Cheddar Cheese", "Milk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rebuild(c.filter));
        EXPECT_EQ(names(), c.products);
    }
}

TEST_F(RestockForecast, AShopUnderAFilterIsTheNewestPurchasesShop)
{
    ASSERT_TRUE(rebuild({"Corner Grocer", {}, -6, -3}));
    EXPECT_EQ(dumpRows(home.product(), "select ShopID, Qty from PurchaseItemTaking"), QStringList{"2|4"});
}

// A planned purchase goes once the product was bought at its shop on or after its day; a purchase
// at another shop or before the day leaves it.
TEST_F(RestockForecast, BoughtPlannedPurchasesAreRemoved)
{
    home.insert(testdb::DatabaseKind::Product, "FuturePurchaseItemList",
                "FuturePurchaseItemListID,ProductID,Qty,PurchaseDate,ShopID,Status",
                {"310, 5, 1, #3/1/2026#, '2', ''", "311, 5, 1, #3/2/2026#, '2', ''", "312, 5, 1, #2/1/2026#, '1', ''",
                 "313, 8, 1, #3/10/2026#, '2', ''"});
    ASSERT_TRUE(mduRestockForecast::DeleteBoughtFuturePurchases(home.product()));
    // Milk planned at FreshMart on 1 Mar (bought that day) goes, on 2 Mar stays; at Corner Grocer on
    // 1 Feb (bought there only in December) stays; the bread bought unconfirmed on 10 Mar goes.
    EXPECT_EQ(dumpRows(home.product(), "select FuturePurchaseItemListID from FuturePurchaseItemList "
                                       "order by FuturePurchaseItemListID"),
              (QStringList{"301", "302", "303", "311", "312"}));
}
