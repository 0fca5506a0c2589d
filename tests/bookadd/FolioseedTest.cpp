#include "bookadd/Folioseed.h"
#include "data/Engine.h"
#include "lib/HouseholdLock.h"
#include "platform/Registry.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/ScriptedRegistry.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/db/TestHousehold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace cw;
using namespace cw::test;

namespace {

// An installation (<home>/Program, <home>/Databases/Recipes) and a package folder beside it.
class Folioseed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("home/Program"));
        QDir(dir.path()).mkpath(QStringLiteral("home/Databases/Recipes"));
        QDir(dir.path()).mkpath(QStringLiteral("package"));
        SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"),
                    dir.filePath(QStringLiteral("home/Program")));
        QDir(dir.path()).mkpath(QStringLiteral("home/Program/ini"));
        put(QStringLiteral("home/Program/ini/Database.ini"), "Password=" + testdb::password().toUtf8() + "\n");
    }

    // Two recipe books that differ: the template book, and a copy of it with a table more.
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static const QByteArray& book()
    {
        static const QByteArray bytes = [] {
            testdb::TestHousehold home(testdb::TestHousehold::Open::None);
            return fileBytes(home.recipeTemplatePath());
        }();
        return bytes;
    }
    static const QByteArray& otherBook()
    {
        static const QByteArray bytes = [] {
            QTemporaryDir made;
            const QString path = made.filePath(QStringLiteral("other.dat"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(book()) != book().size())
                return QByteArray();
            file.close();
            clsDatabase db;
            if (!db.OpenTheDatabase(path, QStringLiteral("Admin"), testdb::password())
                || !db.Execute(QStringLiteral("CREATE TABLE Extra (Note TEXT(10))")))
                return QByteArray();
            db.CloseDatabase();
            return fileBytes(path);
        }();
        return bytes;
    }
    // A database file's pages without the header fields a copy counts up (the change counter, the
    // schema cookie and the counter's echo): a book is copied page by page, and the copy's
    // counters are its own.
    static QByteArray pagesOf(QByteArray bytes)
    {
        for (int i : {24, 25, 26, 27, 40, 41, 42, 43, 92, 93, 94, 95})
            if (i < bytes.size())
                bytes[i] = 0;
        return bytes;
    }
    QString householdLine() const
    {
        return QStringLiteral("\n\nHousehold folder: ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("home")));
    }

    void put(const QString& relative, const QByteArray& content)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QByteArray read(const QString& relative) const
    {
        QFile f(dir.filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList files(const QString& relative) const
    {
        return QDir(dir.filePath(relative)).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    int runTool() { return bookadd::Main(dir.filePath(QStringLiteral("package")), QStringLiteral("Folioseed")); }

    QTemporaryDir dir;
    ScriptedMessageService boxes;
    ScriptedRegistry registry;
};

} // namespace

TEST_F(Folioseed, CopiesThePackageIntoANewBookFolder)
{
    put(QStringLiteral("package/Garden Soups.dat"), book());
    put(QStringLiteral("package/Garden Soups.RTF"), "description");
    put(QStringLiteral("package/recipe.rtf"), "recipe page");
    put(QStringLiteral("package/Read me.txt"), "notes");
    put(QStringLiteral("package/Folioseed"), "tool");
    put(QStringLiteral("package/Folioseed.exe"), "old tool");
    put(QStringLiteral("package/folioseed.EXE"), "a copy under another name");

    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes")), QStringList{"Garden Soups"});
    EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes/Garden Soups")),
              (QStringList{"Garden Soups.RTF", "Garden Soups.dat", "recipe.rtf"}));
    EXPECT_EQ(pagesOf(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.dat"))), pagesOf(book()));
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.RTF")), "description");
    // The new book is the owner's alone, like the rest of the data folder.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    for (const char* made : {"home/Databases/Recipes/Garden Soups", "home/Databases/Recipes/Garden Soups/Garden Soups.dat",
                             "home/Databases/Recipes/Garden Soups/Garden Soups.RTF"})
        EXPECT_EQ(QFileInfo(dir.filePath(QLatin1String(made))).permissions() & others, QFile::Permissions()) << made;
    ASSERT_EQ(boxes.shown().size(), 2);
    // Both name the household the book goes to; the files that are no part of a book are named
    // as left behind, the running tool and its old name are not.
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Do you want to add this recipe book to the current Cartwise?") + householdLine());
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("The recipe book has been added to the current Cartwise") + householdLine()
                                         + QStringLiteral("\n\nThese files of the package are no part of a recipe book and "
                                                          "were not copied:\nRead me.txt\nfolioseed.EXE"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Add Recipe Book"));
    EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Information);
}

TEST_F(Folioseed, SecondRunAsksBeforeEachOverwrite)
{
    put(QStringLiteral("package/Soups.dat"), book());
    put(QStringLiteral("package/Soups.txt"), "new notes");
    QDir(dir.filePath(QStringLiteral("home/Databases/Recipes"))).mkdir(QStringLiteral("Soups"));
    put(QStringLiteral("home/Databases/Recipes/Soups/Soups.dat"), "old book");
    put(QStringLiteral("home/Databases/Recipes/Soups/Soups.txt"), "old notes");
    put(QStringLiteral("home/Databases/Recipes/Soups/Mine.txt"), "kept");

    boxes.answer(AnswerOK);
    boxes.answer(AnswerYes);   // Soups.dat
    boxes.answer(AnswerNo);    // Soups.txt
    EXPECT_EQ(runTool(), 0);
    ASSERT_EQ(boxes.shown().size(), 4);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Copy File"));
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("Do you want to overwrite this file ")
                  + QDir::toNativeSeparators(dir.filePath(QStringLiteral("home/Databases/Recipes/Soups/Soups.dat")))
                  + QStringLiteral("?"));
    EXPECT_EQ(pagesOf(read(QStringLiteral("home/Databases/Recipes/Soups/Soups.dat"))), pagesOf(book()));
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Soups/Soups.txt")), "old notes");
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Soups/Mine.txt")), "kept");
}

TEST_F(Folioseed, HostileBookNameStaysInsideTheRecipeFolder)
{
    // ".." would name the databases folder itself; backslashes are ordinary characters in a
    // file name here but separators where the package may have been made.
    put(QStringLiteral("package/...dat"), book());
    EXPECT_EQ(runTool(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The recipe book name \"..\" cannot be used as a folder name"));
    EXPECT_EQ(files(QStringLiteral("home/Databases")), QStringList{"Recipes"});
    EXPECT_TRUE(files(QStringLiteral("home/Databases/Recipes")).isEmpty());

    QFile::remove(dir.filePath(QStringLiteral("package/...dat")));
    put(QStringLiteral("package/..\\..\\evil.dat"), book());
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(files(QStringLiteral("home/Databases")), QStringList{"Recipes"});
    EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes")), QStringList{".._.._evil"});
}

TEST(FolioseedName, OneSafePathComponent)
{
    const struct {
        const char* name;
        const char* book;
        const char* folder;
    } cases[] = {
        {"plain", "Garden Soups", "Garden Soups"},
        {"outer blanks", "  Soups ", "Soups"},
        {"slash", "a/b", "a_b"},
        {"backslash traversal", "..\\..\\x", ".._.._x"},
        {"drive", "C:x", "C_x"},
        {"dot", ".", ""},
        {"dot dot", "..", ""},
        {"dots", "...", ""},
        {"empty", "", ""},
        {"dots inside", "Mum's 2.0 book", "Mum's 2.0 book"},
        {"control character", "Soups\x01", ""},
        {"another control character", "Soups\x02", ""},
        {"right-to-left override", "Soups\xE2\x80\xAEtxt", ""},
        {"zero width joiner", "Sou\xE2\x80\x8Dps", ""},
        {"line separator", "Soups\xE2\x80\xA8", ""},
        {"letters beyond the first plane", "Soups \xF0\x9F\x8D\xB2", "Soups \xF0\x9F\x8D\xB2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bookadd::SafeFolderName(QString::fromUtf8(c.book)), QString::fromUtf8(c.folder));
    }
}

TEST_F(Folioseed, MissingInstallationOrBookIsReported)
{
    put(QStringLiteral("package/readme.txt"), "x");
    EXPECT_EQ(runTool(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The Recipe book has not been found\nin ")
                                    + QDir::toNativeSeparators(dir.filePath(QStringLiteral("package"))));
    EXPECT_EQ(boxes.shown().last().icon, MsgIcon::Exclamation);

    SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"), QString());
    boxes.clear();
    EXPECT_EQ(runTool(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The Cartwise has not been installed"));
    EXPECT_EQ(boxes.shown().last().icon, MsgIcon::Exclamation);

    boxes.clear();
    boxes.answer(AnswerCancel);
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(boxes.shown().size(), 1);
}

// The recipe folder is the household's: while another program works on it nothing is copied.
TEST_F(Folioseed, RefusesWhileAnotherProgramHoldsTheHousehold)
{
    put(QStringLiteral("package/Garden Soups.dat"), book());
    HouseholdLock cartwise(dir.filePath(QStringLiteral("home")));
    ASSERT_TRUE(cartwise.Take());
    EXPECT_EQ(runTool(), 1);
    EXPECT_TRUE(files(QStringLiteral("home/Databases/Recipes")).isEmpty());
    ASSERT_EQ(boxes.shown().size(), 2);
    // The lock names the program by its file.
    EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("is in use by %1 (process %2)")
                                                   .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                                                   .arg(QCoreApplication::applicationPid())))
        << boxes.shown()[1].text.toStdString();
    EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("Close Cartwise, then run Folioseed in")));
    cartwise.Release();
    boxes.clear();
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes")), QStringList{"Garden Soups"});
}

// Cartwise keeps the household while it runs and starts the installer of a package it made: the
// installer goes on beside the Cartwise that started it, never beside another program, and keeps
// the files already in the book's folder, which Cartwise may have open.
TEST_F(Folioseed, WorksBesideTheCartwiseThatStartedIt)
{
    put(QStringLiteral("package/Garden Soups.dat"), book());
    put(QStringLiteral("package/Garden Soups.txt"), "notes");
    HouseholdLock cartwise(dir.filePath(QStringLiteral("home")));
    ASSERT_TRUE(cartwise.Take());
    const QString variable = QStringLiteral("CARTWISE_HOUSEHOLD_STARTER");
    const QString self = HouseholdLock::StarterEnvironment().value(variable);
    ASSERT_EQ(self, QString::number(QCoreApplication::applicationPid()));
    struct Case { const char* name; QString starter; int exitCode; QStringList books; };
    const Case cases[] = {{"no starter named", QString(), 1, {}},
                          {"another process named", QStringLiteral("1"), 1, {}},
                          {"not a process", QStringLiteral("Cartwise"), 1, {}},
                          {"the holder named", self, 0, {"Garden Soups"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.starter.isEmpty())
            qunsetenv(qPrintable(variable));
        else
            qputenv(qPrintable(variable), c.starter.toUtf8());
        boxes.clear();
        EXPECT_EQ(runTool(), c.exitCode) << boxes.lastText().toStdString();
        EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes")), c.books);
        if (c.exitCode != 0)
            EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Close Cartwise, then run Folioseed in")));
    }
    EXPECT_TRUE(cartwise.Held());
    EXPECT_EQ(pagesOf(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.dat"))), pagesOf(book()));

    // A second run beside Cartwise asks no overwrite question and keeps the book as it is.
    ASSERT_NE(otherBook(), book());
    put(QStringLiteral("package/Garden Soups.dat"), otherBook());
    put(QStringLiteral("package/Recipe.rtf"), "recipe page");
    boxes.clear();
    EXPECT_EQ(runTool(), 1);
    qunsetenv(qPrintable(variable));
    for (const MessageBox& box : boxes.shown())
        EXPECT_NE(box.title, QStringLiteral("Copy File"));
    EXPECT_EQ(pagesOf(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.dat"))), pagesOf(book()));
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Recipe.rtf")), "recipe page");
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("were kept, as Cartwise is open")));
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Garden Soups.dat\nGarden Soups.txt"))) << boxes.lastText().toStdString();
}

// Every ".dat" of a package is listed as a book and backed up: a file that does not open as a
// recipe book with the installation's password is refused before anything is copied.
TEST_F(Folioseed, RefusesAPackageWhoseBookDoesNotOpenAsARecipeBook)
{
    const QByteArray random = RandomBytes(100 * 1024, 71);
    QByteArray cutOff = book();
    cutOff.chop(cutOff.size() / 2);
    QByteArray bitRot = book();
    for (qsizetype i = bitRot.size() / 2; i < bitRot.size(); i += 97)
        bitRot[i] = char(~bitRot[i]);
    // A whole database of the household, but no recipe book.
    QByteArray noRecipes;
    {
        testdb::TestHousehold home(testdb::TestHousehold::Open::None);
        noRecipes = fileBytes(home.path(testdb::DatabaseKind::Bank));
    }
    QByteArray otherPassword;
    {
        QTemporaryDir made;
        const QString path = made.filePath(QStringLiteral("x.dat"));
        ASSERT_TRUE(clsDatabase::CreateNewDatabase(path, QStringLiteral("another password")));
        otherPassword = fileBytes(path);
    }
    // The recipe tables by name, with other columns: another program's file of the same names.
    QByteArray otherColumns;
    {
        QTemporaryDir made;
        const QString path = made.filePath(QStringLiteral("x.dat"));
        ASSERT_TRUE(clsDatabase::CreateNewDatabase(path, testdb::password()));
        clsDatabase db;
        ASSERT_TRUE(db.OpenTheDatabase(path, QStringLiteral("Admin"), testdb::password()));
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE Recipe (Title TEXT(50), Body MEMO)")));
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE RecipeItem (RecipeID LONG, Line TEXT(50))")));
        db.CloseDatabase();
        otherColumns = fileBytes(path);
    }
    struct Case { const char* name; QByteArray first; QByteArray second; const char* why; };
    const Case cases[] = {
        {"recipe tables of other columns", otherColumns, QByteArray(),
         "Junk Book.dat is no recipe book of Cartwise: its Recipe table lacks the columns RecipeID, Name, "},
        {"random bytes", random, QByteArray(), "Junk Book.dat is damaged"},
        {"empty file", QByteArray(), QByteArray(), "Junk Book.dat has no password check"},
        {"cut off", cutOff, QByteArray(), "Junk Book.dat is damaged"},
        {"pages rotted", bitRot, QByteArray(), "Junk Book.dat is damaged"},
        {"accounts database", noRecipes, QByteArray(), "holds no recipes"},
        {"another password", otherPassword, QByteArray(), "does not open with the household's password"},
        {"good book, junk second file", book(), random, "Zz Second.dat is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.filePath(QStringLiteral("package"))).removeRecursively();
        QDir(dir.path()).mkpath(QStringLiteral("package"));
        put(QStringLiteral("package/Junk Book.dat"), c.first);
        put(QStringLiteral("package/Read me.txt"), "notes");
        if (!c.second.isNull())
            put(QStringLiteral("package/Zz Second.dat"), c.second);
        boxes.clear();
        EXPECT_EQ(runTool(), 1);
        EXPECT_TRUE(files(QStringLiteral("home/Databases/Recipes")).isEmpty());
        ASSERT_EQ(boxes.shown().size(), 2);
        const QString said = boxes.lastText();
        EXPECT_TRUE(said.startsWith(QStringLiteral("The recipe book was not added: "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.why))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Nothing was copied."))) << said.toStdString();
        EXPECT_NE(said, QStringLiteral("The recipe book has been added to the current Cartwise") + householdLine());
        // One short box, however much of the file is wrong.
        EXPECT_LT(said.count(QLatin1Char('\n')), 10) << said.toStdString();
        EXPECT_LT(said.size(), 600) << said.toStdString();
    }
    // The package left as it was.
    EXPECT_EQ(read(QStringLiteral("package/Junk Book.dat")), book());
}

// A real book padded out to half a gigabyte with nothing (a sparse file, as a tool or a bad copy
// leaves one): the book added is its pages, a few hundred kilobytes, and opens with its recipes.
TEST_F(Folioseed, AddsABookPaddedOutToGigabytesAsItsPagesAlone)
{
    put(QStringLiteral("package/Padded.dat"), book());
    constexpr qint64 kPadded = 512LL * 1024 * 1024;
    {
        QFile padded(dir.filePath(QStringLiteral("package/Padded.dat")));
        ASSERT_TRUE(padded.resize(kPadded));
    }
    ASSERT_EQ(QFileInfo(dir.filePath(QStringLiteral("package/Padded.dat"))).size(), kPadded);

    EXPECT_EQ(runTool(), 0) << boxes.lastText().toStdString();
    const QString added = dir.filePath(QStringLiteral("home/Databases/Recipes/Padded/Padded.dat"));
    EXPECT_EQ(QFileInfo(added).size(), book().size());
    EXPECT_EQ(pagesOf(read(QStringLiteral("home/Databases/Recipes/Padded/Padded.dat"))), pagesOf(book()));
    EXPECT_EQ(bookadd::RecipeBookProblem(added, testdb::password()), QString());
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The recipe book has been added to the current Cartwise") + householdLine());
}

// The disk refuses the copy (full, or the folder read-only) part way: nothing of the package is
// left in the recipe folder, not even under a hidden name, a book that was there stays as it was,
// the box says why in the household's words and never "added"; with the disk free again the same
// run adds the book.
TEST_F(Folioseed, ARefusedCopyLeavesTheRecipeFolderAsItWas)
{
    put(QStringLiteral("package/Recipe.rtf"), "recipe page");   // copied before the book, then removed
    put(QStringLiteral("package/Soups.dat"), book());
    const QString recipes = QStringLiteral("home/Databases/Recipes");
    struct Case { const char* name; int failCode; bool oldBook; const char* why; };
    const Case cases[] = {
        {"full disk, new book", 13 /* full */, false, "is full"},
        {"full disk over an older copy of the book", 13, true, "is full"},
        {"folder read-only", 8 /* read-only */, false, "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.filePath(recipes)).removeRecursively();
        QDir(dir.path()).mkpath(recipes);
        boxes.clear();
        if (c.oldBook) {
            QDir(dir.filePath(recipes)).mkdir(QStringLiteral("Soups"));
            put(recipes + QStringLiteral("/Soups/Soups.dat"), "old book");
            boxes.answer(AnswerOK);
            boxes.answer(AnswerYes);   // overwrite Soups.dat
        }
        const QStringList before = files(recipes);
        engine::setFileFault({.failAtWrite = 1, .failCode = c.failCode});
        const int exitCode = runTool();
        engine::setFileFault({});
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(files(recipes), before);
        if (c.oldBook) {
            EXPECT_EQ(files(recipes + QStringLiteral("/Soups")), QStringList{"Soups.dat"});
            EXPECT_EQ(read(recipes + QStringLiteral("/Soups/Soups.dat")), "old book");
        }
        const QString said = boxes.lastText();
        EXPECT_TRUE(said.startsWith(QStringLiteral("The recipe book was not added: Soups.dat could not be copied to ")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.why))) << said.toStdString();
        EXPECT_EQ(boxes.shown().last().icon, MsgIcon::Critical);
        for (const MessageBox& shown : boxes.shown())
            EXPECT_FALSE(shown.text.contains(QStringLiteral("has been added"))) << shown.text.toStdString();
    }

    boxes.clear();
    EXPECT_EQ(runTool(), 0) << boxes.lastText().toStdString();
    EXPECT_EQ(files(recipes + QStringLiteral("/Soups")), (QStringList{"Recipe.rtf", "Soups.dat"}));
    EXPECT_EQ(bookadd::RecipeBookProblem(dir.filePath(recipes + QStringLiteral("/Soups/Soups.dat")), testdb::password()),
              QString());
}

TEST(FolioseedFiles, OnlyTheBookAndWhatItsFormatNamesAreCopied)
{
    QStringList leftOut;
    const QStringList named = bookadd::BookFiles(
        {"Garden Soups.dat", "garden soups.TXT", "Garden Soups.rtf", "RECIPE.RTF", "Second.DAT", "Second.txt", "Garden Soups.dat.bak",
         "Garden Soups.rtf.exe", "Garden.rtf", "recipe.txt", "Holiday.iso", ".dat", "Soups.dat~"},
        &leftOut);
    EXPECT_EQ(named, (QStringList{"Garden Soups.dat", "garden soups.TXT", "Garden Soups.rtf", "RECIPE.RTF", "Second.DAT",
                                  "Second.txt", ".dat"}));
    EXPECT_EQ(leftOut, (QStringList{"Garden Soups.dat.bak", "Garden Soups.rtf.exe", "Garden.rtf", "recipe.txt", "Holiday.iso",
                                    "Soups.dat~"}));
}

// A file of gigabytes beside a good book (a sparse one takes no disk here) is not written into
// the household; a large file the book does own is copied with its progress shown.
TEST_F(Folioseed, LeavesOutWhatIsNoPartOfTheBookAndShowsALargeCopyGoing)
{
    put(QStringLiteral("package/Garden Soups.dat"), book());
    put(QStringLiteral("package/Holiday.iso"), QByteArray());
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("package/Holiday.iso"))).resize(3LL * 1024 * 1024 * 1024));
    test::ScriptedProgress progress;
    EXPECT_EQ(runTool(), 0) << boxes.lastText().toStdString();
    EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes/Garden Soups")), QStringList{"Garden Soups.dat"});
    EXPECT_TRUE(boxes.lastText().endsWith(QStringLiteral("were not copied:\nHoliday.iso"))) << boxes.lastText().toStdString();
    // A small book shows no progress.
    EXPECT_EQ(progress.runCount(), 0);

    // A description of 9 MB (what the book owns is copied whatever its size).
    const QByteArray description = RandomBytes(9 * 1024 * 1024, 5);
    put(QStringLiteral("package/Garden Soups.rtf"), description);
    boxes.clear();
    boxes.answer(AnswerOK);
    boxes.answer(AnswerYes);   // overwrite the book
    EXPECT_EQ(runTool(), 0) << boxes.lastText().toStdString();
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.rtf")), description);
    const std::optional<test::ScriptedProgress::Run> run = progress.runTitled(QStringLiteral("Add Recipe Book"));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->closed);
    EXPECT_TRUE(run->labels.contains(QStringLiteral("Copying Garden Soups.rtf..."))) << run->labels.join(u'|').toStdString();
    ASSERT_GE(run->steps.size(), 9);   // a step a megabyte
    EXPECT_TRUE(std::is_sorted(run->steps.cbegin(), run->steps.cend()));
    EXPECT_EQ(run->steps.last(), run->request.total);
}
