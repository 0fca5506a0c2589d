/*
 * Follows bank statements through their life: the first is made from the opening date, lines are
 * checked in, and a close opens the next statement and posts the total to the ledger. Statements
 * and lines live in the accounts database and postings in the ledger database, so a close that
 * fails must leave both as they were. Other tests cover the choice of ledger accounts, the
 * deletion of a whole account and a newly made household. Most cases build their own databases, so
 * no keys or rows carry over between them.
 */
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/bank/clsRepeatBKAccTransaction.h"
#include "tables/bank/clsStatement.h"
#include "tables/bank/clsStatementTransaction.h"
#include "tables/bank/mduBankAccount.h"
#include "tables/bank/mduRepeatingTransactions.h"
#include "tables/bank/mduStatement.h"
#include "tables/ledger/clsGLAccountTransaction.h"
#include "data/schema/mduSchema.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "tables/bank/clsBankAccount.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <tuple>

using namespace cw;
using mduStatementPeriod::Step;
using mduStatementPeriod::Unit;

namespace {

// Adds one bank transaction and returns its key, or 0 if it could not be stored. The source
// doubles as the description and matters to the tests: rows from "frmBankAccount" count in a
// statement's window total, rows from "frmPurchase" do not.
qint32 addBankRow(clsDatabase& accounts, qint32 account, double amount, const QString& source)
{
    clsBankAccountTransaction t;
    t.SetDatabase(&accounts);
    t.OpenRecordSet("BankAccountTransaction", 1);
    if (!t.StartUpdate(-1))
        return 0;
    t.PutDescription(source);
    t.PutBankAccountID(account);
    t.PutAmount(amount);
    // The date is the same for every row, even where a test checks the row into a statement of
    // another month. CheckIn accepts that; the date rule is kept by CheckInRefusal, which has a
    // test of its own.
    t.PutTransactionDate(QDate(2023, 2, 10).startOfDay());
    t.PutSource(source);
    if (!t.Update())
        return 0;
    return t.GetBankAccountTransactionID();
}

// Returns -1 when the query fails, so a missing table cannot pass for an empty one in the tests
// that expect 0.
int count(clsDatabase& db, const QString& table)
{
    clsStatement s;   // any table class counts rows of any table through its own SQL
    s.SetDatabase(&db);
    if (!s.ExecuteSQL("select Count(*) as N from " + table))
        return -1;
    return s.TableObject().GetField("N").toInt();
}

} // namespace

TEST(Statements, FirstStatementRunsOnePeriodFromTheOpeningDate)
{
    // To the day before the next period starts.
    struct Case { const char* name; QDate opening; Step step; QDate to; };
    // The last day is one period on from the opening, less one day. Opened on 31 January 2023, the
    // next period starts on 28 February, so the statement ends on the 27th. One year from 1 March
    // 2023 ends on 29 February 2024.
    const Case cases[] = {
        {"opened 1 January, 1 Month: to 31 January", QDate(2025, 1, 1), Step{Unit::Month, 1}, QDate(2025, 1, 31)},
        {"opened 31 January, 1 Month", QDate(2023, 1, 31), Step{Unit::Month, 1}, QDate(2023, 2, 27)},
        {"opened 31 January in a leap year", QDate(2024, 1, 31), Step{Unit::Month, 1}, QDate(2024, 2, 28)},
        {"14 Day", QDate(2023, 3, 1), Step{Unit::Day, 14}, QDate(2023, 3, 14)},
        {"7 Day", QDate(2025, 1, 1), Step{Unit::Day, 7}, QDate(2025, 1, 7)},
        {"1 year", QDate(2023, 3, 1), Step{Unit::Year, 1}, QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        // With no statement yet, this call makes number 1 from the opening date and step. Once
        // there is one, it returns the latest and adds nothing, so it can be called each time an
        // account is shown.
        const auto first = mduStatement::EnsureLatestStatement(db.accounts(), 3, c.opening, c.step);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->number, 1);
        EXPECT_EQ(first->fromDate, c.opening);
        EXPECT_EQ(first->toDate, c.to);
        EXPECT_EQ(first->openingBalance, 0);

        clsStatement s;
        s.SetDatabase(&db.accounts());
        ASSERT_TRUE(s.ExecuteSQL("select * from Statement"));
        // The statement date is stored apart from the period's last day, and the two must agree.
        EXPECT_EQ(s.GetStatementDate().date(), c.to);
        EXPECT_EQ(s.GetStatus(), "T");
        // Named after its first day, its year whole as every date a person reads.
        EXPECT_EQ(s.GetName(), "Statement1 begin with " + vb::ShortDateText(c.opening));
        EXPECT_TRUE(s.GetName().endsWith(QString::number(c.opening.year())));
        EXPECT_TRUE(s.Editable());

        // Asked again, the account keeps its one statement.
        ASSERT_TRUE(mduStatement::EnsureLatestStatement(db.accounts(), 3, c.opening, c.step));
        EXPECT_EQ(count(db.accounts(), "Statement"), 1);
    }
}

