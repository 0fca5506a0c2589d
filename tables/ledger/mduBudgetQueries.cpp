/*
 * Reads budgets, their period types and their lines from the ledger into plain structs, and fills
 * the list of period types still free. The functions share no state: each sets up its own table or
 * query object on the database it is given. Where a list is returned, an empty one can mean no
 * rows or a failed read, and the caller cannot tell which.
 */
#include "tables/ledger/mduBudgetQueries.h"

#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/clsBudgetDetail.h"
#include "tables/ledger/clsPeriodType.h"

namespace cw::mduBudgetQueries {
namespace {

using AmountGet = double (clsBudgetDetail::*)();
// Entry i reads Amount(i+1). The order must hold, or amounts land in the wrong month without any
// error.
constexpr AmountGet kAmountGets[12] = {
    &clsBudgetDetail::GetAmount1, &clsBudgetDetail::GetAmount2,  &clsBudgetDetail::GetAmount3,
    &clsBudgetDetail::GetAmount4, &clsBudgetDetail::GetAmount5,  &clsBudgetDetail::GetAmount6,
    &clsBudgetDetail::GetAmount7, &clsBudgetDetail::GetAmount8,  &clsBudgetDetail::GetAmount9,
    &clsBudgetDetail::GetAmount10, &clsBudgetDetail::GetAmount11, &clsBudgetDetail::GetAmount12,
};

// Serves BudgetLines and MarkedLines. The statement has to select every column the getters below
// read, which "select *" does.
QList<StoredLine> budgetLines(clsDatabase& ledger, const QString& sql)
{
    QList<StoredLine> lines;
    clsBudgetDetail detail;
    detail.SetDatabase(&ledger);
    if (!detail.ExecuteSQL(sql))
        return lines;
    // The first row is already current after ExecuteSQL, so it is read before the first Move.
    do {
        StoredLine line;
        line.id = detail.GetBudgetDetailID();
        line.name = detail.GetName();
        line.status = detail.GetStatus();
        for (int i = 0; i < 12; ++i)
            line.amounts[i] = (detail.*kAmountGets[i])();
        lines.append(line);
    } while (detail.Move(QStringLiteral("Next")));
    return lines;
}

} // namespace

QList<PeriodType> ReadPeriodTypes(clsDatabase& ledger)
{
    QList<PeriodType> types;
    clsPeriodType periodType;
    periodType.SetDatabase(&ledger);
    if (!periodType.ExecuteSQL(QStringLiteral("select * from PeriodType order by Name")))
        return types;
    // The values follow the field order of PeriodType. Column and DividValue are both int, so
    // swapping them would still compile.
    do
        types.append({periodType.GetPeriodTypeID(), periodType.GetName(), periodType.GetColumn(),
                      periodType.GetDividValue()});
    while (periodType.Move(QStringLiteral("Next")));
    return types;
}

QString NameListSql()
{
    return QStringLiteral("SELECT * FROM Budget ORDER BY Name");
}

bool FillFreePeriodTypes(clsDatabase& ledger, QWidget* list, qint32 budgetID)
{
    // The budget's own type must stay on offer while it is edited. If budget 3 uses type 2 and
    // budget 5 uses type 4, budget 3 is offered all but type 4, and a budgetID of -1 all but types
    // 2 and 4.
    const QString condition =
        budgetID < 0 ? QStringLiteral("PeriodTypeID not in (select PeriodTypeID from Budget)")
                     : QStringLiteral("PeriodTypeID not in (select PeriodTypeID from Budget where not BudgetID=%1)")
                           .arg(budgetID);
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    return query.FillList(list, QStringLiteral("SELECT * FROM PeriodType WHERE %1 ORDER BY Name").arg(condition),
                          QStringLiteral("PeriodTypeID"), QStringLiteral("Name"));
}

std::optional<QString> BudgetNameOfPeriodType(clsDatabase& ledger, qint16 periodTypeID)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    // Should several budgets have the type, the order makes the lowest key the answer each time.
    if (!query.ExecuteSQL(QStringLiteral("SELECT Name FROM Budget WHERE PeriodTypeID=%1 ORDER BY BudgetID").arg(periodTypeID)))
        return std::nullopt;
    return query.GetValue(QStringLiteral("Name")).toString();
}

QList<StoredLine> BudgetLines(clsDatabase& ledger, qint32 budgetID)
{
    return budgetLines(ledger, QStringLiteral("select * from BudgetDetail where BudgetID=%1 Order by LineNumber").arg(budgetID));
}

QList<StoredLine> MarkedLines(clsDatabase& ledger, qint32 budgetID)
{
    // Besides posting lines ("P") this leaves out lines marked "D", the mark a save sets while it
    // rewrites a budget.
    return budgetLines(ledger, QStringLiteral("select * from BudgetDetail where (Status = 'H' or Status = 'S' or Status = 'T') "
                                              "And BudgetID=%1")
                                   .arg(budgetID));
}

QList<StoredLine> SnapshotLines(clsDatabase& ledger, qint32 snapshotID)
{
    QList<StoredLine> lines;
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    if (!query.ExecuteSQL(
            QStringLiteral("select * from BudgetHistoryDetail where BudgetHistoryID=%1 Order by LineNumber").arg(snapshotID)))
        return lines;
    do {
        StoredLine line;
        // This is a key of BudgetHistoryDetail. It must not be used as a BudgetDetail key,
        // although StoredLine holds either in the same field.
        line.id = query.GetValue(QStringLiteral("BudgetHistoryDetailID")).toInt();
        line.name = query.GetValue(QStringLiteral("Name")).toString();
        // Columns are read by name here: p = 0 reads Amount1 and p = 11 reads Amount12. The status
        // stays empty.
        for (int p = 0; p < 12; ++p)
            line.amounts[p] = query.GetValue(QStringLiteral("Amount%1").arg(p + 1)).toDouble();
        lines.append(line);
    } while (query.Move(QStringLiteral("Next")));
    return lines;
}

} // namespace cw::mduBudgetQueries
