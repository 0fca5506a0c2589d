#include "lib/Money.h"

#include "tests/support/LocaleScope.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace cw;
using cw::test::LocaleScope;

// A line's total is made to the cent from its quantity and price, and a sum of totals is the sum
// of their cents: the figure shown, stored and posted is one number. 2.5 x 3.49 came out as
// 8.725000000000001 and, added to 2469.12, as a hair under 2477.845, posted as 2477.84 under a
// screen that showed 2477.85.
TEST(Money, ALineTotalIsItsCentsAndSumsAreSumsOfCents)
{
    struct Case { const char* name; double qty; double price; qint64 cents; };
    const Case cases[] = {
        {"half a cent, its double above it", 2.5, 3.49, 873},
        {"half a cent, its double below it", 1.5, 1.15, 173},
        {"half a cent of a third-cent price", 3, 0.335, 101},
        {"a hair under a whole", 0.333, 3, 100},
        {"whole cents", 2, 1234.56, 246912},
        {"nothing bought", 0, 3.49, 0},
        {"a credit line", -1, 2.675, -268},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Money total = Money::LineTotal(c.qty, c.price);
        EXPECT_EQ(total.Cents(), c.cents);
        // The double stored is the one that reads back as the same cents.
        EXPECT_EQ(total.Amount(), QString::number(c.cents / 100.0, 'f', 2).toDouble());
        EXPECT_EQ(Money::Of(total.Amount()), total);
    }
    const Money week = Money::LineTotal(2.5, 3.49) + Money::LineTotal(2, 1234.56);
    EXPECT_EQ(week.Amount(), 2477.85);
    EXPECT_EQ(std::round((2.5 * 3.49 + 2 * 1234.56) * 100) / 100, 2477.84) << "the unrounded sum, rounded once, as it was posted";
}

// Money is taken in a range a household uses: up to 999,999,999.99 either way, which a double holds
// to the cent, as it holds every sum of the books; beyond it, and anything no number, it is not.
TEST(Money, TheRangeHoldsEveryCentOfAHouseholdsMoney)
{
    struct Case { const char* name; double amount; bool holds; };
    const Case cases[] = {
        {"the top", 999999999.99, true},
        {"the bottom", -999999999.99, true},
        {"rounds to the top", 999999999.994, true},
        {"a cent over", 1000000000.00, false},
        {"rounds over", 999999999.995, false},
        {"a cent under the bottom", -1000000000.00, false},
        {"twenty nines", 99999999999999999999.0, false},
        {"more digits than a double holds", 12345678901234567.89, false},
        {"infinity", std::numeric_limits<double>::infinity(), false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
        {"nothing", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Money::Holds(c.amount), c.holds);
    }
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Money::RangeText(), QStringLiteral("-999.999.999,99 to 999.999.999,99"));
}
