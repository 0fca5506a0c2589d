#pragma once

#include <QString>
#include <QStringList>

// The recipe-book installer that travels inside every recipe-book package: run from the package
// folder, it copies the package's files into a new folder of the installation's recipe books.
// The book's name comes from a file name of the package, so it is outside input: the folder is
// made from it as one plain path component, and a name that cannot give one is refused.

namespace cw::bookadd {

inline const QString kTitle = QStringLiteral("Add Recipe Book");
// The name the installer had in packages of old; it is never copied into a book.
inline const QString kOldToolName = QStringLiteral("Folioseed.exe");

// The book's name as one folder name: separators and characters no folder name may hold become
// "_", outer blanks go. Empty when nothing usable is left (empty, "." or "..", dots alone) and
// when the name holds a control or format character, which the main program refuses too.
QString SafeFolderName(const QString& bookName);

// Why the file at `bookPath` is no recipe book Cartwise can open: damaged, no database of
// Cartwise, made with another database password, or without the recipe tables. Empty when it is
// one. The file is only read.
QString RecipeBookProblem(const QString& bookPath, const QString& password);

// The household an installation path belongs to: the folder above the program folder, which
// holds Databases/ and Program/. Named in the boxes, so that a person with two households sees
// which one the book went to.
QString HouseholdFolder(const QString& installPath);

// The files of `packageFiles` (names in one package folder) that make a recipe book: each book
// (".dat"), the description beside a book (its name with ".rtf" or ".txt") and the book's recipe
// page ("recipe.rtf"), any letter case. The rest goes to `leftOut`: a package carries nothing else
// into the household, however large.
QStringList BookFiles(const QStringList& packageFiles, QStringList* leftOut = nullptr);

// Copies the package's book files into <install path>/../Databases/Recipes/<book>/, asking before
// it overwrites a file; `toolFileName` (the running installer) is passed over and the files
// BookFiles leaves out go to `leftOut`. With `keepExisting` (Cartwise is open on the household) a
// file already there is kept unasked: it may be the book Cartwise has open. Each file is written
// under a hidden name first and checked, and only when every one is whole are they renamed into
// the book's folder: a failure (a full disk) removes what was copied, leaves the folder as it was
// and says why. A large copy shows its progress. True when it got as far as copying and every
// file asked for was copied; false after a box saying why not.
bool CopyRecipeBook(const QString& installPath, const QString& packageFolder, const QString& toolFileName,
                    bool keepExisting = false, QStringList* leftOut = nullptr);

// The whole run with its boxes; returns the program's exit code. Run while another program holds
// the household it refuses, unless that program is Cartwise that started it on a package it made
// (HouseholdLock::HeldByStarter): then it copies beside Cartwise and keeps what is there already.
int Main(const QString& packageFolder, const QString& toolFileName);

} // namespace cw::bookadd
