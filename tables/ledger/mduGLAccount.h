#pragma once

#include "data/clsDatabase.h"

#include <QString>

// Removing a ledger account from the chart keeps the books balanced: its postings go together
// with the other half of each of their pairs, and the account row with them, and so do the
// repeating rules that name it on either side (a rule left behind would go on posting to an
// account that is gone) and the bank rows that mirror any leg that goes, in one transaction over
// the ledger and the accounts. Budget lines, journal lines, link rows, defaults entries and the
// mirrored bank account stay.

namespace cw::mduGLAccount {

// The delete question, which says that the pair rows on other accounts and the account's
// repeating postings go too:
// "Do you want to <action> this record?" and a second line.
QString DeleteAccountQuestion(const QString& action);

// True when the account, all its postings and their partners, the bank rows that mirror any of
// them and its repeating rules are gone, in one transaction over both files; false (nothing
// changed) when the account does not exist or a statement failed.
bool DeleteAccount(clsDatabase& ledger, clsDatabase& accounts, qint32 glAccountID);

} // namespace cw::mduGLAccount
