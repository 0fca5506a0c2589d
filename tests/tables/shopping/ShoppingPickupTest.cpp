/*
 * Checks the lookups and sums behind picking products for a shopping list: the offers for a
 * product name, the place of a category in a shop, the category trees, and the adding of a picked
 * quantity to a line. The database tests start from a TestHousehold that already holds shops,
 * categories and products, so expected results can include rows that no test inserts. The quantity
 * tests need no database: LineQuantity and PickedQuantity turn texts into numbers, AddedQuantity
 * sums them, and SameUnit tells whether two units match.
 */
#include "tables/shopping/mduShoppingPickup.h"
#include "lib/mduLibNumbers.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduShoppingPickup;
using cw::test::LocaleScope;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

namespace {

// Keeps an empty slot for each blank field, so a missing shop or price shows as adjoining bars in
// the expected text.
QStringList describe(const QList<Offer>& offers)
{
    QStringList out;
    for (const Offer& o : offers)
        out << QStringList{o.item, o.unit, o.shop, o.normal, o.special, o.category}.join(QLatin1Char('|'));
    return out;
}

} // namespace

TEST(ShoppingPickup, OffersComeFromSpecialPricesThenShoppingItemsThenTheProduct)
{
    TestHousehold home;
    test::ScriptedMessageService boxes;
    // An apostrophe in a name, a product no shop sells, and a special price paid for milk at
    // FreshMart (item 6) at its newest purchase.
    home.insert(DatabaseKind::Product, "Product", "ProductID,Name,CategoryID,QtyUnitID",
                {"30, 'Baker''s Flour', 8, 2", "31, 'Quince Paste', 7, 3"});
    // FreshMart's row goes in first, yet the offers are expected with Corner Grocer first, so
    // their order is not that of insertion.
    home.insert(DatabaseKind::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice",
                {"40, 2, 30, 3.25", "41, 1, 30, 3.75"});
    home.insert(DatabaseKind::Product, "Purchase", "PurchaseID,Name", {"1, 'Old'", "2, 'New'"});
    // Item 6 has a special price of 0 in purchase 1 and 2.75 in purchase 2, and the later one is
    // expected. Item 22 is milk at another shop with a special price of 0, so it drops out as soon
    // as one offer has a special price.
    home.insert(DatabaseKind::Product, "PurchaseDetail", "PurchaseDetailID,PurchaseID,ShoppingItemID,NormalPrice,SpecialPrice",
                {"1, 1, 6, 3.1, 0", "2, 2, 6, 3.1, 2.75", "3, 2, 22, 3.4, 0"});

    // Milk: only the offer with a special price counts.
    EXPECT_EQ(describe(Offers(home.product(), QStringLiteral("Milk"))),
              (QStringList{"Milk|L|FreshMart|3.1|2.75|Dairy"}));
    // Without special prices every shop's offer, normal prices only; the apostrophe is a name.
    EXPECT_EQ(describe(Offers(home.product(), QStringLiteral("Baker's Flour"))),
              (QStringList{"Baker's Flour|kg|Corner Grocer|3.75||Baking", "Baker's Flour|kg|FreshMart|3.25||Baking"}));
    // With no ShoppingItem row the product itself still gives one offer, with unit and category
    // filled and the shop and both prices blank, hence four bars in a row.
    EXPECT_EQ(describe(Offers(home.product(), QStringLiteral("Quince Paste"))),
              (QStringList{"Quince Paste|g||||Canned Food"}));
    EXPECT_TRUE(Offers(home.product(), QStringLiteral("Unheard Of")).isEmpty());
    // The quotes must stay part of the name: read as SQL, the or '1'='1' would match rows and the
    // list would not be empty.
    EXPECT_TRUE(Offers(home.product(), QStringLiteral("x' or '1'='1")).isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ShoppingPickup, CategoryLocationNeedsAKnownShopAndCategory)
{
    TestHousehold home;
    test::ScriptedMessageService boxes;
    struct Case {
        const char* name;
        QString shop;
        QString category;
        QString location;
    };
    // Each kind of miss gives the same empty text and no message box, so a caller cannot tell an
    // unknown shop from a category with no stored place.
    const Case cases[] = {
        {"stored", "FreshMart", "Dairy", "Fridges"},
        {"none stored in that shop", "Valley Markets", "Dairy", ""},
        {"unknown shop", "Nowhere", "Dairy", ""},
        {"unknown category", "FreshMart", "Caviar", ""},
        {"quoted name", "FreshMart'", "Dairy", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CategoryLocation(home.product(), c.shop, c.category), c.location);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ShoppingPickup, TreesListWholeNamesOfTheSelection)
{
    TestHousehold home;
    // A sub group whose name holds another's: "Food" must not keep "Fresh Food" or "Frozen Food".
    home.insert(DatabaseKind::Product, "CategorySubGroup", "CategorySubGroupID,Name,CategorySuperGroupID",
                {"9, 'Frozen Food', 1"});
    // An empty selection means no filter. Sub groups come back by name: 'Frozen Food' was added
    // last, with key 9, and still stands before 'Pantry'.
    const QList<CategoryGroup> all = CategoryGroups(home.product(), {});
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].name, QStringLiteral("Food"));
    EXPECT_EQ(all[0].subGroups, (QStringList{"Drinks", "Fresh Food", "Frozen", "Frozen Food", "Pantry"}));

    const QList<CategoryGroup> chosen = CategoryGroups(home.product(), {"food", "Fresh Food", "Cleaning"});
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].subGroups, (QStringList{"Fresh Food"}));
    // subGroupIDs runs parallel to subGroups: key 1 belongs to 'Fresh Food' and is the key passed
    // to PickupCategories next.
    EXPECT_EQ(chosen[0].subGroupIDs, (QList<qint32>{1}));

    const QList<PickupCategory> fresh = PickupCategories(home.product(), 1);
    ASSERT_EQ(fresh.size(), 5);
    EXPECT_EQ(fresh[0].name, QStringLiteral("Bakery"));
    EXPECT_EQ(fresh[2].name, QStringLiteral("Fruit"));
    EXPECT_EQ(fresh[2].products, (QStringList{"Apples", "Bananas"}));
    // Unlike the empty selection above, a key of -1 gives nothing rather than everything.
    EXPECT_TRUE(PickupCategories(home.product(), -1).isEmpty());
}

