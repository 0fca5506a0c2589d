#pragma once
// What a window test asks the household in SQL after a road: one value (the column named V) or
// the number of rows of a FROM clause.

#include "data/clsDatabase.h"
#include "tables/common/clsqryGeneral.h"

#include <QString>
#include <QVariant>

namespace cw::test {

inline QVariant sqlValue(clsDatabase* db, const QString& sql)
{
    clsqryGeneral q;
    q.SetDatabase(db);
    return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
}

inline int sqlCount(clsDatabase* db, const QString& from)
{
    return sqlValue(db, QStringLiteral("select Count(*) as V from ") + from).toInt();
}

} // namespace cw::test
