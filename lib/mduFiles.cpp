/*
 * Makes, finds, copies and deletes files and folders, turns recipe book paths into their stored
 * form and back, and clears out old backup sets. PurgeOldBackups reads a period into a cut-off
 * date and hands it to DeleteBackupsBefore, which dates the sets through BackupSetDate.
 * StoredBookPath and BookFileOfStored are a pair and need the same recipes folder to give back the
 * same file. Nothing is remembered between calls; the backup folder is read from
 * gDatabaseBackupFolder. Only CopyFileConfirm and SaveTextToChosenFile speak to the user.
 */
#include "lib/mduFiles.h"

#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/TextFileIo.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace cw::mduLib {

bool EnsureFolder(const QString& path)
{
    QFileInfo info(path);
    // exists() follows a link, so a link whose target is gone has to be asked for separately: it
    // already takes the name.
    if (info.exists() || info.isSymLink())
        return true;
    return QDir().mkdir(path);
}

bool MakeOwnerOnlyPath(const QString& path)
{
    QStringList missing;
    QString level = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Climbs until a level exists. With only /home/a there, /home/a/x/y leaves "/home/a/x",
    // "/home/a/x/y" in the list, outermost first, which is the order mkdir needs. A root is its
    // own parent, which ends the climb.
    while (!QFileInfo::exists(level)) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).absolutePath();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        // A failed mkdir is forgiven when the folder is there by now, as when another process made
        // it meanwhile. Folders that existed before the climb keep their permissions.
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QFileInfo(path).isDir();
}

bool FileExists(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return false;
    const QFileInfo info(p);
    return info.exists() && info.isFile();
}

QString FindFileIgnoringCase(const QString& folder, const QString& relativePath)
{
    if (folder.isEmpty() || relativePath.isEmpty())
        return QString();
    const QStringList names = relativePath.split(u'/', Qt::SkipEmptyParts);
    QString at = QDir::cleanPath(folder);
    for (int i = 0; i < names.size(); ++i) {
        const bool last = i == names.size() - 1;
        const QString& name = names[i];
        // ".." or "." would leave the folder the caller meant.
        if (name == QLatin1String("..") || name == QLatin1String("."))
            return QString();
        const QFileInfo exact(at + u'/' + name);
        // Every name but the last must be a folder and the last a file, so a folder bearing the
        // file's name is no match.
        if (exact.exists() && (last ? exact.isFile() : exact.isDir())) {
            at = exact.filePath();
            continue;
        }
        const QDir dir(at);
        // Sorted by name, so that of several spellings differing in case the choice does not
        // depend on the disk's order.
        const QStringList entries = dir.entryList(last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        if (match.isEmpty())
            return QString();
        at = dir.filePath(match);
    }
    return at;
}

QString StoredBookPath(const QString& bookFile, const QString& recipesFolder)
{
    if (bookFile.trimmed().isEmpty() || recipesFolder.isEmpty())
        return bookFile;
    const QString file = QDir::cleanPath(QFileInfo(bookFile).absoluteFilePath());
    const QString relative = QDir(QDir::cleanPath(QFileInfo(recipesFolder).absoluteFilePath())).relativeFilePath(file);
    // A relative path that climbs out, or one that stays absolute because the file is on another
    // drive, means the book lies elsewhere. With /h/Recipes as folder, /h/Recipes/A/a.dat gives
    // "A/a.dat", while /h/Other/b.dat gives "../Other/b.dat" and is kept in full.
    if (relative.isEmpty() || relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
        return file;
    return relative;
}

QString BookFileOfStored(const QString& stored, const QString& recipesFolder)
{
    if (stored.trimmed().isEmpty() || QDir::isAbsolutePath(stored) || recipesFolder.isEmpty())
        return stored;
    return QDir::cleanPath(QDir(recipesFolder).filePath(stored));
}

namespace {

// The path of `file` below `folder`, both cleaned; empty when it lies elsewhere.
QString pathBelow(const QString& file, const QString& folder)
{
    const QString relative = QDir(QDir::cleanPath(folder)).relativeFilePath(QDir::cleanPath(file));
    // The slash in "../" matters: a folder whose name merely begins with two dots still counts as
    // below.
    if (relative.isEmpty() || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative))
        return QString();
    return relative;
}

} // namespace

QString HouseholdBookOfFullPath(const QString& fullPath, const QString& recipesFolder)
{
    // A relative path would be resolved against the current folder and could match by accident.
    if (!QDir::isAbsolutePath(fullPath) || !QDir::isAbsolutePath(recipesFolder))
        return QString();
    const QString below = pathBelow(fullPath, recipesFolder);
    if (!below.isEmpty())
        return below;
    // The same folder reached through a link (a home on another disk): both are compared where
    // they lead, which only a file and folder that exist can tell.
    const QString folder = QFileInfo(recipesFolder).canonicalFilePath();
    const QString file = QFileInfo(fullPath).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, and such a book counts as none of
    // the household's.
    return folder.isEmpty() || file.isEmpty() ? QString() : pathBelow(file, folder);
}

bool DeleteFileIfExists(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return true;
    return QFile::remove(path);
}

void DeleteFolder(const QString& path)
{
    QDir dir(path);
    // An empty path would make QDir stand for the current folder, whose files would then be
    // deleted.
    if (path.isEmpty() || !dir.exists())
        return;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        // Some systems refuse to delete a read-only file, so the owner's write permission is added
        // first.
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        file.remove();
    }
    QDir().rmdir(path);
}

