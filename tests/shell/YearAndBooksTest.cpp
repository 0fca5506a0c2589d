/*
 * Starts the whole program in a temporary home and drives it through menu commands and shell
 * functions, with message boxes, registry, clock and, where needed, progress windows scripted. The
 * tests cover opening a backup set as a year, backups that are damaged, killed or cancelled, the
 * translate command, making recipe books, and a cancelled repair. Most checks go through the
 * global database pointers and paths, which the program switches when another set or book is
 * opened. A common fixture does the start and the shutdown, and the test groups are aliases of it
 * or derive from it.
 */
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/mduRecipeBooks.h"
#include "shell/mduYearDatabases.h"
#include "tests/support/KillAt.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/ScriptedRegistry.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <stdexcept>

using namespace cw;

namespace {

// The program started on a data folder of its own, with scripted boxes, registry and clock.
class RunningProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the start, because the start creates the databases and the count has to be in
        // force by then.
        clsDatabase::SetVerifierIterations(1000);
        ASSERT_TRUE(m_home.isValid());
        mduCartwise::StartOptions o;
        o.home = m_home.path();
        o.shareFolder = QStringLiteral(CW_SOURCE_DIR "/share/");
        m_start = StartCartwise(o);
        ASSERT_EQ(m_start.outcome, StartResult::Outcome::Run);
        // The start sequence goes on after the window is returned, so the test runs the event loop
        // for up to 5000 ms until it reports its end. Acting earlier would mix the start's own
        // work with the test's.
        QSignalSpy finished(m_start.window.get(), &frmMain::startSequenceFinished);
        ASSERT_TRUE(finished.wait(5000) || finished.count() > 0);
        // Drops the boxes the start may have shown, so that tests can count their own from zero.
        m_boxes.clear();
    }
    void TearDown() override
    {
        // The window goes before the shutdown, so that it is not left standing over databases that
        // have been closed.
        m_start.window.reset();
        ShutdownCartwise();
    }

    // Valid only once SetUp has passed its check that the program runs.
    frmMain& main() { return *m_start.window; }

    // Takes the database as an argument, so the same helper reads the global databases and ones a
    // test has opened itself.
    static QVariant value(clsDatabase* db, const QString& sql)
    {
        std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(sql);
        return rs->IsEOF() ? QVariant() : rs->Field(0);
    }
    // Looks in whichever product database is open at the moment of the call, which is how the
    // tests tell a year from the current data. The count must be exactly one, so a shop entered
    // twice answers false as well.
    static bool hasShop(const QString& name)
    {
        return value(gProductDatabase, QStringLiteral("select count(*) from Shop where Name = '%1'").arg(name)).toInt() == 1;
    }

    // Members are destroyed in reverse order, so the temporary home goes last, after the start
    // result and the scripted services.
    QTemporaryDir m_home;
    test::ScriptedMessageService m_boxes;
    test::ScriptedRegistry m_registry;
    // The backup made during the start takes its name from this moment: 2026-12-13_093000.
    test::ScriptedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    StartResult m_start;
};

using YearDatabasesTest = RunningProgramTest;

