#include "tables/shopping/mduPurchasePeriods.h"

#include "data/DataMessages.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"

#include <algorithm>

namespace cw::mduPurchasePeriods {

namespace {

// A grouped date comes back as the stored text rather than a date: read either.
QDateTime dateOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QDateTime();
    try {
        return vb::CDate(value);
    } catch (...) {
        return QDateTime();
    }
}

} // namespace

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
            p.lastDate = dateOf(rs->Field(3));
            p.averageDays = AverageDays(dateOf(rs->Field(2)).date(), p.lastDate.date(), p.lines);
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
    struct Newest {
        DueProduct line;
        qint32 purchaseId = 0;
        qint32 detailId = 0;
    };
    QHash<qint32, Newest> newest;
    try {
        // Every line of a purchase that is the newest one of some product: a product's own
        // newest purchase is always among them, so its line with the highest purchase number
        // is the one to copy. One pass over the history, not one query per product.
        auto rs = product.OpenRecordSetOrThrow(mduLib::BuildSelectSql(
            QStringLiteral("qryPurchase"),
            QStringLiteral("*"),
            QStringLiteral("Purchase.PurchaseID in (select Max(PurchaseDetail.PurchaseID) from PurchaseDetail"
                           " inner join ShoppingItem on PurchaseDetail.ShoppingItemID = ShoppingItem.ShoppingItemID"
                           " group by ShoppingItem.ProductID)"
                           " and Product.Name not in (select ShoppingItem from ShoppingListBuffer)"),
            QString()));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const qint32 id = rs->Field(QStringLiteral("Product.ProductID")).toInt();
            const qint32 purchaseId = rs->Field(QStringLiteral("Purchase.PurchaseID")).toInt();
            const qint32 detailId = rs->Field(QStringLiteral("PurchaseDetail.PurchaseDetailID")).toInt();
            auto it = newest.find(id);
            if (it != newest.end()
                && (purchaseId < it->purchaseId || (purchaseId == it->purchaseId && detailId < it->detailId)))
                continue;
            Newest n;
            n.purchaseId = purchaseId;
            n.detailId = detailId;
            n.line.productId = id;
            n.line.name = vb::CStr(rs->Field(QStringLiteral("Product.Name")));
            n.line.qty = rs->Field(QStringLiteral("PurchaseDetail.Qty"));
            n.line.unit = vb::CStr(rs->Field(QStringLiteral("Unit")));
            n.line.normalPrice = rs->Field(QStringLiteral("PurchaseDetail.NormalPrice"));
            n.line.category = vb::CStr(rs->Field(QStringLiteral("Category.Name")));
            n.line.lastDate = dateOf(rs->Field(QStringLiteral("PurchaseDate")));
            newest.insert(id, n);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GenerateShoppingListByPurchaseDays"), QString());
        return {};
    }

    QList<DueProduct> due;
    for (const Newest& n : std::as_const(newest)) {
        DueProduct line = n.line;
        line.averageDays = periods.value(line.productId).averageDays;
        if (IsDue(line.lastDate.date(), line.averageDays, today))
            due.append(line);
    }
    std::sort(due.begin(), due.end(), [](const DueProduct& a, const DueProduct& b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.productId < b.productId;
    });
    return due;
}

} // namespace cw::mduPurchasePeriods
