#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The restock forecast of the purchased item window: which products to show for the window's four
// filters, when each was last bought, how many days on average lie between its purchases, the
// day it is due again and the shop and quantity to buy, written into the work table
// PurchaseItemTaking (one row per product). Planned purchases (FuturePurchaseItemList) come first:
// a product with one is due on its earliest planned day, with its shop and quantity.
//
// Everything is read with a few statements over all products at once (the grouped averages of
// mduPurchasePeriods, one pass over the newest purchase lines, one over the planned purchases),
// never one history query per product; the figures equal mduFormLib::PurchaseHistoryStats
// product by product, except that a product never bought shows day 0 as its last purchase.

namespace cw::mduRestockForecast {

// Day 0 of the date scale: the last purchase of a product never bought.
QDateTime DayZero();

struct Filter {
    QString shopName;            // empty: every shop
    QString groupName;           // empty: every category super group
    qint32 historyPeriodId = -1; // below 0: months back over confirmed purchases; 0 or more: planned purchases
    qint32 requiredDaysId = -1;  // 0 or more: due within that many days; -2: not overdue; other: every product
};

// Today moved back by the period's months (the first day whose purchases count).
QDate HistoryStartDate(qint32 historyPeriodId, const QDate& today);
// Today plus that many days.
QDate RequiredByDate(qint32 days, const QDate& today);

// The condition of the products to list, " where ..." or empty; names go in as SQL literals and
// the start day as a date literal, so no locale or apostrophe changes what is compared.
QString RestockCondition(const Filter& filter, const QDate& today);

// Empties PurchaseItemTaking and fills it for the filter, in one transaction over the product
// database; false (the table left as it was) when a statement failed, which the data layer reported.
bool RebuildRestockTable(clsDatabase& product, const Filter& filter, const QDate& today);

// Removes the planned purchases that have since been bought: the product bought at that shop on
// or after the planned day (confirmed or not). False when the statement failed (reported).
bool DeleteBoughtFuturePurchases(clsDatabase& product);

// The product's earliest planned purchase; false when it has none.
struct PlannedPurchase {
    QDateTime date;
    qint32 shopId = 0;
    double qty = 0;
};
bool FirstFuturePurchase(clsDatabase& product, qint32 productId, PlannedPurchase& planned);

} // namespace cw::mduRestockForecast
