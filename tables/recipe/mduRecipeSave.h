#pragma once

#include "data/clsDatabase.h"

#include <QList>
#include <QString>

#include <array>

// What the recipe window writes and the SQL it reads its lists with, reachable without the
// window. The writers run inside the caller's transaction over the open book and throw
// DataError on a failed write, so the caller's transaction rolls all of it back; none of them
// shows a box.

namespace cw::mduRecipe {

// The five classifications in the order the tree shows them and a save walks them.
struct RecipeClass {
    const char* table;     // class table: "Cuisine"
    const char* heading;   // the tree's heading: "Cooking Method"
    const char* query;     // saved query of the links with the recipe's name: "qryRecipeCuisine"
};
inline constexpr std::array<RecipeClass, 5> kRecipeClasses = {{
    {"Cuisine", "Cuisine", "qryRecipeCuisine"},
    {"Course", "Course", "qryRecipeCourse"},
    {"CookingMethod", "Cooking Method", "qryRecipeCookingMethod"},
    {"SeasonOccasion", "Season Occasion", "qryRecipeSeasonOccasion"},
    {"SpecialDiet", "Special Diet", "qryRecipeSpecialDiet"},
}};

// One classification value: the class's index in kRecipeClasses and the value's key.
struct ClassValue {
    int cls = 0;
    qint32 key = 0;
    bool operator==(const ClassValue&) const = default;
};

// One row of the shopping-item grid: its stored key (0 when not stored yet) and its texts.
struct RecipeItemLine {
    qint32 recipeItemID = 0;
    QString product;
    QString qty;
    QString unit;
};

// Writes the recipe's items, kept by key: the removed keys are deleted (of this recipe only), a
// line whose key names a stored item of the recipe is that item and writes only what it shows
// otherwise (its product, quantity or unit; a line left as it was writes nothing), a line without
// one is added, and a blank line is passed over. A stored line that keeps its product keeps its
// ingredient words and measure. Product and unit keys are looked up in `product` (-1 when
// unknown); the quantity is the text's leading number (0 without one).
void SaveRecipeItems(clsDatabase& book, clsDatabase& product, qint32 recipeID, const QList<RecipeItemLine>& lines,
                     const QList<qint32>& removedItemIDs);

// Links the recipe to each checked value once (a pair already stored stays single) and removes
// the links of the values given as unchecked.
void SaveRecipeClasses(clsDatabase& book, qint32 recipeID, const QList<ClassValue>& checked,
                       const QList<ClassValue>& unchecked);

// The recipe with its items and classification links, in one transaction of the book.
// False (nothing deleted) with the reason in `error`.
bool DeleteRecipe(clsDatabase& book, qint32 recipeID, QString* error = nullptr);

// The values linked to the recipe.
QList<ClassValue> RecipeClassValues(clsDatabase& book, qint32 recipeID);

// The recipe list of a tree node: "All Recipes" (empty: every recipe), "Other Recipes", a
// heading (every recipe linked to a value of the class) or a value (the recipes linked to that
// value only). Each lists RecipeID and Recipe.Name.
QString AllRecipesSql(const QString& order);
QString OtherRecipesSql();
QString ClassRecipesSql(int cls);
QString ValueRecipesSql(ClassValue value);

// The ORDER BY of the recipe list from the setting "Name Sorted Order" (the part after its
// first comma): only columns of Recipe, each with an optional ASC or DESC; anything else "Name".
QString RecipeListOrder(const QString& setting);

// The condition on Product.Name that offers products named by the ingredient text's words:
// numbers, words of two characters or fewer and the measure and filler words are left out; a
// word is matched as a whole text inside the name (pattern characters stand for themselves).
// Empty when no word is left.
QString ProductFilter(const QString& ingredientText);

// The text with the engine's pattern characters (* ? # [ % _) made literal for LIKE.
QString LiteralLikeText(const QString& text);

} // namespace cw::mduRecipe
