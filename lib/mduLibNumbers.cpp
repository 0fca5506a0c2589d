/*
 * Turns numbers and dates into text and back in three forms: the user's locale, the C form, and a
 * file's own form told by its decimal mark. Locale reading goes through the vb parser; a file
 * figure is checked by hand, rebuilt as a C text and handed to ReadCNumber. ReadAmount picks one
 * of the three by the given form, then applies the money range and cent rounding. The readers
 * return false and leave the caller's value alone on failure, which the helpers with a fallback
 * value rely on. Nothing is kept between calls.
 */
#include "lib/mduLibNumbers.h"

#include "lib/Money.h"
#include "platform/VbValue.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace cw::mduLib {

namespace {

QLocale ungroupedLocale()
{
    // The default locale is fetched afresh on each call, and its other number options are kept.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

// Rounded to 15 significant digits first: a sum such as 0.1 + 0.2 shows as 0.3, as the grids
// have always written it, and the shortest text of that value needs no more digits.
double toFifteenDigits(double value)
{
    if (!std::isfinite(value))
        return value;
    // Both conversions here use the C form, so the user's locale cannot disturb the round trip.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    return rounded == 0 ? 0.0 : rounded;   // no "-0"
}

// The decimals a typed number shows: the digits after the locale's decimal sign, up to an
// exponent or the end of the digits.
int typedDecimals(const QString& typed)
{
    const QString decimal = QLocale().decimalPoint();
    const qsizetype at = typed.indexOf(decimal);
    if (at < 0)
        return 0;
    int count = 0;
    // Stops at the first character that is no digit, so "1.50 CHF" counts 2 where the point is the
    // decimal sign.
    for (qsizetype i = at + decimal.size(); i < typed.size() && typed[i].isDigit(); ++i)
        ++count;
    return count;
}

bool isBlankChar(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == u'\t';
}

} // namespace

QString NumberText(double value)
{
    const double shown = toFifteenDigits(value);
    if (!std::isfinite(shown))
        return QString::number(shown);
    return ungroupedLocale().toString(shown, 'f', QLocale::FloatingPointShortest);
}

QString AmountText(double amount)
{
    return ungroupedLocale().toString(RoundToCents(amount), 'f', 2);
}

QString DecimalText(double value, int decimals)
{
    // Rounding comes first; the shortest form in NumberText then drops trailing zeros, so 2.50
    // with two decimals shows as 2.5 in English.
    return NumberText(vb::RoundHalfAway(value, qBound(0, decimals, 15)));
}

bool ReadNumber(const QString& text, double& value)
{
    double read = 0;
    if (!vb::TryParseNumber(text, read))
        return false;
    value = read;
    return true;
}

double NumberOf(const QString& text, double otherwise)
{
    double value = otherwise;
    // A failed read leaves `value` as it was, so the fallback survives.
    ReadNumber(text, value);
    return value;
}

double OwnNumberOrZero(const QString& ownText)
{
    return NumberOf(ownText, 0);
}

bool IsNumberInTheMaking(const QString& text)
{
    // A text on its way to a number becomes one when digits follow: one digit after a sign or a
    // decimal sign, three after a group separator, and a closing bracket after an opening one.
    double ignored = 0;
    // The bracketed endings serve an open bracket: "(" passes with "0)", and "(1'" needs "000)".
    for (const char* more : {"", "0", "00", "000", "0)", "000)"})
        if (vb::TryParseNumber(text + QLatin1String(more), ignored))
            return true;
    return false;
}

QString PlainNumberText(const QString& typed)
{
    double value = 0;
    if (!ReadNumber(typed, value))
        return QString();
    // With an exponent the typed digits do not tell the decimals: "1.25e1" shows two but is 12.5,
    // so NumberText chooses them.
    if (std::fabs(value) >= 1e15 || typed.contains(u'e', Qt::CaseInsensitive))
        return NumberText(value);
    const double shown = vb::RoundHalfAway(value, typedDecimals(typed));
    return ungroupedLocale().toString(shown == 0 ? 0.0 : shown, 'f', typedDecimals(typed));
}

QString DateText(const QDate& date)
{
    return vb::ShortDateText(date);
}

bool ReadDate(const QString& text, QDate& date)
{
    if (!vb::IsDate(text))
        return false;
    date = vb::CDate(text).date();
    return true;
}

double RoundToCents(double amount)
{
    if (!std::isfinite(amount))
        return amount;
    const double cents = vb::RoundHalfAway(amount, 2);
    return cents == 0 ? 0.0 : cents;
}

bool SameCents(double a, double b)
{
    // Exact comparison is enough because equal cents round to the same double; NaN equals nothing,
    // itself included.
    return RoundToCents(a) == RoundToCents(b);
}

AmountRead ReadAmount(const QString& text, FigureForm form, double& amount)
{
    // Tested before any reader runs, since those would report a blank text merely as no number.
    if (QStringView(text).trimmed().isEmpty())
        return AmountRead::Blank;
    double read = 0;
    bool number = false;
    switch (form.kind) {
    case FigureForm::Kind::Locale:
        number = ReadNumber(text, read);
        break;
    case FigureForm::Kind::C:
        number = ReadCNumber(text, read);
        break;
    case FigureForm::Kind::Mark:
        number = ReadFileFigure(text, form.mark, read);
        break;
    }
    if (!number || !std::isfinite(read))
        return AmountRead::NoNumber;
    // The range is tested on the figure as read, before rounding, and `amount` is set only after
    // it passes.
    if (!Money::Holds(read))
        return AmountRead::BeyondRange;
    amount = RoundToCents(read);
    return AmountRead::Amount;
}

bool ReadFileFigure(const QString& text, QChar mark, double& value)
{
    QStringView t = QStringView(text).trimmed();
    // A currency sign or a three-letter code ("CHF", "EUR") with its blanks, before or after.
    auto isSign = [](QChar c) { return c.category() == QChar::Symbol_Currency || isBlankChar(c); };
    auto stripCode = [](QStringView v, bool front) {
        const QStringView code = front ? v.left(3) : v.right(3);
        // Needs more than three characters, so a bare "EUR" is not emptied here but fails later as
        // letters among the digits.
        if (v.size() > 3 && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
            return front ? v.sliced(3) : v.chopped(3);
        return v;
    };
    // Codes go before signs and blanks: "CHF 1'234.50" first becomes " 1'234.50", and the loops
    // below then drop the blank.
    t = stripCode(t, true);
    t = stripCode(t, false);
    while (!t.isEmpty() && isSign(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && isSign(t.back()))
        t.chop(1);
    bool negative = false;
    // Looked for once the currency is gone, so "£-5" reads as -5.
    if (t.startsWith(u'-') || t.startsWith(QChar(0x2212))) {
        negative = true;
        t = t.sliced(1);
    }
    // Whole part: digits, grouped by three after its first group; then the mark and digits.
    QString whole;
    QString fraction;
    int groupDigits = -1;   // digits since the last group separator; -1 before any
    int leading = 0;        // digits before the first separator
    bool inFraction = false;
    for (QChar c : t) {
        // isDigit also accepts digits of other scripts; the limit of 128 keeps the rebuilt text
        // plain ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            (inFraction ? fraction : whole) += c;
            if (!inFraction) {
                if (groupDigits >= 0)
                    ++groupDigits;
                else
                    ++leading;
            }
        } else if (c == mark && !inFraction) {
            // The mark is tested before the group separators, so a point that is the mark never
            // groups. The group it closes must be complete: with ',' as mark, "1.23,5" is refused.
            if (groupDigits >= 0 && groupDigits != 3)
                return false;
            inFraction = true;
        } else if (!inFraction && (c == u'.' || c == u',' || c == u'\'' || c == QChar(0x2019) || isBlankChar(c))) {
            // The first separator needs one to three digits before it, each later one exactly
            // three. With ',' as mark, "1.234.567,50" passes, while "1234.567" fails on its four
            // leading digits.
            if ((groupDigits < 0 && (leading < 1 || leading > 3)) || (groupDigits >= 0 && groupDigits != 3))
                return false;
            groupDigits = 0;
        } else {
            return false;
        }
    }
    // Without a mark the last group has not been checked yet: "1,23" with '.' as mark ends on two
    // digits and is refused.
    if ((!inFraction && groupDigits >= 0 && groupDigits != 3) || (whole.isEmpty() && fraction.isEmpty()))
        return false;
    if (inFraction && fraction.isEmpty())
        return false;
    double read = 0;
    // An empty whole part is written as "0", so ".5" is read as "0.5"; the minus is applied
    // afterwards.
    if (!ReadCNumber((whole.isEmpty() ? QStringLiteral("0") : whole) + (fraction.isEmpty() ? QString() : u'.' + fraction), read))
        return false;
    value = negative ? -read : read;
    return true;
}


QString CNumberText(double value)
{
    // Infinity and NaN have no digits to write, so they become "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(value == 0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
}

QString CNumberText(int value)
{
    return QString::number(value);
}

QString CNumberText(qint64 value)
{
    return QString::number(value);
}

bool ReadCNumber(const QString& text, double& value)
{
    QLocale c = QLocale::c();
    // Without this option the C locale would take "1,234" as 1234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double read = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

double CNumberOf(const QString& text, double otherwise)
{
    double value = otherwise;
    ReadCNumber(text, value);
    return value;
}

} // namespace cw::mduLib
