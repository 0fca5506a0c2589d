#pragma once

#include <QtGlobal>

// What this program has changed in the household, counted so that a window can tell whether what
// it shows may be out of date: every row written, added or deleted in a table of the household's
// own (not in a window's work table, which only mirrors a grid, nor in the engine's bookkeeping),
// in any of its files, through any database object. A row of a transaction rolled back counts
// too: the count can only say that something may have changed, never that nothing did not.

namespace cw::data {

// The count so far; it only grows.
quint64 HouseholdChangeCount();

// Counts one row change of `table` (the engine's hook, for every statement of every connection).
void NoteRowChange(const char* table);

} // namespace cw::data
