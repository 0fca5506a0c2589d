/*
 * Times one call of RunRollOver with its own clock. Each pass generates a household in a temporary
 * folder, opens its three databases and reads the current year from the System table, and then the
 * timer runs round the roll-over alone. A failure in generating, opening or rolling over ends the
 * benchmark with an error.
 */
#include "bench/household/HouseholdGenerator.h"

#include "data/clsDatabase.h"
#include "eoy/EndOfYear.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

// The year-end roll-over on the large household (ten years of shopping, banking and postings),
// keeping two years. One iteration is one household: building it is not timed.

namespace {

const QString kPassword = QStringLiteral("bench password");

// Hands the caller an open database to own, or null when it does not open. The password must be
// the one the generator was given.
std::unique_ptr<cw::clsDatabase> open(const QString& path)
{
    auto db = std::make_unique<cw::clsDatabase>();
    if (!db->OpenTheDatabase(path, QStringLiteral("Admin"), kPassword))
        return nullptr;
    return db;
}

void BM_RollOverLargeHousehold(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared before the databases, so the folder is removed after they are destroyed.
        QTemporaryDir dir;
        const cwbench::HouseholdReport r = cwbench::generateHousehold(dir.path(), kPassword);
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        const QString folder = dir.path() + QStringLiteral("/Databases/");
        auto product = open(folder + QStringLiteral("Cartwise.dat"));
        auto bank = open(folder + QStringLiteral("Pennyroll.dat"));
        auto ledger = open(folder + QStringLiteral("Tallybook.dat"));
        if (!product || !bank || !ledger) {
            state.SkipWithError("a database did not open");
            return;
        }
        std::unique_ptr<cw::Recordset> rs = product->OpenRecordSetOrThrow(QStringLiteral("System"), 1);
        const QString currentYear = rs->IsEOF() ? QString() : rs->Field(QStringLiteral("CurrentYear")).toString();
        // Lets go of the System recordset, so that it is not still held while the roll-over works.
        rs.reset();

        QElapsedTimer timer;
        timer.start();
        const bool ok = cw::eoy::RunRollOver(*product, *bank, *ledger, currentYear, QStringLiteral("2"));
        // The manual time is in seconds: 2,500,000,000 ns becomes 2.5.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the roll-over stopped");
            return;
        }
        // These counts come from the generator, so they give the household's size before the
        // roll-over.
        state.counters["purchases"] = double(r.purchases);
        state.counters["bank_transactions"] = double(r.bankTransactions);
        state.counters["ledger_postings"] = double(r.ledgerPostings);
    }
}
BENCHMARK(BM_RollOverLargeHousehold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
