/*
 * Builds the SQL behind a journal grid and runs it on the ledger database passed in. The two fills
 * hand a query, its key column and the caller's column layout to clsqryGeneral, which loads the
 * grid; the lookups read values back through the same class. Nothing is kept between calls, so
 * each one sees what the database holds at that moment.
 */
#include "tables/ledger/mduJournalGrid.h"

#include "lib/mduLibSql.h"
#include "tables/common/clsqryGeneral.h"

namespace cw::mduJournalGrid {

bool RedateJournal(clsDatabase& ledger, qint32 ledgerID, const QDate& day)
{
    return ledger.Execute(QStringLiteral("update Journal set TransactionDate=%1 where GeneralLedgerID=%2")
                              .arg(mduLib::SqlDateLiteral(day))
                              .arg(ledgerID));
}

void FillJournal(clsDatabase& ledger, QWidget* grid, qint32 ledgerID, const QString& orderBy, const GridColumns& columns)
{
    // The sort text goes into the SQL as it stands, so it must be valid qryJournal columns, never
    // free text.
    const QString order = orderBy.isEmpty() ? QStringLiteral("JournalID,TransactionDate") : orderBy;
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    query.FillGridSeveralCol(grid, QStringLiteral("select * from qryJournal where GeneralLedgerID=%1 order by ").arg(ledgerID) + order,
                             QStringLiteral("JournalID"), columns.fields, columns.headers, true, QString(), columns.formats);
}

void FillRules(clsDatabase& ledger, QWidget* grid, const QString& orderBy, const GridColumns& columns)
{
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    QString sql = QStringLiteral("select * from qryRepeatGLAccTransaction");
    sql += QStringLiteral(" order by ") + (orderBy.isEmpty() ? QStringLiteral("RepeatGLAccTransactionID") : orderBy);
    query.FillGridSeveralCol(grid, sql, QStringLiteral("RepeatGLAccTransactionID"), columns.fields, columns.headers, true,
                             QString(), columns.formats);
}

QHash<qint32, double> RuleAmounts(clsDatabase& ledger)
{
    QHash<qint32, double> stored;
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    // The loop reads before it moves, relying on ExecuteSQL being true only with a first row
    // current; otherwise the hash stays empty.
    if (query.ExecuteSQL(QStringLiteral("select RepeatGLAccTransactionID, Amount from RepeatGLAccTransaction")))
        do
            stored.insert(query.GetValue(QStringLiteral("RepeatGLAccTransactionID")).toInt(),
                          query.GetValue(QStringLiteral("Amount")).toDouble());
        while (query.Move(QStringLiteral("Next")));
    return stored;
}

QString NewestAccountOfDescription(clsDatabase& ledger, const QString& description, const QString& exceptAccount)
{
    // The inner join passes over postings whose account row no longer exists.
    QString sql = QStringLiteral("select GLAccount.Name as Name from GLAccountTransaction inner join GLAccount on "
                                 "GLAccountTransaction.GLAccountID = GLAccount.GLAccountID where "
                                 "GLAccountTransaction.Description=%1")
                      .arg(mduLib::SqlTextLiteral(description.trimmed()));
    // This condition fills its own placeholder before being appended, so a description containing
    // "%1" is left intact.
    if (!exceptAccount.trimmed().isEmpty())
        sql += QStringLiteral(" and GLAccount.Name <> %1").arg(mduLib::SqlTextLiteral(exceptAccount.trimmed()));
    // Newest means the highest key, not the latest date: posting 12 wins over posting 9 even if
    // backdated.
    sql += QStringLiteral(" order by GLAccountTransaction.GLAccountTransactionID desc");
    clsqryGeneral query;
    query.SetDatabase(&ledger);
    return query.ExecuteSQL(sql) ? query.GetValue(QStringLiteral("Name")).toString() : QString();
}

} // namespace cw::mduJournalGrid
