#include "data/Recordset.h"
#include "data/schema/mduSchema.h"
#include "lib/mduFiles.h"
#include "tables/shopping/mduMealPlan.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace cw;
using cw::schema::DatabaseKind;
using mduMealPlan::MealRow;

namespace {

class MealPlan : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString book() const { return home.path(DatabaseKind::Recipe); }
    QString recipesFolder() const { return mduSchema::RecipesFolder(home.databasesFolder()); }

    // A recipe of the household's book with items of the given catalogue products (quantity 1).
    qint32 addRecipe(const QString& name, const QList<int>& products)
    {
        clsDatabase& b = home.recipe();
        EXPECT_TRUE(b.ExecuteNoMsg(QStringLiteral("INSERT INTO Recipe (Name) VALUES ('%1')").arg(name), 128));
        const qint32 id = test::dumpRows(b, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = '%1'").arg(name)).value(0).toInt();
        for (int product : products)
            EXPECT_TRUE(b.ExecuteNoMsg(QStringLiteral("INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, "
                                                      "RecipeID, ProductID, Qty, QtyUnitID) VALUES ('x', 1, -1, %1, %2, 1, 1)")
                                           .arg(id)
                                           .arg(product),
                                       128));
        return id;
    }

    void addMealRow(qint32 mealID, qint32 recipeID, const QString& isoDate, int type, const QString& path)
    {
        EXPECT_TRUE(home.product().ExecuteNoMsg(
            QStringLiteral("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                           "VALUES (%1, %2, 'cached', '%3', #%4#, %5)")
                .arg(mealID)
                .arg(recipeID)
                .arg(path)
                .arg(QDate::fromString(isoDate, Qt::ISODate).toString("MM/dd/yyyy"))
                .arg(type),
            128));
    }

    test::LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    test::ScriptedMessageService boxes;
    testdb::TestHousehold home;
};

} // namespace

TEST_F(MealPlan, SavedRowsEndAtTheFirstEmptyRowAndEveryDateIsCheckedFirst)
{
    const MealRow pie{0, "03/04/2026", "Lunch", "Pie", "", "a.dat", 1};
    const MealRow datedOnly{0, "04/04/2026", "Lunch", "", "", "", 0};
    const MealRow empty{};
    const MealRow feb31{0, "31/02/2026", "Dinner", "Stew", "", "a.dat", 2};
    const MealRow blankDate{0, "", "Dinner", "Soup", "", "a.dat", 3};

    struct Case { const char* name; QList<MealRow> grid; QList<MealRow> saved; int badRow; };
    const Case cases[] = {
        {"a dated row without a recipe is passed over", {pie, datedOnly, pie}, {pie, pie}, -1},
        {"rows after the first empty row are not saved", {pie, empty, pie}, {pie}, -1},
        {"a date that is no day of the calendar is named", {pie, feb31, pie}, {pie, feb31, pie}, 1},
        {"a recipe without a date is named", {blankDate}, {blankDate}, 0},
        {"a bad date below the first empty row is not saved, so not checked", {pie, empty, feb31}, {pie}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduMealPlan::RowsToSave(c.grid), c.saved);
        EXPECT_EQ(mduMealPlan::FirstBadDateRow(c.grid), c.badRow);
    }
}

TEST_F(MealPlan, ANewRowTakesTheStartDayTheDayAfterADinnerOrTheDateAbove)
{
    const QDate today(2026, 7, 9);
    struct Case { const char* name; int row; QString start; QString previous; QString type; QString date; };
    const Case cases[] = {
        {"first row: the start day in this year", 1, "15/03", "", "", "15/03/2026"},
        {"first row: no start day", 1, "", "", "", "09/07/2026"},
        {"first row: a start day that is no day", 1, "31/02", "", "", "09/07/2026"},
        {"after a dinner: the next day", 2, "", "31/03/2026", "Dinner", "01/04/2026"},
        {"after a supper: the next day", 2, "", "31/12/2026", "Super", "01/01/2027"},
        {"after another meal: the same day", 3, "", "31/03/2026", "Lunch", "31/03/2026"},
        {"the type is compared in its own case", 2, "", "31/03/2026", "dinner", "31/03/2026"},
        {"after a row without a date: today", 2, "", "", "Dinner", "10/07/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduMealPlan::NewRowDate(c.row, c.start, c.previous, c.type, today), c.date);
    }
}

// The list's rows are kept by key: a row left as it was is not written (its note never written
// stays none), a row changed writes what it shows otherwise in its own row, a stored row the grid
// no longer holds is deleted, and a row without a stored one of the list (a key of another list
// among them) is added, an unknown meal type as -1. Another list's rows are not touched.
TEST_F(MealPlan, SavingKeepsEachRowByItsKeyAndWritesOnlyWhatChanged)
{
    ASSERT_TRUE(home.product().ExecuteNoMsg("INSERT INTO Meal (Name) VALUES ('Week')", 128));
    const qint32 other = 99;
    addMealRow(other, 1, "2026-01-01", 2, book());
    const qint32 otherRow = test::dumpRows(home.product(), "SELECT MealItemID FROM MealItem").value(0).toInt();
    const qint32 meal = test::dumpRows(home.product(), "SELECT MealID FROM Meal WHERE Name = 'Week'").value(0).toInt();
    // Stored as the program stores a book of the household's recipe folder.
    for (const char* day : {"2026-04-03", "2026-04-04", "2026-04-05"})
        addMealRow(meal, 1, day, 2, mduLib::StoredBookPath(book(), recipesFolder()));
    const QStringList keys =
        test::dumpRows(home.product(), QStringLiteral("SELECT MealItemID FROM MealItem WHERE MealID = %1 ORDER BY MealTime").arg(meal));
    ASSERT_EQ(keys.size(), 3);
    const auto stored = [&] {
        return test::dumpRows(home.product(), QStringLiteral("SELECT MealItemID, Format(MealTime, 'yyyy-mm-dd'), MealTypeID, "
                                                             "RecipeName, IIf(IsNull(Notes), '(none)', Notes), RecipeID "
                                                             "FROM MealItem WHERE MealID = %1 ORDER BY MealItemID")
                                                  .arg(meal));
    };

    // The first row as shown, the second with a note typed, the third taken out, two rows added.
    const QList<MealRow> rows = {{keys[0].toInt(), "03/04/2026", "Lunch", "cached", "", book(), 1},
                                 {keys[1].toInt(), "04/04/2026", "Lunch", "cached", "with peas", book(), 1},
                                 {otherRow, "06/04/2026", "Lunch", "Pie", "", "a.dat", 1},
                                 {0, "07/04/2026", "Brunch", "Stew", "", "b.dat", 2}};
    QList<qint32> saved;
    {
        Transaction t({&home.product()});
        saved = mduMealPlan::SaveMealItems(home.product(), meal, rows, recipesFolder());
        ASSERT_TRUE(t.commit());
    }
    ASSERT_EQ(saved.size(), 4);
    EXPECT_EQ(saved[0], keys[0].toInt());
    EXPECT_EQ(saved[1], keys[1].toInt());
    EXPECT_EQ(stored(), (QStringList{keys[0] + "|2026-04-03|2|cached|(none)|1", keys[1] + "|2026-04-04|2|cached|with peas|1",
                                     QString("%1|2026-04-06|2|Pie||1").arg(saved[2]), QString("%1|2026-04-07|-1|Stew||2").arg(saved[3])}));
    EXPECT_EQ(test::dumpRows(home.product(), QStringLiteral("SELECT MealID FROM MealItem WHERE MealItemID = %1").arg(otherRow)),
              QStringList{QString::number(other)});
}

// A book of the household's recipe folder is stored relative to it, any other by its path, and
// read back as its file.
TEST_F(MealPlan, ABookOfTheRecipeFolderIsStoredRelativeToIt)
{
    ASSERT_TRUE(home.product().ExecuteNoMsg("INSERT INTO Meal (Name) VALUES ('Week')", 128));
    const qint32 other = 99;
    addMealRow(other, 1, "2026-01-01", 2, book());
    const qint32 meal = test::dumpRows(home.product(), "SELECT MealID FROM Meal WHERE Name = 'Week'").value(0).toInt();
    const QList<MealRow> rows = {{7, "03/04/2026", "Lunch", "Pie", "with peas", book(), 1},
                                 {0, "04/04/2026", "Brunch", "Stew", "", "/elsewhere/b.dat", 2}};
    {
        Transaction t({&home.product()});
        mduMealPlan::SaveMealItems(home.product(), meal, rows, recipesFolder());
        ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(test::dumpRows(home.product(), QStringLiteral("SELECT Format(MealTime, 'yyyy-mm-dd'), MealTypeID, RecipeName, "
                                                            "Notes, RecipeDatabase, RecipeID FROM MealItem WHERE MealID = %1 "
                                                            "ORDER BY MealTime").arg(meal)),
              (QStringList{"2026-04-03|2|Pie|with peas|Dishlore/Dishlore.dat|1", "2026-04-04|-1|Stew||/elsewhere/b.dat|2"}));
    // Read back, each book by its file.
    QStringList read;
    for (const MealRow& row : mduMealPlan::ReadMealRows(home.product(), meal, QString(), recipesFolder()))
        read << row.recipeDatabase;
    EXPECT_EQ(read, (QStringList{QFileInfo(book()).absoluteFilePath(), "/elsewhere/b.dat"}));
    EXPECT_EQ(test::dumpRows(home.product(), QStringLiteral("SELECT Count(*) FROM MealItem WHERE MealID = %1").arg(other)),
              QStringList{"1"});
}

TEST_F(MealPlan, RecipeProductStampsEachItemWithItsMealAndTheProgramsWeekNumber)
{
    const qint32 pie = addRecipe("Pie", {5, 6});
    // Weeks start on Sunday; week 1 holds 1 January, whatever day that is.
    struct Case { const char* name; const char* date; int week; int month; const char* monthName; };
    const Case cases[] = {
        {"1 January on a Saturday", "2022-01-01", 1, 1, "January"},
        {"the Sunday after it", "2022-01-02", 2, 1, "January"},
        {"1 January on a Sunday", "2023-01-01", 1, 1, "January"},
        {"the Saturday after it", "2023-01-07", 1, 1, "January"},
        {"31 December of a leap year begun on a Monday", "2024-12-31", 53, 12, "December"},
        {"a day in spring", "2026-04-15", 16, 4, "April"},
    };
    int meal = 1;
    for (const Case& c : cases)
        addMealRow(meal++, pie, c.date, 2, book());
    addMealRow(meal, pie, "2026-01-01", 3, "/nowhere/Missing.dat");

    // The table holds the list shown only.
    mduMealPlan::RecipeBooks books(home.product(), testdb::password(), recipesFolder());
    meal = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mduMealPlan::BuildRecipeProduct(books, meal);
        EXPECT_EQ(test::dumpRows(home.product(), "SELECT MealID, ProductID, MealType, Week, [Month], [Year], MonthName "
                                                 "FROM RecipeProduct ORDER BY ProductID"),
                  (QStringList{QStringLiteral("%1|5|Lunch|%2|%3|%4|%5").arg(meal).arg(c.week).arg(c.month).arg(QString(c.date).left(4)).arg(c.monthName),
                               QStringLiteral("%1|6|Lunch|%2|%3|%4|%5").arg(meal).arg(c.week).arg(c.month).arg(QString(c.date).left(4)).arg(c.monthName)}));
        ++meal;
    }
    mduMealPlan::BuildRecipeProduct(books, meal);
    EXPECT_EQ(test::dumpRows(home.product(), "SELECT Count(*) FROM RecipeProduct"), QStringList{"0"})
        << "a missing book adds nothing";
}

// The start day is typed as the user's locale writes a whole date, or a day and month of this year,
// and the hint says which way round: German "17.12" was read as no day, and a box of five
// characters cut "17.12.2026" to "17.12".
TEST_F(MealPlan, TheStartDayReadsInTheUsersLocaleAndItsHintFollowsTheLocale)
{
    const QDate today(2026, 7, 9);
    struct Case { const char* name; QLocale locale; QString start; QString date; };
    const Case cases[] = {
        {"German day and month", QLocale(QLocale::German, QLocale::Germany), "17.12", "17.12.2026"},
        {"German day and month closed by a dot", QLocale(QLocale::German, QLocale::Germany), "20.04.", "20.04.2026"},
        {"German day alone closed by a dot", QLocale(QLocale::German, QLocale::Germany), "20.", ""},
        {"German whole date", QLocale(QLocale::German, QLocale::Germany), "17.12.2027", "17.12.2027"},
        {"German list saved with a slash", QLocale(QLocale::German, QLocale::Germany), "17/12", "17.12.2026"},
        {"German day that is none", QLocale(QLocale::German, QLocale::Germany), "31.02", ""},
        {"United States month and day", QLocale(QLocale::English, QLocale::UnitedStates), "12/17", "12/17/2026"},
        {"United States: day first is no date", QLocale(QLocale::English, QLocale::UnitedStates), "17/12", ""},
        {"United States whole date", QLocale(QLocale::English, QLocale::UnitedStates), "12/17/2027", "12/17/2027"},
        {"British day and month", QLocale(QLocale::English, QLocale::UnitedKingdom), "17/12", "17/12/2026"},
        {"a word", QLocale(QLocale::English, QLocale::UnitedKingdom), "soon", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LocaleScope scope(c.locale);
        QDate date;
        EXPECT_EQ(mduMealPlan::StartDayDate(c.start, today, date), !c.date.isEmpty());
        EXPECT_EQ(mduMealPlan::NewRowDate(1, c.start, "", "", today), c.date.isEmpty() ? mduMealPlan::DateText(today) : c.date);
    }
    struct Hint { const char* name; QLocale locale; QString hint; };
    const Hint hints[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "dd.mm.yyyy"},
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates), "mm/dd/yyyy"},
        {"British", QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/mm/yyyy"},
        {"Swiss", QLocale(QLocale::German, QLocale::Switzerland), "dd.mm.yyyy"},
        {"French", QLocale(QLocale::French, QLocale::France), "dd/mm/yyyy"},
    };
    for (const Hint& h : hints) {
        SCOPED_TRACE(h.name);
        const test::LocaleScope scope(h.locale);
        EXPECT_EQ(mduMealPlan::StartDateHint(), h.hint);
    }
}

// The meal list's shopping items carry their quantities as the user's locale writes them, so the
// shopping list they are sent to reads 0,5 as a half and not as 5.
TEST_F(MealPlan, ShoppingItemQuantitiesAreWrittenInTheUsersLocale)
{
    ASSERT_TRUE(home.product().ExecuteNoMsg("INSERT INTO CurMealItem (ProductID, RecipeID, Qty, RecipeDatabase) VALUES (5, 1, 0.5, 'a.dat')", 128));
    struct Case { const char* name; QLocale locale; QString qty; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "0,5"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LocaleScope scope(c.locale);
        const QList<mduMealPlan::ItemLine> lines = mduMealPlan::ReadCurMealItems(home.product());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].qty, c.qty);
    }
}

