/*
 * Checks what the database object tells about its tables, how it makes them from lists of names
 * and types, and how record sets move over them and change them. Each test creates its own tables
 * in the fixture's database, so none relies on another. Table-type sets follow a chosen index,
 * sets opened from a statement are read-only, and dynasets write back.
 */
#include "tests/data/DataFixture.h"

#include <QDateTime>

using namespace cw;
using cw::test::DataFixture;

class TableDefs : public DataFixture {};

TEST_F(TableDefs, TablesKnowWhenTheyWereMadeAndChanged)
{
    // One second of slack allows for a stamp kept in whole seconds: made at 10:00:00.7 and stored
    // as 10:00:00, it still lies after 09:59:59.7.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    run("CREATE TABLE Shop (ShopID COUNTER PRIMARY KEY, Name TEXT(50))");
    const QDateTime created = db->DateCreated("Shop").toDateTime();
    EXPECT_GE(created, before);
    EXPECT_EQ(db->LastUpdated("shop").toDateTime(), created);
    run("CREATE VIEW qryShop AS SELECT Name FROM Shop");
    // A saved query has no table dates; the failure reaches the caller.
    EXPECT_THROW(db->LastUpdated("qryShop"), DataError);
    EXPECT_THROW(db->DateCreated("Nowhere"), DataError);
}

TEST_F(TableDefs, ExistenceIgnoresCaseAndDroppingAnswersFalse)
{
    run("CREATE TABLE Work (WorkID LONG, Qty DOUBLE)");
    EXPECT_TRUE(db->TableExists("Work"));
    EXPECT_TRUE(db->TableExists("WORK"));
    EXPECT_FALSE(db->TableExists("cw_tabledef"));
    // False is the answer on success; the next check shows the table gone. Failure is told by the
    // exception, as the second drop shows.
    EXPECT_FALSE(db->DeleteTable("Work"));
    EXPECT_FALSE(db->TableExists("Work"));
    EXPECT_THROW(db->DeleteTable("Work"), DataError);
}

TEST_F(TableDefs, BufferAndTypedDefinitions)
{
    // An empty name makes no column, so three entries give two text fields and Qty moves up to
    // place 1.
    db->CreateBufferDef("Buffer", {"Item", "", "Qty"});
    std::unique_ptr<Recordset> rs;
    db->OpenRecordSet("Buffer", rs, dbOpenTable);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(rs->FieldName(1), QString("Qty"));
    EXPECT_EQ(rs->FieldType(1), dbText);

    // The lists run side by side, and an empty name skips its place in each of them. Name, second
    // in the lists, becomes field 0 with type "10" and size 20.
    db->CreateTableDef("Typed", {"", "Name", "Qty", "When"}, {"", "10", "4", "8"}, {0, 20, 0, 0});
    db->OpenRecordSet("Typed", rs, dbOpenTable);
    ASSERT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->FieldType(0), dbText);
    EXPECT_EQ(rs->FieldSize(0), 20);
    EXPECT_EQ(rs->FieldType(1), dbLong);
    EXPECT_EQ(rs->FieldType(2), dbDate);
    // Made again over the old one.
    db->CreateBufferDef("Buffer", {"Only"});
    db->OpenRecordSet("Buffer", rs, dbOpenTable);
    EXPECT_EQ(rs->FieldCount(), 1);
}

TEST_F(TableDefs, TableTypeSetsSeekOnNamedIndexesAndWalkInTheirOrder)
{
    run("CREATE TABLE Unit (UnitID LONG, Name TEXT(20), CONSTRAINT PrimaryKey PRIMARY KEY (UnitID))");
    run("CREATE UNIQUE INDEX UnitName ON Unit (Name)");
    // Inserted in neither id nor name order, so the walk below can't come out right by chance.
    for (const char* v : {"(3, 'litre')", "(1, 'Kg')", "(2, 'gram')"}) run(QString("INSERT INTO Unit VALUES %1").arg(v));
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(db->OpenRecordSet("Unit", rs, dbOpenTable));
    rs->SetIndex("UnitName");
    // KG must find Kg, as the index ignores case.
    rs->Seek("=", {"KG"});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Field("UnitID").toInt(), 1);
    rs->MoveFirst();
    QStringList names;
    while (!rs->IsEOF()) {
        names.append(rs->Field("Name").toString());
        rs->MoveNext();
    }
    // Compared byte by byte, Kg would come before gram.
    EXPECT_EQ(names, QStringList({"gram", "Kg", "litre"}));
    rs->SetIndex("PrimaryKey");
    // With the index changed, the same set now seeks by number, and >= stops at the exact match,
    // 2.
    rs->Seek(">=", {2});
    EXPECT_EQ(rs->Field("Name").toString(), QString("gram"));
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_THROW(rs->SetIndex("NoSuchIndex"), DataError);
}

TEST_F(TableDefs, SnapshotsAreReadOnlyAndDynasetsWriteBack)
{
    run("CREATE TABLE Unit (UnitID COUNTER PRIMARY KEY, Name TEXT(20))");
    run("INSERT INTO Unit (Name) VALUES ('kg')");
    std::unique_ptr<Recordset> rs;
    // With no type given, a statement opens a snapshot.
    ASSERT_TRUE(db->OpenRecordSet("select * from Unit", rs));
    EXPECT_THROW(rs->Edit(), DataError);
    ASSERT_TRUE(db->OpenRecordSet("Unit", rs, dbOpenDynaset));
    rs->Edit();
    rs->SetField("Name", "kilogram");
    rs->Update();
    rs->AddNew();
    rs->SetField("Name", "gram");
    rs->Update();
    // Moves to the row just added by way of its bookmark, so the counter value it was given can be
    // read.
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Field("UnitID").toInt(), 2);
    EXPECT_EQ(rows("SELECT Name FROM Unit ORDER BY UnitID"), QStringList({"kilogram", "gram"}));
}
