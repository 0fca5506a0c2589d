/*
 * Builds the table and view definitions of a recipe book and hands them out as one constant
 * schema. Recipes, their item lines and ingredient units have tables of their own; five
 * classification tables reach the recipes through link tables, and the tables from common are
 * appended last. The views name the same tables and columns inside SQL text, which the compiler
 * cannot check. A rename in recipeTables must therefore be repeated in the index column lists and
 * in recipeViews.
 */
#include "data/schema/SchemaCommon.h"

#include <deque>

// A recipe book (Dishlore.dat and every book made from the template DishloreNew.dat).

namespace cw::schema {

using enum ColType;

namespace {

// One column layout serves all five classifications, so a column added here appears in each of
// them. The key name must match the column of that name in the link table, because
// classificationView joins the two on it.
Table classification(const char* table, const char* key)
{
    return {table,
            {{key, Counter}, {"Name", Text, 30}, {"Description", Text, 100}, {"LastModified", Date},
             {"UsageCount", Long}, {"Status", Text, 1}}};
}

std::vector<Table> recipeTables()
{
    // RecipeItem.IngredientUnitID is Short like the key of IngredientUnit, which is no counter, so
    // a new unit must bring its own number. ProductID and QtyUnitID refer to tables that this list
    // does not define.
    std::vector<Table> tables{
        // Name takes the 255 characters the recipe window accepts ("The name should be less than 255
        // characters"); the classes' check of 30 would refuse names the window stores.
        {"Recipe",
         {{"RecipeID", Counter}, {"Name", Text, 255}, {"Description", Memo}, {"Ingredient", Memo},
          {"Instruction", Memo}, {"PreparingTime", Short}, {"CookingTime", Short}, {"Serving", Short},
          {"Notes", Memo}, {"LastModified", Date}, {"UsageCount", Long}, {"Status", Text, 1}},
         nullptr,
         {{"Name", "Name"}}},
        {"RecipeItem",
         {{"RecipeItemID", Counter}, {"Description", Text, 100}, {"IngredientQty", Single}, {"IngredientUnitID", Short},
          {"RecipeID", Long}, {"ProductID", Long}, {"Qty", Single}, {"QtyUnitID", Short}},
         nullptr,
         {{"RecipeID", "RecipeID"}}},
        {"IngredientUnit", {{"IngredientUnitID", Short}, {"Name", Text, 30}, {"UsageCount", Long}}},
        classification("Cuisine", "CuisineID"),
        classification("Course", "CourseID"),
        classification("CookingMethod", "CookingMethodID"),
        classification("SpecialDiet", "SpecialDietID"),
        classification("SeasonOccasion", "SeasonOccasionID"),
    };
    // The index covers the pair, not either column alone: recipe 7 may have cuisines 3 and 5, but
    // a second row 7,3 is refused.
    Table links[] = {
        {"RecipeCuisine", {{"RecipeCuisineID", Counter}, {"RecipeID", Long}, {"CuisineID", Long}}, nullptr,
         {{"RecipeCuisinePair", "RecipeID,CuisineID", true}}},
        {"RecipeCourse", {{"RecipeCourseID", Counter}, {"RecipeID", Long}, {"CourseID", Long}}, nullptr,
         {{"RecipeCoursePair", "RecipeID,CourseID", true}}},
        {"RecipeCookingMethod", {{"RecipeCookingMethodID", Counter}, {"RecipeID", Long}, {"CookingMethodID", Long}},
         nullptr, {{"RecipeCookingMethodPair", "RecipeID,CookingMethodID", true}}},
        {"RecipeSpecialDiet", {{"RecipeSpecialDietID", Counter}, {"RecipeID", Long}, {"SpecialDietID", Long}},
         nullptr, {{"RecipeSpecialDietPair", "RecipeID,SpecialDietID", true}}},
        {"RecipeSeasonOccasion", {{"RecipeSeasonOccasionID", Counter}, {"RecipeID", Long}, {"SeasonOccasionID", Long}},
         nullptr, {{"RecipeSeasonOccasionPair", "RecipeID,SeasonOccasionID", true}}},
    };
    for (Table& t : links)
        tables.push_back(t);
    tables.push_back(common::searchSqlTable());
    tables.push_back(common::searchSourceTable());
    tables.push_back(common::messageTable());
    tables.push_back(common::systemTable());
    tables.push_back(common::summaryTable());
    return tables;
}

// A recipe is linked to a classification value at most once (unique pair index on the link table).
View classificationView(const char* name, const char* table, const char* linkTable, const char* key)
{
    // Entries are never removed or changed, so the pointers handed out stay valid. The deque is
    // first built while the static in recipeSchema is being initialised, so it is also destroyed
    // after that schema.
    static std::deque<QByteArray> keep;   // the view holds C strings; a deque never moves them
    // For Cuisine this gives "Recipe INNER JOIN RecipeCuisine ON RecipeCuisine.RecipeID =
    // Recipe.RecipeID INNER JOIN Cuisine ON RecipeCuisine.CuisineID = Cuisine.CuisineID". A recipe
    // with two cuisines yields two rows, one with none yields no row.
    keep.push_back(QStringLiteral("Recipe INNER JOIN %2 ON %2.RecipeID = Recipe.RecipeID"
                                  " INNER JOIN %1 ON %2.%3 = %1.%3")
                       .arg(QLatin1String(table), QLatin1String(linkTable), QLatin1String(key))
                       .toLatin1());
    // The recipe texts come along: a recipe search's conditions select from these queries too.
    return {name, {{"Recipe", "RecipeID,Name,Description,Ingredient,Instruction"}, {table}}, keep.back().constData()};
}

// A new classification needs its own view here and its own NOT IN clause in qryRecipeOthers;
// without the clause, a recipe that has only the new classification would still be listed there.
std::vector<View> recipeViews()
{
    // In qryProductRecipeItem the LEFT JOINs keep an item line that matches no product or unit,
    // with nulls in those columns.
    return {
        {"qryRecipe", {{"Recipe"}}, "Recipe"},
        // Recipes that no classification names: the "Other Recipes" node.
        {"qryRecipeOthers", {{"Recipe"}}, "Recipe",
         {},
         "WHERE Recipe.RecipeID NOT IN (SELECT RecipeID FROM RecipeCuisine)"
         " AND Recipe.RecipeID NOT IN (SELECT RecipeID FROM RecipeCourse)"
         " AND Recipe.RecipeID NOT IN (SELECT RecipeID FROM RecipeCookingMethod)"
         " AND Recipe.RecipeID NOT IN (SELECT RecipeID FROM RecipeSpecialDiet)"
         " AND Recipe.RecipeID NOT IN (SELECT RecipeID FROM RecipeSeasonOccasion)"},
        {"qryRecipeItem", {{"RecipeItem"}, {"Recipe", "RecipeID,Name"}},
         "RecipeItem INNER JOIN Recipe ON RecipeItem.RecipeID = Recipe.RecipeID"},
        classificationView("qryRecipeCuisine", "Cuisine", "RecipeCuisine", "CuisineID"),
        classificationView("qryRecipeCourse", "Course", "RecipeCourse", "CourseID"),
        classificationView("qryRecipeCookingMethod", "CookingMethod", "RecipeCookingMethod", "CookingMethodID"),
        classificationView("qryRecipeSpecialDiet", "SpecialDiet", "RecipeSpecialDiet", "SpecialDietID"),
        classificationView("qryRecipeSeasonOccasion", "SeasonOccasion", "RecipeSeasonOccasion", "SeasonOccasionID"),
        // Reads the product tables that are linked into the open book.
        {"qryProductRecipeItem",
         {{"RecipeItem"}, {"Recipe", "RecipeID,Name"}, {"Product", "ProductID,Name"}, {"QtyUnit", "Name"},
          {"Category", "Name"}},
         "RecipeItem INNER JOIN Recipe ON RecipeItem.RecipeID = Recipe.RecipeID"
         " LEFT JOIN Product ON RecipeItem.ProductID = Product.ProductID"
         " LEFT JOIN QtyUnit ON RecipeItem.QtyUnitID = QtyUnit.QtyUnitID"
         " LEFT JOIN Category ON Product.CategoryID = Category.CategoryID",
         {},
         nullptr,
         true},
    };
}

} // namespace

const DatabaseSchema& recipeSchema()
{
    // Built on the first call and shared by all later ones; the language guards this
    // initialisation, which also covers the unlocked deque in classificationView.
    static const DatabaseSchema schema{DatabaseKind::Recipe, recipeTables(), recipeViews()};
    return schema;
}

} // namespace cw::schema
