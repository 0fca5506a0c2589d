/*
 * Runs the translation of stored names against a temporary household of databases and checks both
 * what is written and what is left alone. The fixture points the global default folder at a
 * temporary directory, writes translation files there, passes one to the translator, then reads
 * the databases and the globals back. The failure tests look for the old names in the databases
 * and the old location in the globals. A last test, outside the fixture, checks how a translation
 * file's path yields the name of its vocabulary.
 */
#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "lib/mduFormLib.h"
#include "shell/mduStoredNames.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace cw;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

namespace {

// Gives the first column of the first row. A query without rows gives an invalid QVariant, which
// reads as an empty string, so a missing row fails a comparison with a real name instead of
// stopping the test.
QVariant valueOf(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
    return rs->IsEOF() ? QVariant() : rs->Field(0);
}

class StoredNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_house.isValid());
        ASSERT_TRUE(m_folder.isValid());
        m_house.setGlobals();
        // The globals outlive the fixture, so their values are kept before they are overwritten
        // and put back in TearDown.
        m_savedDefaultFolder = gDefaultFolder;
        m_savedLocation = gVersionLocation;
        // The folder is joined to file names by plain concatenation, so it has to end in a slash.
        gDefaultFolder = m_folder.path() + QLatin1Char('/');
        gVersionLocation = QStringLiteral("English");
    }
    void TearDown() override
    {
        gDefaultFolder = m_savedDefaultFolder;
        gVersionLocation = m_savedLocation;
        // The first test loads French words into the global vocabulary. Resetting it to one blank
        // record keeps them from later tests.
        gVocabulary = SettingsArray{SettingRecord{}};
    }

    QString writeFile(const QString& name, const QStringList& lines)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // The stream is declared after the file and so is destroyed first, which flushes its
        // buffer while the file is still open.
        QTextStream out(&file);
        for (const QString& line : lines)
            out << line << '\n';
        return file.fileName();
    }

    QString systemLocation() { return valueOf(m_house.product(), QStringLiteral("select VersionLocation from System")).toString(); }

    TestHousehold m_house;
    QTemporaryDir m_folder;
    // The fixed day is the one the first test expects to find in LastUpdateDate.
    test::ScriptedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    QString m_savedDefaultFolder;
    QString m_savedLocation;
};

TEST_F(StoredNamesTest, TranslatesNamesAndDescriptionsOfEveryDatabaseOnce)
{
    // The lines cover several rules at once: spaces around the equals sign are dropped, capitals
    // do not matter when a stored text is looked up, and a line without an equals sign is passed
    // over without failing the file.
    const QString file = writeFile(QStringLiteral("DBFrench"),
                                   {QStringLiteral("Apples=Pommes"),
                                    QStringLiteral("crisp red apples = Pommes rouges croquantes"),
                                    QStringLiteral("Pommes=Äpfel"),   // must not reach the apples a second time
                                    QStringLiteral("Everyday Account=Compte courant"),
                                    QStringLiteral("French=Française"),
                                    QStringLiteral("Fruit=Fruits"),
                                    QStringLiteral("Milk="),           // no translation: the name stays
                                    QStringLiteral("a line without an equals sign")});
    // The interface vocabulary lies beside the translation file under the same name without DB, so
    // DBFrench leads to French.
    writeFile(QStringLiteral("French"), {QStringLiteral("&New=&Nouveau")});

    const mduCartwise::TranslationReport report = mduCartwise::TranslateStoredNames(file);
    ASSERT_TRUE(report.ok) << report.error.toStdString();

    struct Case { const char* name; DatabaseKind kind; const char* sql; const char* expected; };
    const Case cases[] = {
        {"product name", DatabaseKind::Product, "select Name from Product where ProductID = 1", "Pommes"},
        {"description in other capitals", DatabaseKind::Product, "select Description from Product where ProductID = 1",
         "Pommes rouges croquantes"},
        {"empty translation", DatabaseKind::Product, "select Name from Product where ProductID = 5", "Milk"},
        {"category", DatabaseKind::Product, "select Name from Category where CategoryID = 1", "Fruits"},
        {"accounts database", DatabaseKind::Bank, "select Name from BankAccount where BankAccountID = 1", "Compte courant"},
        {"ledger database", DatabaseKind::Ledger, "select Name from GLAccount where GLAccountID = 1", "Compte courant"},
        {"recipe book", DatabaseKind::Recipe, "select Name from Cuisine where CuisineID = 3", "Française"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected texts are narrow literals holding UTF-8, so Française has to be decoded as
        // such before the comparison.
        EXPECT_EQ(valueOf(m_house.db(c.kind), QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.expected));
    }
    // Six of the seven cases change a value, since Milk keeps its name. The bound of seven
    // therefore asks for at least one change beyond the table, and leaves room for more rows with
    // the same words.
    EXPECT_GE(report.valuesChanged, 7);

    EXPECT_EQ(systemLocation(), QStringLiteral("French"));
    EXPECT_EQ(valueOf(m_house.product(), QStringLiteral("select LastUpdateDate from System")).toDateTime().date(),
              QDate(2026, 12, 13));
    EXPECT_EQ(gVersionLocation, QStringLiteral("French"));
    EXPECT_EQ(mduFormLib::Vocabulary(QStringLiteral("&New")), QStringLiteral("&Nouveau"));
}

TEST_F(StoredNamesTest, AFailedWriteLeavesThatDatabaseAsItWas)
{
    const QString before = systemLocation();
    // Category is translated before Product; the too-long product name fails the product database.
    const QString file = writeFile(QStringLiteral("DBGerman"),
                                   {QStringLiteral("Fruit=Obst"), QStringLiteral("Apples=") + QString(80, QLatin1Char('A'))});

    const mduCartwise::TranslationReport report = mduCartwise::TranslateStoredNames(file);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.error.contains(QStringLiteral("product database"))) << report.error.toStdString();
    // Fruit had a valid translation, Obst, so finding the old name shows that the whole product
    // database was taken back and not just the failing row.
    EXPECT_EQ(valueOf(m_house.product(), QStringLiteral("select Name from Category where CategoryID = 1")).toString(),
              QStringLiteral("Fruit"));
    EXPECT_EQ(valueOf(m_house.product(), QStringLiteral("select Name from Product where ProductID = 1")).toString(),
              QStringLiteral("Apples"));
    EXPECT_EQ(systemLocation(), before);
    EXPECT_EQ(gVersionLocation, QStringLiteral("English"));
}

