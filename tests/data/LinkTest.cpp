/*
 * Checks how one database file uses a table that lives in another, with db as the product file and
 * bank as a second object on the accounts file. Tests link the table through db, then read or
 * write it by its plain name and look at the outcome from the bank side. Others close db and open
 * the file afresh to see that links and saved queries are stored in it. The last tests cover
 * transactions: joining one held by the other object, reading while the other writes, and undoing
 * work in both files together.
 */
#include "tests/data/DataFixture.h"

#include "data/Engine.h"

using namespace cw;
using cw::test::DataFixture;
using cw::test::kPassword;

// Two files as the program has them: the product file links tables of the accounts file.
class Links : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        bank = openNew("Pennyroll.dat");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use bank
        // without checking it.
        ASSERT_TRUE(bank);
        run(*bank, "CREATE TABLE BankTransaction (BankTransactionID COUNTER, Amount DOUBLE, Memo TEXT(50), "
                   "CONSTRAINT PrimaryKey PRIMARY KEY (BankTransactionID))");
        // The row the tests count from: id 1, and a negative amount, so it also passes the Amount
        // < 0 filter of qrySpent.
        run(*bank, "INSERT INTO BankTransaction (Amount, Memo) VALUES (-12.5, 'Groceries')");
        run("CREATE TABLE Purchase (PurchaseID COUNTER, Name TEXT(50), Total DOUBLE, CONSTRAINT PrimaryKey PRIMARY KEY (PurchaseID))");
    }
    // Stays open during the tests, so links are made and written while another object has the same
    // file open.
    std::unique_ptr<clsDatabase> bank;
};

TEST_F(Links, LinkedTableIsReadAndWrittenByNameAndSurvivesReopen)
{
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    EXPECT_TRUE(db->TableExists("BankTransaction"));
    // The lookup ignores case, for linked tables too.
    EXPECT_TRUE(db->TableExists("banktransaction"));
    EXPECT_EQ(rows("SELECT Memo FROM BankTransaction"), QStringList({"Groceries"}));
    run("INSERT INTO BankTransaction (Amount, Memo) VALUES (5, 'Refund')");
    // Read through bank, not db, to prove that the row went into the accounts file and not into a
    // local copy.
    EXPECT_EQ(rows(*bank, "SELECT Memo FROM BankTransaction ORDER BY BankTransactionID"), QStringList({"Groceries", "Refund"}));

    // A table-type set seeks and edits through the link.
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(db->OpenRecordSet("BankTransaction", rs, dbOpenTable));
    // Seek looks in the chosen index, so this comes first. The index belongs to the linked table
    // and is found under its own name.
    rs->SetIndex("PrimaryKey");
    rs->Seek("=", {2});
    // Edit works on the current record, so there is no sense in going on without a match.
    ASSERT_FALSE(rs->NoMatch());
    rs->Edit();
    rs->SetField("Memo", "Refund 2");
    rs->Update();
    EXPECT_EQ(rows(*bank, "SELECT Memo FROM BankTransaction WHERE BankTransactionID = 2"), QStringList({"Refund 2"}));

    // Nothing is linked again before the first count below, so the link must come from the product
    // file itself.
    db->CloseDatabase();
    clsDatabase again;
    ASSERT_TRUE(again.OpenTheDatabase(path("Cartwise.dat"), "Admin", kPassword));
    EXPECT_EQ(rows(again, "SELECT count(*) FROM BankTransaction"), QStringList({"2"}));
    // Linking again replaces the link.
    again.LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    EXPECT_EQ(rows(again, "SELECT count(*) FROM BankTransaction"), QStringList({"2"}));
}

TEST_F(Links, LinkReplacesALocalTableOfTheSameName)
{
    run("CREATE TABLE BankTransaction (BankTransactionID LONG, Memo TEXT(10))");
    run("INSERT INTO BankTransaction VALUES (9, 'local')");
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    // The local row 9 no longer answers to this name; what is read is the accounts file's row.
    EXPECT_EQ(rows("SELECT Memo FROM BankTransaction"), QStringList({"Groceries"}));
}

