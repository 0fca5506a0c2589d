#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "windows/frame/frmRecordFrame.h"

#include "tables/catalogue/clsProduct.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QMdiArea>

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
class frmBenchProduct : public cw::frmRecordFrame, public cw::FrameRecord {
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

QMdiArea* gArea = nullptr;

void BM_RecordWindowShownWithData(benchmark::State& state)
{
    cwbench::MeasureRecordWindowShown<frmBenchProduct>(state, gArea, "names", "no record shown");
}
BENCHMARK(BM_RecordWindowShownWithData)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv);
    if (!session.ready())
        return 1;
    cw::clsDatabase product;
    if (!cwbench::openHouseholdDatabase(product, cw::gProductDatabasePath))
        return 1;
    cw::gProductDatabase = &product;
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    cw::gProductDatabase = nullptr;
    return code;
}
