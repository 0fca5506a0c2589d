#include "bench/household/HouseholdGenerator.h"

#include "data/clsDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

// Builds the large household the other benchmarks stand on and reports what it holds and how much
// room it takes. Run with --benchmark_repetitions=1; one iteration is one whole household.

static void BM_GenerateLargeHousehold(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const cwbench::HouseholdReport r = cwbench::generateHousehold(dir.path(), QStringLiteral("bench password"));
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        state.counters["seconds"] = r.seconds;
        state.counters["MB_on_disk"] = double(r.bytesOnDisk) / (1024.0 * 1024.0);
        state.counters["purchases"] = double(r.purchases);
        state.counters["purchase_lines"] = double(r.purchaseLines);
        state.counters["bank_transactions"] = double(r.bankTransactions);
        state.counters["ledger_postings"] = double(r.ledgerPostings);
        state.counters["recipes"] = double(r.recipes);
    }
}
BENCHMARK(BM_GenerateLargeHousehold)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // The data layer reports failures in message boxes; a benchmark run needs no screen for them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
