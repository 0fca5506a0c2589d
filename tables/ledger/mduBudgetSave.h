#pragma once

#include "data/clsDatabase.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

// Storing a budget: its Budget row, one BudgetDetail row per named line and behind every line
// a ledger account found by name or made and numbered. The whole save is one ledger
// transaction: a line whose rewrite fails rolls everything back rather than being deleted
// as "no longer in the grid".

namespace cw::mduBudgetSave {

// The last account number each section of one budget window gave, as a whole number; both
// start at 0 with the window and the search for a free number starts from them.
struct AccountNumbers {
    qint32 lastIncome = 0;
    qint32 lastExpense = 0;
};

// Account numbers have at most four digits.
inline constexpr qint32 HighestAccountNumber = 9999;

// The first number from `start` up to `bound` that no GLAccount holds as its GLAccountNumber;
// when every one is taken, the first free number above the bound up to HighestAccountNumber, so
// a new account never shares a number with one the chart already holds (the shipped chart has
// 5000 and 7000 is free only by chance). Nothing when every number is taken.
std::optional<qint32> NextFreeAccountNumber(clsDatabase& ledger, qint32 start, qint32 bound);

// The ledger account of a budget line: the line's stored account when `key` > 0, else the
// account of that name, else a new account named and described by the line and numbered
// from the section's last number with the section's class, the line's type and UsageCount 1
// for a posting account. A total or subtotal line (type 2) makes no account: 0 when it has none. An account that exists is left as it is: its class belongs to the
// ledger, not to the section a budget line happens to stand in. The account's key, or nothing
// when it could not be written (a new account for which no number is free is refused with a
// box naming the line). Updates `numbers` from a new account.
[[nodiscard]] std::optional<qint32> WriteLineAccount(clsDatabase& ledger, qint32 key, const QString& lineName, int accountClass,
                                       int accountType, AccountNumbers& numbers);

struct Header {
    QString name;
    QString description;
    qint32 periodTypeID = 6;   // 6 (one-off) when the window has no period chosen
    QString notes;
    // A stored budget whose row its window wrote itself (only the columns the person changed):
    // its key, the lines going under it. -1: the row is found by its name, or added, and written.
    qint32 storedID = -1;
};

struct Line {
    qint32 detailID = 0;       // the stored line; 0 or -1 for a line not stored yet
    QString name;              // untrimmed; a blank name is not stored
    int lineNumber = 0;
    std::array<double, 12> amounts{};
};

// Saves the budget under `header.name` (its row found by name, else added) with `lines` in
// order, for a period type of `periodTypeColumn` amount columns; the shares are taken against
// `incomeTotal` above the "TOTAL INCOME" line and `expenseTotal` from it on (every line of a
// budget without that line is an expense line). Lines no longer
// present are deleted. On success the lines' detailIDs hold their stored keys and the
// budget's key is returned; on failure nothing changed (lines and numbers included).
[[nodiscard]] std::optional<qint32> SaveBudget(clsDatabase& ledger, const Header& header, QList<Line>& lines, int periodTypeColumn,
                                 double incomeTotal, double expenseTotal, AccountNumbers& numbers);

// A cell of a budget line that the stored budget holds otherwise, found by the read-back after a
// save: the line's index in the lines given, its amount column (0 the first period) or -1 for its
// name, and the stored value as text. A line the budget does not hold names column -2; a stored
// line no line is has index -1 and its stored name.
struct NotAsShown {
    int line = 0;
    int column = -1;
    QString stored;
};

// The lines (those with a name) that the stored budget `budgetID` does not hold as shown, by key:
// the name as typed, the `periodTypeColumn` used amounts to the cent; and its stored lines that no
// line keeps. Empty when the budget holds the lines as shown.
QList<NotAsShown> LinesNotAsShown(clsDatabase& ledger, qint32 budgetID, const QList<Line>& lines, int periodTypeColumn);

// Deletes the budget's lines and its row in one transaction; snapshots and accounts stay.
[[nodiscard]] bool DeleteBudget(clsDatabase& ledger, qint32 budgetID);

// Told once a save or a deletion of a budget is committed, so that the windows showing a budget
// figure (the shopping list's, the purchase's and its Confirm gate) read it again.
class BudgetNews : public QObject {
    Q_OBJECT
signals:
    void budgetsChanged();
};
BudgetNews& budgetNews();

} // namespace cw::mduBudgetSave
