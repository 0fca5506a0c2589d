#include "lib/ProgramVersion.h"
#include "lib/mduConstant.h"
#include "lib/mduLibDates.h"

#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"

#include <QLocale>

#include "tests/lib/PrintQt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cw;
using namespace cw::mduLib;

using cw::test::LocaleScope;

namespace {

QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

} // namespace

TEST(NextPeriodDate, StepsAcrossMonthEndsAndLeapYears)
{
    test::ScriptedClock clock(QDate(2025, 6, 15));
    struct Case { const char* name; int type; QDateTime from; QDateTime expected; };
    const Case cases[] = {
        {"yearly from 29 February", PeriodYearly, day(2024, 2, 29), day(2025, 2, 28)},
        {"yearly into a leap year", PeriodYearly, day(2023, 2, 28), day(2024, 2, 28)},
        {"quarterly from 30 November", PeriodQuarterly, day(2023, 11, 30), day(2024, 2, 29)},
        {"monthly from 31 January, leap year", PeriodMonthly, day(2024, 1, 31), day(2024, 2, 29)},
        {"monthly from 31 January, common year", PeriodMonthly, day(2023, 1, 31), day(2023, 2, 28)},
        {"monthly across the year end", PeriodMonthly, day(2024, 12, 31), day(2025, 1, 31)},
        {"monthly from 31 March", PeriodMonthly, day(2024, 3, 31), day(2024, 4, 30)},
        {"fortnightly from 31 January", PeriodFortnightly, day(2024, 1, 31), day(2024, 2, 14)},
        {"fortnightly over 29 February", PeriodFortnightly, day(2024, 2, 20), day(2024, 3, 5)},
        {"weekly across the year end", PeriodWeekly, day(2024, 12, 28), day(2025, 1, 4)},
        {"one-off gives today", PeriodOneOff, day(2020, 1, 1), day(2025, 6, 15)},
        {"unknown type gives today", 0, day(2020, 1, 1), day(2025, 6, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextPeriodDate(c.type, c.from), c.expected);
    }
}

TEST(CalendarParts, WeeksMonthsQuartersAndNames)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(WeekOfYear(QString("1/1/2022")), 1);
    EXPECT_EQ(WeekOfYear(QString("1/2/2022")), 2);     // 1 January 2022 is a Saturday
    EXPECT_EQ(WeekOfYear(QString("12/31/2022")), 53);
    EXPECT_EQ(WeekOfYear(QString("12/31/2000")), 54);  // leap year starting on a Saturday
    EXPECT_EQ(WeekOfYear(QString("not a date")), 0);
    EXPECT_EQ(MonthOf(QString("3/5/2024")), 3);
    EXPECT_EQ(YearOf(QDate(2024, 3, 5)), 2024);
    EXPECT_EQ(QuarterOfMonth(3), QString("1"));
    EXPECT_EQ(QuarterOfMonth(4), QString("2"));
    EXPECT_EQ(QuarterOfMonth(12), QString("4"));
    EXPECT_EQ(WeekdayNameOf(QDate(2024, 3, 3), false), QString("Sunday"));
    EXPECT_EQ(WeekdayNameOf(QDate(2024, 3, 6), true), QString("Wed"));
    EXPECT_TRUE(IsWeekdayName("monday"));
    EXPECT_TRUE(IsWeekdayName("FRI"));
    EXPECT_FALSE(IsWeekdayName("Fryday"));
    {
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_TRUE(IsWeekdayName("Montag"));
        EXPECT_EQ(WeekdayNameOf(QString("03.03.2024"), false), QString("Sunday"));
    }
}

