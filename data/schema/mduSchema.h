#pragma once

#include "data/schema/SchemaModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace cw {
class clsDatabase;
}

// Creates the household's databases and keeps them at the program's version.
//
// Guarantees:
// - A database file is made whole or not at all: its tables, indexes, saved queries and rows are
//   written in one transaction into a file under a temporary name, which takes its real name only
//   after the commit. A failure leaves no file behind, so the next start tries again.
// - An existing file is never created again or emptied: EnsureDatabases makes only what is missing.
// - Update scripts run in one transaction per database; a failing script leaves the database as it
//   was (rows and version), and the start-up sees the old version.

namespace mduSchema {

using cw::schema::DatabaseKind;

// File names inside the databases folder (<home>/Databases/).
QString ProductDatabaseFile(const QString& databasesFolder);   // Cartwise.dat
QString BankDatabaseFile(const QString& databasesFolder);      // Pennyroll.dat
QString LedgerDatabaseFile(const QString& databasesFolder);    // Tallybook.dat
QString RecipesFolder(const QString& databasesFolder);         // Recipes/ (one sub-folder per book)
QString DefaultRecipeBookFile(const QString& databasesFolder); // Recipes/Dishlore/Dishlore.dat
// The template every new book is copied from. It lies in the recipes folder itself, not in a book
// folder, so the list of books (every .dat of every sub-folder) never shows it.
QString RecipeTemplateFile(const QString& databasesFolder);    // Recipes/DishloreNew.dat

// The Jet statements that make a database of that kind, in order: tables, indexes, saved queries
// (those that read no linked table) and shipped rows, for a household made on `madeOn`.
QStringList CreationStatements(DatabaseKind kind, const QDate& madeOn);
// As above for a household made on 1 January of `currentYear`.
QStringList CreationStatements(DatabaseKind kind, int currentYear);

// Saved queries that read tables of another file (the category sub groups in the ledger, the
// product tables in a recipe book): their CREATE VIEW texts, to be run after the link.
QStringList LinkedViewStatements(DatabaseKind kind);

// The product tables that the ledger and recipe databases read through links.
QStringList LinkedProductTables(DatabaseKind kind);

// Make one database file at `path` with the given database password. False, with `error` set, when
// the file exists already or cannot be made; nothing is left behind on failure. The ledger and the
// recipe databases link the product tables they read from `productDatabase`; without it their
// saved queries over those tables are left out (the link made later by the start-up needs them).
// `madeOn` is the household's first day (an invalid date: today).
bool CreateDatabase(DatabaseKind kind, const QString& path, const QString& password,
                    const QString& productDatabase = QString(), QString* error = nullptr, const QDate& madeOn = {});
bool CreateProductDatabase(const QString& path, const QString& password, QString* error = nullptr);
bool CreateBankDatabase(const QString& path, const QString& password, QString* error = nullptr);
bool CreateLedgerDatabase(const QString& path, const QString& password, const QString& productDatabase,
                          QString* error = nullptr);
bool CreateRecipeDatabase(const QString& path, const QString& password, const QString& productDatabase,
                          QString* error = nullptr);

// Why the file at `path` holds no recipe book this program can read, for one box: it lacks the
// Recipe or RecipeItem table, or a recipe table it has lacks columns a book of this version has
// (another program's file of the same table names; the program would stop at the first column
// it reads). Empty when it is one. Only the tables' columns are read; damage and the password are
// clsDatabase::CheckCopy's.
QString RecipeBookProblem(const QString& path);

struct EnsureResult {
    bool ok = true;
    QStringList created;   // paths of the files made by this call
    QString error;
};

// Makes, in `databasesFolder`, every database file that is missing: the product, accounts and ledger
// databases, the default recipe book and the recipe-book template. Existing files are left alone.
EnsureResult EnsureDatabases(const QString& databasesFolder, const QString& password, const QDate& madeOn = {});

// Update scripts: each moves a database of one kind from one version text (System.Version) to the
// next. The start-up runs them before it compares the version with the program's.
struct UpdateScript {
    DatabaseKind kind;
    const char* fromVersion;
    const char* toVersion;
    QStringList statements;   // Jet SQL, run in order
    // Statements worked out from the file as it is, run after `statements` in the same
    // transaction: for a change some files of the previous version already carry.
    QStringList (*statementsFor)(cw::clsDatabase& db) = nullptr;
};
const std::vector<UpdateScript>& UpdateScripts();

// Runs, in order, the scripts of `kind` that continue from the database's version, each in its own
// transaction together with the new System.Version and LastUpdateDate. Returns false after the
// first failing script (the database keeps the version it had before that script).
bool UpdateDatabase(cw::clsDatabase& db, DatabaseKind kind, QString* error = nullptr);
bool UpdateDatabase(cw::clsDatabase& db, DatabaseKind kind, const std::vector<UpdateScript>& scripts,
                    QString* error = nullptr);

} // namespace mduSchema
