#include "tests/support/db/TenYearHousehold.h"

#include "bench/household/HouseholdGenerator.h"
#include "data/clsDatabase.h"
#include "tests/support/db/TestHousehold.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cw::testdb {

namespace {

QString sharedHome(const QString& buildFolder)
{
    return QDir(buildFolder).filePath(QStringLiteral("tests/ten-year-household"));
}

// Written last, once the household is whole: the year it was made for (its dates count back
// from the first of January).
QString markerOf(const QString& home)
{
    return QDir(home).filePath(QStringLiteral("made"));
}

QByteArray thisYear()
{
    return QByteArray::number(QDate::currentDate().year());
}

} // namespace

QString makeTenYearHousehold(const QString& home)
{
    // Test files need no slow password verifier (the data layer's own tests cover it); a file
    // made with the shipped count would be slow to open in every test that copies it.
    clsDatabase::SetVerifierIterations(1);
    cwbench::HouseholdSize size;
    size.products = 60;
    size.years = 10;
    size.linesPerPurchase = 3;
    size.bankTransactions = 1500;
    size.ledgerPostings = 3000;
    size.recipeBooks = 1;
    size.recipesPerBook = 12;
    const cwbench::HouseholdReport report = cwbench::generateHousehold(home, password(), size);
    if (report.ok)
        return QString();
    return report.error.isEmpty() ? QStringLiteral("the household was not made") : report.error;
}

QString makeSharedTenYearHousehold(const QString& buildFolder)
{
    const QString home = sharedHome(buildFolder);
    const QString aside = home + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QDir(aside).removeRecursively();
    if (!QDir().mkpath(aside))
        return QStringLiteral("cannot make ") + aside;
    QString error = makeTenYearHousehold(aside);
    if (error.isEmpty()) {
        QFile marker(markerOf(aside));
        if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) || marker.write(thisYear()) < 0)
            error = QStringLiteral("cannot write ") + marker.fileName();
    }
    if (error.isEmpty()) {
        QDir(home).removeRecursively();
        if (!QDir().rename(aside, home))
            error = QStringLiteral("cannot rename %1 to %2").arg(aside, home);
    }
    if (!error.isEmpty())
        QDir(aside).removeRecursively();
    return error;
}

QString sharedTenYearHousehold(const QString& buildFolder, const QString& program)
{
    const QString home = sharedHome(buildFolder);
    QFile marker(markerOf(home));
    if (!marker.open(QIODevice::ReadOnly) || marker.readAll() != thisYear())
        return QString();
    // A program linked after the household was made may make another one (a changed generator
    // or schema): it is used again only once a ctest run has made it anew.
    if (QFileInfo(marker).lastModified() < QFileInfo(program).lastModified())
        return QString();
    return QDir(home).filePath(QStringLiteral("Databases"));
}

} // namespace cw::testdb
