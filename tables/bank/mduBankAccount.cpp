/*
 * Writes and deletes bank accounts together with the rows that hang on them. The three save
 * helpers share one pattern: find the key, open the table, start an update on that key, put the
 * fields, then update; a false at any of the last three steps stops the helper. SaveAccount runs
 * them inside one transaction in the order bank, account, link, because the account needs the
 * bank's key and the link the account's. BankIDFor and SaveLedgerLink expose single steps without
 * a transaction of their own.
 */
#include "tables/bank/mduBankAccount.h"

#include "data/DataMessages.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "tables/bank/clsBank.h"
#include "tables/bank/clsBankAccount.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "tables/ledger/clsGLAccountToBankAccount.h"

#include <QSet>
#include <QString>

namespace cw::mduBankAccount {
namespace {

// A bank already stored is written again, its description set to its name. BankIDFor returns a
// found key first and so calls this just for new names.
std::optional<qint32> saveBank(clsDatabase& accounts, const QString& name)
{
    clsBank bank;
    bank.SetDatabase(&accounts);
    const qint32 id = bank.GetIDByName(name);
    bank.OpenRecordSet(QStringLiteral("Bank"), 1);
    if (!bank.StartUpdate(id) || !bank.PutName(name) || !bank.PutDescription(name) || !bank.Update())
        return std::nullopt;
    return bank.GetBankID();
}

std::optional<qint32> saveAccountRow(clsDatabase& accounts, qint32 bankID, const AccountFields& f)
{
    clsBankAccount account;
    account.SetDatabase(&accounts);
    const qint32 id = account.GetIDByName(f.name);
    // An empty text where the row holds none is left as it is: a Null reads as the empty text,
    // and a save of the register alone must not rewrite the account's untouched texts.
    QSet<QString> nulls;
    // A new account has no row to compare with, so nulls stays empty and its empty texts are
    // written.
    if (id > 0) {
        auto stored = accounts.OpenRecordSetOrThrow(
            QStringLiteral("select Notes, Status, Conditions from BankAccount where BankAccountID = %1").arg(id));
        for (const char* field : {"Notes", "Status", "Conditions"})
            if (!stored->IsEOF() && stored->Field(QString::fromLatin1(field)).isNull())
                nulls.insert(QString::fromLatin1(field));
    }
    // Both conditions must hold: an empty text over a stored "abc" is still written, and so is a
    // filled text over a Null.
    const auto keepsNull = [&](const QString& field, const QString& text) { return text.isEmpty() && nulls.contains(field); };
    account.OpenRecordSet(QStringLiteral("BankAccount"), 1);
    // Once ok is false, && skips the remaining puts and Update is not reached.
    bool ok = account.StartUpdate(id);
    ok = ok && account.PutName(f.name);
    ok = ok && account.PutDescription(f.description);
    ok = ok && (keepsNull(QStringLiteral("Notes"), f.notes) || account.PutNotes(f.notes));
    // AccountFields has no status, so the empty text is put; a Null stays Null.
    ok = ok && (keepsNull(QStringLiteral("Status"), QString()) || account.PutStatus(QString()));
    ok = ok && account.PutBankID(bankID);
    ok = ok && (keepsNull(QStringLiteral("Conditions"), f.conditions) || account.PutConditions(f.conditions));
    ok = ok && account.PutAccountTypeID(f.accountTypeID);
    ok = ok && account.PutAccountNumber(f.accountNumber);
    ok = ok && account.PutOpeningBalance(f.openingBalance);
    ok = ok && account.PutOpeningDate(f.openingDate.startOfDay());
    ok = ok && account.PutAccountFee(f.accountFee);
    ok = ok && account.PutInterestRate(f.interestRate);
    ok = ok && account.PutStatementPeriodID(f.statementPeriodID);
    if (!ok || !account.Update())
        return std::nullopt;
    // Read after Update, so that it also gives the key of a row just added.
    return account.GetBankAccountID();
}

bool saveLedgerLink(clsDatabase& accounts, qint32 bankAccountID, qint32 glAccountID)
{
    clsGLAccountToBankAccount link;
    link.SetDatabase(&accounts);
    // LinkedLedgerAccount selects with the same condition and order, so both work on the same row
    // if an account has several. The key -1 stands for no link yet and makes StartUpdate add one.
    const qint32 key = link.ExecuteSQL(mduLib::BuildSelectSql(QString::fromLatin1(LedgerLinkTable), QStringLiteral("*"),
                                                              mduLib::SqlCondition(QStringLiteral("BankAccountID"),
                                                                                   bankAccountID, false),
                                                              QStringLiteral("GLAccountToBankAccountID")))
                           ? link.GetGLAccountToBankAccountID()
                           : -1;
    link.OpenRecordSet(QString::fromLatin1(LedgerLinkTable), 1);
    return link.StartUpdate(key) && link.PutGLAccountID(glAccountID) && link.PutBankAccountID(bankAccountID)
           && link.Update();
}

} // namespace

std::optional<qint32> SaveAccount(clsDatabase& accounts, const AccountFields& fields)
{
    try {
        // Declared inside the try, so leaving by an early return or a DataError destroys it
        // uncommitted, which undoes the rows written so far.
        Transaction transaction({&accounts});
        const std::optional<qint32> bankID = saveBank(accounts, fields.bankName);
        if (!bankID)
            return std::nullopt;
        const std::optional<qint32> accountID = saveAccountRow(accounts, *bankID, fields);
        if (!accountID)
            return std::nullopt;
        if (fields.glAccountID > 0 && !saveLedgerLink(accounts, *accountID, fields.glAccountID))
            return std::nullopt;
        transaction.commit();
        return accountID;
    } catch (const DataError& error) {
        data::ShowError(&error, QStringLiteral("SaveAccount"), QString());
        return std::nullopt;
    }
}

// Catches no DataError: one raised here goes on to the caller, whose transaction it concerns.
std::optional<qint32> BankIDFor(clsDatabase& accounts, const QString& name)
{
    clsBank bank;
    bank.SetDatabase(&accounts);
    const qint32 id = bank.GetIDByName(name);
    if (id > 0)
        return id;
    return saveBank(accounts, name);
}

bool SaveLedgerLink(clsDatabase& accounts, qint32 bankAccountID, qint32 glAccountID)
{
    return saveLedgerLink(accounts, bankAccountID, glAccountID);
}

qint32 LinkedLedgerAccount(clsDatabase& accounts, qint32 bankAccountID)
{
    clsGLAccountToBankAccount link;
    link.SetDatabase(&accounts);
    if (!link.ExecuteSQL(mduLib::BuildSelectSql(QString::fromLatin1(LedgerLinkTable), QStringLiteral("*"),
                                                mduLib::SqlCondition(QStringLiteral("BankAccountID"), bankAccountID, false),
                                                QStringLiteral("GLAccountToBankAccountID"))))
        return 0;
    return link.GetGLAccountID();
}

bool AccountNumberExists(clsDatabase& accounts, const QString& accountNumber)
{
    // The look-up binds the number and compares without regard to case; the stored text must
    // then match exactly.
    std::unique_ptr<Recordset> rs;
    try {
        rs = accounts.OpenLookup(QStringLiteral("BankAccount"), QStringLiteral("AccountNumber"), accountNumber);
    } catch (const DataError& error) {
        // A failed look-up is reported and then answers like a number not found.
        data::ShowError(&error, QStringLiteral("AccountNumberExists"), QString());
        return false;
    }
    // Several rows can match without regard to case, such as ab1 and AB1, so they are compared in
    // turn until one is exact.
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        if (rs->Field(QStringLiteral("AccountNumber")).toString() == accountNumber)
            return true;
    return false;
}

bool DeleteAccount(clsDatabase& accounts, qint32 bankAccountID)
{
    clsBankAccount account;
    account.SetDatabase(&accounts);
    if (bankAccountID <= 0 || !account.IDExists(bankAccountID))
        return false;

    // begun() has to be tested before the first delete, since without a transaction the deletes
    // could not be undone together.
    Transaction transaction({&accounts}, Transaction::Report);
    if (!transaction.begun())
        return false;
    const QString id = mduLib::CNumberText(bankAccountID);
    // The order matters: statement lines are found through their Statement rows, so they go first;
    // the account row goes last, after the rows that name it.
    const QString statements[] = {
        QStringLiteral("delete from StatementAccountTransaction where StatemetID in "
                       "(select StatementID from Statement where BankAccountID=%1)").arg(id),
        QStringLiteral("delete from Statement where BankAccountID=%1").arg(id),
        QStringLiteral("delete from BankAccountTransaction where BankAccountID=%1").arg(id),
        QStringLiteral("delete from RepeatBKAccTransaction where BankAccountID=%1").arg(id),
        QStringLiteral("delete from BankAccount where BankAccountID=%1").arg(id),
    };
    for (const QString& sql : statements)
        if (!accounts.Execute(sql))
            return false;
    return transaction.commit();
}

QString ReplaceAccountTypeInName(const QString& name, const QStringList& types, const QString& chosen)
{
    if (name.isEmpty())
        return name;
    // List order decides, not the place in the name: with types Savings, Cheque and Loan chosen,
    // "Cheque Savings" becomes "Cheque Loan".
    for (const QString& type : types) {
        const qsizetype at = name.indexOf(type);
        if (at >= 0)
            return name.left(at) + chosen;
    }
    return name;
}

} // namespace cw::mduBankAccount
