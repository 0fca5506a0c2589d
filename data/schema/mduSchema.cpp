#include "data/schema/mduSchema.h"

#include "data/Recordset.h"
#include "data/Engine.h"
#include "data/clsDatabase.h"
#include "lib/mduFiles.h"
#include "lib/ProgramVersion.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSql.h"
#include "lib/mduRtf.h"
#include "platform/Clock.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mduSchema {

using namespace cw::schema;

namespace {

QString joinPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

void removeDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Runs one statement; the failing statement is named in the error so a broken definition is found.
bool run(cw::clsDatabase& db, const QString& sql, QString* error)
{
    // A step that makes a saved query again drops it first; a file that never had it (made
    // before the query existed) has nothing to drop.
    if (sql.startsWith(QLatin1String("DROP VIEW "))) {
        QString name = sql.mid(10).trimmed();
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        if (db.Connection() && !db.Connection()->objectExists(name))
            return true;
    }
    if (db.ExecuteNoMsg(sql, 0))
        return true;
    setError(error, QStringLiteral("The statement failed: %1").arg(sql));
    return false;
}

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

QString ProductDatabaseFile(const QString& databasesFolder)
{
    return joinPath(databasesFolder, QStringLiteral("Cartwise.dat"));
}

QString BankDatabaseFile(const QString& databasesFolder)
{
    return joinPath(databasesFolder, QStringLiteral("Pennyroll.dat"));
}

QString LedgerDatabaseFile(const QString& databasesFolder)
{
    return joinPath(databasesFolder, QStringLiteral("Tallybook.dat"));
}

QString RecipesFolder(const QString& databasesFolder)
{
    return joinPath(databasesFolder, QStringLiteral("Recipes"));
}

QString DefaultRecipeBookFile(const QString& databasesFolder)
{
    return joinPath(RecipesFolder(databasesFolder), QStringLiteral("Dishlore/Dishlore.dat"));
}

QString RecipeTemplateFile(const QString& databasesFolder)
{
    return joinPath(RecipesFolder(databasesFolder), QStringLiteral("DishloreNew.dat"));
}

QStringList CreationStatements(DatabaseKind kind, int currentYear)
{
    return CreationStatements(kind, QDate(currentYear, 1, 1));
}

QStringList CreationStatements(DatabaseKind kind, const QDate& madeOn)
{
    const DatabaseSchema& schema = schemaOf(kind);
    QStringList out;
    for (const Table& t : schema.tables) {
        out << createTableSql(t);
        out << createIndexSql(t);
    }
    for (const View& v : schema.views) {
        if (!v.linked)
            out << createViewSql(v);
    }
    for (const Rows& r : shippedRows(kind, madeOn))
        out << insertSql(r);
    return out;
}

QStringList LinkedViewStatements(DatabaseKind kind)
{
    QStringList out;
    for (const View& v : schemaOf(kind).views) {
        if (v.linked)
            out << createViewSql(v);
    }
    return out;
}

QStringList LinkedProductTables(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Ledger:
        return {QStringLiteral("Category"), QStringLiteral("CategorySubGroup"), QStringLiteral("CategorySuperGroup")};
    case DatabaseKind::Recipe:
        return {QStringLiteral("Product"), QStringLiteral("QtyUnit"), QStringLiteral("Category")};
    default:
        return {};
    }
}

