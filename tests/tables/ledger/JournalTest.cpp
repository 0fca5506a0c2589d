/*
 * Drives parking, posting, balancing, rule saving and ledger deletion against test databases and
 * compares whole tables before and after. Parking stores grid lines as Journal rows and returns a
 * key for each grid row; a later park must be given those keys to recognise its rows. Posting
 * turns the lines into linked pairs of postings in the ledger database and mirror rows in the
 * accounts database, so its tests watch both. Failure tests make a chosen write fail and expect no
 * trace of the attempt in either.
 */
#include "lib/mduLibSql.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduJournal.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>

using namespace cw;
using cw::test::rowsOf;
namespace mj = cw::mduJournal;

namespace {

// The defaults make a valid line, so a test spells out just what it is about. Each line gets a
// note naming its row, which lets a test see whether notes are kept, changed or left behind.
mj::JournalLine line(int row, const QString& account, double credit, double debit, const QString& description = "Transfer",
                     const QString& period = "3", const QString& date = "2025-03-03")
{
    mj::JournalLine l;
    l.row = row;
    l.dateText = date;
    l.description = description;
    l.periodText = period;
    l.account = account;
    l.credit = credit;
    l.debit = debit;
    l.notes = "note " + QString::number(row);
    return l;
}

// Every test starts with one ordinary account, two accounts that also exist as bank accounts, and
// a saved ledger without lines.
class Journal : public ::testing::Test {
protected:
    void SetUp() override
    {
        groceries = db.addGLAccount("Groceries", 2);
        savings = db.addGLAccount("Savings", 4);
        cheque = db.addGLAccount("Cheque", 4);
        db.addBankAccount("Savings");
        db.addBankAccount("Cheque");
        bankNames = {{savings, "Savings"}, {cheque, "Cheque"}};
        context.source = "frmGeneralLedger";
        // The lambda reads bankNames when the post calls it, not when it is set up. A test can
        // therefore remove a name afterwards and change which keys the account yields; Savings
        // normally gives "Savings Link" and then "Savings".
        context.defaultsKeysOf = [this](qint32 id) { return QStringList{bankNames.value(id) + " Link", bankNames.value(id)}; };
        context.today = QDate(2025, 3, 20);
        mj::LedgerFields fields;
        fields.name = "Month end";
        fields.typeID = 1;
        ledgerID = mj::SaveLedger(db.ledger(), fields, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        ASSERT_GT(ledgerID, 0);
    }

    // Tests cut these rows by position: section 0 is the key, 2 and 3 are credit and debit, and 4
    // to the end is date and status.
    QStringList journal()
    {
        return rowsOf(db.ledger(),
                      QString("select JournalID, GLAccountID, Credit, Debit, TransactionDate, Status from Journal where "
                              "GeneralLedgerID=%1 order by JournalID")
                          .arg(ledgerID),
                      {"JournalID", "GLAccountID", "Credit", "Debit", "TransactionDate", "Status"});
    }
    // Here section 3 is the partner posting and section 5 is SourceSubID, which holds the mirror's
    // key or 0.
    QStringList postings()
    {
        return rowsOf(db.ledger(),
                      "select GLAccountTransactionID, GLAccountID, Amount, LinkedTransactionID, SourceID, SourceSubID, Notes "
                      "from GLAccountTransaction order by GLAccountTransactionID",
                      {"GLAccountTransactionID", "GLAccountID", "Amount", "LinkedTransactionID", "SourceID", "SourceSubID",
                       "Notes"});
    }
    QStringList mirrors()
    {
        return rowsOf(db.accounts(),
                      "select BankAccountTransactionID, BankAccount.Name as Bank, Amount, SourceID, SourceSubID, Source from "
                      "BankAccountTransaction inner join BankAccount on BankAccountTransaction.BankAccountID="
                      "BankAccount.BankAccountID order by BankAccountTransactionID",
                      {"BankAccountTransactionID", "Bank", "Amount", "SourceID", "SourceSubID", "Source"});
    }
    // Looks keys up by row number, so it must be called before the lines are renumbered. A row
    // that the earlier park did not know gets 0, the key of a line not stored yet.
    QList<mj::JournalLine> withKeys(QList<mj::JournalLine> lines, const mj::Result& parked)
    {
        for (mj::JournalLine& l : lines)
            l.key = parked.keys.value(l.row);
        return lines;
    }

    test::MoneyDatabases db;
    qint32 groceries = 0, savings = 0, cheque = 0, ledgerID = 0;
    QHash<qint32, QString> bankNames;
    mduLedgerAccount::Context context;
};

} // namespace

TEST_F(Journal, ParkKeepsTheKeysOfLinesStillShownAndDropsTheRest)
{
    // An empty row between lines 2 and 3 of the grid: rows 4 and 5 are lines all the same.
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100),
                                          line(4, "Savings", 50, 0), line(5, "Groceries", 0, 50)};
    const mj::Result first = mj::ParkJournal(db.ledger(), ledgerID, lines, false);
    ASSERT_TRUE(first.ok) << first.problem.toStdString();
    const QStringList stored = journal();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[0].section('|', 4), "2025-03-03|P");

    // Row 2 is taken out but the others keep their numbers and keys. The second park must then
    // delete that one record and leave the other three with their old JournalIDs.
    QList<mj::JournalLine> again = withKeys(lines, first);
    again.removeAt(1);
    const mj::Result second = mj::ParkJournal(db.ledger(), ledgerID, again, false);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(journal(), (QStringList{stored[0], stored[2], stored[3]}));
}

