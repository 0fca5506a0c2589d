/*
 * Checks the table classes for shopping items, purchases, purchase lines, meals and purchased-item
 * lists: lookups by key pair or name, the strings they supply for SQL, the copying of buffered
 * lines inside a transaction, and status changes. Tests that touch data build their own
 * TestHousehold, insert rows and hand the product database to the class with SetDatabase before
 * any lookup. A single row is changed by OpenRecordSet, StartUpdate with its key, a Put call and
 * Update, in that order. Where a ScriptedMessageService is set up, its list of shown boxes tells
 * whether the user would have been told of a failure.
 */
#include "data/clsDatabase.h"
#include "tables/shopping/clsMeal.h"
#include "tables/shopping/clsPurchase.h"
#include "tables/shopping/clsPurchaseDetail.h"
#include "tables/shopping/clsPurchasedItemList.h"
#include "tables/shopping/clsShoppingItem.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cw;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

namespace {

// Rows of a query as "a|b|c" lines, to compare whole results at once.
QStringList rowsOf(cw::clsTable& table, const QString& sql, const QStringList& columns)
{
    QStringList rows;
    // ExecuteSQL also returns false for a query without rows, as the SetStatusByName test relies
    // on, so an empty list here means "no rows" or "not run".
    if (!table.ExecuteSQL(sql))
        return rows;
    // A successful ExecuteSQL already stands on the first row, so the loop must read before it
    // moves; moving first would lose that row.
    do {
        QStringList values;
        for (const QString& c : columns)
            values.append(table.GetField(c).toString());
        rows.append(values.join(QLatin1Char('|')));
    } while (table.MoveRecord(QStringLiteral("Next")));
    return rows;
}

TEST(ShoppingTables, ShoppingItemIsFoundByProductAndShop)
{
    TestHousehold home;
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,CategoryID"),
                            {QStringLiteral("-4, 'Home Made Bread', 5")}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("ShoppingItem"),
                            QStringLiteral("ShoppingItemID,ShopID,ProductID,NormalPrice"), {QStringLiteral("40, 2, -4, 5.25")}));
    ScriptedMessageService boxes;
    clsShoppingItem item;
    item.SetDatabase(&home.product());

    struct Case {
        const char* name;
        qint32 product;
        qint32 shop;
        qint32 id;
        double price;
    };
    // Only the returned key uses -1 as the mark of a miss. Product keys may be negative, as -4 is
    // here, so rejecting every product below zero would lose the ones users made.
    const Case cases[] = {
        {"shipped pair", 5, 2, 6, 3.1},
        {"same product at another shop", 5, 1, 22, 3.4},
        {"a product the user made (negative key)", -4, 2, 40, 5.25},
        {"product not sold at that shop", 5, 3, -1, 0},
        {"no such product", 999, 2, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all cases, so a miss that follows a hit must give -1 and not the key
        // of the row found before.
        EXPECT_EQ(item.GetIDByProductShopID(c.product, c.shop), c.id);
        // After a miss there is no found row to read a price from; the 0 in those cases is only a
        // filler.
        if (c.id != -1)
            EXPECT_DOUBLE_EQ(item.GetNormalPrice(), c.price);
    }
    // A pair without a row is an everyday answer, not an error.
    EXPECT_TRUE(boxes.shown().isEmpty());

    // The found row is read-only; the purchase window reopens the table to change it.
    ASSERT_TRUE(item.OpenRecordSet(item.TableName(), 1));
    ASSERT_TRUE(item.StartUpdate(40));
    ASSERT_TRUE(item.PutNormalPrice(5.5));
    ASSERT_TRUE(item.Update());
    // Looks the pair up again so that the price comes from a freshly found row and not from the
    // value just put.
    EXPECT_EQ(item.GetIDByProductShopID(-4, 2), 40);
    EXPECT_DOUBLE_EQ(item.GetNormalPrice(), 5.5);
}

