#pragma once

#include "lib/SettingsArray.h"

#include <QString>
#include <QStringList>

class QTreeWidget;

// The start-up module: the household's data folder, its databases and the small shared helpers
// the windows call (defaults file, period-type names, fiscal months, backups).
//
// Guarantees:
// - A new data folder gets its folders (owner-only), the shipped files and whole databases; an
//   existing one is never overwritten: only what is missing is made.
// - A backup set is a dated folder holding copies of every database file taken while no write is
//   under way; a failed copy removes the half-made set.

namespace cw::mduCartwise {

struct StartOptions {
    QString home;          // the data folder; empty: CARTWISE_HOME, else the XDG data folder
    bool autoStart = false;
    QString shareFolder;   // the files the program ships; empty: found beside the program
};

// Reads --home DIR and "AutoStart" from the program's arguments.
StartOptions ParseArguments(const QStringList& arguments);
QString DefaultDataHome();
// Where the shipped files are: CW_SHARE_DIR when set, else beside the program, else the source tree.
QString ShareFolder();

// Sets every folder global for the data folder `home`, creates the missing folders and copies
// the shipped files that are missing. False with `error` set when a folder cannot be made.
bool SetUpFolders(const QString& home, const QString& shareFolder, QString* error = nullptr);

// Creates the missing databases; the paths of the files made go to `created`. Each of the
// product, accounts and ledger databases made is also copied, as it was made, into
// OriginalDatabasesFolder(), where the preferences window restores a database from.
bool CreateMissingDatabases(QStringList* created, QString* error);
// "Original/" in the database backup folder: never a backup set, never purged.
QString OriginalDatabasesFolder();

// Opens the product database and re-reads the System record, then the accounts and ledger
// databases and the recipe book of gRecipeDatabasePath; links the product tables into the ledger.
// False when the product, accounts or ledger database fails.
bool OpenDatabases();
// Opens gRecipeDatabase on gRecipeDatabasePath and links Product, QtyUnit and Category into it.
bool OpenRecipeDatabase();
void CloseDatabases();

struct SystemRecord {
    QString version;
    QString versionLocation;
    QString password;      // as stored (a salted hash, or clear text in an older file)
    int currentYear = 0;
    QString lastBackupDate;
    QString lastRepairDate;
};
bool ReadSystemRecord(SystemRecord& record);
bool WriteSystemValue(const QString& column, const QVariant& value);

// The defaults file (<default folder>/cartwise): key=value lines.
void LoadDefaults();
bool SaveDefaults();
qint32 GetDefaultID(const QString& key);
void FindOrAddDefaultKey(const QString& key, qint32 id);
QString KeyOfValue(const QString& text, const SettingsArray& defaults);
// The ledger account a bank statement's total balances against, shipped since 1.01.
inline constexpr const char* BankControlAccountName = "Bank Control";
// Households made before 1.01 shipped "Control Bank Account" with the ledger account of the
// everyday account's link, so a reconcile posted a pair that cancelled out on one account.
// When the key names no account, or one that a "<name> Link" key also names, it is pointed at
// the ledger's own control account and the defaults file written; a value of the user's that no
// link shares is kept. False when the control account is missing or the file cannot be written.
bool MendControlBankAccount();
// Households made before 1.18 shipped only "Everyday Account Link" for the everyday account, so
// its ledger postings found no bank account to write their bank rows to. Each ledger account that
// a GLAccountToBankAccount row ties to a bank account, and that no defaults entry names a bank
// account for, gets the entry "<bank account name>=<ledger account ID>"; an entry of the user's is
// never changed, and a key already taken is left alone. False when the file cannot be written.
bool NameLinkedBankAccounts();
bool IsAll(const QVariant& value);

// The main window's setting "GL Period Start On": the month the ledger year begins in (1 when unset).
int GLPeriodStartOn();
// The ledger period of a calendar month under "GL Period Start On".
int FiscalMonth(int month);
// The name of the next period type (1..6, then 1 again) of the ledger database; the counter is
// shared by every caller for the whole run.
QString NextPeriodTypeName();

// The checked nodes' texts, quoted and joined by ",", kept under "SelectionList".
void SaveCheckedSelection(QTreeWidget* tree);

// A dated backup set of every database file (an empty folder name makes the set's name from
// today); records today as the last backup date. Returns the set's folder, empty on failure.
// The set is made in a folder named kUnfinishedSetPrefix + name, each copy checked (integrity
// and password verifier) and flushed with the marker file, then renamed to its name: a killed
// backup leaves only the unfinished folder, which no listing shows and the next backup removes.
// The copying shows its progress; given `cancelled`, it offers Cancel, and a cancelled backup
// removes what it had copied, returns empty and sets *cancelled.
QString BackupDatabases(const QString& folder = QString(), bool* cancelled = nullptr);
inline const QString kUnfinishedSetPrefix = QStringLiteral(".unfinished-");
inline const QString kBackupSetMarker = QStringLiteral("BackupSet.txt");
// The help pages ("*.html") shipped in `shareFolder`'s Help folder replace the household's copies:
// they are the program's pages, not the household's, and an update brings new ones. The tips
// and the tour files there stay as the household edited them. False when a page could not be written.
bool RefreshShippedHelpPages(const QString& shareFolder);
// Removes what interrupted backups left in the backup folder.
void RemoveUnfinishedBackupSets();
// Integrity check and compaction of every database file, the date written to System. Shows its
// progress, one database at a time; given `cancelled`, it offers Cancel, which stops before the
// next database (each one is checked and compacted whole or not at all), writes no date and
// sets *cancelled.
bool RepairDatabases(QString* report = nullptr, bool* cancelled = nullptr);

// Loads a comma-separated table data file (first line the column names) into the product table
// named after the file; nothing when the file is missing.
bool ImportTableFile(const QString& path);

// Where the companion programs are: beside this program.
QString CompanionProgram(const QString& name);

} // namespace cw::mduCartwise

namespace cw::mduCartwise {

// Deletes the generated message-board rows and makes them anew from the DefaultMessage rows of
// the product database, then of the ledger database, in one transaction. False when a write failed.
bool GenerateMessages();
// The number of message-board rows marked to pop up.
int CountPopupMessages();

} // namespace cw::mduCartwise