// Parked again, a line left as it was writes nothing and a line changed writes what it shows
// otherwise, each in its own row. A line typed between the stored ones takes its place in the
// journal, which reads back in the order of its keys: the lines above it keep their rows, the line
// and those below it are stored anew after them, in the grid's order.
TEST_F(Journal, AParkKeepsEachLineInItsRowAndTheJournalInTheGridsOrder)
{
    QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100), line(3, "Savings", 50, 0),
                                    line(4, "Groceries", 0, 50)};
    lines[0].notes.clear();
    const mj::Result first = mj::ParkJournal(db.ledger(), ledgerID, lines, false);
    ASSERT_TRUE(first.ok);
    // A note never written stays none, where the grid shows it as an empty note.
    ASSERT_TRUE(db.ledger().Execute(QString("update Journal set Notes=Null where JournalID=%1").arg(first.keys.value(1))));
    const auto stored = [this] {
        return rowsOf(db.ledger(),
                      QString("select JournalID, Description, Credit, Debit, IIf(IsNull(Notes), '(none)', Notes) as Note "
                              "from Journal where GeneralLedgerID=%1 order by JournalID")
                          .arg(ledgerID),
                      {"JournalID", "Description", "Credit", "Debit", "Note"});
    };
    const QStringList before = stored();

    lines = withKeys(lines, first);
    // Changing both sides of the second pair from 50 to 55 keeps the journal balanced. The
    // expected rows are the old ones with just the amount replaced, so a new key or a lost note
    // would show up as well.
    lines[2].credit = 55;
    lines[3].debit = 55;
    const mj::Result second = mj::ParkJournal(db.ledger(), ledgerID, lines, false);
    ASSERT_TRUE(second.ok);
    QStringList changed = before;
    changed[2].replace("|50|0|", "|55|0|");
    changed[3].replace("|0|50|", "|0|55|");
    EXPECT_EQ(stored(), changed);
    EXPECT_EQ(second.keys, first.keys);

    // A fee typed between the pairs: the first pair keeps its rows.
    QList<mj::JournalLine> inserted = withKeys(lines, second);
    inserted.insert(2, line(3, "Groceries", 5, 0, "Fee"));
    for (int i = 3; i < inserted.size(); ++i)
        inserted[i].row = i + 1;
    const mj::Result third = mj::ParkJournal(db.ledger(), ledgerID, inserted, false);
    ASSERT_TRUE(third.ok);
    const QStringList after = stored();
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after.mid(0, 2), before.mid(0, 2));
    QStringList descriptions;
    for (const QString& row : after)
        descriptions << row.section('|', 1, 1) + ' ' + row.section('|', 2, 3);
    EXPECT_EQ(descriptions, (QStringList{"Transfer 100|0", "Transfer 0|100", "Fee 5|0", "Transfer 55|0", "Transfer 0|55"}));
    EXPECT_EQ(third.keys.value(1), first.keys.value(1));
    EXPECT_EQ(third.keys.value(2), first.keys.value(2));
    EXPECT_GT(third.keys.value(3), first.keys.value(4));
}

