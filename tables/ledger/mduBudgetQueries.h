#pragma once

#include "data/clsDatabase.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class QWidget;

// What the budget window reads from the ledger: the period types a budget is laid out by, the
// budgets of its name list, the stored lines of a budget and of a snapshot, and which lines are
// headers, subtotals and totals. Keys reach a statement only as numbers; no typed text does.

namespace cw::mduBudgetQueries {

// One row of PeriodType: its name, how many amount columns a budget of it has (`column`) and
// how many of its periods make a year (`dividValue`).
struct PeriodType {
    qint16 id = 0;
    QString name;
    int column = 0;
    int dividValue = 0;
};

// Every period type, by name.
QList<PeriodType> ReadPeriodTypes(clsDatabase& ledger);

// The window's name list: every budget, by name.
QString NameListSql();

// Fills a list box with the period types, by name, that no budget but `budgetID` uses (a budget
// keeps its own type, and two budgets never share one); with a budgetID below 0, the types no
// budget uses. False when nothing was read.
bool FillFreePeriodTypes(clsDatabase& ledger, QWidget* list, qint32 budgetID);

// The name of the first budget (by key) of that period type; nothing when none has it.
std::optional<QString> BudgetNameOfPeriodType(clsDatabase& ledger, qint16 periodTypeID);

// A stored line of a budget or of a snapshot, with its twelve amounts.
struct StoredLine {
    qint32 id = 0;
    QString name;
    QString status;   // of a budget line: "H" header, "S" subtotal, "T" total, "P" posting line
    std::array<double, 12> amounts{};
};

// The budget's lines in their order (LineNumber).
QList<StoredLine> BudgetLines(clsDatabase& ledger, qint32 budgetID);
// The budget's header, subtotal and total lines (status "H", "S" or "T"), in no set order.
QList<StoredLine> MarkedLines(clsDatabase& ledger, qint32 budgetID);
// The lines of a snapshot in their order (LineNumber); a snapshot line keeps no status.
QList<StoredLine> SnapshotLines(clsDatabase& ledger, qint32 snapshotID);

} // namespace cw::mduBudgetQueries
