// What the search window lists for a condition: results, the tree beside them and the items of
// the results, run on a small catalogue and recipe book.

#include "data/Recordset.h"
#include "tables/common/mduSearchCondition.h"
#include "tables/common/mduSearchResults.h"
#include "tables/recipe/mduRecipeSave.h"
#include "tests/tables/HouseholdTest.h"

#include <gtest/gtest.h>

namespace cw::test {
namespace {

namespace sr = mduSearchResults;

const QString kSource = QStringLiteral("qryProductSearch");
// Matches Oat Milk and Milk Chocolate but not Goat's Cheese, which shares category 3 with Oat
// Milk. A query that lost this condition would therefore show the cheese.
const QString kMilk = QStringLiteral("Product.Name like '*Milk*'");

// Three products, two of them with "Milk" in their names, two in category 3.
class SearchResults : public HouseholdTest {
protected:
    // The base class makes the household, so its SetUp has to run before the products are
    // replaced. The rows are inserted only if the delete succeeded, since leftover products would
    // appear in the results. The categories they refer to are the household's own.
    void SetUp() override
    {
        HouseholdTest::SetUp();
        const QStringList products = {"1, 'Oat Milk', 3, 4", "2, 'Milk Chocolate', 8, 3", "3, 'Goat''s Cheese', 3, 3"};
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "DELETE FROM Product")
                    && home.insert(DatabaseKind::Product, "Product", "ProductID,Name,CategoryID,QtyUnitID", products));
    }

    // Gives an empty string when there is no such category, because value(0) on an empty list
    // returns a default one. A caller has to check for that before using the name in a condition.
    QString categoryName(int id)
    {
        return rowsOf(home.product(), QStringLiteral("select Name from Category where CategoryID=%1").arg(id),
                      {QStringLiteral("Name")})
            .value(0);
    }
};

