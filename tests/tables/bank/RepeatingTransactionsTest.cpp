/*
 * Checks how repeating bank rules are kept and turned into bank transactions. Rules mostly go in
 * through KeepRepeatTransaction, which sets the next date one period after the line's own date.
 * ProcessDueRepeats then runs with a chosen day passed in as today, so no result depends on the
 * real calendar. The helpers read back the rows made and count the rules left, and the tests
 * compare both with hand-worked dates.
 */
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/bank/clsRepeatBKAccTransaction.h"
#include "tables/bank/mduRepeatingTransactions.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
namespace rep = cw::mduRepeatingTransactions;

namespace {

struct MadeRow {
    QDate date;
    int week;
    int month;
    int year;
    bool operator==(const MadeRow&) const = default;
};

QList<MadeRow> madeRows(clsDatabase& accounts)
{
    // An empty table must make ExecuteSQL return false. Otherwise the do loop, which reads before
    // it moves, would append a row that was never stored and the "not yet due" case would fail.
    QList<MadeRow> rows;
    clsBankAccountTransaction t;
    t.SetDatabase(&accounts);
    if (!t.ExecuteSQL("select * from BankAccountTransaction order by TransactionDate"))
        return rows;
    do
        rows.append({t.GetTransactionDate().date(), t.GetWeek(), t.GetMonth(), t.GetYear()});
    while (t.Move("Next"));
    return rows;
}

int ruleCount(clsDatabase& accounts)
{
    clsRepeatBKAccTransaction r;
    r.SetDatabase(&accounts);
    return r.GetCount("");
}

} // namespace

