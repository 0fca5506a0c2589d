/*
 * Drives the start of the year end from its settings to its window. The first tests call free
 * functions on a temporary folder: the years of history to keep, whether a year end is due, and
 * the error box's help. The Start tests first shape the household through the fixture, then let an
 * EndOfYearSession open it, reading refusals from the scripted message service. Only a session
 * whose Start returned true is handed to frmMain, whose buttons the last two tests click, checking
 * the System tables afterwards.
 */
#include "eoy/EndOfYear.h"
#include "eoy/frmMain.h"
#include "platform/Desktop.h"
#include "lib/mduDesktop.h"
#include "tests/eoy/HouseholdFixture.h"
#include "tests/support/ClippedTexts.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedMessageService.h"
#include "lib/MduAppMsgBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace cw;
using namespace cw::test;

TEST(KeepingYears, ReadFromTheUsersMainWindowSettings)
{
    // The expected figure is the number before the word Year in the first entry: "3 Year,1 Year,2
    // Year,3 Year,5 Year" gives 3, and what follows the first comma is a list of options. A value
    // without a positive number and that word falls back to 2, as does a missing file or a key in
    // other letter case.
    const struct {
        const char* name;
        const char* file;   // nullptr: no settings file
        const char* years;
    } cases[] = {
        {"no file", nullptr, "2"},
        {"three years", "Keeping History Period=3 Year,1 Year,2 Year,3 Year,5 Year\n", "3"},
        {"blanks and no options", "Keeping History Period = 5 Year \n", "5"},
        {"group prefix", "S:Keeping History Period=4 Year,1 Year\n", "4"},
        {"first line counts", "Keeping History Period=1 Year,2 Year\nKeeping History Period=5 Year\n", "1"},
        {"word alone", "Keeping History Period=Year,1 Year\n", "2"},
        {"no word Year", "Keeping History Period=3,1 Year\n", "2"},
        {"not a number", "Keeping History Period=many Year\n", "2"},
        {"zero refused", "Keeping History Period=0 Year,1 Year\n", "2"},
        {"negative refused", "Keeping History Period=-1 Year\n", "2"},
        {"key elsewhere", "Auto Start=Yes\nKeeping History Period=2 Year\n", "2"},
        {"key in other case", "keeping history period=5 Year\n", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the "no file" case can't find settings written by another
        // one.
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("alice")));
        if (c.file) {
            // The file object lives only in this block. Its destructor closes it and so flushes
            // the text to disk before GetKeepingYears reads it below.
            QFile f(dir.filePath(QStringLiteral("alice/frmMain.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        EXPECT_EQ(eoy::GetKeepingYears(dir.path(), QStringLiteral("alice")), QString::fromLatin1(c.years));
    }
}

TEST(KeepingYears, UserWithoutNameReadsTheIniFolder)
{
    // A name of blanks only counts as no name, so the settings come from the ini folder instead of
    // a folder named after the user.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ini")));
    QFile f(dir.filePath(QStringLiteral("ini/frmMain.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Keeping History Period=7 Year\n");
    // Here the file object lives until the test ends, so it must be closed by hand, or the text
    // could still sit in its buffer when it is read.
    f.close();
    EXPECT_EQ(eoy::GetKeepingYears(dir.path(), QStringLiteral("  ")), QStringLiteral("7"));
}

TEST(EndOfYearDue, OnlyWhenTheComputerYearIsLater)
{
    // Blanks around the stored year are tolerated.
    EXPECT_TRUE(eoy::EndOfYearDue(QStringLiteral(" 2009 "), QDate(2010, 1, 1)));
    EXPECT_TRUE(eoy::EndOfYearDue(QStringLiteral("2009"), QDate(2012, 6, 1)));
    // Only the years are compared: on the last day of 2010 a household at 2010 is still not due.
    EXPECT_FALSE(eoy::EndOfYearDue(QStringLiteral("2010"), QDate(2010, 12, 31)));
    EXPECT_FALSE(eoy::EndOfYearDue(QStringLiteral("2011"), QDate(2010, 12, 31)));
    // The cut year is the given year less the years kept: 2009 - 2 = 2007.
    EXPECT_EQ(eoy::GetCutYear(QStringLiteral("2009"), QStringLiteral("2")), QStringLiteral("2007"));
}

// The program has no help window: Help on its error box opens the installation's help contents in
// the desktop's browser, and nothing when the installation has lost its help pages.
TEST(ErrorHelp, OpensTheInstallationsHelpContents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Help")));
    ScriptedDesktop desktop;
    ScriptedMessageService boxes;
    const ErrorInfo failure{3021, QStringLiteral("DAO.Recordset"), QStringLiteral("No current record."), QString(), 0};

    eoy::InstallErrorHelp(dir.path());
    // The answer has to be set before ShowError, because the box is answered inside that call.
    boxes.answer(AnswerHelp);
    MduAppMsgBox::ShowError(failure, "RollOver", "");
    EXPECT_TRUE(desktop.opened().isEmpty()) << "no contents page in this installation";

    QFile contents(dir.filePath(QStringLiteral("Help/index.html")));
    ASSERT_TRUE(contents.open(QIODevice::WriteOnly));
    // An empty page is enough: the opener goes by the file being there, not by its contents.
    contents.close();
    boxes.answer(AnswerHelp);
    MduAppMsgBox::ShowError(failure, "RollOver", "");
    // The list holds exactly one address, so the second box opened the page once and the first
    // added nothing.
    EXPECT_EQ(desktop.opened(), QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("Help/index.html")))});
    // The opener is held by MduAppMsgBox, not by this test. Left in place, it would serve later
    // error boxes with a folder that is deleted along with dir.
    MduAppMsgBox::SetErrorHelpOpener({});
}

class Start : public Household {};

TEST_F(Start, VersionGate)
{
    // The gate takes the version only as an exact match. The refused rows add an "a" at the end,
    // put a blank after the first character, or name another version altogether.
    const struct {
        const char* name;
        QString version;
        bool opens;
    } cases[] = {
        {"this build's version", programVersion(), true},
        {"other letter case", programVersion() + QStringLiteral("A").toLower(), false},
        {"blank inside", programVersion().left(1) + QStringLiteral(" ") + programVersion().mid(1), false},
        {"older", QStringLiteral("0.90"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSystem(c.version, 2024);
        // The fixture's message service serves all the cases of the loop, so boxes of an earlier
        // case must go before this one's are counted.
        boxes.clear();
        eoy::EndOfYearSession session;
        EXPECT_EQ(session.Start(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(boxes.shown().isEmpty());
            EXPECT_EQ(session.currentYear(), QStringLiteral("2024"));
            EXPECT_EQ(session.versionLocation(), QStringLiteral("Home Edition"));
        } else {
            // Fatal on failure, since the next line indexes the first box.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Invalid version"));
            EXPECT_EQ(boxes.lastText(), QStringLiteral("Cartwise End Of Year Process  ") + programVersion()
                                            + QStringLiteral(" cannot use database ") + c.version);
        }
    }
}

TEST_F(Start, EmptySystemTableFailsTheGate)
{
    for (clsDatabase* db : {product.get(), bank.get(), ledger.get()})
        run(*db, "DELETE FROM System");
    eoy::EndOfYearSession session;
    EXPECT_FALSE(session.Start());
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("Invalid version"));
}

// An interrupted roll-over of an earlier version committed file by file: rolling this household
// again would carry the rolled files' balances twice.
TEST_F(Start, AHouseholdSplitByAnInterruptedRollOverIsRefused)
{
    setSystem(programVersion(), 2024);
    // Moves the product database alone to 2025. The other two stay at 2024, which makes the three
    // files disagree as after a half-finished roll-over.
    run(*product, "UPDATE System SET CurrentYear = 2025");
    eoy::EndOfYearSession session;
    EXPECT_FALSE(session.Start());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("the product database (Cartwise.dat) is at 2025, the accounts "
                                                         "database (Pennyroll.dat) is at 2024, the ledger (Tallybook.dat) "
                                                         "is at 2024")))
        << boxes.lastText().toStdString();
}

TEST_F(Start, DatabasesOpenWithThePasswordOfTheSettingsFile)
{
    setSystem(programVersion(), 2024);
    // Only the settings file changes, not the databases, so the refusal shows that the session
    // takes its password from there.
    writeFile(QStringLiteral("Program/ini/Database.ini"), QStringLiteral("Password=wrong\n"));
    eoy::EndOfYearSession session;
    EXPECT_FALSE(session.Start());
    EXPECT_EQ(boxes.lastText(), dir.filePath(QStringLiteral("Databases/Cartwise.dat")) + QStringLiteral(" cannot be opened."));
}

// Cartwise lets the household go as it starts the year end; the year end waits for it a while,
// and refuses while another program still holds it.
TEST_F(Start, TheHouseholdIsAwaitedThenRefusedWhileAnotherProgramHoldsIt)
{
    setSystem(programVersion(), 2024);
    {
        HouseholdLock other(dir.path());
        ASSERT_TRUE(other.Take());
        eoy::EndOfYearSession session;
        EXPECT_FALSE(session.Start(300));
        ASSERT_EQ(boxes.shown().size(), 1);
        // The holder is this very test process, so the message must carry its own program name and
        // process number. Two HouseholdLock objects exclude each other even within one process.
        EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("in use by %1 (process %2)")
                                                  .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                                                  .arg(QCoreApplication::applicationPid())))
            << boxes.lastText().toStdString();
        EXPECT_FALSE(session.product().IsOpen());

        boxes.clear();
        // The lock is released from a second thread because Start blocks this one while it waits.
        // The thread refers to the lock in this scope, so it must be joined before the scope ends.
        std::thread letGo([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.Release();
        });
        eoy::EndOfYearSession waiting;
        // Not a fatal check: returning here would destroy a thread not yet joined, which ends the
        // whole test program.
        EXPECT_TRUE(waiting.Start(10000));
        letGo.join();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
        // While the year end runs, nobody else gets the household.
        HouseholdLock second(dir.path());
        EXPECT_FALSE(second.Take());
        // Closing the databases also gives up the household, so the same second lock that was just
        // refused can now be taken.
        waiting.CloseDatabases();
        EXPECT_TRUE(second.Take());
    }
}

