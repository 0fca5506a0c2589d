/*
 * Builds small folders of recipe books on disk and checks the order they are listed in, which
 * description file belongs to which book, and which web address is picked out of a description's
 * text. The listing test records each opening under a scripted clock of its own, so the expected
 * order comes from those times. The link test needs no files and runs through a table of texts.
 */
#include "shell/mduRecipeBooks.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cw;

namespace {

// Makes missing parent folders first, since opening a file for writing does not create them. A
// failed ASSERT_TRUE leaves this helper but not the test that called it.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(RecipeBookList, BooksListNewestOpenedFirstWithTheirDescriptions)
{
    test::ScriptedRegistry registry;
    QTemporaryDir dir;
    const QString recipes = dir.path() + "/Recipes";
    // The folder Empty holds no .dat file and must give no entry, while CAKES.DAT must count in
    // spite of its capitals.
    for (const char* book : {"Soups/Soups.dat", "Cakes/CAKES.DAT", "Roasts.v2/Roasts.dat", "Empty/notes.txt"})
        touch(recipes + '/' + book);
    touch(recipes + "/Roasts.v2/Roasts.rtf");
    touch(recipes + "/Cakes/CAKES.txt");
    touch(recipes + "/DishloreNew.dat");   // the template lies beside the book folders, not in one

    {
        test::ScriptedClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
        mduCartwise::RecordRecipeBookOpened(recipes + "/Cakes/CAKES.DAT");
    }
    {
        test::ScriptedClock clock{QDateTime(QDate(2026, 5, 1), QTime(9, 0))};
        mduCartwise::RecordRecipeBookOpened(recipes + "/Soups/Soups.dat");
    }
    {
        test::ScriptedClock clock{QDateTime(QDate(2026, 4, 1), QTime(9, 0))};
        mduCartwise::RecordRecipeBookOpened(recipes + "/Roasts.v2/Roasts.dat");
    }

    const QList<mduCartwise::RecipeBookEntry> books = mduCartwise::ListRecipeBooks(recipes);
    QStringList names;
    for (const auto& b : books)
        names << b.shortName;
    EXPECT_EQ(names, (QStringList{"Soups.dat", "Roasts.dat", "CAKES.DAT"}));
    // Stops the test before the indexes below could run past a shorter list.
    ASSERT_EQ(books.size(), 3);
    EXPECT_EQ(books[0].lastOpen, QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    EXPECT_EQ(books[1].folder, QDir(recipes + "/Roasts.v2").absolutePath() + '/');

    // A "." in the folder's name does not cut the description's name short.
    EXPECT_EQ(mduCartwise::RecipeBookDescriptionFile(books[1].path), QDir(recipes).absoluteFilePath("Roasts.v2/Roasts.rtf"));
    EXPECT_EQ(mduCartwise::RecipeBookDescriptionFile(books[2].path), QDir(recipes).absoluteFilePath("Cakes/CAKES.txt"));
    // Soups has no description beside it, so the answer is an empty path.
    EXPECT_TRUE(mduCartwise::RecipeBookDescriptionFile(books[0].path).isEmpty());
}

TEST(RecipeBookList, WebLinkInADescription)
{
    struct Case {
        const char* name;
        QString text;
        QString link;
    };
    const Case cases[] = {
        {"words after it", "Books from http://demo.example.net/shop today", "http://demo.example.net/shop"},
        {"a line break after it", "See http://demo.example.net/a\r\nfor more", "http://demo.example.net/a"},
        {"between angle brackets", "<http://demo.example.net/b>", "http://demo.example.net/b"},
        {"secure, at the end", "https://demo.example.net", "https://demo.example.net"},
        {"none", "No link here", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduCartwise::WebLinkInText(c.text), c.link);
    }
}
