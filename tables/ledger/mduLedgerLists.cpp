/*
 * Answers the lookups behind the ledger's lists: account, period type and description names, usage
 * counts, and the filling of list and grid widgets. Each function that reads the ledger points its
 * own query object at the caller's database and runs one select, so no state is kept between calls
 * and every call shows the rows as stored at that moment. The plain name lists share one helper
 * that reads a single column. Posting accounts are picked throughout by GLAccountTypeID=0.
 */
#include "tables/ledger/mduLedgerLists.h"

#include "lib/mduLib.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/clsGLAccount.h"

namespace cw::mduLedgerLists {

namespace {

// Reads the current row before it moves, so it counts on ExecuteSQL answering true only when a
// first row is there to read. `column` must be among those `sql` selects. No rows and a refused
// statement both give an empty list.
QStringList columnOf(clsDatabase& ledger, const QString& sql, const QString& column)
{
    QStringList values;
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    if (query.ExecuteSQL(sql))
        do
            values << query.GetValue(column).toString();
        while (query.Move(QStringLiteral("Next")));
    return values;
}

} // namespace

QString NameListSql(const QString& table, const SettingsArray& settings)
{
    // Without this setting the most used names come first and equal counts fall back to the name,
    // so `table` needs both a UsageCount and a Name column.
    if (mduLib::GetPropertyTail(QStringLiteral("Name Sorted Order"), settings).isEmpty())
        return QStringLiteral("select * from %1 order by UsageCount desc, Name asc").arg(table);
    const QString order = mduLib::GetPropertyTail(QStringLiteral("Account Sorted Order"), settings);
    return QStringLiteral("select * from ") + table + mduLib::AddSqlKeyword(order, QStringLiteral("order by"));
}

// The key column is built from the table's name: GLAccount with key 7 asks for "GLAccountID=7".
// Nothing returned means no such row, which a caller can tell from a stored count of 0.
std::optional<qint32> StoredUsageCount(clsDatabase& ledger, const QString& table, qint32 key)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    if (query.ExecuteSQL(QStringLiteral("select UsageCount from %1 where %1ID=%2").arg(table).arg(key)))
        return query.GetValue(QStringLiteral("UsageCount")).toInt();
    return std::nullopt;
}

// The name is compared as given, without trimming blanks. -1 stands for no match.
qint32 AccountIDByName(clsDatabase& ledger, const QString& name)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    return query.ExecuteSQL(QStringLiteral("select GLAccountID from GLAccount where Name=%1").arg(mduLib::SqlTextLiteral(name)))
        ? query.GetValue(QStringLiteral("GLAccountID")).toInt()
        : -1;
}

QStringList PostingAccountNames(clsDatabase& ledger)
{
    return columnOf(ledger, QStringLiteral("select Name from GLAccount where GLAccountTypeID=0 order by GLAccountID"),
                    QStringLiteral("Name"));
}

// An `exceptID` that no account has, such as the -1 of a failed name lookup, leaves nothing out.
QStringList OtherPostingAccountNames(clsDatabase& ledger, qint32 exceptID)
{
    return columnOf(ledger,
                    QStringLiteral("select Name from GLAccount where GLAccountID <> %1 and GLAccountTypeID=0 order by Name")
                        .arg(exceptID),
                    QStringLiteral("Name"));
}

QStringList PeriodTypeNames(clsDatabase& ledger)
{
    return columnOf(ledger, QStringLiteral("select Name from PeriodType order by PeriodTypeID"), QStringLiteral("Name"));
}

// Sorted by name, so a position in the list says nothing about the key; each name therefore
// travels with its PeriodTypeID.
QList<QPair<int, QString>> PeriodTypesByName(clsDatabase& ledger)
{
    QList<QPair<int, QString>> types;
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    if (query.ExecuteSQL(QStringLiteral("select PeriodTypeID, Name from PeriodType order by Name")))
        do
            types.append({query.GetValue(QStringLiteral("PeriodTypeID")).toInt(), query.GetValue(QStringLiteral("Name")).toString()});
        while (query.Move(QStringLiteral("Next")));
    return types;
}

QStringList DescriptionsWrittenBy(clsDatabase& ledger, const QString& source, qint32 accountID)
{
    // A key of 0 or below means the descriptions of all accounts. The source text is filled in
    // last, so a percent sign and digit within it is not taken for a placeholder.
    if (accountID > 0)
        return columnOf(ledger,
                        QStringLiteral("select distinct Description from GLAccountTransaction where GLAccountID=%1 and "
                                       "Source=%2 order by Description")
                            .arg(accountID)
                            .arg(mduLib::SqlTextLiteral(source)),
                        QStringLiteral("Description"));
    return columnOf(ledger,
                    QStringLiteral("select distinct Description from GLAccountTransaction where Source=%1 order by Description")
                        .arg(mduLib::SqlTextLiteral(source)),
                    QStringLiteral("Description"));
}

bool FillLedgerTypeList(clsDatabase& ledger, QWidget* list)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    return query.FillList(list, QStringLiteral("select * from GeneralLedgerType order by Name"),
                          QStringLiteral("GeneralLedgerTypeID"), QStringLiteral("Name"));
}

bool FillAccountClassList(clsDatabase& ledger, QWidget* list)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    return query.FillList(list, QStringLiteral("select * from GLAccountClass order by Name"),
                          QStringLiteral("GLAccountClassID"), QStringLiteral("Name"));
}

bool FillAccountTypeList(clsDatabase& ledger, QWidget* list)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    return query.FillList(list, QStringLiteral("select * from GLAccountType order by Name"),
                          QStringLiteral("GLAccountTypeID"), QStringLiteral("Name"));
}

void FillAccountsOfClasses(clsDatabase& ledger, QWidget* grid, const QList<int>& classes)
{
    QStringList numbers;
    // Classes 1 and 4 end up as "in (1,4)".
    for (const int c : classes)
        numbers << mduLib::CNumberText(c);
    clsGLAccount account;
    account.SetDatabase(&ledger);
    account.FillGridSeveralCol(grid,
                               QStringLiteral("select * from GLAccount where GLAccountTypeID=0 and GLAccountClassID in (")
                                   + numbers.join(QLatin1Char(',')) + QLatin1Char(')'),
                               QStringLiteral("GLAccountID"), {QString(), QStringLiteral("Name")},
                               {QStringLiteral("No"), QStringLiteral("Account")}, true);
}

} // namespace cw::mduLedgerLists
