#pragma once

#include "data/clsDatabase.h"

#include <QString>

// What the purchase window reads and writes beside its purchase: the purchases it offers by
// name, and the mark that makes a product of its lines a basic item.

namespace cw::PurchaseQueries {

// The name list's statement: every purchase, in the order the user's setting names when it is a
// list of the table's columns PurchaseID, Name, PurchaseDate, DeliveryDate, TotalAmount and
// Status (each with asc or desc), else the latest first. The setting is never spliced in
// otherwise.
QString NameListSql(const QString& sortSetting);

// Marks the products of that name as basic items. A refused write has told itself in the data
// layer's box; false then.
bool SetBasicItem(clsDatabase& product, const QString& productName);

} // namespace cw::PurchaseQueries
