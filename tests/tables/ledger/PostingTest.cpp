/*
 * Checks that mduPosting writes postings as linked pairs, and that mduGLAccount deletes an account
 * together with its postings, their partners and its repeating rules. WritePair takes two legs and
 * gives back both keys, and each row stores the other's key as its linked transaction. Both
 * operations are all or nothing: the failure tests make the nth ledger write fail, then compare
 * the tables with what they held before.
 */
#include "tables/ledger/clsGLAccount.h"
#include "tables/ledger/clsGLAccountTransaction.h"
#include "tables/ledger/mduGLAccount.h"
#include "tables/ledger/mduPosting.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;

namespace {

// A leg as a new posting needs it, with key left unset so that WritePair inserts a row. With
// sourceIDIsPartner the leg gives no source key, because the partner's key isn't known until the
// pair is written.
mduPosting::Leg leg(qint32 account, double amount)
{
    mduPosting::Leg l;
    l.glAccountID = account;
    l.amount = amount;
    l.description = "Rent";
    l.transactionDate = QDate(2023, 11, 15);
    l.glPeriodID = 5;
    l.periodTypeID = 3;
    l.notes = "November";
    l.source = "frmGLAccount";
    l.sourceIDIsPartner = true;
    return l;
}

// The fields that make a pair. Comparing amounts exactly works because the tests post whole
// numbers.
struct Row {
    qint32 key;
    qint32 account;
    double amount;
    qint32 linked;
    bool operator==(const Row&) const = default;
};

// Ordered by key, so rows come back in the order they were inserted.
QList<Row> postings(clsDatabase& ledger)
{
    QList<Row> rows;
    clsGLAccountTransaction t;
    t.SetDatabase(&ledger);
    if (!t.ExecuteSQL("select * from GLAccountTransaction order by GLAccountTransactionID"))
        return rows;
    do
        rows.append({t.GetGLAccountTransactionID(), t.GetGLAccountID(), t.GetAmount(), t.GetLinkedTransactionID()});
    while (t.Move("Next"));
    return rows;
}

} // namespace

TEST(PostingPair, BothRowsNameEachOtherAndCarryThePeriods)
{
    test::MoneyDatabases db;
    const auto keys = mduPosting::WritePair(db.ledger(), leg(10, 250), leg(20, -250));
    ASSERT_TRUE(keys);
    EXPECT_EQ(postings(db.ledger()),
              (QList<Row>{{keys->first, 10, 250, keys->second}, {keys->second, 20, -250, keys->first}}));

    clsGLAccountTransaction t;
    t.SetDatabase(&db.ledger());
    ASSERT_TRUE(t.ExecuteSQL(QStringLiteral("select * from GLAccountTransaction where GLAccountTransactionID=%1").arg(keys->first)));
    EXPECT_EQ(t.GetWeek(), 44);
    EXPECT_EQ(t.GetMonth(), 11);
    EXPECT_EQ(t.GetYear(), 2023);
    EXPECT_EQ(t.GetQuarter(), 4);
    EXPECT_EQ(t.GetTransactionDate().date(), QDate(2023, 11, 15));
    EXPECT_EQ(t.GetStatus(), "P");
    // The source key is the partner's, as the leg asked. The two zeros below are for columns that
    // the leg has no value set for.
    EXPECT_EQ(t.GetSourceID(), keys->second);
    EXPECT_EQ(t.GetFortnight(), 0);
    EXPECT_EQ(t.GetTransactionTypeID(), 0);
}

TEST(PostingPair, AFailedSecondRowLeavesNeither)
{
    test::MoneyDatabases db;
    // The first row's insert is write 1; the second row's insert fails.
    db.failLedgerWrite(2);
    // The first row was already inserted when the second failed, so the empty table shows that it
    // was taken back. Setting 0 switches the failure off again.
    EXPECT_FALSE(mduPosting::WritePair(db.ledger(), leg(10, 250), leg(20, -250)));
    db.failLedgerWrite(0);
    EXPECT_EQ(postings(db.ledger()), QList<Row>{});
}

TEST(PostingPair, RewritingAPairKeepsItsKeysAndAForeignSource)
{
    test::MoneyDatabases db;
    mduPosting::Leg first = leg(10, 250);
    first.source = "frmPurchase";
    first.sourceIDIsPartner = false;
    first.sourceID = 77;
    const auto keys = mduPosting::WritePair(db.ledger(), first, leg(20, -250));
    ASSERT_TRUE(keys);

    mduPosting::Leg again = leg(10, 300);
    // A leg with a key rewrites that row instead of adding one. Without writeSource = false the
    // rewrite would put frmGLAccount and the partner's key over frmPurchase and 77.
    again.key = keys->first;
    again.writeSource = false;
    mduPosting::Leg other = leg(20, -300);
    other.key = keys->second;
    other.writeSource = false;
    const auto rewritten = mduPosting::WritePair(db.ledger(), again, other);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->first, keys->first);
    EXPECT_EQ(rewritten->second, keys->second);
    EXPECT_EQ(postings(db.ledger()),
              (QList<Row>{{keys->first, 10, 300, keys->second}, {keys->second, 20, -300, keys->first}}));
    clsGLAccountTransaction t;
    t.SetDatabase(&db.ledger());
    ASSERT_TRUE(t.ExecuteSQL(QStringLiteral("select * from GLAccountTransaction where GLAccountTransactionID=%1").arg(keys->first)));
    EXPECT_EQ(t.GetSource(), "frmPurchase");
    EXPECT_EQ(t.GetSourceID(), 77);
}

