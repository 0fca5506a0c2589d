#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "tests/shell/UpdatedHousehold.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

using namespace cw;
using namespace cw::test;

namespace {

// The file's entries, whatever line ends it was written with.
QStringList entries(const QString& path)
{
    QStringList lines = QString::fromUtf8(readAll(path)).split(QRegularExpression(QStringLiteral("\\r?\\n")));
    lines.removeAll(QString());
    return lines;
}

} // namespace

// A household of 1.17 whose defaults file ties the everyday account only through its "Link"
// entry gets the entry that names its bank account, after the user's own entries, which stay as
// they were; a key the user already keeps under the bank account's name is not touched, and a
// start at the same version leaves the file alone.
TEST(LinkedBankDefaultsUpdate, AnOlderHouseholdGetsItsBankAccountNamedAndKeepsItsValues)
{
    UpdatedHousehold household;

    household.start();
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
    household.restart();
    EXPECT_EQ(entries(defaults), (QStringList{"Shop=7", "Grocery Shopping Acc=13", "Control Bank Account=22",
                                              "Everyday Account Link=1", "Everyday Account=1"}));

    // The user's own value under the name is kept, even though it names another account.
    const QByteArray own = "Shop=7\nControl Bank Account=22\nEveryday Account=3\nEveryday Account Link=1\n";
    writeAll(defaults, own);
    setVersion(product, "1.17");
    setVersion(ledger, "1.17");
    household.restart();
    EXPECT_EQ(readAll(defaults), own);

    writeAll(defaults, older);
    household.restart();
    EXPECT_EQ(readAll(defaults), older);
    EXPECT_TRUE(household.boxes.shown().isEmpty()) << household.boxes.lastText().toStdString();
    ShutdownCartwise();
}