bool CreateDatabase(DatabaseKind kind, const QString& path, const QString& password, const QString& productDatabase,
                    QString* error, const QDate& madeOn)
{
    if (QFileInfo::exists(path)) {
        setError(error, QStringLiteral("The database %1 exists already.").arg(path));
        return false;
    }
    // Built under another name and renamed after the commit: a crash half-way leaves no file that
    // the next start would take for a complete database.
    const QString building = path + QStringLiteral(".new");
    removeDatabaseFiles(building);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("The folder of %1 cannot be made.").arg(path));
        return false;
    }
    if (!cw::clsDatabase::CreateNewDatabase(building, password, error))
        return false;

    bool ok = false;
    {
        cw::clsDatabase db;
        if (!db.OpenTheDatabase(building, QStringLiteral("Admin"), password)) {
            setError(error, QStringLiteral("The new database %1 cannot be opened.").arg(building));
        } else {
            try {
                db.BeginTrans();
                ok = true;
                for (const QString& sql : CreationStatements(kind, madeOn.isValid() ? madeOn : cw::today())) {
                    if (!run(db, sql, error)) {
                        ok = false;
                        break;
                    }
                }
                if (ok)
                    db.CommitTrans();
                else
                    db.RollBack();
                // Links cannot be made inside a transaction; the file still has its temporary name,
                // so a failure here leaves nothing behind either.
                const QStringList linkedViews = LinkedViewStatements(kind);
                if (ok && !linkedViews.isEmpty() && !productDatabase.isEmpty()) {
                    for (const QString& table : LinkedProductTables(kind))
                        db.LinkExternalDatabase(productDatabase, table);
                    for (const QString& sql : linkedViews) {
                        if (!run(db, sql, error)) {
                            ok = false;
                            break;
                        }
                    }
                    // The file keeps the saved queries but no link: a link names the product file by
                    // its path, which is wrong as soon as the household is copied or moved. The
                    // start-up links the tables again, which brings the queries back.
                    for (const QString& table : LinkedProductTables(kind)) {
                        if (ok && !run(db, QStringLiteral("DROP TABLE [%1]").arg(table), error))
                            ok = false;
                    }
                }
            } catch (const cw::DataError& e) {
                ok = false;
                setError(error, e.description);
                if (db.TransactionLevel() > 0)
                    db.RollBack();
            }
        }
        db.CloseDatabase();
    }
    if (!ok) {
        removeDatabaseFiles(building);
        return false;
    }
    removeDatabaseFiles(path);
    if (!QFile::rename(building, path)) {
        setError(error, QStringLiteral("The new database cannot be renamed to %1.").arg(path));
        removeDatabaseFiles(building);
        return false;
    }
    return true;
}

bool CreateProductDatabase(const QString& path, const QString& password, QString* error)
{
    return CreateDatabase(DatabaseKind::Product, path, password, QString(), error);
}

bool CreateBankDatabase(const QString& path, const QString& password, QString* error)
{
    return CreateDatabase(DatabaseKind::Bank, path, password, QString(), error);
}

bool CreateLedgerDatabase(const QString& path, const QString& password, const QString& productDatabase, QString* error)
{
    return CreateDatabase(DatabaseKind::Ledger, path, password, productDatabase, error);
}

QString RecipeBookProblem(const QString& path)
{
    const std::vector<cw::schema::Table>& tables = cw::schema::recipeSchema().tables;
    QStringList names;
    for (const cw::schema::Table& table : tables)
        names << QString::fromLatin1(table.name);
    const QHash<QString, QStringList> held = cw::engine::tableColumns(path, names);
    QStringList missing;
    for (const char* required : {"Recipe", "RecipeItem"})
        if (!held.contains(QString::fromLatin1(required).toLower()))
            missing << QString::fromLatin1(required);
    if (!missing.isEmpty())
        return QStringLiteral("%1 holds no recipes (it has no %2 table).")
            .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral(" or ")));
    // A table a book lacks is one an older book did without; a table it has must have every column.
    for (const cw::schema::Table& table : tables) {
        const QString name = QString::fromLatin1(table.name);
        const auto found = held.constFind(name.toLower());
        if (found == held.constEnd())
            continue;
        QStringList lacking;
        for (const cw::schema::Column& column : table.columns)
            if (!found->contains(QString::fromLatin1(column.name), Qt::CaseInsensitive))
                lacking << QString::fromLatin1(column.name);
        if (lacking.isEmpty())
            continue;
        // A few names are enough to see what is wrong, and keep the box within the screen.
        constexpr int kNamed = 4;
        QString named = lacking.mid(0, kNamed).join(QStringLiteral(", "));
        if (lacking.size() > kNamed)
            named += QStringLiteral(" and %1 more").arg(lacking.size() - kNamed);
        return QStringLiteral("%1 is no recipe book of Cartwise: its %2 table lacks the column%3 %4.")
            .arg(QDir::toNativeSeparators(path), name, lacking.size() == 1 ? QString() : QStringLiteral("s"), named);
    }
    return QString();
}

bool CreateRecipeDatabase(const QString& path, const QString& password, const QString& productDatabase, QString* error)
{
    return CreateDatabase(DatabaseKind::Recipe, path, password, productDatabase, error);
}

EnsureResult EnsureDatabases(const QString& databasesFolder, const QString& password, const QDate& madeOn)
{
    EnsureResult result;
    const QString product = ProductDatabaseFile(databasesFolder);
    const struct {
        DatabaseKind kind;
        QString path;
    } files[] = {
        {DatabaseKind::Product, product},
        {DatabaseKind::Bank, BankDatabaseFile(databasesFolder)},
        {DatabaseKind::Ledger, LedgerDatabaseFile(databasesFolder)},
        {DatabaseKind::Recipe, DefaultRecipeBookFile(databasesFolder)},
        {DatabaseKind::Recipe, RecipeTemplateFile(databasesFolder)},
    };
    for (const auto& f : files) {
        if (QFileInfo::exists(f.path))
            continue;
        QString error;
        if (!CreateDatabase(f.kind, f.path, password, product, &error, madeOn)) {
            result.ok = false;
            result.error = error;
            return result;
        }
        result.created << f.path;
    }
    return result;
}

