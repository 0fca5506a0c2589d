#include "tests/fuzz/FuzzReplay.h"
#include "cw_test_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The fuzz target's seed corpus and the parser fixtures, replayed under the sanitizers of the
// test build; a crash or a broken promise of the readers aborts the test program.
TEST(RecipeFuzzReplay, EverySeedPasses)
{
    EXPECT_GT(cw::fuzz::ReplayCorpus(QStringLiteral(CW_TEST_DATA "/recipe-fuzz"), LLVMFuzzerTestOneInput), 0);
    EXPECT_GT(cw::fuzz::ReplayCorpus(QStringLiteral(CW_TEST_DATA "/recipe"), LLVMFuzzerTestOneInput), 0);
}
