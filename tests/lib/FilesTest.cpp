/*
 * Checks the file helpers against real temporary directories: purging dated backup sets, testing,
 * copying, saving and finding files, keeping them private to their owner, and turning recipe book
 * paths into relative form and back. Message boxes and file dialogs are scripted, so a test sets
 * the answer before the call and inspects what was shown after it. The purge tests also need a
 * scripted date and the global backup folder, both in place before the purge runs.
 */
#include "lib/Globals.h"
#include "lib/clsTextFile.h"
#include "lib/mduLibSettings.h"
#include "lib/mduFiles.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/time.h>

using namespace cw;

namespace {

// A failed assertion leaves this helper but not the calling test, and it requires a void return
// type. The file is closed, and so fully written, when the function returns.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The marker text tells a file that can't be opened from one that is empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A backup set as the backup makes it, dated back to the given day (the folder's times are set
// after its files are in, as a finished backup leaves them).
void makeSet(const QString& root, const QString& name, const QDate& made)
{
    const QString folder = root + u'/' + name;
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "/Cartwise.dat", "data");
    // The data file is left read-only for its owner, so a purge has to be able to remove sets
    // holding such files.
    QFile::setPermissions(folder + "/Cartwise.dat", QFileDevice::ReadOwner);
    const qint64 secs = QDateTime(made, QTime(10, 0)).toSecsSinceEpoch();
    // The two entries are the access and the modification time, both set to ten o'clock local time
    // on the given day.
    const timeval times[2] = {{secs, 0}, {secs, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(folder).constData(), times), 0);
}

// Points the global backup folder at an empty temporary directory for as long as the object lives.
// The names from sets() come sorted, so they can be compared with a fixed list.
struct BackupFolder {
    QTemporaryDir dir;
    BackupFolder() { gDatabaseBackupFolder = dir.path() + u'/'; }
    ~BackupFolder() { gDatabaseBackupFolder.clear(); }
    QStringList sets() const { return QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }
};

} // namespace

TEST(PurgeOldBackups, KeepsTheCutOffDayAndNewerSetsAndNeverTheOriginals)
{
    BackupFolder backups;
    test::ScriptedClock clock(QDate(2026, 5, 15));
    makeSet(backups.dir.path(), "2026-02-14", QDate(2026, 2, 14));
    makeSet(backups.dir.path(), "2026-02-15", QDate(2026, 2, 15));
    makeSet(backups.dir.path(), "2026-05-01", QDate(2026, 5, 1));
    makeSet(backups.dir.path(), "Original", QDate(2020, 1, 1));

    // Three months before 2026-05-15 is 2026-02-15. The set of the 14th is older and goes, the one
    // of the 15th lies on the cut-off and stays. "Original" is dated 2020 and still survives, so
    // age alone does not decide.
    EXPECT_TRUE(mduLib::PurgeOldBackups("m3"));
    EXPECT_EQ(backups.sets(), QStringList({"2026-02-15", "2026-05-01", "Original"}));
    EXPECT_TRUE(QFile::exists(backups.dir.path() + "/Original/Cartwise.dat"));
}

