/*
 * Answers questions about one product's purchases from a list the caller has already sorted newest
 * first. The details text takes its facts from the first line and calls the average over the whole
 * list for its longest form; nothing is kept between calls.
 */
#include "lib/mduPurchaseHistory.h"

#include "lib/mduConstant.h"
#include "platform/VbValue.h"

namespace cw::mduFormLib {
namespace {

QString signedNumberText(qint64 n)
{
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

} // namespace

qint16 AveragePurchasePeriod(const QList<PurchaseLine>& newestFirst)
{
    if (newestFirst.isEmpty())
        return 0;
    qint64 sum = 0;
    // Starting from the newest date makes the first line add zero days, so the loop needs no
    // special case.
    QDate previous = newestFirst.front().date.date();
    for (const PurchaseLine& line : newestFirst) {
        // Calendar days crossed, never negative even if a caller's order slips.
        sum += qMax<qint64>(0, line.date.date().daysTo(previous));
        previous = line.date.date();
    }
    // The divisor is the number of lines, not of gaps: three purchases spanning 10 days give 3.33
    // + 0.5, rounded to 4.
    return vb::CInt(double(sum) / double(newestFirst.size()) + 0.5);
}

QString LastPurchaseDetailsText(const QList<PurchaseLine>& newestFirst, int kind)
{
    // This test must come first, since front() needs a non-empty list.
    if (newestFirst.isEmpty())
        return QStringLiteral("This hasn't been purchased");
    const PurchaseLine& last = newestFirst.front();
    const QString date = vb::CStr(last.date);
    const QString qty = vb::CStr(last.qty).trimmed();
    const QString unit = last.unit.trimmed();
    const QString price = mduConstant::FormatValue(last.price.trimmed(), QStringLiteral("$0.00"));
    const QString shop = last.shopName.trimmed();
    switch (kind) {
    case 1: return QStringLiteral("purchased on ") + date;
    case 2: return qty + u' ' + unit + QStringLiteral("(s) were purchased on ") + date;
    case 3: return QStringLiteral("Last purchase price was ") + price;
    case 4: return QStringLiteral("Last purchase was at ") + shop;
    default:
        // No blank follows "is" because signedNumberText brings its own before a number that is
        // not negative.
        return QStringLiteral("Average Purchase Period is") + signedNumberText(AveragePurchasePeriod(newestFirst))
            + QStringLiteral(" day(s). ") + qty + u' ' + unit + QStringLiteral("(s) were purchased on ") + date
            + QStringLiteral(" for ") + price + QStringLiteral(" at ") + shop;
    }
}

} // namespace cw::mduFormLib
