#include "bench/household/HouseholdGenerator.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "windows/catalogue/frmCategory.h"
#include "windows/catalogue/frmProduct.h"
#include "windows/catalogue/frmShop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

// From a catalogue window made to its first record shown with its lists: each window over the
// large generated household is made, shown offscreen in an MDI area, and its deferred steps are
// run directly rather than on the timer. The shop's Shopping Item tab is measured on the shop
// with the most shopping items.
//
//     catalogue_windows [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path catalogue_windows    uses (or first builds) the household there

namespace {

class AnswerFirst final : public cw::IMessageService {
public:
    int show(const cw::MessageBox& box) override
    {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
        return 1;
    }
    bool input(const cw::InputRequest&, QString&) override { return false; }
    QString chooseFile(const cw::FileRequest&) override { return QString(); }
};

QMdiArea* gArea = nullptr;

template <typename Window>
void BM_WindowShownWithData(benchmark::State& state)
{
    int names = 0;
    for (auto _ : state) {
        auto* window = new Window;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        for (int k = 1; k < window->Triggers().size(); ++k)
            window->RunTriggerIfPending(k);
        names = window->cboName()->count();
        if (window->cboName()->ListIndex() != 0) {
            state.SkipWithError("no record shown");
            return;
        }
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
    state.counters["names"] = names;
}
BENCHMARK_TEMPLATE(BM_WindowShownWithData, cw::frmCategory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_WindowShownWithData, cw::frmShop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_WindowShownWithData, cw::frmProduct)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargestShopItemTab(benchmark::State& state)
{
    QString largest;
    std::unique_ptr<cw::Recordset> rs;
    if (cw::gProductDatabase->OpenRecordSet(QStringLiteral("select top 1 Shop.Name from Shop inner join ShoppingItem on "
                                                           "Shop.ShopID = ShoppingItem.ShopID group by Shop.Name "
                                                           "order by Count(*) desc"),
                                            rs, 4) &&
        !rs->IsEOF())
        largest = rs->Field(0).toString();
    auto* window = new cw::frmShop;
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    sub->show();
    for (int k = 1; k < window->Triggers().size(); ++k)
        window->RunTriggerIfPending(k);
    const int index = window->cboName()->findText(largest);
    if (largest.isEmpty() || index < 0) {
        state.SkipWithError("no shop with items");
        delete sub;
        return;
    }
    window->cboName()->setListIndex(index);
    int rows = 0;
    for (auto _ : state) {
        window->sstDetails()->setCurrentIndex(0);
        window->sstDetails()->setCurrentIndex(4);
        rows = window->grdItem()->TextMatrix(1, 1).isEmpty() ? 0 : window->grdItem()->Rows();
    }
    state.counters["rows"] = rows;
    delete sub;
}
BENCHMARK(BM_LargestShopItemTab)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnswerFirst boxes;
    cw::installMessageService(&boxes);
    QTemporaryDir temporary;
    QString home = qEnvironmentVariable("CW_BENCH_HOME");
    if (home.isEmpty())
        home = temporary.path();
    QString error;
    if (!cw::mduCartwise::SetUpFolders(home, QStringLiteral(CW_SOURCE_DIR "/share/"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!QFileInfo::exists(home + QStringLiteral("/Databases/Cartwise.dat"))) {
        const cwbench::HouseholdReport r = cwbench::generateHousehold(home, mduControl::DatabasePassword());
        if (!r.ok) {
            std::fprintf(stderr, "household: %s\n", qPrintable(r.error));
            return 1;
        }
    }
    cw::clsDatabase product;
    cw::clsDatabase ledger;
    if (!product.OpenTheDatabase(cw::gProductDatabasePath, QStringLiteral("Admin"), mduControl::DatabasePassword()) ||
        !ledger.OpenTheDatabase(cw::gLedgerDatabasePath, QStringLiteral("Admin"), mduControl::DatabasePassword())) {
        std::fprintf(stderr, "the databases did not open\n");
        return 1;
    }
    cw::gProductDatabase = &product;
    cw::gLedgerDatabase = &ledger;
    QMdiArea area;
    area.resize(1400, 1000);
    area.show();
    gArea = &area;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gArea = nullptr;
    cw::gLedgerDatabase = nullptr;
    cw::gProductDatabase = nullptr;
    cw::installMessageService(nullptr);
    return 0;
}
