#include "bench/household/HouseholdGenerator.h"

#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "windows/frame/frmRecordFrame.h"

#include "tables/catalogue/clsProduct.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <cstdio>

// From a record window made to its first record shown with its lists: the window over the
// products of the large generated household (5,000 products, ten years of purchases) is made,
// shown offscreen in an MDI area, and its deferred steps 1 (the name list, the first product
// shown) and 2 (the summary list and the graph trees) are run directly rather than on the timer.
//
//     frame_record_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path frame_record_window    uses (or first builds) the household there

namespace {

// A product window reduced to what the frame needs: the name list, a description and the notes.
class frmBenchProduct : public cw::frmRecordFrame {
public:
    frmBenchProduct()
    {
        setObjectName(QStringLiteral("frmProduct"));
        setWindowTitle(QStringLiteral("Product Details"));
        product.SetDatabase(cw::gProductDatabase);
        description = new QLineEdit(TabPage(0));
        PlaceTwips(description, 1200, 900, 5000, 315);
    }

    cw::clsProduct product;
    QLineEdit* description = nullptr;

protected:
    cw::clsTableClass* MainTable() override { return &product; }
    QString NameListSql() const override { return QStringLiteral("select ProductID, Name from Product order by Name"); }
    void ShowRecord() override { description->setText(product.GetDescription()); }
};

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

void BM_RecordWindowShownWithData(benchmark::State& state)
{
    int names = 0;
    for (auto _ : state) {
        auto* window = new frmBenchProduct;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        window->RunDeferredTask(1);
        window->RunDeferredTask(2);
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
BENCHMARK(BM_RecordWindowShownWithData)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
    if (!product.OpenTheDatabase(cw::gProductDatabasePath, QStringLiteral("Admin"), mduControl::DatabasePassword())) {
        std::fprintf(stderr, "the product database did not open\n");
        return 1;
    }
    cw::gProductDatabase = &product;
    QMdiArea area;
    area.resize(1400, 1000);
    area.show();
    gArea = &area;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gArea = nullptr;
    cw::gProductDatabase = nullptr;
    cw::installMessageService(nullptr);
    return 0;
}
