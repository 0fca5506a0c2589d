#pragma once

#include "data/clsDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Snapshots of a stored budget: a BudgetHistory row and a copy of every line the budget holds,
// listed newest first and deleted whole. Each is one ledger transaction, so a snapshot never
// stands without its lines nor its lines without it.

namespace cw::mduBudgetHistory {

struct Snapshot {
    qint32 id = 0;
    QString name;
    qint16 periodTypeID = 0;
};

// "<date and time as the locale writes it> - <budget name>".
QString SnapshotName(const QDateTime& takenAt, const QString& budgetName);

// Copies the stored budget (not what a window shows) under `name`, taken at `takenAt`. The new
// snapshot's key, read from the row written, so two snapshots of one second each keep their
// own lines; nothing (and nothing written) when the budget does not exist or a write failed.
std::optional<qint32> TakeSnapshot(clsDatabase& ledger, qint32 budgetID, const QString& name, const QDateTime& takenAt);

// The budget's snapshots, newest first.
QList<Snapshot> Snapshots(clsDatabase& ledger, qint32 budgetID);

// Removes the snapshot and its lines together; false when nothing changed.
bool DeleteSnapshot(clsDatabase& ledger, qint32 snapshotID);

// A budget name as one file-name component: path separators, control characters and a name
// that is only dots cannot lead a file out of its folder ("a/b" becomes "a_b", ".." "_").
QString FileNameComponent(const QString& name);

// The backup copy a save writes: "<name><day>-<month>-<year><hhmmss>.txt" in `folder`.
QString BackupFilePath(const QString& folder, const QString& budgetName, const QDateTime& at);

} // namespace cw::mduBudgetHistory
