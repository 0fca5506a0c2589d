/*
 * Checks that table objects bound once to the recipe database keep working when that database is
 * closed and opened on another file. The path goes from the first book to a copy of the template
 * and back, with a write in each. SetDatabase isn't called again after a switch, so anything an
 * object kept from the earlier book would show up as a wrong row or key.
 */
#include "data/DatabaseGlobals.h"
#include "tables/recipe/clsCuisine.h"
#include "tables/recipe/clsRecipe.h"
#include "tables/recipe/clsRecipeItem.h"
#include "tests/support/db/TestHousehold.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cw;

namespace {

// The record set has to be open before StartUpdate, where -1 asks for a new record. The key is
// then looked up by name, and -1 means that a step failed or the name wasn't found.
qint32 addRecipe(clsRecipe& recipe, const QString& name)
{
    recipe.OpenRecordSet("Recipe", 1);
    if (!recipe.StartUpdate(-1))
        return -1;
    recipe.PutName(name);
    recipe.PutStatus("");
    if (!recipe.Update())
        return -1;
    return recipe.GetIDByName(name);
}

} // namespace

TEST(RecipeBookSwitch, TheSameClassObjectsWorkOnTheNewlyOpenedBook)
{
    testdb::TestHousehold home;
    home.setGlobals();
    const QString otherBook = home.databasesFolder() + "/Recipes/Other/Other.dat";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherBook).path()));
    // QFile::copy doesn't create folders, hence the mkpath before it.
    ASSERT_TRUE(QFile::copy(home.recipeTemplatePath(), otherBook));

    clsRecipe recipe;
    clsRecipeItem item;
    clsCuisine cuisine;
    recipe.SetDatabase(gRecipeDatabase);
    item.SetDatabase(gRecipeDatabase);
    cuisine.SetDatabase(gRecipeDatabase);
    const qint32 pie = addRecipe(recipe, "Apple Pie");
    ASSERT_GT(pie, 0);

    // The user switches books: the one database object is reopened on the other file.
    ASSERT_TRUE(gRecipeDatabase->CloseDatabase());
    ASSERT_TRUE(gRecipeDatabase->OpenTheDatabase(otherBook, "Admin", testdb::password()));

    EXPECT_EQ(recipe.GetIDByName("Apple Pie"), -1);
    const qint32 soup = addRecipe(recipe, "Pumpkin Soup");
    ASSERT_GT(soup, 0);
    item.OpenRecordSet("RecipeItem", 1);
    ASSERT_TRUE(item.StartUpdate(0));
    item.PutDescription("Pumpkin");
    item.PutRecipeID(soup);
    item.PutProductID(-1);
    item.PutQty(2);
    ASSERT_TRUE(item.Update());
    cuisine.OpenRecordSet("Cuisine", 1);
    ASSERT_TRUE(cuisine.StartUpdate(-1));
    cuisine.PutName("Lakeside");
    ASSERT_TRUE(cuisine.Update());
    EXPECT_GT(cuisine.GetIDByName("Lakeside"), 0);

    // Back on the first book, its own rows and nothing of the other one.
    ASSERT_TRUE(gRecipeDatabase->CloseDatabase());
    ASSERT_TRUE(gRecipeDatabase->OpenTheDatabase(home.path(testdb::DatabaseKind::Recipe), "Admin", testdb::password()));
    // The same key as before the switch, so this is the stored row and not a new one.
    EXPECT_EQ(recipe.GetIDByName("Apple Pie"), pie);
    EXPECT_EQ(recipe.GetIDByName("Pumpkin Soup"), -1);
    // ExecuteSQL gives false when no row matches.
    EXPECT_FALSE(item.ExecuteSQL("select * from RecipeItem where Description='Pumpkin'"));
    EXPECT_EQ(cuisine.GetIDByName("Lakeside"), -1);
}
