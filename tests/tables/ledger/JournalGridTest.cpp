/*
 * Fills a real edit grid from the ledger database and checks the cells, the row keys and the rows
 * left in the tables. Each test seeds its data first, through the journal's own save and park
 * calls or through plain inserts, then calls the grid function and reads a whole column back as a
 * list. The order of seeding matters, because several expectations rest on which row was stored
 * first or last.
 */
#include "controls/ctlEditGrid.h"
#include "lib/mduLibSql.h"
#include "tables/ledger/mduJournal.h"
#include "tables/ledger/mduJournalGrid.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::rowsOf;
namespace jg = cw::mduJournalGrid;
namespace mj = cw::mduJournal;

namespace {

// Each test gets fresh databases and a grid cut down to its heading row, so the fills have to add
// the rows they need.
class JournalGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        rent = db.addGLAccount("Rent", 2);
        cheque = db.addGLAccount("Cheque", 5);
        cash = db.addGLAccount("Cash", 5);
        grid.setRows(1);
        grid.setCols(6);
    }

    // Uses EXPECT rather than ASSERT because the fatal form needs a function returning void, and
    // this one hands back the ledger's id. A failed setup is therefore reported while the test
    // goes on.
    qint32 parkedLedger(const QString& name, const QList<mj::JournalLine>& lines)
    {
        mj::LedgerFields fields;
        fields.name = name;
        fields.typeID = 1;
        const qint32 id = mj::SaveLedger(db.ledger(), fields, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        EXPECT_GT(id, 0);
        const mj::Result parked = mj::ParkJournal(db.ledger(), id, lines, false);
        EXPECT_TRUE(parked.ok) << parked.problem.toStdString();
        return id;
    }

    static mj::JournalLine line(const QString& date, const QString& description, const QString& account, double credit,
                                double debit)
    {
        mj::JournalLine l;
        l.dateText = date;
        l.description = description;
        l.periodText = "3";
        l.account = account;
        l.credit = credit;
        l.debit = debit;
        return l;
    }

    // All rules go to the Rent account, so tests tell them apart by description, amount and start
    // date. The description passes through SqlTextLiteral because one of them holds an apostrophe,
    // which would end a plain quoted SQL text early.
    void rule(const QString& description, double amount, const QString& start)
    {
        ASSERT_TRUE(db.ledger().Execute(
            QStringLiteral("insert into RepeatGLAccTransaction (Description, GLAccountID, Amount, PeriodTypeID, StartDate) "
                           "values (%1, %2, %3, 3, %4)")
                .arg(mduLib::SqlTextLiteral(description))
                .arg(rent)
                .arg(amount)
                .arg(mduLib::SqlDateLiteral(QDate::fromString(start, Qt::ISODate)))));
    }

    // A linked pair: `account` takes `amount`, `other` the opposite.
    void pair(qint32 account, qint32 other, const QString& description, double amount)
    {
        // The order of the two inserts counts: the leg of `other` is stored last and so is the
        // newer one, which the lookup of the newest account depends on.
        for (const auto& [a, sign] : {std::pair{account, 1}, std::pair{other, -1}})
            ASSERT_TRUE(db.ledger().Execute(
                QStringLiteral("insert into GLAccountTransaction (Description, GLAccountID, Amount) values (%1, %2, %3)")
                    .arg(mduLib::SqlTextLiteral(description))
                    .arg(a)
                    .arg(sign * amount)));
    }

    // Reading starts below the heading and stops at the first empty cell, so a blank cell midway
    // hides whatever follows it. It also means that rows left over from an earlier fill would
    // lengthen the list and fail the comparison.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < grid.Rows() && !grid.TextMatrix(r, col).isEmpty(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }

    test::MoneyDatabases db;
    ctlEditGrid grid;
    qint32 rent = 0, cheque = 0, cash = 0;
    // Fields, headings and formats are matched by position: column 3 takes Name and column 4 takes
    // Credit with the Currency format. Column 0 names no field and is filled with the line number.
    const jg::GridColumns journalColumns{{QString(), "TransactionDate", "Journal.Description", "Name", "Credit", "Debit"},
                                         {"No.", "Date", "Transaction", "GL Account", "Credit", "Debit", ""},
                                         ",,,,Currency,Currency"};
};

} // namespace

