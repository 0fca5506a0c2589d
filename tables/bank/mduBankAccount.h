#pragma once

#include "data/clsDatabase.h"

// Removing a bank account removes everything of it in the accounts database in one
// transaction: the lines of its statements, its statements, its bank transactions, its
// repeating transactions (so no rule goes on making rows for an account that is gone) and
// the account row. A failure in any step leaves all of them. Its rows in the product and
// ledger databases stay.

namespace cw::mduBankAccount {

bool DeleteAccount(clsDatabase& accounts, qint32 bankAccountID);

} // namespace cw::mduBankAccount
