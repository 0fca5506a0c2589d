#include "shell/mduCartwise.h"
#include "shell/mduRecipeBooks.h"

#include "data/DatabaseFiles.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "lib/Globals.h"
#include "lib/HouseholdLock.h"
#include "lib/MduAppMsgBox.h"
#include "lib/TextFileIo.h"
#include "lib/mduFiles.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/mduControl.h"
#include "shell/mduHousehold.h"
#include "shell/mduYearDatabases.h"
#include "tables/bank/clsBankAccount.h"
#include "tables/bank/mduBankAccount.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/clsGLAccount.h"
#include "tables/ledger/mduLedger.h"
#include "tables/ledger/mduPeriodType.h"
#include "tables/shopping/mduMessageBoard.h"
#include "cw_shell_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QTreeWidget>

#include <filesystem>

namespace cw::mduCartwise {
namespace {

const QString kAdmin = QStringLiteral("Admin");

std::unique_ptr<HouseholdLock> gHousehold;
qint64 gHouseholdProcess = 0;   // the process that took it

QString withSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool makeFolder(const QString& path, QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    // A household's files are its owner's alone, every level made on the way too (a recipe
    // book's folder inside a backup set).
    if (!mduLib::MakeOwnerOnlyPath(path)) {
        if (error)
            *error = QStringLiteral("The folder %1 cannot be made. Check that the disk is writable.").arg(path);
        return false;
    }
    return true;
}

// The open database object of a file, when one of the program's databases is that file.
clsDatabase* openDatabaseOf(const QString& file)
{
    const QString path = QFileInfo(file).canonicalFilePath();
    for (clsDatabase* db : {gProductDatabase, gBankDatabase, gLedgerDatabase, gRecipeDatabase})
        if (db && db->IsOpen() && QFileInfo(db->DatabaseLongName()).canonicalFilePath() == path)
            return db;
    return nullptr;
}

// Copies every shipped file that the data folder lacks; files the household changed stay.
void copyMissingFiles(const QString& from, const QString& to)
{
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QDir(from).relativeFilePath(source);
        if (QFileInfo::exists(target))
            continue;
        makeFolder(QFileInfo(target).absolutePath(), nullptr);
        QFile::copy(source, target);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty())
        name = QStringLiteral("user");
    // The user name becomes a folder name: keep it one plain path component.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name == QStringLiteral("..") || name == QStringLiteral("."))
        name = QStringLiteral("user");
    return name;
}

ErrorInfo errorInfo(const DataError& e)
{
    return ErrorInfo{e.number, e.source, e.description, QString(), 0};
}

bool openOne(clsDatabase*& global, const QString& path)
{
    if (!global)
        global = new clsDatabase;
    return global->OpenTheDatabase(path, kAdmin, mduControl::DatabasePassword());
}

int glPeriodStartOn()
{
    SettingsArray settings;
    mduLib::LoadPropertyFile(gUserFolder + QStringLiteral("frmMain.ini"), settings);
    return vb::Val(mduLib::LookupValue(QStringLiteral("GL Period Start On"), settings).section(QLatin1Char(','), 0, 0));
}

} // namespace

StartOptions ParseArguments(const QStringList& arguments)
{
    StartOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--home") && i + 1 < arguments.size())
            options.home = arguments[++i];
        else if (a.startsWith(QStringLiteral("--home=")))
            options.home = a.mid(7);
        else if (a.compare(QStringLiteral("AutoStart"), Qt::CaseInsensitive) == 0)
            options.autoStart = true;
    }
    if (options.home.isEmpty())
        options.home = qEnvironmentVariable("CARTWISE_HOME");
    if (options.home.isEmpty())
        options.home = DefaultDataHome();
    return options;
}

QString DefaultDataHome()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Cartwise");
}

QString ShareFolder()
{
    const QString fromEnv = qEnvironmentVariable("CW_SHARE_DIR");
    if (!fromEnv.isEmpty() && QFileInfo(fromEnv).isDir())
        return withSlash(fromEnv);
    const QString exeDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {exeDir + QStringLiteral("/share"), exeDir + QStringLiteral("/../share/cartwise")})
        if (QFileInfo(candidate).isDir())
            return withSlash(QDir(candidate).absolutePath());
#ifdef CW_SOURCE_SHARE_DIR
    if (QFileInfo(QStringLiteral(CW_SOURCE_SHARE_DIR)).isDir())
        return withSlash(QStringLiteral(CW_SOURCE_SHARE_DIR));
#endif
    return QString();
}

