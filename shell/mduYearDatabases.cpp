#include "shell/mduYearDatabases.h"

#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "lib/Globals.h"
#include "lib/ProgramVersion.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cw::mduCartwise {
namespace {

struct DatabasePaths {
    QString product;
    QString bank;
    QString ledger;
    QString recipe;
    QString bookFolder;
};

QString setInUse;
QString workInUse;            // the folder of the year's working copies, while a year set is open
DatabasePaths currentPaths;   // the household's own, kept while a year set is open

DatabasePaths pathsInUse()
{
    return {gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath, gRecipeDatabasePath, gRecipeBookFolder};
}

void usePaths(const DatabasePaths& p)
{
    gProductDatabasePath = p.product;
    gBankDatabasePath = p.bank;
    gLedgerDatabasePath = p.ledger;
    gRecipeDatabasePath = p.recipe;
    gRecipeBookFolder = p.bookFolder;
}

QString withSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool holdsDatabases(const QString& folder)
{
    return QFileInfo::exists(mduSchema::ProductDatabaseFile(folder)) && QFileInfo::exists(mduSchema::BankDatabaseFile(folder))
           && QFileInfo::exists(mduSchema::LedgerDatabaseFile(folder));
}

// A set is whole when its marker, written last, is there. A set made by an earlier version has no
// marker: it is taken in (marked) once its three files pass the check a new set's copies pass,
// and is never offered otherwise, since a backup killed half-way left such folders too.
bool completeSet(const QString& folder)
{
    if (!holdsDatabases(folder))
        return false;
    if (QFileInfo::exists(folder + kBackupSetMarker))
        return true;
    const QString password = mduControl::DatabasePassword();
    for (const QString& file : {mduSchema::ProductDatabaseFile(folder), mduSchema::BankDatabaseFile(folder),
                                mduSchema::LedgerDatabaseFile(folder)})
        if (!clsDatabase::CheckCopy(file, password).isEmpty())
            return false;
    QFile marker(folder + kBackupSetMarker);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Text)) {
        marker.write("Backup set of an earlier version, checked\n");
        marker.close();
        clsDatabase::SyncToDisk(marker.fileName());
    }
    return true;
}

// Reopens on `paths`; false when a database fails or was made by another version of the program,
// whose tables the windows could not read.
bool openOn(const DatabasePaths& paths, QString* error)
{
    usePaths(paths);
    if (!OpenDatabases()) {
        if (error)
            *error = QStringLiteral("The databases in %1 could not be opened.").arg(QFileInfo(paths.product).absolutePath());
        return false;
    }
    SystemRecord system;
    if (!ReadSystemRecord(system) || system.version.trimmed() != programVersion()) {
        if (error)
            *error = QStringLiteral("The databases in %1 were made by Cartwise %2 and cannot be opened by Cartwise %3.")
                         .arg(QFileInfo(paths.product).absolutePath(), system.version.trimmed(), programVersion());
        return false;
    }
    return true;
}

// The set's files as working copies in a folder of their own below the working folder, byte for
// byte: the set's own files are only read. The copies are the owner's alone, like the rest of the
// household. A folder of its own for each opening, so that the copies of a year still open stay
// whole until another year has opened.
bool copyForWork(const QString& setFolder, const DatabasePaths& year, DatabasePaths& work, QString* error)
{
    const QString folder = YearWorkingFolder() + QDir(setFolder).dirName()
                           + QStringLiteral("-%1/").arg(QDateTime::currentMSecsSinceEpoch());
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 for the year's working copies could not be made.").arg(folder);
        return false;
    }
    for (const QString& made : {YearWorkingFolder(), folder})
        QFile::setPermissions(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    work = year;
    const struct {
        const QString& from;
        QString& to;
    } files[] = {{year.product, work.product}, {year.bank, work.bank}, {year.ledger, work.ledger}, {year.recipe, work.recipe}};
    for (const auto& f : files) {
        // A book the set holds no copy of stays the household's own.
        if (!f.from.startsWith(setFolder))
            continue;
        const QString copy = folder + QDir(setFolder).relativeFilePath(f.from);
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(f.from, copy)) {
            if (error)
                *error = QStringLiteral("%1 could not be copied to %2 to be opened. Check that the disk has room.")
                             .arg(QDir::toNativeSeparators(f.from), QDir::toNativeSeparators(folder));
            QDir(folder).removeRecursively();
            return false;
        }
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.to = copy;
    }
    if (work.recipe != year.recipe)
        work.bookFolder = withSlash(QFileInfo(work.recipe).absolutePath());
    return true;
}

