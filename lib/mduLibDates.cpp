/*
 * Turns loosely typed values and texts into dates, numbers and money amounts and back; most
 * readers answer unreadable input with 0, an empty text or false. Money texts are read by
 * MoneyTextToDouble, which rounds to cents, and the currency formatters build on it or on the same
 * rounding. Start days go round in a circle: ReadShownStartDay reads what a user typed,
 * StoredStartDay writes it in a form free of the locale, and ReadStoredStartDay reads that form
 * back. The start day readers get today's date from the caller to supply a missing year, while
 * NowVariant and NextPeriodDate ask the program clock.
 */
#include "lib/mduLibDates.h"

#include "lib/ProgramVersion.h"
#include "lib/mduConstant.h"
#include "lib/mduLibNumbers.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace cw::mduLib {
namespace {

std::optional<QDateTime> dateOf(const QVariant& value)
{
    // Testing first keeps CDate away from values that are no date; callers then turn the empty
    // result into their own 0 or empty text.
    if (!vb::IsDate(value))
        return std::nullopt;
    return vb::CDate(value);
}

// Blanks are ignored as the classic leading-number reader ignores them; the longest start of
// the text that reads as a number in the user's locale counts.
std::optional<double> leadingLocaleNumber(const QString& text)
{
    QString compact = text;
    compact.remove(u' ');
    // Goes from the longest start to the shortest, so that with a decimal point "12.50abc" gives
    // 12.5 and not 12. Starts that do not end in a digit are skipped.
    for (qsizetype n = compact.size(); n > 0; --n) {
        if (!compact[n - 1].isDigit())
            continue;
        double value = 0;
        if (vb::TryParseNumber(compact.left(n), value))
            return value;
    }
    return std::nullopt;
}

double readNumber(const QVariant& value)
{
    // A text that is no number as a whole still counts by its leading number. Other types must be
    // numeric or they count as 0.
    if (value.typeId() == QMetaType::QString) {
        double number = 0;
        if (vb::TryParseNumber(value.toString(), number))
            return number;
        return vb::Val(value.toString());
    }
    return vb::IsNumeric(value) ? vb::CDbl(value) : 0;
}

QString digitsGrouped(const QString& digits, int grouping, const QString& separator)
{
    // The grouping value is only a switch: 0 or less leaves the digits together, and positive
    // values all group alike.
    return grouping <= 0 ? digits : vb::GroupDigits(digits, separator);
}

QString explicitCurrency(double number, int digits, int leadingZero, int grouping, const QString& decimalSeparator,
                         const QString& thousandsSeparator, int negativeOrder, int positiveOrder,
                         const QString& symbol)
{
    digits = qBound(0, digits, 9);
    // QString::number writes a point in every locale, so the split below works. The sign is
    // dropped here and put back by the order chosen from the original number. 1234.5 with two
    // digits gives "1234.50", split into "1234" and "50".
    const QString plain = QString::number(std::fabs(vb::Round(number, digits)), 'f', digits);
    QString whole = plain.section(u'.', 0, 0);
    const QString fraction = plain.section(u'.', 1, 1);
    // Without a leading zero 0.5 shows as ".50". With no decimals the zero stays, or no digit
    // would be left.
    if (whole == u"0" && leadingZero == 0 && digits > 0)
        whole.clear();
    QString n = digitsGrouped(whole, grouping, thousandsSeparator);
    if (digits > 0)
        n += decimalSeparator + fraction;
    const QString& s = symbol;
    if (number >= 0) {
        // For 1.10 and "$", order 0 gives "$1.10", 1 "1.10$", 2 "$ 1.10" and 3 "1.10 $"; an
        // unknown order falls back to 0.
        switch (positiveOrder) {
        case 1: return n + s;
        case 2: return s + u' ' + n;
        case 3: return n + u' ' + s;
        default: return s + n;
        }
    }
    // The same amount below zero gives "($1.10)" for order 0 or an unknown one, "-$1.10" for 1 and
    // "1.10-$" for 6.
    switch (negativeOrder) {
    case 1: return u'-' + s + n;
    case 2: return s + u'-' + n;
    case 3: return s + n + u'-';
    case 4: return u'(' + n + s + u')';
    case 5: return u'-' + n + s;
    case 6: return n + u'-' + s;
    case 7: return n + s + u'-';
    case 8: return u'-' + n + u' ' + s;
    case 9: return u'-' + s + u' ' + n;
    case 10: return n + u' ' + s + u'-';
    case 11: return s + u' ' + n + u'-';
    case 12: return s + u' ' + u'-' + n;
    case 13: return n + u'-' + u' ' + s;
    case 14: return u'(' + s + u' ' + n + u')';
    case 15: return u'(' + n + u' ' + s + u')';
    default: return u'(' + s + n + u')';
    }
}

} // namespace

