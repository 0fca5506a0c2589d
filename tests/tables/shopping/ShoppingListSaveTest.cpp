/*
 * Tests how a shopping list goes from its work table, the buffer, into the stored tables, and how
 * it is renamed, deleted and written to a file. Lines are written to the buffer, a save turns them
 * into shopping items, products, categories and list lines, and the helpers dump tables as text
 * rows for comparison. Failure tests compare such dumps from before and after a write that was
 * made to fail, to show that a save or a delete takes effect whole or not at all.
 */
#include "tables/catalogue/mduProduct.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tables/shopping/mduShoppingListSave.h"
#include "lib/mduLib.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cw;
using cw::test::dumpRows;
using cw::test::LocaleScope;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;
namespace save = cw::mduShoppingListSave;

namespace {

// Builds the twelve cells of a line in the order the Col constants index. The line ID, category
// and product ID stay empty, so a test that needs one sets that cell afterwards. Status N is a
// plain line and S a struck one.
QStringList line(const QString& item, const QString& qty, const QString& shop, const QString& normal,
                 const QString& status = QStringLiteral("N"))
{
    return {QString(), item, qty, QStringLiteral("each"), shop, QString(), normal, QString(), QString(),
            QString(), status, QString()};
}

// A fatal assertion in a helper ends the helper, not the test that called it, so a refused line
// shows up as a failure here while the test runs on.
void write(ShoppingListBuffer& buffer, QStringList cells)
{
    ASSERT_EQ(buffer.writeLine(cells).outcome, ShoppingListBuffer::WriteOutcome::Written) << cells.join('|').toStdString();
}

// Reads a stored list by its name as product|shop|quantity|unit. The names come from the joined
// tables, so a renamed product appears under its present name, and the name is escaped because
// some tests save lists with quotes in their names.
QStringList storedLines(clsDatabase& db, const QString& list)
{
    return dumpRows(db, QStringLiteral("select Product.Name, Shop.Name, PurchaseQty, PurchaseQtyUnit from "
                                       "qryShoppingListItem inner join ShoppingList on ShoppingList.ShoppingListID = "
                                       "qryShoppingListItem.ShoppingListID where ShoppingList.Name = ") +
                            mduLib::SqlTextLiteral(list) + QStringLiteral(" order by Product.Name, Shop.Name"));
}

// Rows read shop|product|price without trailing zeros, so 3|5|3.3 is product 5 at shop 3 for 3.30.
QStringList shoppingItems(clsDatabase& db)
{
    return dumpRows(db, QStringLiteral("select ShopID, ProductID, NormalPrice from ShoppingItem order by ShopID, "
                                       "ProductID"));
}

// Everything a save writes, to prove that a failed one wrote nothing.
QStringList storedState(clsDatabase& db)
{
    // The buffer is part of the state because a save writes product IDs back into it. Product and
    // Category are not read here, so tests that depend on them append their own dumps.
    return shoppingItems(db) +
           dumpRows(db, QStringLiteral("select ShoppingListID, Name, Notes, LastModified from ShoppingList order by "
                                       "ShoppingListID")) +
           dumpRows(db, QStringLiteral("select ShoppingListID, ShoppingItemID, PurchaseQty, PurchaseQtyUnit from "
                                       "ShoppingListItem order by ShoppingListID, ShoppingItemID")) +
           dumpRows(db, QStringLiteral("select * from ShoppingListBuffer order by ShoppingItem"));
}

// A list with a struck line, a known product at a shop that does not sell it yet, a line at a
// shop the catalogue lacks, a plain line and a line whose status is missing.
void fillMixedList(TestHousehold& home, ShoppingListBuffer& buffer)
{
    write(buffer, line(QStringLiteral("Apples"), "2", QStringLiteral("Valley Markets"), "$4.80", "S"));
    write(buffer, line(QStringLiteral("Milk"), "2", QStringLiteral("Valley Markets"), "$3.30"));
    write(buffer, line(QStringLiteral("Bananas"), "6", QStringLiteral("Nowhere Shop"), "$0.50"));
    write(buffer, line(QStringLiteral("Wholemeal Bread"), "1", QStringLiteral("FreshMart"), "$4.20"));
    // This row is inserted by SQL instead of through writeLine so that its status is truly Null.
    // The save has to treat that as not struck.
    home.exec(DatabaseKind::Product, QStringLiteral("insert into ShoppingListBuffer(ShoppingItem,Qty,Unit,Shop,Normal,"
                                                    "LineStatus) values ('Tea Bags', 1, 'pack', 'FreshMart', 3.95, Null)"));
}

} // namespace

