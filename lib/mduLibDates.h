#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Calendar parts, the next date of a repeating period, the version text and money texts.
// Weeks start on Sunday and week 1 is the week that holds 1 January. Dates given as text are
// read by the user's locale; "today" and "now" come from the installed clock.

namespace cw::mduLib {

// Period types of budgets, repeating transactions and postings.
enum PeriodType { PeriodYearly = 1, PeriodQuarterly = 2, PeriodMonthly = 3, PeriodFortnightly = 4, PeriodWeekly = 5,
                  PeriodOneOff = 6 };

// 1 to 54; 0 when the value is no date (likewise MonthOf and YearOf).
int WeekOfYear(const QVariant& date);
int MonthOf(const QVariant& date);
int YearOf(const QVariant& date);
// "1" for months 1 to 3 ... "4" for 10 to 12.
QString QuarterOfMonth(int month);
QDateTime NowVariant();
// A stored date as the user reads it, empty for a date never stored (the zero date 30 December
// 1899 that an empty date field reads as).
QString StoredDateText(const QDateTime& when, bool withTime);
QString NowText();
// English weekday name, "Sunday" to "Saturday"; with `shortName` its first three letters.
QString WeekdayNameOf(const QVariant& date, bool shortName);
// True when the text is the locale's full or abbreviated name of a weekday (any letter case).
bool IsWeekdayName(const QString& text);

// A meal list's start day. The box shows and takes a date the way the user's locale writes it,
// and a day and month alone in the year of today ("17.12" in German, "12/17" in the United
// States); the databases keep it as a date, so a list saved in one locale means the same day read
// in another. Earlier versions kept it as text: "dd/mm", or "dd/mm/yyyy" when a year was named.
//
// The separator the locale's short date writes between its numbers ("." in German, "/" else).
QString ShortDateSeparator();
// The date a start day typed in the locale stands for: the day and month in the year of `today`,
// or the whole date; `named` tells whether the text named its year. False when it reads as neither.
bool ReadShownStartDay(const QString& shown, const QDate& today, QDate& date, bool* named = nullptr);
// The text form earlier versions stored of a start day typed in the locale; a text that reads as no
// day is kept as typed.
QString StoredStartDay(const QString& shown, const QDate& today);
// The day a text of that stored form stands for: "dd/mm" in the year of `today`, "dd/mm/yyyy" as it
// is. False for any other text, and for a day the year lacks (29/02 of a year without one).
bool ReadStoredStartDay(const QString& stored, const QDate& today, QDate& date);
// How a date is typed in the user's locale: "dd.mm.yyyy" in German, "mm/dd/yyyy" in the United States.
QString StartDayHint();

// One period later; month, quarter and year steps fall back to the last day of a shorter
// month. Any other type (one-off included) gives today's date.
QDateTime NextPeriodDate(int periodType, const QDateTime& date);

// Whether the year-end roll-over is due: the year of `today` is later than the books' CurrentYear
// (its text trimmed; a text that is no number counts as 0). Cartwise asks it before it offers the
// end-of-year program, and that program before it enables Start, so both agree.
bool EndOfYearDue(const QString& currentYear, const QDate& today);

// major "." minor and the revision written straight behind the minor: 2.0 revision 5 is "2.05".
QString AppVersionText(int major, int minor, int revision);
// The running program's version text, compared with the version stored in the databases.
QString AppVersionText();

// The amount a money text stands for: surrounding double quotes and a trailing "CR" or "DR"
// dropped from `text` in place (the suffix does not change the sign), read with the locale
// that formats amounts and rounded to two decimals; else its leading number; else 0.
double MoneyTextToDouble(QString& text);
double MoneyTextToDoubleRef(QString& text);
// a / b when b reads as a non-zero number and a is numeric, else 0.
double SafeDivide(const QVariant& a, const QVariant& b);

struct NumberAndUnit {
    QString number;   // trailing blanks kept: "1.5 l" gives "1.5 " and "l"
    QString unit;
};
NumberAndUnit SplitNumberAndUnit(const QString& text);

// The locale's currency text of the amount a value's text stands for.
QString FormatCurrencyText(const QVariant& value);
QString FormatMoney(const QVariant& value);
// Currency text of a number text. With a locale other than 0 the user's locale decides and the
// format arguments are ignored; with 0 the arguments make the format (orders as the classic
// currency format numbers them). An unreadable number gives "".
QString GetCurrencyFormatText(const QString& numberText, int locale, int digits, int leadingZero, int grouping,
                              const QString& decimalSeparator, const QString& thousandsSeparator,
                              int negativeOrder, int positiveOrder, const QString& currencySymbol);
// The text before its first NUL; empty when there is none or it comes first.
QString TextBeforeNul(const QString& text);
// The currency text of |amount|; a negative amount in brackets when `parentheses`, else bare.
QString FormatSignedMoney(double amount, bool parentheses);
QString FormatMoneyAmount(double amount);

} // namespace cw::mduLib
