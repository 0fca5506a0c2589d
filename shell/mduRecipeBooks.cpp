#include "shell/mduRecipeBooks.h"

#include "data/DatabaseGlobals.h"
#include "data/schema/mduSchema.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    ~RestoreOpenBook()
    {
        gRecipeDatabasePath = m_path;
        gRecipeBookFolder = m_folder;
        if (!OpenRecipeDatabase() && gRecipeDatabase)
            // Without a book to go back to, the new one must not stay open as if it were the household's.
            gRecipeDatabase->CloseDatabase();
    }
    RestoreOpenBook(const RestoreOpenBook&) = delete;
    RestoreOpenBook& operator=(const RestoreOpenBook&) = delete;

private:
    QString m_path;
    QString m_folder;
};

QString templateBook()
{
    for (const QString& candidate : {mduSchema::RecipeTemplateFile(gDatabasesFolder), gDocFolder + QStringLiteral("DishloreNew.dat")})
        if (QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

bool copyOwnerOnly(const QString& from, const QString& to, QFileDevice::Permissions extra = {})
{
    if (!QFile::copy(from, to))
        return false;
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
    return true;
}

} // namespace

QString RecipeBookNameProblem(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Type a name for the recipe book.");
    // The name becomes one folder below the recipes folder; anything that walks elsewhere is refused.
    if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')) || trimmed == QStringLiteral(".")
        || trimmed == QStringLiteral(".."))
        return QStringLiteral("The name \"%1\" cannot name a recipe book: it may not contain / or \\ and may not be . or ..")
            .arg(trimmed);
    for (const QChar ch : trimmed)
        if (ch.category() == QChar::Other_Control)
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

    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("The folder %1 cannot be made. Check that the disk is writable.").arg(folder);
        return result;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString book = folder + name + QStringLiteral(".dat");
    const QString description = gDocFolder + name + QStringLiteral(".rtf");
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
    result.made = true;
    result.folder = folder;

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
