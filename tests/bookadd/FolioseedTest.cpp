#include "bookadd/Folioseed.h"
#include "lib/HouseholdLock.h"
#include "platform/Registry.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    put(QStringLiteral("package/Garden Soups.dat"), "book");
    put(QStringLiteral("package/Read me.txt"), "notes");
    put(QStringLiteral("package/Folioseed"), "tool");
    put(QStringLiteral("package/Folioseed.exe"), "old tool");
    put(QStringLiteral("package/folioseed.EXE"), "a copy under another name");

    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes")), QStringList{"Garden Soups"});
    EXPECT_EQ(files(QStringLiteral("home/Databases/Recipes/Garden Soups")),
              (QStringList{"Garden Soups.dat", "Read me.txt", "folioseed.EXE"}));
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.dat")), "book");
    // The new book is the owner's alone, like the rest of the data folder.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    for (const char* made : {"home/Databases/Recipes/Garden Soups", "home/Databases/Recipes/Garden Soups/Garden Soups.dat",
                             "home/Databases/Recipes/Garden Soups/Read me.txt"})
        EXPECT_EQ(QFileInfo(dir.filePath(QLatin1String(made))).permissions() & others, QFile::Permissions()) << made;
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Do you want to add this recipe book to the current Cartwise?"));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("The recipe book has been added to the current Cartwise"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Add Recipe Book"));
}

TEST_F(Folioseed, SecondRunAsksBeforeEachOverwrite)
{
    put(QStringLiteral("package/Soups.dat"), "new book");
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
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Soups/Soups.dat")), "new book");
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Soups/Soups.txt")), "old notes");
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Soups/Mine.txt")), "kept");
}

TEST_F(Folioseed, HostileBookNameStaysInsideTheRecipeFolder)
{
    // ".." would name the databases folder itself; backslashes are ordinary characters in a
    // file name here but separators where the package may have been made.
    put(QStringLiteral("package/...dat"), "book");
    EXPECT_EQ(runTool(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The recipe book name \"..\" cannot be used as a folder name"));
    EXPECT_EQ(files(QStringLiteral("home/Databases")), QStringList{"Recipes"});
    EXPECT_TRUE(files(QStringLiteral("home/Databases/Recipes")).isEmpty());

    QFile::remove(dir.filePath(QStringLiteral("package/...dat")));
    put(QStringLiteral("package/..\\..\\evil.dat"), "book");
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

    SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"), QString());
    boxes.clear();
    EXPECT_EQ(runTool(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("The Cartwise has not been installed"));

    boxes.clear();
    boxes.answer(AnswerCancel);
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(boxes.shown().size(), 1);
}

// The recipe folder is the household's: while another program works on it nothing is copied.
TEST_F(Folioseed, RefusesWhileAnotherProgramHoldsTheHousehold)
{
    put(QStringLiteral("package/Garden Soups.dat"), "book");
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
    put(QStringLiteral("package/Garden Soups.dat"), "new book");
    put(QStringLiteral("package/Read me.txt"), "notes");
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
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.dat")), "new book");

    // A second run beside Cartwise asks no overwrite question and keeps the book as it is.
    put(QStringLiteral("package/Garden Soups.dat"), "newer book");
    put(QStringLiteral("package/Photo.jpg"), "photo");
    boxes.clear();
    EXPECT_EQ(runTool(), 1);
    qunsetenv(qPrintable(variable));
    for (const MessageBox& box : boxes.shown())
        EXPECT_NE(box.title, QStringLiteral("Copy File"));
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Garden Soups.dat")), "new book");
    EXPECT_EQ(read(QStringLiteral("home/Databases/Recipes/Garden Soups/Photo.jpg")), "photo");
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("were kept, as Cartwise is open")));
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Garden Soups.dat\nRead me.txt"))) << boxes.lastText().toStdString();
}