TEST_F(Start, MissingInstallationIsReported)
{
    SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"), QString());
    eoy::EndOfYearSession session;
    EXPECT_FALSE(session.Start());
    EXPECT_TRUE(boxes.lastText().endsWith(QStringLiteral("Cartwise.dat cannot be opened."))) << boxes.lastText().toStdString();
}

TEST_F(Start, NotDueWindowOffersOnlyCancel)
{
    setSystem(programVersion(), 2025);
    // The scripted date stands in for the computer's and must be in place before the session and
    // window look at it. 2025 against a system year of 2025 means nothing is due.
    ScriptedClock clock(QDate(2025, 3, 1));
    eoy::EndOfYearSession session;
    ASSERT_TRUE(session.Start());
    eoy::frmMain window(session);
    window.show();
    EXPECT_EQ(ClippedTexts(&window), QStringList());
    // QIcon has no comparison of its own, so both icons are drawn at the same size and their
    // images compared.
    EXPECT_EQ(window.windowIcon().pixmap(32).toImage(), programIcon().pixmap(32).toImage());
    auto* start = window.findChild<QPushButton*>(QStringLiteral("cmdOperator_0"));
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblComment"))->text(),
              QStringLiteral("You don't need to run End of Year Process because your system year is the same or later "
                             "than your computer date"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblYears"))->text(),
              QStringLiteral("System Year 2025 >>> Computer Year2025"));
    // With nothing due, Cancel closes the window without a question. When a year end is due it
    // asks first, as the next test shows.
    window.findChild<QPushButton*>(QStringLiteral("cmdOperator_1"))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(rows(*product, "SELECT CurrentYear FROM System"), QStringList{"2025"});
}