TEST(PurgeOldBackups, APeriodThatDoesNotReadDeletesNothing)
{
    struct Case { const char* name; QString period; bool accepted; };
    const Case cases[] = {
        {"days", "d30", true},
        {"years", "y1", true},
        {"count zero", "m0", false},
        {"negative count", "m-2", false},
        {"unknown unit", "w3", false},
        {"count first", "3m", false},
        {"no count", "m", false},
        {"empty", "", false},
        {"words", "3 Month", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a set deleted by one period can't influence the next.
        BackupFolder backups;
        test::ScriptedClock clock(QDate(2026, 5, 15));
        // This set is older than both accepted cut-offs, 2026-04-15 for d30 and 2025-05-15 for y1.
        // An accepted period therefore leaves no set, and a refused one leaves it in place.
        makeSet(backups.dir.path(), "2020-01-01", QDate(2020, 1, 1));
        EXPECT_EQ(mduLib::PurgeOldBackups(c.period), c.accepted);
        EXPECT_EQ(backups.sets().size(), c.accepted ? 0 : 1);
    }
}

TEST(Files, ExistenceFolderAndDateTexts)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/a.ini";
    writeFile(file, "x=1\r\n");
    // Surrounding blanks are trimmed from the path. Blank text and a folder both count as no file.
    EXPECT_TRUE(mduLib::FileExists("  " + file + "  "));
    EXPECT_FALSE(mduLib::FileExists(""));
    EXPECT_FALSE(mduLib::FileExists("   "));
    EXPECT_FALSE(mduLib::FileExists(dir.path()));

    // With 4 an existing file gives a text, with 3 the same file gives an empty one. A missing
    // file gives an empty text even with 4.
    EXPECT_FALSE(mduLib::FileDateText(file, 4).isEmpty());
    EXPECT_EQ(mduLib::FileDateText(file, 3), QString());
    EXPECT_EQ(mduLib::FileDateText(dir.path() + "/missing.ini", 4), QString());

    // Success means the folder is there afterwards, so a second call succeeds too. One level is
    // created at most: a path whose parents are missing fails.
    EXPECT_TRUE(mduLib::EnsureFolder(dir.path() + "/Undo"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/Undo").isDir());
    EXPECT_TRUE(mduLib::EnsureFolder(dir.path() + "/Undo"));
    EXPECT_FALSE(mduLib::EnsureFolder(dir.path() + "/no/such/parent"));

    // A file is put inside first, because removing a folder that isn't empty is the harder case.
    writeFile(dir.path() + "/Undo/Product", "row");
    mduLib::DeleteFolder(dir.path() + "/Undo");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/Undo"));

    EXPECT_TRUE(mduLib::DeleteFileIfExists(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    // The file is already gone and the answer is still true: the result tells that nothing is
    // left, not that something was deleted.
    EXPECT_TRUE(mduLib::DeleteFileIfExists(file));
}

TEST(Files, CopyFileConfirmAsksOnlyWhenTold)
{
    QTemporaryDir dir;
    const QString source = dir.path() + "/new.ini";
    const QString target = dir.path() + "/old.ini";
    writeFile(source, "new");
    writeFile(target, "old");
    test::ScriptedMessageService boxes;

    // The answer has to be queued before the call that asks. A No returns false and leaves the
    // target's bytes as they were.
    boxes.answer(AnswerNo);
    EXPECT_FALSE(mduLib::CopyFileConfirm(source, target, true));
    EXPECT_EQ(readFile(target), QByteArray("old"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QString("Copy File"));
    EXPECT_EQ(boxes.shown()[0].text, "Do you want to overwrite this file " + target + "?");

    // Forgets the earlier box, so the empty list below speaks for the unasked copy alone.
    boxes.clear();
    EXPECT_TRUE(mduLib::CopyFileConfirm(source, target, false));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A missing source has to fail before the target is touched, so the target still reads "new"
    // and one error box appears.
    EXPECT_FALSE(mduLib::CopyFileConfirm(dir.path() + "/missing.ini", target, false));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QString("Error"));
    EXPECT_TRUE(boxes.lastText().contains("Copy file " + dir.path() + "/missing.ini to " + target + " Failed"));
}

TEST(Files, SaveTextToChosenFile)
{
    QTemporaryDir dir;
    test::ScriptedMessageService boxes;
    // Cancelled: nothing written, nothing told.
    EXPECT_TRUE(mduLib::SaveTextToChosenFile("Save List", dir.path() + "/List.txt", "Tea", "The list").isEmpty());
    ASSERT_EQ(boxes.filesAsked().size(), 1);
    EXPECT_TRUE(boxes.filesAsked()[0].save);
    // The suggested path reaches the dialog whole, file name included.
    EXPECT_EQ(boxes.filesAsked()[0].folder, dir.path() + "/List.txt");
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A name without extension becomes a text file written with CR LF line ends.
    boxes.answerFile(dir.path() + "/for the shop");
    EXPECT_EQ(mduLib::SaveTextToChosenFile("Save List", QString(), QString::fromUtf8("Tea\nCr\u00e8me"), "The list"),
              dir.path() + "/for the shop.txt");
    // The single line feed becomes CR LF, another one is added at the end, and the accented letter
    // is stored as its two UTF-8 bytes.
    EXPECT_EQ(readFile(dir.path() + "/for the shop.txt"), QByteArray("Tea\r\nCr\xc3\xa8me\r\n"));

    // A folder where the file should go is told, by name.
    boxes.answerFile(dir.path() + "/missing/list.txt");
    EXPECT_TRUE(mduLib::SaveTextToChosenFile("Save List", QString(), "Tea", "The list").isEmpty());
    // The earlier calls showed no box, so the count of one belongs to this failure. The missing
    // parent folder is not created.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QString("Save List"));
    EXPECT_EQ(boxes.lastText(), "The list could not be written to " + dir.path() + "/missing/list.txt.");
}

TEST(Files, FindFileIgnoringCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("ini/RECIPEMAPPING"));
    // Two of the names differ in case alone, so the test needs a file system that tells them
    // apart. Opening each for writing is enough to create it.
    for (const char* name : {"ini/RECIPEMAPPING/mapping.INI", "Recipe.RTF", "recipe.rtf"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* name;
        QString relative;
        QString found;   // relative to the folder; empty: none
    };
    const Case cases[] = {
        {"exact spelling first", "recipe.rtf", "recipe.rtf"},
        {"folders and file in other cases", "ini/RecipeMapping/Mapping.ini", "ini/RECIPEMAPPING/mapping.INI"},
        {"missing", "ini/RecipeMapping/other.ini", ""},
        {"a folder is no file", "ini", ""},
        {"no way out of the folder", "../" + QFileInfo(dir.path()).fileName() + "/recipe.rtf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expectation is turned into an empty string here, since filePath() of an empty
        // name would give the folder itself.
        EXPECT_EQ(mduLib::FindFileIgnoringCase(dir.path(), c.relative), c.found.isEmpty() ? QString() : dir.filePath(c.found));
    }
}

TEST(Files, WhatTheProgramWritesIsTheOwnersAlone)
{
    QTemporaryDir dir;
    // All the permission bits that don't belong to the owner. Masking a path's permissions with
    // them must leave nothing.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    const QString settings = dir.filePath("User/Ann/frmMain.ini");
    ASSERT_TRUE(mduLib::MakeOwnerOnlyPath(dir.filePath("User/Ann")));
    writeFile(dir.filePath("old.ini"), "K=1\r\n");
    // Opened up to group and others on purpose, so the check below shows that rewriting a file
    // also withdraws rights it already had.
    QFile::setPermissions(dir.filePath("old.ini"), QFile::permissions(dir.filePath("old.ini")) | QFile::ReadOther | QFile::ReadGroup);
    ASSERT_TRUE(mduLib::SavePropertyFile({{"", "K", "2"}}, settings));
    ASSERT_TRUE(mduLib::SavePropertyFile({{"", "K", "2"}}, dir.filePath("old.ini")));
    // Puts a copy named frmMain.0 into a Backup folder beside the settings file; both are checked
    // below.
    clsTextFile().BackupFile(settings, 3);

    struct Case { const char* name; QString path; };
    const Case cases[] = {
        {"folder made on the way", dir.filePath("User")},
        {"the folder asked for", dir.filePath("User/Ann")},
        {"a new settings file", settings},
        {"a settings file rewritten", dir.filePath("old.ini")},
        {"the backup folder", dir.filePath("User/Ann/Backup")},
        {"a backup copy", dir.filePath("User/Ann/Backup/frmMain.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed before the permission check, because a missing path reports no permissions and
        // would pass it.
        ASSERT_TRUE(QFileInfo::exists(c.path));
        EXPECT_EQ(QFileInfo(c.path).permissions() & others, QFile::Permissions());
    }
    // A path that already exists is a success, while a plain file standing where a folder is
    // needed is a failure.
    EXPECT_TRUE(mduLib::MakeOwnerOnlyPath(dir.filePath("User/Ann")));
    writeFile(dir.filePath("file"), "x");
    EXPECT_FALSE(mduLib::MakeOwnerOnlyPath(dir.filePath("file/sub")));
}

// A meal row keeps a book of the household's recipe folder relative to it, so the household reads
// its own books wherever its folder is; a full path of an earlier version becomes that form when
// it leads into this household's recipe folder.
TEST(Files, RecipeBooksAreKeptRelativeToTheRecipeFolder)
{
    const QString recipes = QStringLiteral("/home/ann/Cartwise/Databases/Recipes/");
    struct Stored { const char* name; QString file; QString stored; };
    const Stored stored[] = {
        {"a book of the folder", recipes + "Dishlore/Dishlore.dat", "Dishlore/Dishlore.dat"},
        {"written with a dot step", "/home/ann/Cartwise/Databases/./Recipes/Soups/Soups.dat", "Soups/Soups.dat"},
        {"a book elsewhere", "/media/usb/Books/Cakes.dat", "/media/usb/Books/Cakes.dat"},
        {"another household's book", "/home/bob/Cartwise/Databases/Recipes/Soups/Soups.dat",
         "/home/bob/Cartwise/Databases/Recipes/Soups/Soups.dat"},
        {"no book", "", ""},
    };
    for (const Stored& c : stored) {
        SCOPED_TRACE(c.name);
        // The two calls are checked as a round trip. A book inside the folder loses the folder's
        // part and gets it back, and one elsewhere is stored in full and returned as it is. What
        // comes back is the cleaned path, so the "./" step is gone.
        EXPECT_EQ(mduLib::StoredBookPath(c.file, recipes), c.stored);
        EXPECT_EQ(mduLib::BookFileOfStored(c.stored, recipes), QDir::cleanPath(c.file));
    }
    // The same stored book in a household moved elsewhere.
    EXPECT_EQ(mduLib::BookFileOfStored("Dishlore/Dishlore.dat", "/mnt/restored/Databases/Recipes/"),
              QStringLiteral("/mnt/restored/Databases/Recipes/Dishlore/Dishlore.dat"));

    // Only a full path into this household's recipe folder is a book of the household's: a path
    // into another folder named Recipes (another household, a folder since renamed, another
    // system) names a book that may be another one of the same name, and stays as it was.
    struct Old { const char* name; QString full; QString stored; };
    // An empty expectation means the path is not taken over. "Recipes2" begins with the same
    // letters as the recipe folder, so the comparison has to respect whole folder names, and
    // "RECIPES" shows that case counts.
    const Old old[] = {
        {"this household's", recipes + "Dishlore/Dishlore.dat", "Dishlore/Dishlore.dat"},
        {"written with a dot step", "/home/ann/Cartwise/Databases/./Recipes/Soups/Soups.dat", "Soups/Soups.dat"},
        {"a file right in the recipes folder", "/home/ann/Cartwise/Databases/Recipes/DishloreNew.dat", "DishloreNew.dat"},
        {"another household's recipes folder", "/home/bob/Cartwise/Databases/Recipes/Soups/Soups.dat", ""},
        {"a folder since renamed", "/home/ann/Old Cartwise/Databases/Recipes/Soups/Soups.dat", ""},
        {"a folder beside it of a longer name", "/home/ann/Cartwise/Databases/Recipes2/Soups/Soups.dat", ""},
        {"written on Windows", "C:\\Cartwise\\Databases\\Recipes\\Dishlore\\Dishlore.dat", ""},
        {"the recipes folder in other letters", "/home/ann/Cartwise/Databases/RECIPES/Cakes/Cakes.dat", ""},
        {"a book outside any recipes folder", "/media/usb/Books/Cakes.dat", ""},
        {"already relative", "Dishlore/Dishlore.dat", ""},
        {"empty", "", ""},
    };
    for (const Old& c : old) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduLib::HouseholdBookOfFullPath(c.full, recipes), c.stored);
    }
    // The household's folder reached through a link: the path written through the link is in it.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Databases/Recipes/Soups")));
    writeFile(home.filePath(QStringLiteral("Databases/Recipes/Soups/Soups.dat")), "x");
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Databases")), home.filePath(QStringLiteral("Linked"))));
    // As plain text, the path through "Linked" does not begin with the recipe folder, so the link
    // has to be resolved before comparing. The folder is given without a closing slash here, and
    // that has to work as well.
    EXPECT_EQ(mduLib::HouseholdBookOfFullPath(home.filePath(QStringLiteral("Linked/Recipes/Soups/Soups.dat")),
                                              home.filePath(QStringLiteral("Databases/Recipes"))),
              QStringLiteral("Soups/Soups.dat"));
}
