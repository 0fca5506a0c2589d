/*
 * Makes recipe books and lists the ones already there. MakeRecipeBook settles the name and the
 * source files before it touches the disk, copies the template into a fresh folder, then points
 * the global recipe path and folder at the copy so that the caller's import fills it; a guard
 * object turns back to the former book on the way out. The chooser's order comes from opening
 * times in the registry, which RecordRecipeBookOpened writes and ListRecipeBooks reads under the
 * same value name.
 */
#include "shell/mduRecipeBooks.h"

#include "data/DatabaseGlobals.h"
#include "data/schema/mduSchema.h"
#include "lib/mduFiles.h"
#include "lib/mduLibText.h"
#include "shell/ShellGlobals.h"
#include "lib/mduFiles.h"
#include "lib/mduLibDates.h"
#include "platform/Registry.h"
#include "shell/mduCartwise.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace cw::mduCartwise {
namespace {

// Puts the book that was open back in place however the import ends.
class RestoreOpenBook {
public:
    RestoreOpenBook()
        : m_path(gRecipeDatabasePath), m_folder(gRecipeBookFolder)
    {
    }
    // Both globals go back before OpenRecipeDatabase, which takes no path and so depends on them.
    // This runs on every way out of the scope, a thrown exception included.
    ~RestoreOpenBook()
    {
        gRecipeDatabasePath = m_path;
        gRecipeBookFolder = m_folder;
        if (!OpenRecipeDatabase() && gRecipeDatabase)
            // Without a book to go back to, the new one must not stay open as if it were the household's.
            gRecipeDatabase->CloseDatabase();
    }
    // A copy would restore a second time when it is destroyed, so copying is ruled out.
    RestoreOpenBook(const RestoreOpenBook&) = delete;
    RestoreOpenBook& operator=(const RestoreOpenBook&) = delete;

private:
    QString m_path;
    QString m_folder;
};

const QString kBookOpenedKey = QStringLiteral("Recipe Books/Last Open");

// Registry value names may not hold the path separators a book's path is made of.
QString openedValueName(const QString& bookPath)
{
    // The path is made absolute first, so a relative and an absolute spelling of one book share a
    // value. Links are not resolved: a book reached through a symbolic link has a value of its
    // own.
    return QString::fromLatin1(QFileInfo(bookPath).absoluteFilePath().toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

QString templateBook()
{
    // The databases folder goes first; the copy in the document folder serves only when no
    // template file is there.
    for (const QString& candidate : {mduSchema::RecipeTemplateFile(gDatabasesFolder), gDocFolder + QStringLiteral("DishloreNew.dat")})
        if (QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

bool copyOwnerOnly(const QString& from, const QString& to, QFileDevice::Permissions extra = {})
{
    if (!QFile::copy(from, to))
        return false;
    // QFile::copy carries the source's permissions over, so a read-only template would give a book
    // that cannot be written. They are replaced here by owner read and write, plus `extra`.
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
    return true;
}

} // namespace

QString RecipeBookNameProblem(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Only the trimmed name is judged, so a caller must trim as well before building a path from
    // it, as MakeRecipeBook does.
    if (trimmed.isEmpty())
        return QStringLiteral("Type a name for the recipe book.");
    // The name becomes one folder below the recipes folder; anything that walks elsewhere is refused.
    if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')) || trimmed == QStringLiteral(".")
        || trimmed == QStringLiteral(".."))
        return QStringLiteral("The name \"%1\" cannot name a recipe book: it may not contain / or \\ and may not be . or ..")
            .arg(trimmed);
    if (mduLib::HasControlOrFormatCharacter(trimmed))
        return QStringLiteral("The name of a recipe book cannot contain control characters.");
    return QString();
}

NewRecipeBookResult MakeRecipeBook(const NewRecipeBook& request)
{
    NewRecipeBookResult result;
    if (const QString problem = RecipeBookNameProblem(request.name); !problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    const QString name = request.name.trimmed();
    const QString base = request.package ? gRecipePackageFolder : gRecipesFolder;
    const QString folder = QDir(base).filePath(name) + QLatin1Char('/');
    // Besides protecting an existing book, this makes the clean-up after a failed copy harmless:
    // the folder removed there is one this call made.
    if (QFileInfo::exists(folder)) {
        result.error = QStringLiteral("A recipe book named \"%1\" exists already in %2. Choose another name.").arg(name, base);
        return result;
    }
    const QString source = templateBook();
    if (source.isEmpty()) {
        result.error = QStringLiteral("The template book DishloreNew.dat was not found in %1.").arg(gRecipesFolder);
        return result;
    }
    QString bookAdd;
    if (request.package) {
        bookAdd = request.bookAddProgram.isEmpty() ? CompanionProgram(QStringLiteral("Folioseed")) : request.bookAddProgram;
        if (bookAdd.isEmpty() || !QFileInfo(bookAdd).isFile()) {
            result.error = QStringLiteral("The recipe-book program Folioseed was not found beside Cartwise, so no "
                                          "package was made.");
            return result;
        }
    }

    if (!mduLib::MakeOwnerOnlyPath(folder)) {
        result.error = QStringLiteral("The folder %1 cannot be made. Check that the disk is writable.").arg(folder);
        return result;
    }
    const QString book = folder + name + QStringLiteral(".dat");
    const QString description = gDocFolder + name + QStringLiteral(".rtf");
    // `copied` carries the first failure through the later steps. A missing description is no
    // failure, since that file is optional.
    bool copied = copyOwnerOnly(source, book);
    if (copied && QFileInfo(description).isFile())
        copied = copyOwnerOnly(description, folder + name + QStringLiteral(".rtf"));
    if (copied && request.package)
        copied = copyOwnerOnly(bookAdd, folder + QFileInfo(bookAdd).fileName(), QFileDevice::ExeOwner);
    if (!copied) {
        // Half a book would be listed as a book.
        QDir(folder).removeRecursively();
        result.error = QStringLiteral("The files of the new recipe book could not be copied to %1. Check that the "
                                      "disk has room and is writable.").arg(folder);
        return result;
    }
    // Set before the book is opened: if opening fails, the caller gets `made` true together with
    // an error text, so the two must be tested separately.
    result.made = true;
    result.folder = folder;

    // Must stand before the two assignments below, because its constructor saves the globals as
    // they are now. From here each return reopens the former book.
    RestoreOpenBook restore;
    gRecipeDatabasePath = book;
    gRecipeBookFolder = folder;
    if (!OpenRecipeDatabase()) {
        result.error = QStringLiteral("The new recipe book %1 was made but could not be opened.").arg(book);
        return result;
    }
    if (request.import) {
        try {
            result.imported = request.import();
        } catch (const std::exception&) {
            // The import's own boxes have told the user; the book stays, empty, for another try.
            result.imported = false;
        }
    }
    return result;
}

} // namespace cw::mduCartwise

namespace cw::mduCartwise {

void RecordRecipeBookOpened(const QString& bookPath)
{
    // ISODate keeps whole seconds, so two books opened within the same second tie and are listed
    // by path.
    if (!bookPath.isEmpty())
        registry().setValue(kBookOpenedKey, openedValueName(bookPath), mduLib::NowVariant().toString(Qt::ISODate));
}

QList<RecipeBookEntry> ListRecipeBooks(const QString& recipesFolder)
{
    QList<RecipeBookEntry> books;
    const QDir root(recipesFolder);
    // Looks exactly one level down: a book file lying directly in the recipes folder, or two
    // folders deep, is not listed.
    for (const QFileInfo& folder : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(folder.absoluteFilePath());
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            if (file.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) != 0)
                continue;
            RecipeBookEntry book;
            book.shortName = file.fileName();
            book.path = file.absoluteFilePath();
            book.folder = dir.absolutePath() + u'/';
            const std::optional<QString> opened = registry().value(kBookOpenedKey, openedValueName(book.path));
            book.lastOpen = opened ? QDateTime::fromString(*opened, Qt::ISODate) : QDateTime();
            // Covers both a book with no noted opening and a noted text that does not parse as a
            // date.
            if (!book.lastOpen.isValid())
                book.lastOpen = file.lastModified();
            books.append(book);
        }
    }
    std::stable_sort(books.begin(), books.end(), [](const RecipeBookEntry& a, const RecipeBookEntry& b) {
        if (a.lastOpen != b.lastOpen)
            return a.lastOpen > b.lastOpen;
        return a.path < b.path;
    });
    return books;
}

QString RecipeBookDescriptionFile(const QString& bookPath)
{
    const QFileInfo book(bookPath);
    // Only the last extension is dropped: "Soups.v2.dat" gives "Soups.v2", so the search is for
    // "Soups.v2.rtf" and then "Soups.v2.txt".
    const QString stem = book.completeBaseName();
    for (const char* extension : {"rtf", "txt"}) {
        const QString found = mduLib::FindFileIgnoringCase(book.absolutePath(), stem + u'.' + QLatin1String(extension));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString WebLinkInText(const QString& text)
{
    static const QRegularExpression link(QStringLiteral("https?://[^\\s<>]+"));
    const QRegularExpressionMatch m = link.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

} // namespace cw::mduCartwise
