#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// How often the household buys each product, for every product at once: the shopping list's
// generation by purchase period and the purchase history's forecast read the averages of all
// products from one set-based read instead of one history query per product. The figures are
// those of mduFormLib::PurchaseHistoryStats for each product.

namespace cw::mduPurchasePeriods {

struct ProductPeriod {
    qint32 productId = 0;
    // Whole days between two confirmed purchases: (newest day - oldest day) / lines + 0.5,
    // halves to the even number; 0 for one line.
    qint16 averageDays = 0;
    QDateTime lastDate;   // newest confirmed purchase
    int lines = 0;        // confirmed purchase lines counted
};

// A date read back from a query: a grouped or computed date comes as the stored text rather than
// a date. An invalid QDateTime when it is empty or no date.
QDateTime DateOf(const QVariant& value);

// The average of (newest - oldest) days over `lines` lines, rounded as the per-product rule
// rounds: the gaps between successive lines of one product always add up to that span.
qint16 AverageDays(const QDate& oldest, const QDate& newest, int lines);

// Every product with a confirmed purchase line in qryPurchase, keyed by ProductID. The extra
// condition is appended to the where clause as it stands (" and Shop.ShopID=3"), so it must
// already be safe SQL. A failing query is reported and gives no products.
QHash<qint32, ProductPeriod> AveragePurchasePeriods(clsDatabase& product, const QString& extraCondition = QString());

// Due when `today` is later than the last purchase plus the average days: one bought today
// never is, an average of 0 is due from the next day.
bool IsDue(const QDate& lastPurchase, qint16 averageDays, const QDate& today);

// A product to put on the list, filled from its newest purchase line (by purchase number,
// confirmed or not).
struct DueProduct {
    qint32 productId = 0;
    QString name;
    QVariant qty;
    QString unit;
    QVariant normalPrice;
    QString category;
    QDateTime lastDate;
    qint16 averageDays = 0;
};

// The products bought before that are on no line of the work table ShoppingListBuffer (by
// their ID, or by name on a line without one) and that are due on `today`, in the order of their names. Their averages are those
// AveragePurchasePeriods gives without an extra condition.
QList<DueProduct> DueProducts(clsDatabase& product, const QDate& today);

} // namespace cw::mduPurchasePeriods
