/*
 * Checks the GLPeriodSummary table that BuildPeriodSummary fills from accounts and postings, and
 * the functions that read or make the period text it takes. The table has a row for an account in
 * each column of the period, with Position 1 for accounts, 10 for a class total and 20 for the net
 * line. For balance accounts, Amount is the column's movement and Balance the running figure.
 * Postings and opening balances have to be in place before the build, since rows() reads back just
 * what the build stored.
 */
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduPeriodSummary.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
namespace ps = cw::mduPeriodSummary;

namespace {

class PeriodSummary : public ::testing::Test {
protected:
    void post(qint32 account, const QDate& date, double amount)
    {
        ASSERT_TRUE(db.ledger().Execute(QString("insert into GLAccountTransaction (GLAccountID, Amount, TransactionDate, [Year], "
                                                "Month, Quarter, Description) values (%1, %2, #%3#, %4, %5, %6, 'x')")
                                            .arg(account)
                                            .arg(amount)
                                            .arg(date.toString(Qt::ISODate))
                                            .arg(date.year())
                                            .arg(date.month())
                                            .arg((date.month() + 2) / 3)));
    }
    // Changes an account that is already there, so addGLAccount has to come first.
    void opening(qint32 account, double amount)
    {
        ASSERT_TRUE(db.ledger().Execute(QString("update GLAccount set OpeningBalance=%1 where GLAccountID=%2").arg(amount).arg(account)));
    }
    // The selected year's rows as "position|name|class|column|amount|balance", in reading order.
    QStringList rows(const QString& where = "1=1")
    {
        QStringList out;
        clsqryGeneral q;
        q.SetDatabase(&db.ledger());
        if (!q.ExecuteSQL("select * from GLPeriodSummary where " + where +
                          " order by Year, GLAccountClassID, Position, GLAccountID, ColumnIndex"))
            return out;
        do
            out << QString("%1|%2|%3|%4|%5|%6")
                       .arg(q.GetValue("Position").toInt())
                       .arg(q.GetValue("Name").toString())
                       .arg(q.GetValue("GLAccountClassID").toInt())
                       .arg(q.GetValue("ColumnIndex").toInt())
                       .arg(q.GetValue("Amount").toDouble())
                       .arg(q.GetValue("Balance").toDouble());
        while (q.Move("Next"));
        return out;
    }

    test::MoneyDatabases db;
};

} // namespace

