#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QString>

// Repeating bank transactions: one rule per description and account in RepeatBKAccTransaction,
// kept by every saved register line, and turned into bank transactions when they fall due.

namespace cw::mduRepeatingTransactions {

// The source name the bank window writes on its rows.
inline constexpr const char* BankWindowSource = "frmBankAccount";

// Keeps the rule of a saved register line (bank account, description): a one-off line
// (period type 6) deletes the rule; a repeating line (1 to 5) adds or rewrites it with the
// line's values, StartDate the line's date and NextProcessDate one period later. A line whose
// amount is 0 or whose period type is none of these keeps nothing. False when a write failed.
bool KeepRepeatTransaction(clsDatabase& accounts, qint32 bankAccountID, const QString& description,
                           int payByID, double amount, const QDate& date, int periodTypeID);

// One pass over the rules due on `today` (period type 1 to 5, amount not 0, next date today or
// earlier), of every account: each makes one bank transaction dated its next date and moves
// on one period, the insert and the move in one transaction. Returns whether any rule it
// moved is still due; a rule whose date would not move forward is left alone.
// `made` (when given) is raised by the rows made.
bool GenerateDueRepeats(clsDatabase& accounts, const QDate& today, int* made = nullptr);

// Runs passes while any rule is still due, so a rule that missed several periods makes one
// transaction for each. Returns the number of rows made.
int ProcessDueRepeats(clsDatabase& accounts, const QDate& today);

} // namespace cw::mduRepeatingTransactions
