/*
 * Starts and ends the program on temporary data folders and checks what it leaves on disk, which
 * boxes it shows and whether a main window comes up. A typical test starts once to get a
 * household, stops, changes files or settings to what a crash, damage or an older version would
 * leave, and starts again. Such changes belong between stop() and start(), and answers to boxes
 * are queued before the start that asks for them. Where a second process or a reading thread takes
 * part, a pipe, waitpid or semaphores keep the order fixed. The ShellHelpers tests at the end call
 * single functions without a running program.
 */
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/ProgramVersion.h"
#include "lib/mduFiles.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "lib/mduLibSettings.h"
#include "lib/mduFormSettings.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/mduHousehold.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cw;

namespace {

// Every test starts the program on a data folder of its own, with scripted boxes, registry and
// clock, and ends it the way the program does.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clsDatabase::SetVerifierIterations(1000);
        // A temporary folder that could not be made has an empty path. A fatal failure here makes
        // the framework skip the test body, so no start runs on that path.
        ASSERT_TRUE(m_home.isValid());
    }
    // Runs after a failed assertion and also after tests that end with stop(), so the window reset
    // and ShutdownCartwise must both bear being called with nothing running.
    void TearDown() override
    {
        m_start.window.reset();
        ShutdownCartwise();
    }

    // The home is the same at each call, which is how a later start in a test finds the household
    // an earlier one made. The share folder is the one in the source tree.
    mduCartwise::StartOptions options() const
    {
        mduCartwise::StartOptions o;
        o.home = m_home.path();
        o.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");
        return o;
    }

    // StartCartwise runs before the assignment replaces the old result, so a window still held in
    // m_start would live on through the new start. Call stop() before starting again.
    StartResult::Outcome start()
    {
        m_start = StartCartwise(options());
        return m_start.outcome;
    }

    // Ends the running program (window and databases) so the next start begins afresh.
    void stop()
    {
        m_start.window.reset();
        ShutdownCartwise();
    }

    // Changes the System record of a stopped household directly in its file (the product file
    // unless another is named).
    void setSystem(const QString& assignment, const QString& file = QString())
    {
        // The path globals keep their values after stop(), which is why they can name the file
        // here. The assignment goes into the SQL as it stands, so text values bring their own
        // quotes, as in Version='0.9'. A failed assertion leaves this helper, not the calling
        // test.
        clsDatabase db;
        ASSERT_TRUE(db.OpenTheDatabase(file.isEmpty() ? gProductDatabasePath : file, QStringLiteral("Admin"),
                                       mduControl::DatabasePassword()));
        ASSERT_TRUE(db.Execute(QStringLiteral("update System set ") + assignment));
    }

    // Lets events run until the window reports that its start sequence is over, for five seconds
    // at most. The spy is connected here, so a signal sent earlier is not seen: call this once
    // after start(), before anything else lets events run.
    bool finishStartSequence()
    {
        QSignalSpy finished(m_start.window.get(), &frmMain::startSequenceFinished);
        return finished.wait(5000) || finished.count() > 0;
    }

    QTemporaryDir m_home;
    test::ScriptedMessageService m_boxes;
    test::ScriptedRegistry m_registry;
    // The day matters to the tests: the repair test expects 2026-12-13 in the System record, and
    // the years 2025 and 2024 that the year-end tests write lie before it.
    test::ScriptedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    // Declared last and so destroyed first: a window still held here goes before the scripted
    // clock, registry and boxes, and before the temporary folder is removed.
    StartResult m_start;
};

TEST_F(StartupTest, FirstStartMakesTheHouseholdAndSecondStartMakesNothing)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    for (const QString& file : {QStringLiteral("Cartwise.dat"), QStringLiteral("Pennyroll.dat"), QStringLiteral("Tallybook.dat")})
        EXPECT_TRUE(QFileInfo::exists(m_home.path() + QStringLiteral("/Databases/") + file)) << file.toStdString();
    EXPECT_GE(m_start.created.size(), 4);
    EXPECT_TRUE(QFileInfo(m_home.path() + QStringLiteral("/Program/ini/frmMain.ini")).isFile());
    // The start records the program folder as an absolute path under this key, so the expected
    // value is made absolute too.
    EXPECT_EQ(GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path")),
              QDir(m_home.path() + QStringLiteral("/Program")).absolutePath());

    // Borrowed from m_start, which owns the window. The pointer is dead after the stop() further
    // down.
    frmMain* main = m_start.window.get();
    ASSERT_TRUE(finishStartSequence());
    // With no placement saved yet the frame takes most of the screen and shows its start picture.
    const QRect screenArea = main->screen()->availableGeometry();
    EXPECT_GE(main->width(), screenArea.width() / 2);
    EXPECT_GE(main->height(), screenArea.height() / 2);
    EXPECT_TRUE(main->findChild<QLabel*>(QStringLiteral("picMain"))->isVisible());
    EXPECT_NE(main->menuBar()->findChild<QMenu*>(QStringLiteral("mnuOpen")), nullptr);
    EXPECT_TRUE(main->IsMenuItemEnabled(2, 4));    // File > Backup Databases
    EXPECT_FALSE(main->IsMenuItemEnabled(1, 1));   // Open > Shopping List: its window is not here yet
    EXPECT_EQ(main->statusMessage(), QStringLiteral("Welcome to Cartwise. Your household's databases are ready."));

    auto* child = new QWidget;
    child->setWindowTitle(QStringLiteral("Weekly shop - Shopping List"));
    main->AddChildWindow(child);
    QStringList entries;
    // The windowEntry property marks the actions that stand for child windows, so other actions in
    // the menu are passed over. The ampersand in the expected text makes the 1 the entry's
    // keyboard mnemonic.
    for (QAction* a : main->windowMenu()->actions())
        if (a->property("windowEntry").toBool())
            entries << a->text();
    EXPECT_EQ(entries, QStringList{QStringLiteral("&1 Weekly shop - Shopping List")});

    // A second start on the same folder finds everything in place.
    qint64 rowsBefore = 0;
    {
        // The inner block lets the recordset go before stop() closes the database it reads from.
        std::unique_ptr<Recordset> rs;
        ASSERT_TRUE(gProductDatabase->OpenRecordSet(QStringLiteral("select count(*) from Category"), rs));
        rowsBefore = rs->Field(0).toLongLong();
    }
    stop();
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    // Nothing reported as created, together with an unchanged number of categories below, shows
    // that the second start neither made files nor filled the tables again.
    EXPECT_TRUE(m_start.created.isEmpty());
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(gProductDatabase->OpenRecordSet(QStringLiteral("select count(*) from Category"), rs));
    EXPECT_EQ(rs->Field(0).toLongLong(), rowsBefore);
}

