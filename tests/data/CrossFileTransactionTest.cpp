#include "data/Engine.h"
#include "tests/data/DataFixture.h"
#include "tests/support/KillAt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>


using namespace cw;
using namespace cw::test;

namespace {

// Three files whose tables share their names (System, Money), as the household's do: a write
// that lands in the wrong file shows at once. The third file links a table of the first.
class CrossFile : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        if (HasFatalFailure())
            return;
        bank = openNew(QStringLiteral("Pennyroll.dat"));
        ledger = openNew(QStringLiteral("Tallybook.dat"));
        ASSERT_TRUE(bank && ledger);
        for (clsDatabase* d : files()) {
            run(*d, "CREATE TABLE System (SystemID LONG, CurrentYear SHORT)");
            run(*d, "INSERT INTO System (SystemID, CurrentYear) VALUES (1, 2024)");
            run(*d, "CREATE TABLE Money (MoneyID COUNTER, Amount DOUBLE, CONSTRAINT PrimaryKey PRIMARY KEY (MoneyID))");
            run(*d, "INSERT INTO Money (Amount) VALUES (100)");
        }
        run(*db, "CREATE TABLE Category (CategoryID LONG, Name TEXT(50))");
        run(*db, "INSERT INTO Category (CategoryID, Name) VALUES (1, 'Food')");
        ledger->LinkExternalDatabase(path("Cartwise.dat"), "Category");
    }

    QList<clsDatabase*> files() { return {db.get(), bank.get(), ledger.get()}; }

    // Year and money of each file, read through the objects given.
    QStringList state(const QList<clsDatabase*>& dbs)
    {
        QStringList out;
        for (clsDatabase* d : dbs)
            out << rows(*d, "SELECT CurrentYear FROM System") << rows(*d, "SELECT Sum(Amount), Count(*) FROM Money");
        return out;
    }

    // The roll-over in small: every file moves to 2025 and its money moves between the files.
    void write(clsDatabase& product, clsDatabase& accounts, clsDatabase& books)
    {
        for (clsDatabase* d : {&product, &accounts, &books})
            run(*d, "UPDATE System SET CurrentYear = 2025");
        run(product, "UPDATE Money SET Amount = Amount - 30");
        std::unique_ptr<Recordset> rs = accounts.OpenRecordSetOrThrow(QStringLiteral("Money"), dbOpenTable);
        rs->AddNew();
        rs->SetField(QStringLiteral("Amount"), 20);
        rs->Update();
        run(books, "INSERT INTO Money (Amount) SELECT 10 FROM Category WHERE Name = 'Food'");
    }

    std::unique_ptr<clsDatabase> bank;
    std::unique_ptr<clsDatabase> ledger;
};

const QStringList kBefore = {"2024", "100|1", "2024", "100|1", "2024", "100|1"};
const QStringList kAfter = {"2025", "70|1", "2025", "120|2", "2025", "110|2"};

TEST_F(CrossFile, OneCommitWritesEachFilesOwnTables)
{
    {
        Transaction t({db.get(), bank.get(), ledger.get()});
        write(*db, *bank, *ledger);
        // Inside the transaction every object reads the writes made so far.
        EXPECT_EQ(state(files()), kAfter);
        EXPECT_TRUE(t.commit());
    }
    EXPECT_EQ(state(files()), kAfter);
    for (clsDatabase* d : files()) {
        EXPECT_EQ(d->Connection()->journalMode(), QStringLiteral("delete"));
        // No file is read through a mapping: a bad page would end the program instead of being told.
        EXPECT_EQ(d->Connection()->scalar(QStringLiteral("PRAGMA mmap_size")).toLongLong(), 0);
    }

    // The joined objects have their own files back: a statement outside a transaction lands.
    run(*bank, "UPDATE Money SET Amount = 0 WHERE Amount = 20");
    bank.reset();
    db.reset();
    ledger.reset();
    clsDatabase again;
    ASSERT_TRUE(again.OpenTheDatabase(path("Pennyroll.dat"), "Admin", kPassword));
    EXPECT_EQ(rows(again, "SELECT Amount FROM Money ORDER BY MoneyID"), QStringList({"100", "0"}));
}

