#pragma once

#include "data/clsDatabase.h"
#include "tables/shopping/clsShoppinglist.h"

#include <QString>

// What the shopping list window reads of the stored lists and the catalogue beside its lines:
// the lists it offers by name, one list's row, the purchases made from a list and a product's
// category.

namespace cw::ShoppingListQueries {

// The name list's statement: the key and the name of every list, in the order the user's
// setting names when it is one column of the table (with asc or desc), else by name. The
// setting is never spliced in otherwise.
QString NameListSql(const QString& sortSetting);

// Puts `lists` on the stored row of the list; false when it cannot be read.
bool ReadList(clsShoppinglist& lists, qint32 listID);

// The purchases made from the list.
QString PurchasesOfListSql(qint32 listID);

// The category the catalogue gives the product of that whole name; "" when the product has none
// or there is no such product. Throws DataError.
QString CategoryOfProduct(clsDatabase& product, const QString& productName);

} // namespace cw::ShoppingListQueries
