/*
 * Lists files and folders as candidates for deletion and deletes one item at a time by its key.
 * For files and folders the key is the absolute path; for database rows it ends in an ID that
 * KeyID extracts. DeleteItem chooses the action by kind and tests again what the listing left out,
 * because a list may be older than the click.
 */
#include "windows/helpers/mduDeleteManager.h"

#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/mduFiles.h"
#include "shell/ShellGlobals.h"
#include "tables/catalogue/mduProduct.h"
#include "tables/ledger/mduBudgetHistory.h"
#include "tables/ledger/mduPosting.h"

#include <QDir>
#include <QFileInfo>

namespace cw::mduDeleteManager {
namespace {

QString canonical(const QString& path)
{
    // canonicalFilePath resolves links and ".." but is empty for a path that does not exist; the
    // cleaned absolute path then stands in, so two spellings of one folder still compare equal.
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

// A whole folder goes, sub-folders included: a set or a book left half-deleted is worse than
// either. A link is removed, never followed.
bool removeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // Tested before exists(), which follows the link and would report one with a lost target as
    // already gone.
    if (info.isSymLink())
        return QFile::remove(folder);
    if (!info.exists())
        return true;
    return QDir(folder).removeRecursively();
}

} // namespace

QList<Item> FileItems(const QString& folder)
{
    QList<Item> items;
    // An empty name would make QDir list the program's current directory.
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

qint32 KeyID(const QString& key)
{
    // The last colon counts because the text may hold others: "Milk: fresh:41" gives 41. Text
    // after the colon that is not a number gives 0.
    const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? 0 : key.mid(colon + 1).trimmed().toInt();
}

bool DeleteItem(Kind kind, const QString& key, QString* refusal)
{
    // Worked out for every kind but used only by the database ones; a path simply yields a number
    // nobody reads.
    const qint32 id = KeyID(key);
    switch (kind) {
    case Kind::Files: return mduLib::DeleteFileIfExists(key);
    // The book may have been opened since it was listed.
    case Kind::RecipeBooks: return !isOpenRecipeBook(key) && removeFolder(key);
    case Kind::BackupSets: return !isOriginalCopies(key) && removeFolder(key);
    case Kind::UnusedProducts: {
        if (!gProductDatabase)
            return false;
        const mduProduct::DeleteResult result = mduProduct::DeleteUnusedProduct(*gProductDatabase, id);
        return result == mduProduct::DeleteResult::Deleted || result == mduProduct::DeleteResult::NotFound;
    }
    case Kind::BankTransactions: return gBankDatabase && id > 0 && mduCleanUp::DeleteBankTransaction(*gBankDatabase, id, refusal);
    case Kind::LedgerTransactions:
        // Both databases must be open, since the pair has a side in each.
        return gLedgerDatabase && gBankDatabase && id > 0 && mduPosting::DeletePair(*gLedgerDatabase, *gBankDatabase, id);
    case Kind::BudgetHistory:
        return gLedgerDatabase && id > 0 && mduBudgetHistory::DeleteSnapshot(*gLedgerDatabase, id);
    }
    // Reached only by a value outside the enum, such as 4, which has no kind.
    return false;
}

} // namespace cw::mduDeleteManager
