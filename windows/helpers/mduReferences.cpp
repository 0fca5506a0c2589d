#include "windows/helpers/mduReferences.h"

#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "lib/mduDesktop.h"
#include "lib/mduFiles.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/services/mduShortcuts.h"
#include "tables/common/clsMenuItem.h"
#include "tables/common/mduReferenceQueries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace cw::mduReferences {
namespace {

void tell(const QString& title, const QString& text)
{
    messages().show({.title = title, .text = text, .icon = MsgIcon::Exclamation});
}

struct DatabaseFile {
    const char* gridName;
    const char* fileName;
    QString* path;
};

const DatabaseFile kDatabaseFiles[] = {
    {"Cartwise Database", "Cartwise.dat", &gProductDatabasePath},
    {"Pennyroll Database", "Pennyroll.dat", &gBankDatabasePath},
    {"Tallybook Database", "Tallybook.dat", &gLedgerDatabasePath},
};

const DatabaseFile* databaseFile(const QString& gridName)
{
    for (const DatabaseFile& f : kDatabaseFiles)
        if (gridName == QLatin1String(f.gridName))
            return &f;
    return nullptr;
}

// Keys the Keyboard table gives no name: the modifiers themselves, whose press only starts a
// combination.
bool modifierKey(int keyCode)
{
    return keyCode == 16 || keyCode == 17 || keyCode == 18;
}

} // namespace

PasswordSave SaveProgramPassword(const QString& typed, const QString& verify)
{
    if (typed != verify)
        return PasswordSave::Mismatch;
    // The clear text never reaches the file: only its salted hash, or nothing for no password.
    const QString stored = typed.isEmpty() ? QString() : mduControl::HashProgramPassword(typed);
    return mduCartwise::WriteSystemValue(QStringLiteral("Password"), stored) ? PasswordSave::Saved
                                                                              : PasswordSave::Failed;
}

QList<PathRow> PathRows()
{
    // Rows keep their numbers where this household has no such folder: the program's own backup,
    // option, image and conversion folders. The family database is shown where it belongs, beside
    // the household's own databases, whether or not a family program has put it there.
    return {
        {1, QStringLiteral("Nestkit Database"), gDatabasesFolder + QStringLiteral("Nestkit.dat")},
        {2, QStringLiteral("Cartwise Database"), gProductDatabasePath},
        {3, QStringLiteral("Pennyroll Database"), gBankDatabasePath},
        {4, QStringLiteral("Tallybook Database"), gLedgerDatabasePath},
        {5, QStringLiteral("Cartwise Help"), gHelpFolder},
        {6, QStringLiteral("Cartwise Document"), gDocFolder},
        {7, QStringLiteral("Cartwise Default"), gDefaultFolder},
        {8, QStringLiteral("Cartwise Backup"), QString()},
        {9, QStringLiteral("Cartwise Database Backup"), gDatabaseBackupFolder},
        {10, QStringLiteral("Cartwise Recipe Books"), gRecipesFolder},
        {11, QStringLiteral("Cartwise Option"), QString()},
        {12, QStringLiteral("Cartwise Undo"), gUndoFolder},
        {13, QStringLiteral("Cartwise Images"), QString()},
        {14, QStringLiteral("Cartwise Conversion"), QString()},
        {15, QStringLiteral("Cartwise Recipe Package"), gRecipePackageFolder},
        {16, QStringLiteral("Property Files"), gUserFolder},
        {17, QStringLiteral("Default Property Files"), gIniFolder},
        {18, QStringLiteral("Default Shopping Lists"), gShoppingListFolder},
        {19, QStringLiteral("Cartwise Training Videos"), gVideoFolder},
        {20, QStringLiteral("Cartwise Mobile"), gMobileFolder},
    };
}

QString OriginalFileName(const QString& gridName)
{
    const DatabaseFile* f = databaseFile(gridName);
    return f ? QString::fromLatin1(f->fileName) : QString();
}

