/*
 * Runs the save, delete and lookup functions of mduCategory, mduShop and mduProduct against
 * household databases and checks what they return and what is left in the tables. Tests that touch
 * a database build their own TestHousehold, so no rows carry over, and pass its product or ledger
 * database to the function under test. A ScriptedMessageService stands in for message boxes, which
 * lets a test assert that a box was or was not shown. Results are read back with plain SQL through
 * scalar() and count() or an open recordset. Rollback is tested by making the nth write fail with
 * SetFailOnNthWrite, which has to be set back to 0 before the test goes on.
 */
#include "tables/catalogue/mduCategory.h"
#include "tables/catalogue/mduProduct.h"
#include "tables/catalogue/mduShop.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/common/TableFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cw;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

namespace {

// Gives the first field of the first row. A query that cannot be opened gives an invalid QVariant,
// which toInt() turns into 0 and toString() into an empty string.
QVariant scalar(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    if (!db.OpenRecordSet(sql, rs, 4))
        return {};
    return rs->Field(0);
}

// Takes everything that follows "from", so a condition can be passed along with the table: "Shop
// where ShopID=9" runs as "select Count(*) from Shop where ShopID=9".
int count(clsDatabase& db, const QString& sql)
{
    return scalar(db, QStringLiteral("select Count(*) from ") + sql).toInt();
}

// The save functions receive the current time as an argument, so one fixed moment lets the tests
// predict the stored stamp. The odd seconds matter where the whole time is compared, as in the
// shop and product tests.
const QDateTime kToday(QDate(2026, 12, 13), QTime(9, 30, 5));

// ---------------------------------------------------------------- category

TEST(CategoryWrites, NewCategoriesCountDownAndKeepTheirTextsWhole)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    // Backslashes, braces and both kinds of quote sit in one text; a save that pasted it into SQL
    // without escaping would break the statement or change the text.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi {\\b Keep} it 'cold' \"always\"\\par}");
    const QString name = QStringLiteral("Baker's \"Best\" Buns");

    const std::optional<qint32> first = mduCategory::SaveCategory(db, {name, QStringLiteral("It's \"fresh\""), 5, rtf}, kToday);
    ASSERT_TRUE(first);
    // With no negative key in use yet, the first new category gets -2 and the next one -3. The
    // caller needs the returned key to find the row again.
    EXPECT_EQ(*first, -2);
    // Comparing the optional with a number also proves that the save succeeded, since an empty
    // optional equals no number.
    EXPECT_EQ(mduCategory::SaveCategory(db, {QStringLiteral("Spices"), {}, 8, {}}, kToday), -3);

    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(db.OpenRecordSet(QStringLiteral("select * from Category where CategoryID=-2"), rs, 4));
    EXPECT_EQ(rs->Field("Name").toString(), name);
    EXPECT_EQ(rs->Field("Description").toString(), QStringLiteral("It's \"fresh\""));
    EXPECT_EQ(rs->Field("Notes").toString(), rtf);
    EXPECT_EQ(rs->Field("CategorySubGroupID").toInt(), 5);
    // The indicator and the usage count are not among the four values passed in; SaveCategory
    // fills them in for a new row.
    EXPECT_EQ(rs->Field("NutritionFactInd").toString(), QStringLiteral("Y"));
    EXPECT_EQ(rs->Field("LastModified").toDateTime().date(), kToday.date());
    EXPECT_EQ(rs->Field("UsageCount").toInt(), 0);