namespace {

QString bankControlAccount()
{
    return QStringLiteral("INSERT INTO GLAccount (Name, Description, GLAccountNumber, GLAccountTypeID, GLAccountClassID) "
                          "SELECT 'Bank Control', 'Statement totals of the bank accounts', '1050', 0, 5 FROM System "
                          "WHERE SystemID = 1 AND NOT EXISTS (SELECT * FROM GLAccount WHERE Name = 'Bank Control')");
}

// The account index of the postings gains Amount (1.09), then Year (1.12), so that every
// account's balance, and its balance before a year, is summed from the index alone. Made again
// under its old name rather than beside it: the step then also runs on a ledger that has it
// already, and the new index serves every lookup the old one did.
QStringList ledgerBalanceIndex()
{
    QStringList out{QStringLiteral("DROP INDEX [GLAccountID] ON [GLAccountTransaction]")};
    if (const cw::schema::Table* postings = cw::schema::findTable(QStringLiteral("GLAccountTransaction")))
        for (const QString& sql : cw::schema::createIndexSql(*postings))
            if (sql.startsWith(QLatin1String("CREATE INDEX [GLAccountID] ")))
                out << sql;
    return out;
}

// The index of that name on the table as a new file has it, made only where the file lacks it, so
// the step that adds it also runs on a file that has it.
QStringList missingIndex(cw::clsDatabase& db, const QString& tableName, const QString& name)
{
    try {
        std::unique_ptr<cw::Recordset> rows = db.OpenRecordSetOrThrow(tableName, 1);
        rows->SetIndex(name);
        return {};
    } catch (const cw::DataError&) {
    }
    QStringList out;
    if (const cw::schema::Table* table = cw::schema::findTable(tableName))
        for (const QString& sql : cw::schema::createIndexSql(*table))
            if (sql.startsWith(QStringLiteral("CREATE INDEX [%1] ").arg(name)))
                out << sql;
    return out;
}

// The column as a new file has it, added only where the table lacks it: a file that has it
// already (the step run again, or the column added by an earlier program) keeps it and what it
// holds. A table that does not open (a file that is not a whole household) needs nothing either.
QStringList missingColumn(cw::clsDatabase& db, const QString& tableName, const QString& column, const QString& type)
{
    std::unique_ptr<cw::Recordset> rs;
    db.OpenRecordSet(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tableName), rs, 4);
    if (!rs || rs->FieldIndex(column) >= 0)
        return {};
    return {QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] %3").arg(tableName, column, type)};
}

// A saved query of the product file made again as a new file has it. It is dropped first, as a
// query cannot change in place; a file that never had it (run() passes over that drop) gains it.
QStringList productViewAgain(const QString& name)
{
    QStringList out;
    for (const View& view : productSchema().views)
        if (QLatin1String(view.name) == name)
            out << QStringLiteral("DROP VIEW [%1]").arg(name) << createViewSql(view);
    return out;
}

// The postings' index by account, source and description (1.13), as a new ledger has it: the
// descriptions a window wrote on an account are listed from it alone.
QStringList ledgerSourceIndex(cw::clsDatabase& db)
{
    return missingIndex(db, QStringLiteral("GLAccountTransaction"), QStringLiteral("GLAccountSource"));
}

// The register work table's index by key (1.15): the bank window shows a long register's first
// lines, and writes back a line the user leaves, without reading every line of the table.
QStringList registerBufferIndex(cw::clsDatabase& db)
{
    return missingIndex(db, QStringLiteral("BankTransactionBuffer"), QStringLiteral("BankAccountTransactionID"));
}

// A recipe's description is rich text, whose header alone takes some 150 of the 255 characters
// the column held: it becomes a memo. A column cannot change its type in place, so the texts
// move to a new column and back, which keeps the table, its keys and its counter; the saved
// queries that name the table's columns are made again around it, as a new book has them.
QStringList recipeDescriptionMemo()
{
    QStringList views;
    for (const QString& sql : CreationStatements(DatabaseKind::Recipe, 2000))
        if (sql.startsWith(QLatin1String("CREATE VIEW ")))
            views << sql;
    QStringList out;
    for (const QString& view : views)
        out << QStringLiteral("DROP VIEW ") + view.section(u' ', 2, 2);
    out << QStringLiteral("ALTER TABLE [Recipe] ADD COLUMN [DescriptionMemo] MEMO")
        << QStringLiteral("UPDATE [Recipe] SET [DescriptionMemo] = [Description]")
        << QStringLiteral("ALTER TABLE [Recipe] DROP COLUMN [Description]")
        << QStringLiteral("ALTER TABLE [Recipe] ADD COLUMN [Description] MEMO")
        << QStringLiteral("UPDATE [Recipe] SET [Description] = [DescriptionMemo]")
        << QStringLiteral("ALTER TABLE [Recipe] DROP COLUMN [DescriptionMemo]");
    return out + views;
}

