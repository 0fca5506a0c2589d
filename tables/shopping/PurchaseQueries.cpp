/*
 * Builds the statement for the list of purchases and marks products as basic items.
 */
#include "tables/shopping/PurchaseQueries.h"

#include "lib/mduLibSql.h"

#include <QRegularExpression>

namespace cw::PurchaseQueries {

QString NameListSql(const QString& sortSetting)
{
    const QString order = sortSetting.trimmed();
    // The pattern must match the whole setting, since what passes goes into the statement as it
    // stands: "Name desc, Status" is used, whereas an empty setting or "Name desc, Shop" falls
    // back to the default order.
    static const QRegularExpression columns(
        QStringLiteral("^(PurchaseID|Name|PurchaseDate|DeliveryDate|TotalAmount|Status)( +(asc|desc))?"
                       "( *, *(PurchaseID|Name|PurchaseDate|DeliveryDate|TotalAmount|Status)( +(asc|desc))?)*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString orderBy = columns.match(order).hasMatch() ? order : QStringLiteral("PurchaseDate desc, PurchaseID desc");
    return mduLib::BuildSelectSql(QStringLiteral("Purchase"), QString(), QString(), orderBy);
}

bool SetBasicItem(clsDatabase& product, const QString& productName)
{
    return product.Execute(QStringLiteral("update Product set Status='B' where Name=") + mduLib::SqlTextLiteral(productName));
}

} // namespace cw::PurchaseQueries