// Results by name; a category node narrows them to that category, its name a literal; the tree
// has a row per result, grouped by sub group and category.
TEST_F(SearchResults, ProductResultsAndTheirTreeFollowTheCondition)
{
    clsDatabase& db = home.product();
    const QStringList name{QStringLiteral("Product.Name")};
    EXPECT_EQ(rowsOf(db, sr::ResultsSql(kSource, kMilk, sr::ProductOrder()), name),
              (QStringList{"Milk Chocolate", "Oat Milk"}));

    // The name is looked up, not written into the test, so the case holds whatever the household
    // calls category 3.
    const QString cat3 = categoryName(3);
    ASSERT_FALSE(cat3.isEmpty());
    struct Case { const char* name; QString category; QStringList found; };
    const Case cases[] = {
        {"a category of results", cat3, {"Goat's Cheese", "Oat Milk"}},
        {"a hostile name", "x' or '1'='1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The category's condition replaces the one on Milk, so Goat's Cheese is among the results
        // here. In the second case the quotes must stay inside the literal; if they ended it,
        // '1'='1' would be true for every product.
        EXPECT_EQ(rowsOf(db, sr::ResultsSql(kSource, sr::CategoryNodeCondition(c.category), sr::ProductOrder()), name),
                  c.found);
    }

    // The two Milk products lie in categories 3 and 8, which makes two rows; the cheese, also in
    // category 3, adds none. The columns of a row are joined with "|", so the row for category 3
    // ends in "|3" whatever its sub group is called.
    const QStringList tree = rowsOf(db, sr::CategoryTreeSql(kSource, kMilk),
                                    {QStringLiteral("CategorySubGroup.Name"), QStringLiteral("Category.CategoryID")});
    ASSERT_EQ(tree.size(), 2);
    EXPECT_TRUE(std::is_sorted(tree.begin(), tree.end())) << tree.join(u',').toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("|3")) || tree.join(u',').contains(QStringLiteral("|3")));
    EXPECT_TRUE(tree.join(u',').contains(QStringLiteral("|8")));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SearchResults, TheItemsAreThoseOfTheResultsOnly)
{
    // Item 902 belongs to Goat's Cheese, which the condition does not find, so it must be missing
    // from the list.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID",
                            {"901, 1, 1", "902, 1, 3", "903, 2, 2"}));
    const QStringList items = rowsOf(home.product(), sr::ProductItemsSql(kSource, kMilk),
                                     {QStringLiteral("ShoppingItemID"), QStringLiteral("Product.Name")});
    EXPECT_TRUE(items.contains(QStringLiteral("901|Oat Milk")) && items.contains(QStringLiteral("903|Milk Chocolate")))
        << items.join(u',').toStdString();
    // The filter keeps the entries that contain "Milk"; if it removes nothing, no item of another
    // product was listed.
    EXPECT_EQ(items.filter(QStringLiteral("Milk")), items) << "only the results' items";

    // The recipe items below refer to products 1 and 3 of the catalogue, which is a different
    // database, so the book is linked to it before its queries run.
    linkBookToCatalogue();
    clsDatabase& book = home.recipe();
    ASSERT_TRUE(book.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('Pie')"), 128));
    ASSERT_TRUE(book.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('Soup')"), 128));
    // The database assigns the recipe keys, so they are read back. Sorting by name fixes which is
    // which: ids[0] is Pie and ids[1] is Soup.
    const QStringList ids = rowsOf(book, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name IN ('Pie', 'Soup') ORDER BY Name"),
                                   {QStringLiteral("RecipeID")});
    ASSERT_EQ(ids.size(), 2);
    home.insert(DatabaseKind::Recipe, QStringLiteral("Cuisine"), QStringLiteral("CuisineID,Name"),
                {QStringLiteral("901, 'Zanzibari'"), QStringLiteral("902, 'Aaland'")});
    // Pie is Zanzibari only, Soup is both. Zanzibari is thus linked twice, while Aaland leads to
    // Soup alone.
    home.insert(DatabaseKind::Recipe, QStringLiteral("RecipeCuisine"), QStringLiteral("RecipeID,CuisineID"),
                {ids[0] + QStringLiteral(", 901"), ids[1] + QStringLiteral(", 902"), ids[1] + QStringLiteral(", 901")});
    home.insert(DatabaseKind::Recipe, QStringLiteral("RecipeItem"), QStringLiteral("Description,RecipeID,ProductID,Qty"),
                {QStringLiteral("'milk', %1, 1, 1").arg(ids[0]), QStringLiteral("'cheese', %1, 3, 1").arg(ids[1])});

    // Three links give two values, as a cuisine shared by recipes is listed once. Aaland comes
    // first by name although its key 902 is the higher one.
    const QStringList values = rowsOf(book, sr::RecipeHeadingValuesSql("qryRecipeCuisine", "Cuisine", QString()),
                                      {QStringLiteral("Cuisine.Name")});
    EXPECT_EQ(values, (QStringList{"Aaland", "Zanzibari"}));
    const QString aaland = sr::RecipeNodeCondition("Cuisine", "Aaland");
    EXPECT_EQ(rowsOf(book, sr::ResultsSql("qryRecipeCuisine", aaland, sr::RecipeOrder()), {QStringLiteral("Recipe.Name")}),
              QStringList{"Soup"});
    // The condition that picked the recipe also picks its items: Soup has the cheese, and Pie's
    // milk stays out.
    EXPECT_EQ(rowsOf(book, sr::RecipeItemsSql("qryRecipeCuisine", aaland), {QStringLiteral("RecipeItem.Description")}),
              QStringList{"cheese"});
    // Were the quote to end the literal, the condition would be true for every row and both
    // descriptions would come back.
    EXPECT_EQ(rowsOf(book, sr::RecipeItemsSql("qryRecipeCuisine", sr::RecipeNodeCondition("Cuisine", "x' or '1'='1")),
                     {QStringLiteral("RecipeItem.Description")}),
              QStringList());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// The sources come in key order and one is found by its key; a product is found by its whole
// name, an apostrophe in it or not, and a hostile name finds none.
TEST_F(SearchResults, SourcesAndProductsAreFoundByTheirKeyOrName)
{
    clsDatabase& db = home.product();
    const QStringList sources = rowsOf(db, sr::SearchSourcesSql(), {QStringLiteral("SearchSourceID"), QStringLiteral("SearchSource")});
    ASSERT_FALSE(sources.isEmpty());
    // The keys are compared as numbers, since as text 10 would sort before 9.
    EXPECT_TRUE(std::is_sorted(sources.begin(), sources.end(), [](const QString& a, const QString& b) {
        return a.section(u'|', 0, 0).toInt() < b.section(u'|', 0, 0).toInt();
    }));
    // The last row serves as both the key to look up and the expected answer, so the test does not
    // depend on which sources the household has.
    const QString last = sources.last();
    EXPECT_EQ(rowsOf(db, sr::SearchSourceSql(last.section(u'|', 0, 0).toInt()),
                     {QStringLiteral("SearchSourceID"), QStringLiteral("SearchSource")}),
              QStringList{last});

    struct Case { const char* name; QString product; QStringList ids; };
    // "Milk" occurs in two names but equals neither, so it finds nothing: this lookup compares the
    // full name, unlike the search with wildcards.
    const Case cases[] = {
        {"whole name", "Oat Milk", {"1"}},
        {"an apostrophe", "Goat's Cheese", {"3"}},
        {"part of a name", "Milk", {}},
        {"hostile", "x' or '1'='1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsOf(db, sr::ProductByNameSql(c.product), {QStringLiteral("ProductID")}), c.ids);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
} // namespace cw::test
