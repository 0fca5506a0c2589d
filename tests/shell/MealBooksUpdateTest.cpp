#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "tests/shell/UpdatedHousehold.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

using namespace cw;
using namespace cw::test;

namespace {

QStringList mealBooks(const QString& path)
{
    clsDatabase db;
    EXPECT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    QStringList out;
    auto rs = db.OpenRecordSetOrThrow(QStringLiteral("select MealItemID, RecipeName, RecipeDatabase from MealItem order by MealItemID"));
    for (; !rs->IsEOF(); rs->MoveNext())
        out << rs->Field(1).toString() + QLatin1Char('|') + rs->Field(2).toString();
    return out;
}

} // namespace

// A household of 1.21 kept each meal row's recipe book by its full path, so a copy of it read the
// books of the folder it was copied from. At its first start with 1.22 a book of this household's
// recipe folder is kept relative to that folder; any other path stays the user's own, read as
// before: a path into another folder named Recipes (another household's, a folder since renamed,
// one written on another system) may name another book of the same name, never this household's.
// The update runs once, and a household already at 1.22 keeps its rows as they are.
TEST(MealBooksUpdate, AnOlderHouseholdsMealRowsKeepTheirBooksRelativeToItsRecipeFolder)
{
    UpdatedHousehold household;
    household.start();
    const QString product = gProductDatabasePath;
    const QString ownBook = QDir(gRecipesFolder).filePath(QStringLiteral("Dishlore/Dishlore.dat"));
    ShutdownCartwise();

    run(product, QStringLiteral("insert into Meal (MealID, Name) values (1, 'Week')"));
    const struct {
        const char* recipe;
        QString book;
    } rows[] = {{"Own", ownBook},
                {"Copied from", QStringLiteral("/home/ann/Old Cartwise/Databases/Recipes/Soups/Soups.dat")},
                {"Windows", QStringLiteral("C:\\Cartwise\\Databases\\Recipes\\Dishlore\\Dishlore.dat")},
                {"Elsewhere", QStringLiteral("/media/usb/Books/Cakes.dat")}};
    int id = 0;
    for (const auto& r : rows)
        run(product, QStringLiteral("insert into MealItem (MealItemID, MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, "
                                    "MealTypeID) values (%1, 1, 1, '%2', '%3', #2026-04-01#, 2)")
                         .arg(++id)
                         .arg(QLatin1String(r.recipe), r.book));
    setVersion(product, QStringLiteral("1.21"));
    household.restart();
    ShutdownCartwise();
    const QStringList updated = {"Own|Dishlore/Dishlore.dat", "Copied from|/home/ann/Old Cartwise/Databases/Recipes/Soups/Soups.dat",
                                 "Windows|C:\\Cartwise\\Databases\\Recipes\\Dishlore\\Dishlore.dat",
                                 "Elsewhere|/media/usb/Books/Cakes.dat"};
    EXPECT_EQ(mealBooks(product), updated);

    // A start at this version leaves the rows alone, even a full path written since.
    run(product, QStringLiteral("update MealItem set RecipeDatabase = '%1' where MealItemID = 1").arg(ownBook));
    household.start();
    ShutdownCartwise();
    EXPECT_EQ(mealBooks(product).value(0), QStringLiteral("Own|") + ownBook);

    // A household the first 1.22 updated holds a relative book that may have been re-pointed from
    // another folder: nothing in it tells which, so the next update leaves it as it stands.
    run(product, QStringLiteral("update MealItem set RecipeDatabase = 'Soups/Soups.dat' where MealItemID = 2"));
    const QStringList at122 = mealBooks(product);
    setVersion(product, QStringLiteral("1.22"));
    household.start();
    ShutdownCartwise();
    EXPECT_EQ(mealBooks(product), at122);
    EXPECT_TRUE(household.boxes.shown().isEmpty()) << household.boxes.lastText().toStdString();
}
