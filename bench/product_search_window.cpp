#include "bench/household/BenchHome.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduRecipeBooks.h"
#include "windows/history/frmProductSearch.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>

// The shopping item search on the large generated household (5,000 products):
//
// BM_NameSearch/<locale>/<pass>: a product's name typed and searched as a user does: the name
// typed into the search box and Search pressed; then the steps the window's timer runs after a
// search, each on its own tick: the results tab's tree and grid (painted), the summary, the graph
// and the item grid (painted). Timed together: everything one search costs. Locale 0 is en_US,
// 1 de_DE; pass 1 is the first search of a newly opened window (the window is made and loaded
// outside the timing), pass 2 the same search pressed again in the same window. Goal: each at
// most 100 ms (scripts/bench_ratios.py says whether it is met).
//
// BM_NameSearchStep/<locale>/<step>: one of those steps alone (3 results, 4 summary, 5 graph,
// 6 item grid) after the same search; no goal, it tells where the time goes.
//
// BM_OneLetterSearchShown/<mode>: a one-letter search, which finds nearly every product (mode 1)
// or recipe (mode 2) of the household, shown with its results and tree.
//
//     product_search_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path product_search_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

// A name the generator gives to about one product in forty.
const QString kName = QStringLiteral("Milk");

QLocale localeOf(int code)
{
    return code == 1 ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates);
}

class LocaleForRun {
public:
    explicit LocaleForRun(int code) : m_saved(QLocale()) { QLocale::setDefault(localeOf(code)); }
    ~LocaleForRun() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// The search window opened in its mode as the search chooser opens it, with its loading steps run.
cw::frmProductSearch* openSearch(QMdiSubWindow** sub, int mode)
{
    auto* window = new cw::frmProductSearch;
    *sub = gArea->addSubWindow(window);
    (*sub)->show();
    window->SetSearchID(mode);
    window->ReloadData();
    for (int k = 1; k <= 2; ++k)
        window->RunTriggerIfPending(k);
    return window;
}

// The lines a grid shows under its heading: its rows up to the first blank one.
int shownLines(const cw::ctlFlexGrid* grid)
{
    int lines = 0;
    while (lines + 1 < grid->Rows() && !grid->TextMatrix(lines + 1, 0).isEmpty())
        ++lines;
    return lines;
}

// Types the text, presses Search, runs the step the timer would run next and paints what shows.
void searchShown(cw::frmProductSearch* window, const QString& text)
{
    window->findChild<QComboBox*>(QStringLiteral("cboSearch"))->setEditText(text);
    window->RunSearch();
    window->RunTriggerIfPending(3);
    window->tvCategory()->repaint();
    window->grdResult()->repaint();
}

// The search above and the steps the timer runs after it, the item grid painted.
void searchDone(cw::frmProductSearch* window, const QString& text)
{
    searchShown(window, text);
    for (int k = 4; k <= 6; ++k)
        window->RunTriggerIfPending(k);
    window->grdItem()->repaint();
}

void BM_NameSearch(benchmark::State& state)
{
    LocaleForRun locale(int(state.range(0)));
    const bool again = state.range(1) == 2;
    QMdiSubWindow* sub = nullptr;
    cw::frmProductSearch* window = nullptr;
    if (again) {
        window = openSearch(&sub, 1);
        searchDone(window, kName);
    }
    int rows = 0;
    int items = 0;
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            delete sub;
            window = openSearch(&sub, 1);
            state.ResumeTiming();
        }
        searchDone(window, kName);
        rows = shownLines(window->grdResult());
        items = shownLines(window->grdItem()->Grid());
    }
    state.counters["rows"] = rows;
    state.counters["items"] = items;
    if (rows == 0 || items == 0)
        state.SkipWithError("the search found nothing");
    delete sub;
}
BENCHMARK(BM_NameSearch)
    ->ArgNames({"locale", "pass"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_NameSearchStep(benchmark::State& state)
{
    LocaleForRun locale(int(state.range(0)));
    const int step = int(state.range(1));
    QMdiSubWindow* sub = nullptr;
    cw::frmProductSearch* window = openSearch(&sub, 1);
    window->findChild<QComboBox*>(QStringLiteral("cboSearch"))->setEditText(kName);
    for (auto _ : state) {
        // Search pressed runs the search step itself: step 3 is timed as the press.
        state.PauseTiming();
        if (step != 3)
            window->RunSearch();
        for (int k = 4; k < step; ++k)
            window->RunTriggerIfPending(k);
        state.ResumeTiming();
        if (step == 3)
            window->RunSearch();
        else
            window->RunTriggerIfPending(step);
        state.PauseTiming();
        for (int k = step + 1; k <= 6; ++k)
            window->RunTriggerIfPending(k);
        state.ResumeTiming();
    }
    if (shownLines(window->grdItem()->Grid()) == 0)
        state.SkipWithError("the item grid shows nothing");
    delete sub;
}
// Fixed iterations: the steps around the timed one are not timed, and a run to a minimum time
// would repeat them many times over.
BENCHMARK(BM_NameSearchStep)
    ->ArgNames({"locale", "step"})
    ->ArgsProduct({{0, 1}, {3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_OneLetterSearchShown(benchmark::State& state)
{
    QMdiSubWindow* sub = nullptr;
    cw::frmProductSearch* window = openSearch(&sub, int(state.range(0)));
    int rows = 0;
    int nodes = 0;
    for (auto _ : state) {
        window->lstSearchHistory()->clear();
        searchShown(window, QStringLiteral("a"));
        rows = shownLines(window->grdResult());
        nodes = window->tvCategory()->topLevelItemCount();
    }
    state.counters["rows"] = rows;
    state.counters["tree nodes"] = nodes;
    if (rows == 0)
        state.SkipWithError("the search found nothing");
    delete sub;
}
BENCHMARK(BM_OneLetterSearchShown)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::OpenedWithFirstBook);
    if (!session.ready())
        return 1;
    return cwbench::runInMdiArea(argc, argv, &gArea);
}