    // Saving again by name rewrites the row: the deletion mark goes, the dates and counts stay.
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "update Category set Status='D', UsageCount=4 where CategoryID=-2"));
    // The name alone identifies the row: the save returns -2 again although the description, sub
    // group and notes all differ. The time passed is three days later, yet LastModified must still
    // show the day of the first save.
    EXPECT_EQ(mduCategory::SaveCategory(db, {name, QStringLiteral("Rolls"), 6, QStringLiteral("x")}, kToday.addDays(3)), -2);
    ASSERT_TRUE(db.OpenRecordSet(QStringLiteral("select * from Category where CategoryID=-2"), rs, 4));
    EXPECT_EQ(rs->Field("Status").toString(), QString());
    EXPECT_EQ(rs->Field("UsageCount").toInt(), 4);
    EXPECT_EQ(rs->Field("CategorySubGroupID").toInt(), 6);
    EXPECT_EQ(rs->Field("LastModified").toDateTime().date(), kToday.date());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(CategoryWrites, FailedSaveStoresNothing)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    const int before = count(db, "Category");
    // The count starts at the next write, so 1 makes the very first write of SaveCategory fail.
    db.SetFailOnNthWrite(1);
    EXPECT_FALSE(mduCategory::SaveCategory(db, {QStringLiteral("Spices"), {}, 8, {}}, kToday));
    // Switched off before the nameless save below, so that its refusal comes from the name and not
    // from the forced failure.
    db.SetFailOnNthWrite(0);
    EXPECT_EQ(count(db, "Category"), before);
    EXPECT_FALSE(boxes.shown().isEmpty()) << "the failure is reported";
    // Two spaces count as empty, so testing the raw length of the name would not be enough.
    EXPECT_FALSE(mduCategory::SaveCategory(db, {QStringLiteral("  "), {}, 8, {}}, kToday)) << "no nameless category";
}

TEST(CategoryWrites, DeleteTakesTheLocationsAndSparesUsedCategories)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    // Category 18 (Vitamins) has no products; give it locations in two shops.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "CategoryLocationShop", "CategoryID,ShopID,CategoryLocationID",
                            {"18, 2, 4", "18, 4, 1"}));
    // The three outcomes are told apart: category 1 still has products, 99 does not exist, and 18
    // can go. The refusal must also leave category 1's location in place, which the last count of
    // this group checks.
    EXPECT_EQ(mduCategory::DeleteCategory(db, 1), mduCategory::DeleteResult::HasProducts);
    EXPECT_EQ(mduCategory::DeleteCategory(db, 99), mduCategory::DeleteResult::NotFound);
    EXPECT_EQ(mduCategory::DeleteCategory(db, 18), mduCategory::DeleteResult::Deleted);
    EXPECT_EQ(count(db, "Category where CategoryID=18"), 0);
    EXPECT_EQ(count(db, "CategoryLocationShop where CategoryID=18"), 0);
    EXPECT_EQ(count(db, "CategoryLocationShop where CategoryID=1"), 1) << "other categories keep theirs";

    // A failing second statement keeps the locations too.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Category", "CategoryID,Name", {"-2, 'Spare'"}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "CategoryLocationShop", "CategoryID,ShopID,CategoryLocationID", {"-2, 2, 4"}));
    // The spare category has no products, so DeleteCategory gets past its check and starts
    // writing. The first write succeeds and the second fails; finding both the category and its
    // location afterwards shows that the two deletions share one transaction.
    db.SetFailOnNthWrite(2);
    EXPECT_EQ(mduCategory::DeleteCategory(db, -2), mduCategory::DeleteResult::Failed);
    db.SetFailOnNthWrite(0);
    EXPECT_EQ(count(db, "Category where CategoryID=-2"), 1);
    EXPECT_EQ(count(db, "CategoryLocationShop where CategoryID=-2"), 1);
}

TEST(CategoryWrites, SubGroupLinksToTheChosenAccount)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& ledger = home.ledger();
    // Sub group 1 is linked to account 13 from the start, while -1 is the answer for a sub group
    // without a link.
    EXPECT_EQ(mduCategory::SubGroupAccount(ledger, 1), 13);
    EXPECT_EQ(mduCategory::SubGroupAccount(ledger, 9), -1);

    // The two saves take different paths: sub group 1 has a link that must be updated, sub group 9
    // has none and needs a new row.
    EXPECT_TRUE(mduCategory::SaveSubGroupAccountLink(ledger, 1, 14));
    EXPECT_TRUE(mduCategory::SaveSubGroupAccountLink(ledger, 9, 15));
    EXPECT_EQ(mduCategory::SubGroupAccount(ledger, 1), 14);
    EXPECT_EQ(mduCategory::SubGroupAccount(ledger, 9), 15);
    EXPECT_EQ(count(ledger, "GLAccountToCategory where CategorySubGroupID=1"), 1) << "rewritten, not added";
    EXPECT_EQ(mduCategory::SubGroupAccount(ledger, 2), 13) << "another sub group keeps its account";

    // Because -1 means nothing chosen, it is refused for either argument. Sub group 2 must keep
    // account 13 after the second refusal, or a later lookup could not tell an unset link from one
    // stored as -1.
    EXPECT_FALSE(mduCategory::SaveSubGroupAccountLink(ledger, -1, 14)) << "no sub group chosen";
    EXPECT_FALSE(mduCategory::SaveSubGroupAccountLink(ledger, 2, -1)) << "no account chosen";
    EXPECT_EQ(mduCategory::SubGroupAccount(ledger, 2), 13);
}

