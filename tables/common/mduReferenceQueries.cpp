/*
 * Builds select texts for reference tables and menus through BuildSelectSql; TopMenuNames alone
 * also runs its query, on the database passed in. MenuItem holds a tree: rows with
 * PrevMenuItemID=0 are the top menus, and MenuItemsSql reads the rows whose PrevMenuItemID is that
 * of a given menu. Nothing is kept between calls.
 */
#include "tables/common/mduReferenceQueries.h"

#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/mduLibSql.h"

#include <memory>

namespace cw::mduReferenceQueries {

QString TableRowsSql(const QString& table)
{
    return mduLib::BuildSelectSql(table, QStringLiteral("*"), QString(), QString());
}

QString DefaultListSql(const QString& table, const QString& condition)
{
    return mduLib::BuildSelectSql(table, QStringLiteral("*"), condition, QStringLiteral("Name"));
}

QString ChartAccountsCondition()
{
    return QStringLiteral("GLAccountTypeID=0");
}

QString TopMenusSql()
{
    return mduLib::BuildSelectSql(QStringLiteral("MenuItem"), QStringLiteral("*"), QStringLiteral("PrevMenuItemID=0"),
                                  QStringLiteral("MenuItemID"));
}

QStringList TopMenuNames(clsDatabase& product)
{
    QStringList names;
    std::unique_ptr<Recordset> rs;
    // Filter and order repeat those of TopMenusSql, so change both together or the names no longer
    // line up with its rows.
    if (product.OpenRecordSet(QStringLiteral("select MenuName from MenuItem where PrevMenuItemID=0 order by MenuItemID"), rs) && rs)
        for (; !rs->IsEOF(); rs->MoveNext())
            names << rs->Field(QStringLiteral("MenuName")).toString();
    return names;
}

QString MenuItemsSql(qint32 menuID, const QString& orderField)
{
    return mduLib::BuildSelectSql(QStringLiteral("MenuItem"), QStringLiteral("*"),
                                  mduLib::SqlCondition(QStringLiteral("PrevMenuItemID"), menuID, false), orderField);
}

} // namespace cw::mduReferenceQueries
