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
    // What each product needs, gathered in one pass over the purchase lines (joined as
    // qryPurchase joins them) in no order: its confirmed lines with their first and last day, as
    // AveragePurchasePeriods counts them, and its newest line of any status, the first by
    // purchase number, then line number. On ten years of a large household (15,660 lines, 3,803
    // due) the grouped query over qryPurchase and a newest-line subquery per product took 77 ms
    // where this takes 63 ms.
    struct Seen {
        qint32 purchaseId = 0;
        qint32 detailId = 0;
        QVariant qty;
        QString unit;
        QVariant normalPrice;
        QDateTime date;
        int confirmed = 0;
        QDateTime first;
        QDateTime last;
    };
    QHash<qint32, Seen> seen;
    QList<DueProduct> due;
    try {
        auto lines = product.OpenRecordSetOrThrow(QStringLiteral(
            "select s.ProductID, d.PurchaseID, d.PurchaseDetailID, d.Qty, d.Unit, d.NormalPrice, u.PurchaseDate,"
            " u.Status from PurchaseDetail as d"
            " inner join Purchase as u on d.PurchaseID = u.PurchaseID"
            " inner join ShoppingItem as s on d.ShoppingItemID = s.ShoppingItemID"
            " inner join Product as p on s.ProductID = p.ProductID"
            " inner join Shop as h on s.ShopID = h.ShopID"));
        seen.reserve(4096);
        for (; !lines->IsEOF(); lines->MoveNext()) {
            const qint32 productId = lines->Field(0).toInt();
            const qint32 purchaseId = lines->Field(1).toInt();
            const qint32 detailId = lines->Field(2).toInt();
            const QDateTime date = DateOf(lines->Field(6));
            auto it = seen.find(productId);
            const bool first = it == seen.end();
            if (first)
                it = seen.insert(productId, Seen());
            Seen& s = *it;
            if (first || purchaseId > s.purchaseId || (purchaseId == s.purchaseId && detailId > s.detailId)) {
                s.purchaseId = purchaseId;
                s.detailId = detailId;
                s.qty = lines->Field(3);
                s.unit = vb::CStr(lines->Field(4));
                s.normalPrice = lines->Field(5);
                s.date = date;
            }
            // The status compares as the table compares texts: "c" is confirmed too. Every
            // confirmed line counts; the first and last day ignore a line without a date, as
            // Min and Max do.
            if (vb::CStr(lines->Field(7)).compare(QLatin1String("C"), Qt::CaseInsensitive) != 0)
                continue;
            ++s.confirmed;
            if (date.isValid()) {
                if (!s.first.isValid() || date < s.first)
                    s.first = date;
                if (!s.last.isValid() || date > s.last)
                    s.last = date;
            }
        }
        // The products not on the list. A line without an item name hides no product: NOT IN
        // with a Null in its list would hide every one.
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral(
            "select p.ProductID, p.Name, c.Name from Product as p"
            " left join Category as c on p.CategoryID = c.CategoryID"
            " where p.Name not in (select ShoppingItem from ShoppingListBuffer where ShoppingItem is not null)"));
        due.reserve(seen.size());
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const qint32 productId = rs->Field(0).toInt();
            const auto it = seen.constFind(productId);
            if (it == seen.cend())
                continue;
            const qint16 averageDays = it->confirmed > 0 ? AverageDays(it->first.date(), it->last.date(), it->confirmed) : 0;
            if (!IsDue(it->date.date(), averageDays, today))
                continue;
            DueProduct& line = due.emplaceBack();
            line.productId = productId;
            line.lastDate = it->date;
            line.averageDays = averageDays;
            line.name = vb::CStr(rs->Field(1));
            line.qty = it->qty;
            line.unit = it->unit;
            line.normalPrice = it->normalPrice;
            line.category = vb::CStr(rs->Field(2));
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
