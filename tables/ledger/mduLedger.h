#pragma once

#include <QDate>

// Period numbers every ledger posting carries beside its date. Readers select postings by
// these numbers, never by date ranges, so every writer must derive them the same way.

namespace cw::mduLedger {

// The ledger period of a calendar month when the ledger year begins in `startMonth`
// (the setting "GL Period Start On"): the start month is period 1, the month before it 12.
// A start month outside 1..12 counts as January.
int FiscalMonth(int month, int startMonth);

// Quarter 1..4 of a month 1..12.
int QuarterOfMonth(int month);

// The week number the ledger and the generated bank rows store: four times the month, not a
// calendar week.
int LedgerWeek(int month);

} // namespace cw::mduLedger
