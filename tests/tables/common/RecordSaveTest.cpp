// The save of a shown record below the windows: only the changed columns are written, and only
// where the row still holds what was read; a row another save moved meanwhile is left as it is,
// and the columns that moved are named.

#include "tables/common/mduRecordSave.h"
#include "tests/tables/common/TableFixture.h"

#include <QDateTime>

#include <memory>

namespace cw::test {
namespace {

using mduRecordSave::ColumnChange;
using mduRecordSave::UpdateResult;

class RecordSave : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        run(QStringLiteral("CREATE TABLE Shop (ShopID LONG, Name TEXT(30), Description TEXT(100), Address TEXT(30), "
                           "Notes MEMO, Qty SINGLE, LastModified DATETIME, CONSTRAINT PrimaryKey PRIMARY KEY (ShopID))"));
        run(QStringLiteral("INSERT INTO Shop (ShopID, Name, Description, Address, Notes, Qty) "
                           "VALUES (1, 'FreshMart', 'Groceries', NULL, NULL, 0.1)"));
        run(QStringLiteral("INSERT INTO Shop (ShopID, Name, Description) VALUES (2, 'Corner', 'Kiosk')"));
    }

    // The row as text, every column in its stored form ("<null>" for Null).
    QString row(int id)
    {
        std::unique_ptr<Recordset> rs;
        if (!db->OpenRecordSet(QStringLiteral("SELECT Name, Description, Address, Notes, Qty, LastModified FROM Shop "
                                              "WHERE ShopID=%1")
                                   .arg(id),
                               rs, 4))
            return QStringLiteral("<no row>");
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i)
            values << (rs->Field(i).isNull() ? QStringLiteral("<null>") : rs->Field(i).toString());
        return values.join(u'|');
    }

    UpdateResult update(int id, const QList<ColumnChange>& changes, const QList<QPair<QString, QVariant>>& own = {})
    {
        return mduRecordSave::UpdateChanged(*db, QStringLiteral("Shop"), QStringLiteral("ShopID"), id, changes, own);
    }
};

TEST_F(RecordSave, WritesTheChangedColumnsOnlyAndKeepsNulls)
{
    const QDateTime stamp(QDate(2026, 12, 17), QTime(8, 0));
    const QString qty = row(1).section(u'|', 4, 4);
    const UpdateResult r = update(1, {{"Description", "Groceries", "Groceries and more", dbText}}, {{"LastModified", stamp}});
    EXPECT_EQ(r.outcome, UpdateResult::Written);
    EXPECT_EQ(row(1).toStdString(), QStringLiteral("FreshMart|Groceries and more|<null>|<null>|%1|%2")
                                        .arg(qty, QVariant(stamp).toString())
                                        .toStdString());
    EXPECT_EQ(row(2).toStdString(), QStringLiteral("Corner|Kiosk|<null>|<null>|<null>|<null>").toStdString()) << "another row was written";
}

TEST_F(RecordSave, NothingChangedWritesNothing)
{
    const QString before = row(1);
    EXPECT_EQ(update(1, {}).outcome, UpdateResult::Unchanged);
    EXPECT_EQ(row(1).toStdString(), before.toStdString());
}

// A text read as Null is matched by a Null and by '' alike: neither is anything the person saw.
TEST_F(RecordSave, ATextReadAsNullIsWrittenOverNullOrEmpty)
{
    EXPECT_EQ(update(1, {{"Address", QString(), "1 High St", dbText}}).outcome, UpdateResult::Written);
    run(QStringLiteral("UPDATE Shop SET Address='' WHERE ShopID=2"));
    EXPECT_EQ(update(2, {{"Address", QVariant(), "2 Low Rd", dbText}}).outcome, UpdateResult::Written);
    EXPECT_EQ(row(1).section(u'|', 2, 2).toStdString(), "1 High St");
    EXPECT_EQ(row(2).section(u'|', 2, 2).toStdString(), "2 Low Rd");
}

