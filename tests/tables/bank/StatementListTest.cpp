// The statements of an account as the bank window lists and looks them up.

#include "tables/bank/mduStatement.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;

// The list is sorted by statement date, then by number, both descending. Statements 2 and 3 both
// end on 29 February, so 3 comes first although it was given a later first day.
TEST(StatementList, AnAccountsStatementsComeLatestDateFirstAndATieByTheHigherNumber)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Everyday");
    const qint32 other = db.addBankAccount("Savings");
    const auto first = mduStatement::AddStatement(db.accounts(), account, {2024, 1, 1}, {2024, 1, 31}, 1, 0);
    const auto second = mduStatement::AddStatement(db.accounts(), account, {2024, 2, 1}, {2024, 2, 29}, 2, 40);
    const auto third = mduStatement::AddStatement(db.accounts(), account, {2024, 2, 20}, {2024, 2, 29}, 3, -12.5);
    ASSERT_TRUE(first && second && third);
    // This one is dated later than the rest, so it would head the list if the account filter were
    // lost.
    ASSERT_TRUE(mduStatement::AddStatement(db.accounts(), other, {2024, 3, 1}, {2024, 3, 31}, 1, 0));

    QStringList listed;
    for (const mduStatement::Statement& s : mduStatement::AccountStatements(db.accounts(), account))
        listed << QStringLiteral("%1 %2 %3").arg(s.statementID).arg(s.number).arg(s.statementDate.toString(Qt::ISODate));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("%1 3 2024-02-29").arg(*third), QStringLiteral("%1 2 2024-02-29").arg(*second),
                                   QStringLiteral("%1 1 2024-01-31").arg(*first)}));
    // An account without statements gives an empty list, not an error.
    EXPECT_TRUE(mduStatement::AccountStatements(db.accounts(), db.addBankAccount("New")).isEmpty());
}

TEST(StatementList, AStatementIsFoundByItsKeyAndWithItsAccountOnlyWhenItIsThatAccounts)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Everyday");
    const qint32 other = db.addBankAccount("Savings");
    // AddStatement returns the new key, or an empty optional on failure, hence the check before it
    // is dereferenced. The balance -40.25 has an exact binary form, so comparing doubles with
    // EXPECT_EQ holds.
    const auto id = mduStatement::AddStatement(db.accounts(), account, {2024, 2, 1}, {2024, 2, 29}, 2, -40.25);
    ASSERT_TRUE(id);

    const auto found = mduStatement::FindStatement(db.accounts(), *id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->statementID, *id);
    EXPECT_EQ(found->number, 2);
    EXPECT_EQ(found->fromDate, QDate(2024, 2, 1));
    EXPECT_EQ(found->toDate, QDate(2024, 2, 29));
    EXPECT_EQ(found->openingBalance, -40.25);
    EXPECT_EQ(mduStatement::FindAccountStatement(db.accounts(), account, *id)->statementID, *id);

    // The key exists but belongs to the first account, so a lookup that ignored the account would
    // wrongly succeed here.
    EXPECT_FALSE(mduStatement::FindAccountStatement(db.accounts(), other, *id));
    // The database holds a single statement, so the next key up is certain to be absent.
    EXPECT_FALSE(mduStatement::FindStatement(db.accounts(), *id + 1));
    EXPECT_FALSE(mduStatement::FindAccountStatement(db.accounts(), account, *id + 1));
}

TEST(StatementList, AStatementLineLeadsToTheTransactionItShows)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Everyday");
    const auto statement = mduStatement::AddStatement(db.accounts(), account, {2024, 1, 1}, {2024, 1, 31}, 1, 0);
    ASSERT_TRUE(statement);
    const qint32 rent = db.addBankLine(account, "Rent", {2024, 1, 10}, -500);
    const qint32 food = db.addBankLine(account, "Food", {2024, 1, 12}, -80);
    // Lines are numbered in the order of the keys passed, which is why sorting by LineNumber below
    // gives rent before food.
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), *statement, {rent, food}));

    QList<qint32> shown;
    for (const QString& line : test::rowsOf(db.accounts(), "select * from StatementAccountTransaction order by LineNumber",
                                            {"StatementAccountTransactionID"}))
        shown << mduStatement::StatementLineTransaction(db.accounts(), line.toInt());
    EXPECT_EQ(shown, (QList<qint32>{rent, food}));
    // An unknown line gives 0, which callers must treat as no transaction.
    EXPECT_EQ(mduStatement::StatementLineTransaction(db.accounts(), 999999), 0);
}