TEST_F(PeriodSummary, AnEmptyLedgerBuildsAnEmptyTable)
{
    // An account with neither postings nor an opening balance gives no rows, and the build still
    // counts as a success.
    db.addGLAccount("Savings", 4);
    ASSERT_TRUE(ps::BuildPeriodSummary(db.ledger(), "2025:BalanceHeader:Year"));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(PeriodSummary, TheOpeningColumnCarriesTheOpeningBalanceAndEveryEarlierYear)
{
    const qint32 savings = db.addGLAccount("Savings", 4);
    const qint32 loan = db.addGLAccount("Loan", 7);
    const qint32 house = db.addGLAccount("House", 5);
    opening(savings, 1000);
    post(savings, QDate(2022, 5, 1), 200);
    post(savings, QDate(2023, 5, 1), 300);
    post(savings, QDate(2024, 5, 1), 400);
    post(savings, QDate(2025, 2, 1), 50);
    post(loan, QDate(2025, 8, 1), -100);   // borrowed: a liability is stored negative
    opening(house, 5000);   // no postings at all
    // Savings opens with 1000 + 200 + 300 + 400 = 1900, and February's 50 makes 1950 from column 1
    // on. House has no postings, but its opening balance is enough to give it rows. Net worth adds
    // the stored signs: 1900 + 5000 = 6900, then 6950, and August's -100 makes it 6850 in column
    // 3.
    ASSERT_TRUE(ps::BuildPeriodSummary(db.ledger(), "2025:BalanceHeaderQuarterly"));
    // Each total sums the rows above it: their movements in Amount, their balances in Balance.
    EXPECT_EQ(rows("Year=2025"), (QStringList{
                                     "1|Savings|4|0|1900|1900", "1|Savings|4|1|50|1950", "1|Savings|4|2|0|1950",
                                     "1|Savings|4|3|0|1950", "1|Savings|4|4|0|1950",
                                     "10|Total|4|0|1900|1900", "10|Total|4|1|50|1950", "10|Total|4|2|0|1950",
                                     "10|Total|4|3|0|1950", "10|Total|4|4|0|1950",
                                     "1|House|5|0|5000|5000", "1|House|5|1|0|5000", "1|House|5|2|0|5000",
                                     "1|House|5|3|0|5000", "1|House|5|4|0|5000",
                                     "10|Total|5|0|5000|5000", "10|Total|5|1|0|5000", "10|Total|5|2|0|5000",
                                     "10|Total|5|3|0|5000", "10|Total|5|4|0|5000",
                                     "1|Loan|7|0|0|0", "1|Loan|7|1|0|0", "1|Loan|7|2|0|0", "1|Loan|7|3|-100|-100",
                                     "1|Loan|7|4|0|-100",
                                     "10|Total|7|0|0|0", "10|Total|7|1|0|0", "10|Total|7|2|0|0", "10|Total|7|3|-100|-100",
                                     "10|Total|7|4|0|-100",
                                     // Net worth: every balance class with its sign, the loan taken off once.
                                     "20|Net |7|0|6900|6900", "20|Net |7|1|50|6950", "20|Net |7|2|0|6950",
                                     "20|Net |7|3|-100|6850", "20|Net |7|4|0|6850"}));
    // Only the selected year is built.
    EXPECT_TRUE(rows("Year<>2025").isEmpty());
}

TEST_F(PeriodSummary, IncomeAndExpensesTotalEachAccountOnItsOwnRowAndNetThemPerColumn)
{
    const qint32 wages = db.addGLAccount("Wages", 1);
    const qint32 groceries = db.addGLAccount("Groceries", 2);
    const qint32 misc1 = db.addGLAccount("Misc", 2);
    const qint32 misc2 = db.addGLAccount("Misc", 2);
    const qint32 closed = db.addGLAccount("Closed", 2);
    ASSERT_TRUE(db.ledger().Execute(QString("update GLAccount set Status='C' where GLAccountID=%1").arg(closed)));
    post(wages, QDate(2025, 1, 15), -3000);
    post(groceries, QDate(2025, 1, 20), 420);
    post(misc1, QDate(2025, 1, 2), 5);
    post(misc2, QDate(2025, 1, 3), 7);
    post(closed, QDate(2025, 1, 4), 1000);
    post(wages, QDate(2024, 12, 15), -3000);   // an earlier year never reaches income or expenses
    ASSERT_TRUE(ps::BuildPeriodSummary(db.ledger(), "2025:IEHeaderMonthly:2025"));
    // The closed account keeps a row with its 1000, but the class total leaves it out: 420 + 5 + 7
    // = 432. The net is the plain sum of stored signs, -3000 + 432 = -2568, so a surplus is
    // negative in this table. The account rows and the net line have a zero Balance, while a class
    // total repeats its amount there.
    EXPECT_EQ(rows("Year=2025 and ColumnIndex=1"),
              (QStringList{"1|Wages|1|1|-3000|0", "10|Total|1|1|-3000|-3000", "1|Groceries|2|1|420|0", "1|Misc|2|1|5|0",
                           "1|Misc|2|1|7|0", "1|Closed|2|1|1000|0", "10|Total|2|1|432|432", "20|Net |2|1|-2568|0"}));
    // Nothing was posted in December, yet the five accounts each have a row for it.
    EXPECT_EQ(rows("Year=2025 and ColumnIndex=12 and Position=1").size(), 5);
    EXPECT_TRUE(rows("ColumnIndex=0").isEmpty());
}

TEST(PeriodText, TheTextNamesTheYearAndTheKind)
{
    struct Case {
        const char* name;
        QString text;
        int year;
        int columns;
    };
    // Year and Yearly give one column, Quarterly four and Monthly twelve. A year without such a
    // word is still a result, with 0 columns, whereas a text without a year, like "Header" below,
    // gives none.
    const Case cases[] = {
        {"year node", "2024:IEHeader:Year", 2024, 1},
        {"yearly node", "2024:IEHeaderYearly", 2024, 1},
        {"quarterly node", "2024:BalanceHeaderQuarterly", 2024, 4},
        {"monthly node", "2025:IEHeaderMonthly:2025", 2025, 12},
        {"no kind", "2024:Header", 2024, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ps::Period> p = ps::ParsePeriodText(c.text);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->year, c.year);
        EXPECT_EQ(p->columns, c.columns);
    }
    EXPECT_FALSE(ps::ParsePeriodText("Header").has_value());

    struct Summary {
        const char* name;
        QString summary;
        QString text;
    };
    // A year at the end of the summary wins over the one passed in, so 2023 stays while the others
    // take 2026. The text stays empty unless the summary is a balance sheet and also names a kind;
    // "Monthly Movement" meets just the second condition.
    const Summary summaries[] = {
        {"current year", "Balance Sheet Monthly", "2026:Monthly"},
        {"its own year", "Balance Sheet Quarterly 2023", "2023:Quarterly"},
        {"yearly first", "Balance Sheet Yearly", "2026:Yearly"},
        {"no kind", "Balance Sheet", ""},
        {"not a balance sheet", "Monthly Movement", ""},
    };
    for (const Summary& s : summaries) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(ps::PeriodTextForSummary(s.summary, 2026), s.text);
    }
}
