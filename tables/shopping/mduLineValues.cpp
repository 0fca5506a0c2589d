#include "tables/shopping/mduLineValues.h"

#include "data/StoredNumber.h"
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

double LineTotal(double qty, double normal, double special)
{
    return Money::LineTotal(qty, special != 0 ? special : normal).Amount();
}

double LineTotal(const QString& qty, const QString& normal, const QString& special)
{
    return LineTotal(ReadNumber(qty), ReadMoney(normal), ReadMoney(special));
}

Money CostOfLines(clsDatabase& db, const QString& select)
{
    // Whole cents added as doubles: the sum taken to the cent drops the last bits the adding
    // leaves, and moves no cent.
    double cost = 0;
    auto rs = db.OpenRecordSetOrThrow(select);
    for (; !rs->IsEOF(); rs->MoveNext())
        cost += LineTotal(StoredNumber(rs->Field(0)), StoredNumber(rs->Field(1)), 0);
    return Money::Of(cost);
}

void SettleLineTotals(clsDatabase& db, const QString& table, const QString& where)
{
    auto rs = db.OpenRecordSetOrThrow(mduLib::BuildSelectSql(
        table, QStringLiteral("PurchaseDetailID, Qty, NormalPrice, SpecialPrice, Total"), where, QString()));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QVariant total = rs->Field(4);
        const double cents = total.isNull()
                                 ? LineTotal(StoredNumber(rs->Field(1)), StoredNumber(rs->Field(2)), StoredNumber(rs->Field(3)))
                                 : Money::Of(StoredNumber(total)).Amount();
        if (!total.isNull() && StoredNumber(total) == cents)
            continue;
        db.UpdateRowWhere(table, {{QStringLiteral("Total"), cents}}, {{QStringLiteral("PurchaseDetailID"), rs->Field(0)}});
    }
}

} // namespace cw::mduLineValues