TEST(RepeatingTransactions, DueRulesMakeOneRowPerMissedPeriod)
{
    struct Case {
        const char* name;
        int periodType;
        QDate lineDate;
        QDate today;
        QList<MadeRow> rows;
        QDate next;
    };
    // The line's own date never gets a row, since the register line already stands for it. From 1
    // March, monthly, the first due date is 1 April; opened on 20 May the run makes 1 April and 1
    // May, then leaves 1 June as the next date. The expected week is four times the month number,
    // so 8, 15 and 22 March all carry week 12.
    const Case cases[] = {
        {"monthly from 1 January, opened seven weeks later", 3, QDate(2023, 1, 1), QDate(2023, 2, 19),
         {{QDate(2023, 2, 1), 8, 2, 2023}}, QDate(2023, 3, 1)},
        {"monthly from 1 March, opened 20 May", 3, QDate(2023, 3, 1), QDate(2023, 5, 20),
         {{QDate(2023, 4, 1), 16, 4, 2023}, {QDate(2023, 5, 1), 20, 5, 2023}}, QDate(2023, 6, 1)},
        {"due today is made", 3, QDate(2023, 3, 1), QDate(2023, 4, 1), {{QDate(2023, 4, 1), 16, 4, 2023}},
         QDate(2023, 5, 1)},
        {"fortnightly over the year end", 4, QDate(2022, 12, 16), QDate(2023, 1, 5),
         {{QDate(2022, 12, 30), 48, 12, 2022}}, QDate(2023, 1, 13)},
        {"weekly, three weeks behind", 5, QDate(2023, 3, 1), QDate(2023, 3, 22),
         {{QDate(2023, 3, 8), 12, 3, 2023}, {QDate(2023, 3, 15), 12, 3, 2023}, {QDate(2023, 3, 22), 12, 3, 2023}},
         QDate(2023, 3, 29)},
        {"not yet due", 3, QDate(2023, 3, 1), QDate(2023, 3, 31), {}, QDate(2023, 4, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        ASSERT_TRUE(rep::KeepRepeatTransaction(db.accounts(), 3, "Rent", 1, -800, c.lineDate, c.periodType));

        // The return value is the number of rows made, not the number of rules handled: the weekly
        // case has one rule and returns 3.
        EXPECT_EQ(rep::ProcessDueRepeats(db.accounts(), c.today), c.rows.size());
        EXPECT_EQ(madeRows(db.accounts()), c.rows);

        clsRepeatBKAccTransaction rule;
        rule.SetDatabase(&db.accounts());
        ASSERT_TRUE(rule.ExecuteSQL("select * from RepeatBKAccTransaction"));
        EXPECT_EQ(rule.GetNextProcessDate().date(), c.next);
        // Only the next date advances. The start date stays at the date of the line that set up
        // the rule, however many periods were caught up.
        EXPECT_EQ(rule.GetStartDate().date(), c.lineDate);
    }
}

TEST(RepeatingTransactions, GeneratedRowCarriesTheRuleAndTheDayOfGeneration)
{
    test::MoneyDatabases db;
    ASSERT_TRUE(rep::KeepRepeatTransaction(db.accounts(), 3, "Rent", 2, -800, QDate(2023, 3, 1), 3));
    // The rule falls due on 1 April but is run on 10 April. The stamp date takes the day of the
    // run, while the transaction date keeps the due day.
    EXPECT_EQ(rep::ProcessDueRepeats(db.accounts(), QDate(2023, 4, 10)), 1);

    clsBankAccountTransaction t;
    t.SetDatabase(&db.accounts());
    ASSERT_TRUE(t.ExecuteSQL("select * from BankAccountTransaction"));
    EXPECT_EQ(t.GetDescription(), "Rent");
    EXPECT_EQ(t.GetBankAccountID(), 3);
    EXPECT_EQ(t.GetPayByID(), 2);
    EXPECT_EQ(t.GetAmount(), -800);
    EXPECT_EQ(t.GetPurchaseID(), 0);
    EXPECT_EQ(t.GetPeriodTypeID(), 3);
    EXPECT_EQ(t.GetStampDate().date(), QDate(2023, 4, 10));
    EXPECT_EQ(t.GetSource(), "frmBankAccount");
    EXPECT_EQ(t.GetSourceID(), 0);
    EXPECT_EQ(t.GetSourceSubID(), 0);
    EXPECT_EQ(t.GetStatus(), "P");
}

TEST(RepeatingTransactions, RuleOfAnUnknownTypeIsSkippedAndTheRunEnds)
{
    test::MoneyDatabases db;
    // Written directly: a register line of type -1 keeps no rule, but an old file may hold one.
    EXPECT_FALSE(rep::KeepRepeatTransaction(db.accounts(), 3, "Odd", 1, -5, QDate(2023, 1, 1), -1));
    EXPECT_EQ(ruleCount(db.accounts()), 0);
    clsRepeatBKAccTransaction rule;
    rule.SetDatabase(&db.accounts());
    rule.OpenRecordSet("RepeatBKAccTransaction", 1);
    // StartUpdate(-1) begins a new row rather than editing an existing one, and nothing is stored
    // until Update.
    ASSERT_TRUE(rule.StartUpdate(-1));
    rule.PutDescription("Odd");
    rule.PutBankAccountID(3);
    rule.PutAmount(-5);
    rule.PutPeriodTypeID(-1);
    rule.PutNextProcessDate(QDate(2023, 1, 1).startOfDay());
    ASSERT_TRUE(rule.Update());

    // Its next date could never move past today: it makes no row and the run comes back.
    EXPECT_EQ(rep::ProcessDueRepeats(db.accounts(), QDate(2023, 6, 1)), 0);
    EXPECT_EQ(madeRows(db.accounts()).size(), 0);
    // GenerateDueRepeats also reports that nothing was made, and neither call may touch the rule's
    // next date.
    EXPECT_FALSE(rep::GenerateDueRepeats(db.accounts(), QDate(2023, 6, 1)));
    ASSERT_TRUE(rule.ExecuteSQL("select * from RepeatBKAccTransaction"));
    EXPECT_EQ(rule.GetNextProcessDate().date(), QDate(2023, 1, 1));
}

TEST(RepeatingTransactions, RegisterLinesKeepOneRulePerDescriptionAndAccount)
{
    test::MoneyDatabases db;
    clsDatabase& accounts = db.accounts();
    ASSERT_TRUE(rep::KeepRepeatTransaction(accounts, 3, "O'Brien rent", 1, -800, QDate(2023, 3, 1), 3));
    // The second line replaces the amount and restarts the schedule from its own date, so the next
    // date becomes 1 May. The apostrophe in the description makes sure the lookup for an existing
    // rule copes with quotes in SQL text.
    ASSERT_TRUE(rep::KeepRepeatTransaction(accounts, 3, "O'Brien rent", 1, -850, QDate(2023, 4, 1), 3));
    EXPECT_EQ(ruleCount(accounts), 1);
    clsRepeatBKAccTransaction rule;
    rule.SetDatabase(&accounts);
    ASSERT_TRUE(rule.ExecuteSQL("select * from RepeatBKAccTransaction"));
    EXPECT_EQ(rule.GetAmount(), -850);
    EXPECT_EQ(rule.GetNextProcessDate().date(), QDate(2023, 5, 1));

    // Another account or another description is another rule; an amount of 0 keeps nothing.
    ASSERT_TRUE(rep::KeepRepeatTransaction(accounts, 4, "O'Brien rent", 1, -850, QDate(2023, 4, 1), 3));
    ASSERT_TRUE(rep::KeepRepeatTransaction(accounts, 3, "Gym", 1, 0, QDate(2023, 4, 1), 3));
    EXPECT_EQ(ruleCount(accounts), 2);

    // A one-off line removes the rule of its description and account only.
    ASSERT_TRUE(rep::KeepRepeatTransaction(accounts, 3, "O'Brien rent", 1, -850, QDate(2023, 4, 1), 6));
    EXPECT_EQ(ruleCount(accounts), 1);
    // The rule left is the one of account 4, next due on 1 May, so a run on 30 April makes
    // nothing.
    EXPECT_EQ(rep::ProcessDueRepeats(accounts, QDate(2023, 4, 30)), 0);
}
