#include "tests/support/db/TestHousehold.h"

#include "data/DatabaseGlobals.h"
#include "data/schema/mduSchema.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cw::testdb {

namespace {

int slot(DatabaseKind kind)
{
    return static_cast<int>(kind);
}

// The files of a household, relative to its Databases folder.
QStringList householdFiles(const QString& databasesFolder)
{
    return {mduSchema::ProductDatabaseFile(databasesFolder), mduSchema::BankDatabaseFile(databasesFolder),
            mduSchema::LedgerDatabaseFile(databasesFolder), mduSchema::DefaultRecipeBookFile(databasesFolder),
            mduSchema::RecipeTemplateFile(databasesFolder)};
}

// ctest runs every test case in a process of its own, so a household made per process would be made
// once per test. It is kept instead beside the test program in the build folder, under a key that
// changes whenever the program is linked again (new schema, new data layer) or the schema's
// statements change.
QString sharedCacheFolder()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (!QFileInfo(program.absolutePath()).isWritable())
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(program.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    for (DatabaseKind kind : {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger, DatabaseKind::Recipe}) {
        for (const QString& sql : mduSchema::CreationStatements(kind, QDate::currentDate().year()))
            hash.addData(sql.toUtf8());
    }
    return QDir(program.absolutePath())
        .filePath(QStringLiteral("testdb-cache/%1-%2").arg(program.fileName(), QString::fromLatin1(hash.result().toHex().left(16))));
}

// Households of earlier builds of the same test program are of no more use; without this the
// cache would grow by one household per link.
void removeOlderHouseholds(const QString& current)
{
    const QFileInfo info(current);
    const QString prefix = info.fileName().section(QLatin1Char('-'), 0, -2) + QLatin1Char('-');
    const QDir cache(info.absolutePath());
    for (const QFileInfo& entry : cache.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.fileName().startsWith(prefix) && entry.fileName() != info.fileName()
            && entry.lastModified().secsTo(QDateTime::currentDateTime()) > 600)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

bool buildHousehold(const QString& databasesFolder, QString* error)
{
    // Made on 1 January, whatever day the first test runs: the fixtures' dates count from it.
    const mduSchema::EnsureResult result =
        mduSchema::EnsureDatabases(databasesFolder, password(), QDate(QDate::currentDate().year(), 1, 1));
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}

// The household every fixture copies, built on first use.
const QString& goldenDatabasesFolder(QString* error)
{
    static QTemporaryDir dir;
    static QString folder;
    static QString failure;
    static bool built = false;
    if (!built) {
        built = true;
        // Test files need no slow password verifier; the data layer's own tests cover it.
        cw::clsDatabase::SetVerifierIterations(1);
        const QString shared = sharedCacheFolder();
        if (!shared.isEmpty() && QFileInfo::exists(QDir(shared).filePath(QStringLiteral("Databases/Cartwise.dat")))) {
            folder = QDir(shared).filePath(QStringLiteral("Databases"));
        } else if (!shared.isEmpty()) {
            // Built aside and renamed into place, so a test program running beside this one never
            // copies a half-made household; when two build at once, the first rename wins.
            const QString aside = shared + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
            QDir(aside).removeRecursively();
            if (buildHousehold(QDir(aside).filePath(QStringLiteral("Databases")), &failure)) {
                QDir().mkpath(QFileInfo(shared).absolutePath());
                if (QDir().rename(aside, shared))
                    removeOlderHouseholds(shared);
                else
                    QDir(aside).removeRecursively();
                folder = QDir(shared).filePath(QStringLiteral("Databases"));
            } else {
                QDir(aside).removeRecursively();
            }
        } else {
            folder = QDir(dir.path()).filePath(QStringLiteral("Databases"));
            if (!buildHousehold(folder, &failure))
                folder.clear();
        }
    }
    if (error)
        *error = failure;
    return folder;
}

} // namespace

QString password()
{
    return QStringLiteral("household test password");
}

TestHousehold::TestHousehold(Open open)
{
    QString error;
    const QString golden = goldenDatabasesFolder(&error);
    if (golden.isEmpty()) {
        ADD_FAILURE() << "The test household cannot be built: " << error.toStdString();
        return;
    }
    const QStringList from = householdFiles(golden);
    const QStringList to = householdFiles(databasesFolder());
    for (int i = 0; i < from.size(); ++i) {
        QDir().mkpath(QFileInfo(to[i]).absolutePath());
        if (!QFile::copy(from[i], to[i])) {
            ADD_FAILURE() << "The test household cannot be copied to " << to[i].toStdString();
            return;
        }
        QFile::setPermissions(to[i], QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    m_valid = true;
    if (open == Open::All) {
        for (DatabaseKind kind : {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger, DatabaseKind::Recipe})
            db(kind);
    }
}

TestHousehold::TestHousehold(std::initializer_list<SeedRows> rows)
    : TestHousehold(Open::All)
{
    for (const SeedRows& r : rows)
        insert(r);
}

TestHousehold::~TestHousehold()
{
    if (m_globalsSet) {
        cw::gProductDatabase = m_savedGlobals[0];
        cw::gBankDatabase = m_savedGlobals[1];
        cw::gLedgerDatabase = m_savedGlobals[2];
        cw::gRecipeDatabase = m_savedGlobals[3];
    }
    closeAll();
}

QString TestHousehold::home() const
{
    return m_dir.path();
}

QString TestHousehold::databasesFolder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Databases"));
}

QString TestHousehold::path(DatabaseKind kind) const
{
    switch (kind) {
    case DatabaseKind::Product: return mduSchema::ProductDatabaseFile(databasesFolder());
    case DatabaseKind::Bank: return mduSchema::BankDatabaseFile(databasesFolder());
    case DatabaseKind::Ledger: return mduSchema::LedgerDatabaseFile(databasesFolder());
    case DatabaseKind::Recipe: return mduSchema::DefaultRecipeBookFile(databasesFolder());
    }
    return QString();
}

QString TestHousehold::recipeTemplatePath() const
{
    return mduSchema::RecipeTemplateFile(databasesFolder());
}

cw::clsDatabase& TestHousehold::db(DatabaseKind kind)
{
    std::unique_ptr<cw::clsDatabase>& d = m_db[slot(kind)];
    if (!d) {
        d = std::make_unique<cw::clsDatabase>();
        if (m_valid && !d->OpenTheDatabase(path(kind), QStringLiteral("Admin"), password()))
            ADD_FAILURE() << "The test database cannot be opened: " << path(kind).toStdString();
    }
    return *d;
}

void TestHousehold::setGlobals()
{
    if (!m_globalsSet) {
        m_savedGlobals[0] = cw::gProductDatabase;
        m_savedGlobals[1] = cw::gBankDatabase;
        m_savedGlobals[2] = cw::gLedgerDatabase;
        m_savedGlobals[3] = cw::gRecipeDatabase;
        m_globalsSet = true;
    }
    cw::gProductDatabase = &product();
    cw::gBankDatabase = &bank();
    cw::gLedgerDatabase = &ledger();
    cw::gRecipeDatabase = &recipe();
}

bool TestHousehold::exec(DatabaseKind kind, const QString& jet)
{
    if (db(kind).ExecuteNoMsg(jet, 0))
        return true;
    ADD_FAILURE() << "The statement failed: " << jet.toStdString();
    return false;
}

bool TestHousehold::insert(DatabaseKind kind, const QString& table, const QString& columns, const QStringList& values)
{
    QStringList cols;
    for (const QString& c : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        cols << QStringLiteral("[%1]").arg(c.trimmed());
    bool ok = true;
    for (const QString& v : values) {
        ok = exec(kind, QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), v))
             && ok;
    }
    return ok;
}

void TestHousehold::closeAll()
{
    for (auto& d : m_db) {
        if (d)
            d->CloseDatabase();
        d.reset();
    }
}

} // namespace cw::testdb