// Three shops mark where a change went. Old Shop is entered before the backup and so is in the set
// and in the current data, New Shop comes after it and is in the current data alone, and Year Shop
// is entered while the year is open and belongs to the working copy.
TEST_F(YearDatabasesTest, ABackupSetOpensInPlaceOfTheCurrentDatabasesAndBack)
{
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("insert into Shop (ShopID, Name) values (-2, 'Old Shop')")));
    // The returned folder ends in a slash, as file names are appended to it directly elsewhere in
    // these tests.
    const QString set = mduCartwise::BackupDatabases(QStringLiteral("2025-12-31_235900"));
    ASSERT_FALSE(set.isEmpty());
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("insert into Shop (ShopID, Name) values (-3, 'New Shop')")));
    const QString currentProduct = gProductDatabasePath;
    auto* child = new QWidget;
    child->setWindowTitle(QStringLiteral("Shops"));
    // The QPointer turns null when the window is destroyed, which lets the test see that opening
    // the year closed it.
    QPointer<QMdiSubWindow> sub = main().AddChildWindow(child);

    // The set's files, byte for byte: opening the year and changing it there leaves them so.
    auto setFiles = [&set] {
        QStringList files;
        QDirIterator it(set, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            // Path and hash together show a changed file as well as one added, removed or renamed.
            files << it.filePath() + QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        // QDirIterator promises no order, so the list is sorted to make two runs comparable.
        files.sort();
        return files;
    };
    const QStringList setBefore = setFiles();

    ASSERT_TRUE(main().OpenYearDatabases(set));
    EXPECT_TRUE(sub.isNull());   // windows over the databases closed first
    // A copy of the set is open, never the set itself.
    EXPECT_EQ(QFileInfo(gProductDatabasePath).fileName(), QStringLiteral("Cartwise.dat"));
    for (const QString& path : {gProductDatabasePath, gBankDatabasePath, gLedgerDatabasePath, gRecipeDatabasePath}) {
        EXPECT_FALSE(path.startsWith(set)) << path.toStdString();
        EXPECT_TRUE(path.startsWith(mduCartwise::YearWorkingFolder())) << path.toStdString();
    }
    EXPECT_TRUE(hasShop(QStringLiteral("Old Shop")));
    EXPECT_FALSE(hasShop(QStringLiteral("New Shop")));
    EXPECT_TRUE(main().windowTitle().contains(QStringLiteral("2025-12-31_235900")));
    // The year's menu entry is found by an object name built from the set's name.
    auto* entry = main().findChild<QAction*>(QStringLiteral("mnuYearSet_2025-12-31_235900"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());
    // Item 10 of menu 2 leads back to the current databases. It is enabled while a year is open
    // and disabled again after the return.
    EXPECT_TRUE(main().IsMenuItemEnabled(2, 10));

    // Commands that write to the databases' files stay with the current databases.
    const int setsBefore = int(mduCartwise::YearDatabaseSets().size());
    // Item 4 of menu 2 is the backup. With a year open it must answer with one box and make no
    // set, so the number of sets is compared before and after.
    main().DoSoftwareMenuItem(2, 4);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.lastText().contains(QStringLiteral("current databases only")));
    EXPECT_EQ(int(mduCartwise::YearDatabaseSets().size()), setsBefore);

    // A change made in the year goes into the copy; the person is told so.
    EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("the set stays as it was made"))) << main().statusMessage().toStdString();
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("insert into Shop (ShopID, Name) values (-4, 'Year Shop')")));
    EXPECT_TRUE(hasShop(QStringLiteral("Year Shop")));
    // The insert above succeeded in the open database, so unchanged hashes prove that it went into
    // the copy.
    EXPECT_EQ(setFiles(), setBefore);

    main().DoSoftwareMenuItem(2, 10);
    EXPECT_TRUE(mduCartwise::YearDatabaseSetInUse().isEmpty());
    EXPECT_EQ(gProductDatabasePath, currentProduct);
    EXPECT_TRUE(hasShop(QStringLiteral("New Shop")));
    EXPECT_FALSE(hasShop(QStringLiteral("Year Shop")));
    EXPECT_EQ(setFiles(), setBefore);
    // The working copy is deleted on the way back, and Year Shop with it.
    EXPECT_FALSE(QFileInfo::exists(mduCartwise::YearWorkingFolder()));
    // Opened again, the year is the set as it was made.
    ASSERT_TRUE(main().OpenYearDatabases(set));
    EXPECT_TRUE(hasShop(QStringLiteral("Old Shop")));
    // The second opening copies the set afresh, so nothing from the first visit returns.
    EXPECT_FALSE(hasShop(QStringLiteral("Year Shop")));
    main().DoSoftwareMenuItem(2, 10);
    EXPECT_EQ(setFiles(), setBefore);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Cartwise"));
    EXPECT_FALSE(main().IsMenuItemEnabled(2, 10));
}

