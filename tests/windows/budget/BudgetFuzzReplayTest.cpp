#include "tests/fuzz/FuzzReplay.h"
#include "cw_test_paths.h"

namespace cw::fuzz {
int BudgetFiles(const uint8_t* data, size_t size);
}

// The seed corpus of the budget files' fuzz target, with what the fuzzer found once mended.
TEST(BudgetFuzzReplay, EverySeedPasses)
{
    EXPECT_GT(cw::fuzz::ReplayCorpus(QStringLiteral(CW_TEST_DATA "/budget-fuzz"), cw::fuzz::BudgetFiles), 0);
}
