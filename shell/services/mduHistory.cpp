/*
 * Reads purchase history and name lists from the product database through clsTable.
 * ConfirmedPurchaseLines runs the one purchase query, and the text and statistics functions work
 * on the list it returns, relying on its newest-first order. With no database open, or when a
 * select gives nothing, the results are empty lists and no error is raised here.
 */
#include "shell/services/mduHistory.h"

#include "data/DatabaseGlobals.h"
#include "lib/mduLibSql.h"
#include "platform/Clock.h"
#include "tables/common/clsTable.h"

namespace cw::mduFormLib {
namespace {

EntryList namesOf(const QString& table, const QString& idField)
{
    // The blank first entry is there before anything can fail, so callers find position 0 even
    // without a database.
    EntryList list{NameIdEntry{}};
    if (!gProductDatabase)
        return list;
    clsTable rows;
    rows.SetDatabase(gProductDatabase);
    rows.TableName(table);
    int count = 0;
    if (!rows.ExecuteSQL(mduLib::BuildSelectSql(table, QStringLiteral("*"), QString(), QString())))
        return list;
    // The row is read before moving on, so this relies on a true result from ExecuteSQL meaning
    // that the first row is current.
    do {
        AddEntryUnlessPlaceholder(count, list, rows.GetField(QStringLiteral("Name")).toString(),
                                  rows.GetField(idField).toInt());
    } while (rows.MoveRecord(QStringLiteral("Next")));
    return list;
}

} // namespace

QList<PurchaseLine> ConfirmedPurchaseLines(qint32 productId, const QString& extraCondition)
{
    QList<PurchaseLine> lines;
    if (!gProductDatabase)
        return lines;
    clsTable query;
    query.SetDatabase(gProductDatabase);
    query.TableName(QStringLiteral("qryPurchase"));
    const QString condition = mduLib::SqlCondition(QStringLiteral("Product.ProductID"), productId, false)
        + QStringLiteral(" and ") + mduLib::SqlCondition(QStringLiteral("Purchase.Status"), QStringLiteral("'C'"), false)
        + extraCondition;
    // The descending date order has to stay: PurchaseHistoryStats takes the front line as the
    // latest purchase.
    if (!query.ExecuteSQL(mduLib::BuildSelectSql(QStringLiteral("qryPurchase"), QStringLiteral("*"), condition,
                                                 QStringLiteral("PurchaseDate Desc"))))
        return lines;
    do {
        PurchaseLine line;
        line.date = query.GetField(QStringLiteral("PurchaseDate")).toDateTime();
        line.shopId = query.GetField(QStringLiteral("Shop.ShopID")).toInt();
        line.shopName = query.GetField(QStringLiteral("Shop.Name")).toString();
        line.qty = query.GetField(QStringLiteral("PurchaseDetail.Qty")).toDouble();
        line.unit = query.GetField(QStringLiteral("Unit")).toString();
        line.price = query.GetField(QStringLiteral("PurchaseDetail.NormalPrice")).toString();
        lines.append(line);
    } while (query.MoveRecord(QStringLiteral("Next")));
    return lines;
}

QString LastPurchaseDetails(qint32 productId, int kind)
{
    return LastPurchaseDetailsText(ConfirmedPurchaseLines(productId), kind);
}

QString LastPurchaseText(qint32 productId)
{
    return LastPurchaseDetails(productId, 0);
}

qint16 PurchaseHistoryStats(qint32 productId, QDateTime& lastDate, const QString& extraCondition, qint32& lastShop,
                            double& lastQty)
{
    // Set before the query so that a product never bought still leaves with a date, today at
    // midnight. The early return of 0 also keeps front() from being called on an empty list, which
    // is undefined.
    lastDate = QDateTime(today(), QTime(0, 0));
    const QList<PurchaseLine> lines = ConfirmedPurchaseLines(productId, extraCondition);
    if (lines.isEmpty())
        return 0;
    lastDate = lines.front().date;
    lastShop = lines.front().shopId;
    lastQty = lines.front().qty;
    return AveragePurchasePeriod(lines);
}

EntryList ShoppingListNames()
{
    return namesOf(QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID"));
}

EntryList MealNames()
{
    return namesOf(QStringLiteral("Meal"), QStringLiteral("MealID"));
}

} // namespace cw::mduFormLib
