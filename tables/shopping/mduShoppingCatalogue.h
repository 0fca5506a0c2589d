#pragma once

#include "data/clsDatabase.h"

#include <QString>

// Catalogue rows for the names typed on a shopping list line or read from an imported list: a
// product the catalogue lacks is added (status "B", the next free negative key), a category it
// lacks is added with a sub group guessed from its name, and a known product learns the category,
// quantity and unit the line names. No unit row is ever made: an unknown unit becomes the first unit.

namespace cw::mduShoppingCatalogue {

// Makes the catalogue know the line's product. A new product takes the line's names; a known one
// learns only what the line names: a blank category, a unit the catalogue lacks and a quantity
// that is no number leave its own. A category is added only when none of its name exists. The
// texts are settled in place: the category trimmed, or the product's own (for a new product the
// first category) when it is blank or could not be added, the unit the product's own (or the
// first unit) when it is unknown, the quantity "1" when it is not a number in the user's locale.
// True when the product row was added, updated or had nothing to learn; false for a blank product.
bool EnsureCatalogueProduct(clsDatabase& product, QString& sProduct, QString& sCategory, QString& sQty,
                            QString& sUnit);

// The texts settled as EnsureCatalogueProduct settles them, with nothing written: a list read
// from a file shows its lines as they will be stored, and the catalogue learns them only when
// the list is saved. A category the catalogue lacks keeps its (trimmed) name: the save makes it.
// `productKnown`, when given, says whether the catalogue has the product. False for a blank
// product.
bool SettleLineTexts(clsDatabase& product, const QString& sProduct, QString& sCategory, QString& sQty, QString& sUnit,
                     bool* productKnown = nullptr);

// Adds the product row for a typed name with the category, quantity and unit given.
bool InsertTypedProduct(clsDatabase& product, const QString& sName, const QString& sCategory, const QString& sQty,
                        const QString& sUnit);

// Adds a category of that name (trimmed in place) with the key below the lowest negative one
// (-2 for the first) and the sub group FindCategorySubGroup guesses.
bool AddImportedCategory(clsDatabase& product, QString& sCategoryName);

// The category of that name (trimmed in place), added as AddImportedCategory adds it when none
// of its name exists. True for a blank name or one that exists now; false when it could not be
// added.
bool AddCategoryIfMissing(clsDatabase& product, QString& sCategoryName);

// The sub group whose name holds the longest of the name's first 6 ... 1 characters; when not
// even its first character occurs in a sub group name, the last word of the name that one holds;
// 0 when none does.
qint32 FindCategorySubGroup(clsDatabase& product, const QString& sCategoryName);

// The normal price of the newest purchase of `sItem` at `sShop` (any purchase status); 0 when
// there is none.
double GetLastNormalPrice(clsDatabase& product, const QString& sItem, const QString& sShop);
// The catalogue's category and unit names of a product; empty when the catalogue lacks it.
QString LookUpItemCategory(clsDatabase& product, const QString& sItem);
QString LookUpItemUnit(clsDatabase& product, const QString& sItem);

} // namespace cw::mduShoppingCatalogue
