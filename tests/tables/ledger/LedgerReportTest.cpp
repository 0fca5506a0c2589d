/*
 * Checks the rows mduLedgerReport builds for the income and expense sheet, the balance and
 * movement sheets and the transaction list, plus the grid's headers and widths. A test adds
 * accounts, posts amounts with plain SQL, then gives a period text such as
 * "2025:BalanceHeader:Year" to a row builder and compares cells. Postings keep their stored sign,
 * so income goes in negative and the report has to turn it round. Building a balance sheet also
 * fills a table that MovementOf reads, so the order of those calls matters.
 */
#include "lib/mduLibDates.h"
#include "platform/VbValue.h"
#include "tables/ledger/mduLedgerReport.h"
#include "tests/support/LocaleScope.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
namespace lr = cw::mduLedgerReport;

namespace {

class LedgerReport : public ::testing::Test {
protected:
    // Writes one posting directly, so the date parts are worked out here. The quarter comes from
    // whole-number division: January gives (1 + 2) / 3 = 1, April 6 / 3 = 2, December 14 / 3 = 4.
    // The marker %5 appears twice, so the month also goes in as GLPeriodID. The description lands
    // between single quotes as it stands and must not hold one itself.
    void post(qint32 account, const QDate& date, double amount, const QString& description = "x")
    {
        ASSERT_TRUE(db.ledger().Execute(QString("insert into GLAccountTransaction (GLAccountID, Amount, TransactionDate, [Year], "
                                                "Month, Quarter, GLPeriodID, Description) values (%1, %2, #%3#, %4, %5, %6, %5, '%7')")
                                            .arg(account)
                                            .arg(amount)
                                            .arg(date.toString(Qt::ISODate))
                                            .arg(date.year())
                                            .arg(date.month())
                                            .arg((date.month() + 2) / 3)
                                            .arg(description)));
    }
    // Each row as "name|cell|cell..." with a "*" before a bold one.
    static QStringList shown(const QList<lr::Row>& rows)
    {
        QStringList out;
        for (const lr::Row& r : rows) {
            QStringList cells;
            // A row with hasAmounts is read up to its third amount column even if it holds fewer
            // cells, so what CellText gives for those columns is compared too.
            for (int i = 0; i < std::max<int>(int(r.cells.size()), r.hasAmounts ? lr::kFirstAmountCell + 3 : 0); ++i)
                cells << lr::CellText(r, i);
            out << (r.bold ? "*" : "") + cells.join('|');
        }
        return out;
    }
    // Expected money goes through the library's formatter, so these tests check figures and not
    // the locale's way of writing them.
    static QString m(double amount, bool brackets = false) { return mduLib::FormatSignedMoney(amount, brackets); }

    test::MoneyDatabases db;
};

} // namespace

TEST_F(LedgerReport, IncomeAndExpensesShowAmountsWithoutSignAndTheNetLineAsIncomeLessExpenses)
{
    const qint32 wages = db.addGLAccount("Wages", 1);
    const qint32 groceries = db.addGLAccount("Groceries", 2);
    const qint32 misc1 = db.addGLAccount("Misc", 2);
    const qint32 misc2 = db.addGLAccount("Misc", 2);
    post(wages, QDate(2025, 1, 15), -3000);
    post(groceries, QDate(2025, 1, 20), 420);
    post(misc1, QDate(2025, 1, 2), 5);
    post(misc2, QDate(2025, 2, 3), 7);
    const QList<lr::Row> rows = lr::IncomeExpenseRows(db.ledger(), "2025:IEHeaderMonthly:2025");
    ASSERT_EQ(rows.size(), 7);
    QStringList january;
    for (const lr::Row& r : rows)
        january << r.cells[0] + "=" + r.cells[1];
    // January's net is 3000 - (420 + 5) = 2575. The second Misc was posted in February: its
    // January cell is zero, but its row is still there.
    EXPECT_EQ(january, (QStringList{"Wages=" + m(3000), "Total Income=" + m(3000), "Groceries=" + m(420), "Misc=" + m(5),
                                    "Misc=" + m(0), "Total Expense=" + m(425), "Net  Income & Expenses ($)=" + m(2575, true)}));
    // Two accounts of one name keep a row each, each with its own key.
    EXPECT_EQ(rows[3].key, misc1);
    EXPECT_EQ(rows[4].key, misc2);
    EXPECT_EQ(rows[4].cells[2], m(7));
    EXPECT_TRUE(rows[1].bold);
    EXPECT_EQ(rows[1].key, 0);
    // The name and twelve months; this sheet has no opening column.
    EXPECT_EQ(rows[0].cells.size(), 13);
}

