#pragma once

#include "data/clsDatabase.h"

#include <QStringList>

// Whether the bank and the ledger of a household agree: every bank row that is the bank side of a
// ledger posting (written by a ledger window, its SourceSubID naming the posting) stands beside a
// posting that is still there, on a bank-class posting account whose bank account the row is in
// (the twin of the same name, or the one the link table names), on the same day, with the same
// description and the same amount to the cent; and no posting has two such rows. A confirmed
// purchase's bank rows add up, to the cent, to the bank-side legs of its postings, which stand on
// the ledger account of the bank rows' bank account where it has one. Read from the
// household as stored, with its own SQL, so a writer that forgets the other file is found
// whatever module it goes through.
//
//     EXPECT_EQ(testdb::booksDisagree(*gLedgerDatabase, *gBankDatabase).join('\n').toStdString(), "");

namespace cw::testdb {

// One line for each bank row that disagrees with its posting, naming both; empty when the books
// agree.
QStringList booksDisagree(clsDatabase& ledger, clsDatabase& accounts);

} // namespace cw::testdb
