/*
 * Plans meals from recipe books that are database files of their own, and turns the plan into rows
 * of the product database. Grid rows come from ReadMealRows, are filtered by RowsToSave, checked
 * by FirstBadDateRow and written back by SaveMealItems, which relies on the caller's transaction.
 * BuildCurMealItems works from the grid, so edits not yet saved count, while BuildRecipeProduct
 * reads the stored rows and sees an edit only after a save. Both read every book through the
 * shared RecipeBooks before they open their transaction, then empty and refill their work table.
 * ReadCurMealItems shows what the last BuildCurMealItems left.
 */
#include "tables/shopping/mduMealPlan.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/Recordset.h"
#include "lib/mduFiles.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace cw::mduMealPlan {
namespace {

// Blank text is ruled out before vb::IsDate is asked, so an empty date cell counts as no date.
// FirstBadDateRow and SaveMealItems share this test, so a row the first lets through is not
// refused by the second.
bool readsAsDate(const QString& text)
{
    return !text.trimmed().isEmpty() && vb::IsDate(text);
}

// Turns a statement's false result into a DataError, so that a failed write leaves the calling
// function before its commit instead of going on with half the rows.
void run(clsDatabase& db, const QString& sql)
{
    if (!db.ExecuteNoMsg(sql, 128))
        throw DataError(dataerr::Engine, QStringLiteral("The statement could not be run: %1").arg(sql));
}

// One item of a recipe: its product, quantity and the unit of that quantity.
struct RecipeItemRow {
    qint32 productID = 0;
    // Quantity and unit stay variants, so a Null in the book reaches CurMealItem as Null and is
    // not turned into 0.
    QVariant qty;
    QVariant qtyUnitID;
};

// The items of the recipes from one book's own database, by recipe, in the book's order.
QHash<qint32, QList<RecipeItemRow>> readItems(clsDatabase& book, const QSet<qint32>& recipeIDs)
{
    QHash<qint32, QList<RecipeItemRow>> items;
    // Without this an empty set would give "IN ()", which is no valid SQL.
    if (recipeIDs.isEmpty())
        return items;
    QStringList ids;
    for (qint32 id : recipeIDs)
        ids << mduLib::CNumberText(id);
    // One query serves all the recipes; its rows may mix recipes, and sorting them by key keeps
    // each recipe's own items in order once they are split by RecipeID below.
    std::unique_ptr<Recordset> rs = book.OpenRecordSetOrThrow(
        QStringLiteral("SELECT RecipeID, ProductID, Qty, QtyUnitID FROM RecipeItem WHERE RecipeID IN (%1) ORDER BY RecipeItemID")
            .arg(ids.join(u',')));
    for (; !rs->IsEOF(); rs->MoveNext())
        items[rs->Field(0).toInt()].append({rs->Field(1).toInt(), rs->Field(2), rs->Field(3)});
    return items;
}

// The items of the recipes of each book found, one read per book for all its recipes; a book
// passed over has no entry.
using ItemsByBook = QHash<QString, QHash<qint32, QList<RecipeItemRow>>>;
// The result is keyed by the book text exactly as the caller gave it, not by the resolved path, so
// callers look a book up with the same text they put into `recipes`.
ItemsByBook readItemsByBook(RecipeBooks& books, const QHash<QString, QSet<qint32>>& recipes)
{
    ItemsByBook items;
    for (auto it = recipes.constBegin(); it != recipes.constEnd(); ++it)
        if (clsDatabase* book = books.Use(it.key()))
            items.insert(it.key(), readItems(*book, *it));
    return items;
}

// Month names are stored in English whatever the user's locale, so a summary grouping by them
// reads the same on every machine.
QString monthName(int month)
{
    return QLocale(QLocale::English).monthName(month, QLocale::LongFormat);
}

} // namespace

