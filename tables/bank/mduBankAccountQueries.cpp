/*
 * Runs fixed SELECT statements against the database the caller passes in and hands the rows on,
 * either straight into a list widget or as values. The list fillers differ only in statement and
 * columns and share one helper; the key-and-name lists share another, which walks the rows itself.
 * Each call sets up its own query object, so no state is kept between calls. Only the ledger
 * account list expects the ledger database; the other reads expect the accounts database.
 */
#include "tables/bank/mduBankAccountQueries.h"

#include "lib/mduLibSql.h"
#include "tables/common/clsqryGeneral.h"

namespace cw::mduBankAccountQueries {
namespace {

bool fillList(clsDatabase& db, QWidget* list, const QString& sql, const QString& keyColumn, const QString& textColumn)
{
    clsqryGeneral query;
    query.SetDatabase(&db);
    return query.FillList(list, sql, keyColumn, textColumn);
}

// The statement must select a column called Name besides the key column, because the text is read
// under that fixed name. A false result from ExecuteSQL gives an empty list, so the caller cannot
// tell why there are no choices.
QList<Choice> choices(clsDatabase& db, const QString& sql, const QString& keyColumn)
{
    QList<Choice> read;
    clsqryGeneral query;
    query.SetDatabase(&db);
    if (query.ExecuteSQL(sql)) {
        // A successful ExecuteSQL already stands on the first row, so the row is read before the
        // first Move; moving first would lose it.
        do
            read.append({query.GetValue(keyColumn).toInt(), query.GetValue(QStringLiteral("Name")).toString()});
        while (query.Move(QStringLiteral("Next")));
    }
    return read;
}

} // namespace

QString NameListSql()
{
    return QStringLiteral("SELECT * FROM BankAccount ORDER BY Name");
}

bool FillAccountTypes(clsDatabase& accounts, QWidget* list)
{
    return fillList(accounts, list, QStringLiteral("SELECT * FROM AccountType ORDER BY Name"),
                    QStringLiteral("AccountTypeID"), QStringLiteral("Name"));
}

bool FillBanks(clsDatabase& accounts, QWidget* list)
{
    return fillList(accounts, list, QStringLiteral("SELECT * FROM Bank ORDER BY Name"), QStringLiteral("BankID"),
                    QStringLiteral("Name"));
}

bool FillAccountNumbers(clsDatabase& accounts, QWidget* list)
{
    return fillList(accounts, list, QStringLiteral("SELECT * FROM BankAccount ORDER BY AccountNumber"),
                    QStringLiteral("BankAccountID"), QStringLiteral("AccountNumber"));
}

bool FillStatementPeriods(clsDatabase& accounts, QWidget* list)
{
    return fillList(accounts, list, QStringLiteral("SELECT * FROM qryStatementPeriod ORDER BY StatementPeriodID"),
                    QStringLiteral("StatementPeriodID"), QStringLiteral("Period"));
}

bool FillBankLedgerAccounts(clsDatabase& ledger, QWidget* list)
{
    return fillList(ledger, list,
                    QStringLiteral("SELECT * FROM GLAccount WHERE GLAccountClassID=4 AND GLAccountTypeID=0 ORDER BY Name"),
                    QStringLiteral("GLAccountID"), QStringLiteral("Name"));
}

QList<Choice> PayByMethods(clsDatabase& accounts)
{
    return choices(accounts, QStringLiteral("SELECT PaybyID, Name FROM PayBy ORDER BY PaybyID"), QStringLiteral("PaybyID"));
}

QList<Choice> PeriodTypes(clsDatabase& accounts)
{
    return choices(accounts, QStringLiteral("SELECT PeriodTypeID, Name FROM PeriodType ORDER BY PeriodTypeID"),
                   QStringLiteral("PeriodTypeID"));
}

QStringList UsedDescriptions(clsDatabase& accounts)
{
    QStringList descriptions;
    clsqryGeneral query;
    query.SetDatabase(&accounts);
    if (!query.ExecuteSQL(QStringLiteral("SELECT DISTINCT Description FROM BankAccountTransaction WHERE "
                                         "Description IS NOT NULL ORDER BY Description")))
        return descriptions;
    do {
        const QString description = query.GetValue(QStringLiteral("Description")).toString();
        // The WHERE clause drops only NULL; a zero-length description passes it and is left out
        // here.
        if (!description.isEmpty())
            descriptions << description;
    } while (query.Move(QStringLiteral("Next")));
    return descriptions;
}

std::optional<QString> NewestPayBy(clsDatabase& accounts, qint32 bankAccountID)
{
    clsqryGeneral query;
    query.SetDatabase(&accounts);
    // Only the newest line is wanted: without TOP 1 every line of the account was read.
    const QString sql = QStringLiteral("SELECT TOP 1 Payby.Name AS Payby FROM BankAccountTransaction LEFT JOIN Payby ON "
                                       "BankAccountTransaction.PayByID=Payby.PaybyID WHERE %1 ORDER BY TransactionDate "
                                       "DESC, BankAccountTransactionID DESC")
                            .arg(mduLib::SqlCondition(QStringLiteral("BankAccountID"), bankAccountID, false));
    // A NULL name reads as empty text, so it ends in nullopt just as a failed query does.
    if (query.ExecuteSQL(sql) && !query.GetValue(QStringLiteral("Payby")).toString().isEmpty())
        return query.GetValue(QStringLiteral("Payby")).toString();
    return std::nullopt;
}

} // namespace cw::mduBankAccountQueries
