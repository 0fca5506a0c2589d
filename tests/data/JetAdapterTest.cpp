/*
 * Runs statements in the Jet dialect against a small shop database and compares the rows, column
 * types and failures that come back. SetUp builds two tables, five rows and two saved queries, and
 * the tests lean on the ids, names, dates and prices given there. Results are read with rows,
 * which gives one string per row, its columns joined by a bar. Statements that must fail are
 * judged by a false result, followed in places by a look at the message box or at the tables, to
 * see that nothing changed.
 */
#include "tests/data/DataFixture.h"

using namespace cw;
using cw::test::DataFixture;

// The adapter is checked by what the callers' texts do on a small database, not by the SQL it writes.
class JetAdapter : public DataFixture {
protected:
    void SetUp() override
    {
        // The base goes first, since the run calls below need the database it prepares.
        DataFixture::SetUp();
        run("CREATE TABLE Category (CategoryID LONG, Name TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (CategoryID))");
        run("CREATE TABLE Product (ProductID COUNTER, Name TEXT(50), CategoryID LONG, Price CURRENCY, Bought DATETIME, "
            "Status TEXT(1), Notes MEMO, Favourite BIT, CONSTRAINT PrimaryKey PRIMARY KEY (ProductID))");
        run("INSERT INTO Category VALUES (1, 'Dairy')");
        run("INSERT INTO Category VALUES (2, 'Fruit')");
        // The counter numbers rows in the order of insertion, so Bob's Milk is 1, Cheese 2 and
        // Apple 3. The tests select by these numbers, so a new product belongs after these three.
        // Notes stays Null in them, which the Null cases need.
        run("INSERT INTO Product (Name, CategoryID, Price, Bought, Status, Favourite) VALUES (\"Bob's Milk\", 1, 2.5, #12/01/2026#, 'C', True)");
        run("INSERT INTO Product (Name, CategoryID, Price, Bought, Status, Favourite) VALUES ('Cheese', 1, 7.25, #11/15/2026#, 'T', False)");
        run("INSERT INTO Product (Name, CategoryID, Price, Bought, Status) VALUES ('Apple', 2, 0.4, #2026-12-10#, 'C')");
        // Both tables have a column called Name, so the saved query has two that only their table
        // tells apart. Callers must still reach them as Product.Name and Category.Name.
        run("CREATE VIEW qryProduct AS SELECT Product.ProductID, Product.Name, Category.Name, Product.Status, Product.Price "
            "FROM Product INNER JOIN Category ON Product.CategoryID = Category.CategoryID");
        // Shares Product.ProductID and Product.Price with qryProduct on purpose: the sub-select
        // cases need a name that both the inner and the outer query could claim.
        run("CREATE VIEW qryProductPrice AS SELECT Product.ProductID, Product.Price FROM Product");
    }
};

