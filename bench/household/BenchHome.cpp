#include "bench/household/BenchHome.h"

#include "bench/household/HouseholdGenerator.h"
#include "data/clsDatabase.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QMdiArea>
#include <QTemporaryDir>

#include <cstdio>

namespace cwbench {

int AnswerFirst::show(const cw::MessageBox& box)
{
    std::fprintf(stderr, "box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
    return 1;
}

void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool prepareHousehold(const QTemporaryDir& temporary, QString* home)
{
    *home = qEnvironmentVariable("CW_BENCH_HOME");
    if (home->isEmpty())
        *home = temporary.path();
    QString error;
    if (!cw::mduCartwise::SetUpFolders(*home, QStringLiteral(CW_SOURCE_DIR "/share/"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    if (QFileInfo::exists(*home + QStringLiteral("/Databases/Cartwise.dat")))
        return true;
    const HouseholdReport r = generateHousehold(*home, mduControl::DatabasePassword());
    if (!r.ok)
        std::fprintf(stderr, "household: %s\n", qPrintable(r.error));
    return r.ok;
}

bool openHouseholdDatabase(cw::clsDatabase& database, const QString& path)
{
    if (database.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()))
        return true;
    std::fprintf(stderr, "%s did not open\n", qPrintable(path));
    return false;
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