// The purchase window copies lines with FieldNameStr as the column list on both sides of the
// insert, so the names and their order are part of what the classes promise.
TEST(ShoppingTables, PurchaseNamesThatOtherCodeSplicesIntoSql)
{
    // Neither object is given a database: the names come from the classes themselves and are
    // available before any table is open.
    clsPurchase purchase;
    clsPurchaseDetail detail;
    EXPECT_EQ(purchase.FieldNameStr(), QStringLiteral("PurchaseID,Name,Description,ShoppingListID,PurchaseDate,DeliveryDate,"
                                                      "TotalAmount,TotalItem,DeliveryCost,Week,Month,Year,Notes,"
                                                      "BankAccountID,PayByID,WithdrawAmount,Status"));
    EXPECT_EQ(detail.FieldNameStr(),
              QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"));
    // The same list without PurchaseDetailID, for statements that must not carry a line's key
    // along.
    EXPECT_EQ(detail.LineFieldNameStr(), QStringLiteral("PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"));
    // Argument 0 gives the bare column and -1 the name with its table in front, which a query
    // needs when it joins tables that share a column name.
    EXPECT_EQ(detail.GetTotalFieldName(0), QStringLiteral("Total"));
    EXPECT_EQ(detail.GetTotalFieldName(-1), QStringLiteral("PurchaseDetail.Total"));
    EXPECT_EQ(purchase.GetPurchaseDateFieldName(0), QStringLiteral("PurchaseDate"));
}

TEST(ShoppingTables, PurchaseRec2StrGivesTheValuesAfterTheKey)
{
    TestHousehold home;
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Purchase"),
                            QStringLiteral("PurchaseID,Name,Description,ShoppingListID,TotalAmount,TotalItem,DeliveryCost,"
                                           "Week,Month,Year,Notes,BankAccountID,PayByID,WithdrawAmount,Status"),
                            {QStringLiteral("5, 'Weekly shop', 'It''s done', 0, 12.5, 3, 0, 50, 12, 2026, '', 1, -2, 20, 'T'")}));
    clsPurchase purchase;
    purchase.SetDatabase(&home.product());
    // Finding the row by name also loads it, and Rec2Str below renders that loaded row. Without
    // this call there would be no record to turn into text.
    ASSERT_NE(purchase.GetIDByName(QStringLiteral("Weekly shop")), -1);
    const QString rec = purchase.Rec2Str();
    // The apostrophe is stored once and must come out doubled again, since the text is meant to go
    // back into SQL. PurchaseDate and DeliveryDate were not inserted and lie between the two
    // checked ends, so how a missing date is written is left open; only the quotes around the pair
    // are checked.
    EXPECT_TRUE(rec.startsWith(QStringLiteral("'Weekly shop','It''s done', 0,'"))) << rec.toStdString();
    EXPECT_TRUE(rec.endsWith(QStringLiteral("', 12.5, 3, 0, 50, 12, 2026,'', 1,-2, 20,'T'"))) << rec.toStdString();
}

// Lines of a purchase saved from its work table: the work table numbers lines itself, so a
// line's key there can equal the key of another purchase's line. Such lines used to be dropped
// by the insert without a word while the save reported success.
TEST(ShoppingTables, PurchaseLinesTakeTheirKeysFromThePurchaseDetailTable)
{
    TestHousehold home;
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,Status"),
                            {QStringLiteral("1, 'First', 'C'"), QStringLiteral("2, 'Second', 'T'")}));
    // Purchase 1 already owns keys 1 and 2, the same keys that the first two buffer lines of
    // purchase 2 carry below.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"),
                            QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"),
                            {QStringLiteral("1, 1, 5, 2, 'kg', 4.99, 0, 9.98"), QStringLiteral("2, 1, 6, 1, 'L', 3.1, 0, 3.1")}));
    // The third line has status 'P', which the filter passed to InsertLinesFrom shuts out, so two
    // of the three lines should arrive.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("PurchaseBuffer"),
                            QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total,"
                                           "LineStatus"),
                            {QStringLiteral("1, 2, 9, 1, 'loaf', 4.2, 0, 4.2, 'N'"),
                             QStringLiteral("2, 2, 11, 3, 'can', 1.2, 1, 3, 'N'"),
                             QStringLiteral("3, 2, 12, 1, 'g', 1.8, 0, 1.8, 'P'")}));
    ScriptedMessageService boxes;
    cw::clsDatabase& db = home.product();
    clsPurchaseDetail detail;
    detail.SetDatabase(&db);
    {
        // Delete and insert share one transaction, so a purchase's lines are replaced as a whole
        // or not at all. Leaving the scope without commit() undoes both, as the next test shows.
        cw::Transaction save({&db});
        // Purchase 2 has no lines yet, so nothing is deleted here; the step is kept so that the
        // test follows the order of a real save, old lines out before new ones in.
        ASSERT_TRUE(db.Execute(QStringLiteral("delete from PurchaseDetail where PurchaseID=2")));
        ASSERT_TRUE(detail.InsertLinesFrom(QStringLiteral("PurchaseBuffer"), QStringLiteral("not LineStatus='P'")));
        save.commit();
    }
    EXPECT_TRUE(boxes.shown().isEmpty());

    // The key is left out of the compared columns because its exact value is not promised. The
    // sort by key still says something: the new lines come last, so their keys lie above the 1 and
    // 2 already taken, and purchase 1's lines are unchanged.
    const QStringList columns{QStringLiteral("PurchaseID"), QStringLiteral("ShoppingItemID"), QStringLiteral("Unit"),
                              QStringLiteral("Total")};
    EXPECT_EQ(rowsOf(detail.TableObject(), QStringLiteral("select * from PurchaseDetail order by PurchaseDetailID"), columns),
              (QStringList{QStringLiteral("1|5|kg|9.98"), QStringLiteral("1|6|L|3.1"), QStringLiteral("2|9|loaf|4.2"),
                           QStringLiteral("2|11|can|3")}));
}

