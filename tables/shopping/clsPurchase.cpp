#include "tables/shopping/clsPurchase.h"

#include "lib/mduLibSql.h"

QString clsPurchase::GetLastUnconfirmPurchaseName()
{
    const QString sql = cw::mduLib::BuildSelectSql(TableLiteral(), QString(), QStringLiteral("status='T'"),
                                                   QStringLiteral("PurchaseID desc"));
    if (!ExecuteSQL(sql))
        return QString();
    return GetName();
}