TEST_F(JournalGrid, AJournalShowsOnlyItsOwnLinesParkedOrderOrAsAsked)
{
    // The later date is parked first on purpose, so that parked order and date order give opposite
    // results.
    const qint32 march = parkedLedger("March", {line("2025-03-09", "Rent", "Rent", 0, 700), line("2025-03-02", "Rent", "Cheque", 700, 0)});
    // A second ledger's line sits in the same Journal table and would appear as a third row if the
    // fill did not select by ledger.
    parkedLedger("April", {line("2025-04-01", "Float", "Cash", 50, 0)});

    jg::FillJournal(db.ledger(), &grid, march, QString(), journalColumns);
    EXPECT_EQ(column(3), (QStringList{"Rent", "Cheque"}));
    EXPECT_EQ(column(0), (QStringList{"1", "2"}));
    EXPECT_GT(grid.RowData(1), 0);
    EXPECT_EQ(grid.TextMatrix(0, 4), QStringLiteral("Credit"));

    // Filling the same grid again must replace its rows: two accounts are expected here, not four.
    jg::FillJournal(db.ledger(), &grid, march, QStringLiteral("TransactionDate"), journalColumns);
    EXPECT_EQ(column(3), (QStringList{"Cheque", "Rent"}));
}

TEST_F(JournalGrid, RedatingTouchesTheOneLedgerOnly)
{
    const qint32 march = parkedLedger("March", {line("2025-03-09", "Rent", "Rent", 0, 700), line("2025-03-02", "Rent", "Cheque", 700, 0)});
    const qint32 april = parkedLedger("April", {line("2025-04-01", "Float", "Cash", 50, 0)});

    ASSERT_TRUE(jg::RedateJournal(db.ledger(), march, QDate(2025, 5, 20)));
    // Rows come back by JournalID, so the two lines of March, parked first, precede the one of
    // April.
    EXPECT_EQ(rowsOf(db.ledger(), QStringLiteral("select GeneralLedgerID, TransactionDate from Journal order by JournalID"),
                     {"GeneralLedgerID", "TransactionDate"}),
              (QStringList{QStringLiteral("%1|2025-05-20").arg(march), QStringLiteral("%1|2025-05-20").arg(march),
                           QStringLiteral("%1|2025-04-01").arg(april)}));

    // The argument picks which coming ledger write fails, here the first, and 0 switches the
    // failing off again. The refused redate has to report false and leave the stored date alone.
    db.failLedgerWrite(1);
    EXPECT_FALSE(jg::RedateJournal(db.ledger(), april, QDate(2025, 6, 1)));
    db.failLedgerWrite(0);
    EXPECT_EQ(rowsOf(db.ledger(), QStringLiteral("select TransactionDate from Journal where GeneralLedgerID=%1").arg(april),
                     {"TransactionDate"}),
              QStringList{"2025-04-01"});
}

TEST_F(JournalGrid, RulesShowInTheirOrderWithTheirStoredAmounts)
{
    rule("Rent", 700, "2025-01-31");
    rule("Tom's pocket money", 12.5, "2025-01-03");
    const jg::GridColumns columns{{QString(), "StartDate", "Description", QString(), "GLAccount.Name", "Amount"},
                                  {"No.", "Start Date", "Transaction", "", "GL Account", "Amount", ""},
                                  ",,,,,Currency"};

    jg::FillRules(db.ledger(), &grid, QString(), columns);
    EXPECT_EQ(column(2), (QStringList{"Rent", "Tom's pocket money"}));
    EXPECT_EQ(column(4), (QStringList{"Rent", "Rent"}));
    jg::FillRules(db.ledger(), &grid, QStringLiteral("StartDate"), columns);
    EXPECT_EQ(column(2), (QStringList{"Tom's pocket money", "Rent"}));

    // The amounts are keyed by rule, and RowData gives the rule behind each row. After the sort by
    // start date row 1 is the rule of 12.5, which shows that the keys moved along with their rows.
    const QHash<qint32, double> amounts = jg::RuleAmounts(db.ledger());
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_EQ(amounts.value(grid.RowData(1)), 12.5);
    EXPECT_EQ(amounts.value(grid.RowData(2)), 700);
}

TEST_F(JournalGrid, TheNewestAccountOfADescriptionPassesOverTheOneNamed)
{
    pair(rent, cheque, "Landlord's rent", 700);
    pair(rent, cash, "Landlord's rent", 650);

    struct Case {
        const char* name;
        QString description;
        QString except;
        QString account;
    };
    // The legs are stored as Rent 700, Cheque -700, Rent 650, Cash -650. With no exception the
    // last leg gives Cash; with Cash passed over, the next newest is Rent. Blanks around either
    // text do not matter, but the description must match as a whole, so its first word alone finds
    // nothing.
    const Case cases[] = {
        {"newest leg of the newest pair", "Landlord's rent", "", "Cash"},
        {"blanks around the description", "  Landlord's rent ", "", "Cash"},
        {"the account typed on the line passed over", "Landlord's rent", " Cash", "Rent"},
        {"no posting of it", "Landlord", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jg::NewestAccountOfDescription(db.ledger(), c.description, c.except), c.account);
    }
}