RestoreOutcome RestoreDatabase(const QString& gridName)
{
    const DatabaseFile* file = databaseFile(gridName);
    if (!file)
        return RestoreOutcome::NotADatabase;
    const QString source = mduCartwise::OriginalDatabasesFolder() + QLatin1String(file->fileName);
    if (!QFileInfo::exists(source))
        return RestoreOutcome::NoCopy;
    // Nothing is replaced unless the files of before are kept in a set of their own. Copying the
    // databases takes a while: the busy pointer shows then, never over the question.
    QString set;
    {
        const mduLib::BusyPointer busy;
        set = mduCartwise::BackupDatabases();
    }
    if (set.isEmpty()) {
        tell(QStringLiteral("Restore Database"),
             QStringLiteral("No backup set could be made, so %1 was not restored.").arg(QLatin1String(file->fileName)));
        return RestoreOutcome::BackupFailed;
    }
    for (clsDatabase* db : {gProductDatabase, gBankDatabase, gLedgerDatabase})
        if (db)
            db->CloseDatabase();
    const bool copied = mduLib::CopyFileConfirm(source, *file->path, true);
    bool reopened = false;
    {
        const mduLib::BusyPointer busy;
        reopened = mduCartwise::OpenDatabases();
    }
    if (!reopened) {
        QStringList failed;
        for (auto [db, name] : {std::pair{gProductDatabase, "Cartwise.dat"}, std::pair{gBankDatabase, "Pennyroll.dat"},
                                std::pair{gLedgerDatabase, "Tallybook.dat"}})
            if (!db || !db->IsOpen())
                failed << QLatin1String(name);
        tell(QStringLiteral("Restore Database"),
             QStringLiteral("%1 could not be opened again. The databases of before are in the backup set %2; restore "
                            "them from there before you go on working.")
                 .arg(failed.isEmpty() ? QLatin1String(file->fileName) : failed.join(QStringLiteral(", ")), set));
        return RestoreOutcome::ReopenFailed;
    }
    return copied ? RestoreOutcome::Restored : RestoreOutcome::Declined;
}