// Both sets start out whole and are then spoiled in different ways: one loses its ledger file, the
// other gets a version the program does not accept. The second is still offered in the list,
// because the version is judged when the set is opened.
TEST_F(YearDatabasesTest, ASetThatCannotBeUsedLeavesTheCurrentDatabasesOpen)
{
    const QString whole = mduCartwise::BackupDatabases(QStringLiteral("2024-12-31_120000"));
    const QString partial = mduCartwise::BackupDatabases(QStringLiteral("2023-12-31_120000"));
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_FALSE(partial.isEmpty());
    ASSERT_TRUE(QFile::remove(partial + QStringLiteral("Tallybook.dat")));
    {
        // The block ends this object before the program itself tries to use the set's files.
        clsDatabase old;
        ASSERT_TRUE(old.OpenTheDatabase(whole + QStringLiteral("Cartwise.dat"), QStringLiteral("Admin"),
                                        mduControl::DatabasePassword()));
        ASSERT_TRUE(old.Execute(QStringLiteral("update System set Version = '0.1'")));
    }
    const QString currentProduct = gProductDatabasePath;
    // The start's own backup set comes first (newest name); the partial set is not offered.
    EXPECT_EQ(mduCartwise::YearDatabaseSets(),
              (QStringList{QStringLiteral("2026-12-13_093000"), QStringLiteral("2024-12-31_120000")}));

    // The last field is a piece of the message expected, which shows that the set was refused for
    // the intended reason.
    struct Case { const char* name; QString set; const char* says; };
    const Case cases[] = {
        {"a database missing", partial, "does not hold"},
        {"another version", whole, "cannot be opened by"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the last text cannot be left over from the case before.
        m_boxes.clear();
        EXPECT_FALSE(main().OpenYearDatabases(c.set));
        EXPECT_TRUE(m_boxes.lastText().contains(QString::fromUtf8(c.says))) << m_boxes.lastText().toStdString();
        EXPECT_TRUE(mduCartwise::YearDatabaseSetInUse().isEmpty());
        EXPECT_EQ(gProductDatabasePath, currentProduct);
        // The path global and the database object are checked apart, since a failed switch could
        // restore one and not the other.
        EXPECT_EQ(gProductDatabase->DatabaseLongName(), QFileInfo(currentProduct).absoluteFilePath());
        EXPECT_TRUE(gLedgerDatabase->IsOpen());
        EXPECT_EQ(main().windowTitle(), QStringLiteral("Cartwise"));
    }
}

// The databases as the shell made them are kept apart, for the preferences window to restore one
// from; they are no year's set.
TEST_F(YearDatabasesTest, ANewHouseholdKeepsItsFirstDatabasesOutsideTheYearSets)
{
    // These are the same three files the tests look for in a backup set. The recipe book is not
    // among them.
    for (const char* file : {"Cartwise.dat", "Pennyroll.dat", "Tallybook.dat"}) {
        SCOPED_TRACE(file);
        const QString copy = mduCartwise::OriginalDatabasesFolder() + QLatin1String(file);
        ASSERT_TRUE(QFileInfo::exists(copy));
        // CheckCopy answers with an error text, so an empty string means that the copy passed.
        EXPECT_EQ(clsDatabase::CheckCopy(copy, mduControl::DatabasePassword()), QString());
    }
    EXPECT_FALSE(mduCartwise::YearDatabaseSets().contains(QStringLiteral("Original")));
    EXPECT_FALSE(QFileInfo::exists(mduCartwise::OriginalDatabasesFolder() + mduCartwise::kBackupSetMarker));
}

using BackupSetTest = RunningProgramTest;

// Sets that earlier versions made carry no marker: one whose files pass the check is taken in,
// one a killed backup left half-written is never offered.
TEST_F(BackupSetTest, SetsWithoutTheMarkerAreOfferedOnlyWhenTheirFilesAreWhole)
{
    // The damage is done after the marker is removed, so the set can be judged by its files alone.
    // The last field says whether it should then be offered.
    struct Case {
        const char* name;
        const char* set;
        std::function<void(const QString&)> damage;
        bool offered;
    };
    // Half the length leaves a file that exists and has content but is not whole. An ASSERT inside
    // a lambda leaves only the lambda, so the test itself goes on after such a failure.
    const auto truncateLedger = [](const QString& set) {
        QFile f(set + QStringLiteral("Tallybook.dat"));
        ASSERT_TRUE(f.resize(f.size() / 2));
    };
    // Opening with Truncate is enough to leave a file of zero bytes.
    const auto emptyLedger = [](const QString& set) {
        QFile f(set + QStringLiteral("Tallybook.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    };
    const Case cases[] = {
        {"whole set of an earlier version", "2024-06-30_120000", [](const QString&) {}, true},
        {"ledger copy cut short", "2024-07-31_120000", truncateLedger, false},
        {"ledger copy empty", "2024-08-31_120000", emptyLedger, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString set = mduCartwise::BackupDatabases(QString::fromLatin1(c.set));
        ASSERT_FALSE(set.isEmpty());
        // A set made now carries the marker. Taking it away makes the set look like one from an
        // earlier version.
        ASSERT_TRUE(QFile::remove(set + mduCartwise::kBackupSetMarker));
        c.damage(set);
        EXPECT_EQ(mduCartwise::YearDatabaseSets().contains(QString::fromLatin1(c.set)), c.offered);
        // Listing the sets is what writes the marker into one found whole, so this check has to
        // follow the call above. A damaged set stays unmarked.
        EXPECT_EQ(QFileInfo::exists(set + mduCartwise::kBackupSetMarker), c.offered);
        EXPECT_TRUE(QFileInfo::exists(set));   // an unknown folder is the user's: it stays
    }
}

// The program killed (SIGKILL) at the syncs and file deletions of a backup, and at page writes:
// a set is offered only whole, opening with every table; what a killed backup left is
// removed by the next one.
TEST_F(BackupSetTest, AKilledBackupIsNeverOfferedAndTheNextOneClearsItsLeftovers)
{
    const QString name = QStringLiteral("2030-01-01_000000");
    // The path is put together by hand, because a killed child process cannot hand back the folder
    // it was making.
    const QString set = gDatabaseBackupFolder + name + u'/';
    // Opening the databases is kept apart from the backup, so that faults can be aimed at the
    // backup's own file operations.
    const auto prepare = [] { return mduCartwise::OpenDatabases(); };
    const auto work = [&] { return !mduCartwise::BackupDatabases(name).isEmpty(); };
    mduCartwise::CloseDatabases();
    ASSERT_TRUE(prepare());
    engine::setFileFault({});
    // A rehearsal without a fault. Its numbers of writes, syncs and deletions are read afterwards
    // and set the range of moments at which the later runs are killed.
    ASSERT_TRUE(work());
    mduCartwise::CloseDatabases();
    const int writes = engine::fileWrites();
    const int syncs = engine::fileSyncs();
    const int deletes = engine::fileDeletes();
    // The rehearsal's set has to go, or the first killed run would find a whole set of that name
    // already there.
    ASSERT_TRUE(QDir(set).removeRecursively());

    int offered = 0;
    int notOffered = 0;
    const auto kill = [&](const engine::FileFault& fault, const QString& moment) {
        SCOPED_TRACE(moment.toStdString());
        // Failed is the one end refused here. How else the child ended does not matter, as the
        // state of the folder decides what is checked next.
        EXPECT_NE(test::RunKilledAt(fault, work, prepare), test::ChildEnd::Failed);
        // Not being offered is a right outcome for an early kill. It is counted and leaves nothing
        // more to check.
        if (!mduCartwise::YearDatabaseSets().contains(name)) {
            ++notOffered;
            return;
        }
        ++offered;
        for (const QString& file : {QStringLiteral("Cartwise.dat"), QStringLiteral("Pennyroll.dat"), QStringLiteral("Tallybook.dat")})
            EXPECT_EQ(clsDatabase::CheckCopy(set + file, mduControl::DatabasePassword()), QString());
        // Passing the file check is not enough: the ledger must also open and hold its table.
        clsDatabase ledger;
        ASSERT_TRUE(ledger.OpenTheDatabase(set + QStringLiteral("Tallybook.dat"), QStringLiteral("Admin"), mduControl::DatabasePassword()));
        EXPECT_TRUE(ledger.TableExists(QStringLiteral("GLAccount")));
        ledger.CloseDatabase();
        // Removed so that the next kill starts without a set of this name and cannot count this
        // one as its own.
        ASSERT_TRUE(QDir(set).removeRecursively());
    };
    // The copies' own commits sync alike, so every other one stands for them; the last syncs (the
    // marker, the folders, the rename) are each taken.
    const auto everyOtherAndTheLast = [syncs](int n) { return n % 2 == 1 || n > syncs - 8; };
    // With 20 syncs, for example, the filter takes 1, 3, 5, 7, 9 and 11, then 13 to 20 in full,
    // which makes 14 moments. Of the page writes, the middle one and the last are taken.
    for (const test::KillMoment& m : test::KillMoments(syncs, deletes, writes, {writes / 2, writes}, everyOtherAndTheLast))
        kill(m.fault, m.name);
    // Both counts must be above zero. Otherwise the kills all fell on one side of the point where
    // a set becomes valid, and the loop proved only half of the rule.
    EXPECT_GT(offered, 0);
    EXPECT_GT(notOffered, 0);

    // This process closed its databases before the killed runs, so they are opened again for the
    // backup that has to clear up.
    ASSERT_TRUE(mduCartwise::OpenDatabases());
    ASSERT_FALSE(mduCartwise::BackupDatabases().isEmpty());
    // Hidden folders are listed too, so that a leftover cannot escape the check by having a hidden
    // name.
    EXPECT_TRUE(QDir(gDatabaseBackupFolder)
                    .entryList({mduCartwise::kUnfinishedSetPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

using TranslateCommandTest = RunningProgramTest;

// The command asks for a file and then for a confirmation, so the answers are queued in that
// order. The first round says No and must leave the shop's name alone, and the second says Yes and
// applies the same file.
TEST_F(TranslateCommandTest, ChosenFileIsAppliedAfterTheQuestion)
{
    const QString file = gDefaultFolder + QStringLiteral("DBTest");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
        // The temporary stream flushes when the statement ends, before the file is closed at the
        // end of the block.
        QTextStream(&out) << "Corner Grocer=Épicerie du coin\n";
    }
    ASSERT_TRUE(main().IsMenuItemEnabled(6, 4));

    m_boxes.answerFile(file);
    m_boxes.answer(AnswerNo);
    main().DoSoftwareMenuItem(6, 4);
    EXPECT_TRUE(hasShop(QStringLiteral("Corner Grocer")));

    m_boxes.answerFile(file);
    m_boxes.answer(AnswerYes);
    main().DoSoftwareMenuItem(6, 4);
    ASSERT_FALSE(m_boxes.filesAsked().isEmpty());
    // The file dialog has to open in the default folder, where the translation files are kept.
    EXPECT_EQ(m_boxes.filesAsked().back().folder, gDefaultFolder);
    EXPECT_TRUE(hasShop(QStringLiteral("Épicerie du coin")));
    // The location is the file's name without its DB prefix, so DBTest gives Test.
    EXPECT_EQ(gVersionLocation, QStringLiteral("Test"));
    EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("translated")));

    // A cancelled file dialog asks nothing.
    m_boxes.clear();
    // No file is queued this time, which the scripted service treats as a cancelled dialog. The
    // question must then not appear.
    main().DoSoftwareMenuItem(6, 4);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

class RecipeBookTest : public RunningProgramTest {
protected:
    void SetUp() override
    {
        // The base start has to run first, as it sets the globals that are saved here.
        RunningProgramTest::SetUp();
        m_previousPath = gRecipeDatabasePath;
        m_previousFolder = gRecipeBookFolder;
    }
    // The book that was open before is open again, through the globals and the database object.
    void expectPreviousBookOpen()
    {
        EXPECT_EQ(gRecipeDatabasePath, m_previousPath);
        EXPECT_EQ(gRecipeBookFolder, m_previousFolder);
        // An ASSERT, because the lines after it use the pointer.
        ASSERT_NE(gRecipeDatabase, nullptr);
        EXPECT_TRUE(gRecipeDatabase->IsOpen());
        EXPECT_EQ(gRecipeDatabase->DatabaseLongName(), QFileInfo(m_previousPath).absoluteFilePath());
    }
    QString m_previousPath;
    QString m_previousFolder;
};

TEST_F(RecipeBookTest, ImportFillsTheNewBookAndThePreviousBookComesBack)
{
    // The menu commands wait for the recipe windows (the name dialog and the import).
    EXPECT_FALSE(main().IsMenuItemEnabled(5, 4));
    EXPECT_FALSE(main().IsMenuItemEnabled(6, 5));
    {
        // A description with the new book's name lies in the document folder beforehand. The test
        // later finds it inside the book's folder.
        QFile description(gDocFolder + QStringLiteral("Soups.rtf"));
        ASSERT_TRUE(description.open(QIODevice::WriteOnly));
        description.write("{\\rtf1 Soups for winter}");
    }
    QString openDuringImport;
    mduCartwise::NewRecipeBook request;
    request.name = QStringLiteral("Soups");
    request.import = [&] {
        // Recorded from inside the import, because the new book is open only during that call and
        // the previous one is back when MakeRecipeBook returns.
        openDuringImport = gRecipeDatabase->DatabaseLongName();
        return gRecipeDatabase->Execute(QStringLiteral("insert into Recipe (Name) values ('Pumpkin Soup')"));
    };
    const mduCartwise::NewRecipeBookResult result = mduCartwise::MakeRecipeBook(request);
    EXPECT_TRUE(result.made) << result.error.toStdString();
    EXPECT_TRUE(result.imported);
    const QString book = gRecipesFolder + QStringLiteral("Soups/Soups.dat");
    EXPECT_EQ(result.folder, gRecipesFolder + QStringLiteral("Soups/"));
    EXPECT_EQ(openDuringImport, QFileInfo(book).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(gRecipesFolder + QStringLiteral("Soups/Soups.rtf")).isFile());
    expectPreviousBookOpen();

    clsDatabase soups;
    ASSERT_TRUE(soups.OpenTheDatabase(book, QStringLiteral("Admin"), mduControl::DatabasePassword()));
    // One soup in the new book and none in the open one shows that the import wrote to the right
    // database.
    EXPECT_EQ(value(&soups, QStringLiteral("select count(*) from Recipe where Name = 'Pumpkin Soup'")).toInt(), 1);
    EXPECT_EQ(value(gRecipeDatabase, QStringLiteral("select count(*) from Recipe where Name = 'Pumpkin Soup'")).toInt(), 0);
}

// An import may fail by answering false or by throwing. Either way the exception must not leave
// MakeRecipeBook, the book counts as made but not imported, and the previous book is opened again.
TEST_F(RecipeBookTest, AFailingImportStillBringsThePreviousBookBack)
{
    struct Case { const char* name; std::function<bool()> import; };
    const Case cases[] = {
        {"import answers false", [] { return false; }},
        {"import throws", []() -> bool { throw DataError(3999, QStringLiteral("disk full")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mduCartwise::NewRecipeBook request;
        // The counter gives Broken 1 and Broken 2. A repeated name would be refused as an existing
        // book before the import was reached.
        request.name = QStringLiteral("Broken %1").arg(++n);
        request.import = c.import;
        const mduCartwise::NewRecipeBookResult result = mduCartwise::MakeRecipeBook(request);
        EXPECT_TRUE(result.made);
        EXPECT_FALSE(result.imported);
        expectPreviousBookOpen();
    }
}

TEST_F(RecipeBookTest, NamesThatLeaveTheRecipesFolderAreRefused)
{
    // Both folders are listed beforehand, so that anything a refused name creates shows up as a
    // difference, whether inside the recipes folder or outside it.
    const QStringList before = QDir(gDatabasesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList booksBefore = QDir(gRecipesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The names are QStrings because some hold characters a plain literal cannot carry, such as
    // half of a surrogate pair.
    struct Case { const char* name; QString bookName; };
    const Case cases[] = {
        {"empty", QString()},
        {"blank", QStringLiteral("   ")},
        {"parent folder", QStringLiteral("..")},
        {"this folder", QStringLiteral(".")},
        {"climbs out", QStringLiteral("../Escaped")},
        {"sub folder", QStringLiteral("a/b")},
        {"backslash", QStringLiteral("..\\Escaped")},
        {"control character", QStringLiteral("Soups\nmore")},
        {"right-to-left override", QStringLiteral("Soups") + QChar(0x202E) + QStringLiteral("txt.exe")},
        {"paragraph separator", QStringLiteral("Sou") + QChar(0x2029) + QStringLiteral("ps")},
        {"lone surrogate", QStringLiteral("Soups") + QChar(0xD800)},
        {"an existing book", QStringLiteral("Dishlore")},
    };
    bool importRan = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mduCartwise::NewRecipeBook request;
        request.name = c.bookName;
        // The assignment both sets the flag and gives the import's answer, true. The flag staying
        // false shows that names are refused before the import is called.
        request.import = [&] { return importRan = true; };
        const mduCartwise::NewRecipeBookResult result = mduCartwise::MakeRecipeBook(request);
        EXPECT_FALSE(result.made);
        EXPECT_FALSE(result.error.isEmpty());
        expectPreviousBookOpen();
    }
    EXPECT_FALSE(importRan);
    EXPECT_EQ(QDir(gDatabasesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(gRecipesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), booksBefore);
}

// A package is made in a folder of its own and not among the recipe books. It holds the database
// and a copy of the program that adds the book.
TEST_F(RecipeBookTest, APackageCarriesTheBookAndTheBookAddingProgram)
{
    const QString program = m_home.filePath(QStringLiteral("Folioseed"));
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is written without execute permission being set, so the check on the packaged
        // copy shows that making the package takes care of it.
        file.write("#!/bin/sh\n");
    }
    mduCartwise::NewRecipeBook request;
    request.name = QStringLiteral("Family Favourites");
    request.package = true;
    request.bookAddProgram = program;
    request.import = [] { return true; };
    const mduCartwise::NewRecipeBookResult result = mduCartwise::MakeRecipeBook(request);
    ASSERT_TRUE(result.made) << result.error.toStdString();
    const QString folder = gRecipePackageFolder + QStringLiteral("Family Favourites/");
    EXPECT_EQ(result.folder, folder);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Family Favourites.dat")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Folioseed")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(gRecipesFolder + QStringLiteral("Family Favourites")));
    expectPreviousBookOpen();

    // Without the program there is no package, and nothing is made.
    request.name = QStringLiteral("Second");
    request.bookAddProgram = m_home.filePath(QStringLiteral("missing"));
    // The request is used again, still asking for a package, with a program path that does not
    // exist. The folder must be missing afterwards, so the program is looked for before anything
    // is left on disk.
    EXPECT_FALSE(mduCartwise::MakeRecipeBook(request).made);
    EXPECT_FALSE(QFileInfo::exists(gRecipePackageFolder + QStringLiteral("Second")));
}

} // namespace

namespace {

// File > Backup Databases and File > Repair Databases with Cancel pressed part way.
class LongWorkProgressTest : public RunningProgramTest {
protected:
    // Triggers the real menu action, found by its object name: mnu2_4 is item 4 of menu 2. The
    // ASSERT returns from this helper only, so a missing action does not stop the calling test.
    void runMenu(const char* name)
    {
        auto* action = main().findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Reads a column of the System table as text, which is enough to see whether a date was
    // changed.
    static QString systemValue(const QString& column)
    {
        return value(gProductDatabase, QStringLiteral("select ") + column + QStringLiteral(" from System")).toString();
    }
};

} // namespace

// The same command runs twice. The first, whole run gives the picture to compare with, and the
// second is cancelled and must leave folders and date exactly as the first left them.
TEST_F(LongWorkProgressTest, BackupShowsACountAndACancelledOneLeavesNoSet)
{
    // Has to exist before the command runs, so that the progress window is scripted and its steps
    // are recorded.
    test::ScriptedProgress progress;
    runMenu("mnu2_4");
    const auto whole = progress.runTitled(QStringLiteral("Backup"));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->request.cancellable);
    EXPECT_GE(whole->request.total, 3) << "one step per database file";
    // The steps shown must add up to the total announced, so that a whole run ends with a full
    // bar.
    EXPECT_EQ(whole->steps.size(), whole->request.total);
    EXPECT_TRUE(whole->closed);
    // Hidden folders are included, so that an unfinished set left behind by the cancelled run
    // would show as well.
    const QStringList setsBefore = QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    ASSERT_FALSE(setsBefore.isEmpty());
    const QString lastBackup = systemValue(QStringLiteral("LastBackupDate"));

    // A minute later the clock says 09:31:00, so a second set or a new backup date would differ
    // from the first and could not pass unnoticed.
    m_clock.advanceSecs(60);
    progress.cancelAtStep(2);
    runMenu("mnu2_4");
    const auto cancelled = progress.runTitled(QStringLiteral("Backup"));
    ASSERT_TRUE(cancelled);
    // Makes sure that the run examined here is a second one and not the first found again by its
    // title.
    EXPECT_EQ(progress.runCount(), 2);
    EXPECT_TRUE(cancelled->cancelled);
    // The two files copied before Cancel went with the unfinished folder; no box calls it a failure.
    EXPECT_EQ(QDir(gDatabaseBackupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), setsBefore);
    EXPECT_EQ(systemValue(QStringLiteral("LastBackupDate")), lastBackup);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.lastText().toStdString();
    // The person learns of the cancelled backup from the status line.
    EXPECT_EQ(main().statusMessage(), QStringLiteral("The backup was cancelled; no backup set was made."));
}

// A cancel takes effect between two databases. The first is finished and reported as ok, the next
// is not begun and so is missing from the text, and the repair date stays because the work was not
// completed.
TEST_F(LongWorkProgressTest, CancelledRepairStopsBetweenDatabasesAndWritesNoDate)
{
    test::ScriptedProgress progress;
    const QString lastRepair = systemValue(QStringLiteral("LastRepairDate"));
    progress.cancelAtStep(1);
    runMenu("mnu2_6");
    const auto run = progress.runTitled(QStringLiteral("Repair Databases"));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->cancelled);
    EXPECT_GE(run->request.total, 3);
    // Unlike the cancelled backup, a cancelled repair does show a box, as there are results to
    // report for the databases already done.
    ASSERT_EQ(m_boxes.shown().size(), 1);
    const QString text = m_boxes.lastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The repair was cancelled."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cartwise.dat: ok"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Pennyroll.dat"))) << text.toStdString();
    EXPECT_EQ(systemValue(QStringLiteral("LastRepairDate")), lastRepair);
}
