#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "shell/mduControl.h"
#include "lib/mduRtf.h"
#include "tests/shell/UpdatedHousehold.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

using namespace cw;
using namespace cw::test;

// A household of 1.18 kept each meal list's start day as its user's locale wrote it; at its first
// start with 1.19 every day was kept as "dd/mm", read the way 1.18 read it in that locale, and a
// text that reads as no day stayed the user's own. Updated on to this version each is the date it
// read as (a day and month in the year of the update), and a text that is no day is kept in the
// list's notes. The update runs once.
TEST(MealStartDayUpdate, AnOlderHouseholdsStartDaysAreKeptInOneForm)
{
    clsDatabase::SetVerifierIterations(1000);
    QTemporaryDir home;
    test::ScriptedMessageService boxes;
    test::ScriptedRegistry registry;
    test::ScriptedClock clock{QDate(2026, 7, 9)};
    test::LocaleScope german{QLocale(QStringLiteral("de_DE"))};
    mduCartwise::StartOptions options;
    options.home = home.path();
    options.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");

    StartResult first = StartCartwise(options);
    ASSERT_EQ(first.outcome, StartResult::Outcome::Run);
    first.window.reset();
    const QString product = gProductDatabasePath;
    ShutdownCartwise();

    test::mealStartDaysAsText(product);
    for (const char* row : {"1, 'Advent', '17.12'", "2, 'Next Year', '6.1.2027'", "3, 'Slash', '01/04'",
                            "4, 'Soon', 'bald'", "5, 'No Day', '31.02'", "6, 'None', null"})
        run(product, QStringLiteral("insert into Meal (MealID, Name, StartDate) values (%1)").arg(QLatin1String(row)));
    run(product, QStringLiteral("update System set Version='1.18'"));
    StartResult second = StartCartwise(options);
    ASSERT_EQ(second.outcome, StartResult::Outcome::Run);
    second.window.reset();
    ShutdownCartwise();
    const QStringList updated = {"Advent|2026-12-17|", "Next Year|2027-01-06|", "Slash|2026-04-01|",
                                 "Soon||Start Date: bald", "No Day||Start Date: 31.02", "None||"};
    EXPECT_EQ(mealStartDays(product), updated);

    // A start at this version leaves the days alone.
    run(product, QStringLiteral("update Meal set StartDate = #2026-12-18# where MealID = 1"));
    StartResult third = StartCartwise(options);
    ASSERT_EQ(third.outcome, StartResult::Outcome::Run);
    third.window.reset();
    ShutdownCartwise();
    EXPECT_EQ(mealStartDays(product).value(0), QStringLiteral("Advent|2026-12-18|"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}