// Five lines go in and three are stored: Apples is struck and the shop of Bananas is unknown. Only
// Bananas is reported as not stored, since leaving out a struck line is what the person asked for.
TEST(ShoppingListSave, StoresUnstruckKnownLinesAndMakesAndRepricesShoppingItems)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    ShoppingListBuffer buffer(db);
    fillMixedList(home, buffer);
    const QStringList itemsBefore = shoppingItems(db);

    const save::SaveResult saved = save::SaveList(db, {QStringLiteral("Weekly"), QStringLiteral("{\\rtf1 notes}")});
    ASSERT_TRUE(saved.saved);
    EXPECT_GT(saved.listID, 0);
    EXPECT_EQ(storedLines(db, QStringLiteral("Weekly")),
              (QStringList{"Milk|Valley Markets|2|each", "Tea Bags|FreshMart|1|pack",
                           "Wholemeal Bread|FreshMart|1|each"}));
    EXPECT_EQ(saved.notStored, (QList<save::UnstoredLine>{{QStringLiteral("Bananas"), QStringLiteral("Nowhere Shop")}}));
    EXPECT_EQ(buffer.countRows(), 5) << "saving leaves the list in the buffer, the unstored line too";

    QStringList itemsAfter = shoppingItems(db);
    // The one new item is Milk at Valley Markets. The other lines at known shops already had
    // items, which are repriced in place.
    EXPECT_EQ(itemsAfter.size(), itemsBefore.size() + 1);
    EXPECT_TRUE(itemsAfter.contains("3|5|3.3")) << "Milk at the market, at the line's price";
    EXPECT_TRUE(itemsAfter.contains("3|1|4.8")) << "the struck Apples line still reprices its item";
    EXPECT_TRUE(itemsAfter.contains("2|8|4.2"));
    EXPECT_EQ(dumpRows(db, QStringLiteral("select Notes from ShoppingList where ShoppingListID=%1").arg(saved.listID)),
              QStringList{"{\\rtf1 notes}"});

    // Saving under the same name must find the stored list and keep its ID. Lines added instead of
    // replaced would make six, and a second run over the same prices must leave the shopping items
    // alone.
    const save::SaveResult again = save::SaveList(db, {QStringLiteral("Weekly"), QString()});
    ASSERT_TRUE(again.saved);
    EXPECT_EQ(again.listID, saved.listID);
    EXPECT_EQ(storedLines(db, QStringLiteral("Weekly")).size(), 3) << "a second save replaces the lines";
    EXPECT_EQ(shoppingItems(db), itemsAfter);
}

// A unit respelt only in letter case is the line's unit still, so the line keeps its stored row
// and key, but the row takes the new spelling; the quantity stays as it was.
TEST(ShoppingListSave, AUnitRespeltInLetterCaseIsStoredInTheLinesRow)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    ShoppingListBuffer buffer(db);
    write(buffer, line(QStringLiteral("Milk"), "2", QStringLiteral("FreshMart"), "$3.10"));
    ASSERT_TRUE(save::SaveList(db, {QStringLiteral("Weekly"), QString()}).saved);
    // Both keys are compared, so a save that deleted the row and inserted it again would show up
    // through a new ShoppingListItemID.
    const QString keys = QStringLiteral("select ShoppingListItemID, ShoppingItemID from ShoppingListItem order by ShoppingListItemID");
    const QStringList keysBefore = dumpRows(db, keys);
    ASSERT_EQ(storedLines(db, QStringLiteral("Weekly")), QStringList{"Milk|FreshMart|2|each"});

    QStringList respelt = line(QStringLiteral("Milk"), "2", QStringLiteral("FreshMart"), "$3.10");
    respelt[ColUnit] = QStringLiteral("EACH");
    // A change of letter case alone must count as a change, or the new spelling would not reach
    // the save. The line carries no ID, so it is matched to the existing row, and writing 2 again
    // leaves 2, not 4.
    EXPECT_TRUE(buffer.writeLine(respelt).changed);
    EXPECT_EQ(buffer.countRows(), 1);
    ASSERT_TRUE(save::SaveList(db, {QStringLiteral("Weekly"), QString()}).saved);
    EXPECT_EQ(storedLines(db, QStringLiteral("Weekly")), QStringList{"Milk|FreshMart|2|EACH"});
    EXPECT_EQ(dumpRows(db, keys), keysBefore);
}

