#pragma once

#include "lib/SettingsArray.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the preferences window reads and writes, reachable without the window: the program
// password, the folders and database files in use and the restore of a database from its
// first-installed copy, the rows of the defaults tab, the settings files of the windows and the
// shortcut keys of the menu commands.

namespace cw::mduReferences {

// --- Program password -------------------------------------------------------------------------
enum class PasswordSave { Saved, Mismatch, Failed };
// Stores the salted hash of `typed` in the System record (two empty boxes remove the password);
// the two texts must be equal. Failed: the write failed and showed its error box.
PasswordSave SaveProgramPassword(const QString& typed, const QString& verify);

// --- Folders and files ------------------------------------------------------------------------
struct PathRow {
    int number = 0;
    QString name;
    QString path;   // empty where this household keeps no such folder
};
// Rows 1 to 20 of the "File Location" grid, from the folder globals in use.
QList<PathRow> PathRows();

// The file a database name of the grid ("Cartwise Database", ...) restores; empty for any other.
QString OriginalFileName(const QString& gridName);

enum class RestoreOutcome { NotADatabase, NoCopy, Restored, Declined, CopyFailed, ReopenFailed, BackupFailed };
// Puts the named database back from its first-installed copy: a backup set first, the three
// databases closed, the copy over the file in use (the user is asked first), the databases
// opened again on the same objects, so open windows keep working. A reopen that fails is said,
// with the backup set that holds the files of before.
RestoreOutcome RestoreDatabase(const QString& gridName);

// --- Defaults ---------------------------------------------------------------------------------
struct DefaultRow {
    QString key;          // the key in the defaults, never a translated caption
    QString table;        // the table the list is filled from
    QString keyColumn;
    QString condition;    // empty: every row
};
// Six fixed rows, then one ledger-account row for every other key of the defaults, in their
// order, wherever they stand in the file.
QList<DefaultRow> DefaultRows(const SettingsArray& defaults);

// --- Window settings --------------------------------------------------------------------------
struct PropertyEntry {
    QString text;         // the list's entry
    int number = 0;       // where its settings come from
    QString fileName;     // the settings file's name without ".ini"
    QString windowName;   // the open window that hands its settings over; empty: always the file
    int searchID = 0;     // for the search window: the FormSearchID it must show
};
// The windows of the "Properties" tab in list order.
const QList<PropertyEntry>& PropertyEntries();

// The value the grid shows for a record: its current value, the whole value for a hidden ("S")
// record or one without options.
QString PropertyCellText(const SettingRecord& record);
// The options a record offers (the parts of its value after the first), none for a hidden record.
QStringList PropertyOptions(const SettingRecord& record);
// Whether the setting holds a number and nothing else: a window's place and size in twips. The
// value cell takes a figure only, and it is stored as the whole number a window reads back.
bool PropertyTakesNumber(const SettingRecord& record);
// Takes the text a grid cell holds back into record `recordNumber` (from 1) and returns what the
// cell shows afterwards: an emptied value with options is refused (the current value comes back)
// unless the key names a file, and so is a word given a setting that takes a number.
QString StorePropertyValue(SettingsArray& settings, int recordNumber, const QString& cellText);

// Writes the window's settings to its user file through the atomic writer. A list without a
// record is never written over a file; a failed write keeps the old file. Both are said in a box.
bool SaveWindowSettingsFile(const SettingsArray& settings, const QString& fileName);
// Replaces the user file by the shipped default and reads it into `settings`. Without a default
// file nothing is deleted, the user is told, and false is returned.
bool LoadDefaultProperties(const QString& fileName, SettingsArray& settings);

// --- Shortcut keys ----------------------------------------------------------------------------
struct ShortcutRow {
    qint32 menuItemID = 0;
    QString name;
    QString keys;
};
// Alt with one of the menu bar's access letters.
bool IsMenuBarAccessKey(int keyCode, int shift);
// The text a key pressed on row `current` of `rows` gives: the shortcut's text, "Invalid" for a
// key no command can take, "Used" when another command has it, stored or typed in the grid.
// Empty for a modifier key alone (the key that follows decides).
QString ShortcutCellText(int keyCode, int shift, const QList<ShortcutRow>& rows, int current);
// Stores the rows' keys in one transaction, up to the first row without a name; "Invalid" and
// "Used" store as no shortcut (the rows get the emptied text). False, with nothing stored, when
// a write fails.
bool SaveShortcutKeys(QList<ShortcutRow>& rows);

} // namespace cw::mduReferences
