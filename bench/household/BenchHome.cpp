#include "bench/household/BenchHome.h"

#include "bench/household/HouseholdGenerator.h"
#include "data/clsDatabase.h"
#include "shell/mduCartwise.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/mduControl.h"
#include "shell/mduRecipeBooks.h"
#include "cw_bench_paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>

#include <cstdio>

namespace cwbench {

int AnswerFirst::show(const cw::MessageBox& box)
{
    std::fprintf(stderr, "box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
    return 1;
}

namespace {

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
    cw::gRecipeDatabasePath = books.front().path;
    cw::gRecipeBookFolder = books.front().folder;
    return true;
}

} // namespace

WindowBenchSession::WindowBenchSession(int& argc, char** argv, Household household)
    : m_app(offscreenApplication(argc, argv))
{
    cw::installMessageService(&m_boxes);
    m_home = qEnvironmentVariable("CW_BENCH_HOME");
    if (m_home.isEmpty())
        m_home = m_temporary.path();
    if (!prepareHousehold(m_home))
        return;
    if (household == Household::OpenedWithFirstBook && !chooseFirstRecipeBook())
        return;
    if (household != Household::Folders) {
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
        QFile::remove(copy);
        auto db = std::make_unique<cw::clsDatabase>();
        if (!QFile::copy(ledgerPath, copy) || !openHouseholdDatabase(*db, copy)) {
            std::fprintf(stderr, "the ledger copy %s was not made\n", qPrintable(copy));
            return {};
        }
        db->Execute(QStringLiteral("delete from GLAccountTransaction where Year <= %1").arg(newestYear - kept));
        copies[kept] = std::move(db);
    }
    return copies;
}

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
