#pragma once

#include "data/clsDatabase.h"
#include "tables/recipe/RecipeParser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Importing recipe text files into the open recipe book.
//
// A file is cut into recipes by a mapping file (a "Mapping.ini" of the recipes folder, else
// RecipeMapping/Mapping.ini of the ini folder) or, for ".mmf" files, files that name Meal-Master
// and when there is no mapping, by the Meal-Master and labelled-text parser (RecipeParser.h).
//
// Guarantees:
// - A recipe is stored with its classification links, shopping items (and the user products
//   they need) and meal-plan rows in one transaction over the book and the product database:
//   all of it or nothing. Links, items and meal rows hang on the key of the row just inserted,
//   so importing a file twice gives two recipes, each with its own.
// - Nothing stops the import but the user: a recipe that cannot be stored, a part that cannot
//   be read and a file that cannot be opened are reported with file, line and reason, and the
//   import goes on with the next recipe or file.
// - Texts are stored as read ('Tis the Season Pie keeps its apostrophe, "Best Ever" Chili its
//   quotes), a quantity as its leading number and a meal date as a date.

namespace cw::mduRecipe {

struct ImportSetup {
    clsDatabase* book = nullptr;        // the open recipe book
    clsDatabase* product = nullptr;     // the product database
    QString bookPath;                   // the book's file, kept with each meal row
    QString recipesFolder;              // holds "Mapping.ini" and "BadString.txt"
    QString iniFolder;                  // holds RecipeMapping/Mapping.ini
    std::function<void(const QString&)> status;   // the status bar
};

struct FileImport {
    QString file;                       // the full path
    QStringList stored;                 // the names stored, in file order
    QList<recipeimport::ImportProblem> problems;
    bool mapped = false;                // read through a mapping file
    bool stoppedByUser = false;
};

struct ImportReport {
    QList<FileImport> files;
    int storedCount() const;
    // The closing box's text: per file the recipes stored and each skipped part by line.
    QString text() const;
};

// The mapping file the import uses, or empty (names matched without regard to letter case).
QString ImportMappingFile(const ImportSetup& setup);

ImportReport ImportRecipeFile(const ImportSetup& setup, const QString& file);
// Every file of the folder, in name order, each by its full path; the mapping and bad-string
// files of the recipes folder are not recipes.
ImportReport ImportRecipeFolder(const ImportSetup& setup, const QString& folder);

// The closing box ("Loading Recipes").
void ShowImportReport(const ImportReport& report);

} // namespace cw::mduRecipe
