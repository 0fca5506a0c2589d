#include "tables/common/TableClassRegistry.h"

#include <QHash>

namespace cw {

namespace {

QString keyOf(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

// Every column of every described table, by "table.column" in lower case. Two classes on one
// table describe it alike (the consistency test holds each to the schema); a column either names
// as money holds money.
QHash<QString, DescribedColumn> describedColumns()
{
    QHash<QString, DescribedColumn> out;
    for (const TableClassInfo& info : tableClasses()) {
        if (info.savedQuery)
            continue;
        const QString table = QString::fromLatin1(info.table);
        const QStringList money = QString::fromLatin1(info.moneyColumns).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const TableColumn& c : info.columns) {
            const QString column = QString::fromLatin1(c.name);
            DescribedColumn& d = out[keyOf(table, column)];
            d.type = c.type;
            d.size = c.size;
            d.money = d.money || c.type == TableColumnType::Currency || money.contains(column, Qt::CaseInsensitive);
        }
    }
    return out;
}

} // namespace

std::optional<DescribedColumn> describedColumn(const QString& table, const QString& column)
{
    static const QHash<QString, DescribedColumn> all = describedColumns();
    const auto it = all.constFind(keyOf(table, column));
    if (it == all.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace cw