TEST(CategoryWrites, LocationsBelongToAShop)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    // Taken before the refused saves, to show that neither adds a shop.
    const int shops = count(db, "Shop");
    using R = mduCategory::LocationResult;

    // Both names are needed before anything is written: the valid location name given here must
    // not be stored when the shop is missing, as the count for 'Aisle (9)' confirms.
    EXPECT_EQ(mduCategory::SaveCategoryLocation(db, 8, QStringLiteral("Aisle (9)"), QString()), R::NoShop);
    EXPECT_EQ(mduCategory::SaveCategoryLocation(db, 8, QString(), QStringLiteral("FreshMart")), R::NoLocation);
    EXPECT_EQ(count(db, "Shop"), shops) << "no nameless shop";
    EXPECT_EQ(count(db, "CategoryLocation where Name='Aisle (9)'"), 0);

    // A new location and a new shop come with the pair; a second save updates the pair.
    qint32 shopID = 0;
    // The shop's key is handed back through the last argument, because the shop is created by this
    // call and the checks below need its key. The apostrophe in the name tests quoting on both
    // insert and lookup.
    EXPECT_EQ(mduCategory::SaveCategoryLocation(db, 8, QStringLiteral("Aisle (9)"), QStringLiteral("O'Hara's"), &shopID),
              R::Stored);
    // The new location gets the positive key 8, unlike new categories, whose keys are negative.
    EXPECT_EQ(scalar(db, "select CategoryLocationID from CategoryLocation where Name='Aisle (9)'").toInt(), 8);
    EXPECT_EQ(scalar(db, "select Name from Shop where ShopID=" + QString::number(shopID)).toString(),
              QStringLiteral("O'Hara's"));
    EXPECT_EQ(mduCategory::LocationInShop(db, 8, shopID), QStringLiteral("Aisle (9)"));
    // Same category and same shop name, so the shop must be found again and its pair changed to
    // the new location. One row for the pair proves that nothing was added beside it.
    EXPECT_EQ(mduCategory::SaveCategoryLocation(db, 8, QStringLiteral("Entrance"), QStringLiteral("O'Hara's")), R::Stored);
    EXPECT_EQ(count(db, "CategoryLocationShop where CategoryID=8 and ShopID=" + QString::number(shopID)), 1);
    EXPECT_EQ(mduCategory::LocationInShop(db, 8, shopID), QStringLiteral("Entrance"));

    // The pair's write failing leaves no new location name behind either.
    const int pairs = count(db, "CategoryLocationShop");
    // FreshMart already exists, so the first write adds the location name and the second is the
    // pair. Failing the second leaves a finished write to be undone.
    db.SetFailOnNthWrite(2);
    EXPECT_EQ(mduCategory::SaveCategoryLocation(db, 9, QStringLiteral("Back Wall"), QStringLiteral("FreshMart")), R::Failed);
    db.SetFailOnNthWrite(0);
    EXPECT_EQ(count(db, "CategoryLocation where Name='Back Wall'"), 0);
    EXPECT_EQ(count(db, "CategoryLocationShop"), pairs);
}

TEST(CategoryWrites, ShownLocationPrefersTheDefaultShop)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "CategoryLocationShop", "CategoryID,ShopID,CategoryLocationID",
                            {"1, 3, 7"}));
    // Category 1 stands at the Entrance of FreshMart (2) and the Checkout of Valley Markets (3).
    const mduCategory::ShopLocation atDefault = mduCategory::FindCategoryLocation(db, 1, 3);
    // The last argument is the default shop. Category 1 has a location in shops 2 and 3, and
    // asking with 3 gives the one in shop 3.
    EXPECT_EQ(atDefault.location, QStringLiteral("Checkout"));
    EXPECT_EQ(atDefault.shopID, 3);
    // Shop 4 has no location for category 1, so the lookup falls back to another shop and reports
    // that shop's key, 2, not the default that was asked for.
    const mduCategory::ShopLocation elsewhere = mduCategory::FindCategoryLocation(db, 1, 4);
    EXPECT_EQ(elsewhere.location, QStringLiteral("Entrance"));
    EXPECT_EQ(elsewhere.shopID, 2);
    const mduCategory::ShopLocation none = mduCategory::FindCategoryLocation(db, 18, 4);
    EXPECT_EQ(none.location, QString());
    // When the category has no location anywhere, the default shop comes back with an empty
    // location, so the caller still has a shop to show.
    EXPECT_EQ(none.shopID, 4);
    // LocationInShop has no such fallback: it looks in the given shop alone and returns an empty
    // optional.
    EXPECT_FALSE(mduCategory::LocationInShop(db, 1, 4));
}