// Whichever write of a park fails, the journal stays as it was parked before, and so do the books;
// a park-first ledger's post, which parks its lines anew in the same transaction, likewise.
TEST_F(Journal, AParkOrAParkFirstPostStoppedByAnyFailingWriteLeavesTheJournalAsItWas)
{
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100),
                                          line(3, "Groceries", 50, 0), line(4, "Cheque", 0, 50)};
    const mj::Result first = mj::ParkJournal(db.ledger(), ledgerID, lines, false);
    ASSERT_TRUE(first.ok);
    QList<mj::JournalLine> again = withKeys(lines, first);
    // The edited list makes the park do each kind of work: row 2 is gone and must be deleted, row
    // 3 has a new credit and row 5 has never been stored.
    again.removeAt(1);
    again[1].credit = 60;
    again.append(line(5, "Groceries", 0, 10, "Fee"));
    struct Case {
        const char* name;
        std::function<mj::Result()> write;
    };
    const Case cases[] = {
        {"park", [&] { return mj::ParkJournal(db.ledger(), ledgerID, again, false); }},
        {"park-first post", [&] { return mj::PostJournal(db.ledger(), db.accounts(), ledgerID, again, true, context); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, because the park that got through in the first case has
        // changed what the second one starts from.
        const QStringList parked = journal();
        int failing = 1;
        // Fails the first write, then the second, and so on, until the number lies beyond the last
        // write and the call succeeds. That covers every ledger write without the test knowing how
        // many there are; the limit of 40 ends the loop if success never comes.
        for (;; ++failing) {
            SCOPED_TRACE(failing);
            db.failLedgerWrite(failing);
            const mj::Result r = c.write();
            db.failLedgerWrite(0);
            if (r.ok)
                break;
            ASSERT_LT(failing, 40) << "the write never got through";
            EXPECT_EQ(journal(), parked);
            EXPECT_TRUE(postings().isEmpty());
            EXPECT_TRUE(mirrors().isEmpty());
        }
        // A call that succeeded at once would mean that no write was stopped and nothing was
        // tested.
        EXPECT_GT(failing, 1);
        EXPECT_EQ(journal().size(), 4);
    }
    EXPECT_EQ(postings().size(), 4);
}

TEST_F(Journal, AParkFirstLedgerStoresEveryParkAsNewRows)
{
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100)};
    const mj::Result first = mj::ParkJournal(db.ledger(), ledgerID, lines, true);
    ASSERT_TRUE(first.ok);
    // The keys of the first park are handed back, yet with the last argument true they are not
    // reused. Two rows remain, so the old ones were deleted, and even the first new key lies above
    // the last old one.
    const mj::Result second = mj::ParkJournal(db.ledger(), ledgerID, withKeys(lines, first), true);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(journal().size(), 2);
    EXPECT_GT(second.keys.value(1), first.keys.value(2));
}

