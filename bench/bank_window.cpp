#include "bench/household/BenchHome.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "tables/bank/mduRegister.h"
#include "windows/bank/frmBankAccount.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The bank account window on the busiest account of the large generated household, the one whose
// register is longest (about 5,400 of its 20,000 transactions: the register leaves out the lines of
// closed statements, so the account with the most transactions, all on statements, shows few), with
// the newest 1, 5 and 10 years of the account's history kept (copies of the accounts database). Goal: each step at most 100 ms, and 10 years at most 1.5 times 1 year.
//
// Each step is timed to the register showing the account's first lines (all that a window shows);
// the rest of a long register comes from the event loop a part at a time, and is finished, untimed,
// before the next pass, with a check that every line arrived.
//
// BM_BankWindowOpen/<years>: the window made, shown and loaded (its deferred steps run directly),
// the busiest account chosen in its name list and the Current tab shown with the register.
// BM_BankWindowSwitchAccount/<years>: in an open window on the Current tab, another account chosen
// (its register filled whole) and then the busiest one again (one pass: the busiest account's
// register shown).
// BM_BankWindowCurrentTab/<years>: the Details tab and the Current tab shown again in turn (the
// register filled again from its work table).
// BM_BankWindowWholeRegister/<years>: the switch to the busiest account with the fill finished at
// once: the whole work the register takes, shown or not (no goal; it tells what the parts cost).
// BM_BankWindowSaveOneLine/<years>: one register line's description typed and saved as the window
// saves it (every road to a save: the checks, the save, its read-back). Goal: a save's read-back
// of the lines costs little beside the save (run it on the code before and after, alternately).
//
//     bank_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path bank_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;
qint32 gBusiest = 0;
qint32 gOther = 0;
cw::clsDatabase* gFullBank = nullptr;
std::map<int, std::unique_ptr<cw::clsDatabase>> gBankByYears;

// The accounts database of the run keeping `years` years of history, made the program's own.
int useYears(benchmark::State& state)
{
    const int years = int(state.range(0));
    cw::gBankDatabase = gBankByYears.at(years).get();
    return years;
}

int busiestTransactions()
{
    return cw::gBankDatabase
        ->OpenRecordSetOrThrow(QStringLiteral("select Count(*) from BankAccountTransaction where BankAccountID=%1").arg(gBusiest))
        ->Field(0)
        .toInt();
}

// The lines an account's register shows: its transactions less those of closed statements, which
// the newest statement's opening balance already holds.
int registerLines(qint32 account)
{
    cw::mduRegister::BuildWorkTable(*cw::gBankDatabase, cw::mduRegister::Buffer::Register, account);
    return int(cw::mduRegister::ReadWorkTable(*cw::gBankDatabase, cw::mduRegister::Buffer::Register).size());
}

int busiestRegisterLines() { return registerLines(gBusiest); }

void choose(cw::frmBankAccount* window, qint32 account)
{
    cw::TypeCombo* names = window->cboName();
    for (int i = 0; i < names->count(); ++i)
        if (names->ItemData(i) == account) {
            names->setListIndex(i);
            return;
        }
}

cw::frmBankAccount* openWindow(QMdiSubWindow** sub)
{
    auto* window = new cw::frmBankAccount;
    *sub = gArea->addSubWindow(window);
    (*sub)->show();
    for (int k = 1; k < window->Triggers().size(); ++k)
        window->RunTriggerIfPending(k);
    return window;
}

// Null when the register shows the busiest account's first lines under its opening line.
const char* registerShown(cw::frmBankAccount* window, int lines)
{
    const cw::ctlEditGrid* grid = window->grdBATrans();
    const int firstRows = std::min(lines, 20) + 2;
    if (grid->Rows() < firstRows || grid->RowData(2) <= 0 || grid->RowData(firstRows - 1) <= 0)
        return "the register lacks the account's first lines";
    return nullptr;
}

// What a moment between two steps of a user gives the window: the event loop turned, the
// register's fill finished.
void settle(cw::frmBankAccount* window)
{
    QCoreApplication::processEvents();
    window->FinishRegisterFill();
    QCoreApplication::processEvents();
}

// Finishes the register's fill; null when it then holds every one of the account's lines.
const char* registerWhole(cw::frmBankAccount* window, int lines)
{
    window->FinishRegisterFill();
    return window->grdBATrans()->LastEditRow() >= lines + 1 ? nullptr : "the register lacks the account's lines";
}

void BM_BankWindowOpen(benchmark::State& state)
{
    state.counters["transactions"] = 0;
    useYears(state);
    const int transactions = busiestTransactions();
    const int lines = busiestRegisterLines();
    for (auto _ : state) {
        QMdiSubWindow* sub = nullptr;
        cw::frmBankAccount* window = openWindow(&sub);
        choose(window, gBusiest);
        window->sstDetails()->setCurrentIndex(1);
        if (const char* error = registerShown(window, lines)) {
            state.SkipWithError(error);
            return;
        }
        state.PauseTiming();
        const char* whole = registerWhole(window, lines);
        delete sub;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (whole) {
            state.SkipWithError(whole);
            return;
        }
        state.ResumeTiming();
    }
    state.counters["transactions"] = transactions;
    state.counters["lines"] = lines;
    cw::gBankDatabase = gFullBank;
}