// Runs the same save over and over, each time letting one more write through before the failure.
// Each failed attempt must leave the state as it was, which also gives the next attempt the same
// starting point.
TEST(ShoppingListSave, AFailingWriteAnywhereLeavesEveryTableAsItWas)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    ScriptedMessageService boxes;
    ShoppingListBuffer buffer(db);
    // A stored list with lines of its own, whose old lines must survive a failed save too.
    write(buffer, line(QStringLiteral("Milk"), "1", QStringLiteral("FreshMart"), "$3.10"));
    ASSERT_TRUE(save::SaveList(db, {QStringLiteral("Weekly"), QString()}).saved);
    fillMixedList(home, buffer);
    const QStringList before = storedState(db);

    // Every write of the save in turn: the first n - 1 succeed, the nth fails.
    bool savedAtLast = false;
    // A save of k writes fails for n from 1 to k and succeeds at k + 1, where the loop ends. The
    // limit of 40 keeps a save that cannot succeed from looping for ever.
    for (int n = 1; n <= 40 && !savedAtLast; ++n) {
        SCOPED_TRACE(n);
        // Boxes of the previous attempt are dropped, so the one expected below must come from this
        // failure.
        boxes.clear();
        db.SetFailOnNthWrite(n);
        const save::SaveResult result = save::SaveList(db, {QStringLiteral("Weekly"), QStringLiteral("new notes")});
        // The failure is switched off right after the save, before the state is read or anything
        // else is written.
        db.SetFailOnNthWrite(0);
        if (result.saved) {
            savedAtLast = true;
            // Success at n means n - 1 writes were made, so this asks for at least three. It also
            // catches a failure that was never triggered, since the save would then succeed at n =
            // 1.
            EXPECT_GT(n, 3) << "a save writes items, prices, the list row and its lines";
            break;
        }
        EXPECT_FALSE(boxes.shown().isEmpty()) << "the failure is shown";
        EXPECT_EQ(storedState(db), before);
    }
    EXPECT_TRUE(savedAtLast);
    // Milk at FreshMart, still in the work table, and at Valley Markets are two lines.
    EXPECT_EQ(storedLines(db, QStringLiteral("Weekly")).size(), 4);
}

// An imported list's lines name a category the catalogue lacks: the lines hold it by name until
// the save, which makes it once, with the products that need it. A category a lesson named and a
// later lesson of the same product chose over is never made.
TEST(ShoppingListSave, ACategoryTheLinesNameIsMadeWithTheSaveAndOnlyIfStillNamed)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    ShoppingListBuffer buffer(db);
    // Two products name the same missing category, so making it once per line would leave a
    // duplicate.
    for (const char* item : {"Garden Relish", "Pickled Onions"}) {
        QStringList cells = line(QString::fromLatin1(item), "1", QStringLiteral("FreshMart"), "$2.00");
        cells[ColCategory] = QStringLiteral("Condiments");
        write(buffer, cells);
    }
    write(buffer, line(QStringLiteral("Milk"), "2", QStringLiteral("FreshMart"), "$3.10"));
    // A category counts as new when a line names it and the catalogue lacks it. The next two
    // checks each take away one of those conditions.
    EXPECT_TRUE(buffer.holdsNewCategory(QStringLiteral("Condiments")));
    EXPECT_FALSE(buffer.holdsNewCategory(QStringLiteral("Fruit"))) << "the catalogue has it";
    EXPECT_FALSE(buffer.holdsNewCategory(QStringLiteral("Spreads"))) << "no line names it";
    const QStringList categoriesBefore = dumpRows(db, QStringLiteral("select * from Category order by CategoryID"));
    // Products and categories are added to the compared state because this save creates both, and
    // a failure must undo them along with the list.
    const QStringList before = storedState(db) + categoriesBefore +
                               dumpRows(db, QStringLiteral("select * from Product order by ProductID"));

    save::LineLesson imported{.item = QStringLiteral("Milk"), .shop = QStringLiteral("FreshMart")};
    imported.category = QStringLiteral("Spreads");
    // The second lesson spells the item in lower case and must still count for the same product.
    // Being later in the list it wins, so Milk ends in Fruit and Spreads is not made.
    save::LineLesson chosen{.item = QStringLiteral("milk"), .shop = QStringLiteral("FreshMart")};
    chosen.category = QStringLiteral("Fruit");
    // A write failing anywhere, the category's own included, saves nothing: the product is never
    // stored in another category instead.
    ScriptedMessageService boxes;
    bool saved = false;
    for (int n = 1; n <= 40 && !saved; ++n) {
        SCOPED_TRACE(n);
        db.SetFailOnNthWrite(n);
        saved = save::SaveList(db, {QStringLiteral("Picnic"), QString()}, {imported, chosen}).saved;
        db.SetFailOnNthWrite(0);
        if (!saved)
            EXPECT_EQ(storedState(db) + dumpRows(db, QStringLiteral("select * from Category order by CategoryID")) +
                          dumpRows(db, QStringLiteral("select * from Product order by ProductID")),
                      before);
    }
    ASSERT_TRUE(saved);

    EXPECT_EQ(dumpRows(db, QStringLiteral("select p.Name, c.Name from Product p, Category c where p.CategoryID = "
                                          "c.CategoryID and p.Name in ('Garden Relish', 'Pickled Onions', 'Milk') "
                                          "order by p.Name")),
              (QStringList{"Garden Relish|Condiments", "Milk|Fruit", "Pickled Onions|Condiments"}));
    EXPECT_EQ(dumpRows(db, QStringLiteral("select * from Category order by CategoryID")).size(),
              categoriesBefore.size() + 1)
        << "Condiments once, Spreads never";
    // Once saved, Condiments is in the catalogue, so it is no longer new although the lines still
    // name it.
    EXPECT_FALSE(buffer.holdsNewCategory(QStringLiteral("Condiments")));
    EXPECT_EQ(storedLines(db, QStringLiteral("Picnic")).size(), 3);
}