// A shopping item of a planned recipe is in the unit the recipe gives its quantity in, not in the
// product's catalogue unit: two of the recipe's "each" are no two cans. An item the recipe gives
// no unit shows none.
TEST_F(MealPlan, ShoppingItemsCarryTheUnitTheirRecipeGives)
{
    clsDatabase& b = home.recipe();
    ASSERT_TRUE(b.ExecuteNoMsg("INSERT INTO Recipe (Name) VALUES ('Chili')", 128));
    const qint32 chili = test::dumpRows(b, "SELECT RecipeID FROM Recipe WHERE Name = 'Chili'").value(0).toInt();
    // Diced Tomatoes (10) are kept by the can, Milk (5) by the litre.
    for (const char* item : {"10, 2, 1", "10, 1, 9", "5, 0.5, NULL"})
        ASSERT_TRUE(b.ExecuteNoMsg(QStringLiteral("INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, "
                                                  "RecipeID, ProductID, Qty, QtyUnitID) VALUES ('x', 1, -1, %1, %2)")
                                       .arg(chili)
                                       .arg(QLatin1String(item)),
                                   128));
    mduMealPlan::RecipeBooks books(home.product(), testdb::password(), recipesFolder());
    mduMealPlan::BuildCurMealItems(books, {MealRow{0, "03/04/2026", "Lunch", "Chili", "", book(), chili}});
    QStringList lines;
    for (const mduMealPlan::ItemLine& line : mduMealPlan::ReadCurMealItems(home.product()))
        lines << line.product + '|' + line.qty + '|' + line.unit;
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"Diced Tomatoes|1|can", "Diced Tomatoes|2|each", "Milk|0.5|"}));
}