// Two programs on one household doubled a purchase's postings: a second start, in a process of
// its own, stops at one box that names the program holding the household and writes nothing.
TEST_F(StartupTest, ASecondStartOnTheSameHouseholdStopsWithOneBoxNamingTheHolder)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    // Taken before the fork, so that any write by the second start to the product file would show
    // as a later time at the end.
    const QDateTime productWritten = QFileInfo(gProductDatabasePath).lastModified();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The child begins with a copy of this process, fixture and all, but has a process number of
    // its own, so to the household it is another program.
    const pid_t child = fork();
    if (child == 0) {
        // The second start; what it showed goes back to the test through the pipe.
        m_boxes.clear();
        // The child inherits the icon the first start may have set. Emptying it means that the
        // comparison below can succeed just by what the second start does.
        QApplication::setWindowIcon(QIcon());
        const StartResult second = StartCartwise(options());
        QStringList seen{second.outcome == StartResult::Outcome::Failed ? QStringLiteral("stopped") : QStringLiteral("ran")};
        // The box stands on the desktop with the program's icon, though no window of it showed.
        seen << (QApplication::windowIcon().pixmap(32).toImage() == programIcon().pixmap(32).toImage()
                     ? QStringLiteral("our icon") : QStringLiteral("no icon"));
        seen << QGuiApplication::desktopFileName();
        for (const MessageBox& box : m_boxes.shown())
            seen << box.text;
        // One line for each thing seen: the outcome, the icon, the desktop file name, then the
        // text of each box.
        const QByteArray bytes = seen.join(QLatin1Char('\n')).toUtf8();
        (void)!write(report[1], bytes.constData(), size_t(bytes.size()));
        // Leaves without running destructors or exit handlers, so the copied fixture does not shut
        // down or delete the household that the parent still uses, and the child does not go on
        // with the remaining tests.
        _exit(0);
    }
    ::close(report[1]);
    QByteArray bytes;
    char chunk[512];
    // read returns 0 when no write end is left open. The parent has therefore closed its own copy
    // above, or this loop would wait for ever after the child has ended.
    for (ssize_t n; (n = read(report[0], chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, n);
    ::close(report[0]);
    int status = 0;
    // Waited for after the pipe is drained. The other way round, a child with more to write than
    // the pipe holds would block, and so would the parent.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const QStringList seen = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Three fixed lines and one box with a single line of text make four. A second box or a
    // missing one changes the number and stops the test before the indexes below are used.
    ASSERT_EQ(seen.size(), 4) << bytes.toStdString();
    EXPECT_EQ(seen[0], QStringLiteral("stopped"));
    EXPECT_EQ(seen[1], QStringLiteral("our icon"));
    EXPECT_EQ(seen[2], QStringLiteral("example.cartwise.Cartwise")) << "the name of the installed desktop entry";
    // The holder is this test process, so the box must give the test program's file name and the
    // parent's process number, not the child's.
    EXPECT_TRUE(seen[3].contains(QStringLiteral("is in use by %1 (process %2)").arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName()).arg(QCoreApplication::applicationPid())))
        << seen[3].toStdString();
    EXPECT_EQ(QFileInfo(gProductDatabasePath).lastModified(), productWritten);
    // The first program works on.
    EXPECT_TRUE(gProductDatabase->Execute(QStringLiteral("update System set VersionLocation = VersionLocation")));
}

// A program that crashed leaves its lock file behind; the next start clears it and runs.
TEST_F(StartupTest, ALockLeftByAProcessThatEndedIsCleared)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    stop();
    const pid_t child = fork();
    if (child == 0) {
        QString refusal;
        // The exit code carries the result back: 0 if the household was taken, 1 if it was
        // refused. With _exit no destructor gets to remove the lock file.
        _exit(mduCartwise::TakeHousehold(m_home.path(), &refusal) ? 0 : 1);   // ends without letting go
    }
    int status = 0;
    // Besides giving the exit code, this reaps the child. An ended process that nobody has waited
    // for keeps its process number, and could pass for one that still runs.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(m_home.path() + QStringLiteral("/Household.lock")));
    m_boxes.clear();
    EXPECT_EQ(start(), StartResult::Outcome::Run);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.lastText().toStdString();
}

