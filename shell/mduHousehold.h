#pragma once

#include <QString>
#include <QStringList>

// The household as a whole: the one program that works on it at a time, and what the user is
// told when one of its database files is damaged.

namespace cw::mduCartwise {

// Takes the household in `home` for this program (the data folder is made first when missing);
// taking it again is a no-op. False with the box text in `refusal` when another program of
// Cartwise holds it, or when the folder cannot be written. ReleaseHousehold lets it go: before
// the end-of-year program is started, and at the end of the run.
bool TakeHousehold(const QString& home, QString* refusal);
void ReleaseHousehold();

// What a damaged household file means to the user, for one box: which database and file, why,
// that nothing more was written to it, and how to put back the newest backup set (or, with none,
// the empty database the household began with).
QString DamagedDatabaseText(const QString& path, const QString& why);
// The product, accounts and ledger files that are no whole database by their header and size:
// one DamagedDatabaseText each. Cheap: for every start, before the files are opened.
QStringList DamagedDatabaseHeaders();
// Those files and the open recipe book read through page by page (the engine's integrity check
// and the password check): one DamagedDatabaseText each. Costs a read of every file; see
// bench/integrity_check.
QStringList DamagedDatabases();

// Why the last BackupDatabases made no set, for its box: a damaged file that no set may take in
// (DamagedDatabaseText), or a copy that could not be written. Empty after a set was made.
QString LastBackupProblem();

} // namespace cw::mduCartwise
