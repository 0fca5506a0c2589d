#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "tables/recipe/mduRecipe.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Importing one Meal-Master file of 2,000 recipes (classification lines, two-column
// ingredients, instructions) into an empty book beside a fresh product database. One iteration
// is one import into a new book; making the databases and the file is not timed. The counter
// "recipes/s" is the figure to read.

namespace {

const QString kPassword = QStringLiteral("bench password");
constexpr int kRecipes = 2000;

QByteArray mealMasterFile()
{
    QByteArray text;
    for (int i = 1; i <= kRecipes; ++i) {
        text += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n";
        text += "      Title: Garden Soup " + QByteArray::number(i) + "\r\n";
        text += " Categories: Soups, Vegetables\r\n      Yield: 4 servings\r\n\r\n";
        text += QByteArray("      2 c  Vegetable stock").leftJustified(45, ' ') + "  1 ts Salt\r\n";
        text += "      3 md Carrots, diced\r\n           -peeled first\r\n    1/2 c  Pearl barley\r\n\r\n";
        text += "  Simmer everything for forty minutes, stirring now and then.\r\n  Season and serve hot.\r\n\r\n";
        text += "Cuisine: Italian\r\nCourse: Starter\r\n";
        text += "MMMMM\r\n\r\n";
    }
    return text;
}

void BM_ImportMealMasterFile(benchmark::State& state)
{
    QTemporaryDir dir;
    cw::clsDatabase::SetVerifierIterations(1000);
    const QString productPath = dir.filePath(QStringLiteral("Cartwise.dat"));
    if (!mduSchema::CreateProductDatabase(productPath, kPassword)) {
        state.SkipWithError("the product database was not made");
        return;
    }
    const QString file = dir.filePath(QStringLiteral("garden.mmf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(mealMasterFile()) < 0) {
        state.SkipWithError("the recipe file was not written");
        return;
    }
    out.close();
    cw::clsDatabase product;
    product.OpenTheDatabase(productPath, QStringLiteral("Admin"), kPassword);

    int run = 0;
    qint64 stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString bookPath = dir.filePath(QStringLiteral("Book%1.dat").arg(++run));
        mduSchema::CreateRecipeDatabase(bookPath, kPassword, productPath);
        cw::clsDatabase book;
        book.OpenTheDatabase(bookPath, QStringLiteral("Admin"), kPassword);
        cw::mduRecipe::ImportSetup setup;
        setup.book = &book;
        setup.product = &product;
        setup.bookPath = bookPath;
        setup.recipesFolder = dir.filePath(QStringLiteral("no-recipes-folder"));
        setup.iniFolder = dir.filePath(QStringLiteral("no-ini-folder"));
        state.ResumeTiming();

        stored += cw::mduRecipe::ImportRecipeFile(setup, file).storedCount();
    }
    if (stored != qint64(kRecipes) * run)
        state.SkipWithError("not every recipe was stored");
    state.counters["recipes/s"] = benchmark::Counter(double(stored), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportMealMasterFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