// A new household is its owner's alone, every file and folder of it, whatever the user's own
// default for new files (here the common one that lets others read).
TEST_F(StartupTest, EveryFileAndFolderOfANewHouseholdIsOwnerOnly)
{
    // With 022 a file created in the usual way gets mode 0644, readable by others, so owner-only
    // files must come from the program itself. The old mask comes back after stop(), because that
    // is when the last files are written.
    const mode_t before = ::umask(022);
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    // Makes a backup set too, so that the walk below also covers its folders and files.
    ASSERT_FALSE(mduCartwise::BackupDatabases().isEmpty());
    stop();   // the settings files are written at the end
    ::umask(before);
    QStringList open;
    int walked = 0;
    QDirIterator it(m_home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++walked;
        // lstat looks at a link itself instead of its target. Links are then passed over, since
        // their own mode bits commonly read 0777 and do not control access.
        struct stat st {};
        ASSERT_EQ(::lstat(path.toLocal8Bit().constData(), &st), 0);
        // The mask 077 picks out the rights of group and others: 0644 leaves 044 and is listed,
        // 0600 leaves 0 and passes. The list shows the mode in octal, with the path relative to
        // the home.
        if (!S_ISLNK(st.st_mode) && (st.st_mode & 077) != 0)
            open << QStringLiteral("%1 %2").arg(st.st_mode & 0777, 0, 8).arg(QDir(m_home.path()).relativeFilePath(path));
    }
    // These paths and the count below guard against a walk that found little or nothing and so had
    // nothing to complain about.
    for (const char* expected : {"DatabaseBackup/Original/Cartwise.dat", "Databases/Recipes", "Program/ini/frmMain.ini"})
        EXPECT_TRUE(QFileInfo::exists(m_home.filePath(QLatin1String(expected)))) << expected;
    EXPECT_GT(walked, 20);
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char('\n')).toStdString();
}

