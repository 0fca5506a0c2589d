#include "tables/shopping/mduLineValues.h"

#include "lib/mduLib.h"
#include "platform/VbValue.h"

namespace cw::mduLineValues {

double ReadNumber(const QString& text)
{
    double value = 0;
    return vb::TryParseNumber(text.trimmed(), value) ? value : 0;
}

double ReadMoney(const QString& text)
{
    QString copy = text.trimmed();
    if (copy.isEmpty())
        return 0;
    return mduLib::MoneyTextToDouble(copy);
}

QString NumberLiteral(double value)
{
    // Fifteen significant digits, as the statements have always carried a line's numbers: the
    // last-bit noise of a quantity times a price is no part of the number stored. CNumberText
    // would keep it.
    return QString::number(value, 'g', 15);
}

} // namespace cw::mduLineValues
