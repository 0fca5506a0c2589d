/*
 * Runs the End of Year menu item under a scripted date and checks what the user is told. Both
 * tests take the books' year from the system record and set the clock relative to it, so they hold
 * whatever year the test data carries. Before that year is over, one information box must appear,
 * with no new backup folder and the database still usable; after it, a different box must come
 * first.
 */
#include "tests/windows/WindowTest.h"

#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "platform/MessageService.h"
#include "shell/mduCartwise.h"
#include "tests/support/ScriptedClock.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace cw::test {
namespace {

class YearEndMenu : public WindowTest {
protected:
    // Period End > End of Year, as the menu runs it.
    void chooseEndOfYear()
    {
        // QAction::text() returns a copy, so stripping the mnemonic ampersands for the comparison
        // leaves the menu itself unchanged.
        QAction* found = nullptr;
        for (QAction* menu : main().menuBar()->actions())
            if (menu->menu() && menu->text().remove(QLatin1Char('&')) == QLatin1String("Period End"))
                for (QAction* item : menu->menu()->actions())
                    if (item->text().remove(QLatin1Char('&')) == QLatin1String("End of Year"))
                        found = item;
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isEnabled());
        found->trigger();
        settle();
    }

    // Counts the folders directly inside the backup folder, not files, so a caller compares the
    // number before and after a run.
    static int backupSets()
    {
        return QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }
};

TEST_F(YearEndMenu, WhenNoYearHasEndedItSaysSoAndCartwiseStaysOpenWithNothingBackedUp)
{
    mduCartwise::SystemRecord system;
    ASSERT_TRUE(mduCartwise::ReadSystemRecord(system));
    struct Case { const char* name; QDate today; };
    // With books for 2025 these are 31 December 2025, the last day before 2026 begins, and 1 June
    // 2024.
    const Case cases[] = {
        {"the books' own year", QDate(system.currentYear, 12, 31)},
        {"a calendar set back a year", QDate(system.currentYear - 1, 6, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClock clock(c.today);
        const int before = backupSets();
        // Boxes of the previous case would otherwise count towards the single box expected below.
        boxes.clear();
        chooseEndOfYear();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("End of Year"));
        EXPECT_EQ(boxes.shown().front().icon, MsgIcon::Information);
        EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("nothing to close until %1 begins").arg(system.currentYear + 1)))
            << boxes.lastText().toStdString();
        EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Cartwise stays open")));
        EXPECT_EQ(backupSets(), before);
        EXPECT_TRUE(main().isVisible());
        ASSERT_NE(gProductDatabase, nullptr);
        // Setting the column to itself needs an open, writable database yet leaves the stored
        // value as it was.
        EXPECT_TRUE(gProductDatabase->Execute(QStringLiteral("UPDATE System SET VersionLocation=VersionLocation")))
            << "the databases stay open";
    }
}

TEST_F(YearEndMenu, WhenTheYearHasEndedItStillOffersTheRollOver)
{
    mduCartwise::SystemRecord system;
    ASSERT_TRUE(mduCartwise::ReadSystemRecord(system));
    ScriptedClock clock(QDate(system.currentYear + 1, 1, 2));
    boxes.clear();
    // The answer has to be waiting before the menu item is triggered, because the question is
    // asked during that call.
    boxes.answer(AnswerNo);
    chooseEndOfYear();
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_FALSE(boxes.shown().front().text.contains(QStringLiteral("stays open"))) << boxes.lastText().toStdString();
    EXPECT_TRUE(main().isVisible());
}

} // namespace
} // namespace cw::test