// Message boards remember which database a generated message came from. Files of the previous
// version got the column only when messages were first generated into them, so some have it
// already (with the user's messages in it): add it only where it is missing.
QStringList messageBoardDatabaseColumn(cw::clsDatabase& db)
{
    return missingColumn(db, QStringLiteral("MessageBoard"), QStringLiteral("DefaultMessageDatabase"),
                         QStringLiteral("TEXT(20)"));
}

// The purchased item window's filter tables, made where a file lacks them, their rows added where
// missing, and the restock query made again where the file has it (a new household's wording).
QStringList purchasedItemWindowStep(cw::clsDatabase& db)
{
    QStringList out;
    for (const char* name : {"PurchaseHistoryPeriod", "PurchaseRequiredDays"}) {
        if (db.TableExists(QLatin1String(name)))
            continue;
        const Table* table = findTable(QLatin1String(name));
        out << createTableSql(*table) << createIndexSql(*table);
    }
    out << cw::schema::purchasedItemWindowUpdate();
    bool hasView = false;
    try {
        db.OpenRecordSetOrThrow(QStringLiteral("SELECT * FROM qryPurchaseItemTaking WHERE 1 = 0"));
        hasView = true;
    } catch (const cw::DataError&) {
        hasView = false;
    }
    if (hasView)
        out << productViewAgain(QStringLiteral("qryPurchaseItemTaking"));
    return out;
}

// A meal list's start day was kept as the user's locale wrote it ("17.12" in German, "12/17" in
// the United States), so a list meant another day, or none, once read in another locale; it is
// kept as "dd/mm" now (1.19). Each text is read as the program read it so far, in the locale of
// the user who starts the update, the one it was typed in; a text that reads as no day is the
// user's own and stays as it is.
QStringList mealStartDays(cw::clsDatabase& db)
{
    QStringList out;
    std::unique_ptr<cw::Recordset> rows =
        db.OpenRecordSetOrThrow(QStringLiteral("SELECT MealID, StartDate FROM Meal WHERE StartDate IS NOT NULL"));
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QString text = rows->Field(1).toString();
        const QString stored = cw::mduLib::StoredStartDay(text, cw::today());
        if (stored != text)
            out << QStringLiteral("UPDATE Meal SET StartDate = %1 WHERE MealID = %2")
                       .arg(quoted(stored))
                       .arg(rows->Field(0).toLongLong());
    }
    return out;
}

// A meal list's shopping items show the unit their recipe gives the quantity in, not the
// product's own unit (two cans are not two of the recipe's "each"): the work table keeps the
// recipe item's unit and its query names that unit. The table is rebuilt at every showing, so
// its rows need no value; a file without the table (not a whole household) needs nothing.
QStringList mealItemUnits(cw::clsDatabase& db)
{
    if (!db.TableExists(QStringLiteral("CurMealItem")))
        return {};
    return missingColumn(db, QStringLiteral("CurMealItem"), QStringLiteral("QtyUnitID"), QStringLiteral("SHORT"))
        + productViewAgain(QStringLiteral("qryCurProductRecipeItem"));
}

// A shopping list's line keeps its product's ID, so a product renamed in another window while
// the list shows it stays the line's product (1.21): the work table gains the column where it
// lacks it and the query of the lines' shopping items joins by it. Rows the table holds (a list
// kept from a run that ended without closing it) take the ID of the product of their name; a
// row with an ID keeps it, and a name the catalogue lacks stays without one, made when the list
// is saved as before.
QStringList shoppingListLineProducts(cw::clsDatabase& db)
{
    if (!db.TableExists(QStringLiteral("ShoppingListBuffer")))
        return {};
    QStringList out =
        missingColumn(db, QStringLiteral("ShoppingListBuffer"), QStringLiteral("ProductID"), QStringLiteral("LONG"));
    out << QStringLiteral("UPDATE ShoppingListBuffer SET ProductID = (SELECT Min(p.ProductID) FROM Product AS p "
                          "WHERE p.Name = ShoppingListBuffer.ShoppingItem) WHERE ProductID IS NULL");
    return out + productViewAgain(QStringLiteral("qryShoppingListBufferShoppingItem"));
}