// A cut-off file stopped the start with the engine's "Error # 3343 Unrecognized database format";
// now the box says which file it is and which backup set puts it back.
TEST_F(StartupTest, ACutOffDatabaseStopsTheStartWithWhatToPutBack)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    // Made while the household is still whole. It serves twice: as the source of a good file for
    // each case, and as the set that the box must name.
    const QString set = mduCartwise::BackupDatabases();
    ASSERT_FALSE(set.isEmpty());
    stop();
    struct Case { const char* name; qint64 keep; const char* why; };
    // The first size is 3 * 4096 + 100 = 12388 bytes, so the file keeps its beginning and loses
    // its end. With 60 bytes even the beginning is incomplete, and with 0 nothing is left; each
    // gives a reason of its own in the box.
    const Case cases[] = {{"cut off", 3 * 4096 + 100, "it is cut off"}, {"only a header left", 60, "it is not in the format"},
                          {"emptied", 0, "it is empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from a whole copy out of the backup set, so the damage of one case does
        // not carry over into the next. The old file must go first because QFile::copy does not
        // overwrite.
        ASSERT_TRUE(QFile::remove(gProductDatabasePath));
        ASSERT_TRUE(QFile::copy(set + QStringLiteral("Cartwise.dat"), gProductDatabasePath));
        // QFile::copy also copies the permissions of its source. Setting them here makes sure that
        // the owner may write the file, which the resize needs.
        QFile::setPermissions(gProductDatabasePath, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QFile::resize(gProductDatabasePath, c.keep));
        m_boxes.clear();
        EXPECT_EQ(start(), StartResult::Outcome::Failed);
        ASSERT_EQ(m_boxes.shown().size(), 1) << m_boxes.lastText().toStdString();
        const QString text = m_boxes.lastText();
        EXPECT_EQ(m_boxes.shown().front().title, QStringLiteral("Damaged Database"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("The product database (Cartwise.dat) is damaged: %1").arg(QLatin1String(c.why))))
            << text.toStdString();
        // The set's path already ends in a separator, so the file name is added directly, here and
        // wherever a set is used.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(set + QStringLiteral("Cartwise.dat")))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("3343")));
        // What it says is done without Cartwise, which does not come up: no command of its own.
        EXPECT_TRUE(text.contains(QStringLiteral("Cartwise cannot start on it. To put back the newest backup set, rename the "
                                                 "damaged file (so that it is kept, say to Cartwise.dat.damaged), copy")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Year Databases"))) << text.toStdString();
        // A start that fails must not leave the product database open behind it.
        EXPECT_EQ(gProductDatabase, nullptr);
        stop();
    }
    // With no backup set, the copy the household began with.
    ASSERT_TRUE(QDir(set).removeRecursively());
    m_boxes.clear();
    // The product file is still the empty one from the last case, so this start fails for the same
    // reason. What differs is the copy it points to, now the one in the original databases folder.
    EXPECT_EQ(start(), StartResult::Outcome::Failed);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    const QString text = m_boxes.lastText();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(mduCartwise::OriginalDatabasesFolder() + QStringLiteral("Cartwise.dat"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Preferences"))) << text.toStdString();
    stop();
}

// Bytes overwritten inside the accounts file started silently and showed only when a page was
// read: the check after the window shows names the file, and no backup set takes it in.
TEST_F(StartupTest, ADamagedPageIsToldAfterTheWindowShowsAndKeptOutOfBackups)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    const QString set = mduCartwise::BackupDatabases();
    ASSERT_FALSE(set.isEmpty());
    stop();
    {
        // Overwrites 12 bytes at offset 4096 while the program is stopped. The length stays the
        // same and the beginning of the file is untouched, so the start itself still succeeds.
        QFile file(gBankDatabasePath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(4096));
        ASSERT_EQ(file.write(QByteArray(12, '\xA5')), 12);
    }
    // The day of the last check is kept under this key. Emptied, it makes the next start check
    // again, though the scripted clock still shows the day of the first start.
    SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck"), QString());
    m_boxes.clear();
    // The check reads the files in a thread of its own: held there, it leaves the start sequence
    // to finish and the window to answer, and its box comes once it has read them.
    struct Gate {
        // The reading thread releases entered when it arrives and then waits for go, so the test
        // can look at the program while the check is surely under way. onTheWindowsThread begins
        // as true, so the later expectation fails unless the thread has really set it.
        QSemaphore entered;
        QSemaphore go;
        std::atomic<bool> onTheWindowsThread = true;
    };
    const auto gate = std::make_shared<Gate>();   // the reading thread holds it as long as it needs
    mduCartwise::HouseholdCheck::SetGateForTests([gate](const std::atomic<bool>& stop) {
        gate->onTheWindowsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        gate->entered.release();
        // Waits in steps of 10 milliseconds and looks at stop in between. A plain acquire would
        // hold the thread for good if the window closed before go was released.
        while (!stop && !gate->go.tryAcquire(1, 10)) {}
    });
    // Runs however the test is left, a failed assertion included. Releasing go lets a waiting
    // thread finish before TearDown closes the window, and taking the gate away keeps it from
    // holding the checks of later tests.
    const auto ungate = qScopeGuard([gate] {
        gate->go.release();
        mduCartwise::HouseholdCheck::SetGateForTests({});
    });
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    // Up to ten seconds for the thread to reach the gate. From here until go is released the check
    // can neither finish nor show its box.
    ASSERT_TRUE(gate->entered.tryAcquire(1, 10000));
    EXPECT_FALSE(gate->onTheWindowsThread);
    auto* check = m_start.window->findChild<mduCartwise::HouseholdCheck*>();
    ASSERT_NE(check, nullptr);
    // Connected while the thread is still held, so the finished signal cannot come before the spy
    // listens.
    QSignalSpy checked(check, &mduCartwise::HouseholdCheck::finished);
    for (const MessageBox& box : m_boxes.shown())
        EXPECT_NE(box.title, QStringLiteral("Damaged Database"));
    gate->go.release();
    ASSERT_TRUE(checked.wait(10000) || checked.count() > 0);
    QStringList damaged;
    for (const MessageBox& box : m_boxes.shown())
        if (box.title == QStringLiteral("Damaged Database"))
            damaged << box.text;
    // Boxes with other titles are left out of the count. One damaged file must give one such box.
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(damaged[0].startsWith(QStringLiteral("The accounts database (Pennyroll.dat) is damaged"))) << damaged[0].toStdString();
    EXPECT_TRUE(damaged[0].contains(QDir::toNativeSeparators(set + QStringLiteral("Pennyroll.dat"))));
    // The program runs: its year databases show what the set holds.
    EXPECT_TRUE(damaged[0].contains(QStringLiteral("File > Year Databases"))) << damaged[0].toStdString();

    const QStringList setsBefore = QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Moves the clock on a minute, so that a new set would not share its time with the one made
    // before the damage.
    m_clock.advanceSecs(60);
    EXPECT_TRUE(mduCartwise::BackupDatabases().isEmpty());
    const QString problem = mduCartwise::LastBackupProblem();
    EXPECT_TRUE(problem.startsWith(QStringLiteral("The backup was not made, so that no damaged file goes into a backup set.")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("Pennyroll.dat")));
    // The listing takes in hidden folders as well, so a half-made set left behind by the refused
    // backup would show up here.
    EXPECT_EQ(QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), setsBefore);
}

// The program closed while the day's check still read the files: the check ends with it (the
// household is let go next, and a year-end program may take it), tells nothing, and leaves the
// day unchecked, so the next start checks again.
TEST_F(StartupTest, ClosingWhileTheDailyCheckReadsEndsItAndTheNextStartChecksAgain)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    stop();
    SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck"), QString());
    struct Gate {
        // Set as the last thing before the thread leaves the gate, so the test can tell whether it
        // had left by the time close() returned.
        QSemaphore entered;
        std::atomic<bool> left = false;
    };
    const auto gate = std::make_shared<Gate>();
    mduCartwise::HouseholdCheck::SetGateForTests([gate](const std::atomic<bool>& stop) {
        gate->entered.release();
        // Nothing but stop ends this loop. The thread gets out when the program asks it to end,
        // and the test has no other way of letting it go.
        while (!stop)
            QThread::msleep(5);
        gate->left = true;
    });
    const auto ungate = qScopeGuard([] { mduCartwise::HouseholdCheck::SetGateForTests({}); });
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    ASSERT_TRUE(gate->entered.tryAcquire(1, 10000));
    auto* check = m_start.window->findChild<mduCartwise::HouseholdCheck*>();
    ASSERT_NE(check, nullptr);
    QSignalSpy checked(check, &mduCartwise::HouseholdCheck::finished);
    EXPECT_TRUE(m_start.window->close());
    // Read straight after close() with no waiting in between, so closing the window must itself
    // tell the thread to stop and wait until it has left the gate.
    EXPECT_TRUE(gate->left);
    // Delivers what is still queued, so that a finished signal sent late would be counted on the
    // next line.
    QCoreApplication::processEvents();
    EXPECT_EQ(checked.count(), 0);
    // Had the broken-off check recorded its day, the next start would take the files as checked
    // and pass over them.
    EXPECT_EQ(GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck")), QString());
    stop();

    // Without this the next start's check would stop at the gate too, and the day would not be
    // recorded within the wait below.
    mduCartwise::HouseholdCheck::SetGateForTests({});
    m_boxes.clear();
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    // The recorded day is the sign that the check ran to its end. The files are whole this time,
    // so no box may have come up with it.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck")).isEmpty(); },
        10000));
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.lastText().toStdString();
}