TEST_F(JetAdapter, SelectTextsGiveTheRowsTheyMeant)
{
    // One entry of rows is one expected record, so {"1", "2"} is two records and {"edit|none"} is
    // one record of two columns. Null is written as <null>.
    struct Case { const char* name; const char* jet; QStringList rows; };
    // Several expectations tell two readings apart. Joining Notes, which is Null, must give
    // "Cheese - ", where SQLite's own || would give Null. Price * 2 is worked out before the
    // ampersand: 0.4 * 2 is 0.8, then "Apple0.8". Halves go to the even neighbour, so 2.5 gives 2
    // but 3.5 gives 4. The average price is (2.5 + 7.25 + 0.4) / 3, about 3.38, so only Cheese
    // lies above it. The text '12/05/2026' must be read month first here: as 12 May, all three
    // products would be later, not Apple alone.
    const Case cases[] = {
        {"double-quoted literal with apostrophe", "SELECT ProductID FROM Product WHERE Name = \"Bob's Milk\"", {"1"}},
        {"single quotes doubled", "SELECT ProductID FROM Product WHERE Name = 'Bob''s milk'", {"1"}},
        {"star and question wildcards", "SELECT Name FROM Product WHERE Name LIKE '?ppl*'", {"Apple"}},
        {"date literal", "SELECT Name FROM Product WHERE Bought >= #12/1/2026# ORDER BY Name", {"Apple", "Bob's Milk"}},
        {"ampersand with Null", "SELECT Name & ' - ' & Notes FROM Product WHERE ProductID = 2", {"Cheese - "}},
        {"ampersand binds looser than arithmetic", "SELECT Name & Price * 2 FROM Product WHERE ProductID = 3", {"Apple0.8"}},
        {"true and false", "SELECT Name FROM Product WHERE Favourite = True", {"Bob's Milk"}},
        {"top n", "SELECT TOP 2 Name FROM Product ORDER BY Price DESC", {"Cheese", "Bob's Milk"}},
        {"distinctrow", "SELECT DISTINCTROW CategoryID FROM Product WHERE Status = 'C' ORDER BY CategoryID", {"1", "2"}},
        {"iif and nz", "SELECT IIf(Status = 'T', 'edit', 'done'), Nz(Notes, 'none') FROM Product WHERE ProductID = 2", {"edit|none"}},
        {"space and len", "SELECT Len(Space(3)) FROM Category WHERE CategoryID = 1", {"3"}},
        {"datediff in days with y", "SELECT DateDiff('y', Bought, #12/13/2026#) FROM Product WHERE ProductID = 1", {"12"}},
        {"datediff with a text date", "SELECT Name FROM Product WHERE DateDiff('d', '12/05/2026', Bought) > 0", {"Apple"}},
        {"year month day", "SELECT Year(Bought), Month(Bought), Day(Bought) FROM Product WHERE ProductID = 2", {"2026|11|15"}},
        {"dateadd clamps to month end", "SELECT Format(DateAdd('m', 1, #1/31/2026#), 'yyyy-mm-dd') FROM Category WHERE CategoryID = 1", {"2026-02-28"}},
        {"val and int", "SELECT Val('12.5kg'), Int(7.9) FROM Category WHERE CategoryID = 1", {"12.5|7"}},
        {"cint rounds halves to even", "SELECT CInt(2.5), CInt(3.5), CLng(-2.5) FROM Category WHERE CategoryID = 1", {"2|4|-2"}},
        {"left mid right instr", "SELECT Left(Name, 3), Mid(Name, 2, 3), Right(Name, 2), InStr(Name, 'PP') FROM Product WHERE ProductID = 3", {"App|ppl|le|2"}},
        {"ucase trim", "SELECT UCase(Trim('  a b  ')) FROM Category WHERE CategoryID = 1", {"A B"}},
        {"format currency mask", "SELECT Format(Price, '0.00') FROM Product WHERE ProductID = 3", {"0.40"}},
        {"sum of nothing reads as null", "SELECT Sum(Price) AS Total FROM Product WHERE ProductID = 99", {"<null>"}},
        {"bracketed names", "SELECT [Name] FROM [Product] WHERE [ProductID] = 2", {"Cheese"}},
        {"saved query by table-qualified column", "SELECT ProductID FROM qryProduct WHERE Product.Name = 'apple' AND Category.Name = 'Fruit'", {"3"}},
        {"saved query star", "SELECT * FROM qryProduct WHERE Product.ProductID = 2", {"2|Cheese|Dairy|T|7.25"}},
        {"in list", "SELECT Name FROM Product WHERE ProductID IN (1, 3) ORDER BY ProductID", {"Bob's Milk", "Apple"}},
        {"sub-select", "SELECT Name FROM Category WHERE CategoryID IN (SELECT CategoryID FROM Product WHERE Status = 'T')", {"Dairy"}},
        // Product.Price inside the sub-select is its own saved query's: read as the outer one's it
        // would tie the average to each outer row.
        {"sub-select over another saved query reads its own columns",
         "SELECT Product.Name FROM qryProduct WHERE Product.Price > (SELECT Avg(Product.Price) FROM qryProductPrice)", {"Cheese"}},
        {"sub-select tied to the outer row by a name only the outer query has",
         "SELECT Product.Name FROM qryProduct WHERE Product.ProductID IN (SELECT ProductID FROM qryProductPrice WHERE Category.Name = 'Fruit')",
         {"Apple"}},
        {"group and count", "SELECT CategoryID, Count(*) AS N FROM Product GROUP BY CategoryID ORDER BY 1", {"1|2", "2|1"}},
        {"mod", "SELECT 7 Mod 3 FROM Category WHERE CategoryID = 1", {"1"}},
    };
    // The cases only read, so their order is free, and EXPECT lets the rest run after one fails.
    // The trace puts the case's name into the failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(c.jet), c.rows);
    }
    // Looked at once, after the loop: a box raised by one of the statements is still on record
    // here.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(JetAdapter, ActionTextsChangeWhatTheyMeant)
{
    // An affected value of 0 means the count is not compared. The check statement is run
    // afterwards to see what the action left behind.
    struct Case { const char* name; const char* jet; qint32 affected; const char* check; QStringList rows; };
    // These cases share one database and build on each other, so their order matters. Deleting
    // Apple leaves two products, both Dairy. The two-table update then writes over the "n1" of the
    // case before it, and the joined delete empties Product. That is why the last case, though it
    // asks for category 1, makes a WorkProduct with no rows.
    const Case cases[] = {
        {"delete star from", "DELETE * FROM Product WHERE Name = 'Apple'", 1, "SELECT count(*) FROM Product", {"2"}},
        {"update with Space(0)", "UPDATE Product SET Status = Space(0) WHERE Status = 'T'", 1, "SELECT ProductID FROM Product WHERE Status = ''", {"2"}},
        {"update with qualified set", "UPDATE Product SET Product.Notes = 'n' & ProductID WHERE ProductID = 1", 1,
         "SELECT Notes FROM Product WHERE ProductID = 1", {"n1"}},
        {"two-table update", "UPDATE Product, Category SET Product.Notes = Category.Name WHERE Product.CategoryID = Category.CategoryID", 2,
         "SELECT Notes FROM Product ORDER BY ProductID", {"Dairy", "Dairy"}},
        {"joined update", "UPDATE Product INNER JOIN Category ON Product.CategoryID = Category.CategoryID SET Product.Status = 'X' WHERE Category.Name = 'Dairy'", 2,
         "SELECT count(*) FROM Product WHERE Status = 'X'", {"2"}},
        {"joined delete", "DELETE Product.* FROM Product INNER JOIN Category ON Product.CategoryID = Category.CategoryID WHERE Category.Name = 'Dairy'", 2,
         "SELECT Name FROM Product", {}},
        {"select into", "SELECT Name, CategoryID INTO WorkProduct FROM Product WHERE CategoryID = 1", 0, "SELECT count(*) FROM WorkProduct", {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT ends the test at the first failed action, because the later cases would start
        // from the wrong data.
        ASSERT_TRUE(db->Execute(c.jet, 0)) << boxes.lastText().toStdString();
        if (c.affected) EXPECT_EQ(db->RecordsAffected(), c.affected);
        EXPECT_EQ(rows(c.check), c.rows);
    }
}

TEST_F(JetAdapter, SelectIntoKeepsTheColumnTypes)
{
    run("SELECT Name, Price, Bought INTO Work FROM Product WHERE Status = 'C'");
    // Bob's Milk and Apple have status C; Cheese has T.
    EXPECT_EQ(db->RecordsAffected(), 2);
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(db->OpenRecordSet("Work", rs, dbOpenTable));
    EXPECT_EQ(rs->FieldType(0), dbText);
    EXPECT_EQ(rs->FieldType(1), dbCurrency);
    EXPECT_EQ(rs->FieldType(2), dbDate);
    // The copied column must also go on comparing without regard to case, as the original does.
    EXPECT_EQ(rows("SELECT Name FROM Work WHERE Name = 'APPLE'"), QStringList({"Apple"}));
    // Work exists by now, and a second SELECT INTO must be refused rather than replace it or add
    // to it.
    EXPECT_FALSE(db->ExecuteNoMsg("SELECT Name INTO Work FROM Product", 0));
}

TEST_F(JetAdapter, InsertWithoutColumnListMatchesColumnsByName)
{
    run("CREATE TABLE Incoming (Status TEXT(1), Name TEXT(50), CategoryID LONG)");
    run("INSERT INTO Incoming VALUES ('T', 'Pear', 2)");
    // By position 'T' would fall to ProductID, and three values would face eight columns. Matched
    // by name, Status, Name and CategoryID find their places and the counter fills ProductID.
    run("INSERT INTO Product SELECT * FROM Incoming");
    EXPECT_EQ(rows("SELECT Name, Status, CategoryID FROM Product WHERE Name = 'Pear'"), QStringList({"Pear|T|2"}));
}

TEST_F(JetAdapter, InjectedTextStaysAValue)
{
    // The doubled quotes keep this one literal, with the value x' or 1=1 or Name='. If it ended
    // after the x, the 1=1 would match and the count would be 3 instead of 0.
    EXPECT_EQ(rows("SELECT count(*) FROM Product WHERE Name = 'x'' or 1=1 or Name='''"), QStringList({"0"}));
    run("INSERT INTO Product (Name) VALUES ('''s Bakery')");
    EXPECT_EQ(rows("SELECT Name FROM Product WHERE Name = '''s bakery'"), QStringList({"'s Bakery"}));
}

TEST_F(JetAdapter, MisspeltNamesFailInsteadOfBecomingTexts)
{
    // SQLite's fallback would read an unknown quoted name as a text: every row would match.
    struct Case { const char* name; const char* jet; };
    // The literal repeats the misspelt name, so a column name read as text would compare equal to
    // it. The first statement would then empty Product, and the second would set each Status to X.
    const Case cases[] = {
        {"delete with a misspelt bracketed column", "DELETE FROM Product WHERE [Nmae] = 'Nmae'"},
        {"update with a misspelt backtick column", "UPDATE Product SET Status = 'X' WHERE `Stauts` = 'Stauts'"},
        {"insert of a misspelt column value", "INSERT INTO Category (CategoryID, Name) SELECT 9, [Nmae] FROM Product"},
        {"index on a misspelt column", "CREATE INDEX Bad ON Product ([Nmae])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(db->ExecuteNoMsg(c.jet, 0));
    }
    std::unique_ptr<Recordset> rs;
    EXPECT_FALSE(db->OpenRecordSet("SELECT [Nmae] FROM Product", rs));
    // A false result alone could hide a partial change, so the three counts show that no update,
    // delete or insert got through.
    EXPECT_EQ(rows("SELECT count(*) FROM Product WHERE Status = 'X'"), QStringList({"0"}));
    EXPECT_EQ(rows("SELECT count(*) FROM Product"), QStringList({"3"}));
    EXPECT_EQ(rows("SELECT count(*) FROM Category"), QStringList({"2"}));
}

TEST_F(JetAdapter, TextsThatDifferOnlyInsideNamesKeepTheirOwnTranslation)
{
    // "[a] [b]" is column a named b; "`a] [b`" is the column of that odd name.
    run("CREATE TABLE Odd (a LONG, `a] [b` LONG)");
    run("INSERT INTO Odd (a, `a] [b`) VALUES (1, 2)");
    // The order is the point: the two texts are run alternately, so an answer kept for one and
    // handed out for the other would show up as 1 in place of 2, or the reverse.
    EXPECT_EQ(rows("SELECT [a] [b] FROM Odd WHERE a = 1"), QStringList({"1"}));
    EXPECT_EQ(rows("SELECT `a] [b` FROM Odd WHERE a = 1"), QStringList({"2"}));
    EXPECT_EQ(rows("SELECT [a] [b] FROM Odd WHERE a = 1"), QStringList({"1"}));
}

TEST_F(JetAdapter, UnknownTextIsRefusedWithTheStatementInTheBox)
{
    std::unique_ptr<Recordset> rs;
    EXPECT_FALSE(db->OpenRecordSet("SELECT Nonsense FROM Product", rs));
    // After a failure the caller's pointer is empty, so it can be tested as well as the result.
    EXPECT_FALSE(rs);
    ASSERT_EQ(boxes.shown().size(), 1);
    // The comparison minds case: the box spells OpenRecordset with a small s, unlike the method.
    EXPECT_TRUE(boxes.lastText().contains("occurred in OpenRecordset. ")) << boxes.lastText().toStdString();
}

TEST_F(JetAdapter, DateTextsInFunctionsFollowTheLocaleAndLiteralsAreMonthFirst)
{
    // Takes the current default, to be put back at the end. The default holds for the whole
    // process, so later tests would otherwise read their dates day first.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    // 05/12/2026 is the 5th of December here; #12/05/2026# is always the 5th of December.
    EXPECT_EQ(rows("SELECT DateDiff('d', '05/12/2026', Bought) FROM Product WHERE ProductID = 3"), QStringList({"5"}));
    // Both readings must give 5 December, five days before Apple's date of the 10th. Read as 12
    // May, either would give 212.
    EXPECT_EQ(rows("SELECT DateDiff('d', #12/05/2026#, Bought) FROM Product WHERE ProductID = 3"), QStringList({"5"}));
    QLocale::setDefault(saved);
}