bool SetUpFolders(const QString& home, const QString& shareFolder, QString* error)
{
    gDataHome = withSlash(QDir(home).absolutePath());
    gProgramFolder = gDataHome + QStringLiteral("Program/");
    gUndoFolder = gProgramFolder + QStringLiteral("Undo/");
    gIniFolder = gProgramFolder + QStringLiteral("ini/");
    gDefaultFolder = gProgramFolder + QStringLiteral("Default/");
    gHelpFolder = gProgramFolder + QStringLiteral("Help/");
    gDocFolder = gProgramFolder + QStringLiteral("Doc/");
    gMobileFolder = gProgramFolder + QStringLiteral("Mobile/");
    gShoppingListFolder = gProgramFolder + QStringLiteral("ShoppingList/");
    gVideoFolder = gProgramFolder + QStringLiteral("Video/");
    gUserFolder = gProgramFolder + userName() + QLatin1Char('/');
    gDatabasesFolder = gDataHome + QStringLiteral("Databases/");
    gRecipesFolder = gDatabasesFolder + QStringLiteral("Recipes/");
    gDatabaseBackupFolder = gDataHome + QStringLiteral("DatabaseBackup/");
    gRecipePackageFolder = gDataHome + QStringLiteral("RecipePackages/");

    gProductDatabasePath = mduSchema::ProductDatabaseFile(gDatabasesFolder);
    gBankDatabasePath = mduSchema::BankDatabaseFile(gDatabasesFolder);
    gLedgerDatabasePath = mduSchema::LedgerDatabaseFile(gDatabasesFolder);
    gRecipeDatabasePath = mduSchema::DefaultRecipeBookFile(gDatabasesFolder);
    gRecipeBookFolder = withSlash(QFileInfo(gRecipeDatabasePath).absolutePath());

    for (const QString& folder :
         {gDataHome, gProgramFolder, gUndoFolder, gIniFolder, gDefaultFolder, gHelpFolder, gDocFolder, gMobileFolder,
          gShoppingListFolder, gShoppingListFolder + QStringLiteral("backup/"), gVideoFolder, gUserFolder,
          gDocFolder + QStringLiteral("Tallybook/"), gDocFolder + QStringLiteral("Tallybook/backup/"), gDatabasesFolder,
          gRecipesFolder, gDatabaseBackupFolder, gRecipePackageFolder})
        if (!makeFolder(folder, error))
            return false;
    copyMissingFiles(shareFolder, gProgramFolder);
    return true;
}

bool TakeHousehold(const QString& home, QString* refusal)
{
    const QString folder = QDir::cleanPath(QDir(home).absolutePath());
    // A forked copy of this process inherits the lock object but not the right to the household:
    // it forgets the object without unlocking the file its parent holds.
    if (gHousehold && gHouseholdProcess != QCoreApplication::applicationPid())
        (void)gHousehold.release();
    if (gHousehold && gHousehold->Held() && gHousehold->DataFolder() == folder)
        return true;
    ReleaseHousehold();
    mduLib::MakeOwnerOnlyPath(folder);
    auto lock = std::make_unique<HouseholdLock>(folder);
    if (!lock->Take()) {
        if (refusal)
            *refusal = HouseholdTakenText(*lock, QStringLiteral("Cartwise"),
                                          QStringLiteral("Go on in the program that has it open, or close that program "
                                                         "and start Cartwise again."));
        return false;
    }
    gHousehold = std::move(lock);
    gHouseholdProcess = QCoreApplication::applicationPid();
    return true;
}

void ReleaseHousehold()
{
    gHousehold.reset();
}

QString OriginalDatabasesFolder()
{
    return gDatabaseBackupFolder + QStringLiteral("Original/");
}

bool CreateMissingDatabases(QStringList* created, QString* error)
{
    const mduSchema::EnsureResult result = mduSchema::EnsureDatabases(gDatabasesFolder, mduControl::DatabasePassword());
    if (created)
        *created = result.created;
    // A copy that cannot be kept costs only the restore from it, never the start.
    for (const QString& made : result.created) {
        const QString name = QFileInfo(made).fileName();
        const QString full = QFileInfo(made).absoluteFilePath();
        bool household = false;
        for (const QString& path : {gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath})
            household = household || full == QFileInfo(path).absoluteFilePath();
        const QString copy = OriginalDatabasesFolder() + name;
        if (household && !QFileInfo::exists(copy) && makeFolder(OriginalDatabasesFolder(), nullptr))
            clsDatabase::CopyClosedFile(made, copy);
    }
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}