TEST(CategoryWrites, NameSortedOrderTakesOnlyKnownColumns)
{
    struct Case { const char* name; QString setting; QString order; };
    // The text after the first comma is the order; a setting without a comma is taken whole. Each
    // item must be a known column with an optional direction, and is written back in the column's
    // own spelling: "x,categoryid asc, name DESC" drops "x" and gives "CategoryID Asc,Name Desc".
    // Anything else falls back to "Name". This strictness is needed because the order becomes part
    // of the SQL text, where a column name cannot be bound as a parameter.
    const Case cases[] = {
        {"missing", "", "Name"},
        {"empty after the comma", "Name,", "Name"},
        {"whole value without a comma", "Description", "Description"},
        {"part after the first comma", "Name,Description Desc", "Description Desc"},
        {"two columns, any case", "x,categoryid asc, name DESC", "CategoryID Asc,Name Desc"},
        {"unknown column", "Name,Price", "Name"},
        {"SQL after a column", "Name,Name; drop table Category", "Name"},
        {"subquery", "Name,(select 1)", "Name"},
    };
    for (const Case& c : cases) {
        // The row's name is added to any failure message, since all rows fail at the same check.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduCategory::NameListOrder(c.setting), c.order);
    }
    // Passing true limits the list to categories found in qryPurchase. The text is compared
    // exactly, double spaces included, so reformatting the SQL breaks this check.
    EXPECT_EQ(mduCategory::NameListSql(true, "Name,Name Desc"),
              "select  *  from Category where CategoryID in (select Category.CategoryID from qryPurchase) order by Name Desc");
}

// The trees filter by the user's selection list; a list edited by hand must not widen the filter.
TEST(CategoryWrites, SelectionListFiltersBindEachName)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    // Collects one column over all rows in the order the query returns them, so the comparisons
    // below also check the sorting.
    auto names = [&](const QString& sql, const QString& column) {
        QStringList out;
        std::unique_ptr<Recordset> rs;
        if (db.OpenRecordSet(sql, rs, 4))
            for (; !rs->IsEOF(); rs->MoveNext())
                out << rs->Field(column).toString();
        return out;
    };
    // Super group 1 holds Fresh Food, Pantry, Drinks and Frozen; the shop tree has a row per category
    // with shopping items: 5 of Fresh Food, 2 of Drinks, 17 in all.
    struct Case { const char* name; QString list; QStringList subGroups; int shopTreeRows; };
    // A listed name may be a sub group or a category. In the first row Fresh Food brings 5 shop
    // tree rows and Drinks 2; Fruit's single row is already among those of Fresh Food, which makes
    // 7 and not 8. In the third row only 'Drinks' is matched, giving 2 rows; had the "or 1=1"
    // reached the SQL as a condition, all 17 would appear.
    const Case cases[] = {
        {"as written by the tree", "'Fresh Food','Drinks','Fruit'", {"Drinks", "Fresh Food"}, 7},
        {"a category only", "'Fruit'", {}, 1},
        {"hostile literal", "'Drinks') or 1=1 or Name in ('x", {"Drinks"}, 2},
        {"hostile bare name", "x' or '1'='1", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(mduCategory::SubGroupTreeSql(1, c.list, true, false), "Name"), c.subGroups);
        EXPECT_EQ(names(mduShop::CategoryTreeSql(c.list, false), "Category.Name").size(), c.shopTreeRows);
    }
    // With the third argument false the list does not filter, so all four sub groups of super
    // group 1 appear although only Drinks is selected.
    EXPECT_EQ(names(mduCategory::SubGroupTreeSql(1, "'Drinks'", false, false), "Name").size(), 4) << "check-box mode lists all";
    EXPECT_EQ(names(mduShop::CategoryTreeSql("'Drinks'", true), "Category.Name").size(), 17) << "show all";
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// ---------------------------------------------------------------- shop

