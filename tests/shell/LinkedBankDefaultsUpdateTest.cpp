#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "shell/mduControl.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

using namespace cw;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The file's entries, whatever line ends it was written with.
QStringList entries(const QString& path)
{
    QStringList lines = QString::fromUtf8(readAll(path)).split(QRegularExpression(QStringLiteral("\\r?\\n")));
    lines.removeAll(QString());
    return lines;
}

void setVersion(const QString& path, const QString& version)
{
    clsDatabase db;
    ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    ASSERT_TRUE(db.Execute(QStringLiteral("update System set Version='%1'").arg(version)));
}

} // namespace

// A household of 1.17 whose defaults file ties the everyday account only through its "Link"
// entry gets the entry that names its bank account, after the user's own entries, which stay as
// they were; a key the user already keeps under the bank account's name is not touched, and a
// start at the same version leaves the file alone.
TEST(LinkedBankDefaultsUpdate, AnOlderHouseholdGetsItsBankAccountNamedAndKeepsItsValues)
{
    clsDatabase::SetVerifierIterations(1000);
    QTemporaryDir home;
    test::ScriptedMessageService boxes;
    test::ScriptedRegistry registry;
    mduCartwise::StartOptions options;
    options.home = home.path();
    options.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");
    auto restart = [&] {
        ShutdownCartwise();
        StartResult start = StartCartwise(options);
        ASSERT_EQ(start.outcome, StartResult::Outcome::Run);
    };

    StartResult first = StartCartwise(options);
    ASSERT_EQ(first.outcome, StartResult::Outcome::Run);
    first.window.reset();
    const QString defaults = gDefaultFolder + "cartwise";
    const QString product = gProductDatabasePath;
    const QString ledger = gLedgerDatabasePath;
    // A new household is shipped with the entry.
    EXPECT_TRUE(entries(defaults).contains("Everyday Account=1")) << readAll(defaults).toStdString();
    ShutdownCartwise();

    const QByteArray older = "Shop=7\nGrocery Shopping Acc=13\nControl Bank Account=22\nEveryday Account Link=1\n";
    writeAll(defaults, older);
    setVersion(product, "1.17");
    setVersion(ledger, "1.17");
    restart();
    EXPECT_EQ(entries(defaults), (QStringList{"Shop=7", "Grocery Shopping Acc=13", "Control Bank Account=22",
                                              "Everyday Account Link=1", "Everyday Account=1"}));

    // The user's own value under the name is kept, even though it names another account.
    const QByteArray own = "Shop=7\nControl Bank Account=22\nEveryday Account=3\nEveryday Account Link=1\n";
    writeAll(defaults, own);
    setVersion(product, "1.17");
    setVersion(ledger, "1.17");
    restart();
    EXPECT_EQ(readAll(defaults), own);

    writeAll(defaults, older);
    restart();
    EXPECT_EQ(readAll(defaults), older);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    ShutdownCartwise();
}