// A read-only data folder gave four raw boxes and then failed every save: now one box at start.
TEST_F(StartupTest, AReadOnlyHouseholdFolderIsToldInOneBox)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes in read-only folders";
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    stop();
    // Read and execute let the owner list and enter the folder but create nothing in it. The files
    // and folders inside keep their own permissions.
    ASSERT_TRUE(QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::ExeOwner));
    m_boxes.clear();
    EXPECT_EQ(start(), StartResult::Outcome::Failed);
    // Given back before the assertions, because QTemporaryDir could not empty a read-only folder
    // if one of them ended the test here.
    QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.lastText().contains(QStringLiteral("is read-only, so Cartwise could save nothing in it")))
        << m_boxes.lastText().toStdString();
}

TEST_F(StartupTest, DatabaseOfAnotherVersionStopsTheStart)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    stop();
    // A household at 0.9 is refused, while one at 1.00 is brought up to date, as the next test
    // shows.
    setSystem(QStringLiteral("Version='0.9'"));
    m_boxes.clear();
    EXPECT_EQ(start(), StartResult::Outcome::Failed);
    ASSERT_FALSE(m_boxes.shown().isEmpty());
    EXPECT_EQ(m_boxes.shown().back().title, QStringLiteral("Invalid version"));
    EXPECT_EQ(gProductDatabase, nullptr);
}

TEST_F(StartupTest, AHouseholdOfThePreviousVersionGetsItsOwnBankControlAccount)
{
    // mended tells whether the start is to put the new account's number in place of control. An
    // empty control means that the defaults file has no such line at all.
    struct Case { const char* name; QString control; bool mended; };
    const Case cases[] = {
        {"shipped value shared with the everyday link", "1", true},
        {"no value", "", true},
        {"the user's own control account", "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(start(), StartResult::Outcome::Run);
        stop();
        // The household as the previous version left it: its version, no control account in the
        // ledger, and the defaults file it shipped with.
        setSystem(QStringLiteral("Version='1.00'"));
        // setSystem has changed the product file, and this loop does the same for the other two,
        // so all three databases agree on the older version.
        for (const QString& path : {gBankDatabasePath, gLedgerDatabasePath}) {
            clsDatabase db;
            ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), mduControl::DatabasePassword()));
            ASSERT_TRUE(db.Execute(QStringLiteral("update System set Version='1.00'")));
            // The first start made this account. With it gone, the row found later must come from
            // the update.
            if (path == gLedgerDatabasePath)
                ASSERT_TRUE(db.Execute(QStringLiteral("delete from GLAccount where Name='Bank Control'")));
        }
        QStringList lines{QStringLiteral("Shop=2"), QStringLiteral("Everyday Account Link=1")};
        if (!c.control.isEmpty())
            lines << QStringLiteral("Control Bank Account=") + c.control;
        QFile file(gDefaultFolder + QStringLiteral("cartwise"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        file.close();

        ASSERT_EQ(start(), StartResult::Outcome::Run);
        std::unique_ptr<Recordset> rs;
        // The new account's number is not known beforehand, so it is looked up by name and then
        // compared with what the defaults file gives.
        ASSERT_TRUE(gLedgerDatabase->OpenRecordSet(
            QStringLiteral("SELECT GLAccountID, GLAccountClassID FROM GLAccount WHERE Name='Bank Control'"), rs, 4));
        const qint32 control = rs->Field(0).toInt();
        // This 5 is the account's class. It has nothing to do with the 5 that the third case uses
        // as the number of a control account.
        EXPECT_EQ(rs->Field(1).toInt(), 5);
        // Moving on must reach the end, so there is one Bank Control account and not two.
        rs->MoveNext();
        EXPECT_TRUE(rs->IsEOF());
        // In the first case control 1 equals the number of the everyday link and gives way to the
        // new account. In the second the missing line is added with that number. In the third the
        // user's 5 stays, although the account is made there as well.
        EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Control Bank Account")), c.mended ? control : 5);
        EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Everyday Account Link")), 1);
        EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Shop")), 2);
        // What start-up wrote is what the next start reads.
        mduCartwise::LoadDefaults();
        EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Control Bank Account")), c.mended ? control : 5);
        stop();
        // Takes away this round's entries, so that the first start of the next case does not read
        // them.
        ASSERT_TRUE(QFile::remove(gDefaultFolder + QStringLiteral("cartwise")));
    }
}

