/*
 * Recomputes a purchase header's total, item count and withdrawal from its PurchaseDetail rows and
 * writes back those that differ. StoreFiguresOfLines takes fresh figures from OfStoredLines,
 * compares them with the Purchase row and starts a clsPurchase update only on a difference. The
 * lines must therefore be stored before it is called.
 */
#include "tables/shopping/mduPurchaseFigures.h"

#include "data/StoredNumber.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "tables/shopping/clsPurchase.h"
#include "tables/shopping/mduLineValues.h"

#include <cmath>

namespace cw::mduPurchaseFigures {

Figures OfStoredLines(clsDatabase& product, qint32 purchaseID)
{
    // Both queries share this tail, so each select list has to end in a space.
    const QString lines = QStringLiteral("from PurchaseDetail where PurchaseID=%1").arg(purchaseID);
    Figures figures;
    figures.totalAmount =
        mduLineValues::CostOfLines(product, QStringLiteral("select Qty, NormalPrice ") + lines).Amount();
    auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select PurchaseDetailID, Qty, NormalPrice, SpecialPrice ") + lines);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Counts rows, not pieces: one line with a Qty of 6 adds 1.
        ++figures.totalItem;
        figures.lineTotals.insert(vb::CLng(rs->Field(0)),
                                  mduLineValues::LineTotal(StoredNumber(rs->Field(1)), StoredNumber(rs->Field(2)),
                                                           StoredNumber(rs->Field(3))));
    }
    return figures;
}

// For example, 10.25 plus 2.25 is 12.50 and gives 12, while 11.50 plus 2.00 is 13.50 and gives 14.
double DefaultWithdrawAmount(double totalCost, double deliveryCost)
{
    // Halves go to the even amount, as the withdrawal was always rounded.
    return std::nearbyint((Money::Of(totalCost) + Money::Of(deliveryCost)).Amount());
}

bool StoreFiguresOfLines(clsDatabase& product, qint32 purchaseID, bool withdrawalFollows)
{
    const Figures now = OfStoredLines(product, purchaseID);
    auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select TotalAmount, TotalItem, WithdrawAmount, DeliveryCost, "
                                                          "Status from Purchase where PurchaseID=%1")
                                               .arg(purchaseID));
    if (rs->IsEOF())
        return false;
    const QVariant storedTotal = rs->Field(0);
    const QVariant storedItems = rs->Field(1);
    const double withdraw = vb::CDbl(rs->Field(2));
    const double delivery = vb::CDbl(rs->Field(3));
    const bool confirmed = vb::CStr(rs->Field(4)) == QLatin1String("C");

    // A null is tested apart from the amounts, so a header that never held a total gets one
    // written even when it is 0.
    const bool total = storedTotal.isNull() || !mduLib::SameCents(vb::CDbl(storedTotal), now.totalAmount);
    const bool items = storedItems.isNull() || vb::CLng(storedItems) != now.totalItem;
    // A confirmed purchase's withdrawal was posted to its bank account as it stands.
    const bool follows = withdrawalFollows && !confirmed;
    // Built on the fresh total, not the stored one, so the withdrawal and the total written below
    // agree.
    const double amount = DefaultWithdrawAmount(now.totalAmount, delivery);
    const bool withdrawal = follows && !mduLib::SameCents(withdraw, amount);
    if (!total && !items && !withdrawal)
        return true;

    clsPurchase purchase;
    purchase.SetDatabase(&product);
    purchase.OpenRecordSet(purchase.TableName(), 1);
    // Once a step fails, ok skips the remaining Put calls and Update.
    bool ok = purchase.StartUpdate(purchaseID);
    if (total)
        ok = ok && purchase.PutTotalAmount(now.totalAmount);
    if (items)
        ok = ok && purchase.PutTotalItem(static_cast<qint16>(now.totalItem));
    if (withdrawal)
        ok = ok && purchase.PutWithdrawAmount(amount);
    return ok && purchase.Update();
}

} // namespace cw::mduPurchaseFigures