int WeekOfYear(const QVariant& date)
{
    const auto d = dateOf(date);
    // Real weeks count from 1, so 0 marks a value that is no date.
    return d ? vb::DatePart(QStringLiteral("ww"), *d) : 0;
}

int MonthOf(const QVariant& date)
{
    const auto d = dateOf(date);
    return d ? d->date().month() : 0;
}

int YearOf(const QVariant& date)
{
    const auto d = dateOf(date);
    return d ? d->date().year() : 0;
}

QString QuarterOfMonth(int month)
{
    // Whole-number division groups the months by three: 4 gives 3 / 3 + 1 = 2 and 12 gives 11 / 3
    // + 1 = 4. The month is expected to be 1 to 12.
    return QString::number((month - 1) / 3 + 1);
}

QDateTime NowVariant()
{
    const QDateTime now = appClock().now();
    // Rebuilding the time from hour, minute and second drops the milliseconds, so two calls within
    // the same second compare equal.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

QString NowText()
{
    return vb::GeneralDateText(NowVariant());
}

QString WeekdayNameOf(const QVariant& date, bool shortName)
{
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const auto d = dateOf(date);
    if (!d)
        return QString();
    // Qt counts Monday as 1 to Sunday as 7; the remainder moves Sunday to 0, where the table
    // starts.
    const QString name = QString::fromLatin1(names[d->date().dayOfWeek() % 7]);
    return shortName ? name.left(3) : name;
}

bool IsWeekdayName(const QString& text)
{
    // Compares with the day names of the default locale, while WeekdayNameOf always writes English
    // ones, so its result is recognised only where the locale's names are the same.
    const QLocale locale;
    const QString lower = text.toLower();
    for (int day = 1; day <= 7; ++day)
        if (lower == locale.dayName(day, QLocale::LongFormat).toLower()
            || lower == locale.dayName(day, QLocale::ShortFormat).toLower())
            return true;
    return false;
}

QDateTime NextPeriodDate(int periodType, const QDateTime& date)
{
    switch (periodType) {
    case PeriodYearly: return vb::DateAdd(QStringLiteral("yyyy"), 1, date);
    case PeriodQuarterly: return vb::DateAdd(QStringLiteral("q"), 1, date);
    case PeriodMonthly: return vb::DateAdd(QStringLiteral("m"), 1, date);
    case PeriodFortnightly: return vb::DateAdd(QStringLiteral("d"), 14, date);
    case PeriodWeekly: return vb::DateAdd(QStringLiteral("d"), 7, date);
    // An unknown period type ignores the given date and answers today at midnight.
    default: return QDateTime(today(), QTime(0, 0));
    }
}

QString AppVersionText(int major, int minor, int revision)
{
    // Minor and revision are joined without a point: 2, 1 and 5 give "2.15". The text is for
    // showing and cannot be split back into its three parts.
    return QString::number(major) + u'.' + QString::number(minor) + QString::number(revision);
}

QString AppVersionText()
{
    return AppVersionText(kVersionMajor, kVersionMinor, kVersionRevision);
}

namespace {

bool isPlainNumber(const QVariant& value)
{
    // Types not listed here, such as bool or float, take the way through their text in
    // FormatCurrencyText.
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

double MoneyTextToDouble(QString& text)
{
    // Works on the caller's own string, which stays without its quotes and mark afterwards. The
    // quotes go first because the mark stands inside them. The mark does not change the sign:
    // "5.00DR" and "5.00CR" both give 5.
    if (!text.isEmpty()) {
        if (text.startsWith(u'"'))
            text.remove(0, 1);
        if (text.endsWith(u'"'))
            text.chop(1);
        if (text.endsWith(QStringLiteral("CR")) || text.endsWith(QStringLiteral("DR")))
            text.chop(2);
    }
    // Read with the same locale that formats amounts: reading the rounded text back with a point
    // as decimal separator would drop the decimals wherever the locale writes a comma.
    double number = 0;
    if (vb::TryParseNumber(text, number))
        return RoundToCents(number);
    // The grids' money formats ("$0.00") write a dollar sign whatever the locale's own symbol is:
    // read back where the locale has another one, their amounts would all turn to 0.
    if (text.contains(u'$')) {
        QString plain = text;
        plain.remove(u'$');
        if (vb::TryParseNumber(plain, number))
            return RoundToCents(number);
    }
    // The last resort is the number the text starts with; a text without one is worth 0.
    return RoundToCents(leadingLocaleNumber(text).value_or(0));
}

double MoneyTextToDoubleRef(QString& text)
{
    return MoneyTextToDouble(text);
}

double SafeDivide(const QVariant& a, const QVariant& b)
{
    // The two sides are treated differently: the dividend must be numeric as a whole, while a
    // divisor text may have other characters behind its number. A divisor without a number reads
    // as 0 and so gives 0.
    if (!vb::IsNumeric(a))
        return 0;
    const double divisor = readNumber(b);
    if (divisor == 0)
        return 0;
    return readNumber(a) / divisor;
}

NumberAndUnit SplitNumberAndUnit(const QString& text)
{
    if (vb::IsNumeric(text))
        return {text, QString()};
    // Cuts from the right one character at a time, so the longest numeric start wins: "250ml"
    // fails as "250m" and then splits into "250" and "ml". With no numeric start both parts stay
    // empty.
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        const QString head = text.left(text.size() - cut);
        if (vb::IsNumeric(head))
            return {head, text.right(cut)};
    }
    return {};
}

QString FormatCurrencyText(const QVariant& value)
{
    double amount = 0;
    // A number is rounded as its text would be read back: its text holds 15 significant digits,
    // and the rounding to cents is judged on those.
    if (isPlainNumber(value) && std::isfinite(value.toDouble())) {
        amount = RoundToCents(value.toDouble());
    } else {
        QString text = vb::CStr(value);
        amount = MoneyTextToDouble(text);
    }
    // An amount to the cent is already what the currency text shows.
    if (std::fabs(amount) < 1e10)
        return vb::CurrencyText(amount);
    // The 'f' form writes large amounts in full digits with a point, as in "10000000000.00", which
    // GetCurrencyFormatText reads first. The 1 passed as locale leaves the layout to the currency
    // text of the locale.
    return GetCurrencyFormatText(QString::number(amount, 'f', 2), 1, 2, 1, 3, QStringLiteral("."),
                                 QStringLiteral(","), 0, 0, QStringLiteral("$"));
}

QString FormatMoney(const QVariant& value)
{
    // Turning the value into text first sends numbers, too, through MoneyTextToDouble.
    return FormatCurrencyText(vb::CStr(value));
}

QString GetCurrencyFormatText(const QString& numberText, int locale, int digits, int leadingZero, int grouping,
                              const QString& decimalSeparator, const QString& thousandsSeparator,
                              int negativeOrder, int positiveOrder, const QString& currencySymbol)
{
    // The number comes as plain digits with a point; a text in the locale's own form is read too.
    bool ok = false;
    // Reading the plain form first keeps "1.234" a little over one, also where the locale uses the
    // point to group thousands.
    double number = QLocale::c().toDouble(numberText.trimmed(), &ok);
    if (!ok)
        ok = vb::TryParseNumber(numberText, number);
    QString result;
    if (ok) {
        // Digits, separators, orders and symbol count only when locale is 0.
        result = locale != 0 ? vb::CurrencyText(number)
                             : explicitCurrency(number, digits, leadingZero, grouping, decimalSeparator,
                                                thousandsSeparator, negativeOrder, positiveOrder, currencySymbol);
    }
    if (result.isEmpty() && vb::IsNumeric(numberText))
        result = vb::Format(numberText, QStringLiteral("Currency"));
    return result;
}

QString TextBeforeNul(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0));
    // A text without a NUL gives an empty result, just like one that starts with it; "ab", NUL,
    // "cd" gives "ab".
    return at <= 0 ? QString() : text.left(at);
}