TEST_F(StartupTest, YearEndOfferAnsweredNoGoesOn)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    stop();
    // All three files must carry the same past year. With differing years the start reports a
    // split household instead of offering the year end.
    for (const QString& file : {gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath})
        setSystem(QStringLiteral("CurrentYear=2025"), file);
    m_boxes.clear();
    // Queued beforehand because the question comes up inside StartCartwise, before start()
    // returns.
    m_boxes.answer(AnswerNo);
    EXPECT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_FALSE(m_boxes.shown().isEmpty());
    EXPECT_EQ(m_boxes.shown().front().title, QStringLiteral("End of Year"));
    EXPECT_NE(m_start.window, nullptr);
}

TEST_F(StartupTest, AHouseholdSplitByAnInterruptedRollOverIsReportedAndNotRolled)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    stop();
    setSystem(QStringLiteral("CurrentYear=2025"), gProductDatabasePath);
    setSystem(QStringLiteral("CurrentYear=2024"), gBankDatabasePath);
    setSystem(QStringLiteral("CurrentYear=2024"), gLedgerDatabasePath);
    m_boxes.clear();
    EXPECT_EQ(start(), StartResult::Outcome::Run);
    // A single box, with OK as its one button, means that the year-end offer did not come up
    // beside the report.
    ASSERT_EQ(m_boxes.shown().size(), 1);
    const MessageBox& box = m_boxes.shown().front();
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_TRUE(box.text.contains(QStringLiteral("the product database (Cartwise.dat) is at 2025, the accounts database "
                                                 "(Pennyroll.dat) is at 2024, the ledger (Tallybook.dat) is at 2024")))
        << box.text.toStdString();
    EXPECT_NE(m_start.window, nullptr);
}

TEST_F(StartupTest, BackupSetIsMadeAndOldSetsArePurged)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    const QString old = gDatabaseBackupFolder + QStringLiteral("2026-01-02_080000");
    ASSERT_TRUE(QDir().mkpath(old));
    // 24 * 200 hours is 200 days, counted from the machine's own clock and not from the scripted
    // one. The folder's name also gives a day in January, long before the scripted December.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 200);
    std::filesystem::last_write_time(old.toStdString(), longAgo);

    const QString set = mduCartwise::BackupDatabases();
    ASSERT_FALSE(set.isEmpty());
    EXPECT_TRUE(QFileInfo(set + QStringLiteral("Cartwise.dat")).isFile());
    EXPECT_TRUE(QFileInfo(set + QStringLiteral("Tallybook.dat")).isFile());
    // Every folder and file of the set is the owner's alone, the recipe books' folders too.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // Counts what was looked at, so that an empty set could not pass the check of permissions.
    int checked = 0;
    QDirIterator below(set, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (below.hasNext()) {
        const QString entry = below.next();
        EXPECT_EQ(QFileInfo(entry).permissions() & others, QFile::Permissions()) << entry.toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 5);

    // With the same period the old folder must go and the set made a moment ago must stay.
    // Checking both shows that the purge tells them apart.
    EXPECT_TRUE(mduLib::PurgeOldBackups(QStringLiteral("m3")));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(set));
}

TEST_F(StartupTest, RepairKeepsEveryRow)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    // Goes through the global at each call, so after the repair it counts in whichever database is
    // then open. The -1 stands for a query that gave no recordset, which an empty table's 0 does
    // not.
    auto count = [](const QString& table) {
        std::unique_ptr<Recordset> rs;
        gProductDatabase->OpenRecordSet(QStringLiteral("select count(*) from ") + table, rs);
        return rs ? rs->Field(0).toLongLong() : -1;
    };
    const qint64 categories = count(QStringLiteral("Category"));
    const qint64 messagesRows = count(QStringLiteral("Message"));
    QString report;
    EXPECT_TRUE(mduCartwise::RepairDatabases(&report)) << report.toStdString();
    EXPECT_EQ(count(QStringLiteral("Category")), categories);
    EXPECT_EQ(count(QStringLiteral("Message")), messagesRows);
    mduCartwise::SystemRecord system;
    ASSERT_TRUE(mduCartwise::ReadSystemRecord(system));
    // The date comes from the scripted clock and is stored as text. Just its beginning is
    // compared, so a time after it does no harm.
    EXPECT_TRUE(system.lastRepairDate.startsWith(QStringLiteral("2026-12-13")));
}

