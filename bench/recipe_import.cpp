#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "tables/recipe/mduRecipe.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Importing Meal-Master files into an empty book beside a fresh product database. One
// iteration is one import into a new book; making the databases and the file is not timed.
// - BM_ImportMealMasterFile/N: N recipes (classification lines, two-column ingredients with
//   wide amounts, a unit without an amount, a section line, directions). The goal is 721
//   recipes in 200 ms or less; the counter "recipes/s" is the figure to compare.
// - BM_ImportLongTail: one recipe followed by 1.7 MB of text that is no recipe (a mailing list's
//   digest tail), which must cost time in proportion to its size.

namespace {

const QString kPassword = QStringLiteral("bench password");

QByteArray mealMasterFile(int recipes)
{
    QByteArray text;
    for (int i = 1; i <= recipes; ++i) {
        text += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n";
        text += "      Title: Garden Soup " + QByteArray::number(i) + "\r\n";
        text += " Categories: Soups, Vegetables\r\n      Yield: 4 servings\r\n\r\n";
        text += QByteArray("      2 c  Vegetable stock").leftJustified(41, ' ') + "  2 1/2 tb Cornstarch\r\n";
        text += QByteArray("      3 md Carrots, diced").leftJustified(41, ' ') + "        pn Salt\r\n";
        text += "           -peeled first\r\n    1/2 c  Pearl barley\r\n\r\n";
        text += "MMMMM-----------------------------GARNISH-------------------------------\r\n";
        text += "    1-2 tb Parsley, chopped\r\n\r\n";
        text += "  Simmer everything for forty minutes, stirring now and then.\r\n  Season and serve hot.\r\n\r\n";
        text += "Cuisine: Italian\r\nCourse: Starter\r\n";
        text += "MMMMM\r\n\r\n";
    }
    return text;
}

QByteArray longTailFile()
{
    QByteArray text = mealMasterFile(1);
    const QByteArray tail = "  > Forwarded from the cooking list; reply to the sender, not to the list.\r\n"
                            "  > To leave the list, write to the list's owner with the word STOP.\r\n";
    while (text.size() < 1700 * 1024)
        text += tail;
    return text;
}

// A fresh product database and the file, then one import per iteration into a new book.
void runImport(benchmark::State& state, const QByteArray& content, int expectedRecipes)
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
    if (!out.open(QIODevice::WriteOnly) || out.write(content) < 0) {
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
    if (stored != qint64(expectedRecipes) * run)
        state.SkipWithError("not every recipe was stored");
    state.counters["recipes/s"] = benchmark::Counter(double(stored), benchmark::Counter::kIsRate);
}

void BM_ImportMealMasterFile(benchmark::State& state)
{
    const int recipes = int(state.range(0));
    runImport(state, mealMasterFile(recipes), recipes);
}
BENCHMARK(BM_ImportMealMasterFile)->Arg(721)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportLongTail(benchmark::State& state)
{
    runImport(state, longTailFile(), 1);
}
BENCHMARK(BM_ImportLongTail)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