// Removes the working copies but those in `keep` (empty: all of them).
void removeWorkingCopies(const QString& keep = QString())
{
    const QDir work(YearWorkingFolder());
    for (const QString& name : work.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (withSlash(work.filePath(name)) != keep)
            QDir(work.filePath(name)).removeRecursively();
    if (keep.isEmpty())
        QDir().rmdir(YearWorkingFolder());
}

} // namespace

QString YearWorkingFolder()
{
    return withSlash(gDataHome) + QStringLiteral(".year-databases/");
}

QStringList YearDatabaseSets()
{
    QStringList sets;
    const QDir backups(gDatabaseBackupFolder);
    for (const QString& name : backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        // The first-installed copies are what a database is restored from, not a year's set.
        if (!name.startsWith(kUnfinishedSetPrefix) && name.compare(QStringLiteral("Original"), Qt::CaseInsensitive) != 0
            && completeSet(withSlash(backups.filePath(name))))
            sets << name;
    return sets;
}

bool OpenYearDatabases(const QString& setFolder, QString* error)
{
    const QString folder = withSlash(QDir(setFolder).absolutePath());
    if (!holdsDatabases(folder)) {
        if (error)
            *error = QStringLiteral("The backup set %1 does not hold the product, accounts and ledger databases.").arg(folder);
        return false;
    }
    if (!completeSet(folder)) {
        if (error)
            *error = QStringLiteral("The backup set %1 is not complete: it was interrupted while it was being made.").arg(folder);
        return false;
    }
    const DatabasePaths before = pathsInUse();
    if (setInUse.isEmpty())
        currentPaths = before;
    DatabasePaths year{mduSchema::ProductDatabaseFile(folder), mduSchema::BankDatabaseFile(folder),
                       mduSchema::LedgerDatabaseFile(folder), currentPaths.recipe, currentPaths.bookFolder};
    // The set keeps the recipe books below the same relative folders as the databases folder.
    const QString book = QDir(gDatabasesFolder).relativeFilePath(currentPaths.recipe);
    if (!book.startsWith(QLatin1String("..")) && QFileInfo::exists(folder + book)) {
        year.recipe = folder + book;
        year.bookFolder = withSlash(QFileInfo(year.recipe).absolutePath());
    }
    DatabasePaths work;
    if (!copyForWork(folder, year, work, error))
        return false;
    const QString workFolder = withSlash(QFileInfo(work.product).absolutePath());
    if (!openOn(work, error)) {
        openOn(before, nullptr);
        QDir(workFolder).removeRecursively();
        return false;
    }
    // The year open before (if any) is closed now, and so are its copies.
    removeWorkingCopies(workFolder);
    setInUse = folder;
    workInUse = workFolder;
    return true;
}

bool OpenCurrentDatabases(QString* error)
{
    if (setInUse.isEmpty())
        return true;
    if (!openOn(currentPaths, error))
        return false;
    setInUse.clear();
    workInUse.clear();
    removeWorkingCopies();
    return true;
}

QString YearDatabaseSetInUse()
{
    return setInUse;
}

void ForgetYearDatabases()
{
    if (!setInUse.isEmpty())
        removeWorkingCopies();
    setInUse.clear();
    workInUse.clear();
    currentPaths = {};
}

QString TextBackupFolder(const QString& householdFolder)
{
    QString folder = withSlash(householdFolder);
    if (!workInUse.isEmpty()) {
        const QString relative = QDir(gDataHome).relativeFilePath(folder);
        // A folder outside the data folder has no place among the copies: the year's own folder takes it.
        folder = withSlash(relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative)
                               ? workInUse + QDir(folder).dirName()
                               : workInUse + relative);
    }
    QDir().mkpath(folder);
    return folder;
}

} // namespace cw::mduCartwise
