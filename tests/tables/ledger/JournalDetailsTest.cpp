/*
 * Runs one set of journal lines and one changed rule through WriteDetails four times, changing
 * just the kind, and reads three tables back after each run. Every case gets its own databases, a
 * saved ledger and one stored rule, so a table that the kind should leave alone shows its starting
 * content. The kind alone decides the outcome, since lines and rules are filled in for all the
 * cases.
 */
#include "lib/mduLibSql.h"
#include "tables/ledger/mduJournal.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::rowsOf;
namespace mj = cw::mduJournal;

namespace {

mj::JournalLine line(int row, const QString& account, double credit, double debit)
{
    mj::JournalLine l;
    l.row = row;
    l.dateText = "2025-03-03";
    l.description = "Transfer";
    l.periodText = "3";
    l.account = account;
    l.credit = credit;
    l.debit = debit;
    return l;
}

} // namespace

// A save hands what goes with the ledger to one writer; each kind reaches its own table only.
TEST(JournalDetails, EachKindWritesItsOwnRowsAndNothingWritesNothing)
{
    using Kind = mj::Details::Kind;
    // The last three fields hold the rows expected in Journal, GLAccountTransaction and
    // RepeatGLAccTransaction, their columns joined by a bar.
    struct Case {
        const char* name;
        Kind kind;
        QStringList journal;
        QStringList postings;
        QStringList rules;
    };
    const Case cases[] = {
        {"nothing", Kind::Nothing, {}, {}, {"Rent|700"}},
        {"park", Kind::Park, {"P|0|25", "P|25|0"}, {}, {"Rent|700"}},
        {"post", Kind::Post, {}, {"Transfer|-25", "Transfer|25"}, {"Rent|700"}},
        {"rules", Kind::Rules, {}, {}, {"Rent|720"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        db.addGLAccount("Groceries", 2);
        db.addGLAccount("Cash", 5);
        mj::LedgerFields fields;
        fields.name = "Month end";
        fields.typeID = 1;
        const qint32 ledger = mj::SaveLedger(db.ledger(), fields, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        // The rule is stored at 700 under key 5 and handed over below at 720 with the same key, so
        // 700 read back means untouched and 720 means updated in place.
        ASSERT_TRUE(db.ledger().Execute(QStringLiteral(
            "insert into RepeatGLAccTransaction (RepeatGLAccTransactionID, Description, Amount, PeriodTypeID) values (5, 'Rent', 700, 3)")));

        mj::Details details;
        details.kind = c.kind;
        // A debit of 25 is stored as 0|25 when parked but as the single signed amount -25 when
        // posted, because a posting carries credit less debit.
        details.lines = {line(1, "Groceries", 0, 25), line(2, "Cash", 25, 0)};
        mj::RuleLine rule;
        rule.row = 1;
        rule.key = 5;
        rule.description = "Rent";
        rule.amount = 720;
        rule.frequency = "Monthly";
        rule.startDateText = "2025-01-31";
        details.rules = {rule};
        details.context.source = "frmGeneralLedger";
        details.context.today = QDate(2025, 3, 20);

        const mj::Result r = mj::WriteDetails(db.ledger(), db.accounts(), ledger, details);
        EXPECT_TRUE(r.ok) << r.problem.toStdString();
        EXPECT_EQ(rowsOf(db.ledger(), "select Status, Credit, Debit from Journal order by JournalID", {"Status", "Credit", "Debit"}),
                  c.journal);
        EXPECT_EQ(rowsOf(db.ledger(), "select Description, Amount from GLAccountTransaction order by GLAccountTransactionID",
                         {"Description", "Amount"}),
                  c.postings);
        EXPECT_EQ(rowsOf(db.ledger(), "select Description, Amount from RepeatGLAccTransaction", {"Description", "Amount"}),
                  c.rules);
    }
}