// A book that is not the open one, damaged (a junk file a package brought): Repair reads it too
// and names it, and the backup, which refuses it, says which book it is and what to do.
TEST_F(StartupTest, RepairAndBackupNameADamagedBookThatIsNotOpen)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(QDir(gRecipesFolder).mkpath(QStringLiteral("Junk Book")));
    const QString junk = gRecipesFolder + QStringLiteral("Junk Book/Junk Book.dat");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 100 * 1024 = 102400 bytes of noise under a book's name and in a book's folder, so the
        // file is neither empty nor short and has to be judged by its content.
        file.write(test::RandomBytes(100 * 1024, 7));
    }
    QString report;
    // One damaged book makes the whole repair return false, though the report still gives
    // Cartwise.dat as ok. The result alone does not tell which file is meant.
    EXPECT_FALSE(mduCartwise::RepairDatabases(&report));
    EXPECT_TRUE(report.contains(QStringLiteral("Junk Book/Junk Book.dat: damaged"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Cartwise.dat: ok"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Tools > Clean Up Manager"))) << report.toStdString();

    const QStringList setsBefore = QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // One damaged book is enough to refuse the whole backup. The comparison of folders at the end
    // shows that not even a partial set was begun and left.
    EXPECT_TRUE(mduCartwise::BackupDatabases().isEmpty());
    const QString problem = mduCartwise::LastBackupProblem();
    EXPECT_TRUE(problem.contains(QStringLiteral("The recipe book Junk Book.dat is damaged"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(junk))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("Delete the book with Tools > Clean Up Manager (Recipe Books)")))
        << problem.toStdString();
    EXPECT_EQ(QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), setsBefore);
}

// File > Send Mail on a desktop with no mail program says so, instead of starting a mail
// program that fails where no one sees it; with one, the message goes to it.
TEST_F(StartupTest, SendMailWithoutAMailProgramSaysSo)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    // program says whether xdg-email is there, handler whether mailto addresses have a program.
    // The message goes out when both are true, and each of the other cases lacks one of them.
    struct Case { const char* name; bool program; bool handler; bool sent; };
    const Case cases[] = {{"no xdg-email", false, true, false},
                          {"no program for mail addresses", true, false, false},
                          {"a mail program", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh desktop, which has a mailto handler until it is removed and no
        // xdg-email until it is added.
        test::ScriptedDesktop desktop;
        if (c.program)
            desktop.addProgram(QStringLiteral("xdg-email"));
        if (!c.handler)
            desktop.removeSchemeHandler(QStringLiteral("mailto"));
        m_boxes.clear();
        m_start.window->DoSoftwareMenuItem(2, 7);
        EXPECT_EQ(desktop.started().size(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_TRUE(m_boxes.shown().isEmpty());
        } else {
            // The box must come alone and with the mail session's own wording. The count above has
            // already shown that no program was started.
            ASSERT_EQ(m_boxes.shown().size(), 1);
            EXPECT_EQ(m_boxes.lastText(), MailSession::NoMailProgramText());
        }
    }
}

TEST_F(StartupTest, ProgramPasswordIsAskedAndAWrongOneRefused)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    stop();
    // The System record holds a hash and not the password, so the test hashes it the same way. The
    // quotes belong to the SQL text.
    setSystem(QStringLiteral("Password='") + mduControl::HashProgramPassword(QStringLiteral("kitchen")) + QStringLiteral("'"));

    m_boxes.clear();
    m_boxes.answerInput(QStringLiteral("garden"));
    // A wrong password does not change the outcome, which is still Run. The refusal shows in the
    // window no longer being visible, and that takes events, hence the wait on the next line.
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_start.window->isVisible(); }, 5000));
    // The question is asked once, with no second try after the wrong answer.
    ASSERT_EQ(m_boxes.inputsAsked().size(), 1);
    EXPECT_EQ(m_boxes.lastText(), QStringLiteral("The password is not correct."));
    stop();

    m_boxes.clear();
    m_boxes.answerInput(QStringLiteral("kitchen"));
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    EXPECT_TRUE(finishStartSequence());
    EXPECT_TRUE(m_start.window->isVisible());
}

TEST_F(StartupTest, ClearPasswordOfAnOlderFileIsReplacedByItsHash)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    stop();
    setSystem(QStringLiteral("Password='kitchen'"));
    m_boxes.answerInput(QStringLiteral("kitchen"));
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    mduCartwise::SystemRecord system;
    ASSERT_TRUE(mduCartwise::ReadSystemRecord(system));
    // Three things together: the stored value has the form of a hash, the clear word is no longer
    // in it, and the same password is still accepted against it.
    EXPECT_TRUE(mduControl::IsHashedPassword(system.password));
    EXPECT_FALSE(system.password.contains(QStringLiteral("kitchen")));
    EXPECT_TRUE(mduControl::CheckProgramPassword(QStringLiteral("kitchen"), system.password));
}