// A meal row names its recipe book relative to the household's recipe folder (1.22), so that a
// household copied, restored or moved elsewhere reads its own books, not those of the folder it
// came from, and keeps them when that folder has gone. Earlier versions kept the book's full path:
// a path into this household's recipe folder (the "Recipes" folder beside this file) becomes
// "<book>/<file>". Any other path, another household's recipe folder included, names no book of
// this household's: it stays as it is, read as before, and a book missing there is said when the
// plan shows. (The first 1.22 took any ".../Recipes/<book>/<file>" for the household's own; what
// it re-pointed cannot be told from the household afterwards, so 1.23 leaves it.)
QStringList mealItemBooks(cw::clsDatabase& db)
{
    if (!db.TableExists(QStringLiteral("MealItem")))
        return {};
    const QString recipes = RecipesFolder(QFileInfo(db.DatabaseLongName()).absolutePath());
    QStringList out;
    std::unique_ptr<cw::Recordset> rows = db.OpenRecordSetOrThrow(
        QStringLiteral("SELECT DISTINCT RecipeDatabase FROM MealItem WHERE RecipeDatabase IS NOT NULL"));
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QString full = rows->Field(0).toString();
        const QString stored = cw::mduLib::HouseholdBookOfFullPath(full, recipes);
        if (!stored.isEmpty())
            out << QStringLiteral("UPDATE MealItem SET RecipeDatabase = %1 WHERE RecipeDatabase = %2").arg(quoted(stored), quoted(full));
    }
    return out;
}

// A meal list's start day becomes a date (1.23): kept as text, "dd/mm" (with "/yyyy" when a year
// was named), it was read in the year of the day it was read and showed in each locale's form of a
// day and month. Each text becomes the date the program read it as so far: a day and month in the
// year the update runs, a whole date as it is. A text that reads as no date (the user's own words,
// or 29/02 in a year without one) cannot be a date: it goes to the end of the list's notes as
// "Start Date: <text>", so nothing is lost, and the start day is left empty. A column that is a
// date already (a file of this version) is left alone. The column cannot change its type in place:
// it moves through a new column and back, and the saved query over the table is made again round it.
QStringList mealStartDates(cw::clsDatabase& db)
{
    if (!db.TableExists(QStringLiteral("Meal")))
        return {};
    {
        std::unique_ptr<cw::Recordset> shape;
        db.OpenRecordSet(QStringLiteral("SELECT StartDate FROM Meal WHERE 1 = 0"), shape, 4);
        if (!shape || shape->FieldType(0) == cw::dbDate)
            return {};
    }
    const QDate today = cw::today();
    QStringList dates;
    QStringList notes;
    std::unique_ptr<cw::Recordset> rows = db.OpenRecordSetOrThrow(
        QStringLiteral("SELECT MealID, StartDate, Notes FROM Meal WHERE StartDate IS NOT NULL"));
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const qint64 id = rows->Field(0).toLongLong();
        const QString text = rows->Field(1).toString();
        QDate date;
        if (cw::mduLib::ReadStoredStartDay(text, today, date))
            dates << QStringLiteral("UPDATE Meal SET StartDay = %1 WHERE MealID = %2").arg(cw::mduLib::SqlDateLiteral(date)).arg(id);
        else if (!text.trimmed().isEmpty())
            notes << QStringLiteral("UPDATE Meal SET Notes = %1 WHERE MealID = %2")
                         .arg(quoted(cw::mduRtf::WithParagraphAdded(rows->Field(2).toString(),
                                                                   QStringLiteral("Start Date: ") + text)))
                         .arg(id);
    }
    QStringList out = productViewAgain(QStringLiteral("qryMealItem"));
    const QString view = out.takeLast();
    out << QStringLiteral("ALTER TABLE [Meal] ADD COLUMN [StartDay] DATETIME") << dates << notes
        << QStringLiteral("ALTER TABLE [Meal] DROP COLUMN [StartDate]")
        << QStringLiteral("ALTER TABLE [Meal] ADD COLUMN [StartDate] DATETIME")
        << QStringLiteral("UPDATE [Meal] SET [StartDate] = [StartDay]")
        << QStringLiteral("ALTER TABLE [Meal] DROP COLUMN [StartDay]") << view;
    return out;
}

