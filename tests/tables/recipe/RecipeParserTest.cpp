/*
 * Pins how recipe text becomes stored fields, from raw bytes to names, descriptions, ingredients,
 * instructions and reported problems. Most tests feed a sample file or a short text to
 * ParseRecipeText and compare the ParseResult, whose recipes and problems both carry line numbers.
 * The RecipeText tests check the layer below, which detects the encoding and cuts bytes into
 * lines, and MappedRecipeReader is driven line by line with labels from a mapping. The last test
 * reads all sample files and compares their ingredient lines with a kept list, so a change in the
 * reader's rules can show up there even when the small cases still pass.
 */
#include "tables/recipe/RecipeParser.h"
#include "tables/recipe/RecipeTextReader.h"
#include "cw_test_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace cw;
using namespace cw::recipeimport;

namespace {

QByteArray fixture(const char* name)
{
    // CW_TEST_DATA is a string literal that joins with "/recipe/" at compile time. A file that
    // cannot be opened is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the caller then goes on with empty bytes.
    QFile file(QStringLiteral(CW_TEST_DATA "/recipe/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Joins with CR LF, the line end the parser puts between the lines of a field. Nothing follows the
// last part, so a text that ends in a line end is written with a final "" part.
QString lines(std::initializer_list<const char*> parts)
{
    QStringList out;
    for (const char* p : parts)
        out << QString::fromUtf8(p);
    return out.join(QStringLiteral("\r\n"));
}

// GoogleTest prints a std::string as readable text when a comparison fails, and a null QString and
// an empty one become equal. That lets QString() stand for an absent field in the expected values.
std::string s(const QString& text) { return text.toStdString(); }

QStringList names(const ParseResult& r)
{
    QStringList out;
    for (const ParsedRecipe& recipe : r.recipes)
        out << recipe.name;
    return out;
}

// Looks for a part of the reason in any problem, so it proves neither the line nor how many
// problems there are; tests that care about those check r.problems directly.
bool reported(const ParseResult& r, const QString& fragment)
{
    for (const ImportProblem& p : r.problems)
        if (p.reason.contains(fragment))
            return true;
    return false;
}

// Control characters written out ("\u0000"), so that the list of a file that holds them stays text.
QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 0x20 ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    return out;
}

} // namespace

// The stored fields of whole files, each file our own small example of one real-world shape.
TEST(RecipeParser, FilesGiveTheirRecipesFieldByField)
{
    struct Expected {
        const char* name;
        QString description;
        QString ingredients;
        QString instructions;
    };
    struct Case {
        const char* label;
        const char* file;
        QList<Expected> recipes;
    };
    // Amounts and units keep a fixed layout: amount, blank, a unit padded to two characters,
    // blank, text. "1 c  Pearl barley" has the unit "c", and "2    Leeks" has an empty one, hence
    // four blanks. Continuations such as "-peeled first" and headings such as "TOPPING:" stay
    // lines of their own. The categories and the recipe's yield form the description, but a yield
    // or time met among the directions stays there: Spicy Beans has "Yield: 4 servings" in one
    // field and "Yield: 4 bowls" in the other. Labelled text keeps its own spacing.
    const Case cases[] = {
        {"two-column ingredient line, left column first, and a dash continuation", "barley-broth.mmf",
         {{"Barley Broth", lines({"Soups, Grains", "Yield: 4 servings"}),
           lines({"1 c  Pearl barley", "2 md Carrots, diced", "-peeled first", "1/2 ts Salt", "2 l  Vegetable stock"}),
           lines({"Rinse the barley. Simmer everything for 40 minutes.", "Season to taste."})}}},
        {"units without amounts, ranges, a section heading, a yield in the directions, a shifted block",
         "one-column-layout.mmf",
         {{"Spicy Beans", lines({"Beans, Mexican", "Yield: 4 servings"}),
           lines({"2 c  Kidney beans", "pn Salt", "ds Tabasco", "1-2 tb Margarine", "8-10    Cherry tomatoes", "TOPPING:",
                  "1/2 c  Sour cream", "1    Lime", "-juiced"}),
           lines({"Simmer the beans with the salt and Tabasco for 20 minutes.", "Yield: 4 bowls",
                  "Top with the sour cream and lime."})},
          {"Shifted Salad", lines({"Yield: 2 servings"}), lines({"2 c  Lettuce", "pn Pepper", "1 1/2 tb Olive oil"}),
           lines({"Toss."})}}},
        {"two columns written column by column, wide right-hand amounts, a cell without amount, an entry "
         "running on into the right column, a section heading, a time in the directions",
         "two-column-squares.mmf",
         {{"Tollhouse Squares", lines({"Cookies", "Servings: 24"}),
           lines({"1 c  Butter, softened", "3/4 c  Brown sugar", "2 lg Eggs", "2 1/4 c  Flour", "1 lb Chocolate chips, in",
                  "-small pieces", "3/16 c  Wheat germ", "2 1/2 tb Cornstarch", "Nonstick spray", "FROSTING:",
                  "1 c  Powdered sugar", "1/2 ts Vanilla", "2 tb Milk"}),
           lines({"Cream the butter and sugar, beat in the eggs, stir in the rest.", "Bake at 375 F for 20 minutes.",
                  "Cook Time: 20 minutes"})}}},
        {"code page 437 with CR-only lines", "barley-broth-cp437-cr.mmf",
         {{"Barley Broth", lines({"Soups, Grains", "Yield: 4 servings"}),
           lines({"1 c  Pearl barley, ½ rinsed", "2 l  Vegetable stock"}), lines({"Simmer at 90°C for 40 minutes."})}}},
        {"the first recipe without its end line, text after the last one", "two-recipes-first-without-end.mmf",
         {{"Leek Soup", lines({"Yield: 2 servings"}), lines({"2    Leeks"}), lines({"Cook the leeks."})},
          {"Pea Soup", lines({"Yield: 2 servings"}), lines({"500 g  Frozen peas"}), lines({"Cook the peas."})}}},
        {"labelled text", "oat-bars.txt",
         {{"Oat Bars", lines({"Chewy bars for lunch boxes", "Servings: 12"}), lines({"2 cups rolled oats", "1/2 cup honey"}),
           lines({"Mix everything.", "Press into a tin and bake."})}}},
        {"a truncated last recipe keeps what it has", "truncated-last-recipe.mmf",
         {{"Cut Short Stew", lines({"Yield: 4 servings"}), lines({"1 kg Beef", "2    Onio"}), QString()}}},
        {"the first direction line a numbered step, or starting with a figure and a short word; an ingredient "
         "running on after a colon",
         "steps-and-run-on-lines.mmf",
         {{"Hot Spiced Drink", lines({"Beverages", "Yield: 8 servings"}),
           lines({"2 qt Apple cider", "1    Cinnamon stick", "6    Whole cloves"}),
           lines({"1. In a 2-quart, heat-resistant, non-metallic pitcher or casserole,", "combine the cider and the spices.",
                  "2. Heat, covered, until hot."})},
          {"German Sauerbraten Coca-Cola", lines({"Meats", "Yield: 6 servings"}),
           lines({"4 lb Beef rump roast", "2 c  Cola", "1 md Onion, sliced"}),
           lines({"2 to 4 days before serving, put the meat in a deep bowl and pour", "the cola over it. Turn the meat every day."})},
          {"Hot Potato Salad With Bacon", lines({"Salads", "Yield: 4 servings"}),
           lines({"6 md Potatoes", "4 sl Bacon; diced, or equivalent", "bacon -- cooked to crisp", "1 tb Vinegar"}),
           lines({"Boil the potatoes in their skins, peel and slice them.", "Toss with the bacon and vinegar while warm."})}}},
        {"the first direction a numbered step indented like an ingredient, its lines indented as far or further",
         "numbered-first-direction-indented.mmf",
         {{"White Truffles", lines({"Candies", "Yield: 24 truffles"}),
           lines({"1 lb White chocolate", "1/2 c  Heavy cream", "2 tb Coffee liqueur"}),
           lines({"1.   Chop finely 1 lb of the chocolate and put it in a bowl.",
                  "Bring the cream to a boil and pour it over the chocolate;", "stir until smooth.",
                  "2.   Stir in the liqueur. Chill for 2 hours, then roll into balls."})},
          {"Cheese Straws", lines({"Snacks", "Yield: 30 straws"}), lines({"1 c  Flour", "4 oz Cheddar, grated", "3 tb Butter"}),
           lines({"1.        Rub the butter into the flour until it looks like", "fine crumbs. Stir in the cheese.",
                  "2.        Roll out thinly, cut into straws and bake at", "400 F for 8 minutes."})}}},
        {"the first direction sentence begun at the ingredient text's column under a two-column block, or behind the "
         "last ingredient on its line",
         "first-direction-run-on-at-the-ingredients.mmf",
         {{"Rice Pudding Flan", lines({"Desserts", "Yield: 8 servings"}),
           lines({"1 c  Flour", "2-2 1/2 tb very cold water", "1 c  Skim milk", "3 tb Margarine"}),
           lines({"The low-calorie rice pudding flan is so", "good that no one will miss the cream.",
                  "Heat the oven to 400 F. Cut the margarine into the flour, add the", "water and roll out the pastry."})},
          {"Plain Flan Case", lines({"Desserts", "Yield: 1 case"}),
           lines({"1 c  Flour", "2-2 1/2 tb very cold water", "3 tb Margarine"}),
           lines({"The low-calorie rice pudding flan is so",
                  "good that no one will miss the cream. Rub the margarine into the flour."})}}},
        {"a separator line of a sign and dashes in the directions", "tilde-separator-in-directions.mmf",
         {{"Tuna Toasties", lines({"Snacks", "Yield: 2 servings"}), lines({"2 sl Bread", "3 oz Tuna, drained"}),
           lines({"Toast the bread, top with the tuna and grill.", "Serve at once."})}}},
        {"names with a leading apostrophe and quotes", "quoted-names.txt",
         {{"'Tis the Season Pie", QString(), lines({"1 pastry case"}), lines({"Fill and bake."})},
          {"\"Best Ever\" Chili", QString(), lines({"500 g beans"}), lines({"Simmer slowly."})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ParseResult r = ParseRecipeText(fixture(c.file));
        // Has to stop the test here, because the loop below indexes r.recipes by the expected
        // count. The message lists the names found, which shows whether a recipe was split, merged
        // or lost; the cases after this one are then not run.
        ASSERT_EQ(r.recipes.size(), c.recipes.size()) << s(names(r).join(" | "));
        for (int i = 0; i < c.recipes.size(); ++i) {
            const ParsedRecipe& got = r.recipes[i];
            const Expected& want = c.recipes[i];
            EXPECT_EQ(s(got.name), want.name);
            EXPECT_EQ(s(got.description), s(want.description));
            EXPECT_EQ(s(got.ingredients), s(want.ingredients));
            EXPECT_EQ(s(got.instructions), s(want.instructions));
        }
    }
}

TEST(RecipeParser, BoundsAndDroppedTextAreReportedByLine)
{
    const ParseResult two = ParseRecipeText(fixture("two-recipes-first-without-end.mmf"));
    ASSERT_EQ(two.recipes.size(), 2);
    EXPECT_EQ(two.recipes[0].line, 1);
    EXPECT_EQ(two.recipes[1].line, 8);
    ASSERT_EQ(two.problems.size(), 2);
    EXPECT_EQ(two.problems[0].line, 1);
    EXPECT_TRUE(two.problems[0].reason.contains("\"Leek Soup\" has no end line"));
    // The comment after the last end line is dropped, not glued to Pea Soup.
    EXPECT_EQ(two.problems[1].line, 17);
    EXPECT_TRUE(two.problems[1].reason.contains("without a recipe name"));

    const ParseResult truncated = ParseRecipeText(fixture("truncated-last-recipe.mmf"));
    EXPECT_TRUE(reported(truncated, "\"Cut Short Stew\" has no end line"));

    // Input without a recipe must still produce a problem, also when it is empty, so that an
    // import which stores nothing gives a reason.
    for (const char* file : {"random-bytes.bin", "empty.txt"}) {
        SCOPED_TRACE(file);
        const ParseResult r = ParseRecipeText(fixture(file));
        EXPECT_TRUE(r.recipes.isEmpty());
        EXPECT_TRUE(reported(r, "no recipe found"));
    }
}

TEST(RecipeParser, ATemplateIsSkippedAndARecipeWithoutIngredientsIsInDoubt)
{
    // Its title still holds a placeholder, so the recipe is left out of the result and reported by
    // that title.
    const ParseResult pattern = ParseRecipeText(fixture("template-placeholders.mmf"));
    EXPECT_TRUE(pattern.recipes.isEmpty());
    EXPECT_TRUE(reported(pattern, "\"<%= recipe.title %>\" looks like a template")) << s(pattern.problems[0].reason);

    // Without ingredients a recipe is kept and reported here, whereas MappedRecipeReader drops
    // one, as its own test below shows.
    const ParseResult bare = ParseRecipeText(lines({"MMMMM----- Recipe via Meal-Master (tm) v8.05", "      Title: Just Words",
                                                    "", "  Boil water.", "MMMMM"})
                                                 .toUtf8());
    ASSERT_EQ(names(bare), QStringList{"Just Words"});
    EXPECT_TRUE(reported(bare, "\"Just Words\" has no ingredients; stored, check it"));
}

// Two DOS files joined into one: each ends with 0x1A, after its last line or on the end line.
TEST(RecipeParser, DosEndOfFileBytesAreNoText)
{
    // The first 0x1A sits directly before the second header on the same line, and the last one
    // directly after the end marker. Both lines must still be recognised, or Tea would be lost or
    // reported as having no end line.
    const ParseResult r = ParseRecipeText(QByteArray("MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: Toast\r\n"
                                                     "      1 sl Bread\r\nMMMMM\r\n\x1A"
                                                     "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: Tea\r\n"
                                                     "      1    Tea bag\r\nMMMMM\x1A"));
    EXPECT_EQ(names(r), (QStringList{"Toast", "Tea"}));
    EXPECT_TRUE(r.problems.isEmpty()) << s(r.problems.value(0).reason);
}

// Text that is no recipe costs time in proportion to its size: a recipe's texts grow in place.
TEST(RecipeParser, ALongTailAfterTheLastRecipeIsReportedAndLeavesTheRecipeWhole)
{
    QByteArray text = fixture("barley-broth.mmf");
    for (int i = 0; i < 2000; ++i)
        text += "  Forwarded from the list, reply to the sender for more recipes like these ones.\r\n";
    const ParseResult r = ParseRecipeText(text);
    ASSERT_EQ(names(r), QStringList{"Barley Broth"});
    EXPECT_EQ(r.recipes[0].instructions, lines({"Rinse the barley. Simmer everything for 40 minutes.", "Season to taste."}));
    EXPECT_TRUE(reported(r, "text without a recipe name skipped (lines 16 to 2015)"));
}

TEST(RecipeParser, ClassesAndLabelRules)
{
    const ParseResult oat = ParseRecipeText(fixture("oat-bars.txt"));
    ASSERT_EQ(oat.recipes.size(), 1);
    // classes holds one list of names per kind of class; index 0 takes the names after "Cuisine:",
    // as the second text below confirms.
    EXPECT_EQ(oat.recipes[0].classes[0], QStringList{"Australian"});
    EXPECT_EQ(oat.recipes[0].classes[1], QStringList{"Snack"});

    // A "Name:" later in a line starts a new recipe; "Categories:" replaces the description
    // and "Yield:" joins it; names after a class label on its own line count; a bad string
    // skips its line.
    const QByteArray text = lines({"Title: First", "Description: old", "Categories: Soup", "Yield: 2",
                                   "Cuisine: Thai, Indian", "Ingredients:", "1 onion", "Instructions:",
                                   "Stir. Next Name: Second", "Ingredients:", "2 eggs", "Visit our shop for more",
                                   "Instructions:", "Beat."})
                                .toUtf8();
    // The description goes from "old" to "Soup" and then to "Soup" with "Yield: 2" on the next
    // line. "Visit our shop" is just the start of its line, yet the whole line goes, so "for more"
    // does not end up among the ingredients of Second.
    const ParseResult r = ParseRecipeText(text, {"Visit our shop"});
    ASSERT_EQ(names(r), (QStringList{"First", "Second"}));
    EXPECT_EQ(s(r.recipes[0].description), s(lines({"Soup", "Yield: 2"})));
    EXPECT_EQ(r.recipes[0].classes[0], (QStringList{"Thai", "Indian"}));
    EXPECT_EQ(s(r.recipes[1].ingredients), "2 eggs");
    EXPECT_EQ(s(r.recipes[1].instructions), "Beat.");
}

TEST(RecipeParser, AfterABlankLineUnindentedTextIsInstructions)
{
    // The last line is laid out like an ingredient, with an indent, an amount and an empty unit,
    // so its position after a direction is what decides. Its indent is removed, but the blanks
    // inside it stay.
    const ParseResult r = ParseRecipeText(lines({"Title: Toast", "", "Toast the bread.", "      2    Slices"}).toUtf8());
    ASSERT_EQ(r.recipes.size(), 1);
    // Once a line went to the instructions, no later line is an ingredient line.
    EXPECT_EQ(s(r.recipes[0].instructions), s(lines({"Toast the bread.", "2    Slices"})));
    EXPECT_TRUE(r.recipes[0].ingredients.isEmpty());
}

TEST(RecipeText, EncodingsAndLineEnds)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        recipetext::Encoding encoding;
        QStringList lines;
    };
    // Single bytes are read by context. 0xE1 becomes ß when the text opens with the MMMMM header
    // and á after a plain "Title:", while 0xF8 after a number counts as a degree sign. In
    // "a\r\n\rb\nc" the CR LF is one line end and the next CR another, which gives the empty
    // second line; the final LF in the accent case adds no empty line. Some literals are split, as
    // in "\xF8" "F", because a hex escape would otherwise take the following letter F, C or e as
    // another digit.
    const Case cases[] = {
        {"UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xC2\xBD cup"), recipetext::Encoding::Utf8,
         {"café", "½ cup"}},
        {"code page 437 fraction and degree", QByteArray("\xAB cup\r180\xF8"), recipetext::Encoding::Cp437, {"½ cup", "180°"}},
        {"Windows-1252 accent and quotes", QByteArray("caf\xE9 \x93hot\x94\n\xBD cup\n"), recipetext::Encoding::Windows1252,
         {"café “hot”", "½ cup"}},
        {"mixed line ends, blank lines kept", QByteArray("a\r\n\rb\nc"), recipetext::Encoding::Utf8, {"a", "", "b", "c"}},
        {"a UTF-8 sequence cut short is not UTF-8", QByteArray("ab\xC3"), recipetext::Encoding::Windows1252, {"abÃ"}},
        {"a lone 0xF8 after a number is a degree", QByteArray("Bake at 350\xF8" "F or 180 \xF8" "C"),
         recipetext::Encoding::Cp437, {"Bake at 350°F or 180 °C"}},
        {"a lone 0xE1 in a Meal-Master file is sharp s", QByteArray("MMMMM----- Recipe via Meal-Master\r\nSo\xE1" "e"),
         recipetext::Encoding::Cp437, {"MMMMM----- Recipe via Meal-Master", "Soße"}},
        {"a lone 0xE1 elsewhere stays Windows-1252", QByteArray("Title: Ol\xE1"), recipetext::Encoding::Windows1252,
         {"Title: Olá"}},
        {"UTF-8 fractions and degrees in a Meal-Master file",
         QByteArray("MMMMM\r\n  \xC2\xBD c  Milk at 40\xC2\xB0" "C"), recipetext::Encoding::Utf8,
         {"MMMMM", "  ½ c  Milk at 40°C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recipetext::DetectEncoding(c.bytes), c.encoding);
        QStringList got;
        // The callback also receives the line number, which is not needed here, and answers true
        // each time because the test wants all lines.
        recipetext::ForEachLine(c.bytes, [&](const QString& line, int) {
            got << line;
            return true;
        });
        EXPECT_EQ(got, c.lines);
    }
}

TEST(RecipeText, ACrLfSplitBetweenPiecesIsOneLineEnd)
{
    // A CR at the end of a piece leaves open whether an LF follows in the next one, so the
    // splitter must carry that over between calls. The LF that opens the second piece belongs to
    // the CR after "one" and adds no empty line, whereas the CR after "two" is a line end by
    // itself. "three" has no line end, so finish has to deliver it.
    recipetext::LineSplitter splitter;
    QList<QByteArray> got;
    const auto sink = [&](const QByteArray& line) { got << line; };
    splitter.feed("one\r", sink);
    splitter.feed("\ntwo\r", sink);
    splitter.feed("three", sink);
    splitter.finish(sink);
    EXPECT_EQ(got, (QList<QByteArray>{"one", "two", "three"}));
}

TEST(RecipeParser, LeadingQuantity)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // A whole number and a fraction add up, so "1 1/2 cups" gives 1 + 0.5 = 1.5, and in "2.5kg"
    // reading stops at the letter. "1/0" is not divided: the 1 before the slash counts and the
    // call still succeeds.
    const Case cases[] = {{"2", true, 2}, {"1 1/2 cups", true, 1.5}, {"3/4", true, 0.75}, {"2.5kg", true, 2.5},
                          {"a pinch", false, 0}, {"", false, 0}, {"1/0", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 0;
        EXPECT_EQ(LeadingQuantity(QString::fromUtf8(c.text), value), c.ok);
        // The value is compared just for texts that start with a number; for the others the result
        // false is all that is pinned.
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(MappedRecipeReader, LabelsCutRecipesAndARecipeWithoutIngredientsIsDropped)
{
    // In each row the second cell names the field and the third the label to look for in the text.
    const SettingsArray mapping = {{"", "Name", "Recipe:"}, {"", "Description", "About:"},
                                   {"", "Ingredients", "You need:"}, {"", "Instructions", "Steps:"},
                                   {"", "", ""},   // a blank line in the mapping file matches nothing
                                   {"", "Cuisine", "Cuisine:"}};
    QList<ParsedRecipe> recipes;
    QList<ImportProblem> problems;
    // Recipes and problems are handed over through the two callbacks as they are completed, so the
    // lists must outlive the reader's calls.
    MappedRecipeReader reader(
        mapping, [&](ParsedRecipe&& r) { recipes << r; }, [&](ImportProblem&& p) { problems << p; });
    // The label need not open the line: "My Recipe: Plain Toast" still starts a recipe, and that
    // closes Lost Cake, which has steps but no ingredients. "Italian," ends in a comma and "Thai"
    // follows on the next line, so class names are gathered across lines.
    const QStringList text = {"Recipe: Lost Cake", "About: none", "Steps:", "Guess.", "My Recipe: Plain Toast",
                              "You need: 1 slice bread", "1 knob butter", "Steps:", "Toast it.", "Cuisine: Italian,",
                              "Thai"};
    int n = 0;
    for (const QString& line : text)
        ASSERT_TRUE(reader.addLine(line, ++n));
    // No name line follows Plain Toast to close it, so without finish the last recipe would not
    // arrive.
    reader.finish();
    ASSERT_EQ(recipes.size(), 1);
    EXPECT_EQ(s(recipes[0].name), "Plain Toast");
    // "About: none" belonged to the dropped Lost Cake and must not carry over into the next
    // recipe.
    EXPECT_TRUE(recipes[0].description.isEmpty());
    // A line after the label's own text starts a line of its own.
    EXPECT_EQ(s(recipes[0].ingredients), s(lines({" 1 slice bread", "1 knob butter", ""})));
    EXPECT_EQ(s(recipes[0].instructions), s(lines({"Toast it.", ""})));
    EXPECT_EQ(recipes[0].classes[0], (QStringList{"Italian", "Thai"}));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_TRUE(problems[0].reason.contains("\"Lost Cake\" has no ingredients"));

    MappedRecipeReader handOver(mapping, [](ParsedRecipe&&) {}, [](ImportProblem&&) {});
    // A header of the other format makes addLine answer false, where the labelled lines above had
    // to give true, so a caller can tell that this text is not for the mapped reader.
    EXPECT_FALSE(handOver.addLine("---------- Recipe via Meal-Master (tm) v8.02", 1));
}

TEST(RecipeParser, BadStringsAreTheTextBeforeEachComma)
{
    // The lines are joined without a separator before they are cut, giving "Posted
    // by,Visitours,tail". A string may therefore run over a line end, and "tail" is dropped
    // because no comma follows it. By the same rule a text without a comma gives no strings.
    EXPECT_EQ(BadStringsFromLines({"Posted by,Visit", "", "ours,tail"}), (QStringList{"Posted by", "Visitours"}));
    EXPECT_TRUE(BadStringsFromLines({"no comma"}).isEmpty());
}

// Every recipe file the tests hold, read whole. Each ingredient line stays where it is: the
// ingredients of each recipe are listed in recipe-ingredients.txt ("file #n name | line"), and a
// change to the reader that moves one fails here with the line named (control characters are
// written as "\u0000"). Every numbered step of a
// file is in its recipe's directions and never among the ingredients.
TEST(RecipeParser, EveryFileKeepsItsIngredientsAndItsNumberedStepsInTheDirections)
{
    QFile listFile(QStringLiteral(CW_TEST_DATA "/recipe-ingredients.txt"));
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const QStringList want = QString::fromUtf8(listFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QStringList got;
    // Matches up to four blanks, one or two digits, a full stop, at least one blank and a letter.
    // "2. Heat, covered" is a step, but an amount such as "2.5 kg" is not, since a digit follows
    // its full stop.
    static const QRegularExpression step(QStringLiteral("^ {0,4}\\d{1,2}\\. +\\p{L}"));
    int steps = 0;
    for (const char* folder : {"/recipe", "/recipe-fuzz"}) {
        const QDir dir(QStringLiteral(CW_TEST_DATA) + QLatin1String(folder));
        // Sorting by name keeps the entries in a fixed order, which the comparison by position at
        // the end relies on.
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(file);
            const QByteArray bytes = f.readAll();
            const ParseResult r = ParseRecipeText(bytes);
            QStringList ingredients, directions;
            for (int i = 0; i < r.recipes.size(); ++i) {
                const ParsedRecipe& recipe = r.recipes[i];
                for (const QString& line : recipe.ingredients.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                    // The number after # is the recipe's index in its file, counted from 0. Name
                    // and line go in through one arg call, so a "%4" inside a recipe name is not
                    // taken for a placeholder.
                    got << escaped(QStringLiteral("%1 #%2 %3 | %4").arg(file).arg(i).arg(recipe.name, line));
                    ingredients << line;
                }
                directions << recipe.instructions.split(QStringLiteral("\r\n"));
            }
            // Goes over the same bytes again as plain lines, independent of how the parser divided
            // them. Lines are trimmed because the fields hold them without indent, and both lists
            // cover all recipes of the file, so the check is made per file.
            recipetext::ForEachLine(bytes, [&](const QString& line, int number) {
                if (step.match(line).hasMatch()) {
                    ++steps;
                    SCOPED_TRACE(QStringLiteral("%1 line %2").arg(file).arg(number).toStdString());
                    EXPECT_TRUE(directions.contains(line.trimmed())) << s(line);
                    EXPECT_FALSE(ingredients.contains(line.trimmed())) << s(line);
                }
                return true;
            });
        }
    }
    // With empty folders, or a pattern that matches nothing, the step checks above would pass
    // without having tested a line.
    EXPECT_GT(steps, 0);
    // Runs to the longer of the two lists. value(i) gives an empty string past the end, and since
    // no entry is empty, a missing or extra line at the end shows up as a difference too.
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
        if (got.value(i) != want.value(i)) {
            ADD_FAILURE() << "first ingredient line moved, at " << i << ":\n  now:  " << s(got.value(i))
                          << "\n  kept: " << s(want.value(i));
            // One inserted or lost line shifts all entries after it, so just the first difference
            // is worth reporting.
            break;
        }
}
