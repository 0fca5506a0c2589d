#include "tables/shopping/ShoppingListQueries.h"

#include "lib/mduLibSql.h"

#include <QRegularExpression>

namespace cw::ShoppingListQueries {

QString NameListSql(const QString& sortSetting)
{
    QString order = sortSetting.trimmed();
    static const QRegularExpression column(QStringLiteral("^(ShoppingListID|Name|LastModified|Status)( +(asc|desc))?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!column.match(order).hasMatch())
        order = QStringLiteral("Name");
    // The list reads the key and the name alone: every column of hundreds of lists (their notes
    // and all) cost each opening of the window a read it never shows.
    return mduLib::BuildSelectSql(QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID, Name"), QString(),
                                  order);
}

bool ReadList(clsShoppinglist& lists, qint32 listID)
{
    return lists.ExecuteSQL(QStringLiteral("select * from ShoppingList where ShoppingListID=%1").arg(listID));
}

QString PurchasesOfListSql(qint32 listID)
{
    return QStringLiteral("select * from Purchase where ShoppingListID=%1").arg(listID);
}

QString CategoryOfProduct(clsDatabase& product, const QString& productName)
{
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select Category.Name from Product inner join Category on Product.CategoryID = "
                       "Category.CategoryID where Product.Name=") +
        mduLib::SqlTextLiteral(productName));
    return rs->IsEOF() ? QString() : rs->Field(0).toString();
}

} // namespace cw::ShoppingListQueries
