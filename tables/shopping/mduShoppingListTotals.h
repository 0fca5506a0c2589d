#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

// The shopping list's totals and their comparison with the grocery budget: a line's total, the
// period type a list's name asks for, and the budget of that period from the ledger's budget
// lines. The window shows them under its full list.

namespace cw::mduShoppingListTotals {

// Qty times the special price when that reads as a number other than 0, else times the normal
// price, to the cent (mduLineValues::LineTotal). Texts are read in the user's locale ("$2.50",
// "1,5"); a quantity or price that is not a number counts 0, so a line imported with a quantity
// of "some" totals nothing.
double LineTotal(const QString& qty, const QString& normal, const QString& special);

// The figures beside the full list as the household holds them: the work table's lines, which a
// save stores and a refused write leaves as they were. A struck line counts, as it always did in
// the totals; each line's total (its special price where it has one) is keyed by
// ShoppingListBuffer::LineKey, and the amount is at normal prices, each line to the cent.
// Throws DataError.
struct StoredFigures {
    int items = 0;
    double amount = 0;
    QHash<QString, double> lineTotals;
};
StoredFigures OfWorkTable(clsDatabase& product);
// The work table's lines at their normal prices, each line to the cent, every row counted (a
// row without an item too). Throws DataError.
double CostAtNormalPrices(clsDatabase& product);

// The period type named in a list's name, by the first word found: "weekly", "fortnightly",
// "monthly" or "fourweek", "quarterly", "yearly", "one off"; "Weekly" when none is.
QString PeriodTypeFromListName(const QString& listName);

// The budget column of a period type in `month` (1 to 12): the month's for "Monthly", the
// quarter's for "Quarterly", "Amount1" for the others.
QString BudgetAmountColumn(const QString& periodType, int month);

struct Budget {
    double amount = 0;
    QString lineName;   // the budget line's name, for the balloon and the budget window
};

// The budget line of the ledger account `accountID` for the period type, in `on`'s month or
// quarter; nullopt when there is none.
std::optional<Budget> ReadBudget(clsDatabase& ledger, const QString& periodType, qint32 accountID, const QDate& on);

// How a cost stands against the budget, as the list and the purchase show it. Without a budget
// line for the period there is no budget to be over: the standing says so, and the purchase's
// Budget Control holds nothing back, where a budget of 0 made every purchase "Over Spending"
// and kept a new household from confirming any.
struct BudgetStanding {
    enum class Kind { Saving, Over, NoBudget };
    Kind kind = Kind::NoBudget;
    double difference = 0;   // budget less cost, to the cent as it shows; 0 without a budget
    QString amountText;      // the budget's figure, or the word that there is none
    QString caption;         // "Saving As", "Over Spending" or "No Budget"
    QString differenceText;  // the difference's figure; empty without a budget
};
BudgetStanding StandingAgainst(const std::optional<Budget>& budget, double cost);
// The status line's word on a standing, for the period type shown: over the budget, or no budget
// for the period; empty when the cost is within the budget.
QString StandingNote(const BudgetStanding& standing, const QString& periodType);

} // namespace cw::mduShoppingListTotals
