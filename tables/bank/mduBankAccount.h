#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// A bank account with its bank and its ledger account.
//
// Saving writes the bank (found by name, else added), the account (found by name, else added)
// and the account's row of GLAccountToBankAccount in one transaction of the accounts database:
// the ledger's table is linked into it, so a failure anywhere leaves no bank, account or link.
//
// Removing a bank account removes everything of it in the accounts database in one
// transaction: the lines of its statements, its statements, its bank transactions, its
// repeating transactions (so no rule goes on making rows for an account that is gone) and
// the account row. A failure in any step leaves all of them. Its rows in the product and
// ledger databases stay.

namespace cw::mduBankAccount {

// The ledger table the account save writes through the accounts database.
inline constexpr const char* LedgerLinkTable = "GLAccountToBankAccount";

struct AccountFields {
    QString name;
    QString description;
    QString notes;
    QString bankName;
    QString conditions;
    QString accountNumber;
    qint16 accountTypeID = 1;
    double openingBalance = 0;
    QDate openingDate;
    double accountFee = 0;
    double interestRate = 0;
    qint16 statementPeriodID = 0;
    qint32 glAccountID = 0;   // the ledger account; 0 or less keeps whatever link is stored
};

// The key of the saved account, or nothing when any write failed (nothing is then changed).
[[nodiscard]] std::optional<qint32> SaveAccount(clsDatabase& accounts, const AccountFields& fields);

// The key of the bank of that name; a name no bank has yet is added as a bank. A bank found is
// not written. Nothing when the write failed. Runs inside the caller's transaction.
std::optional<qint32> BankIDFor(clsDatabase& accounts, const QString& name);

// Links the account to the ledger account (the one link row of the account, added or rewritten).
[[nodiscard]] bool SaveLedgerLink(clsDatabase& accounts, qint32 bankAccountID, qint32 glAccountID);

// The ledger account an account is linked to; 0 when none.
qint32 LinkedLedgerAccount(clsDatabase& accounts, qint32 bankAccountID);

// True when a stored account has exactly this account number (letter case counts).
bool AccountNumberExists(clsDatabase& accounts, const QString& accountNumber);

[[nodiscard]] bool DeleteAccount(clsDatabase& accounts, qint32 bankAccountID);

// The account's name after the user chose the account type `chosen`: the first of `types` (in
// list order) found in the name, from its first character on and letter case counting, is
// replaced by the chosen type together with everything after it ("Home Savings" with Cheque
// chosen becomes "Home Cheque"). An empty type is found at the first character, so it turns the
// whole name into the chosen type. A name naming no type, and an empty name, stay as they are.
QString ReplaceAccountTypeInName(const QString& name, const QStringList& types, const QString& chosen);

} // namespace cw::mduBankAccount
