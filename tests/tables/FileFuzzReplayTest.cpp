#include "tests/fuzz/FuzzReplay.h"
#include "cw_test_paths.h"

namespace cw::fuzz {
int ShoppingListFiles(const uint8_t* data, size_t size);
int RecipeWebPage(const uint8_t* data, size_t size);
}

// The seed corpora of the shopping-list files' and the web recipes' fuzz targets, with what the
// fuzzer found once mended.
TEST(FileFuzzReplay, ShoppingListFiles)
{
    EXPECT_GT(cw::fuzz::ReplayCorpus(QStringLiteral(CW_TEST_DATA "/shopping-fuzz"), cw::fuzz::ShoppingListFiles), 0);
    EXPECT_GT(cw::fuzz::ReplayCorpus(QStringLiteral(CW_TEST_DATA "/shopping"), cw::fuzz::ShoppingListFiles), 0);
}

TEST(FileFuzzReplay, RecipeWebPages)
{
    EXPECT_GT(cw::fuzz::ReplayCorpus(QStringLiteral(CW_TEST_DATA "/recipe-web-fuzz"), cw::fuzz::RecipeWebPage), 0);
}
