/*
 * Runs the SQL that mduRecipeLists builds against the fixture's household databases and compares
 * the rows that come back. A test first writes its own recipes, products or meals, then turns a
 * statement into strings with cellsOf and checks content and order. Cells are read by position, so
 * the column order of the statements is part of what is pinned. Each test ends by requiring that
 * boxes has recorded nothing.
 */
#include "data/Recordset.h"
#include "lib/mduFiles.h"
#include "tables/recipe/mduRecipeLists.h"
#include "tables/recipe/mduRecipeSave.h"
#include "tests/tables/HouseholdTest.h"

#include <algorithm>
#include <memory>

namespace cw::test {
namespace {

class RecipeLists : public HouseholdTest {};

// Every row of a statement as "a|b|c" over its first columns, read by position: the joins name
// several columns alike.
QStringList cellsOf(clsDatabase& db, const QString& sql, int columns)
{
    QStringList rows;
    for (std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql); !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << rs->Field(c).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QString first(clsDatabase& db, const QString& sql)
{
    // value(0) yields an empty string when the statement finds no row, so a caller's toInt() then
    // gives 0.
    return cellsOf(db, sql, 1).value(0);
}


// A recipe's items come in their order with their product's name, unit and category; an item
// whose words match no product has none. The read-back of shown items takes only the keys asked.
TEST_F(RecipeLists, ARecipesItemsCarryTheirProductsUnitAndCategory)
{
    linkBookToCatalogue();
    clsDatabase& book = home.recipe();
    ASSERT_TRUE(book.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('Pie')"), 128));
    ASSERT_TRUE(book.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('Soup')"), 128));
    const qint32 pie = first(book, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = 'Pie'")).toInt();
    const qint32 soup = first(book, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = 'Soup'")).toInt();
    const QString unit = first(home.product(), QStringLiteral("SELECT Name FROM QtyUnit WHERE QtyUnitID = 1"));
    ASSERT_FALSE(unit.isEmpty());
    // Milk goes into both recipes: the pie gets two items and the soup one, so a statement that
    // ignored the recipe key would return three rows below instead of two.
    mduRecipe::SaveRecipeItems(book, home.product(), pie, {{0, "Milk", "2", unit}, {0, "No Such Thing", "1", ""}}, {});
    mduRecipe::SaveRecipeItems(book, home.product(), soup, {{0, "Milk", "1", unit}}, {});
    const QString milkCategory = first(home.product(), QStringLiteral("SELECT Category.Name FROM Product, Category WHERE "
                                                                      "Product.CategoryID = Category.CategoryID AND "
                                                                      "Product.Name = 'Milk'"));
    ASSERT_FALSE(milkCategory.isEmpty());

    const QStringList items = cellsOf(book, mduRecipeLists::RecipeItemsSql(pie), 6);
    ASSERT_EQ(items.size(), 2) << items.join(u'\n').toStdString() << boxes.lastText().toStdString();
    // The key is not known beforehand, so it is cut off and the rest compared as text. Milk's row
    // reads key|Milk|Milk|2|unit|category, with the item's own words before the product's name.
    // The unmatched item has no product name, unit or category, which leaves "No Such Thing||1||".
    const QString milkKey = items[0].section(u'|', 0, 0);
    EXPECT_EQ(items[0].section(u'|', 1), QStringLiteral("Milk|Milk|2|") + unit + u'|' + milkCategory);
    EXPECT_EQ(items[1].section(u'|', 1), QStringLiteral("No Such Thing||1||"));
    EXPECT_EQ(cellsOf(book, mduRecipeLists::RecipeItemsSql(-7), 1), QStringList());

    // Given just the key of the pie's Milk, the statement must leave out the pie's other item and
    // the soup's Milk.
    EXPECT_EQ(cellsOf(book, mduRecipeLists::ShownItemsSql({milkKey.toLongLong()}), 5),
              QStringList{milkKey + QStringLiteral("|Milk|Milk|2|") + unit});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The lists the item grid and the classification tree offer: key and name by name; the products
// an ingredient may be; a product's own category and unit.
TEST_F(RecipeLists, ListsOfferKeyedNamesAndTheProductsAnIngredientMayBe)
{
    clsDatabase& product = home.product();
    // The lower key gets the later name, so rows in key order or insertion order would fail. The
    // checks on first() and last() need these names to sort before and after the cuisines the
    // database already holds.
    home.insert(DatabaseKind::Recipe, QStringLiteral("Cuisine"), QStringLiteral("CuisineID,Name"),
                {QStringLiteral("901, 'Zanzibari'"), QStringLiteral("902, 'Aaland'")});
    const QStringList cuisines = cellsOf(home.recipe(), mduRecipeLists::KeyedNamesSql(QStringLiteral("Cuisine")), 2);
    EXPECT_EQ(cuisines.first(), QStringLiteral("902|Aaland"));
    EXPECT_EQ(cuisines.last(), QStringLiteral("901|Zanzibari"));
    EXPECT_TRUE(std::is_sorted(cuisines.begin(), cuisines.end(), [](const QString& a, const QString& b) {
        return a.section(u'|', 1).compare(b.section(u'|', 1), Qt::CaseInsensitive) < 0;
    }));

    const QString category = first(product, QStringLiteral("SELECT CategoryID FROM Category ORDER BY CategoryID"));
    const QString unit = first(product, QStringLiteral("SELECT QtyUnitID FROM QtyUnit ORDER BY QtyUnitID"));
    // Oat flakes has 0 for category and unit and must still be offered as a choice; Oatly drink
    // carries existing keys so that both names can be looked up.
    home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,CategoryID,QtyUnitID"),
                {QStringLiteral("-41, 'Oatly drink', %1, %2").arg(category, unit), QStringLiteral("-42, 'Oat flakes', 0, 0")});
    EXPECT_EQ(cellsOf(product, mduRecipeLists::ProductCategoryAndUnitSql(-41), 2),
              QStringList{first(product, "SELECT Name FROM Category WHERE CategoryID = " + category) + u'|'
                          + first(product, "SELECT Name FROM QtyUnit WHERE QtyUnitID = " + unit)});
    EXPECT_EQ(cellsOf(product, mduRecipeLists::ProductCategoryAndUnitSql(-40), 2), QStringList());

    const QStringList oats = cellsOf(product, mduRecipeLists::ProductChoicesSql(mduRecipe::ProductFilter("2 cups oat")), 2);
    EXPECT_TRUE(oats.contains(QStringLiteral("-42|Oat flakes"))) << oats.join(u',').toStdString();
    EXPECT_TRUE(oats.contains(QStringLiteral("-41|Oatly drink")));
    // indexOf gives -1 for a missing row, which would pass as smaller, so this line depends on the
    // two contains checks above.
    EXPECT_LT(oats.indexOf(QStringLiteral("-42|Oat flakes")), oats.indexOf(QStringLiteral("-41|Oatly drink")));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A recipe's meals are found whether the meal row names the book as stored now or by its full
// path; a row of another book or another recipe is not.
TEST_F(RecipeLists, ARecipesMealsNameTheBookEitherWay)
{
    const QString full = home.path(DatabaseKind::Recipe);
    const QString stored = QStringLiteral("Dishlore/Dishlore.dat");
    // The result may hold just the rows inserted below. MealItem is emptied first because its rows
    // point to a Meal.
    home.exec(DatabaseKind::Product, QStringLiteral("delete from MealItem"));
    home.exec(DatabaseKind::Product, QStringLiteral("delete from Meal"));
    home.insert(DatabaseKind::Product, QStringLiteral("Meal"), QStringLiteral("MealID,Name"), {QStringLiteral("11, 'Week one'")});
    // Rows 101 and 102 name one book in its two forms and must be found; 103 differs in the book,
    // 104 in the recipe. The later meal has the lower key and goes in first, so neither key order
    // nor insertion order gives the expected result.
    home.insert(DatabaseKind::Product, QStringLiteral("MealItem"),
                QStringLiteral("MealItemID,MealID,RecipeID,RecipeDatabase,MealTime,MealTypeID,Notes"),
                {QStringLiteral("101, 11, 7, '%1', #2026-03-02#, 1, 'later'").arg(stored),
                 QStringLiteral("102, 11, 7, '%1', #2026-03-01#, 1, 'sooner'").arg(full),
                 QStringLiteral("103, 11, 7, 'Other/Other.dat', #2026-03-01#, 1, 'other book'"),
                 QStringLiteral("104, 11, 8, '%1', #2026-03-01#, 1, 'other recipe'").arg(stored)});

    QStringList notes;
    for (const QString& row : cellsOf(home.product(), mduRecipeLists::RecipeMealsSql(7, stored, full), 4))
        notes << row.section(u'|', 2);
    EXPECT_EQ(notes, (QStringList{"Week one|sooner", "Week one|later"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
} // namespace cw::test