// Another save stored a newer description meanwhile: nothing is written over it, not even the
// columns that did not move, and the moved column is named with what it holds now.
TEST_F(RecordSave, ARowMovedSinceItWasReadIsLeftAndTheMovedColumnNamed)
{
    run(QStringLiteral("UPDATE Shop SET Description='Groceries, newer' WHERE ShopID=1"));
    const QString before = row(1);
    const UpdateResult r = update(1, {{"Description", "Groceries", "Groceries typed", dbText},
                                      {"Address", QVariant(), "1 High St", dbText}},
                                  {{"LastModified", QDateTime(QDate(2026, 12, 17), QTime(8, 0))}});
    ASSERT_EQ(r.outcome, UpdateResult::Moved);
    ASSERT_EQ(r.moved.size(), 1);
    EXPECT_EQ(r.moved[0].column, QStringLiteral("Description"));
    EXPECT_EQ(r.moved[0].stored.toString(), QStringLiteral("Groceries, newer"));
    EXPECT_EQ(row(1).toStdString(), before.toStdString());
    const QString text = mduRecordSave::MovedMessage(QStringLiteral("FreshMart"), r.moved);
    EXPECT_TRUE(text.contains(QStringLiteral("Description now holds \"Groceries, newer\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nothing was saved"))) << text.toStdString();
}

TEST_F(RecordSave, ARowDeletedMeanwhileIsGone)
{
    run(QStringLiteral("DELETE FROM Shop WHERE ShopID=2"));
    EXPECT_EQ(update(2, {{"Description", "Kiosk", "Kiosk typed", dbText}}).outcome, UpdateResult::Gone);
    EXPECT_EQ(row(2).toStdString(), QStringLiteral("<no row>").toStdString());
}

// A single is compared as a single: the 0.1 a box shows is the 0.1 stored, not a move.
TEST_F(RecordSave, NumbersCompareAtTheirColumnsPrecision)
{
    EXPECT_EQ(update(1, {{"Qty", 0.1, 4.0, dbSingle}}).outcome, UpdateResult::Written);
    EXPECT_EQ(row(1).section(u'|', 4, 4).toStdString(), "4");
    struct Case { const char* name; QVariant a; QVariant b; qint16 type; bool same; };
    const Case cases[] = {
        {"single read and typed", double(0.1f), 0.1, dbSingle, true},
        {"double differs", 0.1, double(0.1f), dbDouble, false},
        {"whole number as text", 4, QStringLiteral("4"), dbLong, true},
        {"Null is no 0", QVariant(), 0, dbLong, false},
        {"Null text is empty", QVariant(), QString(), dbText, true},
        {"currency to the hundredth of a cent", 12.345, 12.3450000001, dbCurrency, true},
        {"texts exactly", QStringLiteral("Milk"), QStringLiteral("milk"), dbText, false},
        {"Boolean -1 is true", -1, true, dbBoolean, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduRecordSave::SameStored(c.a, c.b, c.type), c.same);
    }
}

// The save runs in the caller's transaction: a write that fails after it takes it back too.
TEST_F(RecordSave, AFailedWriteInTheSameTransactionTakesTheSaveBack)
{
    const QString before = row(1);
    {
        Transaction transaction({db.get()});
        EXPECT_EQ(update(1, {{"Description", "Groceries", "Groceries typed", dbText}}).outcome, UpdateResult::Written);
        db->SetFailOnNthWrite(1);
        EXPECT_THROW(update(2, {{"Description", "Kiosk", "Kiosk typed", dbText}}), DataError);
        db->SetFailOnNthWrite(0);
    }
    EXPECT_EQ(row(1).toStdString(), before.toStdString());
    EXPECT_EQ(row(2).toStdString(), QStringLiteral("Corner|Kiosk|<null>|<null>|<null>|<null>").toStdString());
}

} // namespace
} // namespace cw::test
