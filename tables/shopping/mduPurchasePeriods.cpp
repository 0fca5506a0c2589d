#include "tables/shopping/mduPurchasePeriods.h"

#include "data/DataMessages.h"
#include "data/JetSql.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"

#include <algorithm>

namespace cw::mduPurchasePeriods {

QDateTime DateOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QDateTime();
    if (value.typeId() == QMetaType::QString) {
        // The stored form is read without a time-zone lookup per value: a grouped query over ten
        // years hands back thousands of them.
        const QDateTime stored = jet::dateFromStorage(value.toString());
        if (stored.isValid())
            return stored;
    }
    try {
        return vb::CDate(value);
    } catch (...) {
        return QDateTime();
    }
}

qint16 AverageDays(const QDate& oldest, const QDate& newest, int lines)
{
    if (lines <= 0)
        return 0;
    const qint64 span = (oldest.isValid() && newest.isValid()) ? qMax<qint64>(0, oldest.daysTo(newest)) : 0;
    return vb::CInt(double(span) / double(lines) + 0.5);
}

QHash<qint32, ProductPeriod> AveragePurchasePeriods(clsDatabase& product, const QString& extraCondition)
{
    QHash<qint32, ProductPeriod> periods;
    try {
        auto rs = product.OpenRecordSetOrThrow(mduLib::BuildSelectSql(
            QStringLiteral("qryPurchase"),
            QStringLiteral("Product.ProductID as ProductID, Count(*) as Lines, Min(PurchaseDate) as FirstDate,"
                           " Max(PurchaseDate) as LastDate"),
            mduLib::SqlCondition(QStringLiteral("Purchase.Status"), QStringLiteral("'C'"), false) + extraCondition
                + QStringLiteral(" group by Product.ProductID"),
            QString()));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            ProductPeriod p;
            p.productId = rs->Field(0).toInt();
            p.lines = rs->Field(1).toInt();
            p.lastDate = DateOf(rs->Field(3));
            p.averageDays = AverageDays(DateOf(rs->Field(2)).date(), p.lastDate.date(), p.lines);
            periods.insert(p.productId, p);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("AveragePurchasePeriods"), QString());
        periods.clear();
    }
    return periods;
}

bool IsDue(const QDate& lastPurchase, qint16 averageDays, const QDate& today)
{
    return lastPurchase.isValid() && today > lastPurchase.addDays(averageDays);
}

QList<DueProduct> DueProducts(clsDatabase& product, const QDate& today)
{
    const QHash<qint32, ProductPeriod> periods = AveragePurchasePeriods(product);
    QList<DueProduct> due;
    try {
        // One row per product not on the list: its purchase line (joined as qryPurchase joins
        // them) that comes first by purchase number, then line number: its newest purchase,
        // confirmed or not. Each product's line is found through its own shopping items, so the
        // lines of other products are never read. A line without an item name hides no product:
        // NOT IN with a Null in its list would hide every one.
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral(
            "select p.ProductID, p.Name, d.Qty, d.Unit, d.NormalPrice, c.Name, u.PurchaseDate"
            " from Product as p"
            " inner join PurchaseDetail as d on d.PurchaseDetailID ="
            " (select top 1 nd.PurchaseDetailID from PurchaseDetail as nd"
            " inner join Purchase as nu on nd.PurchaseID = nu.PurchaseID"
            " inner join ShoppingItem as ns on nd.ShoppingItemID = ns.ShoppingItemID"
            " inner join Shop as nh on ns.ShopID = nh.ShopID"
            " where ns.ProductID = p.ProductID order by nd.PurchaseID desc, nd.PurchaseDetailID desc)"
            " inner join Purchase as u on d.PurchaseID = u.PurchaseID"
            " left join Category as c on p.CategoryID = c.CategoryID"
            " where p.Name not in (select ShoppingItem from ShoppingListBuffer where ShoppingItem is not null)"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            DueProduct line;
            line.productId = rs->Field(0).toInt();
            line.lastDate = DateOf(rs->Field(6));
            line.averageDays = periods.value(line.productId).averageDays;
            if (!IsDue(line.lastDate.date(), line.averageDays, today))
                continue;
            line.name = vb::CStr(rs->Field(1));
            line.qty = rs->Field(2);
            line.unit = vb::CStr(rs->Field(3));
            line.normalPrice = rs->Field(4);
            line.category = vb::CStr(rs->Field(5));
            due.append(line);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GenerateShoppingListByPurchaseDays"), QString());
        return {};
    }
    std::sort(due.begin(), due.end(), [](const DueProduct& a, const DueProduct& b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.productId < b.productId;
    });
    return due;
}

} // namespace cw::mduPurchasePeriods
