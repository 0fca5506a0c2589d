#pragma once

#include "tables/ledger/mduJournal.h"

#include <QList>

namespace cw {
class ctlEditGrid;
}

// The general ledger window's journal grid read as lines of the ledger: what a park or post is
// given and what the running balance is worked out from, and the rule layout's rows as rules.
// Kept apart from the window so that a test reads a grid it filled without opening the window.

namespace cw::mduJournalRows {

// The journal grid's columns (journal lines; a rule ledger reuses them as its rule layout says).
enum JournalCol { ColNo, ColDate, ColTransaction, ColPeriod, ColAccount, ColCredit, ColDebit, ColBalance, ColNotes, JournalCols };
// The rule layout's columns on the same grid.
enum RuleCol { RColStart = 1, RColAmount = 5, RColFrequency = 6, RColDue = 7 };

// The columns a journal line holds as the person made it; the balance is worked out.
inline constexpr int LineColumns[] = {ColDate, ColTransaction, ColPeriod, ColAccount, ColCredit, ColDebit, ColNotes};

// The row as a journal line, its amounts read as the money column shows them.
mduJournal::JournalLine LineOf(const ctlEditGrid& grid, int row);

// Whether the row is a line: a description and an account, in a row the window did not only propose.
bool IsLine(const ctlEditGrid& grid, int row);

// Whether the person put something into the row: a stored line (their own from an earlier save),
// or a description, account or figure they typed or chose there. A row the window proposed holds
// what it filled in as the row was entered (the description above, a balancing figure) and
// nothing of theirs.
bool RowIsThePersons(const ctlEditGrid& grid, int row);

// The grid's lines, top down.
QList<mduJournal::JournalLine> Lines(const ctlEditGrid& grid);

// What a park or post is given: every line, and every other row the person put something into, so
// that a line missing its account is refused naming it instead of being left out without a word.
// A row the window only proposed is no line: it is not given.
QList<mduJournal::JournalLine> RowsToWrite(const ctlEditGrid& grid);

// The rule layout's rows with a description, as rules to write (each marked to be written).
QList<mduJournal::RuleLine> RuleLines(const ctlEditGrid& grid);

} // namespace cw::mduJournalRows
