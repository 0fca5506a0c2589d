/*
 * Stores a few planned purchases and checks the two statements of mduFuturePurchase that join them
 * with their product and shop. PlannedRowsSql is complete for one product, while
 * PlannedRowsReadBackSql needs an IN list of keys added by the caller. Rows are compared as text
 * with bars between the fields.
 */
#include "data/Recordset.h"
#include "tables/shopping/mduFuturePurchase.h"
#include "tests/tables/HouseholdTest.h"

#include <memory>

namespace cw::test {
namespace {

// Adds nothing of its own; home and boxes come from HouseholdTest.
class PlannedPurchaseLists : public HouseholdTest {};

// The Item History tab lists one product's planned rows by day with the product, unit and shop;
// the read-back finds stored rows by their keys, whatever their product.
TEST_F(PlannedPurchaseLists, AProductsPlansComeByDayWithTheirShop)
{
    clsDatabase& db = home.product();
    home.insert(DatabaseKind::Product, QStringLiteral("Shop"), QStringLiteral("ShopID,Name"),
                {QStringLiteral("-61, 'Corner Store'"), QStringLiteral("-62, 'Market'")});
    home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name"),
                {QStringLiteral("-51, 'Lamp oil'"), QStringLiteral("-52, 'Rope'")});
    // Plan 801 is stored first but falls later, so key order cannot pass for day order. ShopID is
    // given as text here and as a number in Shop, and the join must still pair '-62' with -62.
    home.insert(DatabaseKind::Product, QStringLiteral("FuturePurchaseItemList"),
                QStringLiteral("FuturePurchaseItemListID,ProductID,Qty,PurchaseDate,ShopID"),
                {QStringLiteral("801, -51, 2.5, #2027-02-01#, '-62'"), QStringLiteral("802, -51, 1, #2027-01-01#, '-61'"),
                 QStringLiteral("803, -52, 3, #2027-01-15#, '-61'")});

    // Name and Qty carry their table's name because Product has columns called the same.
    EXPECT_EQ(rowsOf(db, mduFuturePurchase::PlannedRowsSql(-51),
                     {QStringLiteral("FuturePurchaseItemListID"), QStringLiteral("Product.Name"),
                      QStringLiteral("FuturePurchaseItemList.Qty"), QStringLiteral("PurchaseDate"), QStringLiteral("Shop.Name")}),
              (QStringList{"802|Lamp oil|1|2027-01-01|Corner Store", "801|Lamp oil|2.5|2027-02-01|Market"}));
    EXPECT_EQ(rowsOf(db, mduFuturePurchase::PlannedRowsSql(-53), {QStringLiteral("FuturePurchaseItemListID")}), QStringList());

    // Keys 801 and 803 belong to different products, and 802 must stay out.
    QStringList readBack = rowsOf(db, mduFuturePurchase::PlannedRowsReadBackSql() + QStringLiteral(" IN (801,803)"),
                                  {QStringLiteral("FuturePurchaseItemListID"), QStringLiteral("FuturePurchaseItemList.Qty"),
                                   QStringLiteral("PurchaseDate"), QStringLiteral("Shop.Name")});
    // The rows are sorted here so that the comparison does not depend on the order the statement
    // returns.
    std::sort(readBack.begin(), readBack.end());
    EXPECT_EQ(readBack, (QStringList{"801|2.5|2027-02-01|Market", "803|3|2027-01-15|Corner Store"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
} // namespace cw::test
