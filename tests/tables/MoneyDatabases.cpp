/*
 * Fills a test household's money tables through the table classes and reads results back as text.
 * The constructor empties the account tables and links the ledger's table into the accounts
 * database, so both are done before a row is added. Each adder returns its new row's ID, and the
 * one from addBankAccount is what addBankLine takes as its account. rowsOf needs no household,
 * only an open database.
 */
#include "tests/tables/MoneyDatabases.h"

#include "tables/bank/clsBankAccount.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/bank/mduBankAccount.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/clsGLAccount.h"

#include <gtest/gtest.h>

namespace cw::test {

QStringList rowsOf(clsDatabase& db, const QString& sql, const QStringList& columns)
{
    QStringList out;
    clsqryGeneral q;
    q.SetDatabase(&db);
    if (!q.ExecuteSQL(sql))
        return out;
    // The first row is read before any Move, so a true ExecuteSQL must leave q on a row.
    do {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = q.GetValue(c);
            // The time of day is dropped: 5 March 2024 14:30 gives 2024-03-05. A NULL gives an
            // empty cell.
            cells << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate) : v.toString());
        }
        out << cells.join('|');
    } while (q.Move("Next"));
    return out;
}

MoneyDatabases::MoneyDatabases()
{
    m_home.exec(testdb::DatabaseKind::Ledger, QStringLiteral("delete from GLAccount"));
    m_home.exec(testdb::DatabaseKind::Bank, QStringLiteral("delete from BankAccount"));
    m_home.exec(testdb::DatabaseKind::Ledger, QStringLiteral("delete from GLAccountToBankAccount"));
    // As at start-up: the account save writes the ledger's link rows through the accounts database.
    accounts().LinkExternalDatabase(m_home.path(testdb::DatabaseKind::Ledger),
                                    QString::fromLatin1(mduBankAccount::LedgerLinkTable));
}

qint32 MoneyDatabases::addGLAccount(const QString& name, int accountClass, const QString& number)
{
    clsGLAccount account;
    account.SetDatabase(&ledger());
    account.OpenRecordSet(QStringLiteral("GLAccount"), 1);
    EXPECT_TRUE(account.StartUpdate(-1));
    account.PutName(name);
    account.PutGLAccountNumber(number);
    account.PutGLAccountClassID(static_cast<qint16>(accountClass));
    account.PutGLAccountTypeID(0);
    EXPECT_TRUE(account.Update());
    return account.GetGLAccountID();
}

qint32 MoneyDatabases::addBankAccount(const QString& name)
{
    clsBankAccount account;
    account.SetDatabase(&accounts());
    account.OpenRecordSet(QStringLiteral("BankAccount"), 1);
    EXPECT_TRUE(account.StartUpdate(-1));
    account.PutName(name);
    account.PutBankID(1);
    account.PutAccountNumber(name);
    account.PutAccountTypeID(1);
    account.PutStatementPeriodID(3);
    EXPECT_TRUE(account.Update());
    return account.GetBankAccountID();
}

qint32 MoneyDatabases::addBankLine(qint32 account, const QVariant& description, const QDate& date, double amount,
                                   qint16 payBy)
{
    // A refused StartUpdate or Update returns 0 without failing the test, unlike in the account
    // adders, so a caller can provoke a failure with failAccountsWrite and check for it.
    clsBankAccountTransaction t;
    t.SetDatabase(&accounts());
    t.OpenRecordSet(QStringLiteral("BankAccountTransaction"), 1);
    if (!t.StartUpdate(-1))
        return 0;
    // In Qt 6 a QVariant holding a null QString is not itself null; pass QVariant() to leave the
    // column unwritten.
    if (!description.isNull())
        t.PutDescription(description.toString());
    t.PutBankAccountID(account);
    t.PutAmount(amount);
    t.PutTransactionDate(date.startOfDay());
    if (payBy > 0)
        t.PutPayByID(payBy);
    if (!t.Update())
        return 0;
    return t.GetBankAccountTransactionID();
}

} // namespace cw::test
