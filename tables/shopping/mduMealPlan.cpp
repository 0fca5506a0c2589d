#include "tables/shopping/mduMealPlan.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/Recordset.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>

namespace cw::mduMealPlan {
namespace {

const QString kRecipe = QStringLiteral("Recipe");
const QString kRecipeItem = QStringLiteral("RecipeItem");

bool readsAsDate(const QString& text)
{
    return !text.trimmed().isEmpty() && vb::IsDate(text);
}

void run(clsDatabase& db, const QString& sql)
{
    if (!db.ExecuteNoMsg(sql, 128))
        throw DataError(dataerr::Engine, QStringLiteral("The statement could not be run: %1").arg(sql));
}

// The product database's links to the recipe books. Pointing them at another book is undone
// when the walk ends, however it ends: afterwards they name the open book again.
class BookLinks {
public:
    BookLinks(clsDatabase& product, QString openBook) : m_product(product), m_openBook(std::move(openBook)) {}
    ~BookLinks()
    {
        if (!m_moved || m_openBook.isEmpty() || !QFileInfo::exists(m_openBook))
            return;
        try {
            link(m_openBook);
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("LinkRecipeBook"), m_openBook);
        }
    }
    BookLinks(const BookLinks&) = delete;
    BookLinks& operator=(const BookLinks&) = delete;

    // Links the book's Recipe and RecipeItem tables; false (after the data layer's box for a
    // book that cannot be read) when the book is to be passed over. A missing file is no fault:
    // the book may be on a disk that is not mounted now.
    bool use(const QString& book)
    {
        if (book.isEmpty() || !QFileInfo::exists(book))
            return false;
        if (book == m_current)
            return true;
        m_moved = true;
        m_current.clear();
        try {
            link(book);
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("LinkRecipeBook"), book);
            return false;
        }
        m_current = book;
        return true;
    }

private:
    void link(const QString& book)
    {
        m_product.LinkExternalDatabase(book, kRecipe);
        m_product.LinkExternalDatabase(book, kRecipeItem);
    }

    clsDatabase& m_product;
    QString m_openBook;
    QString m_current;
    bool m_moved = false;
};

// The books the meal rows (under `where`) name, each once.
QStringList distinctBooks(clsDatabase& product, const QString& where)
{
    QStringList books;
    std::unique_ptr<Recordset> rs =
        product.OpenRecordSetOrThrow(QStringLiteral("SELECT DISTINCT RecipeDatabase FROM MealItem ") + where);
    for (; !rs->IsEOF(); rs->MoveNext())
        books << rs->Field(0).toString();
    return books;
}

QString monthName(int month)
{
    return QLocale(QLocale::English).monthName(month, QLocale::LongFormat);
}

} // namespace

QString DefaultOrder()
{
    return QStringLiteral("MealItem.MealTime, MealItem.MealTypeID");
}

QString DateText(const QDate& date)
{
    return vb::Format(QDateTime(date, QTime(0, 0)), QStringLiteral("Short Date"));
}

QList<MealRow> ReadMealRows(clsDatabase& product, qint32 mealID, const QString& order)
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
        row.mealDate = when.isNull() ? QString() : DateText(vb::CDate(when).date());
        row.mealType = rs->Field(2).toString();
        row.recipeName = rs->Field(3).toString();
        row.notes = rs->Field(4).toString();
        row.recipeDatabase = rs->Field(5).toString();
        row.recipeID = rs->Field(6).toInt();
        rows.append(row);
    }
    return rows;
}

QList<MealRow> RowsToSave(const QList<MealRow>& gridRows)
{
    QList<MealRow> out;
    for (const MealRow& row : gridRows) {
        const bool hasRecipe = !row.recipeName.trimmed().isEmpty();
        if (!hasRecipe && row.mealDate.trimmed().isEmpty())
            break;
        if (hasRecipe)
            out.append(row);
    }
    return out;
}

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

void SaveMealItems(clsDatabase& product, qint32 mealID, const QList<MealRow>& rows)
{
    run(product, QStringLiteral("DELETE FROM MealItem WHERE MealID = %1").arg(mealID));
    if (rows.isEmpty())
        return;
    QHash<QString, qint32> types;
    {
        std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("SELECT MealTypeID, Name FROM MealType"));
        for (; !rs->IsEOF(); rs->MoveNext())
            types.insert(rs->Field(1).toString(), rs->Field(0).toInt());
    }
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(QStringLiteral("MealItem"), dbOpenTable);
    for (const MealRow& row : rows) {
        if (!readsAsDate(row.mealDate))
            throw DataError(dataerr::Engine, QStringLiteral("'%1' is not a date.").arg(row.mealDate));
        rs->AddNew();
        rs->SetField(QStringLiteral("MealID"), mealID);
        rs->SetField(QStringLiteral("MealTime"), QDateTime(vb::CDate(row.mealDate).date(), QTime(0, 0)));
        rs->SetField(QStringLiteral("MealTypeID"), types.value(row.mealType, -1));
        rs->SetField(QStringLiteral("RecipeID"), row.recipeID);
        // The cached name goes with the row: a book that is missing now cannot give it back.
        rs->SetField(QStringLiteral("RecipeName"), row.recipeName);
        rs->SetField(QStringLiteral("Notes"), row.notes);
        rs->SetField(QStringLiteral("RecipeDatabase"), row.recipeDatabase);
        rs->Update();
    }
}