// A line the database refuses fails the save: the caller's transaction then rolls back, and the
// purchase keeps the lines it had.
TEST(ShoppingTables, RefusedPurchaseLineFailsTheSaveAndLeavesTheOldLines)
{
    TestHousehold home;
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,Status"),
                            {QStringLiteral("2, 'Second', 'T'")}));
    // This old line has a key, 8, that differs from the buffer line's, so the final check can tell
    // a restored row from a copied one.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"),
                            QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"),
                            {QStringLiteral("8, 2, 5, 2, 'kg', 4.99, 0, 9.98")}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("PurchaseBuffer"),
                            QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total,"
                                           "LineStatus"),
                            {QStringLiteral("1, 2, 9, 1, 'loaf', 4.2, 0, 4.2, 'N'")}));
    ScriptedMessageService boxes;
    cw::clsDatabase& db = home.product();
    clsPurchaseDetail detail;
    detail.SetDatabase(&db);
    {
        cw::Transaction save({&db});
        ASSERT_TRUE(db.Execute(QStringLiteral("delete from PurchaseDetail where PurchaseID=2")));
        // Armed after the delete, so that the delete goes through and the first write inside
        // InsertLinesFrom is the one refused. Armed earlier, it would stop the delete and there
        // would be nothing to roll back.
        db.SetFailOnNthWrite(1);
        EXPECT_FALSE(detail.InsertLinesFrom(QStringLiteral("PurchaseBuffer"), QStringLiteral("not LineStatus='P'")));
        // Zero switches the forced failure off before the scope ends. There is no commit(), so the
        // Transaction's end brings the deleted line back.
        db.SetFailOnNthWrite(0);
    }
    // The failure is reported once, not once for each layer it passes through.
    EXPECT_EQ(boxes.shown().size(), 1);
    // Key 8 with item 5 is the row from before the save. Had the delete stuck, the list would be
    // empty; had the insert gone through, item 9 would be in it.
    EXPECT_EQ(rowsOf(detail.TableObject(), QStringLiteral("select * from PurchaseDetail where PurchaseID=2"),
                     {QStringLiteral("PurchaseDetailID"), QStringLiteral("ShoppingItemID")}),
              QStringList{QStringLiteral("8|5")});
}

