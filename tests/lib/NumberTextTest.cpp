/*
 * Holds the number readers and writers to one promise: a text gives its number or is refused, and
 * a number written out reads back the same. Tables of rows run under a locale set for the length
 * of a scope, since the functions take no locale argument; the C pair runs under several to show
 * that it ignores them. Where a reader refuses, the caller's value starts at 7 and must still be
 * 7, so an overwrite on failure shows. Cents are expected to round halves away from zero, whether
 * amounts are written, compared or stored.
 */
#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"

#include "tests/lib/PrintQt.h"
#include "tests/support/LocaleScope.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cw;
using namespace cw::mduLib;
using cw::test::LocaleScope;

namespace {

// Every row of a table checked in each of `locales`, the locale set for the row and named in its
// trace; `check` is given the row and the locale's name.
template <typename Case, std::size_t N, typename Check>
void forEachRowInEachLocale(std::initializer_list<const char*> locales, const Case (&cases)[N], Check check)
{
    // The scope stands in the outer loop, so one locale holds for all its rows and ends before the
    // next begins. A row type needs a `name` for the trace.
    for (const char* name : locales) {
        LocaleScope locale{QLocale(QString::fromLatin1(name))};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + name);
            check(c, name);
        }
    }
}

} // namespace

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
    forEachRowInEachLocale({"en_US", "de_DE"}, cases, [](const Case& c, const char* name) {
        const QString text = NumberText(c.value);
        // Any locale but de_DE is held to the English text, so a further locale in the list needs
        // its own column unless it writes numbers the English way.
        EXPECT_EQ(text, QLatin1String(name) == QLatin1String("de_DE") ? c.german : c.english);
        // Held against the value at 15 significant digits, as 0.30000000000000004 is written 0.3;
        // the sign of a negative zero is not expected back.
        EXPECT_DOUBLE_EQ(vb::CDbl(text), c.value == 0 ? 0.0 : QString::number(c.value, 'g', 15).toDouble());
    });
}

