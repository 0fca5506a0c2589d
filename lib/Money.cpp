#include "lib/Money.h"

#include "lib/mduLibNumbers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace cw {

Money Money::Of(double amount)
{
    if (!std::isfinite(amount))
        return Money();
    // To the cent first, on the rule of every money column; scaled, the cents then lie within a
    // hair of a whole number, which llround takes exactly.
    const double cents = mduLib::RoundToCents(amount) * 100.0;
    constexpr double kWidest = 9.2e18;   // what a qint64 holds
    return FromCents(std::llround(std::clamp(cents, -kWidest, kWidest)));
}

Money Money::LineTotal(double qty, double price)
{
    return Of(qty * price);
}

bool Money::Holds(double amount)
{
    return std::isfinite(amount) && std::fabs(mduLib::RoundToCents(amount)) <= double(kLimitCents) / 100.0;
}

bool Money::HoldsLineTotal(double qty, double price)
{
    return Holds(qty * price);
}

QString Money::RangeText()
{
    const QString limit = QLocale().toString(double(kLimitCents) / 100.0, 'f', 2);
    return QStringLiteral("%1%2 to %2").arg(QLocale().negativeSign(), limit);
}

double Money::Amount() const
{
    // Divided as a whole number: the double nearest the decimal, as reading "2477.85" gives.
    return double(m_cents) / 100.0;
}

} // namespace cw
