#include "tables/recipe/RecipeParser.h"
#include "tables/recipe/RecipeTextReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The fuzz target of the recipe readers: any bytes, as a recipe file, through the parser and
// through a mapping. Beyond not crashing, the readers keep their word: every recipe they hand
// over has a one-line name, and the parser's texts hold no empty line (two-column blocks and
// headings included) and no blanks around them.
//
// scripts/fuzz builds it with libFuzzer; the table tests replay its seed corpus through it.

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRecipe(const cw::recipeimport::ParsedRecipe& recipe)
{
    require(!recipe.name.trimmed().isEmpty());
    require(!recipe.name.contains(u'\n') && !recipe.name.contains(u'\r'));
    require(recipe.line > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace cw::recipeimport;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const ParseResult parsed = ParseRecipeText(bytes, {QStringLiteral("Posted by"), QStringLiteral("From:")});
    for (const ParsedRecipe& recipe : parsed.recipes) {
        checkRecipe(recipe);
        for (const QString* text : {&recipe.ingredients, &recipe.instructions}) {
            require(!text->contains(QStringLiteral("\r\n\r\n")));
            require(!text->startsWith(u' ') && !text->endsWith(u' '));
        }
    }
    require(!parsed.recipes.isEmpty() || !parsed.problems.isEmpty());

    const cw::SettingsArray mapping = {{QString(), QStringLiteral("Name"), QStringLiteral("Title:")},
                                       {QString(), QStringLiteral("Ingredients"), QStringLiteral("Ingredients:")},
                                       {QString(), QStringLiteral("Description"), QStringLiteral("Notes:")},
                                       {QString(), QStringLiteral("Instructions"), QStringLiteral("Method:")},
                                       {QString(), QStringLiteral("ShoppingItems"), QStringLiteral("Buy:")}};
    MappedRecipeReader reader(mapping, [](ParsedRecipe&& recipe) { checkRecipe(recipe); }, [](ImportProblem&&) {});
    bool handedOver = false;
    cw::recipetext::ForEachLine(bytes, [&](const QString& line, int number) {
        handedOver = !reader.addLine(line, number);
        return !handedOver;
    });
    if (!handedOver)
        reader.finish();
    return 0;
}
