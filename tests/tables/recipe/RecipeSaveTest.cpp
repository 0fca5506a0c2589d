/*
 * Checks how recipes are saved, deleted, listed and previewed. The fixture tests write through
 * mduRecipe into the databases of a TestHousehold and then read the rows back with plain SQL, so a
 * result never rests on mduRecipe's own readers alone, save for the class links. The remaining
 * tests need no recipe database: they compare returned order clauses, filters, RTF and file paths
 * with expected text. Items are saved against two databases, as the recipe's rows lie in one and
 * the products they name in the other.
 */
#include "data/Recordset.h"
#include "tables/recipe/mduRecipePreview.h"
#include "tables/recipe/mduRecipeSave.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace cw;
using cw::schema::DatabaseKind;

namespace {

// Takes the first column of the first row. With no row the QVariant is invalid, so toInt() gives 0
// and toString() an empty text; a missing row then looks like a stored zero.
QVariant scalar(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? QVariant() : rs->Field(0);
}

// Reads the column called Name, so a query for another column has to alias it, as in "Description
// AS Name". The order is the query's own.
QStringList names(clsDatabase& db, const QString& sql)
{
    QStringList out;
    std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
    for (; !rs->IsEOF(); rs->MoveNext())
        out << rs->Field(QStringLiteral("Name")).toString();
    return out;
}

class RecipeSave : public ::testing::Test {
protected:
    // Finds the new key by reading the name back, so a name must be unique within its test. It
    // goes into the SQL between quotes as it stands and must hold no apostrophe.
    qint32 addRecipe(const QString& name)
    {
        EXPECT_TRUE(home.recipe().ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('%1')").arg(name), 128));
        return scalar(home.recipe(), QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = '%1'").arg(name)).toInt();
    }
    // Declared before home, so it is built first and destroyed last: the message service is there
    // for the household's whole life.
    test::ScriptedMessageService boxes;
    testdb::TestHousehold home;
};

} // namespace

TEST_F(RecipeSave, ItemsSkipBlankRowsEditTheirOwnKeysAndRemoveOnlyThisRecipesRows)
{
    const qint32 pie = addRecipe("Pie");
    const qint32 soup = addRecipe("Soup");
    // Key 0 marks a line that has no stored row yet; the last argument lists the keys to remove.
    mduRecipe::SaveRecipeItems(home.recipe(), home.product(), soup, {{0, "Milk", "1", "Litre"}}, {});
    const qint32 soupItem = scalar(home.recipe(), "SELECT RecipeItemID FROM RecipeItem WHERE RecipeID = " + QString::number(soup)).toInt();

    // A blank row in the middle ends nothing; the line after it is stored too.
    mduRecipe::SaveRecipeItems(home.recipe(), home.product(), pie,
                               {{0, "Milk", "2 cups", "Litre"}, {0, "  ", "", ""}, {0, "No Such Thing", "", "No Unit"}}, {});
    EXPECT_EQ(names(home.recipe(), "SELECT Description AS Name FROM RecipeItem WHERE RecipeID = " + QString::number(pie) +
                                       " ORDER BY RecipeItemID"),
              (QStringList{"Milk", "No Such Thing"}));
    // The quantity is read from the front of the typed text: "2 cups" is stored as 2.
    EXPECT_EQ(scalar(home.recipe(), "SELECT Qty FROM RecipeItem WHERE Description = 'Milk' AND RecipeID = " + QString::number(pie)).toDouble(), 2.0);
    // A product or unit name that is not found is stored as -1, and the line itself is kept.
    EXPECT_EQ(scalar(home.recipe(), "SELECT ProductID FROM RecipeItem WHERE Description = 'No Such Thing'").toInt(), -1);
    EXPECT_EQ(scalar(home.recipe(), "SELECT QtyUnitID FROM RecipeItem WHERE Description = 'No Such Thing'").toInt(), -1);

    // The soup's key in the pie's grid is never taken over, and a removal names the pie only.
    mduRecipe::SaveRecipeItems(home.recipe(), home.product(), pie, {{soupItem, "Cheddar Cheese", "1", ""}}, {soupItem, 0});
    EXPECT_EQ(scalar(home.recipe(), "SELECT Description FROM RecipeItem WHERE RecipeItemID = " + QString::number(soupItem)).toString(), "Milk");
    // Two lines were stored before. The soup's key is not one of the pie's, so Cheddar Cheese is
    // added as a new row: 2 + 1 = 3. Removing soupItem and 0 took nothing away.
    EXPECT_EQ(scalar(home.recipe(), "SELECT Count(*) FROM RecipeItem WHERE RecipeID = " + QString::number(pie)).toInt(), 3);
}

// A stored line that keeps its product keeps the ingredient's own words and measure; a line
// given another product takes that product's name.
TEST_F(RecipeSave, AStoredLineKeepsItsIngredientWordsUntilItsProductChanges)
{
    const qint32 pie = addRecipe("Pie");
    mduRecipe::SaveRecipeItems(home.recipe(), home.product(), pie, {{0, "Milk", "1", "Litre"}, {0, "Apples", "3", ""}}, {});
    // Without a WHERE both lines get the same words and measure, values that differ from what
    // saving would write, so a later rewrite shows.
    ASSERT_TRUE(home.recipe().ExecuteNoMsg(
        "UPDATE RecipeItem SET Description = 'a cup of cold milk', IngredientQty = 4, IngredientUnitID = 2", 128));
    const QString keys = QStringLiteral("SELECT RecipeItemID FROM RecipeItem WHERE RecipeID = %1 ORDER BY RecipeItemID").arg(pie);
    const qint32 milk = scalar(home.recipe(), keys).toInt();
    // The text ends in ORDER BY RecipeItemID, so adding DESC turns the order round and the first
    // row is now the highest key.
    const qint32 apples = scalar(home.recipe(), keys + " DESC").toInt();
    ASSERT_NE(milk, apples);

    mduRecipe::SaveRecipeItems(home.recipe(), home.product(), pie, {{milk, "Milk", "2", "Litre"}, {apples, "Cheddar Cheese", "1", ""}}, {});
    const auto field = [&](const char* column, qint32 key) {
        return scalar(home.recipe(), QStringLiteral("SELECT %1 FROM RecipeItem WHERE RecipeItemID = %2").arg(QLatin1String(column)).arg(key));
    };
    EXPECT_EQ(field("Description", milk).toString(), "a cup of cold milk");
    EXPECT_EQ(field("IngredientQty", milk).toDouble(), 4.0);
    EXPECT_EQ(field("IngredientUnitID", milk).toInt(), 2);
    // Qty follows the grid, from 1 to 2, while IngredientQty stays at the 4 set above: the two
    // quantities are kept apart.
    EXPECT_EQ(field("Qty", milk).toDouble(), 2.0);
    EXPECT_EQ(field("Description", apples).toString(), "Cheddar Cheese");
    EXPECT_EQ(field("IngredientQty", apples).toDouble(), 1.0);
    // The new product's line has a blank unit, which is stored as -1 in place of the 2 set above.
    EXPECT_EQ(field("IngredientUnitID", apples).toInt(), -1);
}

TEST_F(RecipeSave, ClassLinksStaySingleAndUncheckedOnesGo)
{
    const qint32 id = addRecipe("Lasagne");
    // Both pairs share the value 5 and differ only in their first number, so a link must be told
    // apart by both numbers. Removing {4, 5} below has to leave {0, 5}.
    const QList<mduRecipe::ClassValue> checked = {{0, 5}, {4, 5}};
    mduRecipe::SaveRecipeClasses(home.recipe(), id, checked, {});
    // The second, identical save must add no second link for a pair already stored.
    mduRecipe::SaveRecipeClasses(home.recipe(), id, checked, {});
    EXPECT_EQ(mduRecipe::RecipeClassValues(home.recipe(), id), checked);
    mduRecipe::SaveRecipeClasses(home.recipe(), id, {}, {{4, 5}});
    EXPECT_EQ(mduRecipe::RecipeClassValues(home.recipe(), id), (QList<mduRecipe::ClassValue>{{0, 5}}));
}

TEST_F(RecipeSave, DeleteIsAllOrNothing)
{
    const qint32 id = addRecipe("Pie");
    mduRecipe::SaveRecipeItems(home.recipe(), home.product(), id, {{0, "Milk", "1", ""}}, {});
    mduRecipe::SaveRecipeClasses(home.recipe(), id, {{1, 2}}, {});
    // Lets two writes of the deletion succeed and fails the third, so there is work to roll back.
    // The counts below must still be 1 each.
    home.recipe().SetFailOnNthWrite(3);
    QString error;
    EXPECT_FALSE(mduRecipe::DeleteRecipe(home.recipe(), id, &error));
    // Zero switches the forced failure off; left on, it could strike the second deletion too.
    home.recipe().SetFailOnNthWrite(0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(scalar(home.recipe(), "SELECT Count(*) FROM RecipeItem").toInt(), 1);
    EXPECT_EQ(scalar(home.recipe(), "SELECT Count(*) FROM RecipeCourse").toInt(), 1);
    EXPECT_TRUE(mduRecipe::DeleteRecipe(home.recipe(), id));
    // A count is never negative, so a sum of 0 proves all three tables empty.
    EXPECT_EQ(scalar(home.recipe(), "SELECT Count(*) FROM Recipe").toInt() + scalar(home.recipe(), "SELECT Count(*) FROM RecipeItem").toInt()
                  + scalar(home.recipe(), "SELECT Count(*) FROM RecipeCourse").toInt(),
              0);
}

// The order is what follows the first comma of the setting. Column names match in any letter case
// and come out in their own spelling, with DESC allowed once after a column. If any part fails to
// read as that, the whole order falls back to Name.
TEST(RecipeListOrder, OnlyRecipeColumnsReachTheOrder)
{
    const struct {
        const char* setting;
        const char* order;
    } cases[] = {
        {"Name,Name", "Name"},
        {"Name", "Name"},
        {"Name,RecipeID", "RecipeID"},
        {"x,lastmodified desc, name", "LastModified DESC, Name"},
        {"x,Name; DROP TABLE Recipe", "Name"},
        {"x,(SELECT 1)", "Name"},
        {"x,Name DESC DESC", "Name"},
        {"x,Product.Name", "Name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mduRecipe::RecipeListOrder(c.setting), QString(c.order)) << c.setting;
}

// Numbers, signed, decimal or fractional, and words such as "tsp" give no term; when nothing is
// left the filter is empty, not a pattern matching everything. An apostrophe is doubled for the
// SQL literal, and each of [ * ? # _ % is put in brackets so that LIKE takes it as itself. A
// closing bracket needs none.
TEST(RecipeProductFilter, WordsBecomeLiteralWholeTextTerms)
{
    const struct {
        const char* ingredients;
        const char* filter;
    } cases[] = {
        {"2 cups flour\r\n1 tsp salt", "Name LIKE '*cups*' OR Name LIKE '*flour*' OR Name LIKE '*salt*'"},
        {"1 Cup milk", "Name LIKE '*Cup*' OR Name LIKE '*milk*'"},
        {"scold cold old", ""},
        {"2 tsp", ""},
        {"baker's yeast", "Name LIKE '*baker''s*' OR Name LIKE '*yeast*'"},
        {"oat_100%", "Name LIKE '*oat[_]100[%]*'"},
        {"[x]*?#", "Name LIKE '*[[]x][*][?][#]*'"},
        {"-1.5 1/2 eggs", "Name LIKE '*eggs*'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mduRecipe::ProductFilter(c.ingredients), QString(c.filter)) << c.ingredients;
}

TEST_F(RecipeSave, AnIngredientWordWithPatternCharactersOffersOnlyNamesHoldingIt)
{
    // Read as wildcards, the _ and % of "oat_100%" would also match "Oatx1000" and "Oat 100"; the
    // bracketed ones leave only the first product.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Product", "ProductID,Name,Status",
                            {"-2, 'Oat_100% Bran', 'B'", "-3, 'Oatx1000 Mix', 'B'", "-4, 'Oat 100 Flakes', 'B'"}));
    const QString filter = mduRecipe::ProductFilter("oat_100%");
    EXPECT_EQ(names(home.product(), "SELECT Name FROM Product WHERE " + filter), QStringList{"Oat_100% Bran"});
}

// Inserted text is not searched again, so a marker word inside a recipe's name stays a word. The
// marker replaced at the end is "Instruction", without its s: the template's own s is left behind
// the text, which is why "Simmer" gives "Simmers" and an empty text a lone "s".
TEST(RecipePreview, MarkersAreFilledOnceEachInOnePassWithEscapedTexts)
{
    const QString templ = "{\\rtf1 Recipe Name\\par Description\\par Ingredients\\par Instructions\\par}";
    const struct {
        const char* what;
        mduRecipe::RecipeTexts recipe;
        const char* rtf;
    } cases[] = {
        {"plain", {"Pho", "Broth", "Noodles", "Simmer"},
         "{\\rtf1 Pho\\par Description:{\\par}Broth\\par Ingredients:{\\par}Noodles\\par Instructions:{\\par}Simmers\\par}"},
        {"a name holding a marker leaves the template's marker to its own text",
         {"Pho Description", "Broth", "", ""},
         "{\\rtf1 Pho Description\\par Description:{\\par}Broth\\par Ingredients:{\\par}\\par Instructions:{\\par}s\\par}"},
        {"braces and backslashes stay characters", {"P", "{a} \\b", "", ""},
         "{\\rtf1 P\\par Description:{\\par}\\{a\\} \\\\b\\par Ingredients:{\\par}\\par Instructions:{\\par}s\\par}"},
        {"lines become paragraphs, blanks are trimmed", {"P", "  one\r\ntwo\r\n ", "", ""},
         "{\\rtf1 P\\par Description:{\\par}one{\\par}two{\\par}\\par Ingredients:{\\par}\\par Instructions:{\\par}s\\par}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mduRecipe::ComposeRecipeRtf(templ, c.recipe), QString(c.rtf)) << c.what;
}

TEST(RecipePreview, TheVideoIsTheRecipesOwnFileElseTheBooksDefault)
{
    QTemporaryDir dir;
    // The files stay empty, as only their names count. x.avi is there for "../x" and "sub/x"
    // below: cutting those to their last part would find it.
    for (const char* name : {"Minestrone.WMV", "Minestrone.mov", "x.avi"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString fallback = dir.filePath("cartwise.avi");
    // With both a .WMV and a .mov present the .mov is chosen, and the path carries the spelling on
    // disk even when the recipe's name differs in case.
    EXPECT_EQ(mduRecipe::RecipeVideoFile(dir.path(), "Minestrone"), dir.filePath("Minestrone.mov"));
    EXPECT_EQ(mduRecipe::RecipeVideoFile(dir.path(), "MINESTRONE"), dir.filePath("Minestrone.mov"));
    // The default is returned as a path only; no cartwise.avi exists in this folder.
    for (const char* name : {"Pho", "../x", "sub/x", "..", ""})
        EXPECT_EQ(mduRecipe::RecipeVideoFile(dir.path(), name), fallback) << name;
}
