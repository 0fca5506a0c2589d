/*
 * Appends purchase lines with a single insert-select, using one keyless column list on both sides
 * so that each value lands in the column of the same name.
 */
#include "tables/shopping/clsPurchaseDetail.h"

#include "data/clsDatabase.h"

namespace cw {

QString clsPurchaseDetail::LineFieldNameStr()
{
    // The key is dropped by position, so it must stay first in FieldNameStr.
    QStringList names = FieldNameStr().split(QLatin1Char(','));
    names.removeFirst();
    return names.join(QLatin1Char(','));
}

bool clsPurchaseDetail::InsertLinesFrom(const QString& sSourceTable, const QString& sWhere)
{
    clsDatabase* db = m_table->Database();
    if (!db)
        return false;
    const QString columns = LineFieldNameStr();
    QString sql = QStringLiteral("insert into ") + TableLiteral() + QStringLiteral(" (") + columns +
                  QStringLiteral(") select ") + columns + QStringLiteral(" from ") + sSourceTable;
    if (!sWhere.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + sWhere;
    return db->Execute(sql, dbFailOnError);
}

} // namespace cw
