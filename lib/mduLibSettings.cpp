#include "lib/mduLibSettings.h"

#include "lib/TextFileIo.h"
#include "lib/mduLibText.h"

#include <QFileInfo>

namespace cw::mduLib {
namespace {

// Index of the first record whose trimmed key equals `key` without regard to case; the
// requested key itself is not trimmed, so " Auto Start" matches nothing.
qsizetype findRecord(const QString& key, const SettingsArray& settings)
{
    for (qsizetype i = 0; i < settings.size(); ++i) {
        const QString stored = TrimBlanks(settings[i].key);
        if (!stored.isEmpty() && stored.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString settingLineText(const SettingRecord& record, const QString& lineText)
{
    return record.group.isEmpty() ? lineText : record.group + u':' + lineText;
}

QString beforeFirst(const QString& text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    return at < 0 ? text : text.left(at);
}

QString afterFirst(const QString& text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    return at < 0 ? QString() : text.mid(at + 1);
}

bool isSectionLine(const QString& line)
{
    return line.contains(u'[') && line.contains(u']');
}

// One record is one line of the file: a line break inside a text would start another record
// on the next load (a caption could set any other key of the window).
bool breaksLine(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

bool LoadPropertyFile(const QString& path, SettingsArray& settings)
{
    settings = SettingsArray{SettingRecord{}};
    QStringList lines;
    if (path.isEmpty() || !textio::ReadLines(path, lines) || lines.isEmpty())
        return false;
    settings.clear();
    for (const QString& line : lines) {
        SettingRecord record;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            record.key = line;
        } else {
            // Everything after the first "=" is the value: further "=" signs belong to it.
            const QString keyPart = line.left(eq);
            record.value = line.mid(eq + 1);
            const qsizetype colon = keyPart.indexOf(u':');
            if (colon >= 0) {
                record.group = keyPart.left(colon);
                record.key = keyPart.mid(colon + 1);
            } else {
                record.key = keyPart;
            }
        }
        settings.append(record);
    }
    return true;
}

void WriteSettingLine(QIODevice& file, const SettingRecord& record, const QString& lineText)
{
    file.write(textio::EncodeLine(settingLineText(record, lineText)) + "\r\n");
}

bool SavePropertyFile(const SettingsArray& settings, const QString& path)
{
    QStringList lines;
    for (const SettingRecord& record : settings) {
        if (record.key.isEmpty())
            continue;
        if (breaksLine(record.group) || breaksLine(record.key) || breaksLine(record.value))
            return false;
        const QString value = record.value.startsWith(u'^') ? record.value.mid(1) : record.value;
        lines << settingLineText(record, record.key + u'=' + value);
    }
    return textio::WriteLinesAtomically(path, lines);
}

QString PropertyCurrentPart(int recordNumber, const SettingsArray& settings)
{
    if (recordNumber < 1 || recordNumber > settings.size())
        return QString();
    return beforeFirst(settings[recordNumber - 1].value, u',');
}

QString GetProperty(const QString& key, const SettingsArray& settings)
{
    const qsizetype at = findRecord(key, settings);
    return at < 0 ? QStringLiteral("0") : PropertyCurrentPart(static_cast<int>(at + 1), settings);
}

QString LookupValue(const QString& key, const SettingsArray& settings)
{
    const qsizetype at = findRecord(key, settings);
    return at < 0 ? QString() : settings[at].value;
}

QString GetPropertyTail(const QString& key, const SettingsArray& settings)
{
    const qsizetype at = findRecord(key, settings);
    if (at < 0)
        return QString();
    const QString& value = settings[at].value;
    return value.contains(u',') ? afterFirst(value, u',') : value;
}

QString LookupFirstField(const QString& key, const SettingsArray& settings)
{
    const qsizetype at = findRecord(key, settings);
    return at < 0 ? QString() : settings[at].group;
}

void SetProperty(const QString& key, const QString& value, SettingsArray& settings)
{
    if (breaksLine(key) || breaksLine(value))
        return;
    const qsizetype at = findRecord(key, settings);
    if (at < 0) {
        settings.append({QString(), key, TrimBlanks(value)});
        return;
    }
    QString& stored = settings[at].value;
    const qsizetype comma = stored.indexOf(u',');
    stored = comma >= 1 ? TrimBlanks(value) + u',' + stored.mid(comma + 1) : TrimBlanks(value);
}

void SetPropertyValue(const QString& key, const QString& value, SettingsArray& settings)
{
    if (breaksLine(key) || breaksLine(value))
        return;
    const qsizetype at = findRecord(key, settings);
    if (at < 0)
        settings.append({QString(), TrimBlanks(key), TrimBlanks(value)});
    else
        settings[at].value = TrimBlanks(value);
}

bool SetPropertyAndSave(const QString& key, const QString& value, SettingsArray& settings, const QString& path)
{
    if (breaksLine(key) || breaksLine(value))
        return false;
    const qsizetype at = findRecord(key, settings);
    if (at < 0)
        settings.append({QString(), key, value});
    else
        settings[at].value = value;
    return SavePropertyFile(settings, path);
}

void AppendRecord(const QString& group, const QString& key, const QString& value, SettingsArray& settings)
{
    if (breaksLine(group) || breaksLine(key) || breaksLine(value))
        return;
    if (!settings.isEmpty() && settings.back().key.isEmpty())
        settings.back() = {group, key, value};
    else
        settings.append({group, key, value});
}

QString InstallDatabasePassword(const QString& installPath)
{
    SettingsArray settings;
    LoadPropertyFile(installPath + QStringLiteral("/ini/Database.ini"), settings);
    // An absent key reads "0".
    const QString value = LookupValue(QStringLiteral("Password"), settings);
    return value == QStringLiteral("0") ? QString() : value;
}

bool YesNoToBool(const QString& text)
{
    return TrimBlanks(text).toLower() != u"no";
}

QString BoolToYesNo(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString WithIniExtension(const QString& name)
{
    return name.contains(QStringLiteral(".ini"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".ini");
}

QStringList SortedIndexCollection(const SettingsArray& settings, int field, int order)
{
    auto textOf = [&](const SettingRecord& record, const SettingRecord& byRule) {
        switch (field) {
        case 1:
            return (byRule.group.isEmpty() || byRule.group == u"S") ? record.key : record.group;
        case 2: return record.key;
        default: return record.value;
        }
    };
    QList<int> placed;
    for (int n = 1; n <= settings.size(); ++n) {
        qsizetype insertAt = placed.size();
        if (field >= 1 && field <= 3) {
            const SettingRecord& record = settings[n - 1];
            for (qsizetype i = 0; i < placed.size(); ++i) {
                const SettingRecord& other = settings[placed[i] - 1];
                const int cmp = textOf(record, record).compare(textOf(other, record), Qt::CaseSensitive);
                if ((order == 2 && cmp > 0) || (order != 2 && cmp < 0)) {
                    insertAt = i;
                    break;
                }
            }
        }
        placed.insert(insertAt, n);
    }
    QStringList result;
    for (int n : placed)
        result << QString::number(n);
    return result;
}

bool LoadSettingLines(const QString& path, SettingLines& lines)
{
    lines = {};
    QStringList fileLines;
    if (!textio::ReadLines(path, fileLines))
        return false;
    // Keys after a "[section]" line carry the section in front, as the default file's keys do
    // when the merge looks them up, so a sectioned file merges key by key like a plain one.
    QString section;
    for (const QString& line : fileLines) {
        if (line.isEmpty())
            continue;
        QString key;
        if (isSectionLine(line)) {
            key = line + beforeFirst(line, u'=');
            section = line;
        } else if (!line.contains(u'=')) {
            // A bare line holds no value: taken as a key it would hide the real line of that key.
            continue;
        } else {
            // Outer blanks are no part of a key: the merge writes keys trimmed, so a second merge
            // must find what the first one wrote.
            key = section + TrimBlanks(beforeFirst(line, u'='));
        }
        if (CollectionHasKey(lines, key))
            continue;
        lines.keys << key.toLower();
        lines.lines << line;
    }
    return true;
}

bool CollectionHasKey(const SettingLines& lines, const QString& key)
{
    return lines.keys.contains(key.toLower());
}

namespace {

QString userLineOf(const SettingLines& lines, const QString& key)
{
    const qsizetype at = lines.keys.indexOf(key.toLower());
    return at < 0 ? QString() : lines.lines[at];
}

QString withoutCaret(const QString& trimmedDefaultKey, const QString& trimmedValue)
{
    return trimmedDefaultKey + u'=' + trimmedValue.mid(1);
}

} // namespace

// One output line per default line, in the default file's order:
// - section lines are copied and prefix the keys that follow; blank lines stay blank;
// - a key the user has keeps the user's line, except that a default value beginning with "^"
//   is imposed (without its "^"), and where both values offer options and the offers differ
//   the user's current part is kept with the default's options;
// - a grouped default key ("S:Key") the user has without the group takes the user's value when
//   the letter case matches;
// - anything else is the default line as it stands.
// User keys the default file lacks are dropped.
bool MergeDefaultSettings(const QString& userFile, const QString& defaultFile, const QString& outputFile)
{
    SettingLines user;
    if (!LoadSettingLines(userFile, user))
        return false;
    QStringList defaults;
    if (!textio::ReadLines(defaultFile, defaults))
        return false;

    QStringList output;
    QString section;
    for (const QString& line : defaults) {
        if (isSectionLine(line)) {
            output << line;
            section = line;
            continue;
        }
        if (TrimBlanks(line).isEmpty()) {
            output << QString();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            // A default line without a value has nothing to merge: it is copied.
            output << line;
            continue;
        }
        const QString defaultKey = line.left(eq);
        const QString defaultValue = TrimBlanks(line.mid(eq + 1));
        const QString keyTrimmed = TrimBlanks(defaultKey);
        const QString lookupKey = section + keyTrimmed;

        if (CollectionHasKey(user, lookupKey)) {
            const QString userLine = userLineOf(user, lookupKey);
            if (defaultValue.startsWith(u'^')) {
                output << withoutCaret(keyTrimmed, defaultValue);
                continue;
            }
            const QString userValue = afterFirst(userLine, u'=');
            if (defaultValue.contains(u',') && userValue.contains(u',')
                && afterFirst(defaultValue, u',') != afterFirst(userValue, u',')) {
                // The user keeps the current choice; the default decides which options are offered.
                output << keyTrimmed + u'=' + userValue.left(userValue.indexOf(u',') + 1)
                        + afterFirst(defaultValue, u',');
            } else {
                output << userLine;
            }
            continue;
        }

        const qsizetype colon = defaultKey.indexOf(u':');
        if (colon >= 0) {
            const QString ungrouped = section + TrimBlanks(defaultKey.mid(colon + 1));
            if (CollectionHasKey(user, ungrouped)) {
                const QString userLine = userLineOf(user, ungrouped);
                const QString userOwnKey = TrimBlanks(beforeFirst(userLine, u'='));
                if (defaultKey.contains(u':' + userOwnKey, Qt::CaseSensitive))
                    output << keyTrimmed + u'=' + afterFirst(userLine, u'=');
                else if (defaultValue.startsWith(u'^'))
                    output << withoutCaret(keyTrimmed, defaultValue);
                else
                    output << line;
                continue;
            }
        }
        output << line;
    }
    return textio::WriteLinesAtomically(outputFile, output);
}

} // namespace cw::mduLib
