#pragma once

#include "tables/ledger/mduBudget.h"
#include "tables/ledger/mduBudgetQueries.h"
#include "tables/ledger/mduBudgetSave.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cw {
class clsDatabase;
class ctlEditGrid;
}

// The budget grid as a small spreadsheet: what each row is, how an estimate of one frequency
// fills the period cells, the section, subtotal and net totals, and the grid's lines as the save
// takes them and as the ledger gives them back. The budget window calls these on its grid; tests
// call them on a grid of their own.
//
// Budget grid columns: 0 "No." (a row without one ends the budget), 1 "Budget Item" (its text
// decides the kind), 2 "Estimate" and 3 "Freq Type" (entry aids, never stored), 4 on the amount
// of each period. The snapshot grid has only "No." and "Budget Item" before its periods.

namespace cw::mduBudgetSheet {

inline constexpr int ColNo = 0;
inline constexpr int ColItem = 1;
inline constexpr int ColEstimate = 2;
inline constexpr int ColFreq = 3;
inline constexpr int FirstPeriodCol = 4;
inline constexpr int HistoryFirstPeriodCol = 2;

// The period types the sheet lays a budget out by, read from the ledger.
using mduBudgetQueries::PeriodType;
using mduBudgetQueries::ReadPeriodTypes;
// The type of that name (exact), or nullptr.
const PeriodType* FindPeriodType(const QList<PeriodType>& types, const QString& name);
const PeriodType* FindPeriodType(const QList<PeriodType>& types, qint16 id);

// How many of the line's frequency make one period of the budget: the line type's DividValue
// over the budget type's. A budget period naming no type divides by 1; a line frequency naming
// no type gives 0.
float FreqFactor(const QList<PeriodType>& types, const QString& lineFreq, const QString& budgetPeriod);

// The captions of a grid with `periods` amount columns: four quarters "Quarter 1".."Quarter 4",
// twelve months by the locale's full month names, otherwise one "<period type> Amount" column.
QStringList PeriodCaptions(int periods, const QString& periodTypeName);
// The budget grid's captions for `cols` columns and the snapshot grid's.
QStringList BudgetHeaders(int cols, const QString& periodTypeName);
QStringList HistoryHeaders(int cols, const QString& periodTypeName);
// The amount columns a budget of that type shows (`Column` 4 and 12 as they are, else 1).
int PeriodColumnsOf(int periodTypeColumn);

// The kind of a row by its Budget Item text.
mduBudget::LineKind KindOf(const ctlEditGrid& grid, int row);
bool IsTotalRow(const ctlEditGrid& grid, int row);
bool IsSubtotalRow(const ctlEditGrid& grid, int row);
bool IsHeaderRow(const ctlEditGrid& grid, int row);
// A row of the budget: its "No." is not blank.
bool IsNumbered(const ctlEditGrid& grid, int row);
// The first row (from 1) without a number: the row after the budget's last line.
int EndRow(const ctlEditGrid& grid);
// A cell's money value (currency text of the locale; a trailing CR or DR mark dropped).
double CellAmount(const ctlEditGrid& grid, int row, int col);

// Whether the user may type into the row: not the caption row, no total, subtotal or header
// line, not right below the "TOTAL" line nor below a row without a number.
bool IsEditableRow(const ctlEditGrid& grid, int row);

// The income, expense and net totals the three labels show (of the last period column).
struct Totals {
    double income = 0;
    double expense = 0;
    double net = 0;
};

// Writes, for every period column, each subtotal line's subtotal, the income and expense
// totals into the total lines holding "INCOME" and "EXPENSE", and the net into the net total
// line with its CR or DR mark; empties the period cells of header lines. Lines that no expense
// total line closes count as expenses. Only a neutral total
// line (no "INCOME", no "EXPENSE") in one of the last two numbered rows is the net line: a
// sheet ending with its expense total keeps that sum there and gains a "TOTAL" row below.
// The grid grows by three rows when its free rows run short.
Totals RefreshTotals(ctlEditGrid& grid);

// Fills the period cells of a line from its Estimate times `factor`: every cell with `force`,
// else only the cells that are empty or hold 0. False (nothing changed) when the Estimate is
// empty or no number.
bool FillLineFromEstimate(ctlEditGrid& grid, int row, float factor, bool force);

// Every row from 1 as a line to save (row r is element r - 1; a blank Budget Item is not stored):
// its key from the row data, its untrimmed name, its "No." as line number and its period amounts.
QList<mduBudgetSave::Line> GridLines(const ctlEditGrid& grid);
// The keys a save gave the lines go back into the rows; a blank row holds no key.
void PutLineKeys(ctlEditGrid& grid, const QList<mduBudgetSave::Line>& lines);

// Fills the grid with the budget's stored lines in their order, numbered from 1, each row
// keyed by its line; Estimate and Freq Type stay empty. The number of lines.
int LoadBudgetLines(ctlEditGrid& grid, clsDatabase& ledger, qint32 budgetID);
// Makes the stored header, subtotal and total lines bold, empties the header lines' periods and
// colours the income and expense total lines (0xBBGGRR; a negative colour leaves the line's).
void StyleBudgetRows(ctlEditGrid& grid, clsDatabase& ledger, qint32 budgetID, qint32 incomeColour,
                     qint32 expenseColour);

} // namespace cw::mduBudgetSheet
