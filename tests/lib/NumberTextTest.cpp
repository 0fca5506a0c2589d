#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"

#include "tests/lib/PrintQt.h"
#include "tests/support/LocaleScope.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduLib;
using cw::test::LocaleScope;

// A number written into a cell or box comes back as the same number in the locale that wrote it.
TEST(NumberText, WritesTheLocalesFormAndReadsBackTheSameNumber)
{
    struct Case { const char* name; double value; QString english; QString german; };
    const Case cases[] = {
        {"amount", 419.16, "419.16", "419,16"},
        {"millions, no groups", 1954795.30, "1954795.3", "1954795,3"},
        {"whole", 3249, "3249", "3249"},
        {"negative", -33.4, "-33.4", "-33,4"},
        {"sum noise rounded away", 0.1 + 0.2, "0.3", "0,3"},
        {"large, no exponent", 1.5e16, "15000000000000000", "15000000000000000"},
        {"small, no exponent", 0.00005, "0.00005", "0,00005"},
        {"negative zero", -0.0, "0", "0"},
    };
    for (const char* name : {"en_US", "de_DE"}) {
        LocaleScope locale{QLocale(QString::fromLatin1(name))};
        const bool german = QLatin1String(name) == QLatin1String("de_DE");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + name);
            const QString text = NumberText(c.value);
            EXPECT_EQ(text, german ? c.german : c.english);
            EXPECT_DOUBLE_EQ(vb::CDbl(text), c.value == 0 ? 0.0 : QString::number(c.value, 'g', 15).toDouble());
        }
    }
}

TEST(NumberText, AmountsAndDecimalsForBoxesTheUserEdits)
{
    LocaleScope locale{QLocale(QStringLiteral("de_DE"))};
    EXPECT_EQ(AmountText(419.16), QString("419,16"));
    EXPECT_EQ(AmountText(1954795.3), QString("1954795,30"));
    EXPECT_EQ(AmountText(2.675), QString("2,68"));
    EXPECT_EQ(AmountText(-0.001), QString("0,00"));
    EXPECT_EQ(DecimalText(0.5, 3), QString("0,5"));
    EXPECT_EQ(DecimalText(2, 3), QString("2"));
    EXPECT_EQ(DecimalText(1.23456, 2), QString("1,23"));
}

TEST(NumberText, ReadsWhatThePersonSeesInTheirLocale)
{
    struct Case { const char* name; QString text; bool number; double value; };
    LocaleScope locale{QLocale(QStringLiteral("de_DE"))};
    const Case cases[] = {
        {"typed amount", "87,65", true, 87.65},
        {"money text", QStringLiteral("1.954.795,30\u00a0\u20ac"), true, 1954795.30},
        {"negative money", QStringLiteral("-39,48\u00a0\u20ac"), true, -39.48},
        {"blank", "  ", false, 7},
        {"word", "Milk", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double value = 7;
        EXPECT_EQ(ReadNumber(c.text, value), c.number);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_DOUBLE_EQ(NumberOf(c.text, 7), c.value);
    }
}

// The window compares a total added up in doubles with an amount read back from a box: they are
// the same amount when their cents are, and no nearer comparison will do.
TEST(NumberText, SameCentsComparesAmountsToTheCent)
{
    struct Case { const char* name; double a; double b; bool same; };
    const Case cases[] = {
        {"sum noise", 0.1 + 0.2, 0.3, true},
        {"product noise", 1.1 * 1.1, 1.21, true},
        {"a cent apart", 19.99, 20.00, false},
        {"under half a cent", 5.004, 5.00, true},
        {"half a cent rounds away from zero", 0.125, 0.12, false},
        {"negative, the same", -12.5, -12.50, true},
        {"half a cent below zero is a cent", -0.125, -0.12, false},
        {"sign differs", -3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameCents(c.a, c.b), c.same);
        EXPECT_EQ(SameCents(c.b, c.a), c.same);
    }
}