// The product search lists its finds under their category sub groups, which qryProduct does not
// read: the shipped "Products" source moves to the view made for it. A source the household
// changed or added keeps what it names.
QStringList productSearchSource()
{
    QStringList out = productViewAgain(QStringLiteral("qryProductSearch"));
    out << QStringLiteral("UPDATE [SearchSource] SET [SearchSource] = 'qryProductSearch' "
                          "WHERE [SearchSourceID] = 1 AND [Name] = 'Products' AND [SearchSource] = 'qryProduct'");
    return out + cw::schema::productSearchSummaryUpdate();
}

// The classification queries of a book gain the recipe texts a recipe search's conditions name;
// a saved query cannot change in place, so each is made again as a new book has it.
QStringList recipeClassificationTexts()
{
    QStringList out;
    for (const QString& sql : CreationStatements(DatabaseKind::Recipe, 2000)) {
        if (!sql.startsWith(QLatin1String("CREATE VIEW [qryRecipe")))
            continue;
        const QString name = sql.section(u' ', 2, 2);
        static const QStringList classified = {"[qryRecipeCuisine]", "[qryRecipeCourse]", "[qryRecipeCookingMethod]",
                                               "[qryRecipeSpecialDiet]", "[qryRecipeSeasonOccasion]"};
        if (classified.contains(name))
            out << QStringLiteral("DROP VIEW ") + name << sql;
    }
    return out;
}

} // namespace

