#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// Making a recipe book: a folder of its own with a copy of the template book, filled by the
// recipe import while it is the open book. A package is the same book made in the recipe-package
// folder with the book-adding program beside it, ready to be carried to another computer.
//
// Guarantees:
// - The book's name is one plain folder name: a name that would reach outside the recipes (or
//   package) folder is refused before anything is made, and an existing book is never written over.
// - Whatever the import does, the book that was open before is the open book again afterwards.

namespace cw::mduCartwise {

// Empty when `name` can name a book folder, else the sentence that says why not.
QString RecipeBookNameProblem(const QString& name);

struct NewRecipeBook {
    QString name;                 // the book's name, typed by the user
    bool package = false;         // a recipe-book package instead of a book of this household
    // Fills the new book while it is gRecipeDatabase; false when the import failed or did not run.
    std::function<bool()> import;
    // The book-adding program copied into a package; empty: the one beside Cartwise.
    QString bookAddProgram;
};

struct NewRecipeBookResult {
    bool made = false;            // the folder, book file and description are in place
    bool imported = false;        // the import ran and succeeded
    QString folder;               // the new book's folder, ending with "/"
    QString error;                // a sentence for the user when the book was not made
};

NewRecipeBookResult MakeRecipeBook(const NewRecipeBook& request);

// One book of the chooser.
struct RecipeBookEntry {
    QString shortName;    // the book file's name
    QString path;         // the book file
    QDateTime lastOpen;   // when the program last opened it, else the file's last change
    QString folder;       // the book's folder, ending with "/"
};

// Every ".dat" file (any letter case) of each sub-folder of `recipesFolder`, the most recently
// opened first; books of equal date by path. Access times are not kept reliably on every file
// system, so the program notes when it opens a book (RecordRecipeBookOpened).
QList<RecipeBookEntry> ListRecipeBooks(const QString& recipesFolder);
void RecordRecipeBookOpened(const QString& bookPath);
// The description beside a book: the book's path with its extension replaced by "rtf", else
// "txt" (a "." in a folder name plays no part); empty when neither exists.
QString RecipeBookDescriptionFile(const QString& bookPath);
// The first "http://" or "https://" address in the text, up to a blank or a line end; a closing
// ">" of an address written between angle brackets is not part of it. Empty when none.
QString WebLinkInText(const QString& text);

} // namespace cw::mduCartwise