// Statement 1, made from the opening date on 16 December, follows the opening date while it is
// the account's only statement; a reconciled account's statements stay as they are.
TEST(Statements, TheOnlyStatementFollowsTheOpeningDate)
{
    struct Case {
        const char* name;
        int statements;
        QDate opening;
        QDate from;
        QDate to;
    };
    // The statement starts out as 16 December 2026 to 15 January 2027. Moving the opening back to
    // 3 April changes just the first day, and the last day stays at 15 January. Moving it to 1
    // March 2027 would put the start after the end, so the last day is worked out afresh as 31
    // March.
    const Case cases[] = {
        {"moved back", 1, QDate(2026, 4, 3), QDate(2026, 4, 3), QDate(2027, 1, 15)},
        {"moved past the last day", 1, QDate(2027, 3, 1), QDate(2027, 3, 1), QDate(2027, 3, 31)},
        {"unchanged", 1, QDate(2026, 12, 16), QDate(2026, 12, 16), QDate(2027, 1, 15)},
        {"a second statement", 2, QDate(2026, 4, 3), QDate(2026, 12, 16), QDate(2027, 1, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        const auto first = mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2026, 12, 16), Step{Unit::Month, 1});
        ASSERT_TRUE(first);
        if (c.statements == 2)
            ASSERT_TRUE(mduStatement::AddStatement(db.accounts(), 3, QDate(2027, 1, 16), QDate(2027, 2, 15), 2, 0));
        // Succeeds also when there is nothing to change, as with a second statement, so a true
        // result does not mean that the dates moved.
        ASSERT_TRUE(mduStatement::FollowOpeningDate(db.accounts(), 3, c.opening, Step{Unit::Month, 1}));
        clsStatement s;
        s.SetDatabase(&db.accounts());
        ASSERT_TRUE(s.ExecuteSQL(QStringLiteral("select * from Statement where StatementID=%1").arg(first->statementID)));
        EXPECT_EQ(s.GetStatementFromDate().date(), c.from);
        EXPECT_EQ(s.GetStatementToDate().date(), c.to);
        EXPECT_EQ(s.GetStatementDate().date(), c.to);
        // The name holds the first day, so it has to be rewritten whenever that day moves.
        EXPECT_EQ(s.GetName(), "Statement1 begin with " + vb::ShortDateText(c.from));
        EXPECT_EQ(count(db.accounts(), "Statement"), c.statements);
    }
}

namespace {

// Each statement of account 3 as "from..to", by number.
QStringList statementDays(clsDatabase& accounts)
{
    QStringList out;
    clsStatement s;
    s.SetDatabase(&accounts);
    // Sorted by number rather than by date, so a statement with wrong dates shows up in its own
    // place instead of being sorted into another.
    if (!s.ExecuteSQL("select * from Statement where BankAccountID=3 order by StatementNumber"))
        return out;
    do {
        out << s.GetStatementFromDate().date().toString(Qt::ISODate) + ".." + s.GetStatementToDate().date().toString(Qt::ISODate);
    } while (s.Move("Next"));
    return out;
}

} // namespace

