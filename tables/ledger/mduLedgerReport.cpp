/*
 * Turns the ledger into rows for the report grid and works out single figures for one account. A
 * node's key gives the year; the transaction list then reads the postings directly, while the
 * period reports first have mduPeriodSummary rebuild GLPeriodSummary and then read it back through
 * `periodRows`, each filling its cells through its own callback. That table is shared state: each
 * build replaces its contents, so `MovementOf` answers from whatever report was built last. The
 * grid's "No." column is not part of a row, so cell 0 belongs to grid column 1.
 */
#include "tables/ledger/mduLedgerReport.h"

#include "data/Recordset.h"
#include "lib/mduConstant.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "platform/VbValue.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduPeriodSummary.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

namespace cw::mduLedgerReport {
namespace {

QString money(double amount)
{
    return mduConstant::FormatValue(amount, QStringLiteral("$0.00"));
}

// Follows the default locale, so the headers come out in the user's language, unlike the fixed
// English quarter names.
QStringList monthNames()
{
    QStringList names;
    const QLocale locale;
    for (int m = 1; m <= 12; ++m)
        names << locale.monthName(m, QLocale::LongFormat);
    return names;
}

QStringList quarterNames()
{
    return {"Quarter1", "Quarter2", "Quarter3", "Quarter4"};
}

// The year a key names; nothing for a key that shows no data.
std::optional<int> yearOf(const QString& key)
{
    // Tested before the digits, so a header whose text happens to begin with a year still yields
    // nothing: "2024:Yearly" gives 2024, "2024" alone gives none.
    if (!key.contains(QLatin1Char(':')))
        return std::nullopt;
    bool ok = false;
    const int year = key.left(4).toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

// A row of the period table's reports starts for each account, and for each total and net line.
struct PeriodRow {
    // 0 on total and net lines, which is why class and position are needed to tell those rows
    // apart.
    qint32 account = 0;
    int classID = 0;
    // 1 for an account, 10 for a class total, 20 for a net line, as the build writes them. Sorting
    // by it puts each class's total below its accounts and the net line last.
    int position = 0;
    bool operator==(const PeriodRow&) const = default;
};

// Reads the period rows of a year; `take` files each under its grid row.
template <class Take>
QList<Row> periodRows(clsDatabase& ledger, const QString& where, int cells, Take take)
{
    // The table holds one record per row and column, so several records fold into one grid row.
    // This works only because the sort keeps the records of one account, total or net line
    // together; a changed order would split a row in two or bring the net line before the accounts
    // it depends on.
    QList<Row> rows;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select * from GLPeriodSummary where ") + where
                      + QStringLiteral(" order by GLAccountClassID, Position, Name, GLAccountID, ColumnIndex")))
        return rows;
    // Matches no stored row, since positions are never negative, so the first record always opens
    // a row.
    PeriodRow last{-1, -1, -1};
    do {
        const PeriodRow at{q.GetValue(QStringLiteral("GLAccountID")).toInt(), q.GetValue(QStringLiteral("GLAccountClassID")).toInt(),
                           q.GetValue(QStringLiteral("Position")).toInt()};
        // An account's own row, never shared with another account of the same name.
        if (!(at == last)) {
            Row row;
            const QString name = q.GetValue(QStringLiteral("Name")).toString();
            // Total and net lines get key 0, so they cannot be taken for an account when a key is
            // passed on to `MovementOf` or the budget look-ups, which refuse it.
            row.key = at.position == 1 ? at.account : 0;
            row.bold = at.position != 1;
            // All cells exist from the start because the callbacks assign by index; a column
            // without a record stays blank.
            row.cells = QStringList(cells, QString());
            row.cells[0] = at.position == 1 ? name : name + u' ' + q.GetValue(QStringLiteral("GLAccountClassName")).toString();
            rows.append(row);
            last = at;
        }
        // The row is handed over by reference and is good only during the call: the next append
        // may move the list's contents.
        take(rows.last(), at, q.GetValue(QStringLiteral("ColumnIndex")).toInt(), q.GetValue(QStringLiteral("Amount")).toDouble(),
             q.GetValue(QStringLiteral("Balance")).toDouble());
    } while (q.Move(QStringLiteral("Next")));
    return rows;
}

} // namespace