// A household copied to another folder reads the books of its own recipe folder: the meal rows of
// the copy read the copy's book, whatever the original folder still holds; a book gone from the
// household's folder adds nothing, and is named with the meals planned from it.
TEST_F(MealPlan, AMovedHouseholdReadsItsOwnBooksAndNamesAMissingOne)
{
    const qint32 pie = addRecipe("Pie", {5, 6});
    ASSERT_TRUE(home.product().ExecuteNoMsg("INSERT INTO Meal (Name) VALUES ('Week')", 128));
    const qint32 meal = test::dumpRows(home.product(), "SELECT MealID FROM Meal WHERE Name = 'Week'").value(0).toInt();
    {
        Transaction t({&home.product()});
        mduMealPlan::SaveMealItems(home.product(), meal, {{0, "03/04/2026", "Lunch", "Pie", "", book(), pie},
                                                          {0, "04/04/2026", "Lunch", "Pie", "", book(), pie}},
                                   recipesFolder());
        ASSERT_TRUE(t.commit());
    }
    // The copy's folder holds the book as it was; the original's book then gains an item.
    QTemporaryDir moved;
    const QString movedRecipes = moved.filePath("Databases/Recipes/");
    ASSERT_TRUE(QDir().mkpath(movedRecipes + "Dishlore"));
    home.recipe().CloseDatabase();
    ASSERT_TRUE(QFile::copy(book(), movedRecipes + "Dishlore/Dishlore.dat"));
    clsDatabase original;
    ASSERT_TRUE(original.OpenTheDatabase(book(), "Admin", testdb::password()));
    ASSERT_TRUE(original.ExecuteNoMsg(QStringLiteral("INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, "
                                                     "RecipeID, ProductID, Qty, QtyUnitID) VALUES ('x', 1, -1, %1, 7, 1, 1)")
                                          .arg(pie),
                                      128));
    original.CloseDatabase();
    auto products = [&](const QString& folder) {
        mduMealPlan::RecipeBooks books(home.product(), testdb::password(), folder);
        mduMealPlan::BuildRecipeProduct(books, meal);
        return test::dumpRows(home.product(), "SELECT ProductID FROM RecipeProduct ORDER BY ProductID");
    };
    EXPECT_EQ(products(movedRecipes), (QStringList{"5", "5", "6", "6"}));
    EXPECT_EQ(products(recipesFolder()), (QStringList{"5", "5", "6", "6", "7", "7"}));
    const QList<MealRow> rows = mduMealPlan::ReadMealRows(home.product(), meal, QString(), movedRecipes);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].recipeDatabase, QDir::cleanPath(movedRecipes + "Dishlore/Dishlore.dat"));
    EXPECT_TRUE(mduMealPlan::MissingBooks(rows, movedRecipes).isEmpty());

    // The copy's book gone: nothing of it is read, and it is named with its two meals.
    ASSERT_TRUE(QFile::remove(movedRecipes + "Dishlore/Dishlore.dat"));
    EXPECT_EQ(products(movedRecipes), QStringList{});
    const QList<mduMealPlan::MissingBook> missing = mduMealPlan::MissingBooks(rows, movedRecipes);
    EXPECT_EQ(missing, (QList<mduMealPlan::MissingBook>{{QDir::cleanPath(movedRecipes + "Dishlore/Dishlore.dat"), 2}}));
    const QString said = mduMealPlan::MissingBooksText(missing);
    EXPECT_TRUE(said.startsWith("2 meals of this list are planned from a recipe book that is not found")) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(movedRecipes + "Dishlore/Dishlore.dat") + " (2 meals)")) << said.toStdString();
    EXPECT_TRUE(said.contains("The meals are kept as they are.")) << said.toStdString();
    // The stored rows are as they were.
    EXPECT_EQ(test::dumpRows(home.product(), QStringLiteral("SELECT RecipeDatabase, RecipeName FROM MealItem WHERE MealID = %1").arg(meal)),
              (QStringList{"Dishlore/Dishlore.dat|Pie", "Dishlore/Dishlore.dat|Pie"}));
}