// A product learns the quantity its stored line holds, not the one typed on a line: the typed
// quantity may have joined another line of the item (1.5, then 0.5 on a new line: the line holds
// 2) or a send-to added to it since. Of the item's lines at two shops, the lesson's line teaches.
TEST(ShoppingListSave, AProductLearnsTheQuantityItsStoredLineHolds)
{
    // Each case gives the buffer's lines, the quantities typed in the lessons and the quantity the
    // product should end with. In the first, 1.5 and 0.5 were typed but the line holds 2, so 2 is
    // learnt. In the last, 4 was typed for Valley Markets, whose line holds 1, so 1 is learnt and
    // not the 3 at FreshMart.
    struct Line { const char* qty; const char* shop; };
    struct Case {
        const char* name;
        QLocale locale;
        std::vector<Line> lines;
        std::vector<std::pair<const char*, const char*>> lessons;   // quantity typed, shop
        double learnt;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {"a quantity joined to its line", english, {{"2", "FreshMart"}}, {{"1.5", "FreshMart"}, {"0.5", "FreshMart"}}, 2},
        {"a send-to added to the line", english, {{"2.5", "FreshMart"}}, {{"2", "FreshMart"}}, 2.5},
        {"a send-to added to the line, de_DE", german, {{"2,5", "FreshMart"}}, {{"2", "FreshMart"}}, 2.5},
        {"the lesson's line of two", english, {{"3", "FreshMart"}, {"1", "Valley Markets"}}, {{"4", "Valley Markets"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The locale must be in place before any line is written, because quantities and prices
        // are passed as text: 2,5 means 2.5 under the German one. It lasts for the one case.
        LocaleScope locale(c.locale);
        TestHousehold home;
        clsDatabase& db = home.product();
        ShoppingListBuffer buffer(db);
        for (const Line& l : c.lines)
            write(buffer, line(QStringLiteral("Milk"), QString::fromLatin1(l.qty), QString::fromLatin1(l.shop),
                               mduLib::FormatCurrencyText(3.1)));
        QList<save::LineLesson> lessons;
        for (const auto& [qty, shop] : c.lessons) {
            save::LineLesson lesson{.item = QStringLiteral("Milk"), .shop = QString::fromLatin1(shop)};
            lesson.qty = QString::fromLatin1(qty);
            lessons << lesson;
        }
        ASSERT_TRUE(save::SaveList(db, {QStringLiteral("Weekly"), QString()}, lessons).saved);
        auto rs = db.OpenRecordSetOrThrow(QStringLiteral("select Qty from Product where Name = 'Milk'"));
        ASSERT_FALSE(rs->IsEOF());
        // Exact comparison is fine here, since 1, 2 and 2.5 have exact binary values.
        EXPECT_EQ(rs->Field(0).toDouble(), c.learnt);
    }
}

// A line holds its product by ID. Renamed in another window while the list shows it, the
// product is still the line's at the save, whether the list renamed its line or still shows the
// old name: the quantity typed is stored on the product's shopping item and no product of the
// old name is made.
TEST(ShoppingListSave, ALineKeepsItsProductWhenTheProductIsRenamed)
{
    for (const bool renamedOnTheList : {true, false}) {
        SCOPED_TRACE(renamedOnTheList ? "the list renamed its line" : "the list shows the old name");
        TestHousehold home;
        clsDatabase& db = home.product();
        ShoppingListBuffer buffer(db);
        write(buffer, line(QStringLiteral("Apples"), "2", QStringLiteral("FreshMart"), "$4.99"));
        write(buffer, line(QStringLiteral("Milk"), "1", QStringLiteral("FreshMart"), "$3.10"));
        const QString products = QStringLiteral("select ProductID, Name from Product order by ProductID");
        // The update goes straight to the Product table, as another window's would, so the buffer
        // line still reads Apples while holding product 1.
        ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update Product set Name = 'Red Apples' where ProductID = 1")));
        const QStringList productsBefore = dumpRows(db, products);
        // The return value is the number of lines renamed. Without this call the line goes to the
        // save with its old name, and its product ID alone ties it to Red Apples.
        if (renamedOnTheList)
            EXPECT_EQ(buffer.renameProduct(1, QStringLiteral("Apples"), QStringLiteral("Red Apples")), 1);
        // The line as the grid shows it, a quantity typed on it.
        QStringList apples;
        // The line is looked up by product ID because its name differs between the two runs.
        for (const QStringList& cells : buffer.lines())
            if (cells[ColProductID] == QStringLiteral("1"))
                apples = cells;
        ASSERT_FALSE(apples.isEmpty()) << "the line lost its product";
        EXPECT_EQ(apples[ColItem], renamedOnTheList ? QStringLiteral("Red Apples") : QStringLiteral("Apples"));
        apples[ColQty] = QStringLiteral("5");
        // The cells come from the buffer with their IDs, so this changes the existing line from 2
        // to 5 instead of adding a second one.
        write(buffer, apples);

        const save::SaveResult saved = save::SaveList(db, {QStringLiteral("Weekly"), QString()});
        ASSERT_TRUE(saved.saved);
        EXPECT_TRUE(saved.notStored.isEmpty());
        EXPECT_EQ(storedLines(db, QStringLiteral("Weekly")),
                  (QStringList{"Milk|FreshMart|1|each", "Red Apples|FreshMart|5|each"}));
        // The 5 in the condition is the quantity, which picks out the apples' row. The expected 5
        // is that row's shopping item ID.
        EXPECT_EQ(dumpRows(db, QStringLiteral("select ShoppingItemID from ShoppingListItem where PurchaseQty = 5")),
                  QStringList{"5"})
            << "the apples' shopping item at FreshMart";
        EXPECT_EQ(dumpRows(db, products), productsBefore) << "no product of the old name";
    }
}

// An item the catalogue lacked when it was typed holds no product until the save, in the save's
// one transaction: the save takes the product of its name when another window made one
// meanwhile, else makes it. Either way the line holds it from then on.
TEST(ShoppingListSave, ALineWithoutAProductTakesTheOneOfItsNameOrMakesIt)
{
    for (const bool madeElsewhere : {false, true}) {
        SCOPED_TRACE(madeElsewhere ? "made in another window meanwhile" : "made by the save");
        TestHousehold home;
        clsDatabase& db = home.product();
        ShoppingListBuffer buffer(db);
        QStringList kiwi = line(QStringLiteral("Kiwi Berries"), "3", QStringLiteral("FreshMart"), "$5.50");
        write(buffer, kiwi);
        // Writing a line for an unknown item makes no product. The Null product ID marks it as
        // still to be resolved by the save.
        EXPECT_EQ(dumpRows(db, QStringLiteral("select ProductID from ShoppingListBuffer")), QStringList{"<null>"});
        // The product is made after the line was written, so the save has to look it up by name
        // again. ID 30 then shows that this row was taken and not a new one.
        if (madeElsewhere)
            home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,CategoryID"),
                        {QStringLiteral("30, 'Kiwi Berries', 1")});
        const QStringList productsBefore = dumpRows(db, QStringLiteral("select ProductID from Product order by ProductID"));

        ASSERT_TRUE(save::SaveList(db, {QStringLiteral("Weekly"), QString()}).saved);
        const QStringList kiwis = dumpRows(db, QStringLiteral("select ProductID from Product where Name = 'Kiwi Berries'"));
        ASSERT_EQ(kiwis.size(), 1) << "one product of the name";
        // The total grows by one only when the save had to make the product itself.
        EXPECT_EQ(dumpRows(db, QStringLiteral("select Count(*) from Product")).value(0).toInt(),
                  productsBefore.size() + (madeElsewhere ? 0 : 1));
        if (madeElsewhere)
            EXPECT_EQ(kiwis.front(), QStringLiteral("30"));
        // The save writes the product's ID back to the buffer line, so from here on the line
        // follows the product by ID and not by name.
        EXPECT_EQ(dumpRows(db, QStringLiteral("select ProductID from ShoppingListBuffer")), kiwis);
        EXPECT_EQ(storedLines(db, QStringLiteral("Weekly")), QStringList{"Kiwi Berries|FreshMart|3|each"});
    }
}

// A product deleted from the catalogue while a list held it is never made again by the save
// under its old name, nor left out without a word: the save stores nothing and names its lines
// (the window tells them). Once the person deals with the line, the list saves: deleted, it is
// gone; struck, it stores no line and makes no product.
TEST(ShoppingListSave, ALineWhoseProductWasDeletedIsToldAndNothingIsStored)
{
    enum class Then { DeleteTheLine, StrikeTheLine };
    for (const Then then : {Then::DeleteTheLine, Then::StrikeTheLine}) {
        SCOPED_TRACE(then == Then::DeleteTheLine ? "the line deleted" : "the line struck");
        TestHousehold home;
        clsDatabase& db = home.product();
        ScriptedMessageService boxes;
        // A product no shop sells yet, as the product window deletes only such.
        home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,CategoryID"),
                    {QStringLiteral("30, 'Kiwi Berries', 1")});
        ShoppingListBuffer buffer(db);
        write(buffer, line(QStringLiteral("Milk"), "1", QStringLiteral("FreshMart"), "3.10"));
        // This gives the refused save below an older stored list to preserve: Milk with quantity
        // 1, while the buffer soon holds 3.
        ASSERT_TRUE(save::SaveList(db, {QStringLiteral("Weekly"), QString()}).saved);
        write(buffer, line(QStringLiteral("Kiwi Berries"), "2", QStringLiteral("FreshMart"), "$5.50"));
        write(buffer, line(QStringLiteral("Milk"), "3", QStringLiteral("FreshMart"), "3.10"));
        // The buffer line for Kiwi Berries does not block the deletion. It keeps ID 30, which
        // tells a deleted product apart from an item that has had none yet and would be made.
        ASSERT_EQ(mduProduct::DeleteProduct(db, 30), mduProduct::DeleteResult::Deleted);
        const QString products = QStringLiteral("select * from Product order by ProductID");
        const QStringList productsBefore = dumpRows(db, products);
        const QStringList before = storedState(db) + productsBefore;

        // The refusal comes back in the result and no box is shown, so the caller has to look at
        // ofDeletedProducts and tell the person. Even the Milk line and the new notes are held
        // back.
        const save::SaveResult refused = save::SaveList(db, {QStringLiteral("Weekly"), QStringLiteral("new notes")});
        EXPECT_FALSE(refused.saved);
        EXPECT_EQ(refused.ofDeletedProducts,
                  (QList<save::UnstoredLine>{{QStringLiteral("Kiwi Berries"), QStringLiteral("FreshMart")}}));
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
        EXPECT_EQ(storedState(db) + dumpRows(db, products), before);
        // The Purchase button's hand-over makes no product of it either.
        ASSERT_TRUE(save::StoreShoppingItems(db));
        EXPECT_EQ(dumpRows(db, products), productsBefore);

        if (then == Then::DeleteTheLine) {
            EXPECT_EQ(buffer.deleteItem(QStringLiteral("Kiwi Berries")), 1);
        } else {
            QStringList struck = line(QStringLiteral("Kiwi Berries"), "2", QStringLiteral("FreshMart"), "$5.50", "S");
            // The old product ID is set so that the struck line still stands for deleted product
            // 30 and not for a new item of that name.
            struck[ColProductID] = QStringLiteral("30");
            write(buffer, struck);
        }
        const save::SaveResult saved = save::SaveList(db, {QStringLiteral("Weekly"), QString()});
        ASSERT_TRUE(saved.saved);
        EXPECT_TRUE(saved.ofDeletedProducts.isEmpty());
        // The quantity 3 written before the refusal is stored now, so the refused save cost the
        // person nothing.
        EXPECT_EQ(storedLines(db, QStringLiteral("Weekly")), QStringList{"Milk|FreshMart|3|each"});
        EXPECT_EQ(dumpRows(db, QStringLiteral("select Count(*) from Product where Name = 'Kiwi Berries'")), QStringList{"0"});
    }
}

TEST(ShoppingListSave, QuotesInNamesAndItemsAreStoredAsTypedAndTouchNothingElse)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    // Put into a statement unescaped, this item would close its literal and run a delete on
    // ShoppingList. The row count at the end of the test would show it.
    const QString item = QStringLiteral("x'); delete from ShoppingList; --");
    const QString shop = QStringLiteral("Bob's \"Corner\"");
    home.insert(DatabaseKind::Product, QStringLiteral("Shop"), QStringLiteral("ShopID,Name"),
                {QStringLiteral("-2, ") + mduLib::SqlTextLiteral(shop)});
    home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name,CategoryID"),
                {QStringLiteral("-2, ") + mduLib::SqlTextLiteral(item) + QStringLiteral(", 3")});
    ShoppingListBuffer buffer(db);
    write(buffer, line(QStringLiteral("Milk"), "1", QStringLiteral("FreshMart"), "3"));
    // This list serves as a control: its lines are compared again after the awkward names have
    // been saved.
    ASSERT_TRUE(save::SaveList(db, {QStringLiteral("Other"), QString()}).saved);
    const QStringList other = storedLines(db, QStringLiteral("Other"));

    // The names hold quotes inside, at the start and on both sides. The last looks like a finished
    // SQL literal and must still be stored with its quotes.
    for (const QString& name : {QStringLiteral("O'Brien's \"Best\" List"), QStringLiteral("'Leading"),
                                QStringLiteral("'Quoted'")}) {
        SCOPED_TRACE(name.toStdString());
        // The buffer is emptied for each name, but the stored lists pile up, which the final count
        // relies on.
        ASSERT_TRUE(buffer.deleteAll());
        write(buffer, line(item, "2", shop, "$1.25"));
        write(buffer, line(QStringLiteral("Milk"), "1", shop, "3"));
        const save::SaveResult saved = save::SaveList(db, {name, QString()});
        ASSERT_TRUE(saved.saved);
        EXPECT_EQ(dumpRows(db, QStringLiteral("select Name from ShoppingList where ShoppingListID=%1").arg(saved.listID)),
                  QStringList{name});
        // Reading the list back into the buffer checks the whole round trip: item and shop must
        // return exactly as they were typed.
        ASSERT_TRUE(buffer.rebuildFromList(saved.listID));
        EXPECT_EQ(dumpRows(db, QStringLiteral("select ShoppingItem, Shop from ShoppingListBuffer order by ShoppingItem")),
                  (QStringList{QStringLiteral("Milk|") + shop, item + QStringLiteral("|") + shop}));
        EXPECT_TRUE(save::IsListDeletable(db, name));
    }
    EXPECT_EQ(storedLines(db, QStringLiteral("Other")), other);
    // Other and the three quoted names make four. A smaller count would mean that a list was
    // deleted or two names were taken for one.
    EXPECT_EQ(dumpRows(db, QStringLiteral("select Count(*) from ShoppingList")), QStringList{"4"});
}

