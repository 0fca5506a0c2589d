/*
 * Copies a budget's stored lines into history tables, lists and deletes those copies, and builds
 * the names of snapshots and backup files. TakeSnapshot writes the BudgetHistory row first,
 * because the copied lines need its key. Both writing functions commit as their last step, so an
 * earlier return leaves nothing behind.
 */
#include "tables/ledger/mduBudgetHistory.h"

#include "lib/mduLibNumbers.h"
#include "lib/mduLibText.h"
#include "platform/VbValue.h"
#include "tables/ledger/clsBudget.h"
#include "tables/ledger/clsBudgetHistory.h"

#include <QDir>

namespace cw::mduBudgetHistory {

QString SnapshotName(const QDateTime& takenAt, const QString& budgetName)
{
    return vb::GeneralDateText(takenAt).trimmed() + QStringLiteral(" - ") + budgetName;
}

std::optional<qint32> TakeSnapshot(clsDatabase& ledger, qint32 budgetID, const QString& name, const QDateTime& takenAt)
{
    clsBudget budget;
    budget.SetDatabase(&ledger);
    // An empty name stands for a missing budget. The lookup also loads the row that
    // GetPeriodTypeID reads next.
    if (budget.GetNameByID(budgetID).isEmpty())
        return std::nullopt;
    const qint16 periodType = qint16(budget.GetPeriodTypeID());
    Transaction transaction({&ledger}, Transaction::Report);
    if (!transaction.begun())
        return std::nullopt;
    clsBudgetHistory history;
    history.SetDatabase(&ledger);
    history.OpenRecordSet(QStringLiteral("BudgetHistory"), 1);
    if (!history.StartUpdate(-1))
        return std::nullopt;
    bool ok = history.PutBudgetID(budgetID);
    // With "&& ok" on the right each Put still runs after an earlier one failed, and the failure
    // is kept.
    ok = history.PutPeriodTypeID(periodType) && ok;
    ok = history.PutName(name) && ok;
    ok = history.PutHistoryDate(takenAt) && ok;
    if (!ok || !history.Update())
        return std::nullopt;
    history.SetBookmarkToLastModified();
    const qint32 id = history.GetBudgetHistoryID();
    if (id <= 0)
        return std::nullopt;
    // Gives ", Amount1, Amount2" and so on to Amount12. The text goes into both column lists of
    // the statement, so source and target columns cannot get out of step.
    QString amounts;
    for (int i = 1; i <= 12; ++i)
        amounts += QStringLiteral(", Amount%1").arg(i);
    const QString copy = QStringLiteral("INSERT INTO BudgetHistoryDetail (Name, BudgetHistoryID, Description, GLAccountID%1, "
                                        "LineNumber) SELECT Name, %2, Description, GLAccountID%1, LineNumber FROM "
                                        "BudgetDetail WHERE BudgetID=%3")
                             .arg(amounts)
                             .arg(id)
                             .arg(budgetID);
    if (!ledger.Execute(copy) || !transaction.commit())
        return std::nullopt;
    return id;
}

QList<Snapshot> Snapshots(clsDatabase& ledger, qint32 budgetID)
{
    QList<Snapshot> out;
    clsBudgetHistory history;
    history.SetDatabase(&ledger);
    // The key breaks ties between snapshots with the same date, the later one first.
    if (!history.ExecuteSQL(QStringLiteral("select * from BudgetHistory where BudgetID=%1 order by HistoryDate Desc, "
                                           "BudgetHistoryID Desc")
                                .arg(budgetID)))
        return out;
    do
        out.append({history.GetBudgetHistoryID(), history.GetName(), qint16(history.GetPeriodTypeID())});
    while (history.Move(QStringLiteral("Next")));
    return out;
}

bool DeleteSnapshot(clsDatabase& ledger, qint32 snapshotID)
{
    Transaction transaction({&ledger}, Transaction::Report);
    if (!transaction.begun())
        return false;
    const QString id = mduLib::CNumberText(snapshotID);
    // Lines go before the row that owns them, and a failed statement keeps the commit from being
    // reached.
    return ledger.Execute(QStringLiteral("DELETE FROM BudgetHistoryDetail WHERE BudgetHistoryID=") + id)
           && ledger.Execute(QStringLiteral("DELETE FROM BudgetHistory WHERE BudgetHistoryID=") + id) && transaction.commit();
}

QString FileNameComponent(const QString& name)
{
    QString out;
    out.reserve(name.size());
    // Trimming comes after the replacement, so a tab at the end becomes "_" and stays, while a
    // blank at the end is dropped.
    for (const QChar c : name) {
        const bool separator = c == u'/' || c == u'\\' || c == u':';
        out += separator || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    }
    out = out.trimmed();
    // Stays true for an empty name as well, which therefore becomes "_"; "..." becomes "___".
    bool onlyDots = true;
    for (const QChar c : out)
        onlyDots = onlyDots && c == u'.';
    if (onlyDots)
        out = QString(qMax<qsizetype>(out.size(), 1), u'_');
    return out;
}

QString BackupFilePath(const QString& folder, const QString& budgetName, const QDateTime& at)
{
    // A fixed pattern, not the locale's, keeps slashes and colons out of the name. "Home" saved on
    // 5 March at 14:07:09 gives "Home05-03-", the year, then "140709.txt"; two saves within one
    // second get the same path.
    const QString date = at.date().toString(QStringLiteral("dd-MM-yyyy"));
    const QString time = at.time().toString(QStringLiteral("HHmmss"));
    return QDir(folder).filePath(FileNameComponent(budgetName) + date + time + QStringLiteral(".txt"));
}

} // namespace cw::mduBudgetHistory