QString FileDateText(const QString& path, int kind)
{
    if (path.isEmpty() || kind != 4)
        return QString();
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    // The general date format: the short date (four-digit year) and the long time.
    const QDateTime modified = info.lastModified();
    return vb::ShortDateText(modified.date()) + u' ' + vb::LongTimeText(modified.time());
}

bool CopyFileConfirm(const QString& source, const QString& target, bool confirm)
{
    if (confirm && QFileInfo::exists(target)) {
        const int answer = messages().show({.title = QStringLiteral("Copy File"),
                                            .text = QStringLiteral("Do you want to overwrite this file ") + target + u'?',
                                            .icon = MsgIcon::None,
                                            .buttons = MsgButtons::YesNo});
        if (answer != AnswerYes)
            return false;
    }
    QString reason;
    QFile in(source);
    // Written through a save file, so a failed copy never leaves the target half written.
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        reason = in.errorString();
    } else if (!out.open(QIODevice::WriteOnly)) {
        reason = out.errorString();
    } else {
        QByteArray chunk;
        // An empty chunk means either the end or a read error; in.error() tells them apart after
        // the loop. A short write needs no flag here, as commit() then fails by itself.
        while (!(chunk = in.read(1 << 20)).isEmpty()) {
            if (out.write(chunk) != chunk.size())
                break;
        }
        if (in.error() != QFileDevice::NoError)
            out.cancelWriting();
        if (!out.commit())
            reason = out.errorString().isEmpty() ? in.errorString() : out.errorString();
    }
    // The reason doubles as the failure flag: it stays empty only when the copy was committed.
    if (reason.isEmpty())
        return true;
    // 75 is the run time's number for a path or file that could not be used.
    MduAppMsgBox::ShowError(ErrorInfo{.number = 75, .source = QStringLiteral("Cartwise"), .description = reason},
                            QStringLiteral("Copy File"),
                            QStringLiteral("Copy file ") + source + QStringLiteral(" to ") + target + QStringLiteral(" Failed"));
    return false;
}

bool PurgeOldBackups(const QString& period)
{
    const QString p = period.trimmed();
    if (p.size() < 2)
        return false;
    bool ok = false;
    // The unit is the first character and the rest is trimmed, so "M 3" reads like "m3". On 15 May
    // that gives a cut-off of 15 February.
    const int count = p.mid(1).trimmed().toInt(&ok);
    if (!ok || count < 1)
        return false;
    const QDate now = today();
    QDate cutoff;
    switch (p[0].toLower().unicode()) {
    case u'd': cutoff = now.addDays(-count); break;
    case u'm': cutoff = now.addMonths(-count); break;
    case u'y': cutoff = now.addYears(-count); break;
    default: return false;
    }
    if (!cutoff.isValid())
        return false;
    DeleteBackupsBefore(cutoff);
    // True means the period was understood, even when no set was old enough or one could not be
    // removed.
    return true;
}

QDate BackupSetDate(const QString& folder)
{
    const QFileInfo info(folder);
    QDateTime when = info.lastModified();
    const QDateTime born = info.birthTime();
    // The earlier date wins because either can be too late: adding a file renews the last change,
    // and copying a folder can renew its creation time.
    if (born.isValid() && (!when.isValid() || born < when))
        when = born;
    return when.date();
}

int DeleteBackupsBefore(const QDate& cutoff)
{
    if (gDatabaseBackupFolder.isEmpty() || !cutoff.isValid())
        return 0;
    const QDir root(gDatabaseBackupFolder);
    int removed = 0;
    const QFileInfoList sets = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& set : sets) {
        if (set.isSymLink() || set.fileName().compare(QStringLiteral("Original"), Qt::CaseInsensitive) == 0)
            continue;
        const QDate made = BackupSetDate(set.absoluteFilePath());
        // A set made on the cut-off day stays: for a cut-off of 15 February, one of the 14th gives
        // 1 and goes, one of the 15th gives 0. A set without a readable date stays too.
        if (!made.isValid() || made.daysTo(cutoff) <= 0)
            continue;
        // Read-only copies go too: a backup set is removed whole or not at all.
        QDirIterator it(set.absoluteFilePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::WriteOwner);
        }
        if (QDir(set.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QString SaveTextToChosenFile(const QString& title, const QString& proposed, const QString& text, const QString& what)
{
    FileRequest request;
    request.title = title;
    request.folder = proposed;
    request.filter = QStringLiteral("Text files (*.txt)");
    request.save = true;
    QString path = messages().chooseFile(request);
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    QString lines = text;
    // Windows line ends are reduced first, or each split line would keep a stray carriage return.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (textio::WriteLinesAtomically(path, lines.split(QLatin1Char('\n'))))
        return path;
    messages().show({.title = title,
                     .text = what + QStringLiteral(" could not be written to %1.").arg(QDir::toNativeSeparators(path)),
                     .icon = MsgIcon::Exclamation});
    return QString();
}

} // namespace cw::mduLib
