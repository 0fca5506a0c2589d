#include "data/clsDatabase.h"
#include "lib/mduConstant.h"
#include "lib/mduLibDates.h"
#include "platform/VbValue.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduLedgerReport.h"
#include "tables/ledger/mduPeriodSummary.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/windows/roads/GridRoads.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

// Every report of the general ledger, and the figures beside them (the budget's actual figures,
// the charts' data), read on the generated household of ten years, each through the module its
// window reads, and held to the ledger's own signed sums in SQL: each account row to the sums of
// its postings, each total row to the sum of the rows above it, each net line to the totals.

namespace cw::test {
namespace {

namespace lr = mduLedgerReport;

// The sums of the postings per account under a condition.
QHash<qint32, double> sumsByAccount(clsDatabase& ledger, const QString& where)
{
    QHash<qint32, double> out;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (q.ExecuteSQL(QStringLiteral("select GLAccountID, Sum(Amount) as Total from GLAccountTransaction where %1 "
                                    "group by GLAccountID").arg(where)))
        do
            out[q.GetValue(QStringLiteral("GLAccountID")).toInt()] = q.GetValue(QStringLiteral("Total")).toDouble();
        while (q.Move(QStringLiteral("Next")));
    return out;
}

double sqlNumber(clsDatabase& ledger, const QString& sql)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")).toDouble() : 0;
}

struct Account {
    QString name;
    int classID = 0;
    double opening = 0;
    bool leftOutOfTotals = false;
};

class TenYearReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        copyTenYearHousehold(home);
        ASSERT_FALSE(HasFatalFailure());
        clsqryGeneral q;
        q.SetDatabase(&ledger());
        ASSERT_TRUE(q.ExecuteSQL(QStringLiteral("select GLAccountID, Name, GLAccountClassID, OpeningBalance, Status from GLAccount")));
        do
            accounts[q.GetValue(QStringLiteral("GLAccountID")).toInt()] =
                Account{q.GetValue(QStringLiteral("Name")).toString(), q.GetValue(QStringLiteral("GLAccountClassID")).toInt(), q.GetValue(QStringLiteral("OpeningBalance")).toDouble(),
                        q.GetValue(QStringLiteral("Status")).toString() == QLatin1String("C")};
        while (q.Move(QStringLiteral("Next")));
        lastYear = int(sqlNumber(ledger(), QStringLiteral("select Max([Year]) as V from GLAccountTransaction")));
        firstYear = int(sqlNumber(ledger(), QStringLiteral("select Min([Year]) as V from GLAccountTransaction")));
        ASSERT_GE(lastYear - firstYear, 9) << "the household holds ten years";
        // The balance sheet has something on each side: assets, and liabilities stored negative.
        ASSERT_LT(sqlNumber(ledger(), QStringLiteral("select Sum(t.Amount) as V from GLAccountTransaction t inner join "
                                                     "GLAccount a on t.GLAccountID = a.GLAccountID where a.GLAccountClassID=7")),
                  -1000);
    }

    clsDatabase& ledger() { return home.ledger(); }

    // The condition of a period column: the whole year (1 of 1), a quarter or a month.
    static QString periodWhere(int year, int columns, int column)
    {
        const QString y = QStringLiteral("[Year]=%1").arg(year);
        if (columns == 4)
            return y + QStringLiteral(" and Quarter=%1").arg(column);
        if (columns == 12)
            return y + QStringLiteral(" and [Month]=%1").arg(column);
        return y;
    }
    static QString throughWhere(int year, int columns, int column)
    {
        const QString y = QStringLiteral("[Year]=%1").arg(year);
        if (columns == 4)
            return y + QStringLiteral(" and Quarter<=%1").arg(column);
        if (columns == 12)
            return y + QStringLiteral(" and [Month]<=%1").arg(column);
        return y;
    }
    static QString kindWord(int columns) { return columns == 1 ? "Yearly" : columns == 4 ? "Quarterly" : "Monthly"; }

    // What an account row of the period reports shows in each cell from the ledger alone: for
    // income and expenses the period sums (cells 1..n); for the balance classes the opening amount
    // in cell 1 and after it the period sums (movements) or the running balances.
    QHash<qint32, QList<double>> expectedCells(int year, int columns, bool balanceClasses, bool balances)
    {
        QHash<qint32, QList<double>> out;
        const QHash<qint32, double> earlier = sumsByAccount(ledger(), QStringLiteral("[Year]<%1").arg(year));
        const QHash<qint32, double> any = sumsByAccount(ledger(), QStringLiteral("1=1"));
        QList<QHash<qint32, double>> period, through;
        for (int c = 1; c <= columns; ++c) {
            period << sumsByAccount(ledger(), periodWhere(year, columns, c));
            through << sumsByAccount(ledger(), throughWhere(year, columns, c));
        }
        for (auto a = accounts.cbegin(); a != accounts.cend(); ++a) {
            const bool balanceClass = a->classID >= 4 && a->classID <= 7;
            if (balanceClass != balanceClasses || (!any.contains(a.key()) && a->opening == 0))
                continue;
            QList<double> cells;
            const double opening = a->opening + earlier.value(a.key());
            if (balanceClasses)
                cells << opening;
            for (int c = 0; c < columns; ++c)
                cells << (balances ? opening + through[c].value(a.key()) : period[c].value(a.key()));
            out[a.key()] = cells;
        }
        return out;
    }

    // Walks a period report: every account row shows what the ledger holds for it, every class
    // total the sum of the account rows above it (accounts left out of totals apart), and the net
    // line the sum of the totals (negated and in brackets on the income statement).
    void expectReportTies(const QList<lr::Row>& rows, const QHash<qint32, QList<double>>& expected, bool incomeStatement,
                          bool netLine)
    {
        ASSERT_FALSE(rows.isEmpty());
        const auto text = [incomeStatement](double v) { return mduLib::FormatSignedMoney(v, !incomeStatement); };
        const int cells = int(expected.cbegin()->size());
        QHash<int, QList<double>> classSums;
        QList<double> totalsSum(cells, 0.0);
        int accountRows = 0;
        int totalRows = 0;
        bool sawNet = false;
        int lastClass = 0;
        for (const lr::Row& row : rows) {
            SCOPED_TRACE(row.cells.value(0).toStdString());
            if (row.key > 0) {
                ASSERT_TRUE(expected.contains(row.key));
                lastClass = accounts[row.key].classID;
                QList<double>& sums = classSums[lastClass];
                sums.resize(cells, 0.0);
                for (int c = 0; c < cells; ++c) {
                    EXPECT_EQ(row.cells.value(c + 1), text(expected[row.key][c])) << "cell " << c + 1;
                    if (!accounts[row.key].leftOutOfTotals)
                        sums[c] += expected[row.key][c];
                }
                ++accountRows;
            } else if (row.cells.value(0).startsWith(QLatin1String("Total "))) {
                const QList<double> sums = classSums.value(lastClass);
                for (int c = 0; c < cells; ++c) {
                    EXPECT_EQ(row.cells.value(c + 1), text(sums.value(c))) << "cell " << c + 1;
                    totalsSum[c] += sums.value(c);
                }
                ++totalRows;
            } else {
                for (int c = 0; c < cells; ++c)
                    EXPECT_EQ(row.cells.value(c + 1), incomeStatement ? mduLib::FormatSignedMoney(-totalsSum[c], true)
                                                                      : text(totalsSum[c]))
                        << "cell " << c + 1;
                sawNet = true;
            }
        }
        EXPECT_EQ(accountRows, expected.size());
        EXPECT_EQ(totalRows, classSums.size());
        EXPECT_EQ(sawNet, netLine);
    }

    testdb::TestHousehold home{testdb::TestHousehold::Open::None};
    QHash<qint32, Account> accounts;
    int firstYear = 0;
    int lastYear = 0;
};

