#pragma once

#include <QList>
#include <QString>

// What the recipe window reads into its lists and grids: the keyed names of a classification or
// catalogue table, a recipe's items with their product, unit and category, a product's category
// and unit, the products an ingredient may be, and the meals that plan a recipe.
namespace cw::mduRecipeLists {

// The key (<table>ID) and name of every row of the table, by name.
QString KeyedNamesSql(const QString& table);

// The items of the keys as the item grid shows them: key, description, product, quantity and unit.
QString ShownItemsSql(const QList<qint64>& keys);
// A recipe's items in their order: key, description, product, quantity, unit, the product's
// category, the product's key and the product's own unit.
QString RecipeItemsSql(qint32 recipeID);
// The category and unit of one catalogue product.
QString ProductCategoryAndUnitSql(qint32 productID);
// The catalogue products (key and name) that meet a filter made by mduRecipe::ProductFilter, by name.
QString ProductChoicesSql(const QString& filter);
// The meals that plan the recipe of the book: time, meal type, meal list and notes, by time and
// type. A meal row names its book as stored now (relative to the recipe folder) or by its full
// path, as an earlier version stored it; both are taken.
QString RecipeMealsSql(qint32 recipeID, const QString& storedBook, const QString& fullBookPath);

} // namespace cw::mduRecipeLists
