#include "bookadd/Folioseed.h"

#include "data/DatabaseFiles.h"
#include "data/HouseholdCopy.h"
#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "lib/HouseholdLock.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibText.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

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

QStringList BookFiles(const QStringList& packageFiles, QStringList* leftOut)
{
    QStringList books;
    for (const QString& file : packageFiles)
        if (file.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
            books << file;
    QStringList named;
    for (const QString& file : packageFiles) {
        bool part = books.contains(file) || file.compare(QLatin1String("recipe.rtf"), Qt::CaseInsensitive) == 0;
        for (const QString& book : std::as_const(books))
            for (const char* description : {".rtf", ".txt"})
                part = part || file.compare(book.chopped(4) + QLatin1String(description), Qt::CaseInsensitive) == 0;
        if (part)
            named << file;
        else if (leftOut)
            *leftOut << file;
    }
    return named;
}

namespace {

constexpr qint64 kLargeCopy = 8LL * 1024 * 1024;
constexpr int kProgressSteps = 1000;

// One file of the package on its way into the book's folder: written under a hidden name in the
// recipe folder first, which neither the book list nor a backup reads, and renamed into the
// book's folder once every file is there and checked.
struct Copy {
    QString file;
    QString source;
    QString hidden;
    QString destination;
    bool book = false;
    qint64 size = 0;
};

void removeCopies(const QList<Copy>& copies)
{
    for (const Copy& copy : copies) {
        QFile::remove(copy.hidden);
        // What the engine may have left beside a book's copy.
        QFile::remove(copy.hidden + QStringLiteral("-journal"));
    }
}

QString listed(const QStringList& files)
{
    // A package may hold thousands of files: the box names the first few.
    constexpr int kNamed = 10;
    QStringList lines = files.mid(0, kNamed);
    if (files.size() > kNamed)
        lines << QStringLiteral("and %1 more").arg(files.size() - kNamed);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool CopyRecipeBook(const QString& installPath, const QString& packageFolder, const QString& toolFileName,
                    bool keepExisting, QStringList* leftOut)
{
    const QDir package(packageFolder);
    const QStringList books = package.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden, QDir::Name);
    if (books.isEmpty()) {
        box(QStringLiteral("The Recipe book has not been found") + QLatin1Char('\n') + QStringLiteral("in ")
                + QDir::toNativeSeparators(package.absolutePath()),
            MsgButtons::OK, kTitle, MsgIcon::Exclamation);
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

    // The tool itself is no part of the book; what the format does not name is left out and said.
    QStringList packageFiles = package.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    packageFiles.removeAll(kOldToolName);
    packageFiles.removeAll(toolFileName);
    QStringList notNamed;
    const QStringList named = BookFiles(packageFiles, &notNamed);
    if (leftOut)
        *leftOut = notNamed;

    QList<Copy> copies;
    QStringList kept;
    for (const QString& file : named) {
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
        }
        const QString hidden = recipes + QStringLiteral("/.adding-%1-%2").arg(QCoreApplication::applicationPid()).arg(copies.size());
        copies.append({file, package.filePath(file), hidden, destination, books.contains(file),
                       QFileInfo(package.filePath(file)).size()});
    }

    // A large copy shows how far it is; a book counts by its pages, a padded one by its size on disk.
    qint64 totalBytes = 0;
    for (const Copy& copy : std::as_const(copies))
        totalBytes += copy.size;
    std::unique_ptr<IProgressTask> task;
    if (totalBytes >= kLargeCopy)
        task = progress().start({.title = kTitle, .label = QStringLiteral("Copying the recipe book..."), .total = kProgressSteps});
    qint64 bytesBefore = 0;
    const auto told = [&](qint64 bytes) {
        if (task)
            task->step(int(double(bytesBefore + bytes) * kProgressSteps / double(std::max<qint64>(totalBytes, 1))));
    };

    // Every file is copied and checked before any is put in place: a failure leaves the recipe
    // folder as it was, with no half book in it that the book list or a backup would read.
    const auto fail = [&](const Copy& copy, const QString& why, bool refused) {
        removeCopies(copies);
        task.reset();
        box(QStringLiteral("The recipe book was not added: %1 could not be copied to %2.\n\n%3")
                .arg(copy.file, QDir::toNativeSeparators(target),
                     refused ? why : why + QStringLiteral("\n\nNothing was copied.")),
            MsgButtons::OK, kTitle, MsgIcon::Critical);
        return false;
    };
    for (const Copy& copy : std::as_const(copies)) {
        if (task)
            task->setLabel(QStringLiteral("Copying %1...").arg(copy.file));
        removeCopies({copy});   // left by a run that was cut off
        // A book is copied as its database, page by page, not as its file: a book padded out to
        // gigabytes (a sparse file, or one a tool grew) adds only the pages it holds.
        const std::optional<DataError> failed =
            copy.book ? data::CopyDatabaseInto(copy.source, copy.hidden,
                                               [&](qint64 done, qint64 total) { told(total > 0 ? copy.size * done / total : 0); })
                      : data::CopyFileInto(copy.source, copy.hidden, told);
        if (failed) {
            const bool refused = failed->number == kDiskFullError || failed->number == kReadOnlyError
                                 || failed->number == kFolderGoneError;
            return fail(copy, failed->description, refused);
        }
        bytesBefore += copy.size;
        told(0);
    }
    for (const Copy& copy : std::as_const(copies)) {
        const QString why = copy.book ? RecipeBookProblem(copy.hidden, password)
                            : QFileInfo(copy.hidden).size() != copy.size
                                ? QStringLiteral("The copy holds %1 bytes of %2.").arg(QFileInfo(copy.hidden).size()).arg(copy.size)
                                : QString();
        if (!why.isEmpty())
            return fail(copy, QStringLiteral("The copy did not check out: %1").arg(why), false);
    }
    task.reset();

    // One level only: the recipe folder above is the main program's.
    if (!copies.isEmpty() && !QFileInfo(target).isDir()) {
        if (!QDir(recipes).mkdir(folderName)) {
            removeCopies(copies);
            box(QStringLiteral("The folder %1 could not be made").arg(QDir::toNativeSeparators(target)), MsgButtons::OK, kTitle,
                MsgIcon::Critical);
            return false;
        }
        // The household's folders are its owner's alone.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QStringList failed;
    for (const Copy& copy : std::as_const(copies)) {
        // A rename within one disk puts the whole file in place, over the one the person agreed to replace.
        if (std::rename(QFile::encodeName(copy.hidden).constData(), QFile::encodeName(copy.destination).constData()) != 0) {
            QFile::remove(copy.hidden);
            failed << copy.file;
        }
    }
    // Both folders changed: the copies left the recipe folder for the book's.
    clsDatabase::SyncToDisk(target);
    clsDatabase::SyncToDisk(recipes);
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
        box(QStringLiteral("The Cartwise has not been installed"), MsgButtons::OK, kTitle, MsgIcon::Exclamation);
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
    QStringList leftOut;
    if (!CopyRecipeBook(installPath, packageFolder, toolFileName, besideStarter, &leftOut))
        return 1;
    QString added = QStringLiteral("The recipe book has been added to the current Cartwise") + QStringLiteral("\n\nHousehold folder: ")
                    + HouseholdFolder(installPath);
    if (!leftOut.isEmpty())
        added += QStringLiteral("\n\nThese files of the package are no part of a recipe book and were not copied:\n") + listed(leftOut);
    box(added, MsgButtons::OK, kTitle, MsgIcon::Information);
    return 0;
}

} // namespace cw::bookadd
