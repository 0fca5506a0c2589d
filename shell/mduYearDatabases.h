#pragma once

#include <QString>
#include <QStringList>

// Year databases: the databases of an earlier year, kept in a backup set (the end-of-year run
// backs up before it carries the balances forward), opened in place of the current ones to look
// things up, and left again for the current ones. They are opened through the same path globals
// and the same open as the current databases, so every window reads them unchanged; the program
// treats them as read-only by convention (the maintenance commands refuse to run on them).

namespace cw::mduCartwise {

// The backup sets that hold a product, accounts and ledger database, newest name first.
QStringList YearDatabaseSets();

// Points the path globals at the set's files and reopens the databases on them; the open recipe
// book follows when the set holds a copy of it. False with `error` set when the set lacks a file
// or a file does not open; the databases in use before are then open again.
bool OpenYearDatabases(const QString& setFolder, QString* error = nullptr);
// Back to the household's own databases. False when they do not open.
bool OpenCurrentDatabases(QString* error = nullptr);
// The folder of the set in use (ending with "/"), or empty while the current databases are open.
QString YearDatabaseSetInUse();
// Forgets the year set without reopening anything (the program's end closes the databases).
void ForgetYearDatabases();

} // namespace cw::mduCartwise