TEST(ShopWrites, FieldMaximaStopTheSave)
{
    TestHousehold home;
    clsDatabase& db = home.product();
    using F = mduShop::Field;
    struct Case { const char* name; mduShop::ShopFields fields; std::optional<F> failing; QString message; };
    // Starts each case from a shop that passes, with only the name set, so the one change made by
    // the case decides the result.
    const auto shop = [](auto change) {
        mduShop::ShopFields f;
        f.name = QStringLiteral("Bob's");
        change(f);
        return f;
    };
    // The limits are inclusive: a postcode of 10 characters passes and one of 11 fails, and
    // likewise 200 and 201 for the web site. In the last row both phone and fax are too long;
    // PhoneNo is expected because fields are checked in a fixed order and the check stops at the
    // first failure. An empty message means that the box text is not compared.
    const Case cases[] = {
        {"all blank but the name", shop([](auto&) {}), std::nullopt, {}},
        {"empty name", shop([](auto& f) { f.name = QStringLiteral("  "); }), F::Name, "Name is empty "},
        {"name of 31", shop([](auto& f) { f.name = QString(31, u'n'); }), F::Name, "Name is not less than  30"},
        {"postcode of 10", shop([](auto& f) { f.postcode = QString(10, u'1'); }), std::nullopt, {}},
        {"postcode of 11", shop([](auto& f) { f.postcode = QString(11, u'1'); }), F::Postcode,
         "Postcode is not less than  10"},
        {"description of 101", shop([](auto& f) { f.description = QString(101, u'd'); }), F::Description, {}},
        {"web site of 200", shop([](auto& f) { f.website = QString(200, u'w'); }), std::nullopt, {}},
        {"web site of 201", shop([](auto& f) { f.website = QString(201, u'w'); }), F::Website,
         "Website is not less than  200"},
        {"phone of 31 after a long fax", shop([](auto& f) { f.phoneNo = QString(31, u'1'); f.faxNo = QString(31, u'2'); }),
         F::PhoneNo, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the box count starts at zero every time.
        ScriptedMessageService boxes;
        EXPECT_EQ(mduShop::FirstInvalidField(db, c.fields), c.failing);
        EXPECT_EQ(boxes.shown().size(), c.failing ? 1 : 0) << "one box for the first failing field only";
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(boxes.lastText().contains(c.message)) << boxes.lastText().toStdString();
        }
        if (c.failing) {
            // SaveShop is called after the box count and text have been read, so a box it shows
            // cannot disturb them. It has to refuse by itself, without relying on the caller to
            // have run FirstInvalidField.
            EXPECT_FALSE(mduShop::SaveShop(db, c.fields, kToday));
        }
    }
    EXPECT_EQ(count(db, "Shop where Name='' or Name is null"), 0);
}

TEST(ShopWrites, SaveStampsTheTimeOfSaving)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    mduShop::ShopFields f;
    f.name = QStringLiteral("Bob's");
    f.emailAddress = QStringLiteral("bob@shop.example");
    f.notes = QStringLiteral("{\\rtf1 Open late}");
    const std::optional<qint32> id = mduShop::SaveShop(db, f, kToday);
    ASSERT_TRUE(id);
    f.postcode = QStringLiteral("3000");
    const QDateTime later = kToday.addSecs(3600);
    // The same name leads to the same key, and the changed postcode is stored in the existing row.
    EXPECT_EQ(mduShop::SaveShop(db, f, later), id) << "found by name, not added again";
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(db.OpenRecordSet("select * from Shop where ShopID=" + QString::number(*id), rs, 4));
    // Unlike a category, which keeps its first date, a shop takes the time of the latest save,
    // here one hour after the first.
    EXPECT_EQ(rs->Field("LastModified").toDateTime(), later);
    EXPECT_EQ(rs->Field("Postcode").toString(), QStringLiteral("3000"));
    EXPECT_EQ(rs->Field("emailaddress").toString(), f.emailAddress);
    EXPECT_EQ(rs->Field("Notes").toString(), f.notes);
    // The doubled apostrophe is how an SQL literal spells the single one in Bob's.
    EXPECT_EQ(count(db, "Shop where Name='Bob''s'"), 1);
}

