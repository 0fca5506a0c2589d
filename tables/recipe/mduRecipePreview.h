#pragma once

#include <QString>

// The recipe's printable document: a rich-text template ("recipe.rtf") with the markers
// "Recipe Name", "Description", "Ingredients" and "Instruction" where the recipe's parts go.

namespace cw::mduRecipe {

struct RecipeTexts {
    QString name;
    QString description;    // plain texts
    QString ingredients;
    QString instructions;
};

// The template of the open book's folder, else of the program's Doc folder, its name matched
// without regard to letter case; empty when neither holds one.
QString RecipeTemplateFile(const QString& bookFolder, const QString& docFolder);

// The template with the first occurrence of each marker filled, in one pass over the template:
// an inserted text is never searched for a later marker. Texts are escaped for rich text (a
// brace or backslash stays a character) and each line break becomes a paragraph mark.
QString ComposeRecipeRtf(const QString& templ, const RecipeTexts& recipe);

// One file-name component: not empty, not "." or "..", no separator and no NUL, so a name
// typed by the user never reaches another folder.
bool IsPlainFileName(const QString& name);

// The recipe's video beside the book: the recipe's name with ".avi", ".mov" or ".wmv", in that
// order, matched without regard to letter case; else the book's "cartwise.avi". A name that is
// not one plain file name (a separator, "." or "..") names no video of its own.
QString RecipeVideoFile(const QString& bookFolder, const QString& recipeName);

} // namespace cw::mduRecipe