QList<DefaultRow> DefaultRows(const SettingsArray& defaults)
{
    const QString ledger = QStringLiteral("GLAccount");
    const QString ledgerKey = QStringLiteral("GLAccountID");
    const QString chartOnly = mduReferenceQueries::ChartAccountsCondition();
    QList<DefaultRow> rows = {
        {QStringLiteral("Shop"), QStringLiteral("Shop"), QStringLiteral("ShopID"), QString()},
        {QStringLiteral("QtyUnit"), QStringLiteral("QtyUnit"), QStringLiteral("QtyUnitID"), QString()},
        {QStringLiteral("ShoppingList"), QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID"), QString()},
        {QStringLiteral("WeightUnit"), QStringLiteral("WeightUnit"), QStringLiteral("WeightUnitID"), QString()},
        {QStringLiteral("Control Bank Account"), ledger, ledgerKey, chartOnly},
        {QStringLiteral("Grocery Shopping Acc"), ledger, ledgerKey, chartOnly},
    };
    // Every other key is one the ledger account window wrote for a bank account (a name and the
    // name with " Link"), wherever it stands in the file: taking rows by position showed a fixed
    // key as a ledger row when the file was in another order.
    for (const SettingRecord& r : defaults) {
        if (r.key.isEmpty())
            continue;
        bool known = false;
        for (const DefaultRow& row : rows)
            known = known || row.key == r.key;
        if (!known)
            rows.append({r.key, ledger, ledgerKey, chartOnly});
    }
    return rows;
}

const QList<PropertyEntry>& PropertyEntries()
{
    static const QList<PropertyEntry> entries = {
        {QStringLiteral("Main"), 1, QStringLiteral("frmMain"), QString()},
        {QStringLiteral("ShoppingList"), 2, QStringLiteral("frmShoppingList"), QStringLiteral("frmShoppingList")},
        {QStringLiteral("Purchase"), 3, QStringLiteral("frmPurchase"), QStringLiteral("frmPurchase")},
        {QStringLiteral("ProductSearch"), 4, QStringLiteral("frmProductSearch"), QStringLiteral("frmProductSearch"), 1},
        {QStringLiteral("RecipeSearch"), 14, QStringLiteral("frmRecipeSearch"), QStringLiteral("frmProductSearch"), 2},
        {QStringLiteral("Recipe"), 11, QStringLiteral("frmRecipe"), QStringLiteral("frmRecipe")},
        {QStringLiteral("MealOrganizer"), 13, QStringLiteral("frmMealOrganizer"), QStringLiteral("frmMealOrganizer")},
        {QStringLiteral("BankAccount"), 8, QStringLiteral("frmBankAccount"), QStringLiteral("frmBankAccount")},
        {QStringLiteral("Budget"), 18, QStringLiteral("frmBudget"), QStringLiteral("frmBudget")},
        {QStringLiteral("GLAccount"), 19, QStringLiteral("frmGLAccount"), QStringLiteral("frmGLAccount")},
        {QStringLiteral("References"), 5, QStringLiteral("frmReferences"), QStringLiteral("frmReferences")},
        {QStringLiteral("Calculator"), 9, QStringLiteral("frmCalculator"), QStringLiteral("frmCalculator")},
        {QStringLiteral("Calendar"), 10, QStringLiteral("frmCalendar"), QStringLiteral("frmCalendar")},
        {QStringLiteral("Category"), 12, QStringLiteral("frmCategory"), QStringLiteral("frmCategory")},
        {QStringLiteral("PurchasedItem"), 15, QStringLiteral("frmPurchasedItem"), QStringLiteral("frmPurchasedItem")},
        {QStringLiteral("MessageBoard"), 16, QStringLiteral("frmMessageBoard"), QStringLiteral("frmMessageBoard")},
        {QStringLiteral("Speaker"), 17, QStringLiteral("Speaker"), QString()},
    };
    return entries;
}

namespace {

// How long backup sets are kept is stored as a code the start-up purge reads ("m3": three months);
// a person chooses among "3 months" and "1 year". Only the grid speaks in words, so every settings
// file keeps the codes it holds.
bool isAgeKey(const QString& key)
{
    return key.trimmed().compare(QLatin1String("Keep Backups"), Qt::CaseInsensitive) == 0;
}

struct AgeUnit {
    QChar code;
    const char* one;
    const char* many;
};
const AgeUnit kAgeUnits[] = {{u'd', "day", "days"}, {u'm', "month", "months"}, {u'y', "year", "years"}};

QString ageText(const QString& key, const QString& code)
{
    if (!isAgeKey(key))
        return code;
    static const QRegularExpression form(QStringLiteral("^\\s*([dmyDMY])\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch m = form.match(code);
    if (!m.hasMatch())
        return code;
    const int count = m.captured(2).toInt();
    for (const AgeUnit& unit : kAgeUnits)
        if (unit.code == m.captured(1).at(0).toLower())
            return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? unit.one : unit.many));
    return code;
}

QString ageCode(const QString& key, const QString& text)
{
    if (!isAgeKey(key))
        return text;
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)\\s*([A-Za-z]+)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return text;
    const QString unitName = m.captured(2).toLower();
    for (const AgeUnit& unit : kAgeUnits)
        if (unitName == QLatin1String(unit.one) || unitName == QLatin1String(unit.many))
            return unit.code + m.captured(1);
    return text;
}

// A setting kept as a C decimal ("Type Ahead in Seconds=1,0.5,1,1.5,2"): shown and typed in the
// person's locale ("0,5" in German), stored in the C form the windows read.
bool isCDecimal(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^-?\\d+\\.\\d+$"));
    return form.match(text.trimmed()).hasMatch();
}

bool holdsCDecimals(const SettingRecord& record)
{
    const QStringList parts = record.value.split(QLatin1Char(','));
    return std::any_of(parts.begin(), parts.end(), isCDecimal);
}

QString shownValue(const SettingRecord& record, const QString& code)
{
    double value = 0;
    if (isCDecimal(code) && mduLib::ReadCNumber(code.trimmed(), value))
        return mduLib::NumberText(value);
    return ageText(record.key, code);
}

} // namespace

