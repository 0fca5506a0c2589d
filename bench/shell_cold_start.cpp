#include "bench/household/HouseholdGenerator.h"

#include "platform/MessageService.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "controls/ctlEditGrid.h"
#include "windows/ledger/frmGeneralLedger.h"
#include "cw_bench_paths.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The time from starting the program to its main window shown (offscreen), and to the end of the
// start sequence (password check, due maintenance, message-board generation), on the large
// generated household. Each measured start is a new process started the way a user starts the
// program, with every window of the program in it; its peak memory is read from the kernel when
// it ends (ru_maxrss of that child).
//
// BM_ColdStartToAccountingChart: from starting the program to the chart of accounts with their
// balances, as a user gets it who opens the general ledger as soon as the main window shows, turns
// to its Report tab and clicks "Accounting Chart". Goal: at most 300 ms on an idle machine.
//
//     shell_cold_start [--benchmark_...]        builds a household in a temporary folder
//     CW_BENCH_HOME=/path shell_cold_start      uses (or first builds) the household there

namespace {

QString gHome;

// Answers every box with No (the year-end offer), as a user who only wants the window would.
class DeclineEverything final : public cw::IMessageService {
public:
    int show(const cw::MessageBox& box) override
    {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
        return cw::AnswerNo;
    }
    bool input(const cw::InputRequest&, QString&) override { return false; }
    QString chooseFile(const cw::FileRequest&) override { return QString(); }
};

// Runs the event loop until `done` holds or 10 s have passed; whether it holds.
template <typename Done>
bool waitFor(Done done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The general ledger opened from the menu, its Report tab shown and "Accounting Chart" clicked in
// its report tree, each as soon as the window allows; true when the chart shows, painted.
bool showAccountingChart(cw::frmMain& main)
{
    QAction* open = main.findChild<QAction*>(QStringLiteral("mnu1_12"));
    if (!open || !waitFor([open] { return open->isEnabled(); }))
        return false;
    open->trigger();
    cw::frmGeneralLedger* ledger = nullptr;
    if (!waitFor([&] {
            ledger = main.findChild<cw::frmGeneralLedger*>();
            return ledger && ledger->tvHistory()->topLevelItemCount() > 0;
        }))
        return false;
    ledger->sstDetails()->setCurrentIndex(4);
    QTreeWidget* tree = ledger->tvHistory();
    QTreeWidgetItem* chart = tree->topLevelItem(tree->topLevelItemCount() - 1);
    tree->setCurrentItem(chart);
    emit tree->itemClicked(chart, 0);
    QCoreApplication::processEvents();
    return ledger->GetReportKind() == cw::mduLedgerReport::AccountingChart && ledger->grdItem()->Rows() > 2;
}

// One start in this process; reports to fd 1 "shown" and then "ready" as each moment comes, and
// with `chart` "chart" between them when the chart of accounts shows.
int runOneStart(int argc, char** argv, const QString& home, bool chart)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DeclineEverything boxes;
    cw::installMessageService(&boxes);
    cw::mduCartwise::StartOptions options;
    options.home = home;
    options.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");
    cw::StartResult start = cw::StartCartwise(options);
    if (start.outcome != cw::StartResult::Outcome::Run) {
        std::printf("failed\n");
        return 1;
    }
    // The window is shown when the start returns; its start sequence runs from the event loop.
    std::printf(start.window->isVisible() ? "shown\n" : "failed\n");
    std::fflush(stdout);
    bool ready = false;
    QObject::connect(start.window.get(), &cw::frmMain::startSequenceFinished, [&] { ready = true; });
    if (chart) {
        std::printf(showAccountingChart(*start.window) ? "chart\n" : "failed\n");
        std::fflush(stdout);
    }
    QElapsedTimer limit;
    limit.start();
    while (!ready && limit.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf(ready ? "ready\n" : "failed\n");
    std::fflush(stdout);
    start.window.reset();
    cw::ShutdownCartwise();
    cw::installMessageService(nullptr);
    return ready ? 0 : 1;
}

struct ChildStart {
    bool ok = false;
    double shownMs = 0;
    double chartMs = 0;
    double readyMs = 0;
    double peakMB = 0;
};

// Starts this program again in its one-start mode (showing the chart of accounts with `chart`)
// and times it from the fork.
ChildStart startChild(const char* self, bool chart = false)
{
    ChildStart result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const QByteArray home = gHome.toLocal8Bit();
        execl(self, self, chart ? "--one-start-chart" : "--one-start", home.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[64];
    bool shown = false;
    bool charted = !chart;
    bool ready = false;
    while (in && std::fgets(line, sizeof line, in)) {
        if (std::strncmp(line, "shown", 5) == 0) {
            result.shownMs = double(timer.nsecsElapsed()) / 1e6;
            shown = true;
        } else if (std::strncmp(line, "chart", 5) == 0) {
            result.chartMs = double(timer.nsecsElapsed()) / 1e6;
            charted = true;
        } else if (std::strncmp(line, "ready", 5) == 0) {
            result.readyMs = double(timer.nsecsElapsed()) / 1e6;
            ready = true;
        }
    }
    if (in)
        std::fclose(in);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.peakMB = double(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
    result.ok = shown && charted && ready && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

const char* gSelf = nullptr;

void BM_ColdStartLargeHousehold(benchmark::State& state)
{
    double peak = 0;
    double ready = 0;
    int runs = 0;
    for (auto _ : state) {
        const ChildStart start = startChild(gSelf);
        if (!start.ok) {
            state.SkipWithError("the program did not start on the household");
            return;
        }
        state.SetIterationTime(start.shownMs / 1000.0);
        peak = std::max(peak, start.peakMB);
        ready += start.readyMs;
        ++runs;
    }
    state.counters["peak_MB"] = peak;
    state.counters["ready_ms"] = runs ? ready / runs : 0;
}
BENCHMARK(BM_ColdStartLargeHousehold)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ColdStartToAccountingChart(benchmark::State& state)
{
    double shown = 0;
    int runs = 0;
    for (auto _ : state) {
        const ChildStart start = startChild(gSelf, true);
        if (!start.ok) {
            state.SkipWithError("the program did not show the chart of accounts");
            return;
        }
        state.SetIterationTime(start.chartMs / 1000.0);
        shown += start.shownMs;
        ++runs;
    }
    state.counters["shown_ms"] = runs ? shown / runs : 0;
}
BENCHMARK(BM_ColdStartToAccountingChart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--one-start") == 0)
        return runOneStart(argc, argv, QString::fromLocal8Bit(argv[2]), false);
    if (argc == 3 && std::strcmp(argv[1], "--one-start-chart") == 0)
        return runOneStart(argc, argv, QString::fromLocal8Bit(argv[2]), true);
    gSelf = "/proc/self/exe";
    static char selfPath[4096];
    const ssize_t n = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    if (n > 0) {
        selfPath[n] = '\0';
        gSelf = selfPath;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    gHome = qEnvironmentVariable("CW_BENCH_HOME");
    if (gHome.isEmpty())
        gHome = temporary.path();
    if (!QFileInfo::exists(gHome + QStringLiteral("/Databases/Cartwise.dat"))) {
        // The household's files are made with the installation's database password, as the program
        // made them; the folders (and the password setting) come from the shell's own set-up.
        QString error;
        if (!cw::mduCartwise::SetUpFolders(gHome, QStringLiteral(CW_SOURCE_DIR "/share/"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const cwbench::HouseholdReport r = cwbench::generateHousehold(gHome, mduControl::DatabasePassword());
        if (!r.ok) {
            std::fprintf(stderr, "household: %s\n", qPrintable(r.error));
            return 1;
        }
        std::fprintf(stderr,
                     "household: %lld purchases, %lld purchase lines, %lld bank transactions, %lld ledger postings, "
                     "%lld recipes, %.1f MB on disk, built in %.1f s\n",
                     r.purchases, r.purchaseLines, r.bankTransactions, r.ledgerPostings, r.recipes,
                     double(r.bytesOnDisk) / (1024.0 * 1024.0), r.seconds);
    }
    // The first start on a household makes its due backup and compaction; the measured starts are
    // the everyday ones after it.
    const ChildStart first = startChild(gSelf);
    std::fprintf(stderr, "first start (with the due backup and compaction): shown %.0f ms, ready %.0f ms, peak %.1f MB\n",
                 first.shownMs, first.readyMs, first.peakMB);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