// Opens nothing yet; each book waits for its first Use. The product database is held by reference
// and must outlive this object.
RecipeBooks::RecipeBooks(clsDatabase& product, QString password, QString recipesFolder)
    : m_product(product), m_password(std::move(password)), m_recipesFolder(std::move(recipesFolder))
{
}

RecipeBooks::~RecipeBooks() = default;

// The pointer stays owned by m_books. It holds until a later Use of the same book finds the file
// gone or the database closed, so take it anew for each piece of work rather than keeping it.
clsDatabase* RecipeBooks::Use(const QString& stored)
{
    if (stored.isEmpty())
        return nullptr;
    // The resolved path is the key of m_books, so a book named once relative to the folder and
    // once by its full path shares one open database.
    const QString book = mduLib::BookFileOfStored(stored, m_recipesFolder);
    const auto it = m_books.find(book);
    // The file is looked for at each use, before the kept database is considered; an open object
    // alone does not show that its file is still there.
    if (!QFileInfo::exists(book)) {
        // Gone (moved, deleted, a disk taken away): let go of it, so nothing reads the old file.
        if (it != m_books.end())
            m_books.erase(it);
        return nullptr;
    }
    if (it != m_books.end() && it->second->IsOpen())
        return it->second.get();
    auto db = std::make_unique<clsDatabase>();
    // Only the book's own recipes and items are read here: its links to the product file and the
    // saved queries over them are not made, which took half the meal organizer's first showing.
    // The open shows the data layer's box for a book that cannot be read.
    if (!db->OpenOwnTables(book, m_password))
        return nullptr;
    clsDatabase* opened = db.get();
    // Stored only after the open succeeded, so a book that failed is tried again at its next use.
    // An entry whose database was closed meanwhile is replaced here.
    m_books[book] = std::move(db);
    return opened;
}

QString DefaultOrder()
{
    return QStringLiteral("MealItem.MealTime, MealItem.MealTypeID");
}

QString DateText(const QDate& date)
{
    return vb::Format(QDateTime(date, QTime(0, 0)), QStringLiteral("Short Date"));
}

// `order` goes into the statement as it stands, so it must be a valid ORDER BY list; a blank one
// falls back to DefaultOrder.
QList<MealRow> ReadMealRows(clsDatabase& product, qint32 mealID, const QString& order, const QString& recipesFolder)
{
    QList<MealRow> rows;
    const QString sql = QStringLiteral("SELECT MealItem.MealItemID, MealItem.MealTime, MealType.Name, MealItem.RecipeName, "
                                       "MealItem.Notes, MealItem.RecipeDatabase, MealItem.RecipeID FROM qryMealItem "
                                       "WHERE Meal.MealID = %1 ORDER BY %2")
                            .arg(mealID)
                            .arg(order.trimmed().isEmpty() ? DefaultOrder() : order);
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(sql);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        MealRow row;
        row.mealItemID = rs->Field(0).toInt();
        const QVariant when = rs->Field(1);
        // Only the day is shown, so a stored time is not visible in the grid; SaveMealItems
        // compares by day for that reason. A Null time gives an empty text, which FirstBadDateRow
        // reports if the row has a recipe.
        row.mealDate = when.isNull() ? QString() : DateText(vb::CDate(when).date());
        row.mealType = rs->Field(2).toString();
        row.recipeName = rs->Field(3).toString();
        row.notes = rs->Field(4).toString();
        row.recipeDatabase = mduLib::BookFileOfStored(rs->Field(5).toString(), recipesFolder);
        row.recipeID = rs->Field(6).toInt();
        rows.append(row);
    }
    return rows;
}

// For example, with a recipe in row 0, only a date in row 1, a recipe in row 2, nothing in row 3
// and a recipe in row 4, the answer is 0 and 2: row 1 is skipped, and row 3 ends the list before
// row 4 is reached.
QList<int> RowIndexesToSave(const QList<MealRow>& gridRows)
{
    QList<int> out;
    for (int i = 0; i < gridRows.size(); ++i) {
        const MealRow& row = gridRows[i];
        const bool hasRecipe = !row.recipeName.trimmed().isEmpty();
        if (!hasRecipe && row.mealDate.trimmed().isEmpty())
            break;
        if (hasRecipe)
            out.append(i);
    }
    return out;
}

