/*
 * Checks the meal types offered for a plan and the deletion of a whole meal list. Both tests first
 * change the household's rows with plain SQL, so that the expected result differs from what the
 * starting data would give, and then read the tables back. The deletion is run twice on the same
 * rows, once with a forced write failure and once without.
 */
#include "data/DataError.h"
#include "tables/shopping/mduMealPlan.h"
#include "tests/tables/HouseholdTest.h"

namespace cw::test {
namespace {

class MealLists : public HouseholdTest {};

// The type list follows the types' keys, not their names, and a new row takes type 4 by its name.
TEST_F(MealLists, MealTypesComeInKeyOrderAndANewRowTakesTheFourth)
{
    // The new names sort opposite to the keys, so a list ordered by name would put 'Aa fourth'
    // first and fail below.
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update MealType set Name='Zz first' where MealTypeID=1")));
    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update MealType set Name='Aa fourth' where MealTypeID=4")));
    clsDatabase& db = home.product();

    const QStringList names = mduMealPlan::MealTypeNames(db);
    EXPECT_EQ(names, rowsOf(db, QStringLiteral("select Name from MealType order by MealTypeID"), {QStringLiteral("Name")}));
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.first(), QStringLiteral("Zz first"));
    EXPECT_EQ(mduMealPlan::DefaultMealTypeName(db), QStringLiteral("Aa fourth"));

    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("delete from MealType where MealTypeID=4")));
    // Without a type 4 the default is an empty name, and no message box is shown for it.
    EXPECT_EQ(mduMealPlan::DefaultMealTypeName(db), QString());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A meal list goes with its rows and leaves every other list whole; a write that fails leaves both.
TEST_F(MealLists, AMealListGoesWithItsRowsOrNotAtAll)
{
    clsDatabase& db = home.product();
    // Clears the household's own lists, because state() reads both tables whole.
    home.exec(DatabaseKind::Product, QStringLiteral("delete from MealItem"));
    home.exec(DatabaseKind::Product, QStringLiteral("delete from Meal"));
    home.insert(DatabaseKind::Product, QStringLiteral("Meal"), QStringLiteral("MealID,Name"),
                {QStringLiteral("12, 'Week two'"), QStringLiteral("11, 'Week one'")});
    home.insert(DatabaseKind::Product, QStringLiteral("MealItem"), QStringLiteral("MealItemID,MealID,RecipeName"),
                {QStringLiteral("101, 11, 'Soup'"), QStringLiteral("102, 11, 'Stew'"), QStringLiteral("103, 12, 'Pie'")});
    // List names come first, then the recipe names of the rows, each by key, so one comparison
    // covers both tables.
    const auto state = [&db] {
        return rowsOf(db, QStringLiteral("select Name from Meal order by MealID"), {QStringLiteral("Name")})
               + rowsOf(db, QStringLiteral("select RecipeName from MealItem order by MealItemID"), {QStringLiteral("RecipeName")});
    };
    EXPECT_EQ(rowsOf(db, mduMealPlan::MealListSql(), {QStringLiteral("MealID")}), (QStringList{"11", "12"}));

    // The first write succeeds and the second fails, so an unchanged state proves the first was
    // rolled back.
    db.SetFailOnNthWrite(2);
    // Starts as true so that only a false result or a DataError can clear it; either one counts as
    // a refused deletion.
    bool deleted = true;
    try {
        deleted = mduMealPlan::DeleteMealList(db, 11);
    } catch (const DataError&) {
        deleted = false;
    }
    db.SetFailOnNthWrite(0);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(state(), (QStringList{"Week one", "Week two", "Soup", "Stew", "Pie"}));

    EXPECT_TRUE(mduMealPlan::DeleteMealList(db, 11));
    EXPECT_EQ(state(), (QStringList{"Week two", "Pie"}));
}

} // namespace
} // namespace cw::test
