#pragma once

#include "lib/SettingsArray.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Recipe text cut into recipes, with no database in sight: the readers get one line at a time
// and hand each finished recipe and each part they had to skip to their sinks, so a file of any
// size is read in one pass, and the fuzz target and the tests drive them on bytes alone.
//
// Two readers:
// - RecipeTextParser: Meal-Master exports and plainly labelled recipe text ("Title:",
//   "Ingredients:", ...), with the Meal-Master column rules for ingredient lines.
// - MappedRecipeReader: text cut by a mapping file's labels (key=label per line).
//
// Both guarantee that text never joins a recipe it does not belong to: a name line starts a
// fresh recipe, and in Meal-Master files the header and end lines bound a recipe, so what lies
// between two recipes is reported and dropped, never glued to either.

namespace cw::recipeimport {

// The classification tables a recipe links to, in the order the lists are kept.
inline constexpr std::array<const char*, 5> kClassTables = {"Cuisine", "Course", "CookingMethod", "SeasonOccasion",
                                                            "SpecialDiet"};

struct ParsedRecipe {
    QString name;
    QString description;
    QString ingredients;
    QString instructions;
    std::array<QStringList, 5> classes;   // names per kClassTables entry, trimmed, none empty
    QString shoppingItems;                // mapped files only: "product,qty,unit,category,..."
    QString mealItems;                    // mapped files only: "date,meal type,..."
    int line = 0;                         // where the recipe starts in the file
};

struct ImportProblem {
    int line = 0;       // 0 when the problem concerns the whole file
    QString reason;
};

using RecipeSink = std::function<void(ParsedRecipe&& recipe)>;
using ProblemSink = std::function<void(ImportProblem&& problem)>;

// The line with tabs expanded to stops of eight columns, so the column rules of ingredient
// lines see the columns a reader sees.
QString ExpandTabs(const QString& line);

// "BadString.txt": its non-empty lines joined end to end and cut at commas; the text after the
// last comma is not a bad string.
QStringList BadStringsFromLines(const QStringList& lines);

class RecipeTextParser {
public:
    RecipeTextParser(QStringList badStrings, RecipeSink recipes, ProblemSink problems);
    void addLine(const QString& rawLine, int lineNumber);
    // Stores the recipe in hand at the end of the text.
    void finish();

private:
    enum Section { None = 0, Name = 1, Description = 2, Ingredients = 3, Instructions = 4, FirstClass = 6 };
    void readOne(const QString& line, int lineNumber);
    void readLine(const QString& line, int lineNumber);
    void addIngredientLine(const QString& line);
    bool fitsLayout(QStringView line);
    void flushColumns();
    void closeRecipe(int lineNumber, bool endLineSeen);
    void reset(int lineNumber);
    bool isBadLine(const QString& line) const;
    void appendClasses(int classIndex, const QString& text);

    QStringList m_badStrings;
    RecipeSink m_recipes;
    ProblemSink m_problems;
    ParsedRecipe m_current;
    int m_section = None;
    bool m_ingredientMark = false;
    bool m_instructionMark = false;
    bool m_fromHeader = false;    // the recipe began at a Meal-Master header line
    bool m_template = false;      // a line of the recipe holds "<% ... %>" placeholders
    int m_startLine = 1;
    int m_lastLine = 0;
    // The two-column block being read: its left and right cells, written column after column
    // when the block ends; the columns' offset from the standard layout.
    QStringList m_left;
    QStringList m_right;
    bool m_twoColumns = false;
    bool m_rowInColumns = false;  // the line being read joined the block
    // A sentence read among the ingredients, held until the next line shows whether the
    // directions begin with it; its line number, -1 when none is held.
    QString m_held;
    int m_heldLine = -1;
    qsizetype m_heldSplit = 0;    // where the sentence starts in the held line, 0: at its start
    int m_shift = 0;
};

// The recipes of a whole text (decoded and split as the file import does), for the fuzz target
// and the tests.
struct ParseResult {
    QList<ParsedRecipe> recipes;
    QList<ImportProblem> problems;
};
ParseResult ParseRecipeText(QByteArrayView bytes, const QStringList& badStrings = {});

class MappedRecipeReader {
public:
    // `mapping` as mduLib::LoadPropertyFile reads it: one record per line of the mapping file.
    MappedRecipeReader(const SettingsArray& mapping, RecipeSink recipes, ProblemSink problems);
    // True when the mapping has a Name row; without one nothing can be stored.
    bool usable() const { return m_nameRow > 0; }
    // False when the line names Meal-Master: the file is then the parser's, from its first line.
    bool addLine(const QString& rawLine, int lineNumber);
    void finish();

private:
    void storeOrReport(int lineNumber);
    void clearCollected();
    int firstRow(const char* key) const;
    QString collected(int row) const { return row > 0 ? m_collected[row] : QString(); }

    SettingsArray m_rows;
    QList<bool> m_labelRow;   // rows tried as labels: a non-empty label of a key the import uses
    QStringList m_collected;
    RecipeSink m_recipes;
    ProblemSink m_problems;
    int m_current = 0;
    int m_nameRow = 0;
    int m_ingredientsRow = 0;
    int m_recipeLine = 0;
};

// "1 1/2 cups" is 1.5, "2.5" 2.5, "3/4" 0.75; false when the text does not start with a number.
bool LeadingQuantity(const QString& text, double& quantity);

} // namespace cw::recipeimport
