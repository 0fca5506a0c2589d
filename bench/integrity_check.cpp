// The check of every household database file read page by page (the engine's integrity check and
// the password check), as the main window runs it once a day after it shows, and the cheap check
// of the files' headers and sizes that every start runs before it opens them; on the large
// generated household, the files closed (a start's page cache is cold only on its first run); and
// the same check beside a window that goes on working and saving, as the program runs it.
//
//     integrity_check [--benchmark_...]         builds the large household in a temporary folder
//     CW_BENCH_HOME=/path integrity_check       uses (or first builds) the household there

#include "bench/household/HouseholdGenerator.h"

#include "data/DatabaseFiles.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/mduHousehold.h"
#include "cw_bench_paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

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

// The daily check as the main window runs it, in its own thread, while the window's thread goes on
// as a user's would: a 10 ms timer stands for the window's events and every 100 ms a save is made
// in the file the check reads (each file in turn). Reported: the check's time, the longest gap
// between two of the timer's events, and the longest save.
void IntegrityCheck_BesideTheWindow(benchmark::State& state)
{
    const QString password = mduControl::DatabasePassword();
    std::vector<std::unique_ptr<clsDatabase>> files;
    for (const QString& path : {gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath, gRecipeDatabasePath}) {
        files.push_back(std::make_unique<clsDatabase>());
        if (!files.back()->OpenTheDatabase(path, QStringLiteral("Admin"), password)) {
            state.SkipWithError("a household file did not open");
            return;
        }
    }
    double longestGap = 0;
    double longestSave = 0;
    int saves = 0;
    for (auto _ : state) {
        mduCartwise::HouseholdCheck check;
        QEventLoop loop;
        QStringList damaged;
        QObject::connect(&check, &mduCartwise::HouseholdCheck::finished, &loop, [&](const QStringList& found) {
            damaged = found;
            loop.quit();
        });
        QElapsedTimer sinceTick;
        QElapsedTimer sinceSave;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
            if (sinceSave.elapsed() >= 100) {
                QElapsedTimer save;
                save.start();
                if (!files[std::size_t(saves) % files.size()]->Execute(QStringLiteral("UPDATE System SET Version = Version")))
                    state.SkipWithError("a save failed beside the check");
                longestSave = std::max(longestSave, double(save.nsecsElapsed()) / 1e6);
                ++saves;
                sinceSave.restart();
            }
        });
        QElapsedTimer took;
        took.start();
        sinceTick.start();
        sinceSave.start();
        tick.start(10);
        check.Start();
        loop.exec();
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        if (!damaged.isEmpty())
            state.SkipWithError(qPrintable(damaged.first()));
    }
    // The timer's own period is in the gap: 10 ms is a window that never waited.
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["longest_save_ms"] = longestSave;
    state.counters["saves"] = saves;
}
BENCHMARK(IntegrityCheck_BesideTheWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
