#include "bench/household/HouseholdGenerator.h"

#include "shell/ShellGlobals.h"
#include "shell/mduRecipeBooks.h"
#include "windows/recipe/frmRecipeBook.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

// Open > Recipe on the generated household (four books of 300 recipes): the books are found on
// disk, the chooser is made, filled, sorted and shown with the first book's description. The
// goal is 100 ms. Making the household is not timed; its shopping and accounts are kept small,
// as the chooser reads none of them.

namespace {

QTemporaryDir* home = nullptr;

void BM_ShowRecipeBooks(benchmark::State& state)
{
    cw::gRecipesFolder = home->path() + QStringLiteral("/Databases/Recipes/");
    for (auto _ : state) {
        cw::frmRecipeBook chooser;
        chooser.ShowReset();
        for (const auto& book : cw::mduCartwise::ListRecipeBooks(cw::gRecipesFolder))
            chooser.addBook(book);
        chooser.ShowRecipeBooks();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ShowRecipeBooks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    home = new QTemporaryDir;
    cwbench::HouseholdSize size;
    size.products = 500;
    size.years = 1;
    size.bankTransactions = 100;
    size.ledgerPostings = 100;
    const cwbench::HouseholdReport report = cwbench::generateHousehold(home->path(), QStringLiteral("bench"), size);
    if (!report.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(report.error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete home;
    return 0;
}