TEST(LedgerAccountDeletion, PartnersGoWithTheAccountsPostings)
{
    test::MoneyDatabases db;
    const qint32 rent = db.addGLAccount("Rent", 2);
    const qint32 cash = db.addGLAccount("Cash", 4);
    const qint32 food = db.addGLAccount("Food", 2);
    ASSERT_TRUE(mduPosting::WritePair(db.ledger(), leg(rent, 800), leg(cash, -800)));
    // Here the rent account is on the second leg, so partners must be found from either side of a
    // pair. The Food pair shares just the cash account and has to stay.
    ASSERT_TRUE(mduPosting::WritePair(db.ledger(), leg(cash, -50), leg(rent, 50)));
    const auto kept = mduPosting::WritePair(db.ledger(), leg(food, 20), leg(cash, -20));
    ASSERT_TRUE(kept);

    EXPECT_TRUE(mduGLAccount::DeleteAccount(db.ledger(), db.accounts(), rent));
    EXPECT_EQ(postings(db.ledger()),
              (QList<Row>{{kept->first, food, 20, kept->second}, {kept->second, cash, -20, kept->first}}));
    clsGLAccount account;
    account.SetDatabase(&db.ledger());
    EXPECT_EQ(account.GetIDByName("Rent"), -1);
    EXPECT_EQ(account.GetIDByName("Cash"), cash);
    // A second delete finds no such account and reports failure.
    EXPECT_FALSE(mduGLAccount::DeleteAccount(db.ledger(), db.accounts(), rent));
}

TEST(LedgerAccountDeletion, AFailureHalfWayDeletesNothing)
{
    test::MoneyDatabases db;
    const qint32 rent = db.addGLAccount("Rent", 2);
    const qint32 cash = db.addGLAccount("Cash", 4);
    ASSERT_TRUE(mduPosting::WritePair(db.ledger(), leg(rent, 800), leg(cash, -800)));
    const QList<Row> before = postings(db.ledger());

    // The count starts at this call, not at the pair written above. With the rules test below,
    // where the account row is write 4, this ties both tests to the order of writes in
    // DeleteAccount: a write added or moved there means new numbers here.
    db.failLedgerWrite(3);   // the delete of the account's own postings
    EXPECT_FALSE(mduGLAccount::DeleteAccount(db.ledger(), db.accounts(), rent));
    db.failLedgerWrite(0);
    EXPECT_EQ(postings(db.ledger()), before);
    clsGLAccount account;
    account.SetDatabase(&db.ledger());
    EXPECT_EQ(account.GetIDByName("Rent"), rent);
}

TEST(LedgerAccountDeletion, QuestionSaysThePairsGoToo)
{
    const QString question = mduGLAccount::DeleteAccountQuestion("Delete");
    EXPECT_TRUE(question.startsWith("Do you want to Delete this record?"));
    EXPECT_TRUE(question.contains("other half of each posting pair"));
    EXPECT_TRUE(question.contains("repeating postings"));
}

// A rule left behind would go on posting to an account that is gone, on either side of its pair.
TEST(LedgerAccountDeletion, TheRulesNamingTheAccountGoWithItOrNotAtAll)
{
    test::MoneyDatabases db;
    const qint32 rent = db.addGLAccount("Rent", 2);
    const qint32 cash = db.addGLAccount("Cash", 4);
    const qint32 food = db.addGLAccount("Food", 2);
    for (const auto& [account, linked] : {std::pair{rent, cash}, std::pair{cash, rent}, std::pair{food, cash}})
        ASSERT_TRUE(db.ledger().Execute(QStringLiteral("insert into RepeatGLAccTransaction (Description, GLAccountID, "
                                                       "LinkedGLAccountID, Amount, PeriodTypeID) values ('Rule', %1, %2, 10, 3)")
                                            .arg(account)
                                            .arg(linked)));
    // The account key is selected under the name GLAccountTransactionID so that the getter of
    // clsGLAccountTransaction can read it; the query doesn't touch the postings. Sorting by the
    // first column gives the accounts in the order they were added.
    const auto rules = [&db] {
        QList<qint32> accounts;
        clsGLAccountTransaction q;
        q.SetDatabase(&db.ledger());
        if (q.ExecuteSQL("select GLAccountID as GLAccountTransactionID from RepeatGLAccTransaction order by 1"))
            do
                accounts << q.GetGLAccountTransactionID();
            while (q.Move("Next"));
        return accounts;
    };

    db.failLedgerWrite(4);   // the delete of the account row, after the rules went
    EXPECT_FALSE(mduGLAccount::DeleteAccount(db.ledger(), db.accounts(), rent));
    db.failLedgerWrite(0);
    EXPECT_EQ(rules(), (QList<qint32>{rent, cash, food}));

    EXPECT_TRUE(mduGLAccount::DeleteAccount(db.ledger(), db.accounts(), rent));
    // Both rules that name the rent account are gone, including the one that has it as the linked
    // account.
    EXPECT_EQ(rules(), (QList<qint32>{food}));
}
