/*
 * Runs clsTable against a small Product table and checks what its calls return, which rows they
 * leave and which message boxes they raise. The fixture names the table and hands over the
 * database; a test then gets a record set through OpenRecordSet, ExecuteSQL or a lookup, and
 * moves, reads or edits through the same object. That object keeps its current row between calls,
 * so the order of calls within a test matters. The inherited boxes gathers the messages: a count
 * that stays the same shows that the calls in between were silent.
 */
#include "tests/data/DataFixture.h"

#include "data/Engine.h"
#include "lib/Globals.h"
#include "tables/common/clsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace cw;
using cw::test::DataFixture;

// The three rows cover a positive key, a negative key and a name that starts with an apostrophe.
// Tests rely on these exact keys, prices and status letters, so changing a row here changes
// expected values further down. A new fixture object is built for each test, so table carries no
// record set over from the test before.
class TableObject : public DataFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below already use the db and dir inherited from
        // it.
        DataFixture::SetUp();
        run("CREATE TABLE Product (ProductID LONG, Name TEXT(50), Notes MEMO, Price CURRENCY, Bought DATETIME, "
            "Favourite BIT, Status TEXT(1), CONSTRAINT PrimaryKey PRIMARY KEY (ProductID))");
        run("INSERT INTO Product (ProductID, Name, Price, Status) VALUES (12, 'Milk', 2.5, 'T')");
        run("INSERT INTO Product (ProductID, Name, Price, Status) VALUES (-7, 'O''Brien''s Tea', 4, '')");
        // No Price, Bought, Notes or Favourite is given, which makes row 5 the one for the Null
        // checks. The doubled apostrophe is SQL quoting; the stored name is 's Bakery.
        run("INSERT INTO Product (ProductID, Name, Status) VALUES (5, '''s Bakery', 'C')");
        table.TableName("Product");
        table.SetDatabase(db.get());
        QDir().mkpath(dir.filePath("Undo"));
        // The closing slash is needed, since undoLines puts the file name straight after this
        // text.
        gUndoFolder = dir.filePath("Undo") + u'/';
    }
    // The folder is a global and outlives the fixture, so it is cleared to keep it from pointing
    // later tests at this one's directory.
    void TearDown() override { gUndoFolder.clear(); }

    // Splits at CRLF only: a lone line feed stays inside its line, and a file ending in CRLF
    // yields a last empty element. A file that cannot be opened gives an empty list.
    QStringList undoLines()
    {
        QFile f(gUndoFolder + "Product");
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split("\r\n");
    }

    clsTable table;
};

