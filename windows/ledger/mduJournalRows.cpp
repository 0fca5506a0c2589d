/*
 * Turns rows of the ledger's edit grid into journal lines and rule lines, and decides which rows
 * count. LineOf copies one row's cells without judging them, IsLine and RowIsThePersons do the
 * judging, and Lines and RowsToWrite walk down from row 1, below the header, putting the two
 * together. Nothing is cached, so a result shows the grid as it stood at the call, and it keeps
 * the grid's row number so that a line can be traced back to its row.
 */
#include "windows/ledger/mduJournalRows.h"

#include "controls/ctlEditGrid.h"
#include "windows/ledgershared/mduLedgerWindow.h"

namespace cw::mduJournalRows {

mduJournal::JournalLine LineOf(const ctlEditGrid& g, int r)
{
    mduJournal::JournalLine line;
    line.row = r;
    line.key = g.RowData(r);
    line.dateText = g.TextMatrix(r, ColDate);
    line.description = g.TextMatrix(r, ColTransaction);
    line.periodText = g.TextMatrix(r, ColPeriod);
    line.account = g.TextMatrix(r, ColAccount);
    line.credit = mduLedgerWindow::GridMoney(g.TextMatrix(r, ColCredit));
    line.debit = mduLedgerWindow::GridMoney(g.TextMatrix(r, ColDebit));
    line.notes = g.TextMatrix(r, ColNotes);
    return line;
}

bool RowIsThePersons(const ctlEditGrid& g, int r)
{
    // Tested before the key, so a row marked as proposed is turned down even if it carries one.
    if (g.RowProposed(r))
        return false;
    if (g.RowData(r) > 0)
        return true;
    // In an unsaved row text alone is not enough: the cell must be marked as chosen and still hold
    // something.
    for (const int col : {int(ColTransaction), int(ColAccount), int(ColCredit), int(ColDebit)})
        if (g.CellChosen(r, col) && !g.TextMatrix(r, col).trimmed().isEmpty())
            return true;
    return false;
}

bool IsLine(const ctlEditGrid& g, int r)
{
    return !g.RowProposed(r) && mduJournal::IsLine(g.TextMatrix(r, ColTransaction), g.TextMatrix(r, ColAccount));
}

QList<mduJournal::JournalLine> Lines(const ctlEditGrid& g)
{
    QList<mduJournal::JournalLine> lines;
    for (int r = 1; r < g.Rows(); ++r)
        if (IsLine(g, r))
            lines.append(LineOf(g, r));
    return lines;
}

QList<mduJournal::JournalLine> RowsToWrite(const ctlEditGrid& g)
{
    QList<mduJournal::JournalLine> rows;
    for (int r = 1; r < g.Rows(); ++r)
        if (IsLine(g, r) || RowIsThePersons(g, r))
            rows.append(LineOf(g, r));
    return rows;
}

QList<mduJournal::RuleLine> RuleLines(const ctlEditGrid& g)
{
    QList<mduJournal::RuleLine> rules;
    for (int r = 1; r < g.Rows(); ++r) {
        // A gap does not end the list: with row 2 blank, rows 1 and 3 still come back, numbered 1
        // and 3.
        if (g.TextMatrix(r, ColTransaction).trimmed().isEmpty())
            continue;
        mduJournal::RuleLine rule;
        rule.row = r;
        rule.key = g.RowData(r);
        rule.startDateText = g.TextMatrix(r, RColStart);
        rule.description = g.TextMatrix(r, ColTransaction);
        rule.amount = mduLedgerWindow::GridMoney(g.TextMatrix(r, RColAmount));
        rule.frequency = g.TextMatrix(r, RColFrequency);
        rules.append(rule);
    }
    return rules;
}

} // namespace cw::mduJournalRows
