/*
 * Looks up the newest unconfirmed purchase with one descending select and reads the name from the
 * row that select makes current.
 */
#include "tables/shopping/clsPurchase.h"

#include "lib/mduLibSql.h"

namespace cw {

QString clsPurchase::GetLastUnconfirmPurchaseName()
{
    const QString sql = mduLib::BuildSelectSql(TableLiteral(), QString(), QStringLiteral("status='T'"),
                                                   QStringLiteral("PurchaseID desc"));
    if (!ExecuteSQL(sql))
        return QString();
    return GetName();
}

} // namespace cw