TEST_F(LedgerReport, TheBalanceSheetOpensWithEveryEarlierYearAndTheMovementSheetHasNoNetWorth)
{
    const qint32 savings = db.addGLAccount("Savings", 4);
    ASSERT_TRUE(db.ledger().Execute(QString("update GLAccount set OpeningBalance=1000 where GLAccountID=%1").arg(savings)));
    post(savings, QDate(2022, 3, 1), 200);
    post(savings, QDate(2023, 3, 1), 300);
    post(savings, QDate(2024, 3, 1), 400);
    post(savings, QDate(2025, 5, 1), -50);
    // The opening is 1000 + 200 + 300 + 400 = 1900. The first quarter adds nothing, May's -50
    // brings the second to 1850, and the last two carry that on. With a single account, the total
    // and the net worth repeat its figures.
    EXPECT_EQ(shown(lr::BalanceRows(db.ledger(), "2025:BalanceHeaderQuarterly:2025", true)),
              (QStringList{"Savings|" + m(1900, true) + "|" + m(1900, true) + "|" + m(1850, true) + "|" + m(1850, true) + "|" +
                               m(1850, true),
                           "*Total Bank|" + m(1900, true) + "|" + m(1900, true) + "|" + m(1850, true) + "|" + m(1850, true) + "|" +
                               m(1850, true),
                           "*Net  Worth ($)|" + m(1900, true) + "|" + m(1900, true) + "|" + m(1850, true) + "|" + m(1850, true) +
                               "|" + m(1850, true)}));
    // With false, the cells after the opening hold movements: the year column shows -50 where the
    // balance sheet would show 1850.
    const QList<lr::Row> movement = lr::BalanceRows(db.ledger(), "2025:MovementHeader:Year", false);
    // The total row sums the movements above it, not the closing balance.
    EXPECT_EQ(shown(movement), (QStringList{"Savings|" + m(1900, true) + "|" + m(-50, true), "*Total Bank|" + m(1900, true) + "|" +
                                                                                                m(-50, true)}));
    // The balloon over a quarter reads the quarter's movement from the table as last built.
    ASSERT_TRUE(lr::BalanceRows(db.ledger(), "2025:BalanceHeaderQuarterly:2025", true).size() > 0);
    // The quarterly sheet was built again just above because the yearly movement sheet came in
    // between, and a table laid out by year has no second quarter to read.
    const std::optional<lr::Movement> q2 = lr::MovementOf(db.ledger(), savings, 2025, 2);
    ASSERT_TRUE(q2.has_value());
    EXPECT_EQ(q2->name, "Savings");
    EXPECT_EQ(q2->amount, -50);
    EXPECT_FALSE(lr::MovementOf(db.ledger(), savings, 2025, 0).has_value());
}