TEST(ShoppingPickup, APickAddsItsQuantityOrOne)
{
    // The picked quantity is the sender's cell text, written in the user's locale; the sum is a
    // number, so it cannot be read back in a form it was not written in.
    struct Case {
        const char* name;
        const char* locale;
        QString line;
        QString picked;
        double result;
    };
    // A pick that is blank or no number counts as 1, but such a line counts as 0: "3" and "" give
    // 3 + 1 = 4, while "" and "2" give 0 + 2 = 2. Swiss German writes a decimal point where German
    // in Germany writes a comma, so the language alone does not settle the form.
    const Case cases[] = {
        {"picked quantity", "en_US", "3", "2", 5},
        {"blank pick adds one", "en_US", "3", "", 4},
        {"pick that is no number adds one", "en_US", "3", "a few", 4},
        {"line that is no number takes the pick", "en_US", "some", "2", 2},
        {"blank line takes the pick", "en_US", "", "2", 2},
        {"line in the locale's form", "de_DE", "1,5", "2", 3.5},
        {"fractions", "en_US", "1.5", "0.25", 1.75},
        {"fractions, British", "en_GB", "1", "0.5", 1.5},
        {"fractions, German", "de_DE", "1", "0,5", 1.5},
        {"fractions, Swiss", "de_CH", "1.25", "1.25", 2.5},
        {"fractions, French", "fr_FR", "1", "1,25", 2.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        // Exact comparison works because the fractions used are halves and quarters, which a
        // double holds without rounding.
        EXPECT_EQ(AddedQuantity(LineQuantity(c.line), PickedQuantity(c.picked)), c.result);
    }
}

// Only quantities of one unit add up; units compare as the list's table compares them.
TEST(ShoppingPickup, OnlyAPickInTheLinesUnitAddsToIt)
{
    struct Case { const char* line; const char* picked; bool same; };
    // Case and outer blanks do not count, so " L" equals "L ". Two blank units match, but a blank
    // one does not stand for "each".
    const Case cases[] = {
        {"each", "each", true}, {"kg", "KG", true}, {" L", "L ", true}, {"", "", true},
        {"can", "each", false}, {"g", "kg", false}, {"each", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.picked);
        EXPECT_EQ(SameUnit(QString::fromLatin1(c.line), QString::fromLatin1(c.picked)), c.same);
    }
}