QList<MealRow> RowsToSave(const QList<MealRow>& gridRows)
{
    QList<MealRow> out;
    for (int i : RowIndexesToSave(gridRows))
        out.append(gridRows[i]);
    return out;
}

// Walks the grid with the same stop as RowIndexesToSave, but answers with the grid's own index, so
// the caller can point at the row. A recipe with a blank date is bad; a date without a recipe is
// not checked, since it is not saved.
int FirstBadDateRow(const QList<MealRow>& gridRows)
{
    for (int i = 0; i < gridRows.size(); ++i) {
        const MealRow& row = gridRows[i];
        const bool hasRecipe = !row.recipeName.trimmed().isEmpty();
        if (!hasRecipe && row.mealDate.trimmed().isEmpty())
            break;
        if (hasRecipe && !readsAsDate(row.mealDate))
            return i;
    }
    return -1;
}

// Works in three steps: read the meal types and the list's stored keys, delete the stored rows
// that `rows` no longer name, then add or edit row by row. The returned keys line up with `rows`,
// so the caller can put them back into its grid rows.
QList<qint32> SaveMealItems(clsDatabase& product, qint32 mealID, const QList<MealRow>& rows, const QString& recipesFolder)
{
    // Both directions are needed: by name to store a type, by key to tell what the grid showed for
    // the stored one.
    QHash<QString, qint32> typeByName;
    QHash<qint32, QString> typeName;
    {
        std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("SELECT MealTypeID, Name FROM MealType"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            typeByName.insert(rs->Field(1).toString(), rs->Field(0).toInt());
            typeName.insert(rs->Field(0).toInt(), rs->Field(1).toString());
        }
    }
    // The list's stored rows, and which of them the rows carry: each key is taken once.
    QSet<qint32> stored;
    {
        std::unique_ptr<Recordset> rs =
            product.OpenRecordSetOrThrow(QStringLiteral("SELECT MealItemID FROM MealItem WHERE MealID = %1").arg(mealID));
        for (; !rs->IsEOF(); rs->MoveNext())
            stored.insert(rs->Field(0).toInt());
    }
    // Keys are checked against this list's own stored rows, so a key of another list, or of a row
    // deleted meanwhile, edits nothing there; its row is added as a new one.
    QSet<qint32> kept;
    for (const MealRow& row : rows)
        if (row.mealItemID > 0 && stored.contains(row.mealItemID))
            kept.insert(row.mealItemID);
    QStringList gone;
    for (qint32 key : std::as_const(stored))
        if (!kept.contains(key))
            gone << mduLib::CNumberText(key);
    if (!gone.isEmpty())
        run(product, QStringLiteral("DELETE FROM MealItem WHERE MealID = %1 AND MealItemID IN (%2)").arg(mealID).arg(gone.join(u',')));

    QList<qint32> keys;
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("MealItem"), dbOpenTable);
    // Seek below looks up MealItemID through this index, so it must be set before the loop.
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    for (const MealRow& row : rows) {
        if (!readsAsDate(row.mealDate))
            throw DataError(dataerr::Engine, QStringLiteral("'%1' is not a date.").arg(row.mealDate));
        const QDate day = vb::CDate(row.mealDate).date();
        const QString storedBook = mduLib::StoredBookPath(row.recipeDatabase, recipesFolder);
        // remove answers true once per key. If two rows both carry key 7, the first edits stored
        // row 7 and the second is added with a key of its own. Key 0 is never in `kept`, so such a
        // row is added too.
        const bool keeps = kept.remove(row.mealItemID);
        if (!keeps) {
            rs->AddNew();
            rs->SetField(QStringLiteral("MealID"), mealID);
            rs->SetField(QStringLiteral("MealTime"), QDateTime(day, QTime(0, 0)));
            rs->SetField(QStringLiteral("MealTypeID"), typeByName.value(row.mealType, -1));
            rs->SetField(QStringLiteral("RecipeID"), row.recipeID);
            // The cached name goes with the row: a book that is missing now cannot give it back.
            rs->SetField(QStringLiteral("RecipeName"), row.recipeName);
            rs->SetField(QStringLiteral("Notes"), row.notes);
            rs->SetField(QStringLiteral("RecipeDatabase"), storedBook);
            rs->Update();
            // After Update the new row is not the current one; going to LastModified makes it so,
            // and the next line can read the key the table gave it.
            rs->SetBookmark(rs->LastModified());
            keys.append(rs->Field(QStringLiteral("MealItemID")).toInt());
            continue;
        }
        rs->Seek(QStringLiteral("="), {row.mealItemID});
        if (rs->NoMatch())
            throw DataError(dataerr::Engine, QStringLiteral("The meal row %1 is gone.").arg(row.mealItemID));
        // Only what the row shows otherwise is written. The grid shows a date without its time,
        // a meal type by its name (none for a type no MealType row has) and a note never written
        // as an empty one.
        QList<std::pair<QString, QVariant>> changes;
        const QVariant when = rs->Field(QStringLiteral("MealTime"));
        // A meal stored for 14 March 18:30 and shown as 14 March keeps its 18:30. Only another day
        // is written, and then at midnight.
        if (when.isNull() || vb::CDate(when).date() != day)
            changes.append({QStringLiteral("MealTime"), QDateTime(day, QTime(0, 0))});
        const QVariant type = rs->Field(QStringLiteral("MealTypeID"));
        // Compared by name: a stored type 9 without a MealType row gives an empty name, equal to
        // the empty text the grid shows, so the 9 stays instead of becoming -1.
        if (typeName.value(type.toInt()) != row.mealType)
            changes.append({QStringLiteral("MealTypeID"), typeByName.value(row.mealType, -1)});
        if (rs->Field(QStringLiteral("RecipeID")).toInt() != row.recipeID)
            changes.append({QStringLiteral("RecipeID"), row.recipeID});
        for (const auto& [column, text] : {std::pair{QStringLiteral("RecipeName"), row.recipeName},
                                           std::pair{QStringLiteral("Notes"), row.notes}}) {
            if (rs->Field(column).toString() != text)
                changes.append({column, text});
        }
        // A book stored by the full path an earlier version wrote is the same book: only another
        // book is a change.
        const QString bookBefore = rs->Field(QStringLiteral("RecipeDatabase")).toString();
        // Both sides are brought to the form StoredBookPath gives before they are compared.
        if (mduLib::StoredBookPath(mduLib::BookFileOfStored(bookBefore, recipesFolder), recipesFolder) != storedBook)
            changes.append({QStringLiteral("RecipeDatabase"), storedBook});
        if (!changes.isEmpty()) {
            rs->Edit();
            for (const auto& [column, value] : std::as_const(changes))
                rs->SetField(column, value);
            rs->Update();
        }
        keys.append(row.mealItemID);
    }
    return keys;
}

