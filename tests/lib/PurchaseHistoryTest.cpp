/*
 * Checks the average purchase period and the sentences made from an item's purchase lines. The
 * lines are handed over newest first, and the order is the caller's duty: the first one is taken
 * as the last purchase.
 */
#include "lib/mduPurchaseHistory.h"
#include "platform/VbValue.h"

#include <gtest/gtest.h>

using namespace cw;
using mduFormLib::PurchaseLine;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

QList<PurchaseLine> onDays(std::initializer_list<QDate> newestFirst)
{
    QList<PurchaseLine> lines;
    for (const QDate& d : newestFirst)
        lines.append({QDateTime(d, QTime(0, 0)), 3, "Corner Shop", 2, "kg", "1.5"});
    return lines;
}

} // namespace

TEST(PurchaseHistory, AveragePeriodRoundsHalfToEven)
{
    // The figures follow from the days spanned, both ends counted, over the number of lines: 10
    // days apart is 11 / 2 = 5.5, to the even 6; 8 apart is 9 / 2 = 4.5, to the even 4. A single
    // purchase gives 0, not 1.
    struct Case { const char* name; QList<PurchaseLine> lines; qint16 days; };
    const Case cases[] = {
        {"never bought", {}, 0},
        {"one purchase", onDays({QDate(2026, 3, 1)}), 0},
        {"10 days apart", onDays({QDate(2026, 3, 11), QDate(2026, 3, 1)}), 6},
        {"9 days apart", onDays({QDate(2026, 3, 10), QDate(2026, 3, 1)}), 5},
        {"8 days apart", onDays({QDate(2026, 3, 9), QDate(2026, 3, 1)}), 4},
        {"7 days apart", onDays({QDate(2026, 3, 8), QDate(2026, 3, 1)}), 4},
        {"6 days apart", onDays({QDate(2026, 3, 7), QDate(2026, 3, 1)}), 4},
        {"1st, 11th and 21st", onDays({QDate(2026, 3, 21), QDate(2026, 3, 11), QDate(2026, 3, 1)}), 7},
        {"two lines on one day", onDays({QDate(2026, 3, 11), QDate(2026, 3, 11), QDate(2026, 3, 1)}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduFormLib::AveragePurchasePeriod(c.lines), c.days);
    }
}

TEST(PurchaseHistory, LastPurchaseTexts)
{
    // The blanks around the first line's texts must be gone from the sentences, and the second
    // line's shop and price must not show.
    const QList<PurchaseLine> lines = {
        {QDateTime(QDate(2026, 3, 11), QTime(0, 0)), 3, " Corner Shop ", 2, " kg ", " 1.5 "},
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 4, "Market", 1, "kg", "1.4"},
    };
    // Made with vb::CStr, so the test does not fix how a date looks.
    const QString date = vb::CStr(lines[0].date);
    EXPECT_EQ(mduFormLib::LastPurchaseDetailsText(lines, 1), "purchased on " + date);
    EXPECT_EQ(mduFormLib::LastPurchaseDetailsText(lines, 2), "2 kg(s) were purchased on " + date);
    EXPECT_EQ(mduFormLib::LastPurchaseDetailsText(lines, 3), QString("Last purchase price was $1.50"));
    EXPECT_EQ(mduFormLib::LastPurchaseDetailsText(lines, 4), QString("Last purchase was at Corner Shop"));
    // The older line counts only towards the average: 11 days over 2 lines is 5.5, so 6.
    EXPECT_EQ(mduFormLib::LastPurchaseDetailsText(lines, 0),
              "Average Purchase Period is 6 day(s). 2 kg(s) were purchased on " + date + " for $1.50 at Corner Shop");
    for (int kind : {0, 1, 2, 3, 4})
        EXPECT_EQ(mduFormLib::LastPurchaseDetailsText({}, kind), QString("This hasn't been purchased"));
}
