#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// What the meal organizer reads and writes, reachable without the window. A meal list plans
// recipes of any recipe book: each meal row names its book, a book of the household's recipe folder
// relative to that folder (mduLib::StoredBookPath), so that the household reads its own books
// wherever its folder is; the grid shows each book by its file's full path.
//
// The books are read through database objects of their own (RecipeBooks), kept while the reader
// lives: the open recipe book's database object and the product database's links to it are never
// moved, so the recipe window keeps writing into the book it shows. A book whose file is missing
// is passed over: its rows keep their cached names and add no items, and MissingBooks names it
// for the user. Each work table is written in one transaction of the product database.

namespace cw::mduMealPlan {

// The recipe books one reader (the meal organizer window) reads, each opened once on a database
// object of its own, for the book's own tables, and kept for the reader's life, so a display
// opens no file it has read before. A book whose file has gone is let go at its next use; all go with the object.
class RecipeBooks {
public:
    // `password` opens the books, as it opens every file of the household; a book stored relative
    // is read from `recipesFolder`, the household's recipe folder.
    RecipeBooks(clsDatabase& product, QString password, QString recipesFolder);
    ~RecipeBooks();
    RecipeBooks(const RecipeBooks&) = delete;
    RecipeBooks& operator=(const RecipeBooks&) = delete;

    // The open database of the book (stored or full path), opened now when it is not yet; null
    // (after the data layer's box for a book that cannot be read) when the book is to be passed
    // over. A missing file is no fault here: the book may be on a disk that is not mounted now.
    clsDatabase* Use(const QString& book);

    clsDatabase& Product() const { return m_product; }
    const QString& RecipesFolder() const { return m_recipesFolder; }

private:
    clsDatabase& m_product;
    QString m_password;
    QString m_recipesFolder;
    std::map<QString, std::unique_ptr<clsDatabase>> m_books;
};

// One row of the meal grid, as the grid shows it.
struct MealRow {
    qint32 mealItemID = 0;   // the stored row it was read from; 0 for a row added since
    QString mealDate;        // a date in the locale's short form, as typed
    QString mealType;        // MealType.Name
    QString recipeName;      // the cached name; blank: no recipe (the row is empty)
    QString notes;
    QString recipeDatabase;  // full path of the book's file (a stored book resolved by ReadMealRows)
    qint32 recipeID = 0;
    bool operator==(const MealRow&) const = default;
};

// The grid's order by date, then meal type.
QString DefaultOrder();
// The stored rows of a meal list (none for -1) in `order` (column names of qryMealItem), each
// book by its file, a stored relative one below `recipesFolder`.
QList<MealRow> ReadMealRows(clsDatabase& product, qint32 mealID, const QString& order, const QString& recipesFolder);

// The rows a save writes, in grid order: it ends at the first row with neither a recipe nor a
// date; a row with a date and no recipe is passed over.
QList<MealRow> RowsToSave(const QList<MealRow>& gridRows);
// The indexes in `gridRows` of the rows RowsToSave gives, in its order.
QList<int> RowIndexesToSave(const QList<MealRow>& gridRows);
// The index in `gridRows` of the first row to be saved whose date reads as no date, else -1.
int FirstBadDateRow(const QList<MealRow>& gridRows);

// Within the caller's transaction: the list's stored rows made `rows` (already filtered by
// RowsToSave, dates checked), kept by key. A row whose key names a stored row of the list is that
// row: only the columns it shows otherwise are written (the same day, a note left empty over none
// and a meal type shown by its name are no change), so a row left as it was keeps its row and key
// untouched. A stored row no row names is deleted; a row without a stored one is added. Any failed
// write throws DataError, so the caller's transaction takes back the whole save. A meal type that
// no MealType row has is stored as -1; each book is stored as mduLib::StoredBookPath gives it for
// `recipesFolder`. The answer is each row's key, in the order of `rows`.
QList<qint32> SaveMealItems(clsDatabase& product, qint32 mealID, const QList<MealRow>& rows, const QString& recipesFolder);

// A book the planned rows name whose file is not there, with how many rows plan from it.
struct MissingBook {
    QString file;
    int meals = 0;
    bool operator==(const MissingBook&) const = default;
};
// The missing books of the grid's planned rows (those up to the first row without a recipe), in
// the order they are first named; a stored relative book is looked for below `recipesFolder`.
QList<MissingBook> MissingBooks(const QList<MealRow>& gridRows, const QString& recipesFolder);
// What the user is told of them, for one box; empty when none is missing. The meals stay as
// they are: they come back whole once their book is in place again.
QString MissingBooksText(const QList<MissingBook>& missing);

// The cached recipe names of the list's rows from the books found; rows of other lists and rows
// whose book is missing keep theirs. Only names that changed are written.
void RefreshRecipeNames(RecipeBooks& books, qint32 mealID);

// The work table CurMealItem rebuilt from the grid's rows, in one transaction: each row with a
// recipe adds the items of its recipe read from its own book, each with the unit the recipe gives
// its quantity in; rows of missing books add nothing.
void BuildCurMealItems(RecipeBooks& books, const QList<MealRow>& gridRows);

// One shopping item of the list's recipes, as the item grid shows it.
struct ItemLine {
    QString product;
    QString qty;
    QString unit;       // the unit of the quantity, as the recipe gives it
    QString category;
    qint32 productID = 0;
};
// The rows of CurMealItem with their products' names and categories and their quantities' units.
QList<ItemLine> ReadCurMealItems(clsDatabase& product);

// The work table RecipeProduct rebuilt, in one transaction, from the stored meal rows of one list
// (the summaries read the list shown): each adds the items of its recipe, stamped with the list,
// date, meal type, week, month, year and month name. Weeks start on Sunday and week 1 holds
// 1 January.
void BuildRecipeProduct(RecipeBooks& books, qint32 mealID);

// The date the list's start day stands for: a day and month typed in the locale's order
// (StartDateHint) in the year of `today`, or a whole date. False when the text reads as neither.
bool StartDayDate(const QString& startDate, const QDate& today, QDate& date);
// How a start date is typed in the user's locale: "dd.mm.yyyy" in German, "mm/dd/yyyy" in the
// United States (a day and month alone read in the year of today).
QString StartDateHint();
// The date a new meal row gets when its own cell reads as no date: the first row takes the
// list's start day (StartDayDate), else today; a later row takes the day after a "Dinner" or
// "Super" row above it, else that row's date (today when that reads as no date).
// Texts are the locale's short dates.
QString NewRowDate(int row, const QString& startDate, const QString& previousDate, const QString& previousType,
                   const QDate& today);
// A date as the grid shows it.
QString DateText(const QDate& date);

// The meal lists of the name list, in the order they were made.
QString MealListSql();
// The names of the meal types, in their order; throws DataError when the table cannot be read.
QStringList MealTypeNames(clsDatabase& product);
// The name of the meal type a new row takes; empty when it is not stored.
QString DefaultMealTypeName(clsDatabase& product);
// Deletes the meal list with its meal rows, in one transaction: true when both deletes ran and
// were committed; a write that fails rolls both back (and throws DataError when it raises one).
bool DeleteMealList(clsDatabase& product, qint32 mealID);

} // namespace cw::mduMealPlan