TEST_F(StartupTest, TheGeneralLedgerOpensAtStartWhenItsSettingAsksAndTheLedgerIsOn)
{
    ASSERT_EQ(start(), StartResult::Outcome::Run);
    ASSERT_TRUE(finishStartSequence());
    stop();
    int made = 0;
    // The destructor runs on any way out of the test, before made goes out of scope, so no
    // registered maker is left with a dead reference. It also switches the ledger back on, because
    // the setting is a global that later tests share.
    struct Forget {
        ~Forget()
        {
            WindowRegistry::instance().clear();
            gGeneralLedgerEnabled = true;
        }
    } forget;
    struct Case {
        const char* name;
        const char* autoStart;   // nullptr: the key is missing
        const char* ledgerOn;
        bool opens;
    } const cases[] = {
        {"asked, ledger on", "Yes,Yes,No", "Yes,Yes,No", true},
        {"not asked", "No,Yes,No", "Yes,Yes,No", false},
        {"asked, ledger off", "Yes,Yes,No", "No,Yes,No", false},
        {"no key", nullptr, "Yes,Yes,No", false},
    };
    for (const Case& c : cases) {
        SettingsArray ledger;
        // The file is loaded before one key is changed and saved, so the user's other settings
        // stay in it.
        mduLib::LoadPropertyFile(mduFormLib::UserSettingsPath(QStringLiteral("frmGeneralLedger")), ledger);
        if (c.autoStart) {
            ASSERT_TRUE(mduLib::SetPropertyAndSave(QStringLiteral("Auto Start"), QString::fromLatin1(c.autoStart), ledger,
                                                   mduFormLib::UserSettingsPath(QStringLiteral("frmGeneralLedger"))))
                << c.name;
        } else {
            // A user's file of its own, newer than the shipped one, so nothing is merged into it.
            QFile file(mduFormLib::UserSettingsPath(QStringLiteral("frmGeneralLedger")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Window Top=0\r\n");
        }
        SettingsArray main;
        mduLib::LoadPropertyFile(mduFormLib::UserSettingsPath(QStringLiteral("frmMain")), main);
        ASSERT_TRUE(mduLib::SetPropertyAndSave(QStringLiteral("General Ledger Enabled"), QString::fromLatin1(c.ledgerOn), main,
                                               mduFormLib::UserSettingsPath(QStringLiteral("frmMain"))));
        // Clears the previous round's registrations, then registers the form and its command anew,
        // so that each round finds the same state.
        WindowRegistry::instance().clear();
        WindowRegistry::instance().registerForm(QStringLiteral("frmGeneralLedger"), [&made] {
            ++made;
            return new QWidget;
        });
        WindowRegistry::instance().registerCommand(1, 12, QStringLiteral("frmGeneralLedger"));
        made = 0;
        ASSERT_EQ(start(), StartResult::Outcome::Run) << c.name;
        ASSERT_TRUE(finishStartSequence()) << c.name;
        // Both sides are checked: how often the form was made, and whether the registry finds it
        // open after the start sequence.
        EXPECT_EQ(made, c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmGeneralLedger")) != nullptr, c.opens) << c.name;
        // The first item of the comma-separated value counts: "No,Yes,No" is off although it
        // contains a Yes.
        EXPECT_EQ(gGeneralLedgerEnabled, QString::fromLatin1(c.ledgerOn).startsWith("Yes")) << c.name;
        stop();
    }
}

TEST(ShellHelpers, DefaultsFileLookUpsAndFiscalMonths)
{
    // The text "-3" must come back as the number -3, so a negative number is not mistaken for a
    // missing entry, which gives 0.
    gDefaults = {SettingRecord{}, {QString(), QStringLiteral("Shop"), QStringLiteral("-3")}};
    EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Shop")), -3);
    EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("shop")), 0);   // keys compare exactly
    // The key is not in the list yet, so this takes the adding way, and the look-up after it must
    // find the new entry.
    mduCartwise::FindOrAddDefaultKey(QStringLiteral("Grocery Shopping Acc"), 12);
    EXPECT_EQ(mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc")), 12);
    EXPECT_TRUE(mduCartwise::IsAll(QStringLiteral("All")));
    EXPECT_FALSE(mduCartwise::IsAll(QStringLiteral("all")));
}

TEST(ShellHelpers, FiscalMonthFollowsTheMainWindowsLedgerStartMonth)
{
    QTemporaryDir user;
    const QString saved = gUserFolder;
    // File names are added to this folder directly, so it has to end with a slash.
    gUserFolder = user.path() + QLatin1Char('/');
    // No settings file: the ledger year begins in January.
    EXPECT_EQ(mduCartwise::FiscalMonth(5), 5);
    QFile ini(gUserFolder + QStringLiteral("frmMain.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("GL Period Start On=4,1,2,3,4,5,6,7,8,9,10,11,12\r\n");
    // Closing writes out the buffered text, so that FiscalMonth finds the line when it reads the
    // file.
    ini.close();
    // The first number of the line is the starting month, here 4. April is then month 1, March is
    // the last with 12, and January, nine months after April, is month 10.
    EXPECT_EQ(mduCartwise::FiscalMonth(4), 1);
    EXPECT_EQ(mduCartwise::FiscalMonth(3), 12);
    EXPECT_EQ(mduCartwise::FiscalMonth(1), 10);
    // The folder is a global, so it goes back to its old value before the temporary one is
    // removed.
    gUserFolder = saved;
}

TEST(ShellHelpers, ArgumentsNameTheDataFolderAndTheAutomaticStart)
{
    // The first argument is the program's name and is not taken as an option. --home takes the
    // argument after it as its value, while AutoStart stands alone, without dashes.
    const auto o = mduCartwise::ParseArguments({QStringLiteral("Cartwise"), QStringLiteral("--home"),
                                                QStringLiteral("/tmp/house"), QStringLiteral("AutoStart")});
    EXPECT_EQ(o.home, QStringLiteral("/tmp/house"));
    EXPECT_TRUE(o.autoStart);
}

} // namespace