TEST_F(Journal, PostWritesLinkedPairsWithTheMirrorOfEachBankLineAndEmptiesTheJournal)
{
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100),
                                          line(3, "Groceries", 50, 0), line(4, "Cheque", 0, 50)};
    ASSERT_TRUE(mj::ParkJournal(db.ledger(), ledgerID, lines, false).ok);
    const mj::Result posted = mj::PostJournal(db.ledger(), db.accounts(), ledgerID, lines, false, context);
    ASSERT_TRUE(posted.ok) << posted.problem.toStdString();
    // After a post the keys are those of the postings, not of the journal rows. The expected texts
    // below count on from p1, since the four postings are stored one after another in line order.
    const int p1 = posted.keys.value(1);
    const QStringList written = mirrors();
    ASSERT_EQ(written.size(), 2);
    const int m1 = written[0].section('|', 0, 0).toInt();
    const int m2 = written[1].section('|', 0, 0).toInt();
    // The first posting of a pair names its partner and the pair's mirror; the journal's notes stay behind.
    EXPECT_EQ(postings(), (QStringList{QString("%1|%2|100|%3|%3|%4|").arg(p1).arg(savings).arg(p1 + 1).arg(m1),
                                       QString("%1|%2|-100|%3|0|0|").arg(p1 + 1).arg(groceries).arg(p1),
                                       QString("%1|%2|50|%3|%3|%4|").arg(p1 + 2).arg(groceries).arg(p1 + 3).arg(m2),
                                       QString("%1|%2|-50|%3|0|0|").arg(p1 + 3).arg(cheque).arg(p1 + 2)}));
    // A mirror names the posting of its own bank line, which need not be the first of the pair:
    // Cheque is the second leg of the second pair, so its mirror points to p1 + 3. The mirror's
    // key m2, in contrast, stands on the first leg, p1 + 2.
    EXPECT_EQ(mirrors(), (QStringList{QString("%1|Savings|100|%2|%2|frmGeneralLedger").arg(m1).arg(p1),
                                      QString("%1|Cheque|-50|%2|%2|frmGeneralLedger").arg(m2).arg(p1 + 3)}));
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(Journal, AParkFirstLedgerKeepsItsLinesAndLeavesZeroLinesOutOfThePairs)
{
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 0),
                                          line(3, "Groceries", 0, 100)};
    const mj::Result posted = mj::PostJournal(db.ledger(), db.accounts(), ledgerID, lines, true, context);
    ASSERT_TRUE(posted.ok);
    const QStringList legs = postings();
    ASSERT_EQ(legs.size(), 2);
    EXPECT_EQ(legs[1].section('|', 1, 3), QString("%1|-100|%2").arg(groceries).arg(posted.keys.value(1)));
    // All three lines are in the journal, the zero line too, although no separate park came
    // before: a park-first post stores them itself.
    EXPECT_EQ(journal().size(), 3);
}

// A line of nothing typed under a balanced pair pairs with no line: the post writes the pair and
// its mirror, and for that line no leg of 0.00 and no bank row of 0.00.
TEST_F(Journal, ALineOfNothingLeftWithoutAPartnerPostsNoLeg)
{
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100),
                                          line(3, "Savings", 0, 0)};
    ASSERT_TRUE(mj::ParkJournal(db.ledger(), ledgerID, lines, false).ok);
    const mj::Result posted = mj::PostJournal(db.ledger(), db.accounts(), ledgerID, lines, false, context);
    ASSERT_TRUE(posted.ok) << posted.problem.toStdString();
    EXPECT_EQ(postings().size(), 2);
    EXPECT_EQ(mirrors().size(), 1);
    EXPECT_TRUE(journal().isEmpty());
}