// Stops at the first row without a recipe even if it has a date, as BuildCurMealItems does, so it
// reports on the same rows that add items. RowIndexesToSave goes on past such a row.
QList<MissingBook> MissingBooks(const QList<MealRow>& gridRows, const QString& recipesFolder)
{
    QList<MissingBook> missing;
    for (const MealRow& row : gridRows) {
        if (row.recipeName.trimmed().isEmpty())
            break;
        const QString file = mduLib::BookFileOfStored(row.recipeDatabase, recipesFolder);
        // A row that names no book at all is not counted, as there is no file to tell the user of.
        if (file.trimmed().isEmpty() || QFileInfo::exists(file))
            continue;
        auto known = std::find_if(missing.begin(), missing.end(), [&](const MissingBook& m) { return m.file == file; });
        if (known == missing.end())
            missing.append({file, 1});
        else
            ++known->meals;
    }
    return missing;
}

// Seven missing books with one meal each give five named lines, "and 2 more", and a sentence that
// opens with "7 meals of this list are planned".
QString MissingBooksText(const QList<MissingBook>& missing)
{
    if (missing.isEmpty())
        return QString();
    // A few books at most are named, so that the box fits the screen however many there are.
    constexpr int kNamed = 5;
    QStringList lines;
    int meals = 0;
    for (int i = 0; i < missing.size(); ++i) {
        // Counted before the limit on names, so the total includes the meals of books that are not
        // named.
        meals += missing[i].meals;
        if (i < kNamed)
            lines << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(missing[i].file),
                                                   missing[i].meals == 1 ? QStringLiteral("1 meal")
                                                                         : QStringLiteral("%1 meals").arg(missing[i].meals));
    }
    if (missing.size() > kNamed)
        lines << QStringLiteral("and %1 more").arg(missing.size() - kNamed);
    return QStringLiteral("%1 of this list %2 planned from a recipe book that is not found, so %3 recipes add no "
                          "shopping items:\n\n%4\n\nThe meals are kept as they are. Put the book back in its "
                          "folder (or restore it from a backup set) and they come back whole.")
        .arg(meals == 1 ? QStringLiteral("1 meal") : QStringLiteral("%1 meals").arg(meals),
             meals == 1 ? QStringLiteral("is") : QStringLiteral("are"), meals == 1 ? QStringLiteral("its") : QStringLiteral("their"),
             lines.join(u'\n'));
}