TEST(NumberText, AmountsAndDecimalsForBoxesTheUserEdits)
{
    LocaleScope locale{QLocale(QStringLiteral("de_DE"))};
    EXPECT_EQ(AmountText(419.16), QString("419,16"));
    EXPECT_EQ(AmountText(1954795.3), QString("1954795,30"));
    // The double nearest 2.675 lies a hair under the half cent, yet the text must round it up.
    EXPECT_EQ(AmountText(2.675), QString("2,68"));
    EXPECT_EQ(AmountText(-0.001), QString("0,00"));
    // The second argument is the most decimals shown, not a fixed count: 0.5 gets no zeros added,
    // while 1.23456 is held to two.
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
        // The refused rows have 7 in their value column too: it is both what ReadNumber must leave
        // in the variable and what NumberOf must return as its fallback.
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
    // 0.125 is exact in binary, a true half cent: it rounds to 13 cents and -0.125 to -13, so
    // neither matches its partner of 12. The noise of 1.1 * 1.1, 1.2100000000000002, vanishes at
    // 121 cents.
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

// What a person types in each locale, read by the one rule that boxes, cells and vb::CDbl share.
// A text is either its number or refused: a group separator in the wrong place never makes a
// different number ("1'234.50" was 234.5 in Swiss German, "0.5" was 5 in German).
TEST(NumberText, ReadsEveryTypedFormInEachLocaleOrRefusesIt)
{
    // The value counts only in rows that hold a number. A group sign needs three digits after it:
    // "1,5" in en_US is refused rather than read as 15, and "12.50" in de_DE rather than as 1250.
    // An apostrophe or a space may group as well as the locale's own sign.
    struct Case { const char* locale; const char* form; QString typed; bool number; double value; };
    const Case cases[] = {
        {"en_US", "plain", "1234.5", true, 1234.5},
        {"en_US", "grouped, own", "1,234.5", true, 1234.5},
        {"en_US", "grouped, apostrophe", "1'234.5", true, 1234.5},
        {"en_US", "grouped, typographic apostrophe", QStringLiteral("1\u2019234.5"), true, 1234.5},
        {"en_US", "grouped, space", "1 234 567.5", true, 1234567.5},
        {"en_US", "grouped, no-break space", QStringLiteral("1\u00a0234.5"), true, 1234.5},
        {"en_US", "negative", "-150.25", true, -150.25},
        {"en_US", "negative, minus sign", QStringLiteral("\u2212150.25"), true, -150.25},
        {"en_US", "three decimals", "1,234.567", true, 1234.567},
        {"en_US", "currency", "$1,234.50", true, 1234.5},
        {"en_US", "no number: German form", "1.234,5", false, 0},
        {"en_US", "no number: group in the wrong place", "1,5", false, 0},
        {"en_US", "no number: word", "12x", false, 0},
        {"en_GB", "plain", "1234.5", true, 1234.5},
        {"en_GB", "grouped, own", "1,234.5", true, 1234.5},
        {"en_GB", "grouped, narrow no-break space", QStringLiteral("1\u202f234.5"), true, 1234.5},
        {"en_GB", "negative", "-2.5", true, -2.5},
        {"en_GB", "three decimals", "0.125", true, 0.125},
        {"en_GB", "currency", QStringLiteral("\u00a31,234.50"), true, 1234.5},
        {"en_GB", "no number: two decimal signs", "1.2.3", false, 0},
        {"de_DE", "plain", "1234,5", true, 1234.5},
        {"de_DE", "grouped, own", "1.234,5", true, 1234.5},
        {"de_DE", "grouped, apostrophe", "1'234,5", true, 1234.5},
        {"de_DE", "grouped, space", "1 234,5", true, 1234.5},
        {"de_DE", "negative", "-150,25", true, -150.25},
        {"de_DE", "negative, minus sign", QStringLiteral("\u22122,5"), true, -2.5},
        {"de_DE", "three decimals", "1.234,567", true, 1234.567},
        {"de_DE", "currency", QStringLiteral("1.234,50\u00a0\u20ac"), true, 1234.5},
        {"de_DE", "no number: English form", "1,234.5", false, 0},
        {"de_DE", "no number: a point before one digit", "0.5", false, 0},
        {"de_DE", "no number: a point before two digits", "12.50", false, 0},
        {"de_CH", "plain", "1234.5", true, 1234.5},
        {"de_CH", "grouped, own", QStringLiteral("1\u2019234.5"), true, 1234.5},
        {"de_CH", "grouped, apostrophe", "1'234.50", true, 1234.5},
        {"de_CH", "grouped, space", "1 234.50", true, 1234.5},
        {"de_CH", "negative", "-150.25", true, -150.25},
        {"de_CH", "three decimals", "1'234.567", true, 1234.567},
        {"de_CH", "currency", QStringLiteral("CHF 1\u2019234.50"), true, 1234.5},
        {"de_CH", "no number: group of two", "1'23.50", false, 0},
        {"de_CH", "no number: comma", "1,5", false, 0},
        {"fr_FR", "plain", "1234,5", true, 1234.5},
        {"fr_FR", "grouped, own", QStringLiteral("1\u202f234,5"), true, 1234.5},
        {"fr_FR", "grouped, space", "5 000,25", true, 5000.25},
        {"fr_FR", "grouped, no-break space", QStringLiteral("1\u00a0234,5"), true, 1234.5},
        {"fr_FR", "grouped, apostrophe", "1'234,5", true, 1234.5},
        {"fr_FR", "negative", "-150,25", true, -150.25},
        {"fr_FR", "three decimals", "1 234,567", true, 1234.567},
        {"fr_FR", "currency", QStringLiteral("5\u202f000,25\u00a0\u20ac"), true, 5000.25},
        {"fr_FR", "no number: English form", "1,234.5", false, 0},
        {"fr_FR", "no number: point", "1.5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", " + c.form + ": " + c.typed.toStdString());
        LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        double value = 7;
        EXPECT_EQ(ReadNumber(c.typed, value), c.number);
        EXPECT_EQ(vb::IsNumeric(c.typed), c.number);
        // A refusal leaves 7 in place, makes CDbl throw where ReadNumber returns false, and ends
        // the row, as there is no number to write out again.
        if (!c.number) {
            EXPECT_EQ(value, 7);
            EXPECT_THROW(vb::CDbl(c.typed), vb::ConversionError);
            continue;
        }
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_DOUBLE_EQ(vb::CDbl(c.typed), c.value);
        // Shown again, the number reads back the same, and so does its amount.
        EXPECT_DOUBLE_EQ(NumberOf(NumberText(value), 7), c.value);
        // An amount has lost what lies past the cent, so 1,234.567 comes back as 1234.57 and is
        // held against the rounded value.
        EXPECT_DOUBLE_EQ(NumberOf(AmountText(value), 7), RoundToCents(c.value));
        EXPECT_DOUBLE_EQ(NumberOf(PlainNumberText(c.typed), 7), c.value);
    }
}

// A box leaves a text standing while it is typed when more digits can still make it a number.
TEST(NumberText, KnowsATextOnItsWayToANumber)
{
    // A text that is no number yet can pass here: "1,23" in en_US lacks one digit of a group such
    // as "1,234", and "(" may open a bracketed negative such as "(60.00)". No further digits mend
    // a second decimal sign, a second minus or, in de_DE, a group point after the decimal comma.
    // An empty text passes too.
    struct Case { const char* locale; QString typed; bool onItsWay; };
    const Case cases[] = {
        {"en_US", "", true},
        {"en_US", "-", true},
        {"en_US", QStringLiteral("\u2212"), true},
        {"en_US", "-150.", true},
        {"en_US", "1,", true},
        {"en_US", "1,23", true},
        {"en_US", "(", true},
        {"de_CH", "1'", true},
        {"de_CH", "1'2", true},
        {"de_DE", "12,", true},
        {"en_US", "12x", false},
        {"en_US", "1..", false},
        {"en_US", "--", false},
        {"de_DE", "1,2.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ": " + c.typed.toStdString());
        LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(IsNumberInTheMaking(c.typed), c.onItsWay);
    }
}

// The plain text follows what was typed, not just its value, so the last zero of "1'234.50" stays.
// Groups and currency signs go, brackets and the typographic minus turn into "-", the locale's
// decimal sign is kept, and a refused text gives an empty one.
TEST(NumberText, PlainFormKeepsTheTypedDecimals)
{
    struct Case { const char* locale; QString typed; QString plain; };
    const Case cases[] = {
        {"de_CH", "1'234.50", "1234.50"},
        {"de_DE", QStringLiteral("\u22122,5"), "-2,5"},
        {"en_US", "$1,234", "1234"},
        {"en_US", "(60.00)", "-60.00"},
        {"en_US", "1,5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ": " + c.typed.toStdString());
        LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(PlainNumberText(c.typed), c.plain);
    }
}

// Money is stored to the cent by one rule: halves away from zero, judged on the digits a sum of
// doubles means (the year-end's carried balance came out as -599642.779999999).
TEST(NumberText, RoundsMoneyToTheCentHalvesAwayFromZero)
{
    // The half is tried in two kinds: 2.675 is held as a double just under it and -0.125 exactly
    // on it, yet both must go away from zero. 5.004 is 500.4 cents and falls to 500.
    struct Case { const char* name; double amount; double stored; };
    const Case cases[] = {
        {"year-end sum noise", -599642.779999999, -599642.78},
        {"positive noise", 1083570.2099999998, 1083570.21},
        {"half a cent up", 2.675, 2.68},
        {"half a cent below zero", -0.125, -0.13},
        {"under half a cent", 5.004, 5.0},
        {"rounds to nothing, not -0", -0.004, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared exactly, not within a tolerance, because the result must be the very double
        // that the rounded amount reads as.
        EXPECT_EQ(RoundToCents(c.amount), c.stored);
        // 0.0 and -0.0 compare equal, so the check above would let a negative zero pass; the sign
        // bit is looked at separately.
        EXPECT_FALSE(std::signbit(RoundToCents(c.amount)) && c.stored == 0);
    }
}

// The C pair writes and reads the program's own texts whatever the user's locale is.
TEST(NumberText, CFormForSqlFilesAndSettingsIgnoresTheLocale)
{
    // Unlike NumberText, this form keeps as many digits as the double needs: 0.1 + 0.2 stays
    // 0.30000000000000004 instead of becoming 0.3.
    struct Case { const char* name; double value; QString text; };
    const Case cases[] = {
        {"amount", -150.25, "-150.25"},
        {"millions, no groups, no exponent", 1954795.3, "1954795.3"},
        {"small, no exponent", 0.00005, "0.00005"},
        {"all digits kept", 0.1 + 0.2, "0.30000000000000004"},
        {"negative zero", -0.0, "0"},
    };
    const std::initializer_list<const char*> locales = {"en_US", "de_DE", "fr_FR", "de_CH"};
    forEachRowInEachLocale(locales, cases, [](const Case& c, const char*) {
        EXPECT_EQ(CNumberText(c.value), c.text);
        double read = 7;
        EXPECT_TRUE(ReadCNumber(c.text, read));
        // EXPECT_DOUBLE_EQ would accept a neighbouring double and so hide a lost last digit; the
        // program's own texts must give back the identical value.
        EXPECT_EQ(read, c.value == 0 ? 0.0 : c.value);
        EXPECT_EQ(CNumberOf(c.text, 7), c.value == 0 ? 0.0 : c.value);
    });

    struct Whole { const char* name; qint64 value; QString text; };
    const Whole wholes[] = {{"negative", -42, "-42"}, {"beyond 32 bits", qint64(1) << 40, "1099511627776"}};
    forEachRowInEachLocale(locales, wholes, [](const Whole& c, const char*) {
        EXPECT_EQ(CNumberText(c.value), c.text);
        // The int overload is tried only where the value fits: -42 goes through both, while 2^40
        // does not survive the cast and is skipped.
        if (c.value == int(c.value)) {
            EXPECT_EQ(CNumberText(int(c.value)), c.text);
        }
    });

    struct Refused { const char* name; QString text; };
    // Under de_DE "1,5" is a number to ReadNumber, but here it is refused in each locale, leaving
    // the variable at 7 and giving the fallback.
    const Refused refused[] = {{"decimal comma", "1,5"}, {"German groups", "1.234,5"}, {"empty", ""}};
    forEachRowInEachLocale(locales, refused, [](const Refused& c, const char*) {
        double read = 7;
        EXPECT_FALSE(ReadCNumber(c.text, read));
        EXPECT_EQ(read, 7);
        EXPECT_EQ(CNumberOf(c.text, 7), 7);
    });
}
