/*
 * Checks how a recipe is cut out of the text of a web page. Mapping records pair a recipe field
 * with the label that introduces it on the page; a section starts at its label and ends at another
 * field's label or at a terminator. The mapping comes from a file chosen by the page's host, with
 * Mapping.ini as the general one. Pages here are short strings and the mapping files empty, so
 * nothing is fetched.
 */
#include "tables/recipe/mduRecipeWeb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cw;

namespace {

// Builds records of three texts; the first is left empty, the second is the field or setting, the
// third its label or value.
SettingsArray records(std::initializer_list<std::pair<const char*, const char*>> lines)
{
    SettingsArray out;
    for (const auto& [key, value] : lines)
        out.append({QString(), QString::fromUtf8(key), QString::fromUtf8(value)});
    return out;
}

} // namespace

TEST(RecipeWeb, AddressesGetTheirSchemeOnce)
{
    struct Case { const char* name; const char* in; const char* out; };
    const Case cases[] = {
        {"bare host", "www.pasta-demo.com", "http://www.pasta-demo.com"},
        {"any case of http", "HtTp://a.com", "HtTp://a.com"},
        {"secure", "https://a.com/x", "https://a.com/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduRecipe::AddHttpPrefix(c.in), QString(c.out));
    }
}

TEST(RecipeWeb, SectionsRunToTheNextLabelAndTheTerminator)
{
    const QString page = "Intro\r\nRecipe: Soup\r\nYou need: leeks\r\n  and stock\r\nSteps: boil";
    const SettingsArray labels = records({{"Name", "Recipe:"}, {"Ingredients", "You need:"}, {"Instructions", "Steps:"}});
    struct Case { const char* name; SettingsArray records; const char* key; const char* label; const char* section; };
    // In the Space(2) case the two spaces stand after the line feed, yet the section ends before
    // that line feed, so only the CR is left.
    const Case cases[] = {
        {"to the next label", labels, "Ingredients", "You need:", "You need: leeks\r\n  and stock\r\n"},
        {"the last field runs to the end", labels, "Instructions", "Steps:", "Steps: boil"},
        {"two spaces end it at the CR", [&] { auto r = labels; r.append({{}, "TerminateChar", "Space(2)"}); return r; }(),
         "Ingredients", "You need:", "You need: leeks\r"},
        {"an empty label empties every other field", [&] { auto r = labels; r.append({{}, "Heading", ""}); return r; }(),
         "Name", "Recipe:", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduRecipe::CutSectionText(page, int(page.indexOf(c.label)), c.key, c.records), QString(c.section));
    }
}

TEST(RecipeWeb, FieldsWhoseLabelIsMissingStayUnset)
{
    const QString page = "About: first\r\nRecipe: Soup\r\nMore: second";
    // Description has two records, so both sections are joined, each with a line break before it;
    // Name has one and gets none. Labels stay in the text. Ingredients has a label the page lacks
    // and Instructions has no record, and both end up without a value.
    const mduRecipe::WebRecipe recipe = mduRecipe::ExtractRecipe(
        page, records({{"Description", "About:"}, {"Name", "Recipe:"}, {"Description", "More:"}, {"Ingredients", "Needs:"}}));
    EXPECT_EQ(recipe.name.value_or("unset"), "Recipe: Soup\r\n");
    EXPECT_EQ(recipe.description, "\r\nAbout: first\r\n\r\nMore: second");
    EXPECT_FALSE(recipe.ingredients.has_value());
    EXPECT_FALSE(recipe.instructions.has_value());
}

TEST(RecipeWeb, OnlyAPlainHostNamesItsOwnMappingFile)
{
    QTemporaryDir ini;
    ASSERT_TRUE(QDir().mkpath(ini.filePath("RecipeMapping")));
    // evil.ini lies one folder above the mappings, just where "../evil" would lead, so falling
    // back to Mapping.ini is a choice and not the result of a missing file.
    for (const char* name : {"RecipeMapping/WWW.Pasta-Demo.com.ini", "RecipeMapping/Mapping.ini", "evil.ini"}) {
        QFile f(ini.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case { const char* name; const char* domain; const char* file; };
    const Case cases[] = {
        {"own file, any letter case", "www.pasta-demo.com", "WWW.Pasta-Demo.com.ini"},
        {"no file of its own", "www.other.com", "Mapping.ini"},
        {"a parent folder", "../evil", "Mapping.ini"},
        {"a separator", "x/../../evil", "Mapping.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = mduRecipe::WebMappingFile(ini.path(), c.domain);
        EXPECT_EQ(QFileInfo(path).fileName(), QString(c.file));
        // The file name alone would not show a path that leaves the mapping folder, so the folder
        // is compared too.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(ini.filePath("RecipeMapping")).absolutePath());
    }
}