TEST(CalendarParts, NowComesFromTheClock)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    test::ScriptedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 500)));
    EXPECT_EQ(NowVariant(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(NowText(), QString("05/03/2024 14:07:09"));
}

// A stored day reads with a four-digit year in every locale, as the grids write it: the short
// format's "16.12.26" read as another century's day.
TEST(CalendarParts, StoredDatesHaveFourDigitYears)
{
    struct Case { const char* name; QLocale locale; QString day; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "16.12.2026"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "12/16/2026"},
    };
    const QDateTime when(QDate(2026, 12, 16), QTime(1, 21, 12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        EXPECT_EQ(StoredDateText(when, false), c.day);
        EXPECT_TRUE(StoredDateText(when, true).startsWith(c.day)) << StoredDateText(when, true).toStdString();
    }
}

// A meal list's start day was kept in one form whatever the locale it was typed in ("17/12",
// "17/12/2027"): stored as typed, German "17.12" meant no day in the United States. That form is
// read back as the same day in every locale, a day and month in the year of today; a text that
// reads as no day stays the user's own text and reads as no stored day.
TEST(StartDay, OlderVersionsKeptItInOneFormReadAsTheSameDayInEveryLocale)
{
    const QDate today(2026, 7, 9);
    struct Case {
        const char* name;
        const char* locale;
        QString typed;
        QString stored;
        QDate day;   // invalid: reads as no day
    };
    const Case cases[] = {
        {"United States month and day", "en_US", "12/17", "17/12", QDate(2026, 12, 17)},
        {"United States whole date", "en_US", "12/17/2027", "17/12/2027", QDate(2027, 12, 17)},
        {"British day and month", "en_GB", "01/04", "01/04", QDate(2026, 4, 1)},
        {"German day and month", "de_DE", "17.12", "17/12", QDate(2026, 12, 17)},
        {"German whole date", "de_DE", "17.12.2027", "17/12/2027", QDate(2027, 12, 17)},
        {"Swiss day and month", "de_CH", "5.1", "05/01", QDate(2026, 1, 5)},
        {"French day and month", "fr_FR", "17/12", "17/12", QDate(2026, 12, 17)},
        {"29 February in a year without one is kept as typed", "de_DE", "29.02", "29.02", QDate()},
        {"a word is kept as typed", "fr_FR", "bientôt", "bientôt", QDate()},
        {"a day no month has is kept as typed", "de_DE", "31.02", "31.02", QDate()},
        {"nothing", "en_US", "", "", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(StoredStartDay(c.typed, today), c.stored);
        for (const char* other : {"en_US", "de_DE"}) {
            LocaleScope reading{QLocale(QString::fromLatin1(other))};
            QDate day;
            EXPECT_EQ(ReadStoredStartDay(c.stored, today, day), c.day.isValid()) << other;
            if (c.day.isValid())
                EXPECT_EQ(day, c.day) << other;
        }
    }
    // Of the stored form only: a German text is no stored day, nor is 29/02 in 2026.
    QDate day;
    EXPECT_FALSE(ReadStoredStartDay(QStringLiteral("17.12"), today, day));
    EXPECT_FALSE(ReadStoredStartDay(QStringLiteral("29/02"), today, day));
    EXPECT_TRUE(ReadStoredStartDay(QStringLiteral("29/02"), QDate(2028, 1, 1), day));
}

TEST(VersionText, RevisionFollowsTheMinorNumber)
{
    EXPECT_EQ(AppVersionText(2, 0, 5), QString("2.05"));
    EXPECT_EQ(AppVersionText(1, 2, 15), QString("1.215"));
    EXPECT_EQ(AppVersionText(3, 1, 0), QString("3.10"));
    EXPECT_EQ(programVersion(), AppVersionText());
}

TEST(MoneyText, ReadsTheAmountAndStripsQuotesAndSuffix)
{
    struct Case { const char* name; QLocale locale; QString text; double amount; QString left; };
    const Case cases[] = {
        {"credit suffix keeps the sign", QLocale(QLocale::English, QLocale::UnitedStates), "12.50CR", 12.5, "12.50"},
        {"debit suffix", QLocale(QLocale::English, QLocale::UnitedStates), "7DR", 7, "7"},
        {"quoted with grouping", QLocale(QLocale::English, QLocale::UnitedStates), "\"1,234.50\"", 1234.5, "1,234.50"},
        {"rounded to cents", QLocale(QLocale::English, QLocale::UnitedStates), "2.345", 2.35, "2.345"},
        {"currency symbol", QLocale(QLocale::English, QLocale::UnitedStates), "$3.10", 3.1, "$3.10"},
        {"letters", QLocale(QLocale::English, QLocale::UnitedStates), "abc", 0, "abc"},
        {"empty", QLocale(QLocale::English, QLocale::UnitedStates), "", 0, ""},
        {"leading number", QLocale(QLocale::English, QLocale::UnitedStates), "12.5 each", 12.5, "12.5 each"},
        {"lower-case suffix is no suffix", QLocale(QLocale::English, QLocale::UnitedStates), "5cr", 5, "5cr"},
        {"decimal comma", QLocale(QLocale::German, QLocale::Germany), "12,50CR", 12.5, "12,50"},
        {"decimal comma with grouping", QLocale(QLocale::German, QLocale::Germany), "\"1.234,56\"", 1234.56, "1.234,56"},
        {"decimal comma leading number", QLocale(QLocale::German, QLocale::Germany), "3,75 Stück", 3.75, "3,75 Stück"},
        // A grid's "$0.00" column writes a dollar sign in every locale.
        {"dollar text where the pound is the currency", QLocale(QLocale::English, QLocale::UnitedKingdom), "$13.35", 13.35, "$13.35"},
        {"dollar text in a locale without a currency", QLocale::c(), "$1,013.35", 1013.35, "$1,013.35"},
        {"negative dollar text", QLocale(QLocale::English, QLocale::UnitedKingdom), "-$5.10", -5.1, "-$5.10"},
        {"dollar text with a decimal comma", QLocale(QLocale::German, QLocale::Germany), "$13,35", 13.35, "$13,35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        QString text = c.text;
        EXPECT_DOUBLE_EQ(MoneyTextToDouble(text), c.amount);
        EXPECT_EQ(text, c.left);
    }
}

TEST(MoneyText, CurrencyTextsFollowTheLocale)
{
    {
        LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(FormatCurrencyText(QString("1234.5")), QString("$1,234.50"));
        EXPECT_EQ(FormatMoney(12.5), QString("$12.50"));
        EXPECT_EQ(FormatSignedMoney(-5, false), QString("$5.00"));
        EXPECT_EQ(FormatSignedMoney(-5, true), QString("($5.00)"));
        EXPECT_EQ(FormatSignedMoney(5, true), QString("$5.00"));
        EXPECT_EQ(FormatMoneyAmount(-0.0), QString("$0.00"));
        EXPECT_EQ(mduConstant::FormatValue(12.5, "0.00"), QString("12.50"));
        EXPECT_EQ(mduConstant::FormatValue(12.5, "$0.00"), QString("$12.50"));
        EXPECT_EQ(mduConstant::FormatValue(12.5, "0.00$"), QString("$12.50"));
    }
    {
        LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(FormatCurrencyText(12.5), QString("12,50\u00A0€"));
        EXPECT_EQ(mduConstant::FormatValue(QString("1.234,5"), "$0.00"), QString("1.234,50\u00A0€"));
    }
}

// Amounts are rounded to cents on the number where that is safe and through their 15-digit text
// where a half is at stake: a number and its text must give the same cents either way, and an
// amount that rounds to nothing must not show as a negative one.
TEST(MoneyText, RoundsToCentsAlikeFromNumberAndText)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case { const char* name; double amount; double cents; QString shown; };
    const Case cases[] = {
        {"binary neighbour below the half", 1.005, 1.01, "$1.01"},
        {"another one", 0.285, 0.29, "$0.29"},
        {"negative half goes away from zero", -0.285, -0.29, "($0.29)"},
        {"just below a half", 0.004999, 0, "$0.00"},
        {"negative rounding to nothing", -0.001, 0, "$0.00"},
        {"tiny negative", -1e-20, 0, "$0.00"},
        {"sum with a binary tail", 0.1 + 0.2, 0.3, "$0.30"},
        {"half a cent below a hundred million", 99999999.995, 100000000, "$100,000,000.00"},
        {"beyond ten billion", 123456789012.345, 123456789012.35, "$123,456,789,012.35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QString::number(c.amount, 'g', 15);
        const double read = MoneyTextToDouble(text);
        EXPECT_DOUBLE_EQ(read, c.cents);
        EXPECT_FALSE(std::signbit(read) && read == 0);
        EXPECT_EQ(FormatCurrencyText(c.amount), c.shown);
        EXPECT_EQ(FormatCurrencyText(text), c.shown);
        EXPECT_EQ(mduConstant::FormatValue(c.amount, "$0.00"), c.shown);
    }
}

TEST(MoneyText, ExplicitCurrencyFormat)
{
    struct Case { const char* name; QString number; int negativeOrder; int positiveOrder; QString expected; };
    const Case cases[] = {
        {"positive symbol first", "1234.5", 0, 0, "€1.234,50"},
        {"positive symbol behind with blank", "1234.5", 0, 3, "1.234,50 €"},
        {"negative in brackets", "-3", 0, 0, "(€3,00)"},
        {"negative minus after the amount and blank", "-3", 8, 0, "-3,00 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetCurrencyFormatText(c.number, 0, 2, 1, 3, ",", ".", c.negativeOrder, c.positiveOrder, "€"),
                  c.expected);
    }
    EXPECT_EQ(TextBeforeNul(QString("abc") + QChar(0) + "def"), QString("abc"));
    EXPECT_EQ(TextBeforeNul("abc"), QString());
}

TEST(Amounts, SplitNumberAndUnitAndSafeDivide)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case { const char* name; QString text; QString number; QString unit; };
    const Case cases[] = {
        {"unit straight behind", "12kg", "12", "kg"},
        {"blank before the unit stays with the number", "1.5 l", "1.5 ", "l"},
        {"number only", "250", "250", ""},
        {"unit only", "kg", "", ""},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberAndUnit split = SplitNumberAndUnit(c.text);
        EXPECT_EQ(split.number, c.number);
        EXPECT_EQ(split.unit, c.unit);
    }
    EXPECT_DOUBLE_EQ(SafeDivide(QString("10"), QString("4")), 2.5);
    EXPECT_DOUBLE_EQ(SafeDivide(10, 0), 0);
    EXPECT_DOUBLE_EQ(SafeDivide(QString("x"), 2), 0);
    EXPECT_DOUBLE_EQ(SafeDivide(10, QString("")), 0);
}
