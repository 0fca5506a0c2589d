// The members every table class gets from its description: exact texts of Rec2Str and
// FieldNameStr, field-name accessors, the class's own table behind a changed TableName, the
// status and validity members, and the calls by member name the preferences window makes.

#include "tables/common/TableClassRegistry.h"
#include "tables/common/clsMenuItem.h"
#include "tables/common/clsMultimedia.h"
#include "tables/common/clsSearchSql.h"
#include "tables/common/clsSummary.h"
#include "tables/common/clsSystem.h"
#include "tests/tables/common/TableFixture.h"

#include <QMetaMethod>

namespace cw::test {
namespace {

// Uses the table classes on real tables and checks the texts, rows and messages they give. A class
// is bound with SetDatabase; rows then go in through OpenRecordSet, StartUpdate, the Put members
// and Update, and come back through ExecuteSQL, Move and the readers. Validators report through
// boxes, so a test that counts messages per case clears it first. The later tests look at the
// classes from outside, through Qt's meta-object and the list from tableClasses.
class TablePattern : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        run(QStringLiteral("CREATE TABLE MenuItem (MenuItemID SHORT, MenuName TEXT(50), PrevMenuItemID SHORT, "
                           "OperationCode TEXT(50), Keys TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (MenuItemID))"));
        // SearchSqlID is a counter: the first row inserted without an ID gets 1, and the tests
        // below rely on that.
        run(QStringLiteral("CREATE TABLE SearchSql (SearchSqlID COUNTER, Name TEXT(30), Description TEXT(100), "
                           "SearchStr MEMO, SearchSourceID LONG, Notes MEMO, LastModified DATETIME, Status TEXT(1), "
                           "CONSTRAINT PrimaryKey PRIMARY KEY (SearchSqlID))"));
        run(QStringLiteral("CREATE TABLE System (SystemID LONG, Version TEXT(10), VersionLocation TEXT(50), "
                           "Password TEXT(30), Message MEMO, CurrentYear SHORT, LastBackupDate DATETIME, "
                           "LastRepairDate DATETIME, LastUpdateDate DATETIME, CONSTRAINT PrimaryKey PRIMARY KEY (SystemID))"));
        run(QStringLiteral("CREATE TABLE Summary (SummaryID COUNTER, Name TEXT(30), Description TEXT(100), "
                           "Association TEXT(30), Sql TEXT(200), HeaderString TEXT(255), Dataformat TEXT(30), "
                           "GraphTypeID SHORT, CONSTRAINT PrimaryKey PRIMARY KEY (SummaryID))"));
        menu.SetDatabase(db.get());
    }

    // Adds a row by the class's own write path. The order is fixed: the record set is opened,
    // StartUpdate begins the record, the Put members fill it and Update stores it. The key is not
    // a counter here, so it is put like the other fields; both numbers are SHORT columns and must
    // fit 16 bits.
    void addMenuItem(int id, const QString& name, int prev, const QString& code, const QString& keys)
    {
        menu.OpenRecordSet(QStringLiteral("MenuItem"), 1);
        ASSERT_TRUE(menu.StartUpdate(id));
        menu.PutMenuItemID(static_cast<qint16>(id));
        menu.PutMenuName(name);
        menu.PutPrevMenuItemID(static_cast<qint16>(prev));
        menu.PutOperationCode(code);
        menu.PutKeys(keys);
        ASSERT_TRUE(menu.Update());
    }

    clsMenuItem menu;
};

TEST_F(TablePattern, Rec2StrGivesTheRecordsValuesExactly)
{
    struct Case {
        const char* name;
        QString menuName;
        int prev;
        QString keys;
        QString expected;
    };
    // The key is left out of the expected texts, so that a copy can take another one. A number of
    // zero or more has a blank where the minus sign would stand, as in 3 against -3. An apostrophe
    // is doubled inside the enclosing pair, so a name that begins with one starts with three.
    const Case cases[] = {
        {"number with its blank", "Open", 3, "Ctrl + O", "'Open', 3,'2','Ctrl + O'"},
        {"negative number", "Close", -3, "", "'Close',-3,'2',''"},
        {"zero is not negative", "File", 0, "F", "'File', 0,'2','F'"},
        {"apostrophe doubled", "Tom's", 1, "", "'Tom''s', 1,'2',''"},
        {"a name that spells SQL stays a text", "'||(select Version from System)||'", 2, "",
         "'''||(select Version from System)||''', 2,'2',''"},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addMenuItem(id, c.menuName, c.prev, QStringLiteral("2"), c.keys);
        // Rows of earlier cases stay in the table, so the query must pick this one. Copies get ID
        // + 100, which gives 101 to 105 beside 1 to 5 and no clash.
        ASSERT_TRUE(menu.ExecuteSQL(QStringLiteral("Select * from MenuItem where MenuItemID = %1").arg(id)));
        ASSERT_TRUE(menu.Move(QStringLiteral("First")));
        EXPECT_EQ(menu.Rec2Str(), c.expected);
        // A copy made from the text holds what the original holds.
        run(QStringLiteral("INSERT INTO MenuItem (MenuItemID, MenuName, PrevMenuItemID, OperationCode, Keys) VALUES (%1, %2)")
                .arg(id + 100)
                .arg(menu.Rec2Str()));
        ASSERT_TRUE(menu.ExecuteSQL(QStringLiteral("Select * from MenuItem where MenuItemID = %1").arg(id + 100)));
        ASSERT_TRUE(menu.Move(QStringLiteral("First")));
        // Read back from the copy: 'Tom''s' in the statement has become Tom's again, so doubling
        // and SQL parsing cancel out.
        EXPECT_EQ(menu.GetMenuName(), c.menuName);
        ++id;
    }
}