// A new statement starts the day after the one closed ends and runs to the day before the next
// period starts: no day is in two statements. A statement stored with the day after its period
// keeps it, and the next one starts after it.
TEST(Statements, EachNewStatementStartsTheDayAfterTheLastOneEnds)
{
    struct Case { const char* name; Step step; std::optional<QDate> storedTo; QStringList days; };
    // In the last case statement 1 was stored as ending on 1 February. The next starts on 2
    // February, and one month on is 2 March, so it ends on 1 March. The stored day is never
    // corrected, and the later periods stay shifted with it, without a gap or an overlap.
    const Case cases[] = {
        {"monthly", Step{Unit::Month, 1}, std::nullopt,
         {"2025-01-01..2025-01-31", "2025-02-01..2025-02-28", "2025-03-01..2025-03-31", "2025-04-01..2025-04-30"}},
        {"fortnightly", Step{Unit::Day, 14}, std::nullopt,
         {"2025-01-01..2025-01-14", "2025-01-15..2025-01-28", "2025-01-29..2025-02-11", "2025-02-12..2025-02-25"}},
        {"weekly", Step{Unit::Day, 7}, std::nullopt,
         {"2025-01-01..2025-01-07", "2025-01-08..2025-01-14", "2025-01-15..2025-01-21", "2025-01-22..2025-01-28"}},
        {"a stored statement that ends a period late", Step{Unit::Month, 1}, QDate(2025, 2, 1),
         {"2025-01-01..2025-02-01", "2025-02-02..2025-03-01", "2025-03-02..2025-04-01", "2025-04-02..2025-05-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        if (c.storedTo)
            ASSERT_TRUE(mduStatement::AddStatement(db.accounts(), 3, QDate(2025, 1, 1), *c.storedTo, 1, 0));
        else
            ASSERT_TRUE(mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2025, 1, 1), c.step));
        for (int i = 0; i < 3; ++i) {
            // No closing date is given, so the closed statement keeps the last day it already has.
            // Nothing is checked in either, so accounts 41 and 42 receive no posting, but a close
            // still needs two different ones.
            mduStatement::CloseRequest close;
            close.bankAccountID = 3;
            close.step = c.step;
            close.linkAccountID = 41;
            close.controlAccountID = 42;
            ASSERT_TRUE(mduStatement::CloseStatement(db.accounts(), db.ledger(), close));
        }
        EXPECT_EQ(statementDays(db.accounts()), c.days);
    }
}

TEST(Statements, CheckInNumbersLinesAndMovesAnEarlierLine)
{
    test::MoneyDatabases db;
    const qint32 a = addBankRow(db.accounts(), 3, -10, "frmBankAccount");
    const qint32 b = addBankRow(db.accounts(), 3, -20, "frmBankAccount");
    const qint32 c = addBankRow(db.accounts(), 3, -30, "frmBankAccount");
    const qint32 s1 = *mduStatement::AddStatement(db.accounts(), 3, QDate(2023, 1, 1), QDate(2023, 2, 1), 1, 0);
    const qint32 s2 = *mduStatement::AddStatement(db.accounts(), 3, QDate(2023, 2, 2), QDate(2023, 3, 2), 2, 0);

    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), s1, {a}));
    // Transaction a is already on statement 1. Checking it in again has to move its line, not add
    // a second one, or the same money would count in two statements.
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), s2, {b, a, c}));

    clsStatementTransaction line;
    line.SetDatabase(&db.accounts());
    ASSERT_TRUE(line.ExecuteSQL("select * from StatementAccountTransaction order by LineNumber"));
    QList<QPair<qint32, int>> lines;
    do {
        EXPECT_EQ(line.GetStatemetID(), s2);
        lines.append({line.GetBankAccountTransactionID(), line.GetLineNumber()});
    } while (line.Move("Next"));
    // Numbers follow the order of the keys passed, not the order of the transactions, and begin at
    // 2 in a statement without lines. The moved line is renumbered with the rest: b gets 2, a gets
    // 3 and c gets 4.
    EXPECT_EQ(lines, (QList<QPair<qint32, int>>{{b, 2}, {a, 3}, {c, 4}}));
}

