#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduRecipeBooks.h"
#include "windows/recipe/frmRecipe.h"

#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>

// The recipe window made and shown with its first recipe, its texts, items, classification
// tree and usage on one of the large generated household's 300-recipe books; the deferred
// steps run directly rather than on the timer. Goal: 100 ms.
//
//     recipe_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path recipe_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

void BM_RecipeWindowShownWithData(benchmark::State& state)
{
    cwbench::MeasureRecordWindowShown<cw::frmRecipe>(state, gArea, "recipes", "no recipe shown");
}
BENCHMARK(BM_RecipeWindowShownWithData)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::OpenedWithFirstBook);
    if (!session.ready())
        return 1;
    return cwbench::runInMdiArea(argc, argv, &gArea);
}
