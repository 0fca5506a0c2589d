/*
 * Fills the work table PurchaseItemTaking with the products a filter selects and works out for
 * each when it is due again, at which shop and in what quantity. The rebuild first inserts the
 * product keys, since the reads of averages, newest lines and planned purchases that follow pick
 * their products from that table. It then joins those results in memory by product ID, writes them
 * back row by row and finally deletes the rows outside the required-days choice. All of this runs
 * in one transaction that is committed last. Two smaller functions work on the planned purchases
 * directly: one deletes those since bought, the other reads a product's earliest.
 */
#include "tables/shopping/mduRestockForecast.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/Recordset.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "tables/shopping/mduPurchasePeriods.h"

#include <QHash>

namespace cw::mduRestockForecast {

using mduLib::SqlDateLiteral;

namespace {

// The first term opens the clause and later ones extend it, so a condition with no terms stays
// empty and can be joined to a statement as it is.
void append(QString& condition, const QString& term)
{
    condition += condition.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ");
    condition += term;
}

// The products' rows of the work table, every statement inside the caller's transaction.
const QString kInTable = QStringLiteral("Product.ProductID in (select ProductID from PurchaseItemTaking)");

// The defaults matter: a product without a confirmed line is looked up as a default Newest and so
// gets shop 0 and quantity 0.
struct Newest {
    QDateTime date;
    qint32 shopId = 0;
    double qty = 0;
};

// The newest confirmed purchase line of every product in the work table, in one pass over the
// lines from the earliest of their newest days on (a year's forecast reads a year of lines, not
// ten). Lines are read newest first as the one-product history reads them, so a day with two lines
// gives the same line here as there.
QHash<qint32, Newest> newestLines(clsDatabase& product, const QDate& from)
{
    QHash<qint32, Newest> newest;
    // The start day is invalid when no listed product has a confirmed purchase; there is then
    // nothing to read and no day to write into the condition.
    if (!from.isValid())
        return newest;
    auto rs = product.OpenRecordSetOrThrow(mduLib::BuildSelectSql(
        QStringLiteral("qryPurchase"), QStringLiteral("Product.ProductID, PurchaseDate, Shop.ShopID, PurchaseDetail.Qty"),
        QStringLiteral("Purchase.Status='C' and PurchaseDate>=") + SqlDateLiteral(from) + QStringLiteral(" and ") +
            kInTable,
        QStringLiteral("PurchaseDate Desc")));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const qint32 id = rs->Field(0).toInt();
        // Rows come newest first, so the first one seen for a product is its newest and the rest
        // are skipped.
        if (newest.contains(id))
            continue;
        newest.insert(id, Newest{mduPurchasePeriods::DateOf(rs->Field(1)), rs->Field(2).toInt(), rs->Field(3).toDouble()});
    }
    return newest;
}

// The earliest planned purchase of every product in the work table that has one.
QHash<qint32, PlannedPurchase> firstPlanned(clsDatabase& product)
{
    QHash<qint32, PlannedPurchase> planned;
    // The order decides the result: the first row of each product is kept, and of two plans on the
    // same day the one with the lower FuturePurchaseItemListID wins. FirstFuturePurchase sorts the
    // same way, so both pick the same plan.
    auto rs = product.OpenRecordSetOrThrow(mduLib::BuildSelectSql(
        QStringLiteral("FuturePurchaseItemList"), QStringLiteral("ProductID, PurchaseDate, Val(ShopID), Qty"),
        QStringLiteral("ProductID in (select ProductID from PurchaseItemTaking)"),
        QStringLiteral("PurchaseDate Asc, FuturePurchaseItemListID Asc")));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const qint32 id = rs->Field(0).toInt();
        if (planned.contains(id))
            continue;
        planned.insert(id, PlannedPurchase{mduPurchasePeriods::DateOf(rs->Field(1)), rs->Field(2).toInt(), rs->Field(3).toDouble()});
    }
    return planned;
}

} // namespace

QDateTime DayZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDate HistoryStartDate(qint32 historyPeriodId, const QDate& today)
{
    // The period is negative here, so adding it goes back: -3 on 15 May gives 15 February. A day
    // the target month lacks becomes that month's last day.
    return today.addMonths(historyPeriodId);
}

QDate RequiredByDate(qint32 days, const QDate& today)
{
    return today.addDays(days);
}

QString RestockCondition(const Filter& filter, const QDate& today)
{
    QString condition;
    if (!filter.shopName.isEmpty())
        append(condition, QStringLiteral("Shop.Name=") + mduLib::SqlTextLiteral(filter.shopName));
    if (!filter.groupName.isEmpty())
        append(condition, QStringLiteral("CategorySuperGroup.Name=") + mduLib::SqlTextLiteral(filter.groupName));
    // Only a confirmed-purchase history has a start day and a status to test; for planned
    // purchases the shop and group names alone limit the products.
    if (filter.historyPeriodId < 0) {
        append(condition,
               QStringLiteral("PurchaseDate>=") + SqlDateLiteral(HistoryStartDate(filter.historyPeriodId, today)));
        append(condition, QStringLiteral("Purchase.Status='C'"));
    }
    return condition;
}

