#pragma once

#include "data/clsDatabase.h"

#include <QList>
#include <QString>

#include <functional>

// The bank mirror rows of ledger postings, and the one rule that keeps the two files agreeing: a
// posting on a bank-class ledger account that has a mirror row in BankAccountTransaction, and that
// mirror row, hold the same date, description and amount, whichever window writes either.
//
// A mirror row is a bank row written by a ledger window (its Source is "frmGLAccount" or
// "frmGeneralLedger") whose SourceSubID names the posting it mirrors. The ledger windows change a
// posting and its mirror rows in one transaction over both files (FollowPosting, inside the
// writer's transaction). The bank windows may not change what the posting holds: a mirror line's
// date, description and amount are the posting's, and a typed change is refused with the place
// it is changed in (MirrorRefusal); its pay-by method, frequency and statement are the bank's own.

namespace cw::mduBankMirror {

// The windows whose bank rows mirror a posting.
inline constexpr const char* LedgerAccountSource = "frmGLAccount";
inline constexpr const char* GeneralLedgerSource = "frmGeneralLedger";
bool IsMirrorSource(const QString& source);

// The posting a bank row mirrors, as the row names it; 0 for a row that mirrors none (a row of
// the bank window or of a purchase, or a key of no row). The posting itself is not looked up.
qint32 PostingOf(clsDatabase& accounts, qint32 bankRowID);

// The bank rows that mirror a posting, by key.
QList<qint32> MirrorsOf(clsDatabase& accounts, qint32 postingID);

// The bank account that receives the mirror rows of a ledger account (0: none is named).
using BankAccountOf = std::function<qint32(qint32 glAccountID)>;

// Brings every mirror row of the posting to what the posting holds now: its date (with the
// week, month and year of it), description and amount, each written only where it differs, and
// its bank account where the posting moved to another bank-class ledger account whose bank
// account `bankAccountOf` names. A mirror of a posting that is gone, or that moved to an account
// that is not of the bank class, is deleted with the statement lines that list it. Within the
// caller's transaction over both files; false when a write failed (the data layer has said why).
bool FollowPosting(clsDatabase& ledger, clsDatabase& accounts, qint32 postingID, const BankAccountOf& bankAccountOf);

// Deletes the mirror rows of postings that are gone, with the statement lines that list them,
// for a delete of postings (`postingIDs`, read before they were deleted). Within the caller's
// transaction; false when a write failed.
bool DeleteMirrorsOf(clsDatabase& accounts, const QList<qint32>& postingIDs);

// Why a bank window may not change or delete a line: empty for a line of its own; for a mirror
// line, that it is the bank side of a ledger posting and where that posting is changed.
QString MirrorRefusal(clsDatabase& accounts, qint32 bankRowID, int line = 0);

} // namespace cw::mduBankMirror