TEST_F(Links, ANameDifferingOnlyInCaseCollides)
{
    run("CREATE TABLE banktransaction (x LONG)");
    // Unlike the same spelling, which is replaced, a spelling that differs in case throws. The
    // local table must still be there afterwards, empty as it was made.
    EXPECT_THROW(db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction"), DataError);
    EXPECT_EQ(rows("SELECT count(*) FROM banktransaction"), QStringList({"0"}));
}

TEST_F(Links, LinkToAFileWithAnotherPasswordFails)
{
    QString error;
    // Made with another password than the one the fixture's files use. LinkExternalDatabase takes
    // no password argument, so the caller has no way to supply this one.
    ASSERT_TRUE(clsDatabase::CreateNewDatabase(path("Other.dat"), "different", &error));
    EXPECT_THROW(db->LinkExternalDatabase(path("Other.dat"), "Anything"), DataError);
    // A file that does not exist is reported by the same exception type as a wrong password.
    EXPECT_THROW(db->LinkExternalDatabase(path("Missing.dat"), "BankTransaction"), DataError);
}

TEST_F(Links, SavedQueryOverALinkedTableIsMadeAgainAfterEveryLink)
{
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    run("CREATE VIEW qrySpent AS SELECT Memo, Amount FROM BankTransaction WHERE Amount < 0");
    EXPECT_EQ(rows("SELECT Memo FROM qrySpent"), QStringList({"Groceries"}));

    // Switch to another file of the same shape (as a recipe book switch does).
    auto other = openNew("Pennyroll2.dat");
    ASSERT_TRUE(other);
    run(*other, "CREATE TABLE BankTransaction (BankTransactionID COUNTER PRIMARY KEY, Amount DOUBLE, Memo TEXT(50))");
    run(*other, "INSERT INTO BankTransaction (Amount, Memo) VALUES (-3, 'Bus')");
    // The same table name now points to the second file. qrySpent is not created again by the
    // test, so linking itself has to bring it along: it must give Bus and no longer Groceries.
    db->LinkExternalDatabase(path("Pennyroll2.dat"), "BankTransaction");
    EXPECT_EQ(rows("SELECT Memo FROM qrySpent"), QStringList({"Bus"}));

    db->CloseDatabase();
    clsDatabase again;
    ASSERT_TRUE(again.OpenTheDatabase(path("Cartwise.dat"), "Admin", kPassword));
    // The remade query must also have been stored, not just held by the object that did the
    // linking.
    EXPECT_EQ(rows(again, "SELECT Memo FROM qrySpent"), QStringList({"Bus"}));
}

TEST_F(Links, LinkingTheSameFileAgainKeepsTheLinkAndStillProvesThePasswordAndTheTable)
{
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    run("CREATE VIEW qrySpent AS SELECT Memo, Amount FROM BankTransaction WHERE Amount < 0");
    // As every start does: the file opened again and the same table linked again.
    db->CloseDatabase();
    clsDatabase again;
    ASSERT_TRUE(again.OpenTheDatabase(path("Cartwise.dat"), "Admin", kPassword));
    again.LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    EXPECT_EQ(rows(again, "SELECT Memo FROM qrySpent"), QStringList({"Groceries"}));
    run(again, "INSERT INTO BankTransaction (Amount, Memo) VALUES (-2, 'Bread')");
    // Written through the kept link and seen by bank, so the link still leads to the real file.
    EXPECT_EQ(rows(*bank, "SELECT Memo FROM BankTransaction ORDER BY BankTransactionID"), QStringList({"Groceries", "Bread"}));

    // Another password for the same file is refused, and the link stays as it was.
    EXPECT_THROW(again.Connection()->link(path("Pennyroll.dat"), "BankTransaction", "not the password"), DataError);
    // Groceries at -12.5 and Bread at -2 both pass the filter. The refused call must not have
    // detached the file or dropped the query.
    EXPECT_EQ(rows(again, "SELECT count(*) FROM qrySpent"), QStringList({"2"}));

    // A table gone from the linked file is reported, as a new link reports it.
    run(*bank, "DROP TABLE BankTransaction");
    EXPECT_THROW(again.LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction"), DataError);
}

TEST_F(Links, AReaderOfTheOwnTablesOpensTheFileWithoutItsLinks)
{
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    run("INSERT INTO Purchase (Name, Total) VALUES ('Market', 4.5)");
    // Closed first, so what the reader finds comes from the file and not from an object that
    // already has the link attached.
    db->CloseDatabase();

    clsDatabase reader;
    ASSERT_TRUE(reader.OpenOwnTables(path("Cartwise.dat"), kPassword));
    EXPECT_EQ(rows(reader, "SELECT Name, Total FROM Purchase"), QStringList({"Market|4.5"}));
    // Must stand before the failing read below; up to here, leaving the links out is no error and
    // shows no box.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    // The linked file is not attached: its table cannot be read through this object.
    EXPECT_TRUE(rows(reader, "SELECT Memo FROM BankTransaction").value(0).startsWith("<failed"));
    // The link stays in the file for those who open it whole.
    clsDatabase whole;
    // The reader is still open here, so the two ways of opening can be in use side by side.
    ASSERT_TRUE(whole.OpenTheDatabase(path("Cartwise.dat"), "Admin", kPassword));
    EXPECT_EQ(rows(whole, "SELECT Memo FROM BankTransaction"), QStringList({"Groceries"}));

    clsDatabase wrong;
    // A wrong password gives false, leaves the object closed and shows a box, instead of throwing
    // as linking does.
    EXPECT_FALSE(wrong.OpenOwnTables(path("Cartwise.dat"), "not the password"));
    EXPECT_FALSE(wrong.IsOpen());
    EXPECT_TRUE(boxes.lastText().startsWith("Error #  3031 was generated by ")) << boxes.lastText().toStdString();
}

TEST_F(Links, WriteThroughALinkWhileTheOwnerHoldsATransactionDoesNotWait)
{
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    // From here until RollBack bank owns the open transaction. Both ways of writing through db, a
    // statement and a record set, have to end up inside it.
    bank->BeginTrans();
    run(*bank, "INSERT INTO BankTransaction (Amount, Memo) VALUES (1, 'in transaction')");
    // The product object writes the same file: it joins the holder's transaction instead of
    // waiting for a lock this thread would never release.
    run("UPDATE BankTransaction SET Memo = 'changed' WHERE Memo = 'Groceries'");
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(db->OpenRecordSet("BankTransaction", rs, dbOpenTable));
    rs->AddNew();
    rs->SetField("Amount", 2);
    rs->SetField("Memo", "through a record set");
    rs->Update();
    // One call undoes three writes, two of which came through db: the inserted row, the changed
    // memo and the row added by the record set. Groceries is left under its old name.
    bank->RollBack();
    EXPECT_EQ(rows(*bank, "SELECT Memo FROM BankTransaction"), QStringList({"Groceries"}));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(Links, ReadersNeverBlockAWriterOfTheSameFile)
{
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    db->BeginTrans();
    // Read inside db's open transaction, so a read lock kept until the commit would stop the
    // insert that follows.
    EXPECT_EQ(rows("SELECT count(*) FROM BankTransaction"), QStringList({"1"}));
    run(*bank, "INSERT INTO BankTransaction (Amount, Memo) VALUES (1, 'while read')");
    db->CommitTrans();
    // Counted after the commit, when db must see bank's row. What it would see inside its
    // transaction is not tested.
    EXPECT_EQ(rows("SELECT count(*) FROM BankTransaction"), QStringList({"2"}));
}

TEST_F(Links, WritesAcrossFilesStandOrFallTogether)
{
    db->LinkExternalDatabase(path("Pennyroll.dat"), "BankTransaction");
    // The second write fails half-way: neither file keeps anything.
    db->SetFailOnNthWrite(2);
    db->BeginTrans();
    EXPECT_TRUE(db->Execute("INSERT INTO Purchase (Name, Total) VALUES ('Shop visit', 12.5)", 0));
    // The failed write gives false but does not end the transaction. The purchase is still pending
    // until the caller rolls back.
    EXPECT_FALSE(db->Execute("INSERT INTO BankTransaction (Amount, Memo) VALUES (-12.5, 'Shop visit')", 0));
    db->RollBack();
    EXPECT_EQ(rows("SELECT count(*) FROM Purchase"), QStringList({"0"}));
    // The one row is Groceries from SetUp.
    EXPECT_EQ(rows(*bank, "SELECT count(*) FROM BankTransaction"), QStringList({"1"}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains("3999"));

    // The same writes without the failure both land.
    db->BeginTrans();
    run("INSERT INTO Purchase (Name, Total) VALUES ('Shop visit', 12.5)");
    run("INSERT INTO BankTransaction (Amount, Memo) VALUES (-12.5, 'Shop visit')");
    db->CommitTrans();
    // Groceries and the shop visit. The failure was set for the second write only, so these later
    // ones go through without its being cleared.
    EXPECT_EQ(rows(*bank, "SELECT count(*) FROM BankTransaction"), QStringList({"2"}));
}

TEST_F(Links, TransactionObjectRollsBackWhenLeftUncommitted)
{
    {
        // Opens a transaction on both objects and, left without commit, rolls both back at the
        // closing brace. It is given plain pointers; the fixture goes on owning the databases.
        Transaction t({db.get(), bank.get()});
        run("INSERT INTO Purchase (Name) VALUES ('a')");
        run(*bank, "INSERT INTO BankTransaction (Amount) VALUES (1)");
    }
    EXPECT_EQ(rows("SELECT count(*) FROM Purchase"), QStringList({"0"}));
    EXPECT_EQ(rows(*bank, "SELECT count(*) FROM BankTransaction"), QStringList({"1"}));
    {
        Transaction t({db.get(), bank.get()});
        run("INSERT INTO Purchase (Name) VALUES ('b')");
        db->BeginTrans();  // levels nest
        run("INSERT INTO Purchase (Name) VALUES ('c')");
        // Ends only the inner level: c goes, b stays pending in the outer one until t.commit. A
        // rollback of the whole would leave Purchase empty.
        db->RollBack();
        t.commit();
    }
    EXPECT_EQ(rows("SELECT Name FROM Purchase"), QStringList({"b"}));
}
