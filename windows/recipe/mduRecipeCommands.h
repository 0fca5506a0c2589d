#pragma once

#include "tables/recipe/mduRecipe.h"

#include <QProcessEnvironment>
#include <QString>

#include <functional>

// The menu commands over recipe books: Open > "Recipe" (the book list), Import > "Recipe",
// Import > "New Recipe Book" and Tools > "Make Recipe Book Package".

namespace cw::mduRecipeCommands {

// The import's setup for the open book and the program's folders; the status bar shows progress.
mduRecipe::ImportSetup CurrentImportSetup();

// Import > "Recipe": one file or every file of a folder into the open book, and the closing box.
// With two books or more the chooser of Open > "Recipe" comes first and the import goes on from
// its Open, into the book opened there; Cancel or closing it imports nothing. Refused while a
// year's databases are open (they are kept as they were). True when an import ran before the
// command returned: with the chooser it runs later, or never.
bool ImportRecipes();

// Open > "Recipe": the chooser, or with fewer than two books the recipe window directly.
void OpenRecipeBooks();

// Import > "New Recipe Book" (package false) and Tools > "Make Recipe Book Package" (true).
void NewRecipeBook(bool package);

// What the commands hand over to the windows they do not know: the recipe window (reload on
// the open book and come up) and the start of a package's book-adding program. Set by the
// window registration; tests replace them.
struct Hooks {
    std::function<void()> showRecipeWindow;
    // Starts `program` in `folder` with `environment` (which names Cartwise as its starter).
    std::function<bool(const QString& program, const QString& folder, const QProcessEnvironment& environment)> startProgram;
    // The new-book dialog; returns the name or empty when cancelled.
    std::function<QString()> askNewBookName;
    // The book-adding program a package carries; empty: the one installed beside Cartwise.
    QString bookAddProgram;
};
Hooks& hooks();

} // namespace cw::mduRecipeCommands