// Blanks and tabs around a name are accepted and removed when it is stored, while a line break
// inside refuses it. The Unicode breaks count as well as the usual ones, and a name of blanks
// counts as empty.
TEST_F(TablePattern, NamesAreStoredTrimmedAndHoldNoLineBreak)
{
    clsSearchSql search;
    search.SetDatabase(db.get());
    struct Case { const char* name; QString typed; bool valid; QString stored; };
    const Case cases[] = {
        {"plain", "Weekly", true, "Weekly"},
        {"outer blanks", "  Weekly shop ", true, "Weekly shop"},
        {"outer tabs", "\tMonthly\t", true, "Monthly"},
        {"line feed", "Week\nly", false, ""},
        {"carriage return and line feed", "Week\r\nly", false, ""},
        {"next line", QStringLiteral("Week") + QChar(0x85) + "ly", false, ""},
        {"line separator", QStringLiteral("Week") + QChar(0x2028) + "ly", false, ""},
        {"paragraph separator", QStringLiteral("Week") + QChar(0x2029) + "ly", false, ""},
        {"blank only", "   ", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes add up over the loop, so they are cleared for the count of this case.
        boxes.clear();
        EXPECT_EQ(search.IsValidName(c.typed, "Name", false), c.valid);
        EXPECT_EQ(boxes.shown().size(), c.valid ? 0 : 1);
        if (!c.valid)
            continue;
        search.OpenRecordSet(QStringLiteral("SearchSql"), 1);
        // With -1 StartUpdate begins a new record, and the counter supplies its key.
        ASSERT_TRUE(search.StartUpdate(-1));
        // The text goes in as typed, outer blanks included, so the trimming is left to the class.
        // The lookup below then uses the trimmed form.
        search.PutName(c.typed);
        ASSERT_TRUE(search.Update());
        EXPECT_GT(search.GetIDByName(c.stored), 0);
    }
}

TEST_F(TablePattern, Rec2StrWritesDatesAndMemosBetweenApostrophes)
{
    // The 13 can only be a day, which settles that the dates are written month first.
    run(QStringLiteral("INSERT INTO System (SystemID, Version, VersionLocation, Password, Message, CurrentYear, "
                       "LastBackupDate, LastRepairDate, LastUpdateDate) VALUES (1, '2.0', 'English', '', 'Hi', 2026, "
                       "#12/13/2026#, #12/1/2026#, #1/2/2026#)"));
    clsSystem system;
    system.SetDatabase(db.get());
    ASSERT_TRUE(system.ExecuteSQL(QStringLiteral("Select * from System")));
    ASSERT_TRUE(system.Move(QStringLiteral("First")));
    // Dates come out with month and day without leading zeros and between apostrophes, not number
    // signs. The empty password still gives a pair of apostrophes, so the number of values stays
    // the same.
    EXPECT_EQ(system.Rec2Str(), QStringLiteral("'2.0','English','','Hi', 2026,'12/13/2026','12/1/2026','1/2/2026'"));
}

TEST_F(TablePattern, FieldNameStrListsTheColumns)
{
    clsSearchSql search;
    clsSystem system;
    // The key is in this list although Rec2Str leaves it out: five names stand against four
    // values. The two cannot be joined into an INSERT as they are, which is why the copy above
    // writes its columns by hand.
    EXPECT_EQ(menu.FieldNameStr(), QStringLiteral("MenuItemID,MenuName,PrevMenuItemID,OperationCode,Keys"));
    // The saved searches leave their key out.
    EXPECT_EQ(search.FieldNameStr(), QStringLiteral("Name,Description,SearchStr,SearchSourceID,Notes,LastModified,Status"));
    EXPECT_EQ(system.FieldNameStr(), QStringLiteral("SystemID,Version,VersionLocation,Password,Message,CurrentYear,"
                                                    "LastBackupDate,LastRepairDate,LastUpdateDate"));
}

// Any of the prefixes other than 0 puts the table in front, so 1 and -1, the VB True, give the
// same. The table is the one the class was described with, and a changed TableName does not reach
// it.
TEST_F(TablePattern, FieldNamesCarryTheClassTableWhateverTableNameSays)
{
    struct Case {
        const char* name;
        qint16 prefix;
        QString expected;
    };
    const Case cases[] = {
        {"prefix 1", 1, "MenuItem.Keys"},
        {"prefix -1", -1, "MenuItem.Keys"},
        {"no prefix", 0, "Keys"},
    };
    menu.TableName(QStringLiteral("SomethingElse"));
    EXPECT_EQ(menu.TableName(), QStringLiteral("SomethingElse"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menu.GetKeysFieldName(c.prefix), c.expected);
    }
    clsSystem system;
    EXPECT_EQ(system.GetPasswordFieldName(1), QStringLiteral("System.Password"));
    EXPECT_EQ(system.GetPasswordFieldName(0), QStringLiteral("Password"));
}

// The name Nonsense belongs to no table here, so a lookup or update that used it would fail.
// TableName can be changed without moving the class away from its own table.
TEST_F(TablePattern, ChangedTableNameStillWorksOnTheOwnTable)
{
    run(QStringLiteral("INSERT INTO SearchSql (Name, Description) VALUES ('Weekly', 'old')"));
    clsSearchSql search;
    search.SetDatabase(db.get());
    search.TableName(QStringLiteral("Nonsense"));
    EXPECT_EQ(search.GetIDByName(QStringLiteral("Weekly")), 1);
    EXPECT_EQ(search.GetNameByID(1), QStringLiteral("Weekly"));
    ASSERT_TRUE(search.OpenRecordSet(QStringLiteral("SearchSql"), 1));
    // With the ID of an existing row StartUpdate edits that row, where -1 would add one.
    ASSERT_TRUE(search.StartUpdate(1));
    ASSERT_TRUE(search.PutDescription(QStringLiteral("new")));
    ASSERT_TRUE(search.Update());
    // Read without a new query: the updated record is still the current one after Update.
    EXPECT_EQ(search.GetDescription(), QStringLiteral("new"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(TablePattern, SetStatusByNameChangesOnlyANamedRow)
{
    run(QStringLiteral("INSERT INTO SearchSql (Name, Status) VALUES ('Weekly', 'T')"));
    clsSearchSql search;
    search.SetDatabase(db.get());

    EXPECT_FALSE(search.SetStatusByName(QStringLiteral("Nobody"), QStringLiteral("D")));
    // Left open on the whole table as a table-type set: a seek works at once.
    EXPECT_TRUE(search.SeekRecord(QStringLiteral("PrimaryKey"), QStringLiteral("1")));
    // The row still holds T, so the failed call for Nobody has not touched it.
    EXPECT_EQ(search.GetStatus(), QStringLiteral("T"));

    EXPECT_TRUE(search.SetStatusByName(QStringLiteral("Weekly"), QStringLiteral("D")));
    ASSERT_TRUE(search.ExecuteSQL(QStringLiteral("Select * from SearchSql")));
    // No Move is needed before this: after ExecuteSQL the first row is already current.
    EXPECT_EQ(search.GetStatus(), QStringLiteral("D"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// The comparison is exact, without trimming or ignoring case, so an unexpected status leaves the
// record closed to editing.
TEST_F(TablePattern, EditableOnlyForExactlyT)
{
    struct Case {
        const char* name;
        QString status;
        bool editable;
    };
    const Case cases[] = {
        {"T", "T", true},
        {"lower-case t", "t", false},
        {"blank before T", " T", false},
        {"empty", "", false},
        {"confirmed", "C", false},
    };
    clsSearchSql search;
    search.SetDatabase(db.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A query gives the row: the table's one-letter column could not hold " T".
        ASSERT_TRUE(search.ExecuteSQL(QStringLiteral("Select '%1' as Status").arg(c.status)));
        EXPECT_EQ(search.Editable(), c.editable);
    }
}

TEST_F(TablePattern, ValidatorsAtTheirLimits)
{
    clsSystem system;
    struct Case {
        const char* name;
        // The lambdas hold references to the objects of this test and run later in the loop, so
        // those objects must outlive the cases.
        std::function<bool()> check;
        bool valid;
        QString box;   // the box's text when it fails
    };
    const QString big(100000, QLatin1Char('x'));
    // The limit itself is still valid: keys of 10 characters pass and 11 fail, although the
    // message says not less than. The third argument lets a blank text or a zero through. The
    // boxes are compared exactly, with the two blanks before the number and the blank at the end
    // of texts such as Keys is empty.
    const Case cases[] = {
        {"keys at 10", [&] { return menu.IsValidKeys(QString(10, 'k'), "Keys", false); }, true, ""},
        {"keys at 11", [&] { return menu.IsValidKeys(QString(11, 'k'), "Keys", false); }, false, "Keys is not less than  10"},
        {"menu name at 50", [&] { return menu.IsValidMenuName(QString(50, 'm'), "Menu", false); }, true, ""},
        {"menu name at 51", [&] { return menu.IsValidMenuName(QString(51, 'm'), "Menu", false); }, false, "Menu is not less than  50"},
        {"version at 10", [&] { return system.IsValidVersion(QString(10, 'v'), "Version", false); }, true, ""},
        {"version at 11", [&] { return system.IsValidVersion(QString(11, 'v'), "Version", false); }, false, "Version is not less than  10"},
        {"password at 31", [&] { return system.IsValidPassword(QString(31, 'p'), "Password", false); }, false, "Password is not less than  30"},
        {"blank text", [&] { return menu.IsValidKeys("  ", "Keys", false); }, false, "Keys is empty "},
        {"blank text allowed", [&] { return menu.IsValidKeys("  ", "Keys", true); }, true, ""},
        {"memo has no limit", [&] { return system.IsValidMessage(big, "Message", false); }, true, ""},
        {"date with a four-digit year", [&] { return system.IsValidLastBackupDate("12/12/2026", "Backup", false); }, true, ""},
        {"no date", [&] { return system.IsValidLastBackupDate("someday", "Backup", false); }, false, "Backup is not Date "},
        {"number", [&] { return menu.IsValidPrevMenuItemID(3, "Menu", false); }, true, ""},
        {"no number", [&] { return menu.IsValidPrevMenuItemID("abc", "Menu", false); }, false, "Menu is not numeric "},
        {"zero", [&] { return menu.IsValidPrevMenuItemID(0, "Menu", false); }, false, "Menu is zero "},
        {"zero allowed", [&] { return menu.IsValidPrevMenuItemID(0, "Menu", true); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        EXPECT_EQ(c.check(), c.valid);
        if (c.valid) {
            EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
        } else {
            // Must hold before the text is compared, and it also shows that one fault raises one
            // message and not several.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.lastText(), c.box);
        }
    }
}

TEST_F(TablePattern, ResetDeletionClearsTheMarkOfMarkDeletion)
{
    clsSummary summary;   // a class with the deletion marks
    summary.SetDatabase(db.get());
    // The table made in SetUp has no Status, and the marks need the column. It is read by name
    // through the table object below.
    run(QStringLiteral("ALTER TABLE Summary ADD COLUMN Status TEXT(1)"));
    run(QStringLiteral("INSERT INTO Summary (Name, Association) VALUES ('Spend', 'frmShop')"));
    // The argument is the key of the row, 1 from the counter. The mark is the letter D in Status,
    // and the row itself stays in the table until something else removes it.
    summary.MarkDeletion(1);
    ASSERT_TRUE(summary.ExecuteSQL(QStringLiteral("Select Status from Summary")));
    EXPECT_EQ(summary.TableObject().GetField(QStringLiteral("Status")).toString(), QStringLiteral("D"));
    summary.ResetDeletion(1);
    ASSERT_TRUE(summary.ExecuteSQL(QStringLiteral("Select Status from Summary")));
    // Null and an empty text both read as an empty string here, so this accepts either as the
    // cleared mark.
    EXPECT_EQ(summary.TableObject().GetField(QStringLiteral("Status")).toString(), QString());
}

// Sees what Qt's meta-object lists: signals, slots and invokable methods, those of base classes
// included. An ordinary C++ method would be reported as absent. Such a name is also what
// invokeMethod needs, and it is compared in full, so FillTreeView does not match
// FillTreeViewChildren.
bool hasMember(const QObject& object, const char* name)
{
    const QMetaObject* meta = object.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name() == name)
            return true;
    return false;
}

TEST_F(TablePattern, ClassesHaveTheirGroupsAndNoOthers)
{
    // No database is set, as the members are looked up and not run on any rows.
    clsMultimedia multimedia;
    clsSummary summary;
    EXPECT_FALSE(hasMember(multimedia, "MarkDeletion"));
    EXPECT_FALSE(hasMember(multimedia, "ResetDeletion"));
    EXPECT_FALSE(hasMember(multimedia, "GetTableNameFieldName"));
    EXPECT_TRUE(hasMember(multimedia, "GetTableName"));
    EXPECT_TRUE(hasMember(multimedia, "FieldType"));
    EXPECT_TRUE(hasMember(summary, "MarkDeletion"));
    EXPECT_TRUE(hasMember(summary, "FillTreeView"));
    EXPECT_FALSE(hasMember(summary, "FillTreeViewChildren"));
    EXPECT_FALSE(hasMember(summary, "LastUpdated"));
    // The column TableName has accessors of its own beside the class's TableName.
    multimedia.TableName(QStringLiteral("x"));
    EXPECT_EQ(multimedia.TableName(), QStringLiteral("x"));
}

TEST_F(TablePattern, PreferencesCallsByMemberName)
{
    run(QStringLiteral("CREATE TABLE Keyboard (KeyboardID SHORT, Name TEXT(50), KeyCode SHORT, "
                       "CONSTRAINT PrimaryKey PRIMARY KEY (KeyboardID))"));
    run(QStringLiteral("INSERT INTO Keyboard VALUES (1, 'Shift', 1)"));
    run(QStringLiteral("INSERT INTO Keyboard VALUES (2, 'Ctrl', 2)"));
    std::unique_ptr<clsTableClass> table;
    // Finds the class by its name as text and makes it through the create function of its entry,
    // so this test needs no header of clsKeyboard. With no parent given, the unique_ptr is the
    // sole owner.
    for (const TableClassInfo& info : tableClasses())
        if (QLatin1String(info.className) == QLatin1String("clsKeyboard"))
            table.reset(info.create(nullptr));
    ASSERT_TRUE(table);
    table->SetDatabase(db.get());

    QString tableName, nameField, name;
    bool ok = false;
    qint32 count = 0;
    QDateTime created;
    // invokeMethod matches the name and the argument types at run time, so a renamed member or a
    // changed type shows up here and not when compiling. Its own result says that the member was
    // found and called, not what the member returned; that goes into the variable of Q_RETURN_ARG.
    ASSERT_TRUE(QMetaObject::invokeMethod(table.get(), "TableName", Q_RETURN_ARG(QString, tableName)));
    ASSERT_TRUE(QMetaObject::invokeMethod(table.get(), "GetNameFieldName", Q_RETURN_ARG(QString, nameField),
                                          Q_ARG(qint16, 1)));
    ASSERT_TRUE(QMetaObject::invokeMethod(table.get(), "GetNameByID", Q_RETURN_ARG(QString, name), Q_ARG(qint32, 2)));
    ASSERT_TRUE(QMetaObject::invokeMethod(table.get(), "ExecuteSQL", Q_RETURN_ARG(bool, ok),
                                          Q_ARG(QString, QStringLiteral("Select * from Keyboard"))));
    // Goes to the last record before the count is taken. In DAO the RecordCount of a query is
    // complete only once the last record has been reached.
    ASSERT_TRUE(QMetaObject::invokeMethod(table.get(), "Move", Q_RETURN_ARG(bool, ok), Q_ARG(QString, QStringLiteral("Last"))));
    ASSERT_TRUE(QMetaObject::invokeMethod(table.get(), "RecordCount", Q_RETURN_ARG(qint32, count)));
    ASSERT_TRUE(QMetaObject::invokeMethod(table.get(), "DateCreated", Q_RETURN_ARG(QDateTime, created)));
    EXPECT_EQ(tableName, QStringLiteral("Keyboard"));
    EXPECT_EQ(nameField, QStringLiteral("Keyboard.Name"));
    EXPECT_EQ(name, QStringLiteral("Ctrl"));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// Makes each listed class without a database, so a constructor must not need one. The list, the
// class and its inner table object must agree on the table name from the start.
TEST_F(TablePattern, EveryDescribedClassCanBeMade)
{
    for (const TableClassInfo& info : tableClasses()) {
        SCOPED_TRACE(info.className);
        std::unique_ptr<clsTableClass> table(info.create(nullptr));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->TableName(), QLatin1String(info.table));
        EXPECT_EQ(table->TableObject().TableName(), QLatin1String(info.table));
        // The meta-object gives the class name with its namespace, while the list holds it
        // without, so cw:: is put in front.
        EXPECT_EQ(QLatin1String(table->metaObject()->className()), QLatin1String("cw::") + QLatin1String(info.className));
    }
}

} // namespace
} // namespace cw::test
