/*
 * Pins down the Visual Basic rules for values: formatting by mask, reading numbers and dates from
 * text, rounding, and date arithmetic. Most tests are tables of named cases run in one loop, with
 * the name traced so that a failure tells which row broke. Formatting and reading depend on the
 * current locale, so a LocaleScope is set before the calls that need one, and a scripted clock
 * fixes today where a date lacks its year. Two rounding rules live side by side: Format takes
 * halves away from zero, while CInt, CLng and Round take them to the even neighbour.
 */
#include "platform/VbValue.h"

#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"

#include <QLocale>

#include <cmath>

#include <gtest/gtest.h>

using namespace cw::vb;

using cw::test::LocaleScope;

namespace {

// Fixed locales keep the expected texts independent of the machine's own settings. The two English
// ones differ in the order of day and month.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kUk(QLocale::English, QLocale::UnitedKingdom);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// The time defaults to midnight, so a plain date can be written with three numbers.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

} // namespace

TEST(VbFormat, NumberMasks)
{
    LocaleScope locale(kUs);
    struct Case { const char* name; QVariant value; QString mask; QString expected; };
    // Halves are judged on the decimal figure, not on the stored double: 1.005 is held slightly
    // below its name and still gives 1.01. The sign is settled after rounding, so -0.001 shows as
    // 0.00. A second mask section takes negative values and brings its own sign, here the
    // brackets, and a third takes zero. Text that reads as a number is formatted as one; other
    // text passes through unchanged.
    const Case cases[] = {
        {"two decimals", 12.5, "0.00", "12.50"},
        {"half rounds away from zero", 0.125, "0.00", "0.13"},
        {"binary neighbour of a half", 1.005, "0.00", "1.01"},
        {"negative half", -2.5, "0", "-3"},
        {"grouping", 1234567.891, "#,##0.00", "1,234,567.89"},
        {"grouping whole", 1234, "#,##0", "1,234"},
        {"grouping below a thousand", 12, "#,##0", "12"},
        {"long grouping mask", 1048576.0 / 3, "###,###,##0.00", "349,525.33"},
        {"dollar is a literal", 3.5, "$0.00", "$3.50"},
        {"minus goes before the literal", -3.5, "$0.00", "-$3.50"},
        {"percent", 0.256, "0%", "26%"},
        {"optional digits", 0.5, "#.##", ".5"},
        {"zero with optional digits", 0.0, "#,##0", "0"},
        {"negative rounding to zero has no sign", -0.001, "0.00", "0.00"},
        {"negative section", -5, "0.00;(0.00)", "(5.00)"},
        {"zero section", 0, "0.00;(0.00);\"nil\"", "nil"},
        {"minimum whole digits", 7, "000", "007"},
        {"numeric text", QString("12.5"), "0.00", "12.50"},
        {"text that is no number", QString("abc"), "0.00", "abc"},
        {"fixed", 1234.5, "Fixed", "1234.50"},
        {"standard", 1234.5, "Standard", "1,234.50"},
        {"percent name", 0.5, "Percent", "50.00%"},
        {"currency name", -1234.5, "Currency", "($1,234.50)"},
        {"yes/no", 1, "Yes/No", "Yes"},
        {"empty mask", 2.5, "", "2.5"},
        {"whole double without a point", 3.0, "", "3"},
        {"null value", QVariant(), "0.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Format(c.value, c.mask), c.expected);
    }
}

TEST(VbFormat, NumberMasksFollowTheLocale)
{
    LocaleScope locale(kGerman);
    // The mask keeps its point and comma in every locale; only the output changes, here to a
    // decimal comma and grouping points.
    EXPECT_EQ(Format(1234.5, "#,##0.00"), QString("1.234,50"));
    // The text is read by the locale too: the point groups and the comma is the decimal sign, so
    // the value is 1234.5.
    EXPECT_EQ(Format(QString("1.234,5"), "0.00"), QString("1234,50"));
    EXPECT_EQ(Format(2.5, ""), QString("2,5"));
}

TEST(VbFormat, DateMasks)
{
    LocaleScope locale(kUs);
    // A Tuesday, the 65th day of a leap year (31 + 29 + 5), with an afternoon hour and single
    // digits that show whether a mask pads.
    const QDateTime d = at(2024, 3, 5, 14, 7, 9);
    struct Case { const char* name; QString mask; QString expected; };
    // The letter m means month unless it follows an hour or comes before seconds, where it means
    // minutes. Weeks and weekdays start on Sunday: Tuesday is 3, and since 1 January 2024 was a
    // Monday, 5 March falls in week 10.
    const Case cases[] = {
        {"day month year", "dd/mm/yyyy", "05/03/2024"},
        {"short numbers", "d/m/yy", "5/3/24"},
        {"month names", "mmm yyyy", "Mar 2024"},
        {"full names", "dddd, mmmm d", "Tuesday, March 5"},
        {"hours and minutes", "hh:nn", "14:07"},
        {"m after an hour is minutes", "hh:mm", "14:07"},
        {"m before seconds is minutes", "mm:ss", "07:09"},
        {"time digits", "hhmmss", "140709"},
        {"twelve hour", "h:nn AM/PM", "2:07 PM"},
        {"week of year", "ww", "10"},
        {"weekday number", "w", "3"},
        {"quarter", "q", "1"},
        {"day of year", "y", "65"},
        {"quoted literal", "\"Week \"ww", "Week 10"},
        {"short date", "Short Date", "3/5/2024"},
        {"short time", "Short Time", "14:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Format(d, c.mask), c.expected);
    }
    // A text that reads as a date is converted before the mask is applied, here in month-first
    // order.
    EXPECT_EQ(Format(QString("3/5/2024"), "yyyy-mm-dd"), QString("2024-03-05"));
    // With an empty mask the result follows the value: a bare date shows no time, while a date
    // with a time shows both.
    EXPECT_EQ(Format(QDate(2024, 3, 5), ""), QString("3/5/2024"));
    EXPECT_EQ(Format(d, ""), QString("3/5/2024 2:07:09 PM"));
}

TEST(VbFormat, DateSeparatorFollowsTheLocale)
{
    LocaleScope locale(kGerman);
    // The slash in a mask stands for the locale's date separator, so it comes out as a point.
    EXPECT_EQ(Format(at(2024, 3, 5), "dd/mm/yyyy"), QString("05.03.2024"));
    EXPECT_EQ(Format(at(2024, 3, 5), "Short Date"), QString("05.03.2024"));
}

TEST(VbNumbers, IsNumericAndCDblReadTheLocale)
{
    struct Case { const char* name; QLocale locale; QString text; bool numeric; double value; };
    // A minus may stand behind the number and brackets also mean negative, so 3.25- is -3.25 and
    // (4.00) is -4. The whole text has to be a number: 12kg is refused here, although Val would
    // take its 12.
    const Case cases[] = {
        {"plain", kUs, "12", true, 12},
        {"decimals", kUs, "12.5", true, 12.5},
        {"grouped", kUs, "1,234.50", true, 1234.5},
        {"blanks around", kUs, "  7 ", true, 7},
        {"leading minus", kUs, "-3.25", true, -3.25},
        {"trailing minus", kUs, "3.25-", true, -3.25},
        {"brackets", kUs, "(4.00)", true, -4},
        {"currency", kUs, "$1,234.50", true, 1234.5},
        {"exponent", kUs, "1.5E3", true, 1500},
        {"hexadecimal", kUs, "&H1F", true, 31},
        {"empty", kUs, "", false, 0},
        {"letters", kUs, "abc", false, 0},
        {"number then letters", kUs, "12kg", false, 0},
        {"two points", kUs, "1.2.3", false, 0},
        {"lone sign", kUs, "-", false, 0},
        {"decimal comma", kGerman, "12,5", true, 12.5},
        {"german grouping", kGerman, "1.234,50", true, 1234.5},
        {"euro behind", kGerman, "12,50 €", true, 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        EXPECT_EQ(IsNumeric(c.text), c.numeric);
        if (c.numeric)
            EXPECT_DOUBLE_EQ(CDbl(c.text), c.value);
        else
            EXPECT_THROW(CDbl(c.text), ConversionError);
    }
    EXPECT_TRUE(IsNumeric(5));
    EXPECT_TRUE(IsNumeric(true));
    // A date is not numeric, even though DateSerial can turn one into a number.
    EXPECT_FALSE(IsNumeric(QDate(2024, 1, 1)));
    // True counts as -1, not 1, in the whole-number conversions as well.
    EXPECT_DOUBLE_EQ(CDbl(true), -1);
    EXPECT_DOUBLE_EQ(CDbl(QVariant()), 0);
}

// A figure is read to the double its digits name, the nearest one, whether it is short enough to be
// worked out from its digits or long enough to take the full conversion; in either decimal form.
TEST(VbNumbers, AFigureReadsAsTheNearestDoubleToItsDigits)
{
    // Picked around the limits of a double: 15 digits fit exactly, while 9007199254740993 is 2^53
    // + 1, has no double of its own and must read as its even neighbour ending in 2. Leading zeros
    // and an exponent are included.
    QStringList canonical = {"0.1", "0.3", "2.675", "1.005", "0.000000000000001", "999999999999999", "99999999999999.9",
                             "123456789012.345", "1234567890123456", "0.1234567890123456789", "9007199254740993",
                             "4.35", "1e-5", "0", "00000000000000012.5"};
    // A fixed seed gives the same figures on every run, so a failure can be repeated. The
    // multiplication is meant to wrap, which is well defined for unsigned numbers.
    quint64 seed = 42;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Gives 1 to 17 digits, so both short and long figures turn up.
        const int digits = 1 + int((seed >> 33) % 17);
        // Anything from no decimals to all digits behind the point.
        const int fraction = int((seed >> 20) % (digits + 1));
        // Pads with zeros on the left and then keeps the last digits, so the length is exact: 42
        // with five digits becomes 00042, and with two decimals 000.42.
        QString text = QString::number((seed >> 3) % 100000000000000000ULL).rightJustified(digits, u'0').right(digits);
        if (fraction > 0)
            text.insert(digits - fraction, u'.');
        // When all digits are decimals the point comes first, so .042 becomes 0.042.
        if (text.startsWith(u'.'))
            text.prepend(u'0');
        canonical << text;
    }
    for (const QLocale& l : {kUs, kGerman}) {
        LocaleScope locale(l);
        for (const QString& c : canonical) {
            SCOPED_TRACE(c.toStdString());
            QString text = c;
            // The figures hold no grouping, so swapping the point for a comma is the whole
            // translation. The original in c stays as it is for the reference value below.
            if (l == kGerman)
                text.replace(u'.', u',');
            double read = 0;
            ASSERT_TRUE(TryParseNumber(text, read));
            EXPECT_EQ(read, c.toUtf8().toDouble());
            ASSERT_TRUE(TryParseNumber(u'-' + text, read));
            EXPECT_EQ(read, -c.toUtf8().toDouble());
        }
    }
}

TEST(VbNumbers, ValTakesTheLeadingNumberWithAPoint)
{
    // The German locale is set to show that Val ignores it: the point is still the decimal sign
    // and a comma ends the number.
    LocaleScope locale(kGerman);
    struct Case { const char* name; QString text; double value; };
    // Blanks are skipped even between digits, so " 1 2 3" is 123. Text without a leading number
    // gives 0 instead of an error, unlike CDbl.
    const Case cases[] = {
        {"plain", "12.5", 12.5},
        {"trailing text", "12.5kg", 12.5},
        {"blanks inside", " 1 2 3", 123},
        {"comma stops", "1,5", 1},
        {"no number", "abc", 0},
        {"empty", "", 0},
        {"negative", "-7.25 units", -7.25},
        {"leading point", ".5", 0.5},
        {"exponent", "2e3", 2000},
        {"hexadecimal", "&HFF", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(Val(c.text), c.value);
    }
}

TEST(VbNumbers, WholeNumberConversionsRoundHalvesToEven)
{
    struct Case { const char* name; double value; int expected; };
    // A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Other fractions go to the
    // nearest whole number on both sides of zero.
    const Case cases[] = {
        {"2.5 down", 2.5, 2}, {"3.5 up", 3.5, 4}, {"5.5 up", 5.5, 6}, {"-2.5", -2.5, -2},
        {"0.5", 0.5, 0}, {"1.5", 1.5, 2}, {"2.6", 2.6, 3}, {"-2.6", -2.6, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CInt(c.value), c.expected);
        EXPECT_EQ(CLng(c.value), c.expected);
    }
    EXPECT_EQ(CInt(QString("12")), 12);
    EXPECT_EQ(CInt(true), -1);
    // The range is checked after rounding: 32767.6 becomes 32768, one more than 16 bits hold.
    EXPECT_THROW(CInt(32767.6), ConversionError);
    EXPECT_EQ(CInt(-32768.0), -32768);
    // CLng has the 32-bit range, which ends at 2147483647.
    EXPECT_THROW(CLng(3e9), ConversionError);
    EXPECT_THROW(CInt(QString("x")), ConversionError);
    // Both are halves in decimal: 234.5 goes down to the even 234 and 235.5 goes up to the even
    // 236.
    EXPECT_DOUBLE_EQ(Round(2.345, 2), 2.34);
    EXPECT_DOUBLE_EQ(Round(2.355, 2), 2.36);
}

// Round answers as it did when every value made the trip through its 15-digit text: exactly
// the same double, whether the value lies near a half (judged on the text) or far from one.
TEST(VbNumbers, RoundGivesTheSameDoubleNearAndFarFromAHalf)
{
    // The reference way: scale, write with 15 significant digits to drop the binary noise, read
    // back, round and scale down. For 0.1 + 0.2 the scaled value reads as 30 and gives 0.3.
    // nearbyint takes halves to even in the default rounding mode.
    const auto throughText = [](double value, int decimals) {
        const double factor = std::pow(10.0, decimals);
        return std::nearbyint(QString::number(value * factor, 'g', 15).toDouble()) / factor;
    };
    struct Case { const char* name; double value; int decimals; double expected; };
    const Case cases[] = {
        {"a balance after a debit", 1234.56 - 15.07, 2, 1219.49},
        {"a sum carrying binary noise", 0.1 + 0.2, 2, 0.3},
        {"a negative balance", -40.0 - 15.0 + 0.01, 2, -54.99},
        {"a half a hair below, even", 0.125, 2, 0.12},
        {"a half a hair above, odd", 0.135, 2, 0.14},
        {"a half of a negative", -2.5, 0, -2.0},
        {"a third", 10.0 / 3.0, 2, 3.33},
        {"no decimals", 1234.4999, 0, 1234.0},
        {"a large amount", 12345678901.235, 2, 12345678901.24},
        {"zero", 0.0, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact comparison ties Round to the reference; the looser one below checks both
        // against a figure written by hand, so they cannot be wrong together unnoticed.
        EXPECT_EQ(Round(c.value, c.decimals), throughText(c.value, c.decimals));
        EXPECT_DOUBLE_EQ(Round(c.value, c.decimals), c.expected);
    }
    // A walk like a running balance's: every step's rounding agrees with the text's.
    double balance = 0;
    for (int i = 1; i <= 5000; ++i) {
        // Each step moves the balance by an odd number of half cents, so it falls by turns on a
        // half cent and on a whole one: 0.375 after the first step, 1.12 after the second. Every
        // seventh step subtracts, and the noise of the additions piles up along the way.
        balance += (i % 7 == 0 ? -1 : 1) * (i * 0.37 + 0.005);
        ASSERT_EQ(Round(balance, 2), throughText(balance, 2)) << "step " << i;
    }
}

TEST(VbDates, IsDateAndCDateReadTheLocaleOrder)
{
    // Only the case without a year depends on today: 5/3 takes 2025 from this clock.
    cw::test::ScriptedClock clock(QDate(2025, 6, 15));
    struct Case { const char* name; QLocale locale; QString text; QDateTime expected; };
    // The same 3/5/2024 is 5 March in the US and 3 May in the UK, while the ISO form reads alike
    // everywhere. A two-digit 24 lands in 2024 and 85 in 1985. A time alone falls on 30 December
    // 1899, the day with serial number 0.
    const Case cases[] = {
        {"us order", kUs, "3/5/2024", at(2024, 3, 5)},
        {"uk order", kUk, "3/5/2024", at(2024, 5, 3)},
        {"german points", kGerman, "05.03.2024", at(2024, 3, 5)},
        {"iso", kUk, "2024-03-05", at(2024, 3, 5)},
        {"two-digit year", kUs, "3/5/24", at(2024, 3, 5)},
        {"last century", kUs, "3/5/85", at(1985, 3, 5)},
        {"month name first", kUs, "March 5, 2024", at(2024, 3, 5)},
        {"month name between", kUk, "5 Mar 2024", at(2024, 3, 5)},
        {"long date", kUs, "Tuesday, March 5, 2024", at(2024, 3, 5)},
        {"with time", kUs, "3/5/2024 2:07:09 PM", at(2024, 3, 5, 14, 7, 9)},
        {"with 24-hour time", kUk, "05/03/2024 14:07", at(2024, 3, 5, 14, 7)},
        {"no year takes this year", kUk, "5/3", at(2025, 3, 5)},
        {"time alone", kUs, "14:30", at(1899, 12, 30, 14, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        EXPECT_TRUE(IsDate(c.text));
        EXPECT_EQ(CDate(c.text), c.expected);
    }
    struct Bad { const char* name; QString text; };
    // Month 13 is refused rather than read as day 13 of January. Plain, grouped and decimal
    // numbers are no dates, and both separators in a date must be the same.
    const Bad bad[] = {
        {"day beyond the month", "2/30/2024"}, {"month 13", "13/1/2024"}, {"words", "soon"},
        {"empty", ""}, {"number", "42"}, {"bad time", "3/5/2024 25:00"},
        {"grouped number", "1,234"}, {"decimal number", "12.5"}, {"mixed separators", "3/5-2024"},
        {"three-digit year", "3/5/202"},
    };
    LocaleScope locale(kUs);
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(IsDate(b.text));
    }
    EXPECT_THROW(CDate(QString("soon")), ConversionError);
    // IsDate says no to a number, but CDate still converts it as a count of days from 30 December
    // 1899.
    EXPECT_FALSE(IsDate(45000));
    EXPECT_EQ(CDate(45000), at(2023, 3, 15));
    EXPECT_EQ(CDate(QVariant()), ZeroDate());
}

TEST(VbDates, SerialNumbers)
{
    EXPECT_DOUBLE_EQ(DateSerial(at(1899, 12, 30)), 0);
    // 1 January 1900 is two days after day 0, and noon adds a half.
    EXPECT_DOUBLE_EQ(DateSerial(at(1900, 1, 1, 12)), 2.5);
    EXPECT_EQ(DateFromSerial(2.25), at(1900, 1, 1, 6));
    // In a negative serial the whole part counts days back, but the fraction still runs forward
    // from midnight: -1.5 is one day back, at noon, not a day and a half back.
    EXPECT_EQ(DateFromSerial(-1.5), at(1899, 12, 29, 12));
    EXPECT_DOUBLE_EQ(DateSerial(DateFromSerial(-1.5)), -1.5);
    // Serials beyond the years 100 to 9999 are no dates, not wrapped-around ones.
    EXPECT_FALSE(DateFromSerial(1e300).isValid());
    EXPECT_THROW(CDate(1e300), ConversionError);
    EXPECT_THROW(DateAdd("d", 1e300, at(2024, 1, 1)), ConversionError);
    // Format does not throw here; a number too large for a date comes out as a number.
    EXPECT_EQ(Format(1e300, "dd/mm/yyyy"), QString("1E+300"));
}

TEST(VbDates, DateAddClampsToTheMonthEnd)
{
    struct Case { const char* name; QString interval; double number; QDateTime from; QDateTime expected; };
    // Months, quarters and years keep the day where it exists and otherwise take the last day of
    // the month: 30 November plus a quarter would be 30 February and becomes the 28th. Days, hours
    // and minutes simply carry over, and the time of day is kept.
    const Case cases[] = {
        {"month into February", "m", 1, at(2023, 1, 31), at(2023, 2, 28)},
        {"month into a leap February", "m", 1, at(2024, 1, 31), at(2024, 2, 29)},
        {"quarter from a month end", "q", 1, at(2024, 11, 30), at(2025, 2, 28)},
        {"year from 29 February", "yyyy", 1, at(2024, 2, 29), at(2025, 2, 28)},
        {"back a month", "m", -1, at(2024, 3, 31), at(2024, 2, 29)},
        {"days across a year", "d", 3, at(2024, 12, 30), at(2025, 1, 2)},
        {"weeks", "ww", 2, at(2024, 1, 31), at(2024, 2, 14)},
        {"hours across midnight", "h", 3, at(2024, 3, 5, 22), at(2024, 3, 6, 1)},
        {"minutes back across midnight", "n", -30, at(2024, 3, 5, 0, 10), at(2024, 3, 4, 23, 40)},
        {"time of day kept", "m", 1, at(2024, 1, 15, 9, 30), at(2024, 2, 15, 9, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateAdd(c.interval, c.number, c.from), c.expected);
    }
    EXPECT_THROW(DateAdd("fortnight", 1, at(2024, 1, 1)), ConversionError);
}

TEST(VbDates, DateDiffCountsBoundaries)
{
    struct Case { const char* name; QString interval; QDateTime from; QDateTime to; qint64 expected; };
    // Counts the boundaries crossed, not the time passed: one day from 31 December to 1 January is
    // a full year, and 10:59 to 11:00 is an hour. The interval w differs, as it counts whole
    // sevens of days, so 13 days give 1; ww counts the Sundays reached.
    const Case cases[] = {
        {"years by calendar", "yyyy", at(2024, 12, 31), at(2025, 1, 1), 1},
        {"months by calendar", "m", at(2024, 1, 31), at(2024, 2, 1), 1},
        {"quarters", "q", at(2024, 3, 31), at(2024, 4, 1), 1},
        {"days ignore the time", "d", at(2024, 3, 5, 23), at(2024, 3, 6, 1), 1},
        {"days backwards", "d", at(2024, 3, 6), at(2024, 3, 1), -5},
        {"whole weeks", "w", at(2024, 3, 1), at(2024, 3, 14), 1},
        {"sundays passed", "ww", at(2024, 3, 2), at(2024, 3, 3), 1},
        {"hours", "h", at(2024, 3, 5, 10, 59), at(2024, 3, 5, 11, 0), 1},
        {"seconds", "s", at(2024, 3, 5), at(2024, 3, 6), 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateDiff(c.interval, c.from, c.to), c.expected);
    }
}

TEST(VbDates, WeekNumbersAtYearEnds)
{
    struct Case { const char* name; QDate date; int week; };
    // Week 1 holds 1 January however short it is, and a new one starts on each Sunday. When the
    // year begins on a Saturday, week 1 is a single day; a leap year then has 365 days left, 52
    // full weeks and one more day, which reaches week 54.
    const Case cases[] = {
        {"1 January", QDate(2022, 1, 1), 1},
        {"Sunday after a Saturday new year", QDate(2022, 1, 2), 2},
        {"31 December of a common year", QDate(2022, 12, 31), 53},
        {"31 December of a leap year starting on Saturday", QDate(2000, 12, 31), 54},
        {"Sunday new year", QDate(2023, 1, 1), 1},
        {"next Saturday", QDate(2023, 1, 7), 1},
        {"next Sunday", QDate(2023, 1, 8), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatePart("ww", QDateTime(c.date, QTime(0, 0))), c.week);
    }
    // Sunday is 1 and Saturday is 7.
    EXPECT_EQ(DatePart("w", at(2024, 3, 3)), 1);
    EXPECT_EQ(DatePart("w", at(2024, 3, 9)), 7);
    EXPECT_EQ(DatePart("q", at(2024, 10, 1)), 4);
}

TEST(VbCurrency, FollowsTheLocale)
{
    {
        // The inner blocks end one locale's scope before the next is set.
        LocaleScope locale(kUs);
        EXPECT_EQ(CurrencyText(1234.5), QString("$1,234.50"));
        // A half goes away from zero as in Format; Round would give 0.12.
        EXPECT_EQ(CurrencyText(0.125), QString("$0.13"));
    }
    {
        LocaleScope locale(kGerman);
        // The euro sign stands behind the amount after a no-break space, so an ordinary blank
        // would not match.
        EXPECT_EQ(CurrencyText(1234.5), QString("1.234,50\u00A0€"));
    }
}
