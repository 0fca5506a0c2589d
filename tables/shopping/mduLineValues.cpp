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
    return QString::number(value, 'g', 15);
}

} // namespace cw::mduLineValues