TEST(ShopWrites, DeleteRefusesANamedShopAndTakesItsLocations)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    QStringList usedBy;
    // The third argument receives the kinds of records that still name the shop, so the refusal
    // can be explained to the user.
    EXPECT_EQ(mduShop::DeleteShop(db, 2, &usedBy), mduShop::DeleteResult::InUse);
    EXPECT_EQ(usedBy, QStringList{"Shopping items"});
    EXPECT_EQ(count(db, "Shop where ShopID=2"), 1);

    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Shop", "ShopID,Name", {"9, 'Empty Shop'"}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "CategoryLocationShop", "CategoryID,ShopID,CategoryLocationID",
                            {"1, 9, 1", "2, 9, 2"}));
    // The shop key goes in as quoted text here, whereas the Shop row above has it as a number; the
    // usage check has to match it all the same.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "FuturePurchaseItemList", "ProductID,Qty,ShopID", {"1, 1, '9'"}));
    EXPECT_EQ(mduShop::DeleteShop(db, 9, &usedBy), mduShop::DeleteResult::InUse);
    // The list still held "Shopping items" from the first call, so this also proves that
    // DeleteShop replaces its content and does not append. The two category locations are not
    // reported: they do not block the deletion but go with the shop.
    EXPECT_EQ(usedBy, QStringList{"Future purchases"});
    ASSERT_TRUE(home.exec(DatabaseKind::Product, "delete from FuturePurchaseItemList"));

    EXPECT_EQ(mduShop::DeleteShop(db, 9), mduShop::DeleteResult::Deleted);
    EXPECT_EQ(count(db, "Shop where ShopID=9"), 0);
    EXPECT_EQ(count(db, "CategoryLocationShop where ShopID=9"), 0);
    EXPECT_EQ(mduShop::DeleteShop(db, 9), mduShop::DeleteResult::NotFound);
}

TEST(ShopWrites, OnlyUnusedMarkedItemsAreDeleted)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    // Item 6 (Milk at FreshMart) was bought, item 7 is on a list, items 8 and 9 are free; item 1
    // belongs to another shop.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Purchase", "PurchaseID,Name,Status", {"1, 'Week 1', 'C'"}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "PurchaseDetail", "PurchaseID,ShoppingItemID,Qty", {"1, 6, 1"}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name", {"1, 'Weekly'"}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "ShoppingListItem", "ShoppingListID,ShoppingItemID", {"1, 7"}));

    // One write gets through before the failure. Both free items must still be there afterwards,
    // which holds only if that write is undone.
    db.SetFailOnNthWrite(2);
    mduShop::ItemDeletion failed = mduShop::DeleteShoppingItems(db, 2, {6, 7, 8, 9, 1});
    db.SetFailOnNthWrite(0);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(count(db, "ShoppingItem where ShoppingItemID in (8,9)"), 2) << "all or nothing";

    const mduShop::ItemDeletion done = mduShop::DeleteShoppingItems(db, 2, {6, 7, 8, 9, 1});
    EXPECT_TRUE(done.ok);
    // Items 8 and 9 are deleted, while 6 and 7 are reported as kept because they are in use. Item
    // 1 shows up in neither list, since it is not an item of shop 2, and the count of three below
    // confirms that it was left alone.
    EXPECT_EQ(done.deleted, (QList<qint32>{8, 9}));
    EXPECT_EQ(done.kept, (QList<qint32>{6, 7}));
    EXPECT_EQ(count(db, "ShoppingItem where ShoppingItemID in (6,7,1)"), 3);
    EXPECT_EQ(count(db, "ShoppingItem where ShoppingItemID in (8,9)"), 0);
}