TEST(Statements, CloseOpensTheNextAndPostsTheWindowTotal)
{
    test::MoneyDatabases db;
    const qint32 typed = addBankRow(db.accounts(), 3, 100, "frmBankAccount");
    const qint32 purchase = addBankRow(db.accounts(), 3, -45.60, "frmPurchase");
    ASSERT_TRUE(mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2022, 12, 1), Step{Unit::Month, 1}));
    // Each close sets the end of the open statement, and the next one starts the day after. The
    // last end, 28 February, is what makes statement 4 start on 1 March.
    for (const QDate& end : {QDate(2022, 12, 31), QDate(2023, 1, 31), QDate(2023, 2, 28)}) {
        mduStatement::CloseRequest earlier;   // statements 1 to 3; 4 stays open
        earlier.bankAccountID = 3;
        earlier.closingDate = end;
        earlier.linkAccountID = 41;
        earlier.controlAccountID = 42;
        ASSERT_TRUE(mduStatement::CloseStatement(db.accounts(), db.ledger(), earlier));
    }
    const auto open = mduStatement::LatestStatement(db.accounts(), 3);
    ASSERT_TRUE(open);
    ASSERT_EQ(open->number, 4);
    EXPECT_EQ(open->fromDate, QDate(2023, 3, 1));
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), open->statementID, {typed, purchase}));
    // Just the 100 typed in the bank window counts. The purchase's -45.60 is on the statement too
    // but is left out of the total, and so out of the posting below.
    EXPECT_EQ(mduStatement::WindowTotal(db.accounts(), open->statementID), std::optional<double>(100));

    mduStatement::CloseRequest close;
    close.bankAccountID = 3;
    close.accountName = "Cheque";
    close.step = Step{Unit::Month, 1};
    close.closingDate = QDate(2023, 3, 31);
    // The balance is taken as given and not checked against the lines. It becomes the opening
    // balance of statement 5.
    close.closingBalance = -1234.56;
    close.linkAccountID = 41;
    close.controlAccountID = 42;
    close.fiscalStartMonth = 7;
    const auto closed = mduStatement::CloseStatement(db.accounts(), db.ledger(), close);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->next.number, 5);
    EXPECT_EQ(closed->next.fromDate, QDate(2023, 4, 1));
    EXPECT_EQ(closed->next.toDate, QDate(2023, 4, 30));
    EXPECT_EQ(closed->next.openingBalance, -1234.56);

    // Read again from the table, since the open value above is a copy from before the close and
    // would still show the old dates.
    clsStatement s;
    s.SetDatabase(&db.accounts());
    ASSERT_TRUE(s.ExecuteSQL(QStringLiteral("select * from Statement where StatementID=%1").arg(open->statementID)));
    EXPECT_EQ(s.GetStatementToDate().date(), QDate(2023, 3, 31));
    EXPECT_EQ(s.GetStatementDate().date(), QDate(2023, 3, 31));
    EXPECT_EQ(s.GetStatus(), "T");

    struct Posting { qint32 account; double amount; qint32 linked; };
    clsGLAccountTransaction t;
    t.SetDatabase(&db.ledger());
    ASSERT_TRUE(t.ExecuteSQL(QStringLiteral("select * from GLAccountTransaction where GLAccountTransactionID in (%1, %2) "
                                            "order by GLAccountTransactionID")
                                 .arg(closed->posting.first)
                                 .arg(closed->posting.second)));
    // The two postings cancel out, and each holds the other's key as its link. The link account's
    // side must be written first, because the rows are read in key order and compared in that
    // order.
    const Posting expected[] = {{41, -100, closed->posting.second}, {42, 100, closed->posting.first}};
    for (const Posting& p : expected) {
        EXPECT_EQ(t.GetGLAccountID(), p.account);
        EXPECT_EQ(t.GetAmount(), p.amount);
        EXPECT_EQ(t.GetLinkedTransactionID(), p.linked);
        EXPECT_EQ(t.GetDescription(), "Total Cash in Bank Statement 4");
        EXPECT_EQ(t.GetSourceID(), 4);
        EXPECT_EQ(t.GetSourceSubID(), 4);
        EXPECT_EQ(t.GetSource(), "frmBankAccount");
        EXPECT_EQ(t.GetNotes(), "Cheque");
        EXPECT_EQ(t.GetPeriodTypeID(), 6);
        // Dated the closed statement's last day, not the new one's: March, period 9 of a year that
        // starts in July.
        EXPECT_EQ(t.GetTransactionDate().date(), QDate(2023, 3, 31));
        EXPECT_EQ(t.GetMonth(), 3);
        EXPECT_EQ(t.GetYear(), 2023);
        EXPECT_EQ(t.GetWeek(), 12);
        // Counting from July as period 1, December is 6, January 7 and March 9. The month and year
        // fields keep the calendar values.
        EXPECT_EQ(t.GetGLPeriodID(), 9);
        t.Move("Next");
    }
}

