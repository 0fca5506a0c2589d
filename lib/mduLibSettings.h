#pragma once

#include "lib/SettingsArray.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Window settings files: lines of "key=value" or "group:key=value", the value being the
// current setting optionally followed by the options offered, all separated by commas.
// Lookups ignore letter case and the stored key's outer blanks; an absent key reads "0".

namespace cw::mduLib {

// Resets the array to one empty record, then reads every line (blank ones too). True when at
// least one line was read; a missing file or empty path leaves the single empty record.
bool LoadPropertyFile(const QString& path, SettingsArray& settings);
// Writes every record with a key, in order, a leading "^" of a value dropped. The file is
// replaced through a temporary file and a rename, so a failed write leaves the old file whole.
// Returns false when it could not be written (callers may ignore it; nothing is shown), and
// writes nothing when a record holds a line break. The setters below refuse such a key or
// value and leave the record as it was (SetPropertyAndSave answers false).
bool SavePropertyFile(const SettingsArray& settings, const QString& path);
// The line text preceded by the record's group and ":" when the group is not empty.
void WriteSettingLine(QIODevice& file, const SettingRecord& record, const QString& lineText);

QString GetProperty(const QString& key, const SettingsArray& settings);
// The text before the value's first comma, or the whole value; `recordNumber` counts from 1.
QString PropertyCurrentPart(int recordNumber, const SettingsArray& settings);
QString LookupValue(const QString& key, const SettingsArray& settings);
QString GetPropertyTail(const QString& key, const SettingsArray& settings);
QString LookupFirstField(const QString& key, const SettingsArray& settings);

void SetProperty(const QString& key, const QString& value, SettingsArray& settings);
void SetPropertyValue(const QString& key, const QString& value, SettingsArray& settings);
bool SetPropertyAndSave(const QString& key, const QString& value, SettingsArray& settings, const QString& path);
void AppendRecord(const QString& group, const QString& key, const QString& value, SettingsArray& settings);

// The databases' password of an installation: the "Password" line of <install path>/ini/Database.ini
// (empty when missing). The companion programs read it where the main program is installed.
QString InstallDatabasePassword(const QString& installPath);

// Yes unless the trimmed text is "no" in any letter case.
bool YesNoToBool(const QString& text);
QString BoolToYesNo(bool flag);
QString WithIniExtension(const QString& name);

// Record numbers 1..n as texts, ordered by field 1 group, 2 key or 3 value; order 1 ascending,
// 2 descending; equal records keep their array order. Ordering by group compares a record
// whose group is empty or "S" by its key.
QStringList SortedIndexCollection(const SettingsArray& settings, int field, int order);

// Rewrites `outputFile` from the default file's lines, keeping the user's values (rules beside
// the definition); the caller passes the user file as both the first and the last argument. The output is written to a temporary file and renamed over the old
// one only when everything succeeded: a failed merge leaves the user's file byte-identical.
bool MergeDefaultSettings(const QString& userFile, const QString& defaultFile, const QString& outputFile);

// The user's non-empty lines keyed (case-insensitively) by their text before the first "=".
// Where two lines share a key the first is kept: refusing the second would fail the whole
// merge and leave the user with a stale file for ever.
struct SettingLines {
    QStringList keys;    // lower-cased, in file order
    QStringList lines;
};
bool LoadSettingLines(const QString& path, SettingLines& lines);
bool CollectionHasKey(const SettingLines& lines, const QString& key);

} // namespace cw::mduLib