const std::vector<UpdateScript>& UpdateScripts()
{
    // Households made before purchase lines kept their total: the line total is worked out once
    // from the prices, as the purchase window computes it.
    static const std::vector<UpdateScript> scripts{
        {DatabaseKind::Product, "0.9.0", "1.0.0",
         {QStringLiteral("ALTER TABLE [PurchaseDetail] ADD COLUMN [Total] DOUBLE"),
          QStringLiteral("UPDATE [PurchaseDetail] SET [Total] = [Qty] * IIf([SpecialPrice] <> 0, [SpecialPrice], "
                         "[NormalPrice])")}},
        {DatabaseKind::Bank, "0.9.0", "1.0.0", {}},
        {DatabaseKind::Ledger, "0.9.0", "1.0.0", {}},
        {DatabaseKind::Recipe, "0.9.0", "1.0.0", {}},
        // 1.01: the ledger's own account for bank statement totals (start-up then points the
        // defaults file's "Control Bank Account" at it). Added only when no account has its name.
        // The 0.9 step above wrote the version as "1.0.0"; such a household continues from there.
        {DatabaseKind::Product, "1.0.0", "1.01", {}},
        {DatabaseKind::Bank, "1.0.0", "1.01", {}},
        {DatabaseKind::Ledger, "1.0.0", "1.01", {bankControlAccount()}},
        {DatabaseKind::Recipe, "1.0.0", "1.01", {}},
        {DatabaseKind::Product, "1.00", "1.01", {}},
        {DatabaseKind::Bank, "1.00", "1.01", {}},
        {DatabaseKind::Ledger, "1.00", "1.01", {bankControlAccount()}},
        {DatabaseKind::Recipe, "1.00", "1.01", {}},
        // 1.02: the catalogue windows' summaries, added without touching the household's own rows.
        {DatabaseKind::Product, "1.01", "1.02", cw::schema::catalogueWindowSummaryUpdate()},
        {DatabaseKind::Bank, "1.01", "1.02", {}},
        {DatabaseKind::Ledger, "1.01", "1.02", {}},
        {DatabaseKind::Recipe, "1.01", "1.02", {}},
        // 1.03: a recipe's description becomes a memo (see recipeDescriptionMemo).
        {DatabaseKind::Product, "1.02", "1.03", {}},
        {DatabaseKind::Bank, "1.02", "1.03", {}},
        {DatabaseKind::Ledger, "1.02", "1.03", {}},
        {DatabaseKind::Recipe, "1.02", "1.03", recipeDescriptionMemo()},
        // 1.04: the ledger windows' summaries select by the record's name.
        {DatabaseKind::Product, "1.03", "1.04", {}},
        {DatabaseKind::Bank, "1.03", "1.04", {}},
        {DatabaseKind::Ledger, "1.03", "1.04", cw::schema::ledgerWindowSummaryUpdate()},
        {DatabaseKind::Recipe, "1.03", "1.04", {}},
        // 1.05: the shopping list window's summaries about the stored list shown.
        {DatabaseKind::Product, "1.04", "1.05", cw::schema::shoppingListSummaryUpdate()},
        {DatabaseKind::Bank, "1.04", "1.05", {}},
        {DatabaseKind::Ledger, "1.04", "1.05", {}},
        {DatabaseKind::Recipe, "1.04", "1.05", {}},
        // 1.06: the meal organizer's summaries over the planned recipes' products.
        {DatabaseKind::Product, "1.05", "1.06", cw::schema::mealWindowSummaryUpdate()},
        {DatabaseKind::Bank, "1.05", "1.06", {}},
        {DatabaseKind::Ledger, "1.05", "1.06", {}},
        {DatabaseKind::Recipe, "1.05", "1.06", {}},
        // 1.07: every message board remembers the database of its generated messages.
        {DatabaseKind::Product, "1.06", "1.07", {}, messageBoardDatabaseColumn},
        {DatabaseKind::Bank, "1.06", "1.07", {}},
        {DatabaseKind::Ledger, "1.06", "1.07", {}},
        {DatabaseKind::Recipe, "1.06", "1.07", {}},
        // 1.08: the purchase window's summaries select by the purchase's ID ("??") or its name ("?");
        // the notice of an exported document that no program opened.
        {DatabaseKind::Product, "1.07", "1.08",
         cw::schema::purchaseWindowSummaryUpdate() + cw::schema::documentMessageUpdate()},
        {DatabaseKind::Bank, "1.07", "1.08", cw::schema::documentMessageUpdate()},
        {DatabaseKind::Ledger, "1.07", "1.08", cw::schema::documentMessageUpdate()},
        {DatabaseKind::Recipe, "1.07", "1.08", cw::schema::documentMessageUpdate()},
        // 1.09: the ledger's balance index (see ledgerBalanceIndex).
        {DatabaseKind::Product, "1.08", "1.09", {}},
        {DatabaseKind::Bank, "1.08", "1.09", {}},
        {DatabaseKind::Ledger, "1.08", "1.09", ledgerBalanceIndex()},
        {DatabaseKind::Recipe, "1.08", "1.09", {}},
        // 1.10: the purchased item window's filter lists, its wording of a planned purchase and its
        // summary by the product's name.
        {DatabaseKind::Product, "1.09", "1.10", {}, purchasedItemWindowStep},
        {DatabaseKind::Bank, "1.09", "1.10", {}},
        {DatabaseKind::Ledger, "1.09", "1.10", {}},
        {DatabaseKind::Recipe, "1.09", "1.10", {}},
        // 1.11: the product search's source view; the recipe texts in a book's classification queries.
        {DatabaseKind::Product, "1.10", "1.11", productSearchSource()},
        {DatabaseKind::Bank, "1.10", "1.11", {}},
        {DatabaseKind::Ledger, "1.10", "1.11", {}},
        {DatabaseKind::Recipe, "1.10", "1.11", recipeClassificationTexts()},
        // 1.12: the ledger's balance index gains the year (see ledgerBalanceIndex).
        {DatabaseKind::Product, "1.11", "1.12", {}},
        {DatabaseKind::Bank, "1.11", "1.12", {}},
        {DatabaseKind::Ledger, "1.11", "1.12", ledgerBalanceIndex()},
        {DatabaseKind::Recipe, "1.11", "1.12", {}},
        // 1.13: the postings' index by account and source (see ledgerSourceIndex).
        {DatabaseKind::Product, "1.12", "1.13", {}},
        {DatabaseKind::Bank, "1.12", "1.13", {}},
        {DatabaseKind::Ledger, "1.12", "1.13", {}, ledgerSourceIndex},
        {DatabaseKind::Recipe, "1.12", "1.13", {}},
        // 1.14: no change to the databases; the household's help pages are brought up to date
        // at start (mduCartwise::RefreshShippedHelpPages).
        {DatabaseKind::Product, "1.13", "1.14", {}},
        {DatabaseKind::Bank, "1.13", "1.14", {}},
        {DatabaseKind::Ledger, "1.13", "1.14", {}},
        {DatabaseKind::Recipe, "1.13", "1.14", {}},
        // 1.15: the register work table's index by key (see registerBufferIndex).
        {DatabaseKind::Product, "1.14", "1.15", {}},
        {DatabaseKind::Bank, "1.14", "1.15", {}, registerBufferIndex},
        {DatabaseKind::Ledger, "1.14", "1.15", {}},
        {DatabaseKind::Recipe, "1.14", "1.15", {}},
        // 1.16: the shipped default message of the lists not purchased yet gives their number.
        {DatabaseKind::Product, "1.15", "1.16", cw::schema::unpurchasedListsMessageUpdate()},
        {DatabaseKind::Bank, "1.15", "1.16", {}},
        {DatabaseKind::Ledger, "1.15", "1.16", {}},
        {DatabaseKind::Recipe, "1.15", "1.16", {}},
        // 1.17: no change to the databases; the mended help pages (links that showed their
        // markup, the buttons named as they read) reach the household at start.
        {DatabaseKind::Product, "1.16", "1.17", {}},
        {DatabaseKind::Bank, "1.16", "1.17", {}},
        {DatabaseKind::Ledger, "1.16", "1.17", {}},
        {DatabaseKind::Recipe, "1.16", "1.17", {}},
        // 1.18: no change to the databases; the defaults file names the bank account of each
        // ledger account tied to one, so that its postings write their bank rows.
        {DatabaseKind::Product, "1.17", "1.18", {}},
        {DatabaseKind::Bank, "1.17", "1.18", {}},
        {DatabaseKind::Ledger, "1.17", "1.18", {}},
        {DatabaseKind::Recipe, "1.17", "1.18", {}},
        // 1.19: the meal lists' start days in one form (see mealStartDays).
        {DatabaseKind::Product, "1.18", "1.19", {}, mealStartDays},
        {DatabaseKind::Bank, "1.18", "1.19", {}},
        {DatabaseKind::Ledger, "1.18", "1.19", {}},
        {DatabaseKind::Recipe, "1.18", "1.19", {}},
        // 1.20: a meal list's shopping items in their recipes' units (see mealItemUnits).
        {DatabaseKind::Product, "1.19", "1.20", {}, mealItemUnits},
        {DatabaseKind::Bank, "1.19", "1.20", {}},
        {DatabaseKind::Ledger, "1.19", "1.20", {}},
        {DatabaseKind::Recipe, "1.19", "1.20", {}},
        // 1.21: a shopping list's lines keep their products' IDs (see shoppingListLineProducts).
        {DatabaseKind::Product, "1.20", "1.21", {}, shoppingListLineProducts},
        {DatabaseKind::Bank, "1.20", "1.21", {}},
        {DatabaseKind::Ledger, "1.20", "1.21", {}},
        {DatabaseKind::Recipe, "1.20", "1.21", {}},
        // 1.22: a meal row's recipe book relative to the household's recipe folder (see
        // mealItemBooks); the mended help pages reach the household at start.
        {DatabaseKind::Product, "1.21", "1.22", {}, mealItemBooks},
        {DatabaseKind::Bank, "1.21", "1.22", {}},
        {DatabaseKind::Ledger, "1.21", "1.22", {}},
        {DatabaseKind::Recipe, "1.21", "1.22", {}},
        // 1.23: a meal list's start day is a date (see mealStartDates).
        {DatabaseKind::Product, "1.22", "1.23", {}, mealStartDates},
        {DatabaseKind::Bank, "1.22", "1.23", {}},
        {DatabaseKind::Ledger, "1.22", "1.23", {}},
        {DatabaseKind::Recipe, "1.22", "1.23", {}},
    };
    return scripts;
}