TEST(ShopWrites, WebAddressGetsAScheme)
{
    struct Case { const char* name; QString in; QString out; };
    const Case cases[] = {
        {"no scheme", " www.bobs.example/shop ", "http://www.bobs.example/shop"},
        {"http kept", "http://bobs.example", "http://bobs.example"},
        {"https kept", "https://bobs.example", "https://bobs.example"},
        {"blank", "  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduShop::WebAddress(c.in), c.out);
    }
}

// ---------------------------------------------------------------- product

mduProduct::ProductFields newProduct()
{
    // Returns a fresh copy on each call, so a test can change fields without affecting another.
    // The description contains quotes on purpose, to test that they are stored unchanged.
    mduProduct::ProductFields f;
    f.name = QStringLiteral("Rye Crackers");
    f.description = QStringLiteral("Thin \"rye\" crackers");
    f.producerID = 3;
    f.categoryID = 5;
    f.qty = 2.5f;
    f.qtyUnitID = 6;
    f.weight = 250;
    f.weightUnitID = 1;
    f.notes = QStringLiteral("{\\rtf1 crunchy}");
    return f;
}

QList<mduProduct::NutritionRow> templateRows()
{
    // The third value is the row's key, 0 while it is not stored. The blank fourth name ends the
    // list, so Energy, Protein and Fat are saved and Sodium after it is not; Protein shows that a
    // quantity of zero does not end the list.
    return {{"Energy", 420, 0}, {"Protein", 0, 0}, {"Fat", 3.5f, 0}, {"", 0, 0}, {"Sodium", 9, 0}};
}

TEST(ProductWrites, NewProductStoresItsFieldsUnderANegativeKey)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    // Occupies -2, so the new product has to take the next key down, -3.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Product", "ProductID,Name", {"-2, 'Mine'"}));
    const std::optional<mduProduct::SaveResult> saved =
        mduProduct::SaveProduct(db, newProduct(), templateRows(), true, kToday);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->productID, -3);
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(db.OpenRecordSet("select * from Product where ProductID=-3", rs, 4));
    EXPECT_EQ(rs->Field("Name").toString(), QStringLiteral("Rye Crackers"));
    EXPECT_EQ(rs->Field("Description").toString(), QStringLiteral("Thin \"rye\" crackers"));
    EXPECT_EQ(rs->Field("ProducerID").toInt(), 3);
    EXPECT_EQ(rs->Field("CategoryID").toInt(), 5);
    EXPECT_FLOAT_EQ(rs->Field("Qty").toFloat(), 2.5f);
    EXPECT_EQ(rs->Field("QtyUnitID").toInt(), 6);
    EXPECT_FLOAT_EQ(rs->Field("Weight").toFloat(), 250);
    EXPECT_EQ(rs->Field("WeightUnitID").toInt(), 1);
    EXPECT_EQ(rs->Field("Notes").toString(), QStringLiteral("{\\rtf1 crunchy}"));
    EXPECT_EQ(rs->Field("LastModified").toDateTime(), kToday);
    // Rows up to the first blank name, the zero quantity included.
    EXPECT_EQ(count(db, "ProductNutritionalItem where ProductID=-3"), 3);
    // One key comes back per stored row, in the order of the rows; the second save depends on
    // that.
    EXPECT_EQ(saved->nutritionKeys.size(), 3);

    // Saving again with the stored keys rewrites the rows; a list with nothing chosen keeps the
    // stored value; the producer is stored.
    mduProduct::ProductFields again = newProduct();
    // An empty optional stands for a list with nothing chosen, which is different from choosing
    // another value. The category must therefore remain 5, while the producer set on the next line
    // changes from 3 to 4.
    again.categoryID.reset();
    again.producerID = 4;
    // Cuts off the blank row and Sodium, leaving three rows whose positions match the three
    // returned keys.
    QList<mduProduct::NutritionRow> stored = templateRows().mid(0, 3);
    for (qsizetype i = 0; i < stored.size(); ++i)
        stored[i].key = saved->nutritionKeys[i];
    stored[0].qty = 430;
    // The fourth argument was true for the first save, whose rows had no keys, and is false now
    // that they carry them. Energy goes from 420 to 430 in its existing row.
    ASSERT_TRUE(mduProduct::SaveProduct(db, again, stored, false, kToday.addDays(1)));
    EXPECT_EQ(count(db, "ProductNutritionalItem where ProductID=-3"), 3) << "no rows added twice";
    EXPECT_EQ(scalar(db, "select Qty from ProductNutritionalItem where NutritionaFactID=1 and ProductID=-3").toFloat(), 430);
    EXPECT_EQ(scalar(db, "select CategoryID from Product where ProductID=-3").toInt(), 5);
    EXPECT_EQ(scalar(db, "select ProducerID from Product where ProductID=-3").toInt(), 4);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ProductWrites, FailingNutritionRowStoresNothing)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    const int products = count(db, "Product");
    db.SetFailOnNthWrite(3);   // the product, the first nutrition row, then the second fails
    EXPECT_FALSE(mduProduct::SaveProduct(db, newProduct(), templateRows(), true, kToday));
    db.SetFailOnNthWrite(0);
    EXPECT_EQ(count(db, "Product"), products);
    // Counts the whole table, so even a nutrition row left under some other product key would be
    // noticed.
    EXPECT_EQ(count(db, "ProductNutritionalItem"), 0);
    EXPECT_FALSE(boxes.shown().isEmpty());

    // The unknown name is in the second row, after a valid first one, so the save fails with work
    // already begun and must leave no product behind. No write failure is forced this time.
    QList<mduProduct::NutritionRow> unknown = templateRows();
    unknown[1].factName = QStringLiteral("Vitamin Q");
    EXPECT_FALSE(mduProduct::SaveProduct(db, newProduct(), unknown, true, kToday));
    EXPECT_EQ(count(db, "Product"), products) << "a fact that is not stored fails the save";
}