// The net lines name the currency their figures are shown in: the user's, not always dollars.
TEST_F(LedgerReport, TheNetLinesNameTheUsersCurrency)
{
    const qint32 savings = db.addGLAccount("Savings", 4);
    const qint32 wages = db.addGLAccount("Wages", 1);
    post(savings, QDate(2025, 5, 1), 50);
    post(wages, QDate(2025, 5, 1), -50);
    struct Case { const char* locale; const char* worth; const char* income; };
    const Case cases[] = {{"en_US", "Net  Worth ($)", "Net  Income & Expenses ($)"},
                          {"de_DE", "Net  Worth (\u20ac)", "Net  Income & Expenses (\u20ac)"},
                          {"en_GB", "Net  Worth (\u00a3)", "Net  Income & Expenses (\u00a3)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const test::LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        const QList<lr::Row> balance = lr::BalanceRows(db.ledger(), "2025:BalanceHeader:Year", true);
        ASSERT_FALSE(balance.isEmpty());
        // The net line is the last row. The expected text is decoded as UTF-8 because the euro and
        // pound signs take more than one byte in the literal.
        EXPECT_EQ(balance.last().cells[0], QString::fromUtf8(c.worth));
        const QList<lr::Row> income = lr::IncomeExpenseRows(db.ledger(), "2025:IEHeader:Year");
        ASSERT_FALSE(income.isEmpty());
        EXPECT_EQ(income.last().cells[0], QString::fromUtf8(c.income));
    }
}

TEST_F(LedgerReport, TheTransactionListOfAMonthEndsInItsTotal)
{
    const qint32 groceries = db.addGLAccount("Groceries", 2);
    post(groceries, QDate(2025, 3, 2), 40, "Market");
    post(groceries, QDate(2025, 3, 9), -15, "Refund");
    post(groceries, QDate(2025, 4, 1), 99, "April");
    const QList<lr::Row> march = lr::TransactionRows(db.ledger(), "2025:HeaderMarch:3", QString());
    // A positive amount fills the first money column and a negative one, without its sign, the
    // second; the balance runs 40, then 40 - 15 = 25. April's posting is in neither the rows nor
    // the total.
    EXPECT_EQ(shown(march), (QStringList{vb::ShortDateText(QDate(2025, 3, 2)) + "|Market|3|Groceries|$40.00||$40.00",
                                         vb::ShortDateText(QDate(2025, 3, 9)) + "|Refund|3|Groceries||$15.00|$25.00",
                                         "*|Total|||$40.00|$15.00|$25.00"}));
    EXPECT_EQ(lr::TransactionRows(db.ledger(), "2025:Header:Year", lr::TransactionOrder(3)).size(), 4);
    EXPECT_TRUE(lr::TransactionRows(db.ledger(), "Header", QString()).isEmpty());
}

// A posting made after others but dated before them takes its place by date, and the running
// balance runs through the days in order.
TEST_F(LedgerReport, TheTransactionListRunsByDateWhateverOrderThePostingsWereMadeIn)
{
    const qint32 groceries = db.addGLAccount("Groceries", 2);
    post(groceries, QDate(2025, 3, 9), 40, "Market");
    post(groceries, QDate(2025, 3, 20), 10, "Corner shop");
    post(groceries, QDate(2025, 3, 2), 5, "Entered late");
    QStringList shownRows = shown(lr::TransactionRows(db.ledger(), "2025:HeaderMarch:3", QString()));
    // By date the balance runs 5, 5 + 40 = 45, 45 + 10 = 55. A money column without an amount is
    // blank for a posting but shows zero in the total row.
    EXPECT_EQ(shownRows, (QStringList{vb::ShortDateText(QDate(2025, 3, 2)) + "|Entered late|3|Groceries|$5.00||$5.00",
                                      vb::ShortDateText(QDate(2025, 3, 9)) + "|Market|3|Groceries|$40.00||$45.00",
                                      vb::ShortDateText(QDate(2025, 3, 20)) + "|Corner shop|3|Groceries|$10.00||$55.00",
                                      "*|Total|||$55.00|$0.00|$55.00"}));
    // A sort the user asks for still orders as asked.
    EXPECT_TRUE(shown(lr::TransactionRows(db.ledger(), "2025:HeaderMarch:3", lr::TransactionOrder(2))).front().contains("Corner shop"));
}

TEST(LedgerReportLayout, HeadersFollowTheGridWidth)
{
    // The width alone picks the layout: 6 is two leading columns and four quarters, 15 is two
    // leading columns, the opening balance and twelve months. A width without a layout, such as 9,
    // gets the first header and blanks.
    EXPECT_EQ(lr::Headers(6), (QStringList{"No.", "GL Account", "Quarter1", "Quarter2", "Quarter3", "Quarter4"}));
    EXPECT_EQ(lr::Headers(15).mid(0, 4), (QStringList{"No.", "GL Account", "Opening Balance", QLocale().monthName(1)}));
    EXPECT_EQ(lr::Headers(9), (QStringList{"No.", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(lr::ColumnCount(lr::IncomeExpenses, "Quarterly"), 6);
    // Balance and movement sheets have an opening column that income and expenses lack: 2 + 1 + 1
    // = 4 for a single year, 2 + 1 + 12 = 15 by month.
    EXPECT_EQ(lr::ColumnCount(lr::BalanceSheet, "2025"), 4);
    EXPECT_EQ(lr::ColumnCount(lr::MovementSheet, "Monthly"), 15);
}