QString FormatSignedMoney(double amount, bool parentheses)
{
    // The amount is formatted without its sign, so the parentheses are the only mark of a negative
    // one: without them -5 and 5 read the same.
    const QString money = FormatCurrencyText(std::fabs(amount));
    if (amount >= 0 || !parentheses)
        return money;
    return u'(' + money + u')';
}

QString FormatMoneyAmount(double amount)
{
    // Negative zero also equals 0 and is replaced by plain 0.0, so that no minus sign can come
    // from it.
    return mduConstant::FormatValue(amount == 0 ? 0.0 : amount, QStringLiteral("$0.00"));
}

QString StoredDateText(const QDateTime& when, bool withTime)
{
    // 30 December 1899 is day zero of the classic date type and stands for no date; a bare time of
    // day falls on it too and gives an empty text.
    if (!when.isValid() || when.date() == QDate(1899, 12, 30))
        return QString();
    return withTime ? vb::GeneralDateText(when) : vb::ShortDateText(when.date());
}

bool EndOfYearDue(const QString& currentYear, const QDate& today)
{
    // A text that is no number reads as 0, which makes the year end due.
    return today.year() > currentYear.trimmed().toInt();
}

// ---- meal list start days ----------------------------------------------------------------

QString ShortDateSeparator()
{
    // Captures what stands between the first two parts of the short date: "dd.MM.yy" gives ".".
    // Trimming turns the ". " of "d. M. yyyy" into the same point.
    static const QRegularExpression between(QStringLiteral("[dMy]+([^dMy]+)[dMy]"));
    const QRegularExpressionMatch m = between.match(QLocale().dateFormat(QLocale::ShortFormat));
    const QString separator = m.hasMatch() ? m.captured(1).trimmed() : QString();
    return separator.isEmpty() ? QStringLiteral("/") : separator;
}

