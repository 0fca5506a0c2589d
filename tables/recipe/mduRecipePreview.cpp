/*
 * Fills a rich text template with a recipe's texts and finds the files that go with a recipe: the
 * template and a video. ComposeRecipeRtf takes the template's text, not its path, so the caller
 * reads the file that RecipeTemplateFile names. File lookups ignore letter case.
 */
#include "tables/recipe/mduRecipePreview.h"

#include "lib/mduFiles.h"
#include "lib/mduRtf.h"

#include <QDir>

#include <array>

namespace cw::mduRecipe {
namespace {

// A recipe text as rich text: escaped, each line its own paragraph.
QString paragraphs(const QString& text)
{
    QString flat = text;
    // The pair is replaced before the lone carriage return; the other way round, a Windows line
    // end would become two breaks.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = flat.split(u'\n');
    // Escaping comes before the join, so the paragraph marks added there stay live markup. Empty
    // lines stay as empty paragraphs.
    for (QString& line : lines)
        line = mduRtf::EscapeText(line);
    return lines.join(QStringLiteral("{\\par}"));
}

QString trimmedBlanks(const QString& text)
{
    // Blanks go from both ends; line breaks stay.
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString RecipeTemplateFile(const QString& bookFolder, const QString& docFolder)
{
    // The book's folder wins over the document folder; an empty result means neither has a
    // template.
    for (const QString& folder : {bookFolder, docFolder}) {
        if (folder.isEmpty())
            continue;
        const QString found = mduLib::FindFileIgnoringCase(folder, QStringLiteral("recipe.rtf"));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString ComposeRecipeRtf(const QString& templ, const RecipeTexts& recipe)
{
    const std::array<QPair<QString, QString>, 4> fills = {{
        {QStringLiteral("Recipe Name"), paragraphs(recipe.name)},
        {QStringLiteral("Description"),
         QStringLiteral("Description:{\\par}") + paragraphs(trimmedBlanks(recipe.description))},
        {QStringLiteral("Ingredients"),
         QStringLiteral("Ingredients:{\\par}") + paragraphs(trimmedBlanks(recipe.ingredients))},
        {QStringLiteral("Instruction"),
         QStringLiteral("Instructions:{\\par}") + paragraphs(trimmedBlanks(recipe.instructions))},
    }};
    // Positions are found in the template, never in the output, so a recipe text containing the
    // word Ingredients is not filled again. A missing marker stays at -1 and is passed over.
    std::array<qsizetype, 4> at{};
    for (int i = 0; i < 4; ++i)
        at[i] = templ.indexOf(fills[i].first);
    QString out;
    qsizetype pos = 0;
    for (;;) {
        // Picks the nearest unfilled marker at or after pos, so the template may hold the markers
        // in any order. Only the first occurrence of each is filled.
        int next = -1;
        for (int i = 0; i < 4; ++i)
            if (at[i] >= pos && (next < 0 || at[i] < at[next]))
                next = i;
        if (next < 0)
            break;
        out += templ.mid(pos, at[next] - pos) + fills[next].second;
        pos = at[next] + fills[next].first.size();
        at[next] = -1;
        // A marker that overlapped the one just filled is looked for again after it.
        for (int i = 0; i < 4; ++i)
            if (at[i] >= 0 && at[i] < pos)
                at[i] = templ.indexOf(fills[i].first, pos);
    }
    return out + templ.mid(pos);
}

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(u'\\') && !name.contains(QChar(0));
}

QString RecipeVideoFile(const QString& bookFolder, const QString& recipeName)
{
    const QString name = recipeName.trimmed();
    // A name such as Soup/Stew would point into another folder, so it skips the search and gets
    // the default video.
    if (IsPlainFileName(name)) {
        for (const char* extension : {".avi", ".mov", ".wmv"}) {
            const QString found = mduLib::FindFileIgnoringCase(bookFolder, name + QLatin1String(extension));
            if (!found.isEmpty())
                return found;
        }
    }
    // The default path is returned without checking that the file exists.
    return QDir(bookFolder).filePath(QStringLiteral("cartwise.avi"));
}

} // namespace cw::mduRecipe