// The files are translated in one commit: a failure in the ledger, after the product and
// accounts databases were translated, takes those back too.
TEST_F(StoredNamesTest, AFailureInALaterDatabaseLeavesEveryDatabaseAsItWas)
{
    const QString before = systemLocation();
    const QString file = writeFile(QStringLiteral("DBFrench"),
                                   {QStringLiteral("Fruit=Fruits"), QStringLiteral("Everyday Account=Compte courant")});
    // Makes the ledger's first write fail, which comes after the other two databases have been
    // written.
    m_house.ledger().SetFailOnNthWrite(1);
    const mduCartwise::TranslationReport report = mduCartwise::TranslateStoredNames(file);
    // Set back before the checks, so the fault does not stay on the ledger after the call it was
    // meant for.
    m_house.ledger().SetFailOnNthWrite(0);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.error.contains(QStringLiteral("ledger database"))) << report.error.toStdString();
    EXPECT_EQ(valueOf(m_house.product(), QStringLiteral("select Name from Category where CategoryID = 1")).toString(),
              QStringLiteral("Fruit"));
    EXPECT_EQ(valueOf(m_house.bank(), QStringLiteral("select Name from BankAccount where BankAccountID = 1")).toString(),
              QStringLiteral("Everyday Account"));
    EXPECT_EQ(systemLocation(), before);
    EXPECT_EQ(gVersionLocation, QStringLiteral("English"));
}

// The error has to carry the file's name, so that the person can tell which file was not found.
TEST_F(StoredNamesTest, AMissingFileChangesNothing)
{
    const mduCartwise::TranslationReport report =
        mduCartwise::TranslateStoredNames(m_folder.filePath(QStringLiteral("DBNowhere")));
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.error.contains(QStringLiteral("DBNowhere")));
    EXPECT_EQ(gVersionLocation, QStringLiteral("English"));
}

// Works on the path's text alone, so none of these files has to exist and no fixture is needed.
// What counts is the last part of the path: DBfiles/French gives nothing because its DB belongs to
// the folder. The prefix must be in capitals, and an extension stays, so DBGerman.txt gives
// German.txt.
TEST(StoredNamesFile, VocabularyNamedByTheTranslationFile)
{
    struct Case { const char* name; const char* path; const char* expected; };
    const Case cases[] = {
        {"plain", "/home/a/Program/Default/DBFrench", "French"},
        {"extension kept", "/home/a/Program/Default/DBGerman.txt", "German.txt"},
        {"no DB prefix", "/home/a/Program/Default/French", ""},
        {"nothing after DB", "/home/a/DB", ""},
        {"DB only in a folder name", "/home/a/DBfiles/French", ""},
        {"other capitals", "/home/a/dbFrench", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result means that the path names no vocabulary. QString compares null and empty
        // strings as equal, so either form passes.
        EXPECT_EQ(mduCartwise::VersionLocationOfTranslationFile(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected));
    }
}

} // namespace