bool UpdateDatabase(cw::clsDatabase& db, DatabaseKind kind, QString* error)
{
    return UpdateDatabase(db, kind, UpdateScripts(), error);
}

bool UpdateDatabase(cw::clsDatabase& db, DatabaseKind kind, const std::vector<UpdateScript>& scripts, QString* error)
{
    auto currentVersion = [&db]() -> QString {
        std::unique_ptr<cw::Recordset> rs;
        if (!db.OpenRecordSet(QStringLiteral("SELECT Version FROM System WHERE SystemID = 1"), rs, 4))
            return QString();
        return rs->Field(0).toString().trimmed();
    };
    try {
        for (;;) {
            const QString version = currentVersion();
            const UpdateScript* next = nullptr;
            for (const UpdateScript& s : scripts) {
                if (s.kind == kind && version == QLatin1String(s.fromVersion)) {
                    next = &s;
                    break;
                }
            }
            if (!next)
                return true;
            db.BeginTrans();
            bool ok = true;
            QStringList statements = next->statements;
            if (next->statementsFor)
                statements += next->statementsFor(db);
            for (const QString& sql : statements) {
                if (!run(db, sql, error)) {
                    ok = false;
                    break;
                }
            }
            if (ok) {
                ok = run(db,
                         QStringLiteral("UPDATE System SET Version = %1, LastUpdateDate = Date() WHERE SystemID = 1")
                             .arg(quoted(QLatin1String(next->toVersion))),
                         error);
            }
            if (!ok) {
                db.RollBack();
                return false;
            }
            db.CommitTrans();
        }
    } catch (const cw::DataError& e) {
        setError(error, e.description);
        if (db.TransactionLevel() > 0)
            db.RollBack();
        return false;
    }
}

} // namespace mduSchema
