#include "bookadd/Folioseed.h"

#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "lib/HouseholdLock.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibText.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cw::bookadd {

namespace {

int box(const QString& text, MsgButtons buttons = MsgButtons::OK, const QString& title = kTitle,
        MsgIcon icon = MsgIcon::None, int defaultButton = 1)
{
    MessageBox b;
    b.title = title;
    b.text = text;
    b.buttons = buttons;
    b.icon = icon;
    b.defaultButton = defaultButton;
    return messages().show(b);
}

} // namespace

QString SafeFolderName(const QString& bookName)
{
    // The main program's rule for book names: two names that differ only in an invisible
    // character would otherwise land in one folder.
    if (mduLib::HasControlOrFormatCharacter(bookName))
        return QString();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(bookName.size());
    for (const QChar c : bookName)
        name.append(forbidden.contains(c) ? QChar(u'_') : c);
    name = name.trimmed();
    bool onlyDots = true;
    for (const QChar c : name)
        onlyDots = onlyDots && c == u'.';
    return onlyDots ? QString() : name;
}

QString RecipeBookProblem(const QString& bookPath, const QString& password)
{
    // Read only, on read-only connections: the package stays as it came, and a file that fails is
    // never opened as a database of the household.
    if (const QString why = clsDatabase::CheckCopy(bookPath, password); !why.isEmpty())
        return why;
    return mduSchema::RecipeBookProblem(bookPath);
}

QString HouseholdFolder(const QString& installPath)
{
    return QDir::toNativeSeparators(QDir::cleanPath(installPath + QStringLiteral("/..")));
}

bool CopyRecipeBook(const QString& installPath, const QString& packageFolder, const QString& toolFileName,
                    bool keepExisting)
{
    const QDir package(packageFolder);
    const QStringList books = package.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden, QDir::Name);
    if (books.isEmpty()) {
        box(QStringLiteral("The Recipe book has not been found") + QLatin1Char('\n') + QStringLiteral("in ")
            + QDir::toNativeSeparators(package.absolutePath()));
        return false;
    }
    const QString bookName = books.first().chopped(4);
    const QString folderName = SafeFolderName(bookName);
    if (folderName.isEmpty()) {
        box(QStringLiteral("The recipe book name \"%1\" cannot be used as a folder name").arg(bookName),
            MsgButtons::OK, kTitle, MsgIcon::Exclamation);
        return false;
    }
    const QString password = mduLib::InstallDatabasePassword(installPath);
    for (const QString& book : books)
        if (const QString why = RecipeBookProblem(package.filePath(book), password); !why.isEmpty()) {
            box(QStringLiteral("The recipe book was not added: %1 does not open as a recipe book.\n\n%2\n\n"
                               "Nothing was copied. Make the package again with Tools > Make Recipe Book Package "
                               "in the Cartwise it came from.")
                    .arg(book, why),
                MsgButtons::OK, kTitle, MsgIcon::Critical);
            return false;
        }
    const QString recipes = QDir::cleanPath(installPath + QStringLiteral("/../Databases/Recipes"));
    const QString target = recipes + QLatin1Char('/') + folderName + QLatin1Char('/');
    // One level only: the recipe folder above is the main program's.
    if (!QFileInfo(target).isDir()) {
        if (!QDir(recipes).mkdir(folderName)) {
            box(QStringLiteral("The folder %1 could not be made").arg(QDir::toNativeSeparators(target)), MsgButtons::OK, kTitle,
                MsgIcon::Critical);
            return false;
        }
        // The household's folders are its owner's alone.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QStringList failed;
    QStringList kept;
    for (const QString& file : package.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (file == kOldToolName || file == toolFileName)
            continue;
        const QString destination = target + file;
        if (QFileInfo::exists(destination)) {
            if (keepExisting) {
                kept << file;
                continue;
            }
            if (box(QStringLiteral("Do you want to overwrite this file ") + QDir::toNativeSeparators(destination)
                        + QLatin1Char('?'),
                    MsgButtons::YesNo, QStringLiteral("Copy File"), MsgIcon::Question)
                != AnswerYes)
                continue;
            if (!QFile::remove(destination)) {
                failed << file;
                continue;
            }
        }
        // A book is copied as its database, page by page, not as its file: a book padded out to
        // gigabytes (a sparse file, or one a tool grew) adds only the pages it holds.
        const bool copied = books.contains(file) ? clsDatabase::CopyClosedFile(package.filePath(file), destination)
                                                 : QFile::copy(package.filePath(file), destination);
        if (!copied)
            failed << file;
        else
            QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!kept.isEmpty()) {
        box(QStringLiteral("These files are in %1 already and were kept, as Cartwise is open and may be using them:\n%2\n\n"
                           "To replace them, close Cartwise, then run Folioseed in %3 again.")
                .arg(QDir::toNativeSeparators(target), kept.join(QLatin1Char('\n')),
                     QDir::toNativeSeparators(package.absolutePath())),
            MsgButtons::OK, kTitle, MsgIcon::Exclamation);
        return false;
    }
    if (!failed.isEmpty()) {
        box(QStringLiteral("These files could not be copied to %1:\n%2")
                .arg(QDir::toNativeSeparators(target), failed.join(QLatin1Char('\n'))),
            MsgButtons::OK, kTitle, MsgIcon::Critical);
        return false;
    }
    return true;
}

int Main(const QString& packageFolder, const QString& toolFileName)
{
    // The household is the one Cartwise last started on: it is named in the question, so that a
    // person with two households sees which one the book goes to before anything is copied.
    const QString installPath = GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"));
    QString question = QStringLiteral("Do you want to add this recipe book to the current Cartwise?");
    if (!installPath.isEmpty())
        question += QStringLiteral("\n\nHousehold folder: ") + HouseholdFolder(installPath);
    if (box(question, MsgButtons::OKCancel, kTitle, MsgIcon::Question) != AnswerOK)
        return 0;
    if (installPath.isEmpty()) {
        box(QStringLiteral("The Cartwise has not been installed"));
        return 1;
    }
    // The household's recipe folder is written only while no other program works on it: an
    // overwritten book could be the one Cartwise has open.
    HouseholdLock household(installPath + QStringLiteral("/.."));
    // Cartwise keeps the household while it runs and starts this program on a package it made:
    // then the copy goes on beside it.
    bool besideStarter = false;
    if (QFileInfo(installPath + QStringLiteral("/../Databases")).isDir() && !household.Take()
        && !(besideStarter = household.HeldByStarter())) {
        box(HouseholdTakenText(household, QStringLiteral("Folioseed"),
                               QStringLiteral("Close Cartwise, then run Folioseed in %1 again.")
                                   .arg(QDir::toNativeSeparators(packageFolder))),
            MsgButtons::OK, kTitle, MsgIcon::Critical);
        return 1;
    }
    if (!CopyRecipeBook(installPath, packageFolder, toolFileName, besideStarter))
        return 1;
    box(QStringLiteral("The recipe book has been added to the current Cartwise") + QStringLiteral("\n\nHousehold folder: ")
        + HouseholdFolder(installPath));
    return 0;
}

} // namespace cw::bookadd