// Case is ignored, but blanks and line breaks count. Rows 20 and 21 differ by one trailing blank,
// and each must be found by its own spelling and not by the other's. A name that matches no row
// gives -1 without a message.
TEST_F(TableObject, NameLookupsFindExactlyTheirRow)
{
    struct Case { const char* name; QString typed; qint32 id; };
    const Case cases[] = {
        {"plain, other case", "milk", 12},
        {"inner apostrophes", "O'Brien's Tea", -7},
        {"leading apostrophe", "'s Bakery", 5},
        {"outer blanks are part of what is looked up", "  O'Brien's Tea ", -1},
        {"line break is not flattened into a blank", "O'Brien's\r\nTea", -1},
        {"stored without the blank", "Twin Tea", 20},
        {"stored with a trailing blank by an older version", "Twin Tea ", 21},
        {"stored with a line break by an older version", "Line\r\nBreak", 22},
        {"injection stays a value", "x' or 1=1 or Name='", -1},
        {"no such name", "Bread", -1},
    };
    run("INSERT INTO Product (ProductID, Name) VALUES (20, 'Twin Tea')");
    run("INSERT INTO Product (ProductID, Name) VALUES (21, 'Twin Tea ')");
    // The name is bound as a parameter, so the real CR and LF reach the row without being spelled
    // out in SQL.
    db->Connection()->exec("INSERT INTO Product (ProductID, Name) VALUES (22, ?1)", {QStringLiteral("Line\r\nBreak")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.GetIDByName("Product", c.typed), c.id);
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    EXPECT_EQ(table.GetNameByID("Product", -7), QString("O'Brien's Tea"));
    EXPECT_EQ(table.GetNameByID("Product", 99), QString());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// GetLastID gives the highest key and GetLastEditID answers from the negative keys: 12, -7 and 5
// give 12 and -7. With -7 gone, rows 12 and 5 remain, yet GetLastEditID returns -1, the same
// answer as for an empty table.
TEST_F(TableObject, LastIdsAndDuplicates)
{
    EXPECT_EQ(table.GetLastID("Product"), 12);
    EXPECT_EQ(table.GetLastEditID("Product"), -7);
    run("DELETE FROM Product WHERE ProductID < 0");
    EXPECT_EQ(table.GetLastEditID("Product"), -1);
    run("DELETE FROM Product");
    EXPECT_EQ(table.GetLastID("Product"), -1);
    EXPECT_EQ(table.GetLastEditID("Product"), -1);

    run("INSERT INTO Product (ProductID, Name) VALUES (12, 'Milk')");
    run("INSERT INTO Product (ProductID, Name) VALUES (-3, 'Own')");
    EXPECT_TRUE(table.DuplicateName("Product", "Milk"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(), QString("Duplicate Name Milk occurred in Product details. "));
    // Own exists, but under key -3, and a row with a negative key does not make its name taken. No
    // box is added either.
    EXPECT_FALSE(table.DuplicateName("Product", "Own"));
    EXPECT_EQ(boxes.shown().size(), 1);
    // The name would be stored trimmed, so that is what must be free.
    EXPECT_TRUE(table.DuplicateName("Product", "  milk "));
    EXPECT_EQ(boxes.shown().size(), 2);
}

// A key that is found opens that row for editing; -1 or an unknown key starts a new row. After
// Update the saved row is current, which is how the caller can read the number the counter gave
// it.
TEST_F(TableObject, StartUpdateAddsOrEditsAndUpdateMakesTheRowCurrent)
{
    run("CREATE TABLE Shop (ShopID COUNTER, Name TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (ShopID))");
    clsTable shop;
    shop.TableName("Shop");
    shop.SetDatabase(db.get());
    // False here only says that there is no row to stand on, as Shop is still empty. The record
    // set is open, and StartUpdate works on it next.
    ASSERT_FALSE(shop.OpenRecordSet("Shop", 1));
    ASSERT_TRUE(shop.StartUpdate(-1));
    EXPECT_TRUE(shop.PutField("Name", "Corner").toBool());
    ASSERT_TRUE(shop.Update());
    EXPECT_EQ(shop.GetField("ShopID").toInt(), 1);
    ASSERT_TRUE(shop.StartUpdate(1));
    shop.PutField("Name", "Corner Shop");
    ASSERT_TRUE(shop.Update());
    ASSERT_TRUE(shop.StartUpdate(77));  // no such row: a new one
    shop.PutField("Name", "Market");
    ASSERT_TRUE(shop.Update());
    // The key asked for is not given to the new row: 77 was not found, and the counter went on to
    // 2.
    EXPECT_EQ(rows("SELECT ShopID, Name FROM Shop ORDER BY ShopID"), QStringList({"1|Corner Shop", "2|Market"}));

    // -1 starts a new row even when a row has that key.
    run("INSERT INTO Shop (ShopID, Name) VALUES (-1, 'Minus')");
    shop.OpenRecordSet("Shop", 1);
    ASSERT_TRUE(shop.StartUpdate(-1));
    shop.PutField("Name", "Fresh");
    ASSERT_TRUE(shop.Update());
    // Had -1 been looked up like other keys, this row would now be called Fresh.
    EXPECT_EQ(rows("SELECT Name FROM Shop WHERE ShopID = -1"), QStringList({"Minus"}));

    shop.ExecuteSQL("select * from Shop");
    // Row 1 exists, so the refusal comes from the kind of record set: one opened by ExecuteSQL can
    // be read but not edited.
    EXPECT_FALSE(shop.StartUpdate(1));
    EXPECT_TRUE(boxes.lastText().contains("occurred in StartUpdate of Shop. ")) << boxes.lastText().toStdString();
}

TEST_F(TableObject, AFailedUpdateSavesNothingAndSaysSo)
{
    table.OpenRecordSet("Product", 1);
    ASSERT_TRUE(table.StartUpdate(12));
    // Name holds 50 characters, so 51 is one too many. The refusal leaves the edit open, and a
    // shorter value can still be put.
    EXPECT_FALSE(table.PutField("Name", QString(51, 'x')).toBool());
    EXPECT_TRUE(boxes.lastText().contains("occurred in PutField. Product Name")) << boxes.lastText().toStdString();
    // Armed only after StartUpdate has succeeded, so that the write it hits is the one in Update.
    db->SetFailOnNthWrite(1);
    table.PutField("Name", "Oat milk");
    EXPECT_FALSE(table.Update());
    EXPECT_TRUE(boxes.lastText().contains("occurred in Update of Product. "));
    EXPECT_EQ(rows("SELECT Name FROM Product WHERE ProductID = 12"), QStringList({"Milk"}));
}

// Each deletion adds two CRLF-ended records to the undo file: the field names, then the values.
// The second deletion appends, so its names appear again at lines[3].
TEST_F(TableObject, DeleteLogsTheRowThenRemovesIt)
{
    run("UPDATE Product SET Notes = 'line one' & Chr(13) & Chr(10) & 'line two' & Chr(13) & Chr(10) & 'three', "
        "Bought = #12/01/2026# WHERE ProductID = 12");
    table.OpenRecordSet("Product", 1);
    // Delete acts on the current row, so a seek has to come before each one.
    ASSERT_TRUE(table.SeekRecord("PrimaryKey", "12"));
    ASSERT_TRUE(table.Delete());
    table.OpenRecordSet("Product", 1);
    ASSERT_TRUE(table.SeekRecord("PrimaryKey", "-7"));
    ASSERT_TRUE(table.Delete());
    EXPECT_EQ(rows("SELECT ProductID FROM Product"), QStringList({"5"}));

    const QStringList lines = undoLines();
    // Names, values (spanning lines where the notes break), names, values, and the final end.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QString("ProductID,Name,Notes,Price,Bought,Favourite,Status"));
    // The first break in the notes is logged as <r> and a line feed, which undoLines does not
    // split at; the second is still a CRLF, so "three" opens lines[2]. Numbers keep a place for
    // the sign, hence " 12" here but "-7" below.
    EXPECT_TRUE(lines[1].startsWith(" 12,'Milk','line one<r>\nline two")) << lines[1].toStdString();
    EXPECT_EQ(lines[2].left(8), QString("three', "));
    EXPECT_TRUE(lines[2].contains(",'T',")) << lines[2].toStdString();
    // The date stored from 12/01/2026 is logged without leading zeros.
    EXPECT_TRUE(lines[2].contains(", 2.5,12/1/2026,")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], lines[0]);
    EXPECT_TRUE(lines[4].startsWith("-7,'O'Brien's Tea', 4,'',")) << lines[4].toStdString();
    // The undo file holds the deleted data, so neither the group nor others may read it.
    const QFile::Permissions p = QFileInfo(gUndoFolder + "Product").permissions();
    EXPECT_EQ(p & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// The rows come as -7, 5, 12. Stepping off either end returns false and leaves no current row, and
// from there the opposite move does not bring one back: First after running past 12 stays at the
// end. Such misses are silent.
TEST_F(TableObject, MovesReportWhetherARowIsCurrent)
{
    ASSERT_TRUE(table.ExecuteSQL("select * from Product order by ProductID"));
    EXPECT_TRUE(table.MoveRecord("First"));
    EXPECT_FALSE(table.MoveRecord("Prev"));
    EXPECT_FALSE(table.MoveRecord("Prev"));  // before the first row: no move
    EXPECT_TRUE(table.MoveRecord("Last"));
    EXPECT_EQ(table.GetField("ProductID").toInt(), 12);
    EXPECT_FALSE(table.MoveRecord("Next"));
    EXPECT_FALSE(table.MoveRecord("First"));  // at the end: First does nothing
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Direction words are matched with their case, so "first" is unknown and raises a warning.
    EXPECT_FALSE(table.MoveRecord("first"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QString("Warning"));
    EXPECT_EQ(boxes.lastText(), QString("Wrong Move Direction first occurred in Product. "));
    // FindRecord also returns false for an unknown direction but shows nothing, so the count stays
    // at 1.
    EXPECT_FALSE(table.FindRecord("Onwards", "Name = 'Milk'"));
    EXPECT_EQ(boxes.shown().size(), 1);

    // The set was left past its end, so it is opened anew before the search.
    ASSERT_TRUE(table.ExecuteSQL("select * from Product order by ProductID"));
    EXPECT_TRUE(table.FindRecord("First", "Name = 'MILK'"));
    EXPECT_EQ(table.GetField("ProductID").toInt(), 12);
    EXPECT_FALSE(table.FindRecord("First", "Name = 'Bread'"));
    EXPECT_FALSE(table.MoveRecord("First"));  // a failed find makes every move report false
}

// The 3 rows of the fixture and 7 more make 10. A set from ExecuteSQL knows only the rows reached
// so far, so move to the last row before relying on its count. A set from OpenRecordSet has the
// full count at once.
TEST_F(TableObject, RecordCountOfASnapshotCountsRowsVisited)
{
    for (int i = 100; i < 107; ++i) run(QString("INSERT INTO Product (ProductID, Name) VALUES (%1, 'p%1')").arg(i));
    ASSERT_TRUE(table.ExecuteSQL("select * from Product"));
    EXPECT_LT(table.RecordCount(), 10);
    table.MoveRecord("Last");
    EXPECT_EQ(table.RecordCount(), 10);
    table.OpenRecordSet("Product", 1);
    EXPECT_EQ(table.RecordCount(), 10);
}

// A Null currency or date reads as 0, a Null memo or bit as empty text, so the caller cannot tell
// Null from a stored zero. An unknown field is different: it gives an invalid QVariant and a
// message.
TEST_F(TableObject, NullsReadAsZeroOrEmptyByFieldType)
{
    ASSERT_TRUE(table.GetRecord("ProductID", "5"));
    EXPECT_EQ(table.GetField("Price"), QVariant(0));
    EXPECT_EQ(table.GetField("Bought"), QVariant(0));
    EXPECT_EQ(table.GetField("Notes"), QVariant(QString()));
    EXPECT_EQ(table.GetField("Favourite"), QVariant(QString()));
    EXPECT_FALSE(table.GetField("Nope").isValid());
    EXPECT_TRUE(boxes.lastText().contains("occurred in GetField. Product Nope")) << boxes.lastText().toStdString();
}

TEST_F(TableObject, CountsSumsAndSummaries)
{
    // Rows 12 (2.5) and -7 (4) match; the Null price of row 5 fails the comparison and is not
    // counted.
    EXPECT_EQ(table.GetCount("Product", "Price > 1"), 2);
    EXPECT_EQ(table.GetSum("Product", "Price", "Price > 3"), 4.0);
    // A sum over no rows is Null in SQL, but the caller gets 0.0, both here and on an emptied
    // table.
    EXPECT_EQ(table.GetSum("Product", "Price", "Price > 100"), 0.0);
    run("DELETE FROM Product");
    EXPECT_EQ(table.GetSum("Product", "Price", ""), 0.0);

    run("CREATE TABLE Tally (TallyID COUNTER PRIMARY KEY, Name TEXT(20), N LONG)");
    run("INSERT INTO Tally (Name, N) VALUES ('Milk', 3)");
    run("INSERT INTO Tally (Name, N) VALUES ('2003', 5)");
    // A comma joins the fields of a row and a comma with a blank joins the rows. The name 2003
    // looks like a number and must still come out as it was stored.
    EXPECT_EQ(table.GetSummary("select Name, N as Count from Tally order by TallyID"), QString("Milk,3, 2003,5"));
    EXPECT_EQ(table.GetSummary("select Name, N as Count from Tally where N > 10"), QString());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(TableObject, FieldTypeIsExactAboutTheName)
{
    EXPECT_EQ(table.FieldType("Name"), QVariant(qint16(dbText)));
    EXPECT_EQ(table.FieldType("Notes"), QVariant(qint16(dbMemo)));
    EXPECT_EQ(table.FieldType("Price"), QVariant(qint16(dbCurrency)));
    EXPECT_EQ(table.FieldType("Bought"), QVariant(qint16(dbDate)));
    EXPECT_EQ(table.FieldType("Favourite"), QVariant(qint16(dbBoolean)));
    EXPECT_EQ(table.FieldType("ProductID"), QVariant(qint16(dbLong)));
    // Unlike values in a name lookup, the column name must match in case.
    EXPECT_FALSE(table.FieldType("name").isValid());
    run("DELETE FROM Product");
    // The column still exists, but with no row left the answer is invalid, so an invalid result
    // does not prove that a column is missing.
    EXPECT_FALSE(table.FieldType("Name").isValid());
}

// MarkDeletion overwrites the status and ResetDeletion clears a D to empty; the earlier letter is
// not kept. Row 5 goes from C to D to empty, while the T of row 12 stays.
TEST_F(TableObject, DeletionMarks)
{
    EXPECT_TRUE(table.MarkDeletion(5).toBool());
    EXPECT_TRUE(table.ResetDeletion(12).toBool());  // 12 carries T, not D: unchanged
    EXPECT_EQ(rows("SELECT ProductID, Status FROM Product ORDER BY ProductID"), QStringList({"-7|", "5|D", "12|T"}));
    EXPECT_TRUE(table.MarkDeletion(-7).toBool());
    EXPECT_TRUE(table.ResetDeletion(5).toBool());
    EXPECT_TRUE(table.RemoveDeletedItem("ProductID < 0").toBool());
    EXPECT_TRUE(table.RemoveDeletedItem("ProductID < 0").toBool());  // nothing left to match
    EXPECT_EQ(rows("SELECT ProductID, Status FROM Product ORDER BY ProductID"), QStringList({"5|", "12|T"}));
}

// SeekRecord raises a box when the key is missing, whereas IDExists answers either way without
// one. Use IDExists where a missing row is expected.
TEST_F(TableObject, SeekMissReportsOnce)
{
    table.OpenRecordSet("Product", 1);
    EXPECT_FALSE(table.SeekRecord("PrimaryKey", "99"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(), QString(" occurred in Record is not found with key 99. "));
    EXPECT_TRUE(table.IDExists(12));
    EXPECT_FALSE(table.IDExists(99));
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(TableObject, ValueChecks)
{
    struct Case { const char* name; bool ok; QString box; };
    // All the checks run while the array below is being filled, before the loop starts. The box
    // text is therefore taken and cleared after each call; otherwise a passing check would pick up
    // the message of the one before.
    auto check = [&](bool result) {
        Case c{"", result, boxes.shown().isEmpty() ? QString() : boxes.lastText()};
        boxes.clear();
        return c;
    };
    // The limit is inclusive: 8 characters pass at a maximum of 8 and 9 do not, whatever the
    // wording of the message suggests. A maximum of 0 means no limit. 31/02/2026 is no date in
    // either order of day and month, while 12/31/2026 passes with the month first.
    const struct { const char* name; Case got; bool ok; const char* box; } cases[] = {
        {"number text", check(table.IsValidNumeric("12.5", "Price", false)), true, ""},
        {"empty is no number", check(table.IsValidNumeric("", "Price", false)), false, "Price is not numeric "},
        {"zero refused", check(table.IsValidNumeric(0, "Price", false)), false, "Price is zero "},
        {"zero allowed", check(table.IsValidNumeric(0, "Price", true)), true, ""},
        {"blanks are empty", check(table.IsValidString("   ", 8, "Name", false)), false, "Name is empty "},
        {"blank allowed", check(table.IsValidString("", 8, "Name", true)), true, ""},
        {"exactly the maximum", check(table.IsValidString("12345678", 8, "Name", false)), true, ""},
        {"one over", check(table.IsValidString("123456789", 8, "Name", false)), false, "Name is not less than  8"},
        {"memo has no limit", check(table.IsValidString(QString(5000, 'x'), 0, "Notes", false)), true, ""},
        {"empty date allowed", check(table.IsValidDate("", "Bought", true)), true, ""},
        {"empty date refused", check(table.IsValidDate("", "Bought", false)), false, "Bought is empty "},
        {"no such day", check(table.IsValidDate("31/02/2026", "Bought", false)), false, "Bought is not Date "},
        {"a date", check(table.IsValidDate("12/31/2026", "Bought", false)), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.ok, c.ok);
        EXPECT_EQ(c.got.box, QString(c.box));
    }
}

// GetLastID leaves its record set open on the row it found, in falling key order: 104, then 103,
// down to -7. A lookup thus replaces the set the object held before. The count of 8 is the 3
// fixture rows plus 5, complete because Last has been visited.
TEST_F(TableObject, ALookupCanStillBeWalked)
{
    for (int i = 100; i < 105; ++i) run(QString("INSERT INTO Product (ProductID, Name) VALUES (%1, 'p%1')").arg(i));
    EXPECT_EQ(table.GetLastID("Product"), 104);
    EXPECT_TRUE(table.MoveRecord("Next"));
    EXPECT_EQ(table.GetField("ProductID").toInt(), 103);
    EXPECT_TRUE(table.MoveRecord("Last"));
    EXPECT_EQ(table.GetField("ProductID").toInt(), -7);
    EXPECT_EQ(table.RecordCount(), 8);
}
