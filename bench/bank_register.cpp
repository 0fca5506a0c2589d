#include "bench/household/HouseholdGenerator.h"

#include "data/clsDatabase.h"
#include "tables/bank/mduRegister.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

// Showing a bank account's register on the large household: the work table rebuilt from the
// account's transactions, read back in the register's order and given its running balance, as
// the bank window does when an account is picked. Goal: at most 100 ms for the busiest account.

namespace {

const QString kPassword = QStringLiteral("bench password");

void BM_ShowBusiestAccountRegister(benchmark::State& state)
{
    QTemporaryDir dir;
    const cwbench::HouseholdReport r = cwbench::generateHousehold(dir.path(), kPassword);
    if (!r.ok) {
        state.SkipWithError(r.error.toStdString().c_str());
        return;
    }
    cw::clsDatabase accounts;
    if (!accounts.OpenTheDatabase(dir.path() + QStringLiteral("/Databases/Pennyroll.dat"), QStringLiteral("Admin"),
                                  kPassword)) {
        state.SkipWithError("the accounts database did not open");
        return;
    }
    std::unique_ptr<cw::Recordset> rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("SELECT BankAccountID, Count(*) AS N FROM BankAccountTransaction GROUP BY BankAccountID "
                       "ORDER BY Count(*) DESC"));
    if (rs->IsEOF()) {
        state.SkipWithError("the household has no bank transactions");
        return;
    }
    const qint32 account = rs->Field(0).toInt();
    const int transactions = rs->Field(1).toInt();
    rs.reset();

    using namespace cw::mduRegister;
    // Lines checked into a closed statement are held by the newest statement's opening balance
    // and are not the register's: it shows what the account's own rows give by that rule.
    const qsizetype shown = ReadRegisterSource(accounts, account).size();
    for (auto _ : state) {
        BuildWorkTable(accounts, Buffer::Register, account);
        QList<Line> lines = ReadWorkTable(accounts, Buffer::Register);
        benchmark::DoNotOptimize(RunningBalance(0, lines));
        if (lines.size() != shown) {
            state.SkipWithError("the register lost lines");
            return;
        }
    }
    state.counters["transactions"] = double(transactions);
    state.counters["lines"] = double(shown);
}
BENCHMARK(BM_ShowBusiestAccountRegister)->Unit(benchmark::kMillisecond);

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
