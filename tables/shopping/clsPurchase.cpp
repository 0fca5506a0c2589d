#include "tables/shopping/clsPurchase.h"

QString clsPurchase::GetLastUnconfirmPurchaseName()
{
    const QString sql = QStringLiteral("select  *  from ") + TableLiteral() +
                        QStringLiteral(" where status='T' order by PurchaseID desc");
    if (!ExecuteSQL(sql))
        return QString();
    return GetName();
}