// Compares the names in MealItem with those in each book that can be opened, collects the
// differences, and writes them at the end in one transaction.
void RefreshRecipeNames(RecipeBooks& books, qint32 mealID)
{
    if (mealID < 0)
        return;
    clsDatabase& product = books.Product();
    // The cached names of the list's rows, by book and recipe.
    QHash<QString, QHash<qint32, QString>> cached;
    {
        std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(
            QStringLiteral("SELECT RecipeDatabase, RecipeID, RecipeName FROM MealItem WHERE MealID = %1").arg(mealID));
        // The stored text is the key, unresolved, because the UPDATE below finds its rows by
        // comparing RecipeDatabase with exactly this text.
        for (; !rs->IsEOF(); rs->MoveNext())
            cached[rs->Field(0).toString()].insert(rs->Field(1).toInt(), rs->Field(2).toString());
    }
    struct Change { QString book; qint32 recipeID; QString name; };
    QList<Change> changes;
    for (auto it = cached.constBegin(); it != cached.constEnd(); ++it) {
        clsDatabase* book = books.Use(it.key());
        if (!book)
            continue;
        QStringList ids;
        for (auto r = it->constBegin(); r != it->constEnd(); ++r)
            ids << mduLib::CNumberText(r.key());
        std::unique_ptr<Recordset> rs = book->OpenRecordSetOrThrow(
            QStringLiteral("SELECT RecipeID, Name FROM Recipe WHERE RecipeID IN (%1)").arg(ids.join(u',')));
        // A recipe no longer in its book gives no row here, so its meals keep the cached name.
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const qint32 id = rs->Field(0).toInt();
            const QString name = rs->Field(1).toString();
            if (it->value(id) != name)
                changes.append({it.key(), id, name});
        }
    }
    // Only a name that differs is written: a display of an unchanged list writes nothing.
    if (changes.isEmpty())
        return;
    Transaction transaction({&product});
    for (const Change& c : std::as_const(changes))
        run(product, QStringLiteral("UPDATE MealItem SET RecipeName = %1 WHERE MealID = %2 AND RecipeDatabase = %3 AND RecipeID = %4")
                         .arg(mduLib::SqlTextLiteral(c.name), mduLib::CNumberText(mealID), mduLib::SqlTextLiteral(c.book),
                              mduLib::CNumberText(c.recipeID)));
    transaction.commit();
}