QString PropertyCellText(const SettingRecord& record)
{
    if (record.group == QStringLiteral("S"))
        return record.value;
    return shownValue(record, record.value.section(QLatin1Char(','), 0, 0));
}

QStringList PropertyOptions(const SettingRecord& record)
{
    if (record.group == QStringLiteral("S") || !record.value.contains(QLatin1Char(',')))
        return {};
    QStringList options = record.value.split(QLatin1Char(',')).mid(1);
    for (QString& option : options)
        option = shownValue(record, option);
    return options;
}

bool PropertyTakesNumber(const SettingRecord& record)
{
    static const QStringList placement = {QStringLiteral("Window Top"), QStringLiteral("Window Left"),
                                          QStringLiteral("Window Width"), QStringLiteral("Window Height")};
    return record.group != QStringLiteral("S") && placement.contains(record.key.trimmed(), Qt::CaseInsensitive);
}

QString StorePropertyValue(SettingsArray& settings, int recordNumber, const QString& cellText)
{
    if (recordNumber < 1 || recordNumber > settings.size())
        return cellText;
    SettingRecord& record = settings[recordNumber - 1];
    if (cellText.isEmpty() && !record.key.contains(QStringLiteral("File"))) {
        // A setting that offers options always keeps one of them; a free value may be emptied.
        if (!record.value.contains(QLatin1Char(',')))
            record.value.clear();
        return PropertyCellText(record);
    }
    if (record.group == QStringLiteral("S")) {
        record.value = cellText;
        return cellText;
    }
    QString typed = cellText.trimmed();
    if (PropertyTakesNumber(record)) {
        // Read in the person's locale, kept as the whole number of twips the window reads: "abc"
        // was written as "Window Top=abc" and read back as 0.
        // A fraction is refused as a word is: "9100,5" stood as 9101 while the cell said it was
        // not taken.
        double number = 0;
        if (!mduLib::ReadNumber(typed, number) || std::abs(number) > 1.0e9 || number != std::floor(number))
            return PropertyCellText(record);
        typed = mduLib::CNumberText(qint64(std::llround(number)));
    } else if (double number = 0; holdsCDecimals(record) && mduLib::ReadNumber(typed, number)) {
        typed = mduLib::CNumberText(number);
    }
    // The record edited is the one of the row, options kept, even when its current value is empty.
    const qsizetype comma = record.value.indexOf(QLatin1Char(','));
    const QString value = ageCode(record.key, typed);
    record.value = comma >= 0 ? value + record.value.mid(comma) : value;
    return PropertyCellText(record);
}

bool SaveWindowSettingsFile(const SettingsArray& settings, const QString& fileName)
{
    const QString path = mduFormLib::UserSettingsPath(fileName);
    bool holdsRecord = false;
    for (const SettingRecord& r : settings)
        holdsRecord = holdsRecord || !r.key.isEmpty();
    if (!holdsRecord) {
        if (QFileInfo::exists(path)) {
            tell(QStringLiteral("References"),
                 QStringLiteral("There are no settings to save for %1; its settings file %2 is kept as it was.")
                     .arg(fileName, path));
            return false;
        }
        return true;
    }
    if (!mduLib::SavePropertyFile(settings, path)) {
        tell(QStringLiteral("References"),
             QStringLiteral("The settings file %1 could not be written; it keeps its earlier settings.").arg(path));
        return false;
    }
    return true;
}

