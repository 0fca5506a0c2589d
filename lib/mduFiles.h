#pragma once

#include <QDate>
#include <QString>

// Folders and files of the installation: the checks and copies the settings files and the
// start-up need, and the removal of old database backup sets.

namespace cw::mduLib {

// Creates the folder when nothing of that name exists; only the last level is made. False on failure.
bool EnsureFolder(const QString& path);
// Makes the folder and every missing folder above it, each readable by its owner only (the
// household's data must not become readable to others through a level made on the way). True
// when the folder exists afterwards.
bool MakeOwnerOnlyPath(const QString& path);
// The path is trimmed; true when it is not empty and names an existing file.
bool FileExists(const QString& path);
// The existing file `relativePath` (one or more "/"-separated names) below `folder`, each name
// matched without regard to letter case, the exact spelling first: files copied from other
// systems arrive as "MAPPING.INI" or "Recipe.RTF". Empty when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& relativePath);
// A recipe book as a meal row stores it: the book's file relative to the household's recipe folder,
// with "/" ("Dishlore/Dishlore.dat"), when the file lies below that folder, so that the household
// reads its own books wherever its folder is (restored elsewhere, on a new computer, in a renamed
// home); any other file by its full path.
QString StoredBookPath(const QString& bookFile, const QString& recipesFolder);
// The book file a stored book names: a relative path below `recipesFolder`, a full path as it stands.
QString BookFileOfStored(const QString& stored, const QString& recipesFolder);
// The stored form of a full path that earlier versions kept for a recipe book: the book's file
// relative to `recipesFolder` ("Dishlore/Dishlore.dat") when the full path leads into that folder,
// the household's own, also through a link. Empty for any other text: a book of another folder,
// even another household's recipe folder, is no book of this household's and stays as it is.
QString HouseholdBookOfFullPath(const QString& fullPath, const QString& recipesFolder);
// Deletes the file when it exists; false only when an existing file could not be deleted.
bool DeleteFileIfExists(const QString& path);
// Deletes every file in the folder, then the folder; failures are ignored, so a folder that
// still holds sub-folders stays.
void DeleteFolder(const QString& path);
// Kind 4: the file's last-modified date and time in the locale's general date format; empty
// for any other kind, an empty path or a missing file.
QString FileDateText(const QString& path, int kind);
// Copies source over target. With confirm and an existing target the user is asked first
// ("Copy File"); No returns false and leaves the target alone. A failure shows the error box.
bool CopyFileConfirm(const QString& source, const QString& target, bool confirm);

// A save dialog titled `title`, starting at `proposed`, for a text file; a name chosen without
// extension gets ".txt". The text is written as the program writes text files (TextFileIo); a
// failed write is told in a box: `what` (say "The recipe") " could not be written to <path>.".
// The path written, or empty when the user cancelled or the write failed.
QString SaveTextToChosenFile(const QString& title, const QString& proposed, const QString& text, const QString& what);

// Removes the backup sets older than the keeping period: a unit letter "d", "m" or "y" followed
// by a whole count of at least 1 ("m3" keeps three months). A period that does not read that
// way removes nothing and answers false. Today comes from the program clock.
bool PurgeOldBackups(const QString& period);
// Removes every dated backup set in gDatabaseBackupFolder created on a day before the cut-off.
// The "Original" folder (the copies the preferences window restores from) is never a backup set,
// and a linked folder is never followed. Returns the number of sets removed.
int DeleteBackupsBefore(const QDate& cutoff);

// The date a backup set was made: its creation time where the file system keeps one, else its
// last change, whichever is earlier.
QDate BackupSetDate(const QString& folder);

} // namespace cw::mduLib