// Whichever write of a post fails, nothing of it stays: no posting, no mirror, the journal as parked.
TEST_F(Journal, APostStoppedByAnyFailingWriteLeavesTheBooksAndTheParkedJournalAsTheyWere)
{
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100),
                                          line(3, "Groceries", 50, 0), line(4, "Cheque", 0, 50)};
    ASSERT_TRUE(mj::ParkJournal(db.ledger(), ledgerID, lines, false).ok);
    const QStringList parked = journal();
    int failing = 1;
    // Each round must leave both databases as they were, otherwise the next round would start from
    // a half-written post and the comparison with the parked rows would fail.
    for (;; ++failing) {
        SCOPED_TRACE(failing);
        db.failLedgerWrite(failing);
        const mj::Result posted = mj::PostJournal(db.ledger(), db.accounts(), ledgerID, lines, false, context);
        db.failLedgerWrite(0);
        if (posted.ok)
            break;
        ASSERT_LT(failing, 40) << "the post never got through";
        EXPECT_TRUE(postings().isEmpty());
        EXPECT_TRUE(mirrors().isEmpty());
        EXPECT_EQ(journal(), parked);
    }
    EXPECT_EQ(postings().size(), 4);

    // The second write to the accounts database is the second bank line's mirror, so one mirror
    // and some postings may already be written when it fails. The counts stay at the 4 and 2 of
    // the successful post above, which shows that both databases were rolled back.
    db.failAccountsWrite(2);
    ASSERT_FALSE(mj::PostJournal(db.ledger(), db.accounts(), ledgerID, lines, false, context).ok);
    db.failAccountsWrite(0);
    EXPECT_EQ(postings().size(), 4);
    EXPECT_EQ(mirrors().size(), 2);
}

TEST_F(Journal, ABadLineRefusesTheParkAndThePostNamingIt)
{
    struct Case {
        const char* name;
        mj::JournalLine bad;
        const char* says;
    };
    const Case cases[] = {
        {"unknown account", line(2, "Nowhere", 0, 100), "\"Nowhere\""},
        {"not a date", line(2, "Groceries", 0, 100, "Transfer", "3", "31/31/2025"), "31/31/2025"},
        {"period out of range", line(2, "Groceries", 0, 100, "Transfer", "13"), "\"13\""},
        {"period no number", line(2, "Groceries", 0, 100, "Transfer", "March"), "\"March\""},
        {"no account", line(2, "", 20, 0, "Gym membership"), "\"Gym membership\" has no account"},
        {"no account for a description of its own", line(2, "", 0, 0, "Gym membership"), "has no account"},
        {"an amount alone", line(2, "", 0, 100, ""), "the amount has no account"},
        {"no description", line(2, "Groceries", 0, 100, ""), "the amount has no description"},
    };
    const QList<mj::JournalLine> good = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100)};
    ASSERT_TRUE(mj::ParkJournal(db.ledger(), ledgerID, good, false).ok);
    const QStringList parked = journal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<mj::JournalLine> lines = {good[0], c.bad};
        // Both calls run before the first result is checked, so the look at the journal and the
        // postings after the loop covers the park and the post together.
        for (const mj::Result& r : {mj::ParkJournal(db.ledger(), ledgerID, lines, false),
                                    mj::PostJournal(db.ledger(), db.accounts(), ledgerID, lines, false, context)}) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.problem.startsWith("Line 2:")) << r.problem.toStdString();
            EXPECT_TRUE(r.problem.contains(c.says)) << r.problem.toStdString();
            EXPECT_EQ(r.problemRow, 2);
        }
        EXPECT_EQ(journal(), parked);
        EXPECT_TRUE(postings().isEmpty());
    }
}

// A row the person only passed over took the description of the row above and nothing else: it
// is no line and refuses nothing, as is an empty row.
TEST_F(Journal, ARowPassedOverIsLeftOutWithoutAWord)
{
    // Row 3 repeats the description above it, with no account and no amount, and row 5 has nothing
    // at all. Neither is stored and neither counts as a problem, so problemRow stays 0.
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100), line(3, "", 0, 0),
                                          line(5, "", 0, 0, "")};
    const mj::Result parked = mj::ParkJournal(db.ledger(), ledgerID, lines, false);
    ASSERT_TRUE(parked.ok) << parked.problem.toStdString();
    EXPECT_EQ(journal().size(), 2);
    EXPECT_EQ(parked.problemRow, 0);
}