TEST_F(MealPlan, MissingBooksAreNamedAFewAtATime)
{
    QList<MealRow> rows;
    for (int b = 1; b <= 7; ++b)
        rows << MealRow{0, "03/04/2026", "Lunch", "Pie", "", QStringLiteral("/gone/Book %1/Book %1.dat").arg(b), 1};
    rows << MealRow{0, "03/04/2026", "Lunch", "Pie", "", "/gone/Book 1/Book 1.dat", 1};
    rows << MealRow{} << MealRow{0, "03/04/2026", "Lunch", "Pie", "", "/gone/below/the/end.dat", 1};
    const QList<mduMealPlan::MissingBook> missing = mduMealPlan::MissingBooks(rows, recipesFolder());
    ASSERT_EQ(missing.size(), 7) << "rows below the first empty one are not planned";
    EXPECT_EQ(missing[0].meals, 2);
    const QString said = mduMealPlan::MissingBooksText(missing);
    EXPECT_TRUE(said.startsWith("8 meals of this list are planned")) << said.toStdString();
    EXPECT_TRUE(said.contains("Book 5.dat (1 meal)\nand 2 more")) << said.toStdString();
    EXPECT_FALSE(said.contains("Book 6.dat"));
    EXPECT_EQ(mduMealPlan::MissingBooksText({}), QString());
}
