#include "windows/helpers/mduDeleteManager.h"

#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/mduFiles.h"
#include "shell/ShellGlobals.h"
#include "tables/bank/mduRegister.h"
#include "tables/catalogue/mduProduct.h"
#include "tables/common/clsTable.h"
#include "tables/ledger/mduBankMirror.h"
#include "tables/ledger/mduBudgetHistory.h"
#include "tables/ledger/mduPosting.h"

#include <QDir>
#include <QFileInfo>

namespace cw::mduDeleteManager {
namespace {

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

bool isOpenRecipeBook(const QString& folder)
{
    return !gRecipeBookFolder.isEmpty() && canonical(folder) == canonical(gRecipeBookFolder);
}

bool isOriginalCopies(const QString& folder)
{
    return QFileInfo(folder).fileName().compare(QStringLiteral("Original"), Qt::CaseInsensitive) == 0;
}

QList<Item> rows(clsDatabase& db, const QString& sql, const QString& keyColumn, const QString& textColumn)
{
    QList<Item> items;
    clsTable query;
    query.SetDatabase(&db);
    if (!query.ExecuteSQL(sql))
        return items;
    do {
        const QString text = query.GetField(textColumn).toString();
        items.append({text + QLatin1Char(':') + query.GetField(keyColumn).toString(), text});
    } while (query.MoveRecord(QStringLiteral("Next")));
    return items;
}

// A whole folder goes, sub-folders included: a set or a book left half-deleted is worse than
// either. A link is removed, never followed.
bool removeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink())
        return QFile::remove(folder);
    if (!info.exists())
        return true;
    return QDir(folder).removeRecursively();
}

// A bank transaction with its statement lines, unless it is the bank side of a ledger posting:
// deleted alone it would leave the posting without its bank side and the books apart. The ledger
// list deletes the posting with its counter-posting and this row together, so the word names it.
// The look and the delete are one transaction.
bool deleteBankTransaction(clsDatabase& accounts, qint32 id, QString* refusal)
{
    try {
        Transaction transaction({&accounts}, Transaction::Report);
        if (!transaction.begun())
            return false;
        if (mduBankMirror::PostingOf(accounts, id) > 0) {
            auto rs = accounts.OpenRecordSetOrThrow(
                QStringLiteral("select Description from BankAccountTransaction where BankAccountTransactionID=%1").arg(id));
            const QString description = rs->IsEOF() ? QString() : rs->Field(0).toString().trimmed();
            if (refusal)
                *refusal = QStringLiteral("\"%1\" is the bank side of a ledger posting and goes only with it: delete the "
                                          "posting under \"Clear All GL Transactions\", which deletes its counter-posting "
                                          "and this bank transaction with it.")
                               .arg(description);
            return false;
        }
        return mduRegister::DeleteTransaction(accounts, id) && transaction.commit();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeleteBankTransaction"), QString());
        return false;
    }
}

} // namespace

QList<Item> FileItems(const QString& folder)
{
    QList<Item> items;
    if (folder.isEmpty())
        return items;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name))
        items.append({f.absoluteFilePath(), f.fileName()});
    return items;
}

QList<Item> FolderItems(const QString& folder, Kind kind)
{
    QList<Item> items;
    if (folder.isEmpty())
        return items;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        // The folder's own name stands for the short name the older layout tested.
        if (f.fileName() == QStringLiteral("default"))
            continue;
        if (kind == Kind::RecipeBooks && isOpenRecipeBook(f.absoluteFilePath()))
            continue;
        if (kind == Kind::BackupSets && isOriginalCopies(f.absoluteFilePath()))
            continue;
        items.append({f.absoluteFilePath(), f.fileName()});
    }
    return items;
}

QString UnusedProductSql()
{
    return QStringLiteral("Select ProductID, Name from Product where ProductID < 0") + QStringLiteral(" and (ProductID not in ") +
           QStringLiteral("(select ProductID from ShoppingItem)") +
           QStringLiteral(" or (ProductID not in (select S.ProductID from ShoppingItem S, PurchaseDetail P where "
                          "S.ShoppingItemID = P.ShoppingItemID)") +
           QStringLiteral(" and ProductID not in (select S.ProductID from ShoppingItem S, ShoppingListItem L where "
                          "S.ShoppingItemID = L.ShoppingItemID)))");
}

QList<Item> UnusedProducts(clsDatabase& product)
{
    return rows(product, UnusedProductSql(), QStringLiteral("ProductID"), QStringLiteral("Name"));
}

QList<Item> BankTransactions(clsDatabase& accounts)
{
    return rows(accounts,
                QStringLiteral("Select BankAccountTransactionID, Description, TransactionDate from BankAccountTransaction "
                               "order by Description"),
                QStringLiteral("BankAccountTransactionID"), QStringLiteral("Description"));
}

QList<Item> LedgerTransactions(clsDatabase& ledger)
{
    return rows(ledger,
                QStringLiteral("Select GLAccountTransactionID, Description, TransactionDate from GLAccountTransaction "
                               "order by Description"),
                QStringLiteral("GLAccountTransactionID"), QStringLiteral("Description"));
}

QList<Item> BudgetHistories(clsDatabase& ledger)
{
    return rows(ledger, QStringLiteral("Select BudgetHistoryID, Name from BudgetHistory order by HistoryDate"),
                QStringLiteral("BudgetHistoryID"), QStringLiteral("Name"));
}

qint32 KeyID(const QString& key)
{
    const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? 0 : key.mid(colon + 1).trimmed().toInt();
}

bool DeleteItem(Kind kind, const QString& key, QString* refusal)
{
    const qint32 id = KeyID(key);
    switch (kind) {
    case Kind::Files: return mduLib::DeleteFileIfExists(key);
    case Kind::RecipeBooks: return !isOpenRecipeBook(key) && removeFolder(key);
    case Kind::BackupSets: return !isOriginalCopies(key) && removeFolder(key);
    case Kind::UnusedProducts: {
        if (!gProductDatabase)
            return false;
        const mduProduct::DeleteResult result = mduProduct::DeleteUnusedProduct(*gProductDatabase, id);
        return result == mduProduct::DeleteResult::Deleted || result == mduProduct::DeleteResult::NotFound;
    }
    case Kind::BankTransactions: return gBankDatabase && id > 0 && deleteBankTransaction(*gBankDatabase, id, refusal);
    case Kind::LedgerTransactions:
        return gLedgerDatabase && gBankDatabase && id > 0 && mduPosting::DeletePair(*gLedgerDatabase, *gBankDatabase, id);
    case Kind::BudgetHistory:
        return gLedgerDatabase && id > 0 && mduBudgetHistory::DeleteSnapshot(*gLedgerDatabase, id);
    }
    return false;
}

} // namespace cw::mduDeleteManager
