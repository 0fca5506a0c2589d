/*
 * Builds SELECT statements as text; nothing here runs them. Numbers and table names go straight
 * into the text, book paths pass through mduLib::SqlTextLiteral, and a product filter is taken as
 * ready-made SQL. The functions share no state.
 */
#include "tables/recipe/mduRecipeLists.h"

#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"

#include <QStringList>

namespace cw::mduRecipeLists {

QString KeyedNamesSql(const QString& table)
{
    // The name serves twice: Category gives SELECT CategoryID, Name FROM Category, so the table's
    // key column must be its name plus ID.
    return QStringLiteral("SELECT %1ID, Name FROM %1 ORDER BY Name").arg(table);
}

QString ShownItemsSql(const QList<qint64>& keys)
{
    QStringList numbers;
    for (const qint64 key : keys)
        numbers << mduLib::CNumberText(int(key));
    // Left joins keep an item that has no matching product or unit, with null for the name.
    // Without ORDER BY the rows need not follow the order of the keys.
    return QStringLiteral("SELECT RecipeItem.RecipeItemID, RecipeItem.Description, Product.Name, RecipeItem.Qty, "
                          "QtyUnit.Name FROM RecipeItem LEFT JOIN Product ON RecipeItem.ProductID = Product.ProductID "
                          "LEFT JOIN QtyUnit ON RecipeItem.QtyUnitID = QtyUnit.QtyUnitID WHERE RecipeItem.RecipeItemID IN (%1)")
        .arg(numbers.join(QLatin1Char(',')));
}

QString RecipeItemsSql(qint32 recipeID)
{
    // QtyUnit is joined twice, for the item's unit and for the product's; the alias ProductUnit
    // keeps the two apart.
    return QStringLiteral("SELECT RecipeItem.RecipeItemID, RecipeItem.Description, Product.Name, RecipeItem.Qty, "
                          "QtyUnit.Name, Category.Name, RecipeItem.ProductID, ProductUnit.Name FROM RecipeItem "
                          "LEFT JOIN Product ON RecipeItem.ProductID = Product.ProductID "
                          "LEFT JOIN QtyUnit ON RecipeItem.QtyUnitID = QtyUnit.QtyUnitID "
                          "LEFT JOIN Category ON Product.CategoryID = Category.CategoryID "
                          "LEFT JOIN QtyUnit AS ProductUnit ON Product.QtyUnitID = ProductUnit.QtyUnitID "
                          "WHERE RecipeItem.RecipeID = %1 ORDER BY RecipeItem.RecipeItemID")
        .arg(recipeID);
}

QString ProductCategoryAndUnitSql(qint32 productID)
{
    return QStringLiteral("SELECT Category.Name, QtyUnit.Name FROM Product "
                          "LEFT JOIN Category ON Product.CategoryID = Category.CategoryID "
                          "LEFT JOIN QtyUnit ON Product.QtyUnitID = QtyUnit.QtyUnitID WHERE Product.ProductID = %1")
        .arg(productID);
}

QString ProductChoicesSql(const QString& filter)
{
    return QStringLiteral("SELECT ProductID, Name FROM Product WHERE ") + filter + QStringLiteral(" ORDER BY Name");
}

QString RecipeMealsSql(qint32 recipeID, const QString& storedBook, const QString& fullBookPath)
{
    // Both paths go in through one arg call, which fills %2 and %3 in a single pass, so a %3
    // inside the first path is not taken for a placeholder.
    return QStringLiteral("SELECT MealItem.MealTime, MealType.Name, Meal.Name, MealItem.Notes FROM qryMealItem "
                          "WHERE MealItem.RecipeID = %1 AND MealItem.RecipeDatabase IN (%2, %3) ORDER BY MealItem.MealTime, "
                          "MealType.Name")
        .arg(recipeID)
        .arg(mduLib::SqlTextLiteral(storedBook), mduLib::SqlTextLiteral(fullBookPath));
}

} // namespace cw::mduRecipeLists
