#pragma once

#include <QString>
#include <QStringList>

// Year databases: the databases of an earlier year, kept in a backup set (the end-of-year run
// backs up before it carries the balances forward), opened in place of the current ones to look
// things up, and left again for the current ones. They are opened through the same path globals
// and the same open as the current databases, so every window reads them unchanged.
//
// A backup set stays as it was made, so that it can put the household back to its date: the
// files are copied into a working folder (YearWorkingFolder) and opened there. What the open
// itself writes (update steps, links) and what the user changes go into the copy, which goes when
// the current databases are opened again; the maintenance commands refuse to run on a year.

namespace cw::mduCartwise {

// The backup sets that hold a product, accounts and ledger database, newest name first.
QStringList YearDatabaseSets();

// Copies the set's files into the working folder, points the path globals at the copies and
// reopens the databases on them; the open recipe book follows when the set holds a copy of it. False with `error` set when the set lacks a file
// or a file does not open; the databases in use before are then open again.
bool OpenYearDatabases(const QString& setFolder, QString* error = nullptr);
// Where a year's files are opened: a folder of the household, outside the backup sets.
QString YearWorkingFolder();
// Back to the household's own databases, the working copies removed. False when they do not open.
bool OpenCurrentDatabases(QString* error = nullptr);
// The folder of the set in use (ending with "/"), or empty while the current databases are open.
QString YearDatabaseSetInUse();
// Forgets the year set without reopening anything (the program's end closes the databases).
void ForgetYearDatabases();
// Where a save's text backup goes that the household keeps in `householdFolder` (a folder below
// its data folder): there while the current databases are open; while a year's are, the same
// folder below the year's working copies, so the year's saves leave the household's own backups
// alone and go with the copies. Made when missing; ends with "/".
QString TextBackupFolder(const QString& householdFolder);

} // namespace cw::mduCartwise