TEST_F(Journal, ABankAccountTheDefaultsDoNotNameGetsNoMirrorAndThePostSaysSo)
{
    // With the name gone, the lambda yields " Link" and an empty key, and neither leads to the
    // bank account. The post still succeeds, but it gives one notice naming the account and writes
    // no mirror.
    bankNames.remove(savings);
    const QList<mj::JournalLine> lines = {line(1, "Savings", 100, 0), line(2, "Groceries", 0, 100)};
    const mj::Result posted = mj::PostJournal(db.ledger(), db.accounts(), ledgerID, lines, false, context);
    ASSERT_TRUE(posted.ok);
    EXPECT_TRUE(mirrors().isEmpty());
    ASSERT_EQ(posted.notices.size(), 1);
    EXPECT_TRUE(posted.notices[0].contains("Savings"));
    // SourceSubID stays 0 because there is no mirror whose key it could hold.
    EXPECT_EQ(postings()[0].section('|', 5, 5), "0");
}

TEST(JournalBalance, ThePostCaptionFollowsTheBalanceAsANumber)
{
    struct Case {
        const char* name;
        QList<mj::JournalLine> lines;
        QList<double> balances;
        bool post;
    };
    // Each balance is the credits less the debits up to that line. A line in another period than
    // the first leaves the figure unchanged, hence 100 and 100. Posting is offered when the last
    // balance is zero and some amount was entered, so neither an empty list nor one of zeros
    // qualifies.
    const Case cases[] = {
        {"credit then debit", {line(1, "A", 100, 0), line(2, "B", 0, 100)}, {100, 0}, true},
        {"second line in another period", {line(1, "A", 100, 0), line(2, "B", 0, 100, "T", "4")}, {100, 100}, false},
        {"all zero", {line(1, "A", 0, 0), line(2, "B", 0, 0)}, {0, 0}, false},
        {"debit first", {line(1, "A", 0, 100), line(2, "B", 100, 0)}, {-100, 0}, true},
        {"no lines", {}, {}, false},
        {"cents", {line(1, "A", 19.99, 0), line(2, "B", 0, 12.50), line(3, "B", 0, 7.49)}, {19.99, 7.49, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mj::Balance b = mj::RunningBalance(c.lines);
        // The doubles are compared exactly. In the case with cents, 19.99 less 12.50 less 7.49 has
        // to come out as 7.49 and then 0, so a tiny remainder of binary arithmetic would fail
        // here.
        EXPECT_EQ(b.balances, c.balances);
        EXPECT_EQ(b.post, c.post);
    }
}

TEST(JournalRules, TheRuleListKeepsEveryRuleItShowsAndDeletesOnlyThoseItDropped)
{
    test::MoneyDatabases db;
    const qint32 gym = db.addGLAccount("Gym", 2);
    const qint32 union_ = db.addGLAccount("Credit Union", 4);
    QList<mj::RuleLine> shown;
    // The new table numbers its records from 1, so the key of each rule equals its place in the
    // list. SaveRules later matches rows to records by this key.
    for (const char* name : {"Gym fee", "Rent", "Phone", "Power"}) {
        ASSERT_TRUE(db.ledger().Execute(QString("insert into RepeatGLAccTransaction (Description, GLAccountID, LinkedGLAccountID, "
                                                "Amount, PeriodTypeID, StartDate, NextProcessDate) values (%1, %2, %3, 55, 3, "
                                                "#2025-01-01#, #2025-11-01#)")
                                            .arg(mduLib::SqlTextLiteral(name))
                                            .arg(gym)
                                            .arg(union_)));
        mj::RuleLine r;
        r.row = shown.size() + 1;
        r.key = shown.size() + 1;
        r.startDateText = "2025-01-01";
        r.description = name;
        r.amount = 55;
        r.frequency = "Monthly";
        shown.append(r);
    }
    // The account and the next process date are read as well, although the test sets neither in a
    // RuleLine. A save that rewrote the whole record instead of the shown fields would lose them.
    const auto rules = [&db] {
        return rowsOf(db.ledger(),
                      "select RepeatGLAccTransactionID, Description, Amount, GLAccountID, NextProcessDate from "
                      "RepeatGLAccTransaction order by 1",
                      {"RepeatGLAccTransactionID", "Description", "Amount", "GLAccountID", "NextProcessDate"});
    };
    const QStringList before = rules();

    // Rent's row deleted, an empty row left where it was, Phone's amount changed.
    QList<mj::RuleLine> grid = shown;
    // Key 0 and blank texts make this an empty row. Since no row carries key 2 any more, the
    // stored Rent rule counts as dropped and is deleted, while the empty row itself adds nothing.
    grid[1] = mj::RuleLine{2, 0, "", "", 0, ""};
    grid[2].amount = 60;
    const mj::Result saved = mj::SaveRules(db.ledger(), grid);
    ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
    QString phone = before[2];
    phone.replace("|55|", "|60|");
    EXPECT_EQ(rules(), (QStringList{before[0], phone, before[3]}));

    // A bad start date or frequency refuses the whole list: nothing is marked or deleted.
    QList<mj::RuleLine> bad = grid;
    // Spoils the last row, so a save that wrote as it went would already have touched the rules
    // above it. Each attempt starts from a fresh copy of the good list, leaving one bad field at a
    // time.
    bad[3].startDateText = "soon";
    EXPECT_FALSE(mj::SaveRules(db.ledger(), bad).ok);
    bad = grid;
    bad[3].frequency = "Sometimes";
    const mj::Result refused = mj::SaveRules(db.ledger(), bad);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.problem.startsWith("Line 4:"));
    EXPECT_EQ(rules(), (QStringList{before[0], phone, before[3]}));
}

TEST_F(Journal, ALedgerIsSavedWithItsUsageAndDeletedWithItsJournal)
{
    mj::LedgerFields fields;
    fields.name = "Month end";
    fields.description = "Rewritten";
    fields.typeID = 3;
    // The name is what identifies a ledger: saving "Month end" again returns the id from SetUp and
    // overwrites description and type. The query has no condition, so its single row also proves
    // that no second ledger was added.
    EXPECT_EQ(mj::SaveLedger(db.ledger(), fields, QDateTime(QDate(2025, 3, 2), QTime(9, 0))), ledgerID);
    EXPECT_EQ(rowsOf(db.ledger(), "select Description, GeneralLedgerTypeID, UsageCount from GeneralLedger",
                     {"Description", "GeneralLedgerTypeID", "UsageCount"}),
              QStringList{"Rewritten|3|1"});

    ASSERT_TRUE(mj::ParkJournal(db.ledger(), ledgerID, {line(1, "Savings", 100, 0)}, false).ok);
    // Stops the delete at its third write, after two have gone through. The journal line and the
    // ledger must both still be there, so the earlier writes were undone too.
    db.failLedgerWrite(3);
    EXPECT_FALSE(mj::DeleteLedger(db.ledger(), ledgerID));
    db.failLedgerWrite(0);
    EXPECT_EQ(journal().size(), 1);
    EXPECT_EQ(mj::LedgerIDByName(db.ledger(), "Month end"), ledgerID);

    EXPECT_TRUE(mj::DeleteLedger(db.ledger(), ledgerID));
    EXPECT_TRUE(journal().isEmpty());
    // A name that no ledger bears gives -1.
    EXPECT_EQ(mj::LedgerIDByName(db.ledger(), "Month end"), -1);
}
