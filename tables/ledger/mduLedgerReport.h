#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The general ledger's reports as rows, below the window: the transaction list of a year or a
// month with its running balance and total, income and expenses, the balance and movement sheets
// read from the period work table (built first), and the chart of accounts.
//
// A report node's key names what it shows: its first four characters are the year, it holds
// "Year" for a whole year, a month node ends in ":" and the month number, and a key without ":"
// (a header) shows nothing.

namespace cw::mduLedgerReport {

enum Kind { NoReport = 0, TransactionList = 1, IncomeExpenses = 2, BalanceSheet = 3, MovementSheet = 4, AccountingChart = 5 };

// One grid row from column 1 on; `key` is the account's (or the posting's) key, 0 on total rows.
// A posting of the transaction list keeps its credit, debit and balance (cells 4 to 6) as numbers
// and leaves those cells empty: `CellText` makes their texts, so a long list formats only the
// amounts that are read or shown.
struct Row {
    qint32 key = 0;
    bool bold = false;
    QStringList cells;
    bool hasAmounts = false;
    double amounts[3] = {};
};

// The first cell that a row with amounts keeps as numbers.
constexpr int kFirstAmountCell = 4;

// The text of a transaction list amount (0 credit, 1 debit, 2 balance): a credit or debit of 0 is
// blank, a balance always shows.
QString TransactionAmountText(int amount, double value);
// The text of a row's cell `i` as the report shows it.
QString CellText(const Row& row, int i);

// The report grid's headers ("No." first) and its column formats for a grid of that many columns.
QStringList Headers(int columns);
QString Formats(int columns);

// The grid width of a report under a node of that text: period reports by their period
// ("Monthly", "Quarterly", else yearly), the others fixed.
int ColumnCount(Kind kind, const QString& nodeText);

// Orders of the transaction list by sort kind (1 date, 2 description, 3 credit, 4 debit); empty for
// any other kind.
QString TransactionOrder(int sortKind);

// The postings of the key's year or month, by date and then key unless `order` says otherwise, each
// with its running balance, then a bold "Total" row with the credit and debit sums.
QList<Row> TransactionRows(clsDatabase& ledger, const QString& key, const QString& order);

// Income and expenses (classes 1 and 2) per period: one row per account, amounts without sign,
// a bold total per class and the net line (income less expenses, negative in brackets).
QList<Row> IncomeExpenseRows(clsDatabase& ledger, const QString& key);

// The balance classes per period from the opening column on: balances (Balance Sheet, with the
// net worth line) or movements (Movement Sheet), negatives in brackets; one row per account.
QList<Row> BalanceRows(clsDatabase& ledger, const QString& key, bool balances);

// Every account by number: number, name, class, opening balance; heading accounts bold.
QList<Row> ChartRows(clsDatabase& ledger);

// The movement of an account in a column of the period table as last built: its name and amount.
struct Movement {
    QString name;
    double amount = 0;
};
std::optional<Movement> MovementOf(clsDatabase& ledger, qint32 accountID, int year, int column);

// The budget of an account for a report's period: the period type a report node of that text
// stands for (a year and "Yearly" 1, "Quarterly" 2, else 3 monthly), and the amount of the
// account's budget line of that type in a column (1 based) of the report; a yearly budget has
// one amount. 0 without such a line.
int BudgetPeriodType(const QString& nodeText);
double BudgetAmount(clsDatabase& ledger, qint32 accountID, int periodType, int column);

// What an account actually took in a period of a budget of that period type (2 quarterly, 3
// monthly, any other one amount for the year): the size of the sum of its postings of `year` in
// that quarter or month, or in the whole year. Nothing for a period the type has not (below 1, or
// other than 1 for a yearly figure) or when the sum could not be read.
std::optional<double> ActualAmount(clsDatabase& ledger, qint32 accountID, int year, int periodType, int period);

// An account's postings of today's year up to and including today projected onto a whole year:
// their sum x 365 over the days elapsed since 1 January, counted as at least one (so on
// 1 January that day's postings stand for the year).
double YearlyEstimate(clsDatabase& ledger, qint32 accountID, const QDate& today);

} // namespace cw::mduLedgerReport