TEST(ProductWrites, DeleteRefusedWhileShoppingItemsExist)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    clsDatabase& db = home.product();
    // Product 1 has shopping items, and the refusal must leave its row in place.
    EXPECT_EQ(mduProduct::DeleteProduct(db, 1), mduProduct::DeleteResult::HasShoppingItems);
    EXPECT_EQ(count(db, "Product where ProductID=1"), 1);

    const std::optional<mduProduct::SaveResult> saved =
        mduProduct::SaveProduct(db, newProduct(), templateRows(), true, kToday);
    ASSERT_TRUE(saved);
    const QString id = QString::number(saved->productID);
    // Both movies carry the same ID and differ only in the table name, so deleting by ID alone
    // would take the recipe's movie too.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, "Multimedia", "TableName,ID,MovieFileName",
                            {"'Product', " + id + ", 'rye.avi'", "'Recipe', " + id + ", 'other.avi'"}));
    EXPECT_EQ(mduProduct::DeleteProduct(db, saved->productID), mduProduct::DeleteResult::Deleted);
    EXPECT_EQ(count(db, "Product where ProductID=" + id), 0);
    EXPECT_EQ(count(db, "ProductNutritionalItem where ProductID=" + id), 0);
    EXPECT_EQ(count(db, "Multimedia where TableName='Product'"), 0);
    EXPECT_EQ(count(db, "Multimedia"), 1) << "another table's movie stays";
    // A second delete of the same key is reported as NotFound, not as another success.
    EXPECT_EQ(mduProduct::DeleteProduct(db, saved->productID), mduProduct::DeleteResult::NotFound);
}

TEST(ProductWrites, IngredientsAreListElements)
{
    struct Case { const char* name; QString list; QString ingredient; bool listed; QString added; QString removed; };
    // The list is split at commas and whole elements are compared, with letter case. Removing
    // "salt" from "unsalted butter,salt" leaves "unsalted butter", although "salt" also occurs
    // inside that word. Adding a listed ingredient or removing an unlisted one returns the list
    // unchanged. Commas must stay between elements only: adding to an empty list gives "bread"
    // with none in front, and removing the first or last element leaves none behind.
    const Case cases[] = {
        {"substring is not an element", "unsalted butter,salt", "salt", true, "unsalted butter,salt", "unsalted butter"},
        {"only the substring", "unsalted butter", "salt", false, "unsalted butter,salt", "unsalted butter"},
        {"letter case counts", "salt,unsalted butter", "Salt", false, "salt,unsalted butter,Salt", "salt,unsalted butter"},
        {"empty list", "", "bread", false, "bread", ""},
        {"last element", "bread,milk", "milk", true, "bread,milk", "bread"},
        {"first element", "bread,milk", "bread", true, "bread,milk", "milk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduProduct::IsIngredientListed(c.list, c.ingredient), c.listed);
        EXPECT_EQ(mduProduct::AddIngredient(c.list, c.ingredient), c.added);
        EXPECT_EQ(mduProduct::RemoveIngredient(c.list, c.ingredient), c.removed);
    }
}

} // namespace
