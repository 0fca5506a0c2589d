#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The arithmetic of budget lines: what kind a line is by its text, how an estimate of one
// frequency becomes an amount per period of the budget, the shares, the yearly figure.
// Kept apart from the budget window so tests and the budget file reader reach it directly.

namespace cw::mduBudget {

enum class LineKind { Heading, Subtotal, Total, Item };

// Tested in this order, case-sensitively: a "." among the first three characters of the
// trimmed text is a heading; a text beginning "Total" a subtotal, "TOTAL" a total; anything
// else (" Total x" included: the blank comes first) an item.
LineKind lineKind(const QString& text);

// The status letter stored for a kind: "H", "S", "T" or "P".
QString lineStatus(LineKind kind);

// The ledger account type behind a line: 1 heading, 2 subtotal or total, 0 posting account.
int accountTypeOf(LineKind kind);

// The line holding "TOTAL INCOME" (exact case) and every line after it are expenses.
bool startsExpenseSection(const QString& text);
// Whether a budget of these line texts has an income section: the lines above its "TOTAL INCOME"
// line. A budget without that line is all expenses, as a list of things to spend on ("Groceries",
// "Eating Out") is: its lines are never made income accounts.
bool hasIncomeSection(const QStringList& lineTexts);

// Ledger account classes of the two sections, and the highest number each may take.
inline constexpr int IncomeClass = 1;
inline constexpr int ExpenseClass = 2;
inline constexpr int IncomeNumberBound = 4999;
inline constexpr int ExpenseNumberBound = 6999;

// How many periods a line of a frequency makes in one period of the budget: the line's
// DividValue over the budget's, in single precision as the stored amounts were always
// computed. A budget divisor of 0 counts as 1.
float frequencyFactor(int lineDividValue, int budgetDividValue);

// An estimate per period of the line's frequency, as an amount per period of the budget
// (not rounded: the grid shows it in money format and the save rounds it to cents).
double convertEstimate(double estimate, int lineDividValue, int budgetDividValue);

// Amount columns a budget uses for the `Column` value of its period type: 12 months,
// 4 quarters, otherwise one amount per period.
int amountColumns(int periodTypeColumn);

// The yearly figure of a line: the sum of its used columns when the period type's Column
// equals its DividValue (yearly, quarterly, monthly), else the first amount times DividValue.
double yearlyFigure(const std::array<double, 12>& amounts, int periodTypeColumn, int dividValue);

// An amount's share of its section total; 0 when the total is 0 or less.
float share(double amount, double sectionTotal);

} // namespace cw::mduBudget