QStringList Headers(int columns)
{
    // The width alone picks the headers, so the cases must agree with what `ColumnCount` returns:
    // income and expenses give 3, 6 or 14, the sheets with an opening column 4, 7 or 15.
    QStringList h{QStringLiteral("No.")};
    switch (columns) {
    case 3: h << "GL Account" << "Year to Date"; break;
    case 4: h << "GL Account" << "Opening Balance" << "Year to Date"; break;
    case 5: h << "GL Number" << "Name" << "GL Class" << "Opening Balance"; break;
    case 6: h << "GL Account" << quarterNames(); break;
    case 7: h << "GL Account" << "Opening Balance" << quarterNames(); break;
    case 8: h << "Date" << "Transaction" << "GL Period" << "GL Account" << "Credit" << "Debit" << "Balance"; break;
    case 14: h << "GL Account" << monthNames(); break;
    case 15: h << "GL Account" << "Opening Balance" << monthNames(); break;
    default: break;
    }
    // Pads a width without a case of its own, so the caller gets at least one header per column.
    while (h.size() < columns)
        h << QString();
    return h;
}

QString Formats(int columns)
{
    // One entry per grid column, "No." included: the fifth entry is the opening balance here, and
    // the sixth to eighth are credit, debit and balance below.
    if (columns == 5)
        return QStringLiteral(",,,,Currency,,,,");
    if (columns == 8)
        return QStringLiteral(",,,,,Currency,Currency,Currency,");
    return QString(45, QLatin1Char(','));
}

int ColumnCount(Kind kind, const QString& nodeText)
{
    // Any text other than these two counts as one yearly period. Income and expenses add "No." and
    // the account to the periods; the two sheets add the opening column as well, so "Quarterly"
    // gives 6 and 7.
    const int periods = nodeText == QLatin1String("Monthly") ? 12 : nodeText == QLatin1String("Quarterly") ? 4 : 1;
    switch (kind) {
    case TransactionList: return 8;
    case IncomeExpenses: return periods + 2;
    case BalanceSheet:
    case MovementSheet: return periods + 3;
    case AccountingChart: return 5;
    default: return 8;
    }
}

QString TransactionOrder(int sortKind)
{
    // Each order ends in the posting's key, so postings with equal values keep a fixed order and
    // the running balance comes out the same on every load.
    switch (sortKind) {
    case 1: return QStringLiteral("TransactionDate,GLAccountTransactionID");
    case 2: return QStringLiteral("Description,GLAccountTransactionID");
    case 3: return QStringLiteral("Credit, Debit,GLAccountTransactionID");
    case 4: return QStringLiteral("Debit,Credit,GLAccountTransactionID");
    default: return QString();
    }
}

QString TransactionAmountText(int amount, double value)
{
    return amount != 2 && value == 0 ? QString() : money(value);
}

QString CellText(const Row& row, int i)
{
    // Cells 4, 5 and 6 map to amounts 0, 1 and 2. The total row has `hasAmounts` false and carries
    // its figures as text, so it takes the last return, which yields an empty string for an index
    // past the end.
    const int amount = i - kFirstAmountCell;
    if (row.hasAmounts && amount >= 0 && amount < 3)
        return TransactionAmountText(amount, row.amounts[amount]);
    return row.cells.value(i);
}

namespace {

// The transaction list's columns in the order its select names them, read by position: a year's
// thousands of postings are not looked up by name once per field and row.
enum TransactionColumn { TKey, TDate, TDescription, TPeriod, TAccount, TCredit, TDebit };

} // namespace

