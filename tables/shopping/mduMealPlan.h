#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QList>
#include <QString>

// What the meal organizer reads and writes, reachable without the window. A meal list plans
// recipes of any recipe book: each meal row names its book by the full path of the book's file.
//
// Other books are read through links of the product database ("Recipe" and "RecipeItem"), one
// book at a time, and the links are put back on the open book afterwards, also after a failure:
// the open recipe book's database object is never moved to another book, so the recipe window
// keeps writing into the book it shows. A book whose file is missing is passed over: its rows
// keep their cached names and add no items. Links cannot be made inside a transaction, so none
// of the readers runs inside one.

namespace cw::mduMealPlan {

// One row of the meal grid, as the grid shows it.
struct MealRow {
    qint32 mealItemID = 0;   // the stored row it was read from; 0 for a row added since
    QString mealDate;        // a date in the locale's short form, as typed
    QString mealType;        // MealType.Name
    QString recipeName;      // the cached name; blank: no recipe (the row is empty)
    QString notes;
    QString recipeDatabase;  // full path of the book's file
    qint32 recipeID = 0;
    bool operator==(const MealRow&) const = default;
};

// The grid's order by date, then meal type.
QString DefaultOrder();
// The stored rows of a meal list (none for -1) in `order` (column names of qryMealItem).
QList<MealRow> ReadMealRows(clsDatabase& product, qint32 mealID, const QString& order);

// The rows a save writes, in grid order: it ends at the first row with neither a recipe nor a
// date; a row with a date and no recipe is passed over.
QList<MealRow> RowsToSave(const QList<MealRow>& gridRows);
// The index in `gridRows` of the first row to be saved whose date reads as no date, else -1.
int FirstBadDateRow(const QList<MealRow>& gridRows);

// Within the caller's transaction: the list's stored rows are deleted and `rows` written as new
// ones (already filtered by RowsToSave, dates checked). Any failed write throws DataError, so the
// caller's transaction takes back the whole save. A meal type that no MealType row has is
// stored as -1.
void SaveMealItems(clsDatabase& product, qint32 mealID, const QList<MealRow>& rows);

// The cached recipe names of the list's rows from the books found, read through links; rows of
// other lists and rows whose book is missing keep theirs.
void RefreshRecipeNames(clsDatabase& product, qint32 mealID, const QString& openBook);

// The work table CurMealItem rebuilt from the grid's rows: each row with a recipe adds the items
// of its recipe read from its own book; rows of missing books add nothing.
void BuildCurMealItems(clsDatabase& product, const QList<MealRow>& gridRows, const QString& openBook);

// One shopping item of the list's recipes, as the item grid shows it.
struct ItemLine {
    QString product;
    QString qty;
    QString unit;
    QString category;
    qint32 productID = 0;
};
// The rows of CurMealItem with their products' names, units and categories.
QList<ItemLine> ReadCurMealItems(clsDatabase& product);

// The work table RecipeProduct rebuilt from every meal row of every list: each adds the items of
// its recipe, stamped with the list, date, meal type, week, month, year and month name. Weeks
// start on Sunday and week 1 holds 1 January.
void BuildRecipeProduct(clsDatabase& product, const QString& openBook);

// The date a new meal row gets when its own cell reads as no date: the first row takes the
// list's start day ("dd/mm") in the current year, else today; a later row takes the day after a
// "Dinner" or "Super" row above it, else that row's date (today when that reads as no date).
// Texts are the locale's short dates.
QString NewRowDate(int row, const QString& startDate, const QString& previousDate, const QString& previousType,
                   const QDate& today);
// A date as the grid shows it.
QString DateText(const QDate& date);

} // namespace cw::mduMealPlan
