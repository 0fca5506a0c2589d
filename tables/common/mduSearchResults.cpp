/*
 * Composes the select texts of the search from a source, a WHERE text and names, and runs none of
 * them. The same WHERE text can go to the results, the tree and the item lists; a node's condition
 * narrows it when the two are joined with AndParts. The item lists wrap the search as an inner
 * select of keys.
 */
#include "tables/common/mduSearchResults.h"

#include "lib/mduLibSql.h"
#include "tables/common/mduSearchCondition.h"

namespace cw::mduSearchResults {

QString SearchSourcesSql()
{
    return mduLib::BuildSelectSql(QStringLiteral("SearchSource"), QString(), QString(), QStringLiteral("SearchSourceID"));
}

QString SearchSourceSql(qint32 searchSourceID)
{
    return mduLib::BuildSelectSql(QStringLiteral("SearchSource"), QString(),
                                  mduLib::SqlCondition(QStringLiteral("SearchSourceID"), searchSourceID, false), QString());
}

QString ProductByNameSql(const QString& name)
{
    return mduLib::BuildSelectSql(QStringLiteral("Product"), QStringLiteral("ProductID"),
                                  QStringLiteral("Name=") + mduLib::SqlTextLiteral(name), QString());
}

QString ProductOrder()
{
    return QStringLiteral(" order by Product.Name");
}

QString RecipeOrder()
{
    return QStringLiteral(" order by Recipe.Name");
}

QString ResultsSql(const QString& source, const QString& where, const QString& order)
{
    return mduLib::BuildSelectSql(source, QString(), where, order);
}

// Ordered by sub group and category: the tree's filler makes a node at each change of them.
QString CategoryTreeSql(const QString& source, const QString& where)
{
    // Ordering by name and then by ID keeps the rows of two sub groups with the same name apart,
    // so each sub group stays in one run. With an empty where, AndParts leaves the "is not null"
    // condition alone.
    return mduLib::BuildSelectSql(
        source, QStringLiteral("CategorySubGroupID, CategorySubGroup.Name, Category.CategoryID, Category.Name"),
        mduSearchCondition::AndParts({where, QStringLiteral("CategorySubGroupID is not null")}),
        QStringLiteral("CategorySubGroup.Name, CategorySubGroupID, Category.Name"));
}

QString CategoryNodeCondition(const QString& categoryName)
{
    return QStringLiteral("Category.Name=") + mduLib::SqlTextLiteral(categoryName);
}

QString RecipeHeadingValuesSql(const QString& query, const QString& table, const QString& where)
{
    // For a table named Course this selects "distinct CourseID, Course.Name". The table goes in as
    // bare text, so it must be a plain name whose key column is that name followed by ID.
    return mduLib::BuildSelectSql(query, QStringLiteral("distinct %1ID, %1.Name").arg(table), where,
                                  table + QStringLiteral(".Name"));
}

QString RecipeNodeCondition(const QString& table, const QString& valueName)
{
    return table + QStringLiteral(".Name=") + mduLib::SqlTextLiteral(valueName);
}

QString ProductItemsSql(const QString& source, const QString& where)
{
    // The where stays in the inner select, where it is read against the source and not against
    // qryShoppingItem. A product the source returns twice does not double its items, because "in"
    // tests membership alone.
    const QString inner = mduLib::BuildSelectSql(source, QStringLiteral("ProductID"), where, QString());
    return mduLib::BuildSelectSql(QStringLiteral("qryShoppingItem"), QString(),
                                  QStringLiteral("where Product.ProductID in (") + inner + QLatin1Char(')'),
                                  QStringLiteral("Product.Name"));
}

QString RecipeItemsSql(const QString& query, const QString& where)
{
    const QString inner = mduLib::BuildSelectSql(query, QStringLiteral("Recipe.RecipeID"), where, QString());
    return mduLib::BuildSelectSql(QStringLiteral("qryProductRecipeItem"), QString(),
                                  QStringLiteral(" where Recipe.RecipeID in (") + inner + QLatin1Char(')'),
                                  QStringLiteral("Product.Name"));
}

} // namespace cw::mduSearchResults