bool ReadShownStartDay(const QString& shown, const QDate& today, QDate& date, bool* named)
{
    // The count of two below limits the cut to a closing separator: "20.04." becomes "20.04", and
    // the year can then be added without doubling the point.
    QString start = shown.trimmed();
    // A day and month closed by the separator, as German writes them ("20.04."), are the same day
    // as without it.
    if (start.endsWith(ShortDateSeparator()) && start.count(ShortDateSeparator()) == 2)
        start.chop(ShortDateSeparator().size());
    if (start.isEmpty())
        return false;
    // The locale's own separator first ("17.12" in German), then the "/" of the form earlier
    // versions stored; a text that already names its year ("17.12.2026") reads alone.
    const QString year = QString::number(today.year());
    // With today in 2026, "17/12" is tried as "17/12/2026". The bare text comes last, since before
    // it a short text could be read with a year nobody chose.
    const QString candidates[] = {start + ShortDateSeparator() + year, start + QStringLiteral("/") + year, start};
    for (int i = 0; i < 3; ++i) {
        if (!vb::IsDate(candidates[i]))
            continue;
        // The first candidate that reads as a date decides. Only the last one has no year added,
        // so i == 2 tells the caller that the text stood alone. When nothing reads, date and named
        // keep their values.
        date = vb::CDate(candidates[i]).date();
        if (named)
            *named = i == 2;
        return date.isValid();
    }
    return false;
}

QString StoredStartDay(const QString& shown, const QDate& today)
{
    QDate date;
    bool named = false;
    // What cannot be read is handed back unchanged, so the user's typing is kept.
    if (!ReadShownStartDay(shown, today, date, &named))
        return shown;
    // Day before month with "/" in every locale, which is the form ReadStoredStartDay expects:
    // "17.12" is stored as "17/12", and a year is added only when the user gave one.
    const QString dayMonth = date.toString(QStringLiteral("dd/MM"));
    return named ? dayMonth + QLatin1Char('/') + date.toString(QStringLiteral("yyyy")) : dayMonth;
}

bool ReadStoredStartDay(const QString& stored, const QDate& today, QDate& date)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2})/(\\d{2})(?:/(\\d{4}))?$"));
    const QRegularExpressionMatch m = form.match(stored.trimmed());
    if (!m.hasMatch())
        return false;
    // A missing year is taken from today, so a stored "29/02" is valid only while the current year
    // is a leap year.
    const int year = m.captured(3).isEmpty() ? today.year() : m.captured(3).toInt();
    // The pattern checks digits only; "31/02" passes it and is turned down here, with date then
    // left invalid.
    date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    return date.isValid();
}

QString StartDayHint()
{
    // The short date's own order and separator, with the whole year the box shows: "dd.mm.yyyy" in
    // German, "mm/dd/yyyy" in the United States.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    const QString separator = ShortDateSeparator();
    // Each part carries its place in the format, and a part the format lacks takes 0, 1 or 2
    // instead. "yyyy/M/d" puts the year at 0, the month at 5 and the day at 7, which sorts to
    // "yyyy/mm/dd".
    QList<QPair<qsizetype, QString>> parts = {{day < 0 ? 0 : day, QStringLiteral("dd")},
                                              {month < 0 ? 1 : month, QStringLiteral("mm")},
                                              {year < 0 ? 2 : year, QStringLiteral("yyyy")}};
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return parts[0].second + separator + parts[1].second + separator + parts[2].second;
}

} // namespace cw::mduLib