void BuildCurMealItems(RecipeBooks& books, const QList<MealRow>& gridRows)
{
    clsDatabase& product = books.Product();
    QList<MealRow> planned;
    QHash<QString, QSet<qint32>> recipes;
    for (const MealRow& row : gridRows) {
        if (row.recipeName.trimmed().isEmpty())
            break;
        planned.append(row);
        // A set, so a recipe planned on several days is read from its book once; `planned` keeps
        // the repeats.
        recipes[row.recipeDatabase].insert(row.recipeID);
    }
    // Done before the transaction begins, so opening a book, which may show a box, does not hold
    // the product database in an open transaction.
    const ItemsByBook items = readItemsByBook(books, recipes);
    Transaction transaction({&product});
    run(product, QStringLiteral("DELETE FROM CurMealItem"));
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("CurMealItem"), dbOpenTable);
    // In the grid's order; a recipe planned twice gives its items twice, as the grid lists it twice.
    for (const MealRow& row : std::as_const(planned)) {
        const auto book = items.constFind(row.recipeDatabase);
        if (book == items.constEnd())
            continue;
        for (const RecipeItemRow& item : book->value(row.recipeID)) {
            rs->AddNew();
            rs->SetField(QStringLiteral("ProductID"), item.productID);
            rs->SetField(QStringLiteral("RecipeID"), row.recipeID);
            rs->SetField(QStringLiteral("Qty"), item.qty);
            // The quantity's own unit: the product's catalogue unit may be another one.
            rs->SetField(QStringLiteral("QtyUnitID"), item.qtyUnitID);
            rs->SetField(QStringLiteral("RecipeDatabase"), row.recipeDatabase);
            rs->Update();
        }
    }
    transaction.commit();
}

// A Null quantity reads as 0.
QList<ItemLine> ReadCurMealItems(clsDatabase& product)
{
    QList<ItemLine> lines;
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(
        QStringLiteral("SELECT Product.Name, CurMealItem.Qty, QtyUnit.Name, Category.Name, Product.ProductID "
                       "FROM qryCurProductRecipeItem"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        ItemLine line;
        line.product = rs->Field(0).toString();
        // In the user's locale, as every quantity the grids show and the shopping list reads.
        line.qty = mduLib::NumberText(rs->Field(1).toDouble());
        line.unit = rs->Field(2).toString();
        line.category = rs->Field(3).toString();
        line.productID = rs->Field(4).toInt();
        lines.append(line);
    }
    return lines;
}

// A negative `mealID` collects no meals, so the table is just emptied.
void BuildRecipeProduct(RecipeBooks& books, qint32 mealID)
{
    clsDatabase& product = books.Product();
    struct Meal { QString book; qint32 recipeID; QVariant when; QString type; };
    QList<Meal> meals;
    QHash<QString, QSet<qint32>> recipes;
    if (mealID >= 0) {
        // The LEFT JOIN keeps meals whose type has no MealType row, such as those stored with -1;
        // their MealType is written without a name.
        std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(
            QStringLiteral("SELECT MealItem.RecipeDatabase, MealItem.RecipeID, MealItem.MealTime, MealType.Name "
                           "FROM MealItem LEFT JOIN MealType ON MealItem.MealTypeID = MealType.MealTypeID "
                           "WHERE MealItem.MealID = %1 ORDER BY MealItem.MealItemID")
                .arg(mealID));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            meals.append({rs->Field(0).toString(), rs->Field(1).toInt(), rs->Field(2), rs->Field(3).toString()});
            recipes[meals.last().book].insert(meals.last().recipeID);
        }
    }
    const ItemsByBook items = readItemsByBook(books, recipes);
    Transaction transaction({&product});
    run(product, QStringLiteral("DELETE FROM RecipeProduct"));
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("RecipeProduct"), dbOpenTable);
    for (const Meal& meal : std::as_const(meals)) {
        const auto book = items.constFind(meal.book);
        if (book == items.constEnd())
            continue;
        // The calendar parts are the program's own rule: weeks from Sunday, week 1 holding 1 January.
        const bool dated = !meal.when.isNull();
        const QDate date = dated ? vb::CDate(meal.when).date() : QDate();
        for (const RecipeItemRow& item : book->value(meal.recipeID)) {
            rs->AddNew();
            rs->SetField(QStringLiteral("ProductID"), item.productID);
            rs->SetField(QStringLiteral("RecipeID"), meal.recipeID);
            rs->SetField(QStringLiteral("Qty"), item.qty);
            rs->SetField(QStringLiteral("RecipeDatabase"), meal.book);
            rs->SetField(QStringLiteral("MealID"), mealID);
            rs->SetField(QStringLiteral("MealDate"), meal.when);
            rs->SetField(QStringLiteral("MealType"), meal.type);
            // A meal without a date still adds its items, but its week, month, year and month name
            // are left unset.
            if (dated) {
                // By this rule 1 January 2025, a Wednesday, is in week 1, and Sunday 5 January
                // begins week 2.
                rs->SetField(QStringLiteral("Week"), mduLib::WeekOfYear(QDateTime(date, QTime(0, 0))));
                rs->SetField(QStringLiteral("Month"), date.month());
                rs->SetField(QStringLiteral("Year"), date.year());
                rs->SetField(QStringLiteral("MonthName"), monthName(date.month()));
            }
            rs->Update();
        }
    }
    transaction.commit();
}