TEST_F(Start, DueWindowAsksBeforeCancelAndRunsOnStart)
{
    setSystem(programVersion(), 2024);
    // The main window's settings file of the user running the tests.
    const QString user = mduLib::GetLoginUserName();
    // Follows the rule for a user without a name, so the settings file is found on machines where
    // the login name is empty too.
    const QString userFolder = user.isEmpty() ? QStringLiteral("ini") : user;
    QDir(programFolder()).mkpath(userFolder);
    writeFile(QStringLiteral("Program/") + userFolder + QStringLiteral("/frmMain.ini"),
              QStringLiteral("Keeping History Period=3 Year,1 Year\n"));
    ScriptedClock clock(QDate(2025, 1, 2));
    eoy::EndOfYearSession session;
    ASSERT_TRUE(session.Start());
    eoy::frmMain window(session);
    window.show();
    EXPECT_EQ(ClippedTexts(&window), QStringList());
    auto* start = window.findChild<QPushButton*>(QStringLiteral("cmdOperator_0"));
    EXPECT_TRUE(start->isEnabled());
    // The 3 years are counted back from 2025, the year being rolled to: 2025 - 3 = 2022. Counting
    // from the system year 2024 would give 2021.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblComment"))->text(),
              QStringLiteral("Cartwise will keep record history for 3 years.\nAll records before year2022 will be removed"));

    // Answering No must leave the window open and the run still possible, since Start is clicked
    // on this same window further down.
    boxes.answer(AnswerNo);
    window.findChild<QPushButton*>(QStringLiteral("cmdOperator_1"))->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cancel EOY Process"));
    EXPECT_EQ(boxes.shown()[0].defaultButton, 2);
    EXPECT_TRUE(window.isVisible());

    // The window and its closing box name the household the run works on.
    const QString household = QDir::toNativeSeparators(QDir::cleanPath(dir.path()));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblHousehold"))->text(), QStringLiteral("Household: ") + household);

    bool committed = false;
    // Connected before the click because the whole run takes place inside click(). The flag begins
    // as false, so a signal that never comes fails the test as well.
    QObject::connect(&window, &eoy::frmMain::finished, [&](bool ok) { committed = ok; });
    boxes.clear();
    start->click();
    EXPECT_TRUE(committed);
    EXPECT_FALSE(window.isVisible());
    // Reads the accounts database to show that the new year reached a file other than the product
    // database.
    EXPECT_EQ(rows(*bank, "SELECT CurrentYear FROM System"), QStringList{"2025"});
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The End Of Year Process is completed. The household's current year is now "
                                               "2025.\n\nHousehold folder: ") + household);
    // The bar stands full beside "completed", where it stopped at 89 %.
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("PrgEOY"));
    // The window is only hidden after the run, not destroyed, so its bar and labels can still be
    // read.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("100%"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblProgressMsg"))->text(), QStringLiteral("Completed"));
}
