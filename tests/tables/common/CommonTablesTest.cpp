// The common tables on a household made by the schema module: the message catalogue, saved
// searches kept and read back, a window's own summary rows, and the settings record.

#include "tables/common/clsMessage.h"
#include "tables/common/clsSearchSql.h"
#include "tables/common/clsSummary.h"
#include "tables/common/clsSystem.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace cw {
namespace {

using schema::DatabaseKind;

// GoogleTest builds a new fixture for each test, so the tests share no household and no recorded
// boxes. The scripted service keeps the message boxes that would have been shown, which lets a
// test demand that a lookup or a save stayed silent.
class CommonTables : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running on a household that was not made.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    testdb::TestHousehold home;
    test::ScriptedMessageService boxes;
};

TEST_F(CommonTables, MessagesByNumberFromTheBoundDatabase)
{
    // Number 9001 stands in both databases with different texts, so a lookup that ignored the
    // bound database would give the wrong one. The Null text of 9002 has to read as an empty
    // string.
    home.insert(DatabaseKind::Product, "Message", "MessageID,MessageType,Message",
                {"9001, 'AddTo', 'Add %s to %s?'", "9002, 'Blank', Null"});
    home.insert(DatabaseKind::Ledger, "Message", "MessageID,MessageType,Message", {"9001, 'AddTo', 'Post %s'"});
    clsMessage product, ledger;
    product.SetDatabase(&home.product());
    ledger.SetDatabase(&home.ledger());

    EXPECT_EQ(product.GetMessageOnly(QStringLiteral("9001")), QStringLiteral("Add %s to %s?"));
    EXPECT_EQ(ledger.GetMessageOnly(QStringLiteral("9001")), QStringLiteral("Post %s"));
    EXPECT_EQ(product.GetMessageOnly(QStringLiteral("9002")), QString());
    // The arguments count from 1: element 0 fills no placeholder, "Milk" fills the first %s and
    // "Shop A" the second. When there are fewer arguments than placeholders, as in the lookup by
    // type that follows, the last one is used again.
    EXPECT_EQ(product.GetMessageByID(9001, {"", "Milk", "Shop A"}), QStringLiteral("Add Milk to Shop A?"));
    // By type in the record set the last lookup left open.
    EXPECT_EQ(product.GetMessageByType(QStringLiteral("AddTo"), {"", "Bread"}), QStringLiteral("Add Bread to Bread?"));
    // Both calls return false on a clsMessage although the table and message 9001 exist, and they
    // do so without a box, as the check after them shows.
    EXPECT_FALSE(product.ExecuteSQL(QStringLiteral("Select * from Message")));
    EXPECT_FALSE(product.Find(QStringLiteral("First"), QStringLiteral("MessageID = 9001")));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();

    // A number the table lacks reads "", after the seek's box.
    EXPECT_EQ(product.GetMessageOnly(QStringLiteral("9999")), QString());
    // No box had been shown up to the lookup above, so this one comes from it. The assertion stops
    // here if there is none, before its text is read.
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("Record is not found with key 9999"))) << boxes.lastText().toStdString();
}

