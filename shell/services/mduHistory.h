#pragma once

#include "lib/mduPurchaseHistory.h"
#include "shell/services/mduSendTo.h"

#include <QDateTime>
#include <QString>

// The purchase-history questions about one product, answered from the confirmed purchases of
// the saved query qryPurchase of the product database, and the shopping lists and meals the
// send-to items offer.

namespace cw::mduFormLib {

// The product's confirmed purchase lines, newest first. The extra condition is SQL appended
// after the fixed conditions and must begin with its own " and "; callers pass program text only.
QList<PurchaseLine> ConfirmedPurchaseLines(qint32 productId, const QString& extraCondition = QString());

// A text about the newest confirmed purchase by kind (see LastPurchaseDetailsText).
QString LastPurchaseDetails(qint32 productId, int kind);
QString LastPurchaseText(qint32 productId);
// The average days between the product's confirmed purchases; sets the last date (today when
// never bought), and from the newest purchase the last shop and quantity (left as the caller
// set them when never bought).
qint16 PurchaseHistoryStats(qint32 productId, QDateTime& lastDate, const QString& extraCondition, qint32& lastShop,
                            double& lastQty);

// All shopping lists, or all meals, but the placeholder "zzzUnknown": position 0 empty, then
// name and ID in the order the database returns them.
EntryList ShoppingListNames();
EntryList MealNames();

} // namespace cw::mduFormLib
