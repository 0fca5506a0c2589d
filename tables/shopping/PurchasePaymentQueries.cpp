/*
 * Reads the accounts file for the bank fields, one statement to a function, and keeps nothing
 * between calls. The lists come back empty when there are no rows, while the single lookups answer
 * with 0 or nullopt; errors pass through to the caller.
 */
#include "tables/shopping/PurchasePaymentQueries.h"

#include "platform/VbValue.h"

namespace cw::PurchasePaymentQueries {

QList<Choice> Banks(clsDatabase& accounts)
{
    QList<Choice> banks;
    // The name is selected first and the key second, so the fields are swapped when a Choice is
    // built. A bank with three accounts has three rows in the query, which distinct reduces to
    // one.
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select distinct Bank.Name, Bank.BankID from qryBankAccount order by Bank.Name"));
    for (; !rs->IsEOF(); rs->MoveNext())
        banks.append({vb::CLng(rs->Field(1)), vb::CStr(rs->Field(0))});
    return banks;
}

QList<Choice> AccountsOfBank(clsDatabase& accounts, qint32 bankID)
{
    QList<Choice> out;
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select BankAccountID, AccountNumber from BankAccount where BankID=%1 order by "
                       "BankAccountID")
            .arg(bankID));
    for (; !rs->IsEOF(); rs->MoveNext())
        out.append({vb::CLng(rs->Field(0)), vb::CStr(rs->Field(1))});
    return out;
}

QList<Choice> PayByMethods(clsDatabase& accounts)
{
    QList<Choice> methods;
    auto rs = accounts.OpenRecordSetOrThrow(QStringLiteral("select PayByID, Name from PayBy order by PayByID"));
    for (; !rs->IsEOF(); rs->MoveNext())
        methods.append({vb::CLng(rs->Field(0)), vb::CStr(rs->Field(1))});
    return methods;
}

qint32 LastPayByOfAccount(clsDatabase& accounts, qint32 accountID)
{
    // Keys stand in for time here: sorted downwards, the first row is the account's newest
    // transaction.
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select PayByID from BankAccountTransaction where BankAccountID=%1 order by "
                       "BankAccountTransactionID desc")
            .arg(accountID),
        0, 1);
    return rs->IsEOF() ? 0 : vb::CLng(rs->Field(0));
}

std::optional<Posting> PostingOfPurchase(clsDatabase& accounts, qint32 purchaseID)
{
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select BankAccountID, PayByID, Amount from BankAccountTransaction where PurchaseID=%1")
            .arg(purchaseID));
    // The first row found is the answer, so a purchase is taken to have a single bank transaction.
    if (rs->IsEOF())
        return std::nullopt;
    return Posting{vb::CLng(rs->Field(0)), vb::CLng(rs->Field(1)), rs->Field(2).toDouble()};
}

std::optional<qint32> BankOfAccount(clsDatabase& accounts, qint32 accountID)
{
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select BankID from BankAccount where BankAccountID=%1").arg(accountID));
    if (rs->IsEOF())
        return std::nullopt;
    return vb::CLng(rs->Field(0));
}

} // namespace cw::PurchasePaymentQueries