bool LoadDefaultProperties(const QString& fileName, SettingsArray& settings)
{
    const QString defaults = mduFormLib::DefaultSettingsPath(fileName);
    const QString user = mduFormLib::UserSettingsPath(fileName);
    QStringList lines;
    if (!QFileInfo::exists(defaults) || !textio::ReadLines(defaults, lines)) {
        tell(QStringLiteral("Load Default Properties"),
             QStringLiteral("There are no default settings for %1; its settings are kept as they are.").arg(fileName));
        return false;
    }
    // The default replaces the user's file in one rename, so a failed write leaves the old file.
    if (!textio::WriteLinesAtomically(user, lines)) {
        tell(QStringLiteral("Load Default Properties"),
             QStringLiteral("The settings file %1 could not be written; it keeps its earlier settings.").arg(user));
        return false;
    }
    mduFormLib::LoadFormSettings(fileName, settings);
    return true;
}

bool IsMenuBarAccessKey(int keyCode, int shift)
{
    if (shift != 4)
        return false;
    // The access letters of the menu bar's menus, in the bar's order, and of its Window menu, as
    // the main window gives them.
    QStringList names;
    if (gProductDatabase)
        names = mduReferenceQueries::TopMenuNames(*gProductDatabase);
    const QList<QChar> letters = mduFormLib::MenuAccessLetters(names + QStringList{QStringLiteral("Window")});
    return keyCode >= 'A' && keyCode <= 'Z' && letters.contains(QChar(keyCode));
}

QString ShortcutCellText(int keyCode, int shift, const QList<ShortcutRow>& rows, int current)
{
    if (modifierKey(keyCode))
        return QString();
    const bool functionKey = keyCode >= 113 && keyCode <= 123;
    if (!functionKey && shift == 0)
        return QStringLiteral("Invalid");
    QString text = mduFormLib::ShortcutText(keyCode, shift);
    // A modifier state the Keyboard table has no name for would store the key's name alone, a
    // text that runs on any modifier; a key without a name cannot run at all.
    const bool unnamedModifier = shift != 0 && text == mduFormLib::ShortcutText(keyCode, 0) && keyCode != 32;
    if (unnamedModifier || text.contains(QStringLiteral("Invalid")))
        return QStringLiteral("Invalid");
    if (IsMenuBarAccessKey(keyCode, shift))
        return QStringLiteral("Used");
    if (keyCode == 32)
        return text;
    // The rows in the grid answer for themselves, the command's own row excepted: what they hold
    // is what the save stores. Other commands answer with what is stored.
    QList<qint32> shown;
    for (int i = 0; i < rows.size(); ++i) {
        shown << rows[i].menuItemID;
        if (i != current && rows[i].keys == text)
            return QStringLiteral("Used");
    }
    if (gProductDatabase) {
        try {
            std::unique_ptr<Recordset> rs = gProductDatabase->OpenLookup(QStringLiteral("MenuItem"), QStringLiteral("Keys"), text);
            for (; !rs->IsEOF(); rs->MoveNext())
                if (!shown.contains(rs->Field(QStringLiteral("MenuItemID")).toInt())
                    && rs->Field(QStringLiteral("Keys")).toString() == text)
                    return QStringLiteral("Used");
        } catch (const DataError&) {
            return text;
        }
    }
    return text;
}

bool SaveShortcutKeys(QList<ShortcutRow>& rows)
{
    if (!gProductDatabase)
        return false;
    clsMenuItem menu;
    menu.SetDatabase(gProductDatabase);
    Transaction transaction({gProductDatabase}, Transaction::Report);
    if (!menu.OpenRecordSet(QStringLiteral("MenuItem"), 1))
        return false;
    for (ShortcutRow& row : rows) {
        if (row.name.isEmpty())
            break;
        if (row.keys == QStringLiteral("Invalid") || row.keys == QStringLiteral("Used"))
            row.keys.clear();
        if (!menu.StartUpdate(row.menuItemID))
            continue;
        menu.PutKeys(row.keys);
        if (!menu.Update())
            return false;
    }
    return transaction.commit();
}

} // namespace cw::mduReferences