TEST_F(TenYearReports, EveryPeriodReportTiesToItsRowsAndToTheLedger)
{
    for (const int year : {firstYear, lastYear - 1, lastYear}) {
        for (const int columns : {1, 4, 12}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(year).arg(kindWord(columns)).toStdString());
            const QString kind = kindWord(columns);
            {
                SCOPED_TRACE("income and expenses");
                expectReportTies(lr::IncomeExpenseRows(ledger(), QStringLiteral("%1:IEHeader%2:%1").arg(year).arg(kind)),
                                 expectedCells(year, columns, false, false), true, true);
            }
            {
                SCOPED_TRACE("balance sheet");
                expectReportTies(lr::BalanceRows(ledger(), QStringLiteral("%1:BalanceHeader%2:%1").arg(year).arg(kind), true),
                                 expectedCells(year, columns, true, true), false, true);
            }
            {
                SCOPED_TRACE("movement sheet");
                expectReportTies(lr::BalanceRows(ledger(), QStringLiteral("%1:MovementHeader%2:%1").arg(year).arg(kind), false),
                                 expectedCells(year, columns, true, false), false, false);
            }
        }
    }
}

// The period work table itself, which the summaries and graphs read as well as the reports: each
// column's net worth is every balance-class account's opening balance and postings up to the
// column's end, with the liabilities' sign, and each total row sums its class's rows.
TEST_F(TenYearReports, ThePeriodTableNetsEveryColumnToTheLedger)
{
    const int year = lastYear - 1;
    ASSERT_TRUE(mduPeriodSummary::BuildPeriodSummary(ledger(), QStringLiteral("%1:BalanceHeaderMonthly:%1").arg(year)));
    double opening = 0;
    for (const Account& a : accounts)
        if (a.classID >= 4 && a.classID <= 7)
            opening += a.opening;
    const auto table = [this](const QString& what, const QString& where) {
        return sqlNumber(ledger(), QStringLiteral("select Sum(%1) as V from GLPeriodSummary where %2").arg(what, where));
    };
    for (int month = 0; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const double worth =
            opening + sqlNumber(ledger(), QStringLiteral("select Sum(t.Amount) as V from GLAccountTransaction t inner join GLAccount a "
                                                         "on t.GLAccountID = a.GLAccountID where a.GLAccountClassID in (4,5,6,7) "
                                                         "and (t.[Year]<%1 or (t.[Year]=%1 and t.[Month]<=%2))")
                                          .arg(year)
                                          .arg(month));
        const QString column = QStringLiteral("Year=%1 and ColumnIndex=%2").arg(year).arg(month);
        EXPECT_NEAR(table("Balance", column + " and Position=20 and GLAccountClassID=7"), worth, 0.005);
        EXPECT_NEAR(table("Balance", column + " and Position=10 and GLAccountClassID in (4,5,6,7)"), worth, 0.005);
        for (int c = 1; c <= 7; ++c) {
            const QString ofClass = column + QStringLiteral(" and GLAccountClassID=%1").arg(c);
            EXPECT_NEAR(table("Amount", ofClass + " and Position=10"), table("Amount", ofClass + " and Position=1"), 0.005) << c;
            EXPECT_NEAR(table("Balance", ofClass + " and Position=10"),
                        table(c <= 2 ? "Amount" : "Balance", ofClass + " and Position=1"), 0.005)
                << c;
        }
    }
}