TEST(Statements, AStatementWithoutWindowLinesClosesWithoutAPosting)
{
    struct Case { const char* name; QList<QPair<double, QString>> rows; };
    // All three give a window total of 0, for different reasons: nothing to add, a line whose
    // source does not count, and 25 - 25. A zero total still closes the statement, unlike a total
    // that cannot be read, which refuses the close.
    const Case cases[] = {
        {"no lines at all", {}},
        {"only a confirmed purchase's withdrawal", {{-30, "frmPurchase"}}},
        {"window lines that cancel out", {{25, "frmBankAccount"}, {-25, "frmBankAccount"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        const auto open = mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2023, 1, 1), Step{Unit::Month, 1});
        ASSERT_TRUE(open);
        QList<qint32> keys;
        for (const auto& [amount, source] : c.rows)
            keys << addBankRow(db.accounts(), 3, amount, source);
        if (!keys.isEmpty())
            ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), open->statementID, keys));
        mduStatement::CloseRequest close;
        close.bankAccountID = 3;
        close.linkAccountID = 41;
        close.controlAccountID = 42;
        close.closingBalance = -30;
        const auto closed = mduStatement::CloseStatement(db.accounts(), db.ledger(), close);
        ASSERT_TRUE(closed);
        EXPECT_EQ(closed->next.number, 2);
        EXPECT_EQ(closed->next.openingBalance, -30);
        // A first key of 0 is how the result says that no posting was made.
        EXPECT_EQ(closed->posting.first, 0);
        EXPECT_EQ(count(db.ledger(), "GLAccountTransaction"), 0);
    }
}

// A deposit typed in the bank window raises the account's own ledger account, which the
// "<name> Link" entry names in every household (a save of the ledger account writes it): a
// bank-class account holds the bank's money with the bank's sign, the control account the other
// side. A link pointed at another class (where deposits come from) takes the other side itself.
TEST(Statements, TheBankClassAccountOfTheCloseTakesTheTotalWithTheBanksSign)
{
    struct Case { const char* name; int linkClass; int controlClass; double linkAmount; };
    // The lines add up to 100 - 20 = 80. With a link of class 4 the link takes +80 and the control
    // -80. With a link of class 1 and a control of class 4 the signs swap, so the class 4 account
    // has +80 in both cases.
    const Case cases[] = {
        {"the link is the account's ledger account, the control an asset", 4, 5, 80},
        {"the link is an income account, the control the bank's ledger account", 1, 4, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        const qint32 linkID = db.addGLAccount("Link side", c.linkClass);
        const qint32 controlID = db.addGLAccount("Control side", c.controlClass);
        const auto open = mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2023, 1, 1), Step{Unit::Month, 1});
        ASSERT_TRUE(open);
        ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), open->statementID,
                                          {addBankRow(db.accounts(), 3, 100, "frmBankAccount"),
                                           addBankRow(db.accounts(), 3, -20, "frmBankAccount")}));
        mduStatement::CloseRequest close;
        close.bankAccountID = 3;
        close.linkAccountID = linkID;
        close.controlAccountID = controlID;
        const auto closed = mduStatement::CloseStatement(db.accounts(), db.ledger(), close);
        ASSERT_TRUE(closed);
        clsGLAccountTransaction t;
        t.SetDatabase(&db.ledger());
        // The first key is the link's posting and the second the control's, whichever of them is
        // positive, so each row is fetched by key and not by the sign of its amount.
        for (const auto& [key, account, amount] :
             {std::tuple{closed->posting.first, linkID, c.linkAmount}, std::tuple{closed->posting.second, controlID, -c.linkAmount}}) {
            ASSERT_TRUE(t.ExecuteSQL(QStringLiteral("select * from GLAccountTransaction where GLAccountTransactionID=%1").arg(key)));
            EXPECT_EQ(t.GetGLAccountID(), account);
            EXPECT_EQ(t.GetAmount(), amount);
        }
    }
}