bool OpenDatabases()
{
    if (!openOne(gProductDatabase, gProductDatabasePath))
        return false;
    SystemRecord system;
    if (ReadSystemRecord(system)) {
        gVersionLocation = system.versionLocation;
        gCurrentYear = QString::number(system.currentYear);
        gLastBackupDate = system.lastBackupDate;
        gLastRepairDate = system.lastRepairDate;
    }
    if (!openOne(gBankDatabase, gBankDatabasePath) || !openOne(gLedgerDatabase, gLedgerDatabasePath))
        return false;
    // The ledger's saved queries over categories read the product database's tables.
    try {
        for (const QString& table : mduSchema::LinkedProductTables(mduSchema::DatabaseKind::Ledger))
            gLedgerDatabase->LinkExternalDatabase(gProductDatabasePath, table);
        // A view that cannot be made is met by the first query that reads it, which says so in its
        // own box; opening the household goes on.
        for (const QString& view : mduSchema::LinkedViewStatements(mduSchema::DatabaseKind::Ledger))
            (void)gLedgerDatabase->ExecuteNoMsg(view);
    } catch (const DataError& e) {
        MduAppMsgBox::ShowError(errorInfo(e), QStringLiteral("OpenDatabases"), QStringLiteral("Linking the product tables"));
    }
    // A bank account and its ledger link are saved in one transaction of the accounts database.
    try {
        gBankDatabase->LinkExternalDatabase(gLedgerDatabasePath, QString::fromLatin1(mduBankAccount::LedgerLinkTable));
    } catch (const DataError& e) {
        MduAppMsgBox::ShowError(errorInfo(e), QStringLiteral("OpenDatabases"), QStringLiteral("Linking the ledger's bank links"));
    }
    OpenRecipeDatabase();
    return true;
}

bool OpenRecipeDatabase()
{
    if (!QFileInfo::exists(gRecipeDatabasePath))
        return false;
    // A file of the recipe tables' names with other columns would open, and each window would
    // then stop on its first read with the engine's "no such column": it is not opened, and the
    // person learns what is wrong with it.
    if (const QString problem = mduSchema::RecipeBookProblem(gRecipeDatabasePath); !problem.isEmpty()) {
        messages().show({.title = QStringLiteral("Recipe Book"),
                         .text = problem + QStringLiteral(" Cartwise does not open it: a book of Cartwise is made with "
                                                          "Import > New Recipe Book, or added from a recipe-book package."),
                         .icon = MsgIcon::Exclamation});
        return false;
    }
    if (!openOne(gRecipeDatabase, gRecipeDatabasePath))
        return false;
    try {
        for (const QString& table : {QStringLiteral("Product"), QStringLiteral("QtyUnit"), QStringLiteral("Category")})
            gRecipeDatabase->LinkExternalDatabase(gProductDatabasePath, table);
        // As for the ledger: a view not made is said by the first query that reads it.
        for (const QString& view : mduSchema::LinkedViewStatements(mduSchema::DatabaseKind::Recipe))
            (void)gRecipeDatabase->ExecuteNoMsg(view);
        // A book made by an earlier version is brought to this one when it is opened, not only
        // the book open at start-up.
        QString error;
        if (!mduSchema::UpdateDatabase(*gRecipeDatabase, mduSchema::DatabaseKind::Recipe, &error))
            throw DataError(dataerr::Engine, error);
    } catch (const DataError& e) {
        MduAppMsgBox::ShowError(errorInfo(e), QStringLiteral("OpenRecipeDatabase"), QStringLiteral("Linking the product tables"));
        return false;
    }
    RecordRecipeBookOpened(gRecipeDatabasePath);
    return true;
}

void CloseDatabases()
{
    for (clsDatabase** db : {&gRecipeDatabase, &gLedgerDatabase, &gBankDatabase, &gProductDatabase}) {
        delete *db;
        *db = nullptr;
    }
}

bool ReadSystemRecord(SystemRecord& record)
{
    if (!gProductDatabase)
        return false;
    std::unique_ptr<Recordset> rs;
    if (!gProductDatabase->OpenRecordSet(QStringLiteral("select * from System"), rs) || !rs || rs->IsEOF())
        return false;
    record.version = rs->Field(QStringLiteral("Version")).toString();
    record.versionLocation = rs->Field(QStringLiteral("VersionLocation")).toString();
    record.password = rs->Field(QStringLiteral("Password")).toString();
    record.currentYear = rs->Field(QStringLiteral("CurrentYear")).toInt();
    // Dates travel as ISO text, which every reader of these copies parses alike.
    auto isoDate = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
    };
    record.lastBackupDate = isoDate(rs->Field(QStringLiteral("LastBackupDate")));
    record.lastRepairDate = isoDate(rs->Field(QStringLiteral("LastRepairDate")));
    return true;
}

