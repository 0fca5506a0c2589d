#pragma once

#include <QString>

// What the product and recipe search lists from a search condition (a WHERE text made by
// mduSearchCondition, or empty) over its source: the results, the tree beside them and the
// shopping or recipe items of the results. Names a tree node shows go in as literals.
namespace cw::mduSearchResults {

// The search sources offered, in their key order, and the one of that key.
QString SearchSourcesSql();
QString SearchSourceSql(qint32 searchSourceID);
// The key of the product of that name.
QString ProductByNameSql(const QString& name);

// The results' order: products and recipes by name.
QString ProductOrder();
QString RecipeOrder();
// The results of the source that meet the condition, in the order given (an ORDER BY clause or empty).
QString ResultsSql(const QString& source, const QString& where, const QString& order);

// The product results' tree: sub group and category of each result, ordered by sub group and
// category, results without a sub group left out.
QString CategoryTreeSql(const QString& source, const QString& where);
// The condition of a category node: the category of that name.
QString CategoryNodeCondition(const QString& categoryName);

// The values of one classification of the recipe results (its saved query and its table), each once, by name.
QString RecipeHeadingValuesSql(const QString& query, const QString& table, const QString& where);
// The condition of a classification value's node: the value of that name in the table.
QString RecipeNodeCondition(const QString& table, const QString& valueName);

// The shopping items of the products in the results, by product name.
QString ProductItemsSql(const QString& source, const QString& where);
// The product items of the recipes in the results of the query, by product name.
QString RecipeItemsSql(const QString& query, const QString& where);

} // namespace cw::mduSearchResults
