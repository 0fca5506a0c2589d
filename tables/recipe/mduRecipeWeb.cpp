/*
 * Picks the parts of a recipe out of a web page's text by searching it for marker texts. Each
 * record pairs the name of a part with its marker; ExtractRecipe finds the marker and
 * CutSectionText takes the text from there up to the nearest marker of another key. The searches
 * are plain and case-sensitive, so a marker must match the page exactly.
 */
#include "tables/recipe/mduRecipeWeb.h"

#include "lib/mduFiles.h"
#include "lib/mduLibSettings.h"

#include <QDir>
#include <QRegularExpression>

namespace cw::mduRecipe {

QString AddHttpPrefix(const QString& text)
{
    // Only the first four letters are compared, so a text starting with "https" or "HTTP" is kept
    // as it is.
    return text.left(4).toLower() == QLatin1String("http") ? text : QStringLiteral("http://") + text;
}

QString WebMappingFile(const QString& iniFolder, const QString& domain)
{
    const QString folder = QDir(iniFolder).filePath(QStringLiteral("RecipeMapping"));
    // The domain comes from the page: only a plain host name may name a file.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.-]+$"));
    // The pattern allows dots, so two in a row need a test of their own. A domain that fails
    // either test uses the common mapping.
    if (host.match(domain).hasMatch() && !domain.contains(QLatin1String(".."))) {
        const QString own = mduLib::FindFileIgnoringCase(folder, domain + QStringLiteral(".ini"));
        if (!own.isEmpty())
            return own;
    }
    const QString fallback = mduLib::FindFileIgnoringCase(folder, QStringLiteral("Mapping.ini"));
    // When no mapping is found the expected path is still returned, so the file it names may not
    // exist.
    return fallback.isEmpty() ? QDir(folder).filePath(QStringLiteral("Mapping.ini")) : fallback;
}

namespace {

// n of "Space(n)" (and 1 of "NewLine+Space(1)"); 0 when the value names no terminator.
int terminatorSpaces(const QString& value)
{
    if (value == QLatin1String("NewLine+Space(1)") || value == QLatin1String("Space(1)"))
        return 1;
    for (int n = 2; n <= 10; ++n)
        if (value == QStringLiteral("Space(%1)").arg(n))
            return n;
    return 0;
}

} // namespace

// The section starts with its own marker. It shrinks with each cut and later searches see only
// what is left, so it ends at the nearest marker whatever the order of the records.
QString CutSectionText(const QString& doc, int pos, const QString& key, const SettingsArray& records)
{
    QString section = doc.mid(pos);
    for (const SettingRecord& record : records) {
        if (record.key.isEmpty() || record.key == key)
            continue;
        const int at = section.indexOf(record.value);
        if (at >= 0)
            section.truncate(at);
    }
    const int n = terminatorSpaces(mduLib::GetProperty(QStringLiteral("TerminateChar"), records));
    if (n > 0) {
        const int at = section.indexOf(QStringLiteral("\r\n") + QString(n, u' '));
        if (at >= 0)
            section.truncate(at + 1);
    }
    return section;
}

WebRecipe ExtractRecipe(const QString& doc, const SettingsArray& records)
{
    WebRecipe recipe;
    // Only a marker's first occurrence counts. If several records share a key, the last one found
    // wins, except that descriptions are added up, each after a line break.
    for (const SettingRecord& record : records) {
        const int at = doc.indexOf(record.value);
        if (at < 0)
            continue;
        if (record.key == QLatin1String("Name"))
            recipe.name = CutSectionText(doc, at, record.key, records);
        else if (record.key == QLatin1String("Description"))
            recipe.description += QStringLiteral("\r\n") + CutSectionText(doc, at, record.key, records);
        else if (record.key == QLatin1String("Ingredients"))
            recipe.ingredients = CutSectionText(doc, at, record.key, records);
        else if (record.key == QLatin1String("Instructions"))
            recipe.instructions = CutSectionText(doc, at, record.key, records);
    }
    return recipe;
}

} // namespace cw::mduRecipe
