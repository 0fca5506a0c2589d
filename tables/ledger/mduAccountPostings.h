#pragma once

#include "data/clsDatabase.h"
#include "tables/ledger/mduJournalGrid.h"

#include <QHash>
#include <QString>

#include <optional>

class QWidget;

// What the ledger account window shows of one account: its postings of a period, each with the
// account on the other side, the amounts of its repeating rules, the other side a description
// went to before, and its budget amounts.

namespace cw::mduAccountPostings {

// The account's postings of `year`, of its month `month` or of the whole year for month 0,
// numbered and keyed by posting, in the order they were made.
void FillPostings(clsDatabase& ledger, QWidget* grid, qint32 accountID, int year, int month,
                  const mduJournalGrid::GridColumns& columns);

// The amount of each of the account's repeating rules, by its description (blanks at the ends aside).
QHash<QString, double> RuleAmountsByDescription(clsDatabase& ledger, qint32 accountID);

// The account on the other side of the account's newest posting with that description; nothing
// when it has none.
std::optional<QString> LinkedAccountOfDescription(clsDatabase& ledger, qint32 accountID, const QString& description);

// The account on the other side of the account's oldest posting; nothing when it has none.
std::optional<QString> LinkedAccountOfOldest(clsDatabase& ledger, qint32 accountID);

// A budget line of the account: its name and its amount in the column `amountColumn` (1 to 12,
// the budget's period).
struct BudgetAmount {
    QString lineName;
    double amount = 0;
};

// The account's line in a budget of that period type (1 yearly ... 5 weekly); nothing when no
// budget of that type names the account.
std::optional<BudgetAmount> BudgetOfPeriodType(clsDatabase& ledger, qint32 accountID, int periodTypeID, int amountColumn);

} // namespace cw::mduAccountPostings