TEST(ShoppingTables, LastUnconfirmedPurchaseIsTheNewestOne)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsPurchase purchase;
    purchase.SetDatabase(&home.product());
    // Having no unconfirmed purchase is a normal state: the answer is an empty name and no message
    // box. In Qt a null QString() equals an empty one, so either passes.
    EXPECT_EQ(purchase.GetLastUnconfirmPurchaseName(), QString());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Added out of key order, so the engine's own row order would give the older one first.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,Status"),
                            {QStringLiteral("9, 'Confirmed', 'C'"), QStringLiteral("7, 'Purchased On Tuesday', 'T'"),
                             QStringLiteral("3, 'Purchased On Monday', 'T'")}));
    // Status 'T' is what counts as unconfirmed here. Key 9 is higher but has status 'C', so the
    // choice is between 7 and 3, and the higher key wins. No dates were inserted, so they cannot
    // have decided it.
    EXPECT_EQ(purchase.GetLastUnconfirmPurchaseName(), QStringLiteral("Purchased On Tuesday"));

    // The window reopens the table before it changes a purchase.
    ASSERT_TRUE(purchase.OpenRecordSet(QStringLiteral("Purchase"), 1));
    ASSERT_TRUE(purchase.StartUpdate(7));
    ASSERT_TRUE(purchase.PutStatus(QStringLiteral("C")));
    ASSERT_TRUE(purchase.Update());
    // With purchase 7 now at 'C', purchase 3 is the only one left at 'T'. The same object is asked
    // again, so an answer kept from the first call would show up here.
    EXPECT_EQ(purchase.GetLastUnconfirmPurchaseName(), QStringLiteral("Purchased On Monday"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// One table class with the row to seed for it. The shared loop holds objects as clsTableClass, so
// each case brings a function that casts back to the concrete class before calling
// SetStatusByName. make and setStatus must name the same class, because static_cast does not check
// and a mismatch is undefined behaviour.
struct StatusCase {
    const char* name;
    const char* table;
    // Must list the columns in the order of insertValues, since the two are joined into one
    // insert.
    const char* insertColumns;
    const char* insertValues;   // a row named "Zzz Test Row"
    std::function<std::unique_ptr<clsTableClass>()> make;
    // Takes the object, then the row's name, then the new status; the last two are both strings,
    // so the compiler will not notice a swap.
    std::function<bool(clsTableClass&, const QString&, const QString&)> setStatus;
};

TEST(ShoppingTables, SetStatusByNameWritesTheNamedRowOnly)
{
    // The seeded statuses are 'T' or blank and never 'D', so a 'D' found later was written by the
    // call under test.
    const StatusCase cases[] = {
        {"Purchase", "Purchase", "PurchaseID,Name,Status", "4, 'Zzz Test Row', 'T'",
         [] { return std::make_unique<clsPurchase>(); },
         [](clsTableClass& c, const QString& n, const QString& s) { return static_cast<clsPurchase&>(c).SetStatusByName(n, s); }},
        {"Meal", "Meal", "MealID,Name,Status", "4, 'Zzz Test Row', ''", [] { return std::make_unique<clsMeal>(); },
         [](clsTableClass& c, const QString& n, const QString& s) { return static_cast<clsMeal&>(c).SetStatusByName(n, s); }},
        {"PurchasedItemList", "PurchasedItemList", "PurchasedItemListID,Name,Status", "4, 'Zzz Test Row', ''",
         [] { return std::make_unique<clsPurchasedItemList>(); },
         [](clsTableClass& c, const QString& n, const QString& s) {
             return static_cast<clsPurchasedItemList&>(c).SetStatusByName(n, s);
         }},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        ASSERT_TRUE(home.insert(DatabaseKind::Product, QString::fromLatin1(c.table), QString::fromLatin1(c.insertColumns),
                                {QString::fromLatin1(c.insertValues)}));
        ScriptedMessageService boxes;
        std::unique_ptr<clsTableClass> cls = c.make();
        cls->SetDatabase(&home.product());
        // Searches the whole table rather than the named row, because only that shows a status
        // written to too many rows.
        const QString marked = QStringLiteral("select * from ") + QString::fromLatin1(c.table) + QStringLiteral(" where Status='D'");

        // An unknown name returns false without a message box, and the query after it finds no
        // 'D', so nothing was written on the way.
        EXPECT_FALSE(c.setStatus(*cls, QStringLiteral("No Such Row"), QStringLiteral("D")));
        EXPECT_FALSE(cls->TableObject().ExecuteSQL(marked));
        EXPECT_TRUE(c.setStatus(*cls, QStringLiteral("Zzz Test Row"), QStringLiteral("D")));
        ASSERT_TRUE(cls->TableObject().ExecuteSQL(marked));
        // Exactly one marked row: an update that lost its name condition would also mark any other
        // row in the table.
        EXPECT_EQ(cls->TableObject().RecordCount(), 1);
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

} // namespace
