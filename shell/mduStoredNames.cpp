/*
 * Replaces names and descriptions stored in the open databases by the texts of a translation file.
 * The file is read into a hash first, then the tables of each open database are listed, and only
 * then does one transaction span all of them while records are rewritten and the System record is
 * stamped. The vocabulary in memory follows after the commit, so it changes only when the stored
 * names have. A DataError on the way ends in a report with the reason and a count of zero.
 */
#include "shell/mduStoredNames.h"

#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"

#include <QFileInfo>
#include <QHash>

namespace cw::mduCartwise {
namespace {

const QStringList kColumns = {QStringLiteral("Name"), QStringLiteral("Description")};

// File keys and stored values both pass through here, so " Flour " and "FLOUR" meet at "flour".
// Changing it for one side alone would break the matching.
QString lookupKey(const QString& text)
{
    return text.trimmed().toCaseFolded();
}

// Stored text (trimmed, any letter case, as the vocabulary matches captions) to its translation.
bool readTranslations(const QString& path, QHash<QString, QString>& out)
{
    QStringList lines;
    if (!textio::ReadLines(path, lines))
        return false;
    for (const QString& line : lines) {
        // The first "=" divides the line and later ones belong to the translation: "Half=1/2 =
        // half" gives the key "half" and the text "1/2 = half". Lines without "=", or starting
        // with it, are skipped. Of two lines with the same key the later one wins.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = lookupKey(line.left(eq));
        const QString translation = line.mid(eq + 1).trimmed();
        // An empty translation would blank a name: such a line keeps the stored text.
        if (!key.isEmpty() && !translation.isEmpty())
            out.insert(key, translation);
    }
    return true;
}

// The database's own tables; linked tables belong to (and are translated in) their own file, and
// the engine's bookkeeping tables hold no names.
QStringList ownTables(clsDatabase& db)
{
    QStringList tables;
    std::unique_ptr<Recordset> rs =
        db.OpenRecordSetOrThrow(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString name = rs->Field(0).toString();
        if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
            && !name.startsWith(QLatin1String("cw_"), Qt::CaseInsensitive))
            tables << name;
    }
    return tables;
}

// Runs inside the caller's transaction over every file; `tables` were listed before it began.
int translateDatabase(clsDatabase& db, const QStringList& tables, const QHash<QString, QString>& translations)
{
    // Counts values, not records: a record whose name and description both change adds 2.
    int changed = 0;
    for (const QString& table : tables) {
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(table, dbOpenDynaset);
        QStringList present;
        for (const QString& column : kColumns)
            if (rs->FieldIndex(column) >= 0)
                present << column;
        if (present.isEmpty())
            continue;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            bool editing = false;
            for (const QString& column : present) {
                const QVariant stored = rs->Field(column);
                // Nulls and numbers are passed over; only text can match a key.
                if (stored.typeId() != QMetaType::QString)
                    continue;
                const auto found = translations.constFind(lookupKey(stored.toString()));
                // The comparison is with the exact stored text, unlike the lookup. With the line
                // "flour=Flour", a stored "FLOUR" is rewritten while "Flour" is left alone and not
                // counted.
                if (found == translations.constEnd() || found.value() == stored.toString())
                    continue;
                // Editing starts at the first changed column, so untouched records are never
                // written and both columns of one record go in a single Update.
                if (!editing) {
                    rs->Edit();
                    editing = true;
                }
                rs->SetField(column, found.value());
                ++changed;
            }
            if (editing)
                rs->Update();
        }
    }
    return changed;
}

// The short way of the update step: the record with the key 1, added when it is missing.
void writeSystem(const QString& versionLocation)
{
    std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(QStringLiteral("System"), dbOpenTable);
    // Seek searches the index chosen here, so this has to come first.
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {1});
    if (rs->NoMatch()) {
        rs->AddNew();
        rs->SetField(QStringLiteral("SystemID"), 1);
    } else {
        rs->Edit();
    }
    // An empty location keeps the stored one; the update date is written either way.
    if (!versionLocation.isEmpty())
        rs->SetField(QStringLiteral("VersionLocation"), versionLocation);
    rs->SetField(QStringLiteral("LastUpdateDate"), appClock().now());
    rs->Update();
}

} // namespace

QString VersionLocationOfTranslationFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The prefix must be in capitals, and an extension stays in the result: "DBFrench.txt" gives
    // "French.txt".
    return name.startsWith(QLatin1String("DB")) ? name.mid(2) : QString();
}

TranslationReport TranslateStoredNames(const QString& translationFile)
{
    TranslationReport report;
    QHash<QString, QString> translations;
    // Stops before any database is touched. A readable file without usable lines goes on: no name
    // changes, but the System record still gets its date.
    if (translationFile.isEmpty() || !readTranslations(translationFile, translations)) {
        report.error = QStringLiteral("The translation file %1 cannot be read.").arg(translationFile);
        return report;
    }
    const QList<QPair<clsDatabase*, QString>> databases = {{gProductDatabase, QStringLiteral("product")},
                                                           {gBankDatabase, QStringLiteral("accounts")},
                                                           {gLedgerDatabase, QStringLiteral("ledger")},
                                                           {gRecipeDatabase, QStringLiteral("recipe book")}};
    const QString location = VersionLocationOfTranslationFile(translationFile);
    // Every file and the settings record in one commit: a failure or a crash leaves the household
    // wholly translated or not at all, never with some files in the new language.
    QList<clsDatabase*> open;
    // `open`, `tables` and `labels` run in parallel, one entry for each open database; closed ones
    // enter none of them, so index i means the same database in all three.
    QList<QStringList> tables;
    QStringList labels;
    // Names the database being worked on, for the error text. It is cleared around steps that
    // belong to no single one, such as beginning the transaction, the System record and the
    // commit.
    QString label;
    try {
        for (const auto& [db, name] : databases) {
            if (!db || !db->IsOpen())
                continue;
            label = name;
            open << db;
            labels << name;
            tables << ownTables(*db);
        }
        label.clear();
        if (!open.isEmpty()) {
            Transaction transaction(open);
            for (int i = 0; i < open.size(); ++i) {
                label = labels[i];
                report.valuesChanged += translateDatabase(*open[i], tables[i], translations);
            }
            label.clear();
            if (gProductDatabase && gProductDatabase->IsOpen())
                writeSystem(location);
            transaction.commit();
        }
    } catch (const DataError& e) {
        // Changes counted before the failure were not committed, so the count must not report
        // them.
        report.valuesChanged = 0;
        report.error = label.isEmpty()
                           ? QStringLiteral("The names were not translated, so the databases were left as they were: %1")
                                 .arg(e.description)
                           : QStringLiteral("The names of the %1 database were not translated, so the databases were left "
                                            "as they were: %2")
                                 .arg(label, e.description);
        return report;
    }
    // Set only after the commit, so the program does not switch to a language the databases failed
    // to take. Without a location from the file name, the vocabulary already in force is loaded
    // again.
    if (!location.isEmpty())
        gVersionLocation = location;
    mduLib::LoadPropertyFile(gDefaultFolder + gVersionLocation, gVocabulary);
    report.ok = true;
    return report;
}

} // namespace cw::mduCartwise
