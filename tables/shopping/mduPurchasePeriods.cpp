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
    // What each product needs, gathered in one pass over the purchase lines in no order: its
    // confirmed lines with their first and last day, as AveragePurchasePeriods counts them, and
    // its newest line of any status, the first by purchase number, then line number. The lines
    // are joined to their purchases and shopping items here, as qryPurchase joins them (a line
    // whose purchase, item or shop is missing is none), from maps of the few hundred purchases
    // and the items. On ten years of a large household (15,660 lines, 3,803 due) this takes
    // 30 ms where the grouped query over qryPurchase with a newest-line subquery per product
    // took 55 ms (one run, Release), and a fifth less than the same pass with the joins in SQL.
    struct Purchase {
        QDateTime date;
        bool confirmed = false;
    };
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
        QHash<qint32, Purchase> purchases;
        auto prs = product.OpenRecordSetOrThrow(QStringLiteral("select PurchaseID, PurchaseDate, Status from Purchase"));
        for (; !prs->IsEOF(); prs->MoveNext()) {
            // The status compares as the table compares texts: "c" is confirmed too.
            purchases.insert(prs->Field(0).toInt(),
                             {DateOf(prs->Field(1)),
                              vb::CStr(prs->Field(2)).compare(QLatin1String("C"), Qt::CaseInsensitive) == 0});
        }
        QHash<qint32, qint32> productOfItem;
        auto irs = product.OpenRecordSetOrThrow(QStringLiteral(
            "select s.ShoppingItemID, s.ProductID from ShoppingItem as s inner join Shop as h on s.ShopID = h.ShopID"
            " where s.ProductID is not null"));
        productOfItem.reserve(16384);
        for (; !irs->IsEOF(); irs->MoveNext())
            productOfItem.insert(irs->Field(0).toInt(), irs->Field(1).toInt());

        auto lines = product.OpenRecordSetOrThrow(QStringLiteral(
            "select PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice from PurchaseDetail"
            " where PurchaseID is not null and ShoppingItemID is not null"));
        seen.reserve(4096);
        for (; !lines->IsEOF(); lines->MoveNext()) {
            const auto purchase = purchases.constFind(lines->Field(1).toInt());
            const auto item = productOfItem.constFind(lines->Field(2).toInt());
            if (purchase == purchases.cend() || item == productOfItem.cend())
                continue;
            const qint32 purchaseId = purchase.key();
            const qint32 detailId = lines->Field(0).toInt();
            auto it = seen.find(*item);
            const bool first = it == seen.end();
            if (first)
                it = seen.insert(*item, Seen());
            Seen& s = *it;
            if (first || purchaseId > s.purchaseId || (purchaseId == s.purchaseId && detailId > s.detailId)) {
                s.purchaseId = purchaseId;
                s.detailId = detailId;
                s.qty = lines->Field(3);
                s.unit = vb::CStr(lines->Field(4));
                s.normalPrice = lines->Field(5);
                s.date = purchase->date;
            }
            // Every confirmed line counts; the first and last day ignore a line without a date,
            // as Min and Max do.
            if (!purchase->confirmed)
                continue;
            ++s.confirmed;
            const QDateTime& date = purchase->date;
            if (date.isValid()) {
                if (!s.first.isValid() || date < s.first)
                    s.first = date;
                if (!s.last.isValid() || date > s.last)
                    s.last = date;
            }
        }
        // The products not on the list: a line holds its product by ID, whatever the product is
        // called now, or by its item's name while it has none (typed before the product was in
        // the catalogue).
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral(
            "select p.ProductID, p.Name, c.Name from Product as p"
            " left join Category as c on p.CategoryID = c.CategoryID"
            " where not exists (select * from ShoppingListBuffer b where b.ProductID = p.ProductID"
            " or (b.ProductID is null and b.ShoppingItem = p.Name))"));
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
