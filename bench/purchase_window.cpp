#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/mduPurchaseConfirm.h"
#include "windows/purchase/frmPurchase.h"

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextDocument>

#include <cstdio>

// The purchase window on the large generated household (ten years of weekly purchases of about
// 30 lines each): the window made and its newest purchase shown with its lines, totals, budget and
// bank fields (the deferred first step run directly rather than on the timer); and the
// confirmation of that purchase, its header, lines, bank row and ledger pairs written in one
// transaction over the three files. Between two confirmations the postings are taken back
// untimed.
//
//     purchase_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path purchase_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

qint32 newestPurchase()
{
    auto rs = cw::gProductDatabase->OpenRecordSetOrThrow(
        QStringLiteral("select PurchaseID from Purchase order by PurchaseDate desc, PurchaseID desc"), 0, 1);
    return rs->IsEOF() ? -1 : rs->Field(0).toInt();
}

void BM_WindowShowsTheNewestPurchase(benchmark::State& state)
{
    int lines = 0;
    for (auto _ : state) {
        auto* window = new cw::frmPurchase;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        window->RunDeferredTask(1);
        lines = window->grdPurchase()->LastEditRow();
        if (window->cboName()->ListIndex() < 0 || lines < 1) {
            state.SkipWithError("no purchase is shown");
            return;
        }
        state.PauseTiming();
        delete sub;
        cw::PurchaseBuffer(*cw::gProductDatabase).clear();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_WindowShowsTheNewestPurchase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The Print Preview tab of the newest purchase: the list template filled in the window's layout
// and shown in the preview.
void BM_PreviewOfTheNewestPurchase(benchmark::State& state)
{
    auto* window = new cw::frmPurchase;
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    sub->show();
    window->RunDeferredTask(1);
    const QString layout = window->GetListView();
    for (auto _ : state) {
        window->ShowListView(layout);
        if (window->rtbPrintPreview()->document()->isEmpty()) {
            state.SkipWithError("no list is shown");
            break;
        }
    }
    delete sub;
    cw::PurchaseBuffer(*cw::gProductDatabase).clear();
}
BENCHMARK(BM_PreviewOfTheNewestPurchase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConfirmThePurchase(benchmark::State& state)
{
    const qint32 id = newestPurchase();
    cw::PurchaseBuffer buffer(*cw::gProductDatabase);
    if (id <= 0 || !buffer.loadPurchase(id)) {
        state.SkipWithError("no purchase to confirm");
        return;
    }
    cw::mduPurchaseConfirm::SaveRequest request;
    request.purchaseID = id;
    request.header.name = cw::gProductDatabase->OpenRecordSetOrThrow(
        QStringLiteral("select Name from Purchase where PurchaseID=%1").arg(id))->Field(0).toString();
    request.header.purchaseDate = QDate(2026, 11, 20);
    request.header.deliveryDate = request.header.purchaseDate;
    request.header.bankAccountID = 1;
    request.header.payByID = 2;
    request.header.withdrawAmount = 250;
    request.confirm = true;
    request.ledger = {cw::mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc")),
                      cw::mduCartwise::GetDefaultID(QStringLiteral("Control Bank Account")), 1};
    request.today = request.header.purchaseDate;
    const auto undo = [id] {
        // A confirmation not taken back would make every later run measure a second confirm.
        if (!cw::gProductDatabase->Execute(QStringLiteral("update Purchase set Status='T' where PurchaseID=%1").arg(id))
            || !cw::gBankDatabase->Execute(QStringLiteral("delete from BankAccountTransaction where PurchaseID=%1").arg(id))
            || !cw::gLedgerDatabase->Execute(
                QStringLiteral("delete from GLAccountTransaction where Source='frmPurchase' and SourceID=%1").arg(id)))
            std::abort();
    };
    undo();
    int pairs = 0;
    for (auto _ : state) {
        const auto result = cw::mduPurchaseConfirm::SavePurchase(*cw::gProductDatabase, *cw::gBankDatabase,
                                                                 *cw::gLedgerDatabase, request);
        if (!result.saved) {
            state.SkipWithError("the confirmation failed");
            break;
        }
        state.PauseTiming();
        pairs = cw::gLedgerDatabase->OpenRecordSetOrThrow(
            QStringLiteral("select Count(*) from GLAccountTransaction where Source='frmPurchase' and SourceID=%1").arg(id))
                    ->Field(0).toInt() / 2;
        undo();
        state.ResumeTiming();
    }
    buffer.clear();
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_ConfirmThePurchase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::Opened);
    if (!session.ready())
        return 1;
    return cwbench::runInMdiArea(argc, argv, &gArea);
}