QList<Row> TransactionRows(clsDatabase& ledger, const QString& key, const QString& order)
{
    QList<Row> rows;
    const std::optional<int> year = yearOf(key);
    if (!year)
        return rows;
    // Only the columns the list shows: a year holds thousands of postings, and every column read is
    // a value made for each of them.
    QString sql = QStringLiteral("select GLAccountTransactionID, TransactionDate, Description, GLPeriodID, Name, Credit, "
                                 "Debit from qryGLReportAccountTransaction where Year=%1")
                      .arg(*year);
    // A key with "Year" covers all twelve months; otherwise the number after the last colon is the
    // month, so "2024:5" reads May 2024.
    if (!key.contains(QLatin1String("Year")))
        sql += QStringLiteral(" and Month=%1").arg(mduFormLib::IdAfterLastColon(key));
    // By date unless a sort asks otherwise: the running balance is only a balance the books held on
    // a day when the postings come in the order of their days, and postings are often made out of
    // it (a purchase confirmed days later, repeating postings caught up rule by rule).
    sql += QStringLiteral(" order by ") + (order.isEmpty() ? TransactionOrder(1) : order);
    // Starts at zero for every list, so a month shows the balance built up within that month, not
    // one carried over from earlier postings.
    double balance = 0;
    double credits = 0;
    double debits = 0;
    // A year's postings fall on a few hundred days: each day's text is made once.
    QHash<qint64, QString> dayTexts;
    const auto dayText = [&dayTexts](const QDate& day) {
        auto known = dayTexts.constFind(day.toJulianDay());
        if (known == dayTexts.constEnd())
            known = dayTexts.insert(day.toJulianDay(), vb::ShortDateText(day));
        return *known;
    };
    std::unique_ptr<Recordset> rs;
    // False: no postings, or a failed query already told; the total row follows either way.
    const bool hasRows = ledger.OpenRecordSet(sql, rs, dbOpenSnapshot);
    if (hasRows) {
        // A DAO recordset knows its full count only after reaching the last record; the extra
        // place reserved is for the total row.
        rs->MoveLast();
        rows.reserve(rs->RecordCount() + 1);
        rs->MoveFirst();
    }
    for (; hasRows && !rs->IsEOF(); rs->MoveNext()) {
        // `TransactionColumn` must list the fields in the order of the select above; adding or
        // moving a column in one means doing the same in the other.
        const double credit = rs->Field(TCredit).toDouble();
        const double debit = rs->Field(TDebit).toDouble();
        balance += credit - debit;
        credits += credit;
        debits += debit;
        Row row;
        row.key = rs->Field(TKey).toInt();
        row.cells = {dayText(rs->Field(TDate).toDateTime().date()), rs->Field(TDescription).toString(),
                     rs->Field(TPeriod).toString(), rs->Field(TAccount).toString()};
        row.hasAmounts = true;
        row.amounts[0] = credit;
        row.amounts[1] = debit;
        row.amounts[2] = balance;
        rows.append(std::move(row));
    }
    Row total;
    total.bold = true;
    // Credits less debits equals the last running balance whatever the sort order, apart from
    // rounding.
    total.cells = {QString(), QStringLiteral("Total"), QString(), QString(), money(credits), money(debits), money(credits - debits)};
    rows.append(total);
    return rows;
}

QList<Row> IncomeExpenseRows(clsDatabase& ledger, const QString& key)
{
    const std::optional<int> year = yearOf(key);
    // The year is checked first, so a header node returns without a build that would replace the
    // table's contents.
    if (!year || !mduPeriodSummary::BuildPeriodSummary(ledger, key))
        return {};
    const std::optional<mduPeriodSummary::Period> period = mduPeriodSummary::ParsePeriodText(key);
    const int cells = 1 + (period ? period->columns : 1);
    // What the account rows of each column and class add up to, for the net line.
    double sums[13][3] = {};
    // The callback holds `sums` by reference, which is sound because `periodRows` runs it to the
    // end before returning.
    return periodRows(ledger, QStringLiteral("Year=%1 and GLAccountClassID in (1,2)").arg(*year), cells,
                      [&sums, cells](Row& row, const PeriodRow& at, int column, double amount, double) {
                          // Income and expenses have no opening column: period c is grid column c + 1.
                          if (column < 1 || column >= cells || column > 12)
                              return;
                          if (at.position == 20) {
                              // Worked out from the account rows above, which the sort has already
                              // delivered for both classes, not from the stored amount. The sign
                              // is turned: class sums of -500 and 300 show as 200.
                              row.cells[column] = mduLib::FormatSignedMoney(-(sums[column][1] + sums[column][2]), true);
                              return;
                          }
                          if (at.position == 1 && at.classID >= 1 && at.classID <= 2)
                              sums[column][at.classID] += amount;
                          row.cells[column] = mduLib::FormatSignedMoney(amount, false);
                      });
}

QList<Row> BalanceRows(clsDatabase& ledger, const QString& key, bool balances)
{
    const std::optional<int> year = yearOf(key);
    if (!year || !mduPeriodSummary::BuildPeriodSummary(ledger, key))
        return {};
    const std::optional<mduPeriodSummary::Period> period = mduPeriodSummary::ParsePeriodText(key);
    const int cells = 2 + (period ? period->columns : 1);
    // Takes in every class other than income and expenses; the net worth line, position 20, is
    // left out for movements.
    QString where = QStringLiteral("Year=%1 and GLAccountClassID not in (1,2)").arg(*year);
    if (!balances)
        where += QStringLiteral(" and Position <> 20");
    return periodRows(ledger, where, cells, [balances, cells](Row& row, const PeriodRow&, int column, double amount, double balance) {
        // Column 0 is the opening column and lands in cell 1, next to the name. It reads the same
        // on both sheets: an opening of 100 with movements 20 and -5 shows 100, 120, 115 as
        // balances and 100, 20, (5) as movements.
        const int cell = column + 1;
        if (cell < 1 || cell >= cells)
            return;
        row.cells[cell] = mduLib::FormatSignedMoney(balances ? balance : amount, true);
    });
}

