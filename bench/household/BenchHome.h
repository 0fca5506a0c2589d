#pragma once

#include "platform/MessageService.h"

#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <initializer_list>
#include <map>
#include <memory>

class QAction;
class QApplication;

namespace cw {
class clsDatabase;
class frmMain;
struct StartResult;
}

// What every window benchmark does before and around its measurements: the offscreen platform, a
// message service that never waits, the household's data folder, its databases, an MDI area to
// show the windows in.

namespace cwbench {

// Answers every box with its first button, and says on stderr that it came.
class AnswerFirst final : public cw::IMessageService {
public:
    int show(const cw::MessageBox& box) override;
    bool input(const cw::InputRequest&, QString&) override { return false; }
    QString chooseFile(const cw::FileRequest&) override { return QString(); }
};

// What a benchmark needs of the household beyond its folders and files.
enum class Household {
    Folders,             // nothing more: the benchmark opens the databases it reads itself
    Opened,              // its databases opened as the program opens them at start (product,
                         // accounts, ledger, the recipe book of gRecipeDatabasePath, the product
                         // tables linked in) and its defaults loaded, until the session ends
    OpenedWithFirstBook, // the same with the household's first recipe book as the open one
};

// The application a window benchmark runs in: the offscreen platform unless QT_QPA_PLATFORM names
// one, AnswerFirst as the message service, and the household's data folder: CW_BENCH_HOME when
// set, else a temporary folder. Its folders are set up with the shipped files, and the large
// household is generated there when it holds none; then it is opened as `household` asks.
// ready() is false, with the reason on stderr, when any of it fails.
class WindowBenchSession {
public:
    WindowBenchSession(int& argc, char** argv, Household household = Household::Folders);
    ~WindowBenchSession();
    bool ready() const { return m_ready; }
    const QString& home() const { return m_home; }

private:
    std::unique_ptr<QApplication> m_app;
    AnswerFirst m_boxes;
    QTemporaryDir m_temporary;
    QString m_home;
    bool m_opened = false;
    bool m_ready = false;
};

// Answers No (the year-end offer at start) and OK to the rest, and says on stderr that a box came.
class DeclineBoxes final : public cw::IMessageService {
public:
    int show(const cw::MessageBox& box) override;
    bool input(const cw::InputRequest&, QString&) override { return false; }
    QString chooseFile(const cw::FileRequest&) override { return QString(); }
};

// The real program started on a session's household as a user starts it: its boxes declined, a
// window's own dialogs closed as a user would close them, the start sequence awaited, and what the
// start opened by itself (tips, videos) closed, so the session is the menus'. main() is null, said
// on stderr, when the program did not start.
class RunningProgram {
public:
    explicit RunningProgram(const WindowBenchSession& session);
    ~RunningProgram();
    cw::frmMain* main() const { return m_main; }
    QMdiArea* area() const { return m_area; }
    // The enabled commands of the Open menu, in the menu's order.
    QList<QAction*> openCommands() const;

private:
    DeclineBoxes m_boxes;
    std::unique_ptr<cw::StartResult> m_start;
    std::unique_ptr<QTimer> m_modals;
    cw::frmMain* m_main = nullptr;
    QMdiArea* m_area = nullptr;
};

// Runs the event loop for `ms` milliseconds.
void settle(int ms);

// Closes a window as its close button does, and lets the deletion run.
void closeWindow(QWidget* window);

// Opens one of the household's databases with the program's password; false, said on stderr,
// when it does not open.
bool openHouseholdDatabase(cw::clsDatabase& database, const QString& path);

// Copies of the ledger database at `ledgerPath` in `home`, each keeping only the postings of the
// newest `years` years up to `newestYear`, opened; keyed by the years kept. Empty (said on
// stderr) when a copy could not be made.
std::map<int, std::unique_ptr<cw::clsDatabase>> LedgerCopiesByYears(const QString& home, const QString& ledgerPath,
                                                                    int newestYear, std::initializer_list<int> years);

// Runs the benchmarks named on the command line with a shown 1400 x 1000 MDI area in *area, and
// clears *area afterwards. Returns the program's exit code.
int runInMdiArea(int& argc, char** argv, QMdiArea** area);

// Measures a window from made to shown with its data: each pass makes the window, shows it in
// `area` and, for a record window, runs its deferred steps directly rather than on the timer;
// then `check(window, state)` looks at what shows, may set the state's counters, and answers
// nullptr, or the error that ends the benchmark when the window lacks its data.
template <typename Window, typename Check>
void MeasureRecordWindowShown(benchmark::State& state, QMdiArea* area, Check check)
{
    for (auto _ : state) {
        auto* window = new Window;
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->show();
        if constexpr (requires { window->Triggers(); }) {
            for (int k = 1; k < window->Triggers().size(); ++k)
                window->RunTriggerIfPending(k);
        }
        if (const char* error = check(window, state)) {
            state.SkipWithError(error);
            return;
        }
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
}

// The same for a window whose first record shows in its name list: the counter named `counter`
// holds how many names the list offers; a pass that shows no record ends the benchmark with
// `missing` as the error.
template <typename Window>
void MeasureRecordWindowShown(benchmark::State& state, QMdiArea* area, const char* counter, const char* missing)
{
    MeasureRecordWindowShown<Window>(state, area, [&](Window* window, benchmark::State& s) -> const char* {
        s.counters[counter] = window->cboName()->count();
        return window->cboName()->ListIndex() == 0 ? nullptr : missing;
    });
}

} // namespace cwbench
