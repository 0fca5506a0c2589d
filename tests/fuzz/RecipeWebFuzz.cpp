#include "lib/mduLibSettings.h"
#include "tables/recipe/mduRecipeWeb.h"
#include "tests/fuzz/FuzzInput.h"

// The fuzz target of a recipe taken from a web page: the input up to its first NUL byte is the
// site's mapping file, read as the program reads it from disk, the rest the page's text. Beyond
// not crashing: each field extracted is a piece of the page.
//
// scripts/fuzz builds it with libFuzzer; the table tests replay its seed corpus through it.

namespace cw::fuzz {

int RecipeWebPage(const uint8_t* data, size_t size)
{
    const TwoParts parts = SplitAtNul(data, size);
    SettingsArray records;
    mduLib::LoadPropertyFile(ScratchFile(QStringLiteral("Mapping.ini"), parts.first), records);
    const QString page = QString::fromUtf8(parts.second);
    const mduRecipe::WebRecipe recipe = mduRecipe::ExtractRecipe(page, records);
    for (const std::optional<QString>& field : {recipe.name, recipe.ingredients, recipe.instructions})
        require(!field || field->isEmpty() || page.contains(field->trimmed()));
    for (const SettingRecord& record : records) {
        if (record.value.isEmpty())
            continue;
        const qsizetype at = page.indexOf(record.value);
        if (at >= 0)
            require(mduRecipe::CutSectionText(page, int(at), record.key, records).size() <= page.size() - at);
    }
    return 0;
}

} // namespace cw::fuzz

CW_FUZZ_ENTRY_POINT(cw::fuzz::RecipeWebPage)
