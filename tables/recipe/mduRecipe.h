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
// - One transaction over the book and the product database holds the whole import (one file
//   or a folder): it is committed at the end, and a cancel or a failed commit takes back every
//   recipe the import stored, so a household never keeps half an import. Inside it each recipe
//   is stored with its classification links, shopping items (and the user products they need)
//   and meal-plan rows as one step: a recipe whose write fails leaves nothing of itself and
//   the next one is stored. Links, items and meal rows hang on the key of the row just
//   inserted, so importing a file twice gives two recipes, each with its own.
// - Only the user stops the import: a recipe that cannot be stored, a part that cannot be read,
//   a recipe in doubt and a file that cannot be opened are reported with file, line and
//   reason, and the import goes on with the next recipe or file.
// - Texts are stored as read ('Tis the Season Pie keeps its apostrophe, "Best Ever" Chili its
//   quotes), a quantity as its leading number and a meal date as a date.
// - The time is linear in the files' size: each file is read once, line by line.

namespace cw::mduRecipe {

struct ImportSetup {
    clsDatabase* book = nullptr;        // the open recipe book
    clsDatabase* product = nullptr;     // the product database
    QString bookPath;                   // the book as each meal row stores it (mduLib::StoredBookPath)
    QString recipesFolder;              // holds "Mapping.ini" and "BadString.txt"; meal rows store books relative to it
    QString iniFolder;                  // holds RecipeMapping/Mapping.ini
    std::function<void(const QString&)> status;   // the status bar
    // Told, now and then, how many bytes of the import's files have been read of how many;
    // answers false to cancel, which takes back everything the import stored.
    std::function<bool(qint64 done, qint64 total)> progress;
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
    bool cancelled = false;             // by the user: nothing was kept
    QString failure;                    // why nothing was kept, when the import's write failed
    bool refused = false;               // the failure is the disk's or folder's, said with what to do
    int storedCount() const;
    // The closing box's text: per file the recipes stored and each skipped or doubtful part by
    // line; for an import that kept nothing, why.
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

// A progress callback for ImportSetup that shows the import in the program's progress dialog
// (titled "Loading Recipes", counting kilobytes, with Cancel), opened at the first report and
// closed when the callback is destroyed or the count reaches the end.
std::function<bool(qint64 done, qint64 total)> ProgressInDialog();

} // namespace cw::mduRecipe
