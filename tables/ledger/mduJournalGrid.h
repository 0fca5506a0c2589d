#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

// What the general ledger window's journal grid shows of the ledger database: a ledger's parked
// journal lines or the list of repeating rules, and the account a description was posted to.
// The park, the post and the rules' save are in mduJournal.

namespace cw::mduJournalGrid {

// How a fill lays the rows into the grid: the query column of each grid column (from column 1;
// empty for a column left blank), the headers and the column formats.
struct GridColumns {
    QStringList fields;
    QStringList headers;
    QString formats;
};

// Dates every journal line of the ledger `day`; false when the write was refused (the data layer
// has shown its box).
bool RedateJournal(clsDatabase& ledger, qint32 ledgerID, const QDate& day);

// The ledger's journal lines, numbered and keyed by JournalID, in `orderBy` (query columns), by
// default in the order they were parked.
void FillJournal(clsDatabase& ledger, QWidget* grid, qint32 ledgerID, const QString& orderBy, const GridColumns& columns);

// Every repeating rule, numbered and keyed by its row, in `orderBy`, by default as they were made.
void FillRules(clsDatabase& ledger, QWidget* grid, const QString& orderBy, const GridColumns& columns);

// The amount stored on each repeating rule, by its key.
QHash<qint32, double> RuleAmounts(clsDatabase& ledger);

// The account of the newest posting with that description (leading and trailing blanks aside),
// passing over the account named `exceptAccount`; "" for none.
QString NewestAccountOfDescription(clsDatabase& ledger, const QString& description, const QString& exceptAccount);

} // namespace cw::mduJournalGrid