TEST_F(CommonTables, SavedSearchComesBackAsSaved)
{
    // Quotes, asterisks, a comparison sign and a semicolon inside the texts check that the
    // encoding keeps them apart from its own marks, and the differing numbers that each stays with
    // its text.
    const QList<clsSearchSql::HistoryEntry> history = {
        {"Name Like '*milk*'", 0}, {"Price < 3; cheap", 1}, {"Shop = 'Corner'", 2}};
    clsSearchSql search;
    search.SetDatabase(&home.product());

    // The key is looked up by name first, so a second save under the same name edits the first
    // one's row. A failed ASSERT leaves only this lambda; the transaction then goes out of scope
    // without its commit, and nothing of that save is kept.
    auto save = [&](const QString& name, const QString& description) {
        const qint32 key = search.GetIDByName(name);
        Transaction transaction{&home.product()};
        search.OpenRecordSet(search.TableName(), 1);
        ASSERT_TRUE(search.StartUpdate(key));
        search.PutName(name);
        search.PutDescription(description);
        search.PutSearchSourceID(2);
        search.PutLastModified(QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
        search.PutSearchStr(clsSearchSql::EncodeHistory(history));
        search.PutNotes(QStringLiteral("{\\rtf1 notes}"));
        ASSERT_TRUE(search.Update());
        transaction.commit();
    };
    save(QStringLiteral("Weekly milk"), QStringLiteral("first"));
    save(QStringLiteral("Weekly milk"), QStringLiteral("second"));   // the same name replaces the row

    // A second object does the reading, so the values come from the table and not from what the
    // writing object still holds.
    clsSearchSql reader;
    reader.SetDatabase(&home.product());
    const qint32 key = reader.GetIDByName(QStringLiteral("Weekly milk"));
    ASSERT_GT(key, 0);
    // The seek goes through an index of the table, so the table has to be opened before it.
    reader.OpenRecordSet(reader.TableName(), 1);
    ASSERT_TRUE(reader.SeekRecord(QStringLiteral("PrimaryKey"), QString::number(key)));
    EXPECT_EQ(clsSearchSql::DecodeHistory(reader.GetSearchStr()), history);
    EXPECT_EQ(reader.GetDescription(), QStringLiteral("second"));
    EXPECT_EQ(reader.GetSearchSourceID(), 2);
    EXPECT_EQ(reader.GetLastModified().date(), QDate(2026, 12, 13));
    // Reading "second" back would not rule out a leftover first row; the count of 1 does.
    EXPECT_EQ(reader.TableObject().GetCount(QStringLiteral("SearchSql"), QStringLiteral("Name = 'Weekly milk'")), 1);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(CommonTables, SummaryRowsOfTheWindowItself)
{
    // The two rows share a name and differ in their window, so a lookup has to match both. For
    // frmProduct that gives "select 2"; for frmBudget there is no such row, and ReadGraph returns
    // false without a box.
    home.insert(DatabaseKind::Product, "Summary", "Name,Description,Association,Sql,HeaderString,Dataformat,GraphTypeID",
                {"'Zz spend', 'Shop ?', 'frmShop', 'select 1', 'A,B', '0', 1",
                 "'Zz spend', 'Product ?', 'frmProduct', 'select 2', 'C,D', '$0.00', 2"});
    clsSummary summary;
    summary.SetDatabase(&home.product());

    ASSERT_TRUE(summary.ReadGraph(QStringLiteral("frmProduct"), QStringLiteral("Zz spend")));
    EXPECT_EQ(summary.GetAssociation(), QStringLiteral("frmProduct"));
    EXPECT_EQ(summary.GetSql(), QStringLiteral("select 2"));
    EXPECT_FALSE(summary.ReadGraph(QStringLiteral("frmBudget"), QStringLiteral("Zz spend")));

    // The combo box takes the name as an item's text and SummaryID as its data. Reading the row
    // back by that data shows that the list for frmShop offered the shop's row and not the
    // product's of the same name.
    QComboBox list;
    summary.FillList(&list, clsSummary::ListSql(QStringLiteral("frmShop")), QStringLiteral("SummaryID"),
                     QStringLiteral("Name"));
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.itemText(i);
    EXPECT_TRUE(names.contains(QStringLiteral("Zz spend")));
    // If the name were missing, indexOf would give -1, the data would be empty and the key 0; the
    // checks around this line report that case.
    const qint32 shopRow = list.itemData(names.indexOf(QStringLiteral("Zz spend"))).toInt();
    ASSERT_TRUE(summary.ReadSummary(shopRow));
    EXPECT_EQ(summary.GetAssociation(), QStringLiteral("frmShop"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(CommonTables, PasswordWrittenTwiceKeepsTheSecondAndNothingElse)
{
    // Works with a new object each time, as separate windows would. The key is read while the
    // selected record is current, and only then is the table opened for the update, which needs
    // that key to find its row.
    auto writePassword = [&](const QString& password) {
        clsSystem system;
        system.SetDatabase(&home.product());
        ASSERT_TRUE(system.ExecuteSQL(QStringLiteral("Select * from System")));
        ASSERT_TRUE(system.Move(QStringLiteral("First")));
        const qint32 key = system.GetSystemID();
        system.OpenRecordSet(system.TableName(), 1);
        ASSERT_TRUE(system.StartUpdate(key));
        system.PutPassword(password);
        ASSERT_TRUE(system.Update());
    };
    // Version and year are noted before the writes, so the test compares with whatever the
    // household was set up with and needs no fixed values.
    clsSystem before;
    before.SetDatabase(&home.product());
    ASSERT_TRUE(before.ExecuteSQL(QStringLiteral("Select * from System")));
    const QString version = before.GetVersion();
    const qint16 year = before.GetCurrentYear();

    writePassword(QStringLiteral("first"));
    writePassword(QStringLiteral("second"));

    clsSystem after;
    after.SetDatabase(&home.product());
    ASSERT_TRUE(after.ExecuteSQL(QStringLiteral("Select * from System")));
    EXPECT_EQ(after.GetPassword(), QStringLiteral("second"));
    EXPECT_EQ(after.GetVersion(), version);
    EXPECT_EQ(after.GetCurrentYear(), year);
    // Still one record: both saves edited the existing settings row and added none.
    EXPECT_EQ(after.RecordCount(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

} // namespace
} // namespace cw