// The new statement goes into one database and the posting into another. When the posting fails
// the new statement must be removed again, or the account would have moved on to a period whose
// predecessor never reached the ledger.
TEST(Statements, AFailedPostingTakesTheNewStatementBack)
{
    test::MoneyDatabases db;
    const qint32 typed = addBankRow(db.accounts(), 3, 100, "frmBankAccount");
    const auto open = mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2023, 1, 1), Step{Unit::Month, 1});
    ASSERT_TRUE(open);
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), open->statementID, {typed}));
    mduStatement::CloseRequest close;
    close.bankAccountID = 3;
    close.linkAccountID = 41;
    close.controlAccountID = 42;
    // Makes the first write to the ledger fail; 0 switches the failure off again before the tables
    // are counted.
    db.failLedgerWrite(1);
    EXPECT_FALSE(mduStatement::CloseStatement(db.accounts(), db.ledger(), close));
    db.failLedgerWrite(0);
    EXPECT_EQ(count(db.accounts(), "Statement"), 1);
    EXPECT_EQ(count(db.ledger(), "GLAccountTransaction"), 0);
}

TEST(Statements, NoCloseWithoutTwoDistinctLedgerAccountsOrAReadableTotal)
{
    struct Case { const char* name; qint32 link; qint32 control; bool totalReadable; };
    // One account on both sides would take the total and its opposite, leaving no trace of the
    // money. Every refusal has to come with no new statement and no ledger row left behind.
    const Case cases[] = {
        {"no link account", 0, 42, true},
        {"no control account", 41, 0, true},
        {"one account for both sides", 41, 41, true},
        {"the total cannot be read", 41, 42, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        const qint32 row = addBankRow(db.accounts(), 3, 25, "frmBankAccount");
        const auto open = mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2023, 1, 1), Step{});
        ASSERT_TRUE(open);
        ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), open->statementID, {row}));
        if (!c.totalReadable) {
            // Without the table of lines the total cannot be worked out. WindowTotal then returns
            // no value instead of 0, because 0 would let the statement close without a posting.
            ASSERT_TRUE(db.accounts().Execute("drop table StatementAccountTransaction"));
        }
        EXPECT_EQ(mduStatement::WindowTotal(db.accounts(), open->statementID).has_value(), c.totalReadable);

        mduStatement::CloseRequest close;
        close.bankAccountID = 3;
        close.linkAccountID = c.link;
        close.controlAccountID = c.control;
        EXPECT_FALSE(mduStatement::CloseStatement(db.accounts(), db.ledger(), close));
        EXPECT_EQ(count(db.accounts(), "Statement"), 1);
        EXPECT_EQ(count(db.ledger(), "GLAccountTransaction"), 0);
    }
}