TEST(ShoppingListSave, RenameDeleteAndWhatMayBeDeleted)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    ShoppingListBuffer buffer(db);
    write(buffer, line(QStringLiteral("Milk"), "1", QStringLiteral("FreshMart"), "3"));
    // The same buffer is saved under two names, giving two lists with the same Milk line. Deleting
    // one must then leave the other.
    const qint32 weekly = save::SaveList(db, {QStringLiteral("Weekly"), QString()}).listID;
    const qint32 party = save::SaveList(db, {QStringLiteral("Party"), QString()}).listID;
    // A purchase that refers to Party is what makes that list undeletable. Weekly has none, and a
    // blank name is refused as well.
    home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,ShoppingListID"),
                {QStringLiteral("1, 'Purchased On 1/1/2026', %1").arg(party)});

    EXPECT_TRUE(save::IsListDeletable(db, QStringLiteral("Weekly")));
    EXPECT_FALSE(save::IsListDeletable(db, QStringLiteral("Party"))) << "a purchase was made from it";
    EXPECT_FALSE(save::IsListDeletable(db, QStringLiteral("  ")));

    // The lines hang on the list's ID, so they are found under the new name without being touched.
    ASSERT_TRUE(save::RenameList(db, weekly, QStringLiteral("Fortnightly")));
    EXPECT_EQ(storedLines(db, QStringLiteral("Fortnightly")), QStringList{"Milk|FreshMart|1|each"});

    // Deleting a list removes its row and its lines, and empties the buffer too, as the last check
    // shows.
    ASSERT_TRUE(save::DeleteList(db, weekly));
    EXPECT_EQ(dumpRows(db, QStringLiteral("select Name from ShoppingList order by Name")), QStringList{"Party"});
    EXPECT_EQ(dumpRows(db, QStringLiteral("select Count(*) from ShoppingListItem where ShoppingListID=%1").arg(weekly)),
              QStringList{"0"});
    EXPECT_EQ(buffer.countRows(), 0);
}