bool RebuildRestockTable(clsDatabase& product, const Filter& filter, const QDate& today)
{
    try {
        Transaction transaction({&product});
        // A statement that fails leaves the table as it was: the transaction takes back the rest.
        if (!product.ExecuteNoMsg(mduLib::BuildDeleteSql(QStringLiteral("PurchaseItemTaking"), QString()), 128))
            return false;
        // The same condition text is applied to either query, so both must offer Shop.Name and
        // CategorySuperGroup.Name.
        const QString source = filter.historyPeriodId < 0 ? QStringLiteral("qryPurchase")
                                                          : QStringLiteral("qryFuturePurchaseItemList");
        if (!product.ExecuteNoMsg(QStringLiteral("insert into PurchaseItemTaking (ProductID, CategoryID) select distinct "
                                                 "Product.ProductID, Category.CategoryID from ")
                                      + source + RestockCondition(filter, today),
                                  128))
            return false;

        // The shop, group and period filters only choose the products. The averages are taken over
        // all confirmed purchases of those products, not just the ones that matched.
        const QHash<qint32, mduPurchasePeriods::ProductPeriod> periods =
            mduPurchasePeriods::AveragePurchasePeriods(product, QStringLiteral(" and ") + kInTable);
        QDate earliestNewest;
        // With products last bought on 3 March and 20 May, lines are read from 3 March on, which
        // still includes the newest line of both.
        for (const auto& p : periods)
            if (p.lastDate.isValid() && (!earliestNewest.isValid() || p.lastDate.date() < earliestNewest))
                earliestNewest = p.lastDate.date();
        const QHash<qint32, Newest> newest = newestLines(product, earliestNewest);
        const QHash<qint32, PlannedPurchase> planned = firstPlanned(product);

        // The IDs are collected and the recordset released before the loop below updates the same
        // table.
        QList<qint32> ids;
        {
            auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select ProductID from PurchaseItemTaking"));
            for (; !rs->IsEOF(); rs->MoveNext())
                ids.append(rs->Field(0).toInt());
        }
        for (const qint32 id : std::as_const(ids)) {
            const auto period = periods.constFind(id);
            const QDateTime lastDate = period != periods.constEnd() ? period->lastDate : DayZero();
            qint16 averageDays;
            QDateTime required;
            qint32 shopId;
            double qty;
            if (const auto plan = planned.constFind(id); plan != planned.constEnd()) {
                // A planned purchase overrides the forecast, and -1 marks its row as having no
                // computed average. The last purchase date is still the real one.
                averageDays = -1;
                required = plan->date;
                shopId = plan->shopId;
                qty = plan->qty;
            } else {
                averageDays = period != periods.constEnd() ? period->averageDays : 0;
                // Last bought on 10 May with an average of 7 days gives 17 May. A product with
                // neither a plan nor a confirmed purchase stays at day 0.
                required = lastDate.addDays(averageDays);
                const Newest line = newest.value(id);
                shopId = line.shopId;
                qty = line.qty;
            }
            if (!product.ExecuteNoMsg(QStringLiteral("update PurchaseItemTaking set LastPurchaseDate=%1, "
                                                     "AveragePurchaseDays=%2, PurchaseDateRequired=%3, ShopID=%4, Qty=%5 "
                                                     "where ProductID=%6")
                                          .arg(SqlDateLiteral(lastDate))
                                          .arg(averageDays)
                                          .arg(SqlDateLiteral(required))
                                          .arg(shopId)
                                          .arg(mduLib::CNumberText(qty))
                                          .arg(id),
                                      128))
                return false;
        }

        // The required-days choice drops by day: a product due later than the horizon's day, or
        // (for -2) due before today.
        const qint32 n = filter.requiredDaysId;
        // With 7 days on 1 May the horizon is 8 May and rows from 9 May on are deleted, so one due
        // at any time on 8 May stays.
        QString drop;
        if (n >= 0)
            drop = QStringLiteral("PurchaseDateRequired>=") + SqlDateLiteral(RequiredByDate(n, today).addDays(1));
        else if (n == -2)
            drop = QStringLiteral("PurchaseDateRequired<") + SqlDateLiteral(today);
        // An empty condition must not reach the delete: as in the first statement of the rebuild,
        // it would clear the whole table.
        if (!drop.isEmpty() && !product.ExecuteNoMsg(mduLib::BuildDeleteSql(QStringLiteral("PurchaseItemTaking"), drop), 128))
            return false;
        return transaction.commit();
    } catch (const DataError& e) {
        // The transaction has already gone out of scope here, so the changes are taken back before
        // the message is shown.
        data::ShowError(&e, QStringLiteral("RebuildRestockTable"), QString());
        return false;
    }
}

// DateDiff counts days from the purchase to the plan: a plan for 5 May goes when bought on 5 May
// (0) or 6 May (-1), but stays when bought on 4 May (1).
bool DeleteBoughtFuturePurchases(clsDatabase& product)
{
    // The planned shop is kept as digits in a text column: it is compared as the number it holds.
    return product.Execute(QStringLiteral(
        "DELETE * FROM FuturePurchaseItemList WHERE EXISTS (SELECT * FROM qryPurchase WHERE Product.ProductID = "
        "FuturePurchaseItemList.ProductID AND Shop.ShopID = Val(FuturePurchaseItemList.ShopID) AND "
        "DateDiff('d', PurchaseDate, FuturePurchaseItemList.PurchaseDate) <= 0)"));
}

// On false, whether from no plan or a reported read error, `planned` keeps what the caller put in
// it.
bool FirstFuturePurchase(clsDatabase& product, qint32 productId, PlannedPurchase& planned)
{
    try {
        auto rs = product.OpenRecordSetOrThrow(mduLib::BuildSelectSql(
            QStringLiteral("FuturePurchaseItemList"), QStringLiteral("PurchaseDate, Val(ShopID), Qty"),
            mduLib::SqlCondition(QStringLiteral("ProductID"), productId, false),
            QStringLiteral("PurchaseDate Asc, FuturePurchaseItemListID Asc")));
        if (rs->IsEOF())
            return false;
        planned = PlannedPurchase{mduPurchasePeriods::DateOf(rs->Field(0)), rs->Field(1).toInt(), rs->Field(2).toDouble()};
        return true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetFirstFuturePurchase"), QString());
        return false;
    }
}

} // namespace cw::mduRestockForecast