bool WriteSystemValue(const QString& column, const QVariant& value)
{
    if (!gProductDatabase)
        return false;
    try {
        std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(QStringLiteral("System"), 1);
        if (rs->IsEOF())
            return false;
        rs->Edit();
        rs->SetField(column, value);
        rs->Update();
        return true;
    } catch (const DataError& e) {
        MduAppMsgBox::ShowError(errorInfo(e), QStringLiteral("WriteSystemValue"), column);
        return false;
    }
}

void LoadDefaults()
{
    gDefaults = SettingsArray{SettingRecord{}};
    QFile file(gDefaultFolder + QStringLiteral("cartwise"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            break;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (!value.isEmpty())
            gDefaults.append(SettingRecord{QString(), key, value});
    }
}

bool SaveDefaults()
{
    QStringList lines;
    for (const SettingRecord& r : gDefaults)
        if (!r.key.isEmpty())
            lines << r.key + QLatin1Char('=') + r.value.trimmed();
    lines << QString();
    return textio::WriteLinesAtomically(gDefaultFolder + QStringLiteral("cartwise"), lines);
}

qint32 GetDefaultID(const QString& key)
{
    for (const SettingRecord& r : gDefaults)
        if (r.key == key)
            return static_cast<qint32>(vb::Val(r.value));
    return 0;
}

void FindOrAddDefaultKey(const QString& key, qint32 id)
{
    for (SettingRecord& r : gDefaults)
        if (r.key == key) {
            r.value = QString::number(id);
            return;
        }
    gDefaults.append(SettingRecord{QString(), key, QString::number(id)});
}

QString KeyOfValue(const QString& text, const SettingsArray& defaults)
{
    // The first six entries are the program's own keys; the look-up starts after them.
    for (int i = 6; i < defaults.size(); ++i)
        if (defaults[i].value.trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return defaults[i].key;
    return QString();
}

bool MendControlBankAccount()
{
    if (!gLedgerDatabase)
        return false;
    const QString controlKey = QStringLiteral("Control Bank Account");
    const qint32 current = GetDefaultID(controlKey);
    QList<qint32> linked;
    for (const SettingRecord& r : gDefaults)
        if (r.key.endsWith(QLatin1String(" Link")))
            linked << static_cast<qint32>(vb::Val(r.value));
    if (current > 0 && !linked.contains(current))
        return true;
    clsGLAccount account;
    account.SetDatabase(gLedgerDatabase);
    const qint32 control = account.GetIDByName(QString::fromLatin1(BankControlAccountName));
    if (control <= 0)
        return false;
    FindOrAddDefaultKey(controlKey, control);
    return SaveDefaults();
}

bool NameLinkedBankAccounts()
{
    if (!gLedgerDatabase || !gBankDatabase)
        return false;
    clsqryGeneral links;
    links.SetDatabase(gLedgerDatabase);
    if (!links.ExecuteSQL(QStringLiteral("select GLAccountID, BankAccountID from GLAccountToBankAccount "
                                         "order by GLAccountToBankAccountID")))
        return true;
    clsBankAccount banks;
    banks.SetDatabase(gBankDatabase);
    bool added = false;
    do {
        const qint32 ledgerID = links.GetValue(QStringLiteral("GLAccountID")).toInt();
        const QString bankName = banks.GetNameByID(links.GetValue(QStringLiteral("BankAccountID")).toInt()).trimmed();
        if (ledgerID <= 0 || bankName.isEmpty())
            continue;
        const QString value = QString::number(ledgerID);
        bool named = false;
        bool taken = false;
        for (const SettingRecord& r : gDefaults) {
            if (r.key.trimmed().isEmpty())
                continue;
            named = named || (r.value.trimmed() == value && banks.GetIDByName(r.key.trimmed()) > 0);
            taken = taken || r.key.trimmed().compare(bankName, Qt::CaseInsensitive) == 0;
        }
        if (named || taken)
            continue;
        gDefaults.append(SettingRecord{QString(), bankName, value});
        added = true;
    } while (links.Move(QStringLiteral("Next")));
    return !added || SaveDefaults();
}

bool IsAll(const QVariant& value)
{
    return value.toString() == QStringLiteral("All");
}

int GLPeriodStartOn()
{
    const int month = glPeriodStartOn();
    return month >= 1 && month <= 12 ? month : 1;
}

int FiscalMonth(int month)
{
    return mduLedger::FiscalMonth(month, GLPeriodStartOn());
}

QString NextPeriodTypeName()
{
    if (!gLedgerDatabase)
        return QString();
    return mduPeriodType::NextPeriodTypeName(*gLedgerDatabase);
}

void SaveCheckedSelection(QTreeWidget* tree)
{
    QStringList names;
    if (tree) {
        QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Checked);
        for (; *it; ++it)
            names << mduLib::QuoteSqlValue((*it)->text(0));
    }
    for (SettingRecord& r : gSelectionList)
        if (r.key == QStringLiteral("SelectionList")) {
            r.value = names.join(QLatin1Char(','));
            return;
        }
    gSelectionList.append(SettingRecord{QString(), QStringLiteral("SelectionList"), names.join(QLatin1Char(','))});
}

namespace {

QString databaseTitle(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    const QString name = QFileInfo(path).fileName();
    if (full == QFileInfo(gProductDatabasePath).absoluteFilePath())
        return QStringLiteral("The product database (%1)").arg(name);
    if (full == QFileInfo(gBankDatabasePath).absoluteFilePath())
        return QStringLiteral("The accounts database (%1)").arg(name);
    if (full == QFileInfo(gLedgerDatabasePath).absoluteFilePath())
        return QStringLiteral("The ledger (%1)").arg(name);
    return QStringLiteral("The recipe book %1").arg(name);
}

// Why a household file is damaged, read through page by page; empty when it is whole. With
// `stop`, read beside the program's work (clsDatabase::CheckBeside): nothing once it is set.
std::optional<QString> whyDamaged(const QString& file, const QString& password, const std::atomic<bool>* stop = nullptr)
{
    const std::optional<QString> found = stop ? clsDatabase::CheckBeside(file, password, *stop) : clsDatabase::CheckCopy(file, password);
    if (!found || found->isEmpty())
        return found;
    // The header says what is wrong in the user's words (cut off, empty); it is read only after
    // the engine found the damage under the file's lock, so a commit being written is no damage.
    const QString header = DatabaseFileHeaderProblem(file);
    return header.isEmpty() ? QStringLiteral("some of its pages do not read as they were written") : header;
}

// Every recipe book file but the open one (which is checked through its open database).
QStringList closedRecipeBooks()
{
    QStringList books;
    QDirIterator it(gRecipesFolder, {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories);
    const QString open = gRecipeDatabase && gRecipeDatabase->IsOpen() ? QFileInfo(gRecipeDatabasePath).absoluteFilePath() : QString();
    while (it.hasNext()) {
        const QString book = QFileInfo(it.next()).absoluteFilePath();
        if (book != open)
            books << book;
    }
    books.sort();
    return books;
}

QStringList householdFiles()
{
    QStringList files{gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath};
    if (!gRecipeDatabasePath.isEmpty() && QFileInfo::exists(gRecipeDatabasePath))
        files << gRecipeDatabasePath;
    return files;
}

} // namespace

QString DamagedDatabaseText(const QString& path, const QString& why, DamageTold when)
{
    const bool atStart = when == DamageTold::AtStart;
    QString text = QStringLiteral("%1 is damaged: %2. Nothing more was written to %3.\n\n")
                       .arg(databaseTitle(path), why, QDir::toNativeSeparators(path));
    // At start the program does not come up on the file: whatever is advised is done outside it,
    // and the damaged file is kept beside, in case the set put back is not the one wanted.
    if (atStart)
        text += QStringLiteral("Cartwise cannot start on it. ");
    const QString keep = QStringLiteral("rename the damaged file (so that it is kept, say to %1.damaged)")
                             .arg(QFileInfo(path).fileName());
    const QString relative = QDir(gDatabasesFolder).relativeFilePath(path);
    const QStringList sets = YearDatabaseSets();
    QString newest;
    for (const QString& set : sets)
        if (QFileInfo::exists(withSlash(gDatabaseBackupFolder + set) + relative)) {
            newest = withSlash(gDatabaseBackupFolder + set);
            break;
        }
    const QString original = OriginalDatabasesFolder() + QFileInfo(path).fileName();
    if (!newest.isEmpty() && atStart)
        // File > Year Databases would show what the set holds, but it needs the program running.
        text += QStringLiteral("To put back the newest backup set, %1, copy %2 in its place and start Cartwise "
                               "again. What was entered since that backup has to be entered again.")
                    .arg(keep, QDir::toNativeSeparators(newest + relative));
    else if (!newest.isEmpty())
        text += QStringLiteral("To put back the newest backup set, close Cartwise and copy %1 over the damaged file. "
                               "What was entered since that backup has to be entered again; File > Year Databases "
                               "shows what the set holds before you do.")
                    .arg(QDir::toNativeSeparators(newest + relative));
    else if (databaseTitle(path).startsWith(QStringLiteral("The recipe book")))
        // A book of a package has no first-installed copy: it goes, and comes again from its package.
        text += QStringLiteral("There is no backup set holding it. Delete the book with Tools > Clean Up Manager "
                               "(Recipe Books), then add it again from the package it came from; until then no "
                               "backup set can be made.");
    else if (atStart && QFileInfo::exists(original))
        text += QStringLiteral("There is no backup set holding it. To put back the empty database the household "
                               "began with, %1, copy %2 in its place and start Cartwise again.")
                    .arg(keep, QDir::toNativeSeparators(original));
    else if (atStart)
        text += QStringLiteral("There is no backup set holding it. To begin it again empty, %1 and start Cartwise "
                               "again: it makes a new one in its place.")
                    .arg(keep);
    else
        text += QStringLiteral("There is no backup set holding it. Preferences > File Location puts back the empty "
                               "database the household began with (Restore).");
    return text;
}

QStringList DamagedDatabaseHeaders()
{
    QStringList damaged;
    for (const QString& file : {gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath})
        if (QFileInfo::exists(file))
            if (const QString why = DatabaseFileHeaderProblem(file); !why.isEmpty())
                damaged << DamagedDatabaseText(file, why, DamageTold::AtStart);
    return damaged;
}

namespace {

using DamagedFiles = QList<QPair<QString, QString>>;

// Each damaged file with why; reads nothing of the program's state, so the check's thread may
// run it. Nothing once `stop` is set.
std::optional<DamagedFiles> damagedFiles(const QStringList& files, const QString& password, const std::atomic<bool>* stop = nullptr)
{
    DamagedFiles damaged;
    for (const QString& file : files) {
        if (!QFileInfo::exists(file))
            continue;
        const std::optional<QString> why = whyDamaged(file, password, stop);
        if (!why)
            return std::nullopt;
        if (!why->isEmpty())
            damaged << qMakePair(file, *why);
    }
    return damaged;
}

QStringList damagedTexts(const DamagedFiles& damaged)
{
    QStringList texts;
    for (const auto& [file, why] : damaged)
        texts << DamagedDatabaseText(file, why);
    return texts;
}

std::function<void(const std::atomic<bool>&)> gCheckGate;

} // namespace

QStringList DamagedDatabases()
{
    return damagedTexts(*damagedFiles(householdFiles(), mduControl::DatabasePassword()));
}

HouseholdCheck::HouseholdCheck(QObject* parent) : QObject(parent) {}

HouseholdCheck::~HouseholdCheck()
{
    Stop();
}

void HouseholdCheck::SetGateForTests(std::function<void(const std::atomic<bool>& stop)> gate)
{
    gCheckGate = std::move(gate);
}

void HouseholdCheck::Start()
{
    Stop();
    m_stop = std::make_shared<std::atomic<bool>>(false);
    // The files and the password are taken here, on the program's thread; the reading thread
    // touches nothing else of the program but this object's queue.
    m_thread = std::thread([this, stop = m_stop, files = householdFiles(), password = mduControl::DatabasePassword(),
                            gate = gCheckGate] {
        std::optional<DamagedFiles> damaged;
        try {
            if (gate)
                gate(*stop);
            damaged = damagedFiles(files, password, stop.get());
        } catch (const DataError&) {
            return;   // the password check could not be made: tomorrow's start checks again
        }
        if (!damaged)
            return;
        // The texts name backup sets from the program's folders: they are made on this object's thread.
        QMetaObject::invokeMethod(
            this,
            [this, stop, damaged = *damaged] {
                if (stop->load())
                    return;
                m_thread.join();
                emit finished(damagedTexts(damaged));
            },
            Qt::QueuedConnection);
    });
}

void HouseholdCheck::Stop()
{
    if (m_stop)
        m_stop->store(true);
    if (m_thread.joinable())
        m_thread.join();
}

namespace {
QString gLastBackupProblem;
}

QString LastBackupProblem()
{
    return gLastBackupProblem;
}

QString BackupDatabases(const QString& folder, bool* cancelled)
{
    gLastBackupProblem.clear();
    if (cancelled)
        *cancelled = false;
    const QDateTime now = appClock().now();
    const QString name = folder.isEmpty() ? now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) : folder;
    const QString target = withSlash(gDatabaseBackupFolder + name);
    if (!makeFolder(gDatabaseBackupFolder, nullptr))
        return QString();
    RemoveUnfinishedBackupSets();
    // A set is made under a name no listing shows, checked and flushed, then renamed in one step:
    // a set under its dated name is whole, and its marker, written last, says so.
    const QString partial = withSlash(gDatabaseBackupFolder + kUnfinishedSetPrefix + name);
    auto abandon = [&]() {
        QDir(partial).removeRecursively();
        return QString();
    };
    if (!makeFolder(partial, nullptr))
        return abandon();
    QStringList files{gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath};
    QDirIterator books(gRecipesFolder, {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories);
    while (books.hasNext())
        files << books.next();
    QStringList copies;
    const QString password = mduControl::DatabasePassword();
    const auto task = progress().start({.title = QStringLiteral("Backup"),
                                        .label = QStringLiteral("Copying the databases..."),
                                        .total = int(files.size()),
                                        .cancellable = cancelled != nullptr});
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        if (!task->step(int(i))) {
            *cancelled = true;
            return abandon();
        }
        if (!QFileInfo::exists(file))
            continue;
        const QString relative = QDir(gDatabasesFolder).relativeFilePath(file);
        const QString copy = partial + relative;
        makeFolder(QFileInfo(copy).absolutePath(), nullptr);
        // The engine copies every file, open or not: it holds every commit and takes in what an
        // interrupted run left in a journal beside a closed one.
        clsDatabase* open = openDatabaseOf(file);
        QString copyError;
        const bool copied = open ? open->CopyTo(copy, &copyError) : clsDatabase::CopyClosedFile(file, copy, &copyError);
        if (!copied || !clsDatabase::CheckCopy(copy, password).isEmpty()) {
            // A copy that fails its check is a damaged file or a copy that went wrong: the set
            // keeps neither, and the user learns which.
            const QString why = *whyDamaged(file, password);
            gLastBackupProblem =
                !why.isEmpty()
                    ? QStringLiteral("The backup was not made, so that no damaged file goes into a backup set.\n\n")
                          + DamagedDatabaseText(file, why)
                    : QStringLiteral("The backup was not made: %1 could not be copied to %2 (%3). Check that the disk "
                                     "has room, then back up again.")
                          .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(gDatabaseBackupFolder),
                               copyError.isEmpty() ? QStringLiteral("the copy did not check out") : copyError);
            return abandon();
        }
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        copies << relative;
    }
    QFile marker(partial + kBackupSetMarker);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Text))
        return abandon();
    marker.write(QStringLiteral("Backup set of %1\n%2\n").arg(now.toString(Qt::ISODate), copies.join(QLatin1Char('\n'))).toUtf8());
    marker.close();
    QFile::setPermissions(marker.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    bool synced = true;
    for (const QString& relative : std::as_const(copies))
        synced = clsDatabase::SyncToDisk(partial + relative) && synced;
    synced = clsDatabase::SyncToDisk(marker.fileName()) && synced;
    QDirIterator folders(partial, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        synced = clsDatabase::SyncToDisk(folders.next()) && synced;
    synced = clsDatabase::SyncToDisk(partial) && synced;
    if (!synced)
        return abandon();
    // A set of the same name (a second backup within the same second) gives way to the new one.
    if (QFileInfo::exists(target))
        QDir(target).removeRecursively();
    if (!QDir().rename(partial, target))
        return abandon();
    clsDatabase::SyncToDisk(gDatabaseBackupFolder);
    gLastBackupDate = now.date().toString(Qt::ISODate);
    WriteSystemValue(QStringLiteral("LastBackupDate"), now);
    return target;
}

bool RefreshShippedHelpPages(const QString& shareFolder)
{
    bool ok = true;
    const QDir shipped(withSlash(shareFolder) + QStringLiteral("Help"));
    for (const QFileInfo& page : shipped.entryInfoList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile from(page.absoluteFilePath());
        QSaveFile to(gHelpFolder + page.fileName());
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly)) {
            ok = false;
            continue;
        }
        to.write(from.readAll());
        ok = to.commit() && ok;
        QFile::setPermissions(gHelpFolder + page.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return ok;
}

void RemoveUnfinishedBackupSets()
{
    const QDir backups(gDatabaseBackupFolder);
    for (const QString& name : backups.entryList({kUnfinishedSetPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(backups.filePath(name)).removeRecursively();
}

bool RepairDatabases(QString* report, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    bool allGood = true;
    QStringList lines;
    QList<clsDatabase*> open;
    for (clsDatabase* db : {gProductDatabase, gBankDatabase, gLedgerDatabase, gRecipeDatabase})
        if (db && db->IsOpen())
            open << db;
    QStringList advice;
    const auto task = progress().start({.title = QStringLiteral("Repair Databases"),
                                        .label = QStringLiteral("Checking and compacting the databases..."),
                                        .total = int(open.size() + closedRecipeBooks().size()),
                                        .cancellable = cancelled != nullptr});
    for (qsizetype i = 0; i < open.size(); ++i) {
        clsDatabase* db = open[i];
        task->setLabel(QStringLiteral("Checking and compacting %1...").arg(QFileInfo(db->DatabaseLongName()).fileName()));
        if (!task->step(int(i))) {
            *cancelled = true;
            if (report)
                *report = lines.join(QLatin1Char('\n'));
            return allGood;
        }
        std::unique_ptr<Recordset> rs;
        qint16 option = 0;
        const bool ok = db->OpenRecordSet(QStringLiteral("select * from pragma_integrity_check"), rs) && rs && !rs->IsEOF()
                        && rs->Field(0).toString() == QStringLiteral("ok");
        rs.reset();
        if (!ok) {
            allGood = false;
            advice << DamagedDatabaseText(db->DatabaseLongName(), QStringLiteral("its integrity check failed"));
        } else   // a damaged file is compacted by nobody: the pages that still read are all there is
            (void)db->ExecuteNoMsg(QStringLiteral("VACUUM"), option);   // a file left uncompacted is as sound as before
        lines << QStringLiteral("%1: %2").arg(QFileInfo(db->DatabaseLongName()).fileName(),
                                              ok ? QStringLiteral("ok") : QStringLiteral("damaged"));
    }
    // The books not open are checked too: each is listed as a book and goes into every backup
    // set, so a damaged one (a junk package file) would stop every backup while the open files
    // all read "ok". They are only read; a whole one is compacted when it is opened.
    const QString password = mduControl::DatabasePassword();
    for (const QString& book : closedRecipeBooks()) {
        if (!task->step(int(open.size()))) {
            *cancelled = true;
            break;
        }
        const QString why = *whyDamaged(book, password);
        const QString name = QDir(gRecipesFolder).relativeFilePath(book);
        lines << QStringLiteral("%1: %2").arg(name, why.isEmpty() ? QStringLiteral("ok") : QStringLiteral("damaged"));
        if (!why.isEmpty()) {
            allGood = false;
            advice << DamagedDatabaseText(book, why);
        }
    }
    if (!advice.isEmpty())
        lines << QString() << advice;
    if (cancelled && *cancelled) {
        if (report)
            *report = lines.join(QLatin1Char('\n'));
        return allGood;
    }
    const QDateTime now = appClock().now();
    gLastRepairDate = now.date().toString(Qt::ISODate);
    WriteSystemValue(QStringLiteral("LastRepairDate"), now);
    if (report)
        *report = lines.join(QLatin1Char('\n'));
    return allGood;
}

bool ImportTableFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !gProductDatabase)
        return false;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString table = QFileInfo(path).completeBaseName();
    for (const QChar ch : table)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_'))
            return false;
    QTextStream in(&file);
    const QStringList columns = in.readLine().split(QLatin1Char(','), Qt::KeepEmptyParts);
    QStringList cleanColumns;
    for (const QString& c : columns) {
        const QString name = c.trimmed().remove(QLatin1Char('"'));
        // A column name comes from the file: only plain names reach the statement.
        for (const QChar ch : name)
            if (!ch.isLetterOrNumber() && ch != QLatin1Char('_'))
                return false;
        cleanColumns << name;
    }
    Transaction transaction({gProductDatabase});
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const QStringList values = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        QStringList literals;
        for (int i = 0; i < cleanColumns.size(); ++i) {
            QString v = values.value(i).trimmed();
            if (v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')) && v.size() >= 2)
                v = v.mid(1, v.size() - 2);
            literals << (vb::IsNumeric(v) ? v : mduLib::SqlTextLiteral(v));
        }
        // A row the table refuses refuses the file: the transaction takes back the rows before it.
        if (!gProductDatabase->ExecuteNoMsg(QStringLiteral("insert into %1 (%2) values (%3)")
                                                .arg(table, cleanColumns.join(QLatin1Char(',')),
                                                     literals.join(QLatin1Char(',')))))
            return false;
    }
    transaction.commit();
    return true;
}

QString CompanionProgram(const QString& name)
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {exeDir + QLatin1Char('/') + name,
                                     exeDir + QStringLiteral("/../eoy/") + name,
                                     exeDir + QStringLiteral("/../bookadd/") + name})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    return QString();
}

} // namespace cw::mduCartwise

namespace cw::mduCartwise {

bool GenerateMessages()
{
    // One generation for the whole program: the table module also records which database each
    // default message came from, which the board's popup write-back needs.
    return mduMessageBoard::GenerateMessages(gProductDatabase, gLedgerDatabase);
}

int CountPopupMessages()
{
    std::unique_ptr<Recordset> rs;
    if (!gProductDatabase
        || !gProductDatabase->OpenRecordSet(QStringLiteral("select count(*) as N from MessageBoard where Popup = 1"), rs)
        || !rs || rs->IsEOF())
        return 0;
    return rs->Field(0).toInt();
}

} // namespace cw::mduCartwise