QList<Row> ChartRows(clsDatabase& ledger)
{
    QList<Row> rows;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select * from qryGLAccount order by GLAccountNumber")))
        return rows;
    do {
        Row row;
        row.key = q.GetValue(QStringLiteral("GLAccount.GLAccountID")).toInt();
        // Type 0 is a posting account; any other type is a heading.
        row.bold = q.GetValue(QStringLiteral("GLAccount.GLAccountTypeID")).toInt() != 0;
        row.cells = {q.GetValue(QStringLiteral("GLAccountNumber")).toString(), q.GetValue(QStringLiteral("GLAccount.Name")).toString(),
                     q.GetValue(QStringLiteral("GLAccountClass.Name")).toString(),
                     money(q.GetValue(QStringLiteral("OpeningBalance")).toDouble())};
        rows.append(row);
    } while (q.Move(QStringLiteral("Next")));
    return rows;
}

std::optional<Movement> MovementOf(clsDatabase& ledger, qint32 accountID, int year, int column)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    // Only reads, never builds: if the table was last built for another year, or not for that many
    // columns, the result is nothing. The opening column, 0, is refused because it is no movement.
    if (accountID <= 0 || column < 1
        || !q.ExecuteSQL(QStringLiteral("select Name, Amount from GLPeriodSummary where GLAccountID=%1 and Year=%2 and "
                                        "ColumnIndex=%3 and Position=1")
                             .arg(accountID)
                             .arg(year)
                             .arg(column)))
        return std::nullopt;
    return Movement{q.GetValue(QStringLiteral("Name")).toString(), q.GetValue(QStringLiteral("Amount")).toDouble()};
}

int BudgetPeriodType(const QString& nodeText)
{
    // Only the two exact texts give 2 and 3; every other text, a plain year included, is yearly.
    if (nodeText == QLatin1String("Quarterly"))
        return 2;
    if (nodeText == QLatin1String("Monthly"))
        return 3;
    return 1;
}

double BudgetAmount(clsDatabase& ledger, qint32 accountID, int periodType, int column)
{
    // A yearly budget keeps its figure in Amount1, so the column asked for is ignored; otherwise
    // column 3 reads Amount3.
    const int amount = periodType == 2 || periodType == 3 ? column : 1;
    if (accountID <= 0 || amount < 1 || amount > 12)
        return 0;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select * from qryBudgetDetails where GLAccountID=%1 and PeriodType.PeriodTypeID=%2")
                          .arg(accountID)
                          .arg(periodType)))
        return 0;
    // A budget of 0 and a missing budget line both come back as 0, so a caller cannot tell them
    // apart.
    return q.GetValue(QStringLiteral("Amount%1").arg(amount)).toDouble();
}

std::optional<double> ActualAmount(clsDatabase& ledger, qint32 accountID, int year, int periodType, int period)
{
    // The postings of every kept year stay in the table: only the year asked for counts.
    QString condition = QStringLiteral("GLAccountID=%1 AND [Year]=%2").arg(accountID).arg(year);
    if (periodType == 2 || periodType == 3) {
        if (period < 1 || period > (periodType == 2 ? 4 : 12))
            return std::nullopt;
        condition += (periodType == 2 ? QStringLiteral(" AND Quarter=%1") : QStringLiteral(" AND [Month]=%1")).arg(period);
    } else if (period != 1) {
        return std::nullopt;
    }
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("SELECT Sum(Amount) AS Amount FROM GLAccountTransaction WHERE ") + condition))
        return std::nullopt;
    // The sign is dropped after summing, so postings still offset each other: -500 and 100 give
    // 400. A period without postings yields a Null sum, which reads as 0 and not as nothing.
    return std::fabs(q.GetValue(QStringLiteral("Amount")).toDouble());
}

double YearlyEstimate(clsDatabase& ledger, qint32 accountID, const QDate& today)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    double sum = 0;
    // Comparing with the start of tomorrow keeps today's postings in even when their date carries
    // a time of day. The ISO form between # signs does not depend on regional settings.
    if (accountID > 0
        && q.ExecuteSQL(QStringLiteral("select Sum(Amount) as Total from GLAccountTransaction where GLAccountID=%1 and [Year]=%2 "
                                       "and TransactionDate < #%3#")
                            .arg(accountID)
                            .arg(today.year())
                            .arg(today.addDays(1).toString(Qt::ISODate))))
        sum = q.GetValue(QStringLiteral("Total")).toDouble();
    // Today itself is not counted: 31 January gives 30 days, so a sum of 300 projects to 3650. The
    // floor of 1 prevents a division by zero on 1 January.
    const qint64 days = std::max<qint64>(1, QDate(today.year(), 1, 1).daysTo(today));
    // Keeps the sign of the postings, unlike `ActualAmount`, and uses 365 in leap years too.
    return sum * 365.0 / double(days);
}

} // namespace cw::mduLedgerReport
