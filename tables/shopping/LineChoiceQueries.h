#pragma once

#include <QString>

// The statements behind the drop-downs of a shopping list's and a purchase's line cells: each
// lists the key first and the name second, as the list fillers take them.

namespace cw::LineChoiceQueries {

// The quantity units, the shops and the categories, in the order the tables hold them.
QString UnitsSql();
QString ShopsSql();
QString CategoriesSql();
// The products an item cell offers, by name: every product with `showAll`, else those
// mduShoppingPickup::ItemEditorCondition lets through.
QString ProductsSql(bool showAll);

} // namespace cw::LineChoiceQueries