TEST(Statements, ReconcileAccountsComeFromTheDefaultsAndMustDiffer)
{
    struct Case { const char* name; QMap<QString, qint32> defaults; QString problem; };
    const Case cases[] = {
        {"both present and different", {{"Control Bank Account", 22}, {"Holiday Fund Link", 1}}, ""},
        {"link key missing", {{"Control Bank Account", 22}},
         "The statement cannot be reconciled: the defaults file names no ledger account for \"Holiday Fund Link\"."},
        {"both missing", {},
         "The statement cannot be reconciled: the defaults file names no ledger account for \"Holiday Fund Link\" or "
         "\"Control Bank Account\"."},
        {"the same account", {{"Control Bank Account", 1}, {"Holiday Fund Link", 1}},
         "The statement cannot be reconciled: \"Holiday Fund Link\" and \"Control Bank Account\" name the same "
         "ledger account, so its total would cancel out on it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link is looked up under the account's name followed by " Link", the control under
        // one fixed key. The lookup is passed in as a function and gives 0 for a key that is not
        // there. With both missing, the message names the link first.
        const auto accounts = mduStatement::ResolveReconcileAccounts(
            "Holiday Fund", [&](const QString& key) { return c.defaults.value(key, 0); });
        EXPECT_EQ(accounts.problem, c.problem);
        EXPECT_EQ(accounts.usable(), c.problem.isEmpty());
        if (accounts.usable()) {
            EXPECT_EQ(accounts.controlAccountID, 22);
            EXPECT_EQ(accounts.linkAccountID, 1);
        }
    }
}

TEST(BankAccountDeletion, RemovesEverythingOfTheAccountOrNothing)
{
    // The five deletes in order: lines, statements, transactions, repeating rules, account.
    for (int failing : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(failing);
        test::MoneyDatabases db;
        const qint32 account = db.addBankAccount("Cheque");
        const qint32 other = db.addBankAccount("Savings");
        const qint32 row = addBankRow(db.accounts(), account, -10, "frmBankAccount");
        const qint32 kept = addBankRow(db.accounts(), other, -10, "frmBankAccount");
        const auto statement = mduStatement::EnsureLatestStatement(db.accounts(), account, QDate(2023, 1, 1), Step{});
        ASSERT_TRUE(statement);
        ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), statement->statementID, {row}));
        ASSERT_TRUE(mduRepeatingTransactions::KeepRepeatTransaction(db.accounts(), account, "Rent", 1, -800,
                                                                    QDate(2023, 1, 1), 3));
        // The other account has a rule with the same description, so a delete that matched on the
        // description alone would remove it as well.
        ASSERT_TRUE(mduRepeatingTransactions::KeepRepeatTransaction(db.accounts(), other, "Rent", 1, -800,
                                                                    QDate(2023, 1, 1), 3));
        Q_UNUSED(kept);

        // Armed only after the setup, so that the writes counted are those of DeleteAccount and
        // not the inserts above.
        db.failAccountsWrite(failing);
        const bool deleted = mduBankAccount::DeleteAccount(db.accounts(), account);
        db.failAccountsWrite(0);
        EXPECT_EQ(deleted, failing == 0);
        const bool gone = failing == 0;
        // Lines and statements exist for the deleted account alone, so they drop to 0. The other
        // tables keep the one row of the other account.
        EXPECT_EQ(count(db.accounts(), "StatementAccountTransaction"), gone ? 0 : 1);
        EXPECT_EQ(count(db.accounts(), "Statement"), gone ? 0 : 1);
        EXPECT_EQ(count(db.accounts(), "BankAccountTransaction"), gone ? 1 : 2);
        EXPECT_EQ(count(db.accounts(), "RepeatBKAccTransaction"), gone ? 1 : 2);
        EXPECT_EQ(count(db.accounts(), "BankAccount"), gone ? 1 : 2);
    }
}

TEST(Statements, CheckInTakesOnlyLinesDatedInsideTheStatement)
{
    const QDate from(2025, 1, 1);
    const QDate to(2025, 2, 1);
    struct Case { const char* name; QList<mduStatement::CheckInLine> lines; QString refused; };
    // Both end days belong to the statement. One line outside it is enough for a refusal even when
    // the others fit, and a line without a valid date is refused as well.
    const Case cases[] = {
        {"first and last day", {{"Rent", from}, {"Pay", to}}, ""},
        {"dated before the opening day", {{"Rent", from}, {"Purchase - Weekly", QDate(2024, 12, 14)}}, "Purchase - Weekly"},
        {"dated after the closing day", {{"Pay", QDate(2025, 2, 2)}}, "Pay"},
        {"no date", {{"Undated", QDate()}}, "Undated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text means the lines may be checked in. Otherwise it quotes the description of
        // the offending line and gives the statement's first day, so the user can see which line
        // to change.
        const QString refusal = mduStatement::CheckInRefusal(c.lines, from, to);
        EXPECT_EQ(refusal.isEmpty(), c.refused.isEmpty()) << refusal.toStdString();
        if (!c.refused.isEmpty()) {
            EXPECT_TRUE(refusal.contains("\"" + c.refused + "\"")) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(vb::ShortDateText(from))) << refusal.toStdString();
        }
    }
}

