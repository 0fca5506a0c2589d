#pragma once

#include "data/clsDatabase.h"

#include <QString>

#include <optional>

// Products named by recipes. Every product name a recipe's shopping item uses is made to exist
// in the product database: a name the catalogue lacks becomes a user product (a negative key,
// status "B"), an existing user product takes over the item's category, quantity and unit, and
// a catalogue product (key 0 and above) is never changed.
//
// The recipe window's item grid and the recipe import share this rule; they differ only in the
// description a new product gets. Values are written through the record set, so a name such
// as 'Tis or "Best" Chili is stored as typed and the quantity and date are stored as a number
// and a date. A failure leaves the product as it was and is answered, not shown: the window
// shows it, the import reports it.

namespace cw::mduRecipe {

enum class ProductOrigin { RecipeWindow, Import };

struct RecipeProductResult {
    enum class Outcome { Failed, Created, Updated, Catalogue };
    Outcome outcome = Outcome::Failed;
    qint32 productID = -1;
    QString error;   // why it failed
    bool ok() const { return outcome != Outcome::Failed; }
};

// The product of that name, made or updated by the rule above. `quantity` is read for its
// leading number ("1 1/2 cups" is 1.5); a text without one fails before anything is written.
RecipeProductResult EnsureRecipeProduct(clsDatabase& product, const QString& name, const QString& category,
                                        const QString& quantity, const QString& unit, ProductOrigin origin);

// What the product held (its category's and unit's names) when a recipe line showed it.
struct ProductShown {
    QString category;
    QString unit;
};

// A user product learns the category and unit a person chose on a recipe line; an unset one,
// a name the catalogue lacks, and every column of a catalogue product stay as they are. A
// product the catalogue lacks is not made here. Given what the line showed of the product, a
// column is learnt only where the product still holds it: one another window stored meanwhile
// is left as it is, nothing is written, and the error names it and what it holds now.
RecipeProductResult TeachRecipeProduct(clsDatabase& product, const QString& name,
                                       const std::optional<QString>& category, const std::optional<QString>& unit,
                                       const std::optional<ProductShown>& shown = std::nullopt);

// Adds the user product without looking for one of that name first.
RecipeProductResult InsertRecipeProduct(clsDatabase& product, const QString& name, const QString& category,
                                        const QString& quantity, const QString& unit, ProductOrigin origin);

// The key of the first row of `table` whose Name is `name` (letter case aside); -1 when none.
// Throws DataError when the table cannot be read.
qint32 KeyByName(clsDatabase& db, const QString& table, const QString& name);
// The Name of the row of `table` with that key; empty when none. Throws DataError when the table
// cannot be read.
QString NameByKey(clsDatabase& db, const QString& table, qint32 key);

} // namespace cw::mduRecipe