void RefreshRecipeNames(clsDatabase& product, qint32 mealID, const QString& openBook)
{
    if (mealID < 0)
        return;
    const QStringList books = distinctBooks(product, QStringLiteral("WHERE MealID = %1").arg(mealID));
    BookLinks links(product, openBook);
    for (const QString& book : std::as_const(books)) {
        if (!links.use(book))
            continue;
        product.ExecuteNoMsg(QStringLiteral("UPDATE MealItem INNER JOIN Recipe ON MealItem.RecipeID = Recipe.RecipeID "
                                            "SET MealItem.RecipeName = Recipe.Name "
                                            "WHERE MealItem.MealID = %1 AND MealItem.RecipeDatabase = %2")
                                 .arg(mealID)
                                 .arg(mduLib::SqlTextLiteral(book)),
                             128);
    }
}

void BuildCurMealItems(clsDatabase& product, const QList<MealRow>& gridRows, const QString& openBook)
{
    run(product, QStringLiteral("DELETE FROM CurMealItem"));
    // One book at a time, so each book is linked once whatever the order of the rows.
    QStringList books;
    QHash<QString, QList<qint32>> recipes;
    for (const MealRow& row : gridRows) {
        if (row.recipeName.trimmed().isEmpty())
            break;
        if (!recipes.contains(row.recipeDatabase))
            books << row.recipeDatabase;
        recipes[row.recipeDatabase].append(row.recipeID);
    }
    BookLinks links(product, openBook);
    for (const QString& book : std::as_const(books)) {
        if (!links.use(book))
            continue;
        // A recipe planned twice gives its items twice, as the grid lists it twice.
        for (qint32 recipeID : recipes.value(book))
            product.ExecuteNoMsg(QStringLiteral("INSERT INTO CurMealItem (ProductID, RecipeID, Qty, RecipeDatabase) "
                                                "SELECT RecipeItem.ProductID, RecipeItem.RecipeID, RecipeItem.Qty, %1 "
                                                "FROM RecipeItem WHERE RecipeItem.RecipeID = %2 ORDER BY RecipeItem.RecipeItemID")
                                     .arg(mduLib::SqlTextLiteral(book))
                                     .arg(recipeID),
                                 128);
    }
}

QList<ItemLine> ReadCurMealItems(clsDatabase& product)
{
    QList<ItemLine> lines;
    std::unique_ptr<Recordset> rs = product.OpenRecordSetOrThrow(
        QStringLiteral("SELECT Product.Name, CurMealItem.Qty, QtyUnit.Name, Category.Name, Product.ProductID "
                       "FROM qryCurProductRecipeItem"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        ItemLine line;
        line.product = rs->Field(0).toString();
        line.qty = QString::number(rs->Field(1).toDouble());
        line.unit = rs->Field(2).toString();
        line.category = rs->Field(3).toString();
        line.productID = rs->Field(4).toInt();
        lines.append(line);
    }
    return lines;
}

void BuildRecipeProduct(clsDatabase& product, const QString& openBook)
{
    run(product, QStringLiteral("DELETE FROM RecipeProduct"));
    const QStringList books = distinctBooks(product, QString());
    {
        BookLinks links(product, openBook);
        for (const QString& book : std::as_const(books)) {
            if (!links.use(book))
                continue;
            // One statement per book: every meal row of that book, of every list, at once.
            product.ExecuteNoMsg(
                QStringLiteral("INSERT INTO RecipeProduct (ProductID, RecipeID, Qty, RecipeDatabase, MealID, MealDate, MealType) "
                               "SELECT RecipeItem.ProductID, MealItem.RecipeID, RecipeItem.Qty, MealItem.RecipeDatabase, "
                               "MealItem.MealID, MealItem.MealTime, MealType.Name "
                               "FROM (MealItem LEFT JOIN MealType ON MealItem.MealTypeID = MealType.MealTypeID) "
                               "INNER JOIN RecipeItem ON MealItem.RecipeID = RecipeItem.RecipeID "
                               "WHERE MealItem.RecipeDatabase = %1")
                    .arg(mduLib::SqlTextLiteral(book)),
                128);
        }
    }
    // The calendar parts are the program's own rule (weeks from Sunday, week 1 holding 1 January),
    // worked out once per date.
    QList<QDate> dates;
    {
        std::unique_ptr<Recordset> rs =
            product.OpenRecordSetOrThrow(QStringLiteral("SELECT DISTINCT MealDate FROM RecipeProduct"));
        for (; !rs->IsEOF(); rs->MoveNext())
            if (!rs->Field(0).isNull())
                dates << vb::CDate(rs->Field(0)).date();
    }
    for (const QDate& date : std::as_const(dates)) {
        const QDateTime when(date, QTime(0, 0));
        product.ExecuteNoMsg(QStringLiteral("UPDATE RecipeProduct SET Week = %1, [Month] = %2, [Year] = %3, MonthName = %4 "
                                            "WHERE MealDate = #%5#")
                                 .arg(mduLib::WeekOfYear(when))
                                 .arg(date.month())
                                 .arg(date.year())
                                 .arg(mduLib::SqlTextLiteral(monthName(date.month())))
                                 .arg(date.toString(QStringLiteral("MM/dd/yyyy"))),
                             128);
    }
}

QString NewRowDate(int row, const QString& startDate, const QString& previousDate, const QString& previousType,
                   const QDate& today)
{
    if (row <= 1) {
        const QString withYear = startDate.trimmed() + QStringLiteral("/") + QString::number(today.year());
        if (!startDate.trimmed().isEmpty() && readsAsDate(withYear))
            return DateText(vb::CDate(withYear).date());
        return DateText(today);
    }
    const QString previous = readsAsDate(previousDate) ? previousDate : DateText(today);
    if (previousType == QLatin1String("Dinner") || previousType == QLatin1String("Super"))
        return DateText(vb::CDate(previous).date().addDays(1));
    return previous;
}

} // namespace cw::mduMealPlan