// The year's transaction list ends in a total of its own rows, and the ledger's pairs cancel.
TEST_F(TenYearReports, TheTransactionListTotalsItsRows)
{
    for (const QString& key : {QStringLiteral("%1:Header:Year").arg(lastYear - 1), QStringLiteral("%1:HeaderMarch:3").arg(lastYear)}) {
        SCOPED_TRACE(key.toStdString());
        const QList<lr::Row> rows = lr::TransactionRows(ledger(), key, QString());
        ASSERT_GT(rows.size(), 1);
        double credits = 0;
        double debits = 0;
        QDate day;
        for (int r = 0; r + 1 < rows.size(); ++r) {
            // In the order of their days: the running balance is the balance at the end of a day.
            const QDate next = vb::CDate(rows[r].cells.value(0)).date();
            EXPECT_LE(day, next) << "row " << r;
            day = next;
            credits += rows[r].amounts[0];
            debits += rows[r].amounts[1];
            EXPECT_NEAR(rows[r].amounts[2], credits - debits, 0.005);
        }
        const QString where = key.contains(QLatin1String("Year")) ? QStringLiteral("[Year]=%1").arg(lastYear - 1)
                                                                   : QStringLiteral("[Year]=%1 and [Month]=3").arg(lastYear);
        EXPECT_NEAR(credits, sqlNumber(ledger(), "select Sum(Amount) as V from GLAccountTransaction where Amount>0 and " + where), 0.005);
        EXPECT_NEAR(debits, -sqlNumber(ledger(), "select Sum(Amount) as V from GLAccountTransaction where Amount<0 and " + where), 0.005);
        const lr::Row& total = rows.last();
        EXPECT_EQ(total.cells.value(4), mduConstant::FormatValue(credits, QStringLiteral("$0.00")));
        EXPECT_EQ(total.cells.value(5), mduConstant::FormatValue(debits, QStringLiteral("$0.00")));
        EXPECT_EQ(total.cells.value(6), mduConstant::FormatValue(credits - debits, QStringLiteral("$0.00")));
    }
}