// Fails the first, second and third write of a delete in turn. Each must be undone whole,
// including whatever the earlier writes had already removed from the list, its lines or the
// buffer.
TEST(ShoppingListSave, DeleteFailingHalfWayKeepsTheList)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    ScriptedMessageService boxes;
    ShoppingListBuffer buffer(db);
    write(buffer, line(QStringLiteral("Milk"), "1", QStringLiteral("FreshMart"), "3"));
    const qint32 id = save::SaveList(db, {QStringLiteral("Weekly"), QString()}).listID;
    const QStringList before = storedState(db);
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        db.SetFailOnNthWrite(n);
        EXPECT_FALSE(save::DeleteList(db, id));
        db.SetFailOnNthWrite(0);
        EXPECT_EQ(storedState(db), before);
    }
}

TEST(ShoppingListFile, LayoutsAndBackupName)
{
    // The rows carry the edge cases: spaces around Milk are trimmed, the struck second row is
    // still written, and the blank item in the third ends the output, so the row after it is left
    // out.
    const QList<QStringList> rows = {
        {"1", " Milk ", "2", "L", "FreshMart", "Fridges", "$3.10", "$0.00", "$6.20", "Dairy", "N", ""},
        {"2", "Bob's, Best", "1", "each", "Corner Grocer", "", "$1.00", "", "", "Pantry", "S", ""},
        {"3", "  ", "1", "each", "", "", "", "", "", "", "", ""},
        {"4", "After the gap", "1", "each", "", "", "", "", "", "", "", ""},
    };
    struct Case {
        const char* name;
        int layout;
        QStringList lines;
    };
    // Layout 0 joins item, category, quantity, unit, price and shop with bare commas. Layout 1
    // keeps item and category, and layout 2 adds the quantity, padded with spaces. An unknown
    // number such as 7 falls back to layout 0.
    const Case cases[] = {
        // An item holding a comma is quoted, so a reader takes it back as one field.
        {"layout 0", 0, {"Milk,Dairy,2,L,$3.10,FreshMart", "\"Bob's, Best\",Pantry,1,each,$1.00,Corner Grocer"}},
        {"any other layout is 0", 7, {"Milk,Dairy,2,L,$3.10,FreshMart", "\"Bob's, Best\",Pantry,1,each,$1.00,Corner Grocer"}},
        {"layout 1", 1, {"Milk, Dairy", "\"Bob's, Best\", Pantry"}},
        {"layout 2", 2, {"Milk, Dairy,   2", "\"Bob's, Best\", Pantry,   1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduShoppingListFile::FileLines(rows, c.layout), c.lines);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(mduShoppingListFile::WriteShoppingListFile(path, rows, 0));
    QFile file(path);
    // The file is opened without text mode, so the bytes are compared as stored and each line, the
    // last included, must end in a carriage return and line feed.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Milk,Dairy,2,L,$3.10,FreshMart\r\n\"Bob's, Best\",Pantry,1,each,$1.00,Corner Grocer\r\n"));
    // A missing folder is reported as false and is not created.
    EXPECT_FALSE(mduShoppingListFile::WriteShoppingListFile(dir.filePath(QStringLiteral("no/such/list.txt")), rows, 0));

    // Single-digit parts show the padding: 9:05:02 becomes 090502 directly after the year,
    // whatever the locale.
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 2));
    {
        LocaleScope us(QLocale(QLocale::English, QLocale::UnitedStates));
        // The date follows the locale's short form, and its slashes become hyphens because a slash
        // would split the file name into folders. The German date has dots and needs no change.
        EXPECT_EQ(save::BackupFilePath(QStringLiteral("/lists/"), at), "/lists/backup/shoppinglist3-7-2026090502.txt");
    }
    {
        LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(save::BackupFilePath(QStringLiteral("/lists/"), at), "/lists/backup/shoppinglist07.03.2026090502.txt");
    }
}
