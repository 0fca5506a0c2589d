#include "tables/ledger/mduPeriodSummary.h"

#include "data/DataError.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"

#include <QLocale>
#include <QStringList>

namespace cw::mduPeriodSummary {
namespace {

const QString kColumns = QStringLiteral(
    "INSERT INTO GLPeriodSummary (GLAccountID, Name, GLAccountClassID, GLAccountClassName, [Year], ColumnIndex, Position, ");

// The accounts a year shows: every account with a posting in any year or an opening balance.
const QString kPresent = QStringLiteral(
    "(GLAccount.OpeningBalance <> 0 OR GLAccount.GLAccountID IN (SELECT GLAccountID FROM GLAccountTransaction))");

// Position of the scratch rows that exist only inside a build.
constexpr int kScratch = 99;

const QString kAccountFrom =
    QStringLiteral(" FROM GLAccount LEFT JOIN GLAccountClass ON GLAccount.GLAccountClassID = GLAccountClass.GLAccountClassID");

QStringList statements(const Period& p)
{
    const QString y = mduLib::CNumberText(p.year);
    QStringList s;
    s << QStringLiteral("DELETE FROM GLPeriodSummary");

    // The period sums of the selected year, one grouped pass over its postings.
    if (p.columns > 0) {
        const QString column = p.columns == 1    ? QStringLiteral("1")
                               : p.columns == 4 ? QStringLiteral("Quarter")
                                                : QStringLiteral("Month");
        // The year's postings are summed first, through the year index, and only then joined to
        // their accounts: joined first, the engine walks every account's postings of all years.
        s << kColumns + QStringLiteral("Amount) SELECT S.GLAccountID, GLAccount.Name, GLAccount.GLAccountClassID, "
                                       "GLAccountClass.Name, %1, S.Col, 1, S.Total FROM ((SELECT GLAccountID, %2 AS Col, "
                                       "Sum(Amount) AS Total FROM GLAccountTransaction WHERE [Year] = %1 AND %2 BETWEEN 1 AND %3 "
                                       "GROUP BY GLAccountID, %2) AS S INNER JOIN GLAccount ON S.GLAccountID = GLAccount.GLAccountID) "
                                       "LEFT JOIN GLAccountClass ON GLAccount.GLAccountClassID = GLAccountClass.GLAccountClassID")
                                .arg(y, column)
                                .arg(p.columns);
    }
    // The accounts the year shows, read once into scratch rows (Position 99, their opening balance
    // in Amount) from which the zero rows and the opening column take them.
    s << kColumns + QStringLiteral("Amount) SELECT GLAccount.GLAccountID, GLAccount.Name, GLAccount.GLAccountClassID, "
                                   "GLAccountClass.Name, %1, -1, %2, Nz(GLAccount.OpeningBalance, 0)")
                            .arg(y)
                            .arg(kScratch)
             + kAccountFrom + QStringLiteral(" WHERE ") + kPresent;
    // A zero row for each period an account shows without postings.
    for (int c = 1; c <= p.columns; ++c)
        s << kColumns + QStringLiteral("Amount) SELECT GLAccountID, Name, GLAccountClassID, GLAccountClassName, %1, %2, 1, 0 FROM "
                                       "GLPeriodSummary WHERE Position = %3 AND GLAccountID NOT IN (SELECT GLAccountID FROM "
                                       "GLPeriodSummary WHERE ColumnIndex = %2 AND Position = 1)")
                                .arg(y)
                                .arg(c)
                                .arg(kScratch);
    // The opening column of the balance classes: the opening balance and every earlier year's
    // postings, folded by one grouped sum.
    s << kColumns
             + QStringLiteral("OpeningBalance, Amount) SELECT A.GLAccountID, A.Name, A.GLAccountClassID, A.GLAccountClassName, %1, 0, "
                              "1, A.Amount + Nz(Earlier.Total, 0), A.Amount + Nz(Earlier.Total, 0) FROM GLPeriodSummary AS A LEFT "
                              "JOIN (SELECT GLAccountID, Sum(Amount) AS Total FROM GLAccountTransaction WHERE [Year] < %1 GROUP BY "
                              "GLAccountID) AS Earlier ON Earlier.GLAccountID = A.GLAccountID WHERE A.Position = %2 AND "
                              "A.GLAccountClassID IN (4,5,6,7)")
                   .arg(y)
                   .arg(kScratch);
    s << QStringLiteral("DELETE FROM GLPeriodSummary WHERE Position = %1").arg(kScratch);
    // Running balances of the balance classes, from the opening column through each column.
    s << QStringLiteral("UPDATE GLPeriodSummary SET Balance = (SELECT Sum(G2.Amount) FROM GLPeriodSummary AS G2 WHERE "
                        "G2.GLAccountID = GLPeriodSummary.GLAccountID AND G2.Position = 1 AND G2.ColumnIndex <= "
                        "GLPeriodSummary.ColumnIndex) WHERE Position = 1 AND GLAccountClassID IN (4,5,6,7)");
    // A total row per class and column, summing the rows above it: their movements in Amount, and
    // in Balance the balances of the balance classes (the amounts of income and expenses). A total
    // of balances under the movement sheet's rows of movements added up to none of them. Accounts
    // marked "C" keep their rows but count in no total.
    s << kColumns
             + QStringLiteral("Amount, Balance, OpeningBalance) SELECT 0, 'Total', GLAccountClassID, GLAccountClassName, %1, "
                              "ColumnIndex, 10, Sum(Amount), "
                              "Sum(IIf(GLAccountClassID IN (4,5,6,7), Balance, Amount)), Sum(OpeningBalance) FROM GLPeriodSummary "
                              "WHERE Position = 1 AND GLAccountID > 0 AND GLAccountID NOT IN (SELECT GLAccountID FROM GLAccount "
                              "WHERE Status = 'C') GROUP BY GLAccountClassID, ColumnIndex, GLAccountClassName")
                   .arg(y);
    // Net income & expenses: the class 1 and 2 totals of each column. The net lines name the
    // currency their figures are shown in, the user's.
    const QString currency = QStringLiteral(" (") + QLocale().currencySymbol() + u')';
    s << kColumns
             + QStringLiteral("Amount) SELECT 0, 'Net ', 2, %2, %1, ColumnIndex, 20, Sum(Amount) FROM "
                              "GLPeriodSummary WHERE Position = 10 AND GLAccountClassID IN (1,2) GROUP BY ColumnIndex")
                   .arg(y, mduLib::SqlTextLiteral(QStringLiteral("Income & Expenses") + currency));
    // Net worth: every balance class with its sign, the liabilities (class 7) negative as their
    // postings leave them, so they are added; taking them off counted them twice. Amount holds the
    // movement of the net worth, as every other row does.
    s << kColumns
             + QStringLiteral("Amount, Balance) SELECT 0, 'Net ', 7, %2, %1, ColumnIndex, 20, Sum(Amount), Sum(Balance) "
                              "FROM GLPeriodSummary WHERE Position = 10 "
                              "AND GLAccountClassID IN (4,5,6,7) GROUP BY ColumnIndex HAVING Sum(IIf(GLAccountClassID IN (4,5,6), "
                              "1, 0)) > 0")
                   .arg(y, mduLib::SqlTextLiteral(QStringLiteral("Worth") + currency));
    return s;
}

} // namespace

std::optional<Period> ParsePeriodText(const QString& text)
{
    bool ok = false;
    const int year = text.left(4).toInt(&ok);
    if (!ok || text.left(4).size() != 4 || year < 1)
        return std::nullopt;
    Period p;
    p.year = year;
    p.columns = text.contains(QLatin1String("Year"))        ? 1
                : text.contains(QLatin1String("Quarterly")) ? 4
                : text.contains(QLatin1String("Monthly"))   ? 12
                                                            : 0;
    return p;
}

bool BuildPeriodSummary(clsDatabase& ledger, const QString& periodText)
{
    const std::optional<Period> period = ParsePeriodText(periodText);
    if (!period)
        return false;
    try {
        Transaction transaction({&ledger}, Transaction::Report);
        if (!transaction.begun())
            return false;
        for (const QString& sql : statements(*period))
            if (!ledger.Execute(sql))
                return false;
        return transaction.commit();
    } catch (const DataError&) {
        return false;
    }
}

QString PeriodTextForSummary(const QString& summaryName, int currentYear)
{
    if (!summaryName.contains(QLatin1String("Balance Sheet")))
        return QString();
    const QString tail = summaryName.right(4);
    bool numeric = false;
    const int year = tail.toInt(&numeric);
    const QString kind = summaryName.contains(QLatin1String("Yearly"))      ? QStringLiteral("Yearly")
                         : summaryName.contains(QLatin1String("Quarterly")) ? QStringLiteral("Quarterly")
                         : summaryName.contains(QLatin1String("Monthly"))   ? QStringLiteral("Monthly")
                                                                            : QString();
    if (kind.isEmpty())
        return QString();
    return QStringLiteral("%1:%2").arg(numeric && tail.size() == 4 ? year : currentYear).arg(kind);
}

bool EnsurePeriodSummary(clsDatabase& ledger, const QString& summaryName, int currentYear)
{
    const QString period = PeriodTextForSummary(summaryName, currentYear);
    return period.isEmpty() || BuildPeriodSummary(ledger, period);
}

} // namespace cw::mduPeriodSummary
