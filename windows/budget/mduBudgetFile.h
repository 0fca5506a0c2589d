#pragma once

#include "windows/budget/mduBudgetSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace cw {
class ctlEditGrid;
}

// The budget's text files.
//
// The budget text file holds one line per grid line down to the first without an item: a header
// line "<item>,,,,,,,,,,,H", a total or subtotal line "<item>,,,,,,,,,,,T", a detail line
// "<item>,<amount of each period>,D". Its amounts are always the grid's period amounts: from
// column 4 of the budget grid, from column 2 of the snapshot grid, whatever has the focus, so a
// backup never carries the Estimate and Freq Type in front of them.
//
// The copy file holds the yearly amount of each detail line ("<item>,<amount>,"), the kind letter
// of the other lines ("H", "T" for "TOTAL...", "S" for another case of "total"), and is read into a
// budget of any period type.
//
// Both write an item holding a comma or quote in quotes (lib/mduCsv); an unquoted item of an
// earlier file that holds commas is put back together from the fields that are no amounts.
//
// The mapped import reads comma-separated text of other tools by a mapping file of sections.

namespace cw::mduBudgetFile {

QStringList TextLines(const ctlEditGrid& grid, int firstAmountCol);
// The copy file's lines of a budget grid whose period type has that Column and DividValue.
QStringList CopyLines(const ctlEditGrid& grid, int periodTypeColumn, int dividValue);

// What a reader did: the lines it wrote, the layout the file asks for (the budget grid's column
// count; 0 when it asks none), and, when it refused the file, why (the file's line named).
struct ReadResult {
    int lines = 0;
    int cols = 0;
    QString problem;
    // The problem lies in the file read, not in its mapping file (ReadMappedLines).
    bool sourceAtFault = false;
    bool ok() const { return problem.isEmpty(); }
};

// Why the lines of a file are no budget file, naming the first line that is none; empty when they
// may be read. A file without a line, a line holding characters that are no text (a binary file),
// or an item longer than `itemLimit` characters (the ledger account's name it becomes) is refused
// whole, before the window changes: a blank or half-read budget is one Enter away from being stored.
// So is a file with an amount beyond the range money is taken in (read by the one money reader,
// mduLib::ReadAmount), its line named. An `itemLimit` of 0 checks no item and no amount (the
// mapped files of other tools, whose lines hold more texts and numbers; ReadMappedLines checks the
// amounts it takes).
QString TextLinesProblem(const QStringList& lines, int itemLimit);

// Reads a budget text file into the grid from row 1 (rows keyed -1, new lines). Every detail line
// must hold the same number of amounts, 1, 4 or 12: a file whose lines disagree, or a number no
// budget has, is refused before the grid changes, so amounts never land in the wrong periods.
// `cols` is the layout of its detail lines; the caller lays the grid out before the amounts go in,
// so `layOut` is called with it first.
// TextLinesProblem is asked first, with `itemLimit`.
ReadResult ReadTextLines(ctlEditGrid& grid, const QStringList& lines, const std::function<void(int cols)>& layOut,
                         int itemLimit = 225);

// Reads a copy file into the grid laid out for the budget: each detail line's yearly amount as its
// Estimate, "Yearly" its frequency and the periods from it. A yearly amount, or a period's share
// of it, beyond the range money is taken in refuses the copy, its line named, before the grid
// changes.
ReadResult ReadCopyLines(ctlEditGrid& grid, const QStringList& lines, const QList<mduBudgetSheet::PeriodType>& types,
                         const QString& budgetPeriod);

// One entry of a mapping file: "key=value" or a bare key, with its line in the file (from 1).
struct MappingEntry {
    QString key;
    QString value;
    int line = 0;
};
// The highest column a mapping may name: a section's value is the field of a source line its
// names stand in.
inline constexpr int MaxMappedColumn = 9999;
QList<MappingEntry> ParseMapping(const QStringList& lines);

// A mapped import of `source` into the grid, laid out for twelve months first: the sections the
// mapping names, each closed by its total line, and the "TOTAL INCOME", "TOTAL EXPENSE" and
// "TOTAL" lines where the mapping puts them. A section whose column is no whole number from 0 to
// MaxMappedColumn refuses the mapping, its line named, before the grid changes; an amount a
// section would take beyond the range money is taken in refuses the file, its line named
// (`sourceAtFault`), before the grid changes too.
ReadResult ReadMappedLines(ctlEditGrid& grid, const QStringList& source, const QList<MappingEntry>& mapping,
                           const std::function<void(int cols)>& layOut);

} // namespace cw::mduBudgetFile