TEST(Statements, AClosedFirstStatementKeepsTheOpeningBalanceItWasShownWith)
{
    test::MoneyDatabases db;
    const auto first = mduStatement::EnsureLatestStatement(db.accounts(), 3, QDate(2023, 1, 1), Step{Unit::Month, 1});
    ASSERT_TRUE(first);
    ASSERT_EQ(first->openingBalance, 0);   // made before the account's opening balance counts
    mduStatement::CloseRequest close;
    close.bankAccountID = 3;
    close.linkAccountID = 41;
    close.controlAccountID = 42;
    // The close writes this opening balance into the statement being closed, replacing the 0
    // stored when it was made. The closing balance of 988 then opens statement 2, so the two rows
    // read 1000 and 988.
    close.openingBalance = 1000;
    close.closingBalance = 988;
    ASSERT_TRUE(mduStatement::CloseStatement(db.accounts(), db.ledger(), close));
    clsStatement s;
    s.SetDatabase(&db.accounts());
    ASSERT_TRUE(s.ExecuteSQL("select * from Statement order by StatementNumber"));
    EXPECT_EQ(s.GetOpeningBalance(), 1000);
    ASSERT_TRUE(s.Move("Next"));
    EXPECT_EQ(s.GetOpeningBalance(), 988);
}

// A household made today: its shipped account opens today, so today's purchase falls in the first
// statement and checks in at once, with no empty statement to close first.
TEST(Statements, ANewHouseholdChecksInTodaysPurchaseInItsFirstStatement)
{
    test::ScriptedMessageService messages;
    // Has to be in place before the databases are made, because the shipped account takes its
    // opening date from this clock. Later calls to today() then give the same day.
    test::ScriptedClock clock(QDate(2026, 5, 20));
    clsDatabase::SetVerifierIterations(1);
    QTemporaryDir home;
    // The temporary folder starts out empty, so EnsureDatabases has to create this subfolder as
    // well as the database files in it.
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Databases"));
    ASSERT_TRUE(mduSchema::EnsureDatabases(folder, testdb::password()).ok);
    clsDatabase accounts;
    ASSERT_TRUE(accounts.OpenTheDatabase(mduSchema::BankDatabaseFile(folder), QStringLiteral("Admin"), testdb::password()));

    clsBankAccount account;
    account.SetDatabase(&accounts);
    ASSERT_TRUE(account.ExecuteSQL(QStringLiteral("select * from BankAccount where BankAccountID=1")));
    const QDate opening = account.GetOpeningDate().date();
    EXPECT_EQ(opening, QDate(2026, 5, 20));

    clsBankAccountTransaction purchase;
    purchase.SetDatabase(&accounts);
    purchase.OpenRecordSet("BankAccountTransaction", 1);
    ASSERT_TRUE(purchase.StartUpdate(-1));
    purchase.PutDescription("Purchase - 20 May");
    purchase.PutBankAccountID(1);
    purchase.PutAmount(-29.44);
    purchase.PutTransactionDate(today().startOfDay());
    purchase.PutSource("frmPurchase");
    ASSERT_TRUE(purchase.Update());
    const qint32 paid = purchase.GetBankAccountTransactionID();

    // The shipped account's statements are monthly.
    const auto first = mduStatement::EnsureLatestStatement(accounts, 1, opening, Step{Unit::Month, 1});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(mduStatement::CheckInRefusal({{"Purchase - 20 May", today()}}, first->fromDate, first->toDate), QString());
    ASSERT_TRUE(mduStatement::CheckIn(accounts, first->statementID, {paid}));
    clsStatementTransaction line;
    line.SetDatabase(&accounts);
    ASSERT_TRUE(line.ExecuteSQL("select * from StatementAccountTransaction"));
    EXPECT_EQ(line.GetBankAccountTransactionID(), paid);
    EXPECT_EQ(line.GetStatemetID(), first->statementID);
    EXPECT_EQ(count(accounts, "Statement"), 1);
    accounts.CloseDatabase();
}
