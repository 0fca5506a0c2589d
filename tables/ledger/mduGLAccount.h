#pragma once

#include "data/clsDatabase.h"

#include <QString>

// Removing a ledger account from the chart keeps the books balanced: its postings go together
// with the other half of each of their pairs, and the account row with them, in one ledger
// transaction. Budget lines, journal lines, link rows, repeating postings, defaults entries
// and the mirrored bank account stay.

namespace cw::mduGLAccount {

// The delete question, which says that the pair rows on other accounts go too:
// "Do you want to <action> this record?" and a second line.
QString DeleteAccountQuestion(const QString& action);

// True when the account and all its postings and their partners are gone; false (nothing
// changed) when the account does not exist or a statement failed.
bool DeleteAccount(clsDatabase& ledger, qint32 glAccountID);

} // namespace cw::mduGLAccount