TEST_F(CrossFile, RollbackTakesBackEveryFileAndNestedLevelsAreSavepoints)
{
    {
        Transaction t({db.get(), bank.get(), ledger.get()});
        write(*db, *bank, *ledger);
    }
    EXPECT_EQ(state(files()), kBefore);

    {
        Transaction outer({db.get(), bank.get()}, Transaction::Report);
        run(*db, "INSERT INTO Money (Amount) VALUES (1)");
        {
            Transaction inner({bank.get()}, Transaction::Report);
            ASSERT_TRUE(inner.begun());
            run(*bank, "INSERT INTO Money (Amount) VALUES (2)");
        }
        {
            Transaction inner({bank.get(), db.get()}, Transaction::Report);
            run(*bank, "INSERT INTO Money (Amount) VALUES (3)");
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(rows(*db, "SELECT Amount FROM Money ORDER BY MoneyID"), QStringList({"100", "1"}));
    EXPECT_EQ(rows(*bank, "SELECT Amount FROM Money ORDER BY MoneyID"), QStringList({"100", "3"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The files of a transaction stay attached to the first file's connection for the next one: its
// own statements still never reach them, a file open in its transaction still cannot join, the
// next transaction sees a table changed through the file's own object, and closing the object
// lets the file go.
TEST_F(CrossFile, FilesKeptForTheNextOneStayOutOfReach)
{
    run(*bank, "CREATE TABLE OnlyHere (Amount DOUBLE)");
    run(*bank, "INSERT INTO OnlyHere (Amount) VALUES (5)");
    {
        Transaction t({db.get(), bank.get(), ledger.get()});
        write(*db, *bank, *ledger);
        ASSERT_TRUE(t.commit());
    }
    EXPECT_FALSE(db->ExecuteNoMsg("DELETE FROM OnlyHere"));
    EXPECT_FALSE(db->ExecuteNoMsg("DROP TABLE OnlyHere"));
    try {
        db->OpenRecordSetOrThrow(QStringLiteral("SELECT * FROM OnlyHere"));
        ADD_FAILURE() << "the first file read a table of another";
    } catch (const DataError& e) {
        EXPECT_EQ(e.number, dataerr::NoSuchTable);
    }
    EXPECT_EQ(rows(*bank, "SELECT Amount FROM OnlyHere"), QStringList({"5"}));

    db->BeginTrans();
    EXPECT_THROW({ Transaction inner({db.get(), bank.get()}); }, DataError);
    db->RollBack();

    run(*bank, "ALTER TABLE OnlyHere ADD COLUMN Note TEXT(20)");
    {
        Transaction t({db.get(), bank.get(), ledger.get()});
        run(*bank, "INSERT INTO OnlyHere (Amount, Note) VALUES (6, 'after')");
        write(*db, *bank, *ledger);
        ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(rows(*bank, "SELECT Amount, Note FROM OnlyHere ORDER BY Amount"), QStringList({"5|<null>", "6|after"}));
    EXPECT_EQ(rows(*bank, "SELECT Sum(Amount), Count(*) FROM Money"), QStringList({"140|3"}));

    const auto attachedFiles = [&] {
        QStringList files;
        const engine::Result r = db->Connection()->read(QStringLiteral("PRAGMA database_list"), {});
        for (const engine::Row& row : r.rows)
            files << QFileInfo(row.value(2).toString()).fileName();
        return files;
    };
    EXPECT_TRUE(attachedFiles().contains(QStringLiteral("Pennyroll.dat")));
    bank.reset();
    EXPECT_FALSE(attachedFiles().contains(QStringLiteral("Pennyroll.dat")));
    EXPECT_TRUE(attachedFiles().contains(QStringLiteral("Tallybook.dat")));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CrossFile, TablesCannotBeMadeInsideIt)
{
    Transaction t({db.get(), bank.get()});
    EXPECT_FALSE(bank->Execute("CREATE TABLE Extra (A LONG)", 0));
    EXPECT_FALSE(bank->Execute("SELECT * INTO Copy FROM Money", 0));
    t.rollback();
    EXPECT_FALSE(db->TableExists("Extra"));
    EXPECT_FALSE(bank->TableExists("Copy"));
}

// A full disk at any write of the commit: the commit reports the failure and no file keeps
// anything of the transaction, neither through the open objects nor opened again.
TEST_F(CrossFile, AFailedCommitLeavesEveryFileAsItWas)
{
    engine::setFileFault({});
    {
        Transaction t({db.get(), bank.get(), ledger.get()});
        write(*db, *bank, *ledger);
        engine::setFileFault({});
        ASSERT_TRUE(t.commit());
    }
    const int commitWrites = engine::fileWrites();
    ASSERT_GT(commitWrites, 3);
    for (clsDatabase* d : files()) {
        run(*d, "UPDATE System SET CurrentYear = 2024");
        run(*d, "DELETE FROM Money WHERE MoneyID > 1");
        run(*d, "UPDATE Money SET Amount = 100");
    }
    ASSERT_EQ(state(files()), kBefore);

    for (int failing = 1; failing <= commitWrites; ++failing) {
        SCOPED_TRACE(failing);
        Transaction t({db.get(), bank.get(), ledger.get()}, Transaction::Report);
        write(*db, *bank, *ledger);
        engine::setFileFault({.failAtWrite = failing});
        const bool committed = t.commit();
        engine::setFileFault({});
        EXPECT_FALSE(committed);
        EXPECT_EQ(state(files()), kBefore);
        EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("full")) || boxes.lastText().contains(QStringLiteral("disk")))
            << boxes.lastText().toStdString();
        boxes.clear();
        QCoreApplication::processEvents();   // the next try is another action of the user's
    }
    db.reset();
    bank.reset();
    ledger.reset();
    std::vector<std::unique_ptr<clsDatabase>> again;
    for (const char* name : {"Cartwise.dat", "Pennyroll.dat", "Tallybook.dat"}) {
        EXPECT_EQ(clsDatabase::CheckCopy(path(name), kPassword), QString());
        again.push_back(std::make_unique<clsDatabase>());
        ASSERT_TRUE(again.back()->OpenTheDatabase(path(name), "Admin", kPassword));
    }
    EXPECT_EQ(state({again[0].get(), again[1].get(), again[2].get()}), kBefore);
}

// Record sets of every kind stay open on every connection, one more connection has a file open
// beside its owner, and the commit over three files still goes through: no reader holds a lock
// between calls, and nothing waits on a lock of this program.
TEST_F(CrossFile, ReadersNeverBlockIt)
{
    for (int i = 0; i < 40; ++i)
        run(*bank, "INSERT INTO Money (Amount) VALUES (1)");
    auto beside = std::make_unique<clsDatabase>();
    ASSERT_TRUE(beside->OpenTheDatabase(path("Pennyroll.dat"), "Admin", kPassword));
    std::vector<std::unique_ptr<Recordset>> open;
    for (clsDatabase* d : {db.get(), bank.get(), ledger.get(), beside.get()}) {
        open.push_back(d->OpenRecordSetOrThrow(QStringLiteral("Money"), dbOpenTable));
        open.push_back(d->OpenRecordSetOrThrow(QStringLiteral("SELECT * FROM Money"), dbOpenDynaset));
        open.push_back(d->OpenRecordSetOrThrow(QStringLiteral("SELECT * FROM Money ORDER BY MoneyID"), dbOpenSnapshot, 5));
        open.push_back(d->OpenLookup(QStringLiteral("System"), QStringLiteral("SystemID"), 1));
    }
    for (auto& rs : open)
        rs->MoveNext();
    {
        Transaction t({db.get(), bank.get(), ledger.get()});
        write(*db, *bank, *ledger);
        EXPECT_TRUE(t.commit());
    }
    EXPECT_EQ(rows(*beside, "SELECT CurrentYear FROM System"), QStringList({"2025"}));
    // The snapshot read five rows at its open; the rest come now, after the commit.
    Recordset& partial = *open[6];
    int seen = 1;
    while (!partial.IsEOF()) {
        partial.MoveNext();
        ++seen;
    }
    EXPECT_GE(seen, 41);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(JournalMode, FilesOfEarlierVersionsLeaveTheWriteAheadLogAtOpen)
{
    ScriptedMessageService boxes;
    QTemporaryDir dir;
    clsDatabase::SetVerifierIterations(1000);
    const QString file = dir.filePath(QStringLiteral("Cartwise.dat"));
    ASSERT_TRUE(clsDatabase::CreateNewDatabase(file, kPassword));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE Kept (A INTEGER); INSERT INTO Kept VALUES (7)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    clsDatabase d;
    ASSERT_TRUE(d.OpenTheDatabase(file, "Admin", kPassword));
    EXPECT_EQ(d.Connection()->journalMode(), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    std::unique_ptr<Recordset> rs = d.OpenRecordSetOrThrow(QStringLiteral("SELECT A FROM Kept"));
    EXPECT_EQ(rs->Field(0).toInt(), 7);
}

// The program killed (SIGKILL) at every sync and journal deletion of a commit over three files:
// afterwards each file passes its integrity check and the three are wholly before or wholly after.
TEST_F(CrossFile, AKilledCommitLeavesEveryFileBeforeOrAfter)
{
    const QStringList names = {"Cartwise.dat", "Pennyroll.dat", "Tallybook.dat"};
    db.reset();
    bank.reset();
    ledger.reset();
    QDir(dir.path()).mkdir(QStringLiteral("pristine"));
    for (const QString& n : names)
        ASSERT_TRUE(QFile::copy(path(n), path(QStringLiteral("pristine/") + n)));
    const auto restore = [&] {
        for (const QString& entry : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(path(entry));
        for (const QString& n : names)
            QFile::copy(path(QStringLiteral("pristine/") + n), path(n));
    };
    const auto work = [&]() -> bool {
        clsDatabase product, accounts, books;
        for (auto [d, n] : {std::pair{&product, names[0]}, std::pair{&accounts, names[1]}, std::pair{&books, names[2]}})
            if (!d->OpenTheDatabase(path(n), "Admin", kPassword))
                return false;
        Transaction t({&product, &accounts, &books});
        write(product, accounts, books);
        return t.commit();
    };
    const auto check = [&](const QString& moment) -> QStringList {
        SCOPED_TRACE(moment.toStdString());
        std::vector<std::unique_ptr<clsDatabase>> dbs;
        for (const QString& n : names) {
            auto d = std::make_unique<clsDatabase>();
            EXPECT_TRUE(d->OpenTheDatabase(path(n), "Admin", kPassword));
            dbs.push_back(std::move(d));
        }
        const QStringList now = state({dbs[0].get(), dbs[1].get(), dbs[2].get()});
        dbs.clear();
        for (const QString& n : names)
            EXPECT_EQ(clsDatabase::CheckCopy(path(n), kPassword), QString());
        EXPECT_TRUE(now == kBefore || now == kAfter) << now.join(QLatin1Char(' ')).toStdString();
        return now;
    };

    // The moments of the commit, counted on an undisturbed run.
    engine::setFileFault({});
    ASSERT_TRUE(work());
    const int writes = engine::fileWrites();
    const int syncs = engine::fileSyncs();
    const int deletes = engine::fileDeletes();
    ASSERT_GT(syncs, 3);
    EXPECT_EQ(check(QStringLiteral("undisturbed")), kAfter);

    int before = 0;
    int after = 0;
    const auto kill = [&](const engine::FileFault& fault, const QString& moment) {
        restore();
        const ChildEnd end = RunKilledAt(fault, work);
        EXPECT_NE(end, ChildEnd::Failed) << moment.toStdString();
        (check(moment) == kBefore ? before : after) += 1;
    };
    for (const KillMoment& m : KillMoments(syncs, deletes, writes, {1, writes / 3, 2 * writes / 3, writes}))
        kill(m.fault, m.name);
    // Both outcomes happened: the moments reach across the commit point.
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

} // namespace
