#include "lib/mduLibNumbers.h"

#include "platform/VbValue.h"

#include <QLocale>

#include <cmath>

namespace cw::mduLib {

namespace {

QLocale ungroupedLocale()
{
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
    const double rounded = QString::number(value, 'g', 15).toDouble();
    return rounded == 0 ? 0.0 : rounded;   // no "-0"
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
    double cents = vb::RoundHalfAway(amount, 2);
    if (cents == 0)
        cents = 0;
    return ungroupedLocale().toString(cents, 'f', 2);
}

QString DecimalText(double value, int decimals)
{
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
    ReadNumber(text, value);
    return value;
}

bool SameCents(double a, double b)
{
    return std::llround(a * 100) == std::llround(b * 100);
}

} // namespace cw::mduLib
