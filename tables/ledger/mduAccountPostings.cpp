/*
 * Reads one account's postings, rules and budget from the ledger database. Each call sets up its
 * own clsqryGeneral on the database passed in, so nothing is shared between calls. A posting and
 * its other side are two rows of GLAccountTransaction tied by LinkedTransactionID; linkedAccount
 * follows that tie to an account name, and its callers choose the posting through their condition
 * and order.
 */
#include "tables/ledger/mduAccountPostings.h"

#include "lib/mduLibSql.h"
#include "tables/common/clsqryGeneral.h"

namespace cw::mduAccountPostings {

namespace {

// The result begins with a blank because it follows "where" directly. Month 3 gives "Month=3 or
// False", which tests the month; month 0 gives "Month=0 or True", which holds for every row, so
// the whole year passes.
QString periodCondition(qint32 accountID, int year, int month)
{
    return QStringLiteral(" GLAccountTransaction.GLAccountID=%1 and (GLAccountTransaction.Month=%2 or %3) and "
                          "GLAccountTransaction.Year=%4")
        .arg(accountID)
        .arg(month)
        .arg(month == 0 ? QStringLiteral("True") : QStringLiteral("False"))
        .arg(year);
}

// The account on the other side of the account's postings, the first row of `where`.
std::optional<QString> linkedAccount(clsDatabase& ledger, const QString& whereAndOrder)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    // LinkedRow is the same table read a second time. The inner joins drop a posting without a
    // linked row, so the first row belongs to the first posting that has one.
    if (query.ExecuteSQL(QStringLiteral("select LinkedAccount.Name as Linked from GLAccountTransaction inner join "
                                        "(GLAccountTransaction as LinkedRow inner join GLAccount as LinkedAccount on "
                                        "LinkedRow.GLAccountID = LinkedAccount.GLAccountID) on "
                                        "GLAccountTransaction.LinkedTransactionID = LinkedRow.GLAccountTransactionID ")
                         + whereAndOrder))
        return query.GetValue(QStringLiteral("Linked")).toString();
    return std::nullopt;
}

} // namespace

void FillPostings(clsDatabase& ledger, QWidget* grid, qint32 accountID, int year, int month,
                  const mduJournalGrid::GridColumns& columns)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    query.FillGridSeveralCol(grid,
                             QStringLiteral("select * from qryGLAccountLinkedTransaction where")
                                 + periodCondition(accountID, year, month)
                                 + QStringLiteral(" order by GLAccountTransaction.GLAccountTransactionID, "
                                                  "GLAccountTransaction.TransactionDate"),
                             QStringLiteral("GLAccountTransaction.GLAccountTransactionID"), columns.fields, columns.headers,
                             true, QString(), columns.formats);
}

QHash<QString, double> RuleAmountsByDescription(clsDatabase& ledger, qint32 accountID)
{
    QHash<QString, double> rules;
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    // The loop reads before it moves, as the query already stands on its first row; moving first
    // would skip a rule. Insert replaces an equal key: "Rent" and "Rent " trim to one entry, which
    // keeps the amount read last.
    if (query.ExecuteSQL(QStringLiteral("select Description, Amount from RepeatGLAccTransaction where GLAccountID=%1").arg(accountID)))
        do
            rules.insert(query.GetValue(QStringLiteral("Description")).toString().trimmed(),
                         query.GetValue(QStringLiteral("Amount")).toDouble());
        while (query.Move(QStringLiteral("Next")));
    return rules;
}

std::optional<QString> LinkedAccountOfDescription(clsDatabase& ledger, qint32 accountID, const QString& description)
{
    // The description is filled in last, so a "%1" typed inside it stays as it is; a later arg
    // call would replace it. The descending order puts the newest posting first.
    return linkedAccount(ledger, QStringLiteral("where GLAccountTransaction.GLAccountID=%1 and GLAccountTransaction.Description=%2 "
                                                "order by GLAccountTransaction.GLAccountTransactionID desc")
                                     .arg(accountID)
                                     .arg(mduLib::SqlTextLiteral(description)));
}

std::optional<QString> LinkedAccountOfOldest(clsDatabase& ledger, qint32 accountID)
{
    return linkedAccount(ledger, QStringLiteral("where GLAccountTransaction.GLAccountID=%1 order by "
                                                "GLAccountTransaction.GLAccountTransactionID")
                                     .arg(accountID));
}

std::optional<BudgetAmount> BudgetOfPeriodType(clsDatabase& ledger, qint32 accountID, int periodTypeID, int amountColumn)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    if (!query.ExecuteSQL(QStringLiteral("select * from qryBudgetDetails where GLAccountID=%1 and PeriodType.PeriodTypeID=%2")
                              .arg(accountID)
                              .arg(periodTypeID)))
        return std::nullopt;
    // The field is picked by name at run time: amountColumn 3 reads Amount3.
    return BudgetAmount{query.GetValue(QStringLiteral("BudgetDetail.Name")).toString(),
                        query.GetValue(QStringLiteral("Amount%1").arg(amountColumn)).toDouble()};
}

} // namespace cw::mduAccountPostings
