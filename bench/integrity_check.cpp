// The check of every household database file read page by page (the engine's integrity check and
// the password check), as the main window runs it once a day after it shows, and the cheap check
// of the files' headers and sizes that every start runs before it opens them; on the large
// generated household, the files closed (a start's page cache is cold only on its first run).
//
//     integrity_check [--benchmark_...]         builds the large household in a temporary folder
//     CW_BENCH_HOME=/path integrity_check       uses (or first builds) the household there

#include "bench/household/HouseholdGenerator.h"

#include "data/DatabaseFiles.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/mduHousehold.h"
#include "cw_bench_paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace cw;

namespace {

QString gHome;

void IntegrityCheck_AllFiles(benchmark::State& state)
{
    qint64 bytes = 0;
    for (const QString& file : {gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath, gRecipeDatabasePath})
        bytes += QFileInfo(file).size();
    for (auto _ : state) {
        const QStringList damaged = mduCartwise::DamagedDatabases();
        if (!damaged.isEmpty())
            state.SkipWithError(qPrintable(damaged.first()));
        benchmark::DoNotOptimize(damaged);
    }
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(IntegrityCheck_AllFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void HeaderCheck_AtStart(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mduCartwise::DamagedDatabaseHeaders());
}
BENCHMARK(HeaderCheck_AtStart)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    gHome = qEnvironmentVariable("CW_BENCH_HOME");
    if (gHome.isEmpty())
        gHome = temporary.path();
    QString error;
    if (!mduCartwise::SetUpFolders(gHome, QStringLiteral(CW_SOURCE_DIR "/share/"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!QFileInfo::exists(gProductDatabasePath)) {
        const cwbench::HouseholdReport r = cwbench::generateHousehold(gHome, mduControl::DatabasePassword());
        if (!r.ok) {
            std::fprintf(stderr, "household: %s\n", qPrintable(r.error));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
