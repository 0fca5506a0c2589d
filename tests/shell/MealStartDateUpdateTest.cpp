#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/ProgramVersion.h"
#include "lib/mduRtf.h"
#include "shell/ShellGlobals.h"
#include "tests/shell/UpdatedHousehold.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace cw;
using namespace cw::test;

namespace {

QVariant scalar(const QString& path, const QString& sql)
{
    clsDatabase db;
    EXPECT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    auto rs = db.OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? QVariant() : rs->Field(0);
}

} // namespace

// A household of 1.22 kept each meal list's start day as text, "dd/mm" or "dd/mm/yyyy", which each
// locale showed and read its own way. At its first start with 1.23 the column holds dates: each
// text becomes the day it read as (a day and month in the year of the update), the same day
// whatever the locale the update runs in. A text that reads as no day is kept at the end of the
// list's notes, which keep their own words. The rows, their meals and the query over them stay;
// the update runs once, and a file whose column holds dates is left as it is.
TEST(MealStartDateUpdate, AnOlderHouseholdsStartDaysBecomeTheDatesTheyReadAsInEveryLocale)
{
    const ScriptedClock clock{QDate(2026, 7, 9)};
    const QString rtfNote = mduRtf::PlainTextToRtf(QStringLiteral("Buy {early}"));
    const QStringList updated = {"Advent|2026-12-17|", "Next Year|2027-01-06|", "Leap|" "|Start Date: 29/02",
                                 "Soon|" "|Buy {early}\nStart Date: bald", "Plain|" "|hello\nStart Date: x",
                                 "None||"};
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "de_CH"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scope{QLocale(QString::fromLatin1(locale))};
        UpdatedHousehold household;
        household.start();
        const QString product = gProductDatabasePath;
        ShutdownCartwise();

        mealStartDaysAsText(product);
        const QString rows[] = {"1, 'Advent', '17/12', null", "2, 'Next Year', '06/01/2027', null", "3, 'Leap', '29/02', null",
                                "4, 'Soon', 'bald', '" + rtfNote + "'", "5, 'Plain', 'x', 'hello'", "6, 'None', null, null"};
        for (const QString& row : rows)
            run(product, QStringLiteral("insert into Meal (MealID, Name, StartDate, Notes) values (%1)").arg(row));
        run(product, QStringLiteral("insert into MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                                    "values (1, 1, 'Pie', 'Dishlore/Dishlore.dat', #2026-12-17#, 2)"));
        setVersion(product, QStringLiteral("1.22"));
        household.restart();
        ShutdownCartwise();
        EXPECT_EQ(mealStartDays(product), updated);
        EXPECT_EQ(scalar(product, QStringLiteral("select Version from System")).toString(), programVersion());
        EXPECT_EQ(scalar(product, QStringLiteral("select RecipeName from qryMealItem where Meal.Name = 'Advent'")).toString(),
                  QStringLiteral("Pie"));
        EXPECT_TRUE(household.boxes.shown().isEmpty()) << household.boxes.lastText().toStdString();
        if (QLatin1String(locale) != QLatin1String("en_US"))
            continue;
        // The start day stores as a date from now on.
        run(product, QStringLiteral("update Meal set StartDate = #2026-08-01# where MealID = 6"));

        setVersion(product, QStringLiteral("1.22"));
        household.start();
        ShutdownCartwise();
        QStringList again = updated;
        again.last() = QStringLiteral("None|2026-08-01|");
        EXPECT_EQ(mealStartDays(product), again) << "a file of dates is left as it is";
        EXPECT_TRUE(household.boxes.shown().isEmpty()) << household.boxes.lastText().toStdString();
    }
}