// The budget window's actual figures of each budget line are the income statement's figures of
// its account, period by period, and the budget amounts the ledger's balloon shows are the lines'.
TEST_F(TenYearReports, TheBudgetsActualFiguresAreTheIncomeStatementsFigures)
{
    const int year = lastYear - 1;
    clsqryGeneral q;
    q.SetDatabase(&ledger());
    ASSERT_TRUE(q.ExecuteSQL(QStringLiteral("select d.GLAccountID, d.Amount1, b.PeriodTypeID from BudgetDetail d inner join "
                                            "Budget b on d.BudgetID = b.BudgetID")));
    struct Line {
        qint32 account;
        double amount1;
        int periodType;
    };
    QList<Line> lines;
    do
        lines << Line{q.GetValue(QStringLiteral("GLAccountID")).toInt(), q.GetValue(QStringLiteral("Amount1")).toDouble(),
                      q.GetValue(QStringLiteral("PeriodTypeID")).toInt()};
    while (q.Move(QStringLiteral("Next")));
    ASSERT_FALSE(lines.isEmpty());
    for (const int columns : {1, 4, 12}) {
        const int periodType = columns == 1 ? 1 : columns == 4 ? 2 : 3;
        const QList<lr::Row> statement =
            lr::IncomeExpenseRows(ledger(), QStringLiteral("%1:IEHeader%2:%1").arg(year).arg(kindWord(columns)));
        for (const Line& line : lines) {
            SCOPED_TRACE(QStringLiteral("%1 account %2").arg(kindWord(columns)).arg(line.account).toStdString());
            const lr::Row* row = nullptr;
            for (const lr::Row& r : statement)
                if (r.key == line.account)
                    row = &r;
            ASSERT_NE(row, nullptr);
            for (int period = 1; period <= columns; ++period) {
                const std::optional<double> actual = lr::ActualAmount(ledger(), line.account, year, periodType, period);
                ASSERT_TRUE(actual.has_value());
                EXPECT_NEAR(*actual,
                            std::abs(sumsByAccount(ledger(), periodWhere(year, columns, period)).value(line.account)), 0.005);
                EXPECT_EQ(row->cells.value(period), mduLib::FormatSignedMoney(*actual, false));
            }
            EXPECT_FALSE(lr::ActualAmount(ledger(), line.account, year, periodType, columns + 1).has_value());
            if (line.periodType == periodType)
                EXPECT_EQ(lr::BudgetAmount(ledger(), line.account, periodType, 1), line.amount1);
        }
    }
}

// The charts read the same figures: the balance sheet's graph the balances of the period table,
// which make the net worth, and the ledger account's monthly movement its postings.
TEST_F(TenYearReports, TheChartsDataTiesToTheLedger)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger());
    ASSERT_TRUE(q.ExecuteSQL(QStringLiteral("select Sql from Summary where Name='Balance Sheet Yearly'")));
    const QString balanceSql = q.GetValue(QStringLiteral("Sql")).toString();
    ASSERT_TRUE(mduPeriodSummary::EnsurePeriodSummary(ledger(), QStringLiteral("Balance Sheet Yearly"), lastYear));
    const QHash<qint32, QList<double>> balances = expectedCells(lastYear, 1, true, true);
    QHash<QString, double> byName;
    double worth = 0;
    for (auto b = balances.cbegin(); b != balances.cend(); ++b) {
        byName[accounts[b.key()].name] += b->value(1);
        worth += b->value(1);
    }
    clsqryGeneral chart;
    chart.SetDatabase(&ledger());
    double charted = 0;
    const QList<clsTable::SummaryRow> points = chart.GetSummaryRows(balanceSql);
    ASSERT_EQ(points.size(), byName.size());
    for (const clsTable::SummaryRow& point : points) {
        SCOPED_TRACE(point.name.toStdString());
        EXPECT_NEAR(point.count, byName.value(point.name), 0.005);
        charted += point.count;
    }
    EXPECT_NEAR(charted, worth, 0.005);

    ASSERT_TRUE(q.ExecuteSQL(QStringLiteral("select Sql from Summary where Name='Monthly Movement'")));
    const QString movementSql = mduLedgerWindow::SummarySqlForName(q.GetValue(QStringLiteral("Sql")).toString(),
                                                                   QStringLiteral("Everyday Account"));
    double moved = 0;
    for (const clsTable::SummaryRow& point : chart.GetSummaryRows(movementSql)) {
        SCOPED_TRACE(point.name.toStdString());
        EXPECT_NEAR(point.count, sqlNumber(ledger(), QStringLiteral("select Sum(Amount) as V from GLAccountTransaction where "
                                                                    "GLAccountID=1 and [Month]=%1").arg(point.name)), 0.005);
        moved += point.count;
    }
    EXPECT_NEAR(moved, sqlNumber(ledger(), QStringLiteral("select Sum(Amount) as V from GLAccountTransaction where GLAccountID=1")),
                0.005);
}

} // namespace
} // namespace cw::test
