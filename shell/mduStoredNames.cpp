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

int translateDatabase(clsDatabase& db, const QHash<QString, QString>& translations)
{
    int changed = 0;
    Transaction transaction({&db});
    for (const QString& table : ownTables(db)) {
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
                if (stored.typeId() != QMetaType::QString)
                    continue;
                const auto found = translations.constFind(lookupKey(stored.toString()));
                if (found == translations.constEnd() || found.value() == stored.toString())
                    continue;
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
    transaction.commit();
    return changed;
}

// The short way of the update step: the record with the key 1, added when it is missing.
void writeSystem(const QString& versionLocation)
{
    std::unique_ptr<Recordset> rs = gProductDatabase->OpenRecordSetOrThrow(QStringLiteral("System"), dbOpenTable);
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {1});
    if (rs->NoMatch()) {
        rs->AddNew();
        rs->SetField(QStringLiteral("SystemID"), 1);
    } else {
        rs->Edit();
    }
    if (!versionLocation.isEmpty())
        rs->SetField(QStringLiteral("VersionLocation"), versionLocation);
    rs->SetField(QStringLiteral("LastUpdateDate"), appClock().now());
    rs->Update();
}

} // namespace

QString VersionLocationOfTranslationFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.startsWith(QLatin1String("DB")) ? name.mid(2) : QString();
}

TranslationReport TranslateStoredNames(const QString& translationFile)
{
    TranslationReport report;
    QHash<QString, QString> translations;
    if (translationFile.isEmpty() || !readTranslations(translationFile, translations)) {
        report.error = QStringLiteral("The translation file %1 cannot be read.").arg(translationFile);
        return report;
    }
    const QList<QPair<clsDatabase*, QString>> databases = {{gProductDatabase, QStringLiteral("product")},
                                                           {gBankDatabase, QStringLiteral("accounts")},
                                                           {gLedgerDatabase, QStringLiteral("ledger")},
                                                           {gRecipeDatabase, QStringLiteral("recipe book")}};
    for (const auto& [db, label] : databases) {
        if (!db || !db->IsOpen())
            continue;
        try {
            report.valuesChanged += translateDatabase(*db, translations);
        } catch (const DataError& e) {
            report.error = QStringLiteral("The names of the %1 database were not translated, so it was left as it "
                                          "was: %2")
                               .arg(label, e.description);
            return report;
        }
    }
    const QString location = VersionLocationOfTranslationFile(translationFile);
    try {
        if (gProductDatabase && gProductDatabase->IsOpen())
            writeSystem(location);
    } catch (const DataError& e) {
        report.error = QStringLiteral("The names were translated, but the settings record could not be written: %1")
                           .arg(e.description);
        return report;
    }
    if (!location.isEmpty())
        gVersionLocation = location;
    mduLib::LoadPropertyFile(gDefaultFolder + gVersionLocation, gVocabulary);
    report.ok = true;
    return report;
}

} // namespace cw::mduCartwise
