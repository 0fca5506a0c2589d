/*
 * Builds the select statements behind the drop-downs as plain text; running them and filling the
 * lists is left to the caller.
 */
#include "tables/shopping/LineChoiceQueries.h"

#include "lib/mduLibSql.h"
#include "tables/shopping/mduShoppingPickup.h"

namespace cw::LineChoiceQueries {

QString UnitsSql()
{
    return QStringLiteral("select QtyUnitID, Name from QtyUnit");
}

QString ShopsSql()
{
    return QStringLiteral("select ShopID, Name from Shop");
}

QString CategoriesSql()
{
    return QStringLiteral("select CategoryID, Name from Category");
}

QString ProductsSql(bool showAll)
{
    // The filter comes from the pickup module, so a change to which products are offered belongs
    // there.
    return mduLib::BuildSelectSql(QStringLiteral("Product"), QString(), mduShoppingPickup::ItemEditorCondition(showAll),
                                  QStringLiteral("Name"));
}

} // namespace cw::LineChoiceQueries