bool StartDayDate(const QString& startDate, const QDate& today, QDate& date)
{
    return mduLib::ReadShownStartDay(startDate, today, date);
}

QString StartDateHint()
{
    return mduLib::StartDayHint();
}

// `row` counts from 1. In a United States locale, a row below "3/14/2025" gets 3/15/2025 if that
// meal was "Dinner", and 3/14/2025 again if it was "Lunch".
QString NewRowDate(int row, const QString& startDate, const QString& previousDate, const QString& previousType,
                   const QDate& today)
{
    if (row <= 1) {
        QDate start;
        return DateText(StartDayDate(startDate, today, start) ? start : today);
    }
    const QString previous = readsAsDate(previousDate) ? previousDate : DateText(today);
    // The names are compared letter for letter, so a type stored under another name does not move
    // the date on. After a "Dinner" whose date cannot be read, the answer is tomorrow.
    if (previousType == QLatin1String("Dinner") || previousType == QLatin1String("Super"))
        return DateText(vb::CDate(previous).date().addDays(1));
    return previous;
}

QString MealListSql()
{
    return QStringLiteral("SELECT * FROM Meal ORDER BY MealID");
}

QStringList MealTypeNames(clsDatabase& product)
{
    QStringList names;
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("SELECT Name FROM MealType ORDER BY MealTypeID"));
    for (; !rs->IsEOF(); rs->MoveNext())
        names << rs->Field(0).toString();
    return names;
}

// Uses the open that answers with a flag, and a failed open gives the same empty name as a missing
// row, so a new row can still be made without a type.
QString DefaultMealTypeName(clsDatabase& product)
{
    std::unique_ptr<Recordset> rs;
    if (product.OpenRecordSet(QStringLiteral("SELECT Name FROM MealType WHERE MealTypeID = 4"), rs) && rs && !rs->IsEOF())
        return rs->Field(0).toString();
    return QString();
}

bool DeleteMealList(clsDatabase& product, qint32 mealID)
{
    Transaction transaction({&product});
    // The second delete runs only if the first succeeded. If either answers false, commit is not
    // reached and the transaction ends without keeping anything.
    const bool deleted = product.Execute(QStringLiteral("DELETE FROM MealItem WHERE MealID = %1").arg(mealID))
                         && product.Execute(QStringLiteral("DELETE FROM Meal WHERE MealID = %1").arg(mealID));
    return deleted && transaction.commit();
}

} // namespace cw::mduMealPlan