// In an open window: each pass runs `away` untimed and then `back`, timed, which must leave the
// busiest account's register shown; a `back` that skips with an error ends the passes.
template <typename Away, typename Back>
void measureInOpenWindow(benchmark::State& state, bool onCurrentTab, Away away, Back back, bool whole = false)
{
    useYears(state);
    const int transactions = busiestTransactions();
    const int lines = busiestRegisterLines();
    QMdiSubWindow* sub = nullptr;
    cw::frmBankAccount* window = openWindow(&sub);
    choose(window, gBusiest);
    if (onCurrentTab)
        window->sstDetails()->setCurrentIndex(1);
    for (auto _ : state) {
        state.PauseTiming();
        // The register left as a user finds it after a moment: whole, and the event loop turned.
        settle(window);
        away(window);
        settle(window);
        state.ResumeTiming();
        back(window);
        if (state.error_occurred())
            break;
        if (whole)
            window->FinishRegisterFill();
        if (const char* error = registerShown(window, lines)) {
            state.SkipWithError(error);
            break;
        }
    }
    if (const char* error = registerWhole(window, lines))
        state.SkipWithError(error);
    delete sub;
    state.counters["transactions"] = transactions;
    state.counters["lines"] = lines;
    cw::gBankDatabase = gFullBank;
}

void BM_BankWindowSwitchAccount(benchmark::State& state)
{
    measureInOpenWindow(
        state, true, [](cw::frmBankAccount* w) { choose(w, gOther); }, [](cw::frmBankAccount* w) { choose(w, gBusiest); });
}

void BM_BankWindowCurrentTab(benchmark::State& state)
{
    measureInOpenWindow(
        state, false, [](cw::frmBankAccount* w) { w->sstDetails()->setCurrentIndex(0); },
        [](cw::frmBankAccount* w) { w->sstDetails()->setCurrentIndex(1); });
}

void BM_BankWindowWholeRegister(benchmark::State& state)
{
    measureInOpenWindow(
        state, true, [](cw::frmBankAccount* w) { choose(w, gOther); }, [](cw::frmBankAccount* w) { choose(w, gBusiest); },
        true);
}

void BM_BankWindowSaveOneLine(benchmark::State& state)
{
    // The register's first line under the opening line; its description column.
    constexpr int kRow = 2;
    constexpr int kDescription = 2;
    int saves = 0;
    measureInOpenWindow(
        state, true,
        [&saves](cw::frmBankAccount* w) {
            w->grdBATrans()->TakeEnteredText(kRow, kDescription, QStringLiteral("Saved %1 times").arg(++saves));
        },
        [&state](cw::frmBankAccount* w) {
            if (!w->ValidateAndSave())
                state.SkipWithError("the save did not store what the window shows");
        });
}

BENCHMARK(BM_BankWindowOpen)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BankWindowSwitchAccount)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BankWindowCurrentTab)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BankWindowWholeRegister)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BankWindowSaveOneLine)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Copies of the accounts database keeping the newest 1, 5 and 10 years of transactions.
bool makeBankCopies(const QString& home)
{
    const int newest = cw::gBankDatabase->OpenRecordSetOrThrow(QStringLiteral("select Max(Year) from BankAccountTransaction"))
                           ->Field(0)
                           .toInt();
    for (int kept : {1, 5, 10}) {
        const QString copy = home + QStringLiteral("/bank-%1-years.dat").arg(kept);
        QFile::remove(copy);
        auto db = std::make_unique<cw::clsDatabase>();
        if (!cw::gBankDatabase->CopyTo(copy) || !cwbench::openHouseholdDatabase(*db, copy)) {
            std::fprintf(stderr, "the accounts copy %s was not made\n", qPrintable(copy));
            return false;
        }
        if (!db->Execute(QStringLiteral("delete from BankAccountTransaction where Year <= %1").arg(newest - kept))) {
            std::fprintf(stderr, "the accounts copy %s kept its older years\n", qPrintable(copy));
            return false;
        }
        gBankByYears[kept] = std::move(db);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::Opened);
    if (!session.ready())
        return 1;
    gFullBank = cw::gBankDatabase;
    {
        // The busiest account is the one with the longest register, the other the next longest.
        std::vector<std::pair<int, qint32>> byLines;
        auto rs = cw::gBankDatabase->OpenRecordSetOrThrow(QStringLiteral("select distinct BankAccountID from BankAccountTransaction"));
        for (; !rs->IsEOF(); rs->MoveNext())
            byLines.emplace_back(0, rs->Field(0).toInt());
        for (auto& [lines, account] : byLines)
            lines = registerLines(account);
        std::sort(byLines.begin(), byLines.end(), std::greater<>());
        if (!byLines.empty()) {
            gBusiest = byLines[0].second;
            gOther = byLines.size() > 1 ? byLines[1].second : gBusiest;
        }
    }
    int code = 1;
    if (gBusiest > 0 && makeBankCopies(session.home()))
        code = cwbench::runInMdiArea(argc, argv, &gArea);
    cw::gBankDatabase = gFullBank;
    gBankByYears.clear();
    return code;
}
