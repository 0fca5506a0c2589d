/*
 * Sets up a household for benchmarks and takes it down again, either with its databases opened
 * directly or with the whole program started on it. WindowBenchSession comes first: it creates the
 * QApplication, installs a message service that answers by itself and prepares the data folder.
 * RunningProgram takes its home folder from such a session and puts its own message service in
 * place while it lives. The free functions run the event loop, close windows, open or copy
 * databases and run the benchmarks. A set-up failure is printed to stderr and shows as false, null
 * or an empty map.
 */
#include "bench/household/BenchHome.h"

#include "bench/household/HouseholdGenerator.h"
#include "data/clsDatabase.h"
#include "shell/mduCartwise.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "shell/mduControl.h"
#include "shell/mduRecipeBooks.h"
#include "cw_bench_paths.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

#include <cstdio>

namespace cwbench {

int AnswerFirst::show(const cw::MessageBox& box)
{
    std::fprintf(stderr, "box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
    return 1;
}

namespace {

// QApplication keeps the reference to argc and the argv pointer, so both must outlive it; hence
// the reference handed down from the session's constructor.
QApplication* offscreenApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}

bool prepareHousehold(const QString& home)
{
    QString error;
    if (!cw::mduCartwise::SetUpFolders(home, QStringLiteral(CW_SOURCE_DIR "/share/"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // This one file stands for the whole household. A kept folder keeps its old rows after a
    // change to the generator, until its databases are removed.
    if (QFileInfo::exists(home + QStringLiteral("/Databases/Cartwise.dat")))
        return true;
    const HouseholdReport r = generateHousehold(home, mduControl::DatabasePassword());
    if (!r.ok)
        std::fprintf(stderr, "household: %s\n", qPrintable(r.error));
    return r.ok;
}

} // namespace

namespace {

// Points gRecipeDatabasePath at the household's first recipe book; false, said on stderr, when it
// has none.
bool chooseFirstRecipeBook()
{
    const QList<cw::mduCartwise::RecipeBookEntry> books = cw::mduCartwise::ListRecipeBooks(cw::gRecipesFolder);
    if (books.isEmpty()) {
        std::fprintf(stderr, "the household has no recipe book\n");
        return false;
    }
    // Has to be set before OpenDatabases, which opens the recipe book this path names.
    cw::gRecipeDatabasePath = books.front().path;
    cw::gRecipeBookFolder = books.front().folder;
    return true;
}

} // namespace

// A step that fails returns early and leaves m_ready false, so test ready() before using the
// household. m_app is the first member and is therefore destroyed last, after the members that may
// need an application.
WindowBenchSession::WindowBenchSession(int& argc, char** argv, Household household)
    : m_app(offscreenApplication(argc, argv))
{
    cw::installMessageService(&m_boxes);
    // QTemporaryDir deletes its folder with the session, so without CW_BENCH_HOME the household is
    // generated anew in each run.
    m_home = qEnvironmentVariable("CW_BENCH_HOME");
    if (m_home.isEmpty())
        m_home = m_temporary.path();
    if (!prepareHousehold(m_home))
        return;
    if (household == Household::OpenedWithFirstBook && !chooseFirstRecipeBook())
        return;
    if (household != Household::Folders) {
        // Kept in m_opened at once, so that the destructor closes the databases even when the
        // update below fails.
        m_opened = cw::mduCartwise::OpenDatabases();
        if (!m_opened) {
            std::fprintf(stderr, "the household's databases did not open\n");
            return;
        }
        // A household kept from an earlier build is brought up to this version, as the program's
        // start brings it: a benchmark measures the files a user of this version has.
        QString error;
        if (!cw::UpdateHouseholdFiles(&error)) {
            std::fprintf(stderr, "the household was not brought up to this version: %s\n", qPrintable(error));
            return;
        }
        cw::mduCartwise::LoadDefaults();
    }
    m_ready = true;
}

WindowBenchSession::~WindowBenchSession()
{
    if (m_opened)
        cw::mduCartwise::CloseDatabases();
    cw::installMessageService(nullptr);
}

int DeclineBoxes::show(const cw::MessageBox& box)
{
    std::fprintf(stderr, "box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
    return box.buttons == cw::MsgButtons::OK ? cw::AnswerOK : cw::AnswerNo;
}

namespace {

void closeModals()
{
    // Modal windows can be stacked, and closing the top one uncovers the next. The bound of five
    // keeps a window that refuses to close from holding the timer's callback forever; the next
    // tick tries again.
    for (int i = 0; i < 5; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

} // namespace

RunningProgram::RunningProgram(const WindowBenchSession& session)
{
    cw::installMessageService(&m_boxes);
    // The timer must run before StartCartwise: a dialog's exec() would hold up this constructor,
    // but its nested event loop still delivers the timeouts that close it.
    m_modals = std::make_unique<QTimer>();
    QObject::connect(m_modals.get(), &QTimer::timeout, closeModals);
    m_modals->start(50);

    cw::mduCartwise::StartOptions options;
    options.home = session.home();
    options.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");
    m_start = std::make_unique<cw::StartResult>(cw::StartCartwise(options));
    if (m_start->outcome != cw::StartResult::Outcome::Run || !m_start->window) {
        std::fprintf(stderr, "the program did not start on the household\n");
        return;
    }
    cw::frmMain* window = m_start->window.get();
    bool ready = false;
    QObject::connect(window, &cw::frmMain::startSequenceFinished, [&] { ready = true; });
    QElapsedTimer limit;
    limit.start();
    // The wait is bounded: after 120000 ms, two minutes, the constructor goes on whether or not
    // the signal came.
    while (!ready && limit.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && !qobject_cast<QMenu*>(w))
            w->close();
    m_area = window->findChild<QMdiArea*>();
    m_area->closeAllSubWindows();
    settle(300);
    m_main = window;
}

RunningProgram::~RunningProgram()
{
    m_modals->stop();
    if (m_area)
        m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_start && m_start->window) {
        // The window is destroyed before the shutdown, so none of its code runs against a program
        // already taken down.
        m_start->window.reset();
        cw::ShutdownCartwise();
    }
    cw::installMessageService(nullptr);
}

QList<QAction*> RunningProgram::openCommands() const
{
    QList<QAction*> commands;
    if (!m_main)
        return commands;
    for (QAction* a : m_main->findChildren<QAction*>())
        if (a->objectName().startsWith(QStringLiteral("mnu1_")) && a->isEnabled())
            commands << a;
    std::sort(commands.begin(), commands.end(),
              [](QAction* a, QAction* b) { return a->objectName() < b->objectName(); });
    return commands;
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void closeWindow(QWidget* window)
{
    // Inside an MDI area the parent is the frame. Closing the frame closes the inner widget too,
    // which can still refuse.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
    // A local loop around processEvents does not run deleteLater() deletions when no event loop is
    // active, so they are sent here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(50);
}

bool openHouseholdDatabase(cw::clsDatabase& database, const QString& path)
{
    if (database.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()))
        return true;
    std::fprintf(stderr, "%s did not open\n", qPrintable(path));
    return false;
}

std::map<int, std::unique_ptr<cw::clsDatabase>> LedgerCopiesByYears(const QString& home, const QString& ledgerPath,
                                                                    int newestYear, std::initializer_list<int> years)
{
    std::map<int, std::unique_ptr<cw::clsDatabase>> copies;
    for (int kept : years) {
        const QString copy = home + QStringLiteral("/ledger-%1-years.dat").arg(kept);
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(copy);
        auto db = std::make_unique<cw::clsDatabase>();
        if (!QFile::copy(ledgerPath, copy) || !openHouseholdDatabase(*db, copy)) {
            std::fprintf(stderr, "the ledger copy %s was not made\n", qPrintable(copy));
            return {};
        }
        // With newestYear 2025 and kept 3 this deletes the years up to 2022 and leaves 2023, 2024
        // and 2025.
        if (!db->Execute(QStringLiteral("delete from GLAccountTransaction where Year <= %1").arg(newestYear - kept))) {
            std::fprintf(stderr, "the ledger copy %s kept its older years\n", qPrintable(copy));
            return {};
        }
        copies[kept] = std::move(db);
    }
    return copies;
}

// Needs a live QApplication, so make the session first. The area is a local object: *area is valid
// just while the benchmarks run.
int runInMdiArea(int& argc, char** argv, QMdiArea** area)
{
    QMdiArea shown;
    shown.resize(1400, 1000);
    shown.show();
    *area = &shown;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    *area = nullptr;
    return 0;
}

} // namespace cwbench
