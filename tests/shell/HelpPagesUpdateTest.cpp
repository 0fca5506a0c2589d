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

} // namespace

// A household of the previous version holds the previous program's help pages and its own tips:
// the update brings the new pages and keeps the tips; a start at the same version leaves the folder alone.
TEST(HelpPagesUpdate, AnOlderHouseholdGetsTheNewPagesAndKeepsItsTips)
{
    clsDatabase::SetVerifierIterations(1000);
    QTemporaryDir home;
    test::ScriptedMessageService boxes;
    test::ScriptedRegistry registry;
    mduCartwise::StartOptions options;
    options.home = home.path();
    options.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");
    const QString shipped = QStringLiteral(CW_SOURCE_DIR "/share/Help/");
    auto restart = [&] {
        ShutdownCartwise();
        StartResult start = StartCartwise(options);
        ASSERT_EQ(start.outcome, StartResult::Outcome::Run);
    };

    StartResult first = StartCartwise(options);
    ASSERT_EQ(first.outcome, StartResult::Outcome::Run);
    first.window.reset();
    const QString help = gHelpFolder;
    const QString product = gProductDatabasePath;
    ShutdownCartwise();

    writeAll(help + "index.html", "<html>the previous program's contents</html>");
    ASSERT_TRUE(QFile::remove(help + "200.html"));
    writeAll(help + "CartwiseTips.txt", "Our own tip\r\n");
    {
        clsDatabase db;
        ASSERT_TRUE(db.OpenTheDatabase(product, QStringLiteral("Admin"), mduControl::DatabasePassword()));
        ASSERT_TRUE(db.Execute(QStringLiteral("update System set Version='1.13'")));
    }
    restart();
    EXPECT_EQ(readAll(help + "index.html"), readAll(shipped + "index.html"));
    EXPECT_EQ(readAll(help + "200.html"), readAll(shipped + "200.html"));
    EXPECT_EQ(readAll(help + "CartwiseTips.txt"), QByteArray("Our own tip\r\n"));

    writeAll(help + "index.html", "<html>changed at this version</html>");
    restart();
    EXPECT_EQ(readAll(help + "index.html"), QByteArray("<html>changed at this version</html>"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    ShutdownCartwise();
}
