#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The purchase-history answers several windows ask about one product: when, where, how much
// and at what price it was last bought, and how many days pass on average between its
// purchases. The average feeds two forecasts (the shopping list adds products whose last
// purchase plus the average lies before today; the history window shows it as the next
// purchase date), so its rounding is exact.

namespace cw::mduFormLib {

// One confirmed purchase line of the product, newest first.
struct PurchaseLine {
    QDateTime date;
    qint32 shopId = 0;
    QString shopName;
    double qty = 0;
    QString unit;
    QString price;  // as the database gives it
};

// The days from the oldest to the newest purchase over the number of lines, plus a half,
// rounded half to even: one purchase 0, two 10 days apart 6, two 8 days apart 4. Lines must
// come newest first; two lines on one day add a line with zero days.
qint16 AveragePurchasePeriod(const QList<PurchaseLine>& newestFirst);

// The text about the newest line by kind: 1 the date, 2 quantity and date, 3 the price, 4 the
// shop, any other the average period and everything about the newest line. No line: "This
// hasn't been purchased".
QString LastPurchaseDetailsText(const QList<PurchaseLine>& newestFirst, int kind);

} // namespace cw::mduFormLib
