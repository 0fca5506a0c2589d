#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <stdexcept>

// The value rules the program's texts and numbers follow everywhere: how a number or a date
// is shown through a format mask, how typed text is read back as a number or a date, and how
// real numbers become whole ones. They follow the user's locale (QLocale's default), so a
// text is always read with the same locale that wrote it.

namespace cw::vb {

// Raised by the conversions when a value cannot be converted (a text that is no number, a
// number beyond the target's range); callers that must not fail test first with IsNumeric/IsDate.
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Formats numbers, dates and texts with the masks the windows use: "0", "0.00", "#,##0",
// "#,##0.00", "$0.00", "Currency", "Percent", "0%", "Short Date", "Long Date", "dd/mm/yyyy",
// "mm/dd/yy", "yyyy-mm-dd", "mmm yyyy", "hh:nn", ... An empty mask gives the plain text.
QString Format(const QVariant& value, const QString& mask = QString());

bool IsNumeric(const QVariant& value);
// Reads a whole text as a number the way the locale writes it (IsNumeric's rule); false when it is none.
bool TryParseNumber(const QString& text, double& value);
// The leading number of a text, read with a point as decimal separator; 0 when none.
double Val(const QString& text);
double CDbl(const QVariant& value);
// Round to the nearest whole number, exact halves to the even one (2.5 -> 2, 5.5 -> 6).
qint16 CInt(const QVariant& value);
qint32 CLng(const QVariant& value);
QString CStr(const QVariant& value);

bool IsDate(const QVariant& value);
QDateTime CDate(const QVariant& value);
// The zero date that an empty date reads as.
QDateTime ZeroDate();

// Intervals "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"; a month step clamps to the
// month's last day (31 January + 1 month is 28 or 29 February).
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);
qint64 DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to);
int DatePart(const QString& interval, const QDateTime& date);

// The user's locale's currency text of an amount, rounded to two decimals (halves away from zero).
QString CurrencyText(double amount);

// Digits with the separator between groups of three from the right ("1234567" -> "1,234,567").
QString GroupDigits(const QString& digits, const QString& separator);

// Round to `decimals` places, exact halves to the even digit, as the conversions do.
double Round(double value, int decimals = 0);
// Round to `decimals` places, halves away from zero, judged on 15 significant digits as the
// number formats round (1.005 -> 1.01).
double RoundHalfAway(double value, int decimals);

// A date as the number of days since the zero date, the time of day as the fraction; and back.
double DateSerial(const QDateTime& date);
QDateTime DateFromSerial(double serial);

// The texts a date converts to: the locale's short date (four-digit year), its long time
// without zone, and both together unless the time is midnight or the date the zero date.
QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);
QString GeneralDateText(const QDateTime& date);

} // namespace cw::vb
