#pragma once

#include "data/clsDatabase.h"

#include <QString>

#include <optional>

// The period work table GLPeriodSummary that the ledger's period reports and Balance Sheet
// summaries read: for one year, per account one row per period column with the period's postings,
// an opening column for the balance classes (opening balance plus every earlier year), running
// balances, a total row per class and the net income & expenses and net worth lines.
//
// Rows: Position 1 accounts, 10 class totals ("Total", GLAccountID 0), 20 net lines ("Net ", class 2
// "Income & Expenses ($)" and class 7 "Worth ($)", with the user's currency symbol in place of
// "$": "Worth (€)" in Germany). ColumnIndex 0 is the opening column (balance
// classes 4 to 7 only), 1..n the periods: n = 1 yearly, 4 quarterly, 12 monthly. On every row
// Amount is the period's movement (the opening amount in column 0) and, for the balance classes,
// Balance the running balance; a total row sums the rows of its class. Net worth is the sum of the
// balance classes with their signs: liabilities are stored negative.
//
// Only the selected year is built, so the cost follows one year of postings and one grouped sum
// over the earlier ones; the build is one transaction, so a reader never sees half a table.

namespace cw::mduPeriodSummary {

struct Period {
    int year = 0;
    int columns = 0;   // 1, 4, 12; 0 for a text naming no kind
};

// The period a text names: its first four characters are the year; "Year" anywhere makes it
// yearly, else "Quarterly" quarterly, else "Monthly" monthly. Nothing when it begins with no year.
std::optional<Period> ParsePeriodText(const QString& text);

// Rebuilds the table for that period. False (and the table as it was) when a statement failed.
bool BuildPeriodSummary(clsDatabase& ledger, const QString& periodText);

// The period text a summary or graph name asks to build: only names holding "Balance Sheet", the
// year their last four characters when numeric (else `currentYear`), the first of "Yearly",
// "Quarterly", "Monthly" they hold; empty when the name asks for none.
QString PeriodTextForSummary(const QString& summaryName, int currentYear);

// Builds the table a summary or graph of that name reads, when its name asks for one (see
// PeriodTextForSummary); true when nothing was asked or the build succeeded.
bool EnsurePeriodSummary(clsDatabase& ledger, const QString& summaryName, int currentYear);

} // namespace cw::mduPeriodSummary
