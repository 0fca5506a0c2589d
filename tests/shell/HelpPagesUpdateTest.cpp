#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "tests/shell/UpdatedHousehold.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace cw;
using namespace cw::test;

// A household of the previous version holds the previous program's help pages and its own tips:
// the update brings the new pages and keeps the tips; a start at the same version leaves the folder alone.
TEST(HelpPagesUpdate, AnOlderHouseholdGetsTheNewPagesAndKeepsItsTips)
{
    UpdatedHousehold household;
    const QString shipped = QStringLiteral(CW_SOURCE_DIR "/share/Help/");

    household.start();
    const QString help = gHelpFolder;
    const QString product = gProductDatabasePath;
    ShutdownCartwise();

    writeAll(help + "index.html", "<html>the previous program's contents</html>");
    ASSERT_TRUE(QFile::remove(help + "200.html"));
    writeAll(help + "CartwiseTips.txt", "Our own tip\r\n");
    setVersion(product, "1.13");
    household.restart();
    EXPECT_EQ(readAll(help + "index.html"), readAll(shipped + "index.html"));
    EXPECT_EQ(readAll(help + "200.html"), readAll(shipped + "200.html"));
    EXPECT_EQ(readAll(help + "CartwiseTips.txt"), QByteArray("Our own tip\r\n"));

    writeAll(help + "index.html", "<html>changed at this version</html>");
    household.restart();
    EXPECT_EQ(readAll(help + "index.html"), QByteArray("<html>changed at this version</html>"));
    EXPECT_TRUE(household.boxes.shown().isEmpty()) << household.boxes.lastText().toStdString();
    ShutdownCartwise();
}
