/*
 * Checks how a typed shopping line meets the product catalogue. SettleLineTexts works out the
 * category, quantity and unit the line ends with and leaves the tables as they are;
 * EnsureCatalogueProduct settles the same texts and then writes the product, adding a category
 * where the line names a new one. Both change the caller's strings in place, so the cases work on
 * copies of their texts. The remaining tests cover the sub group guessed for a new category, the
 * fall back when one cannot be added, and the look-ups of price, category and unit.
 */
#include "lib/mduLib.h"
#include "tables/shopping/mduShoppingCatalogue.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using cw::test::dumpRows;
using cw::test::LocaleScope;
using cw::test::ScriptedMessageService;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;
namespace cat = cw::mduShoppingCatalogue;

namespace {

// The row reads ProductID|Description|CategoryID|Qty|QtyUnitID|Status, and the list is empty when
// no product has the name. SqlTextLiteral quotes the name, since it is joined into the query text.
QStringList product(clsDatabase& db, const QString& name)
{
    return dumpRows(db, QStringLiteral("select ProductID, Description, CategoryID, Qty, QtyUnitID, Status from Product "
                                       "where Name=") +
                            mduLib::SqlTextLiteral(name));
}

QStringList catalogue(clsDatabase& db)
{
    return dumpRows(db, QStringLiteral("select * from Product order by ProductID")) +
           dumpRows(db, QStringLiteral("select * from Category order by CategoryID"));
}

// SettleLineTexts settles the line's texts as EnsureCatalogueProduct will, and writes nothing.
void expectSettledWithoutWrites(clsDatabase& db, const QString& p, QString category, QString qty, QString unit,
                                const QString& settledCategory, const QString& settledQty, const QString& settledUnit)
{
    // The texts come by value, so settling them here leaves the caller's case as it was for the
    // EnsureCatalogueProduct call that follows.
    const QStringList before = catalogue(db);
    // Starts as true, so a new product passes the check of known only when SettleLineTexts has set
    // it to false.
    bool known = true;
    EXPECT_TRUE(cat::SettleLineTexts(db, p, category, qty, unit, &known));
    EXPECT_EQ(known, !product(db, p).isEmpty());
    EXPECT_EQ(category, settledCategory);
    // A null expected quantity means the case does not check it; an empty string would still be
    // compared, since isNull tells the two apart.
    if (!settledQty.isNull())
        EXPECT_EQ(qty, settledQty);
    EXPECT_EQ(unit, settledUnit);
    EXPECT_EQ(catalogue(db), before);
}

} // namespace

TEST(ShoppingCatalogue, EnsureCatalogueProductSettlesTheLineAndWritesTheProduct)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString product, category, qty, unit;
        // the texts as settled, and the product row afterwards
        QString settledCategory, settledQty, settledUnit;
        QStringList row;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // In the first case the catalogue has no Fermented Drinks and no unit jar: the category is
    // added as -2, the unit becomes each (key 1), and the new product is stored as -2|Created by
    // shopping list|-2|2|1|B. Milk exists, so it keeps key 5, its description and its Null status,
    // and takes Fruit (1), 3 and kg (2) from the line.
    const Case cases[] = {
        {"new product, new category, unknown unit", us, "Kombucha", " Fermented Drinks ", "2", "jar",
         "Fermented Drinks", "2", "each", {"-2|Created by shopping list|-2|2|1|B"}},
        {"known product takes the line's category, quantity and unit", us, "Milk", "Fruit", "3", "kg",
         "Fruit", "3", "kg", {"5|Full cream milk|1|3|2|<null>"}},
        {"blank category becomes the first category", us, "Kombucha", "", "1", "each",
         "Fruit", "1", "each", {"-2|Created by shopping list|1|1|1|B"}},
        {"quantity that is no number", us, "Kombucha", "Dairy", "abc", "L",
         "Dairy", "1", "L", {"-2|Created by shopping list|3|1|4|B"}},
        {"decimal comma", QLocale(QLocale::German, QLocale::Germany), "Kombucha", "Dairy", "1,5", "L",
         "Dairy", "1,5", "L", {"-2|Created by shopping list|3|1,5|4|B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the texts are read, because the German case writes one and a half as 1,5, and
        // the stored number is also shown with a comma.
        LocaleScope locale(c.locale);
        TestHousehold home;
        expectSettledWithoutWrites(home.product(), c.product, c.category, c.qty, c.unit, c.settledCategory,
                                   c.settledQty, c.settledUnit);
        QString p = c.product, category = c.category, qty = c.qty, unit = c.unit;
        EXPECT_TRUE(cat::EnsureCatalogueProduct(home.product(), p, category, qty, unit));
        EXPECT_EQ(category, c.settledCategory);
        EXPECT_EQ(qty, c.settledQty);
        EXPECT_EQ(unit, c.settledUnit);
        EXPECT_EQ(product(home.product(), c.product), c.row);
    }
}

// A line names a known product with cells left blank or holding what the catalogue lacks: the
// product keeps its own category, quantity and unit there, and learns only what the line names.
TEST(ShoppingCatalogue, AKnownProductKeepsWhatTheLineLeavesBlank)
{
    struct Case {
        const char* name;
        QString product, category, qty, unit;
        QString settledCategory, settledUnit;
        QStringList row;
    };
    // Spaghetti with only a quantity of 2 goes from 500 to 2 and keeps category 9 and unit 3 (g).
    // Milk with abc and an unknown unit keeps its 2 and L: for a known product the unreadable
    // quantity does not become 1 as it does for a new one.
    const Case cases[] = {
        {"nothing named", "Spaghetti", "", "", "", "Pasta and Rice", "g", {"12|Dry pasta|9|500|3|<null>"}},
        {"only the quantity", "Spaghetti", " ", "2", "", "Pasta and Rice", "g", {"12|Dry pasta|9|2|3|<null>"}},
        {"unit the catalogue lacks, no number", "Milk", "", "abc", "zzzUnknown", "Dairy", "L",
         {"5|Full cream milk|3|2|4|<null>"}},
        {"only the unit", "Potatoes", "", "", "bottle", "Vegetables", "bottle", {"4|Washed potatoes|2|2|8|<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        expectSettledWithoutWrites(home.product(), c.product, c.category, c.qty, c.unit, c.settledCategory, QString(),
                                   c.settledUnit);
        QString p = c.product, category = c.category, qty = c.qty, unit = c.unit;
        EXPECT_TRUE(cat::EnsureCatalogueProduct(home.product(), p, category, qty, unit));
        EXPECT_EQ(category, c.settledCategory);
        EXPECT_EQ(unit, c.settledUnit);
        EXPECT_EQ(product(home.product(), c.product), c.row);
        EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Count(*) from Category")), QStringList{"18"});
    }
}

// The household's own categories carry negative keys; a line naming one finds it, however often
// it is saved, and adds no second category of its name.
TEST(ShoppingCatalogue, AHouseholdsOwnCategoryIsFoundNotAddedAgain)
{
    TestHousehold home;
    ASSERT_TRUE(home.product().Execute(
        QStringLiteral("insert into Category (CategoryID, Name, Description, CategorySubGroupID) values "
                       "(-2, 'Party Goods', 'Party Goods', 0), (-3, 'Snack Foods', 'Snack Foods', 2)")));
    // The strings are declared anew each round, since the call fills them in. The line names only
    // the category, so Spaghetti moves to -3 and keeps 500 and unit 3.
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        QString p = QStringLiteral("Spaghetti"), category = QStringLiteral("Snack Foods"), qty, unit;
        EXPECT_TRUE(cat::EnsureCatalogueProduct(home.product(), p, category, qty, unit));
        EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select CategoryID from Category where Name = 'Snack Foods'")),
                  QStringList{"-3"});
        EXPECT_EQ(product(home.product(), p), QStringList{"12|Dry pasta|-3|500|3|<null>"});
    }
}

TEST(ShoppingCatalogue, NewCategoriesCountDownAndGetAGuessedSubGroup)
{
    TestHousehold home;
    // The fixed clock puts 12/13/2026 into the notes of both categories.
    test::ScriptedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    QString first = QStringLiteral("Fermented Drinks");
    QString second = QStringLiteral(" Bulk Pantry");
    ASSERT_TRUE(cat::AddImportedCategory(home.product(), first));
    ASSERT_TRUE(cat::AddImportedCategory(home.product(), second));
    EXPECT_EQ(second, "Bulk Pantry");
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select CategoryID, Name, Description, CategorySubGroupID, "
                                                      "NutritionFactInd, Notes from Category where CategoryID < 0 "
                                                      "order by CategoryID desc")),
              (QStringList{"-2|Fermented Drinks|Fermented Drinks|1|Y|Created by an imported shopping list on 12/13/2026",
                           "-3|Bulk Pantry|Bulk Pantry|2|Y|Created by an imported shopping list on 12/13/2026"}));
}

TEST(ShoppingCatalogue, FindCategorySubGroupPrefersTheNamesBeginning)
{
    TestHousehold home;
    struct Case {
        const char* name;
        QString category;
        qint32 subGroup;
    };
    // Pantry alone leads to sub group 2, as Bulk Pantry shows, and Frozen to 4; Frozen Pantry
    // Goods gives 4, so the first word wins over the later match. 0 stands for no match.
    const Case cases[] = {
        {"whole first word", "Frozen Meals", 4},
        {"the beginning decides before a later word", "Frozen Pantry Goods", 4},
        {"first letter in no sub group: the word that matched", "Bulk Pantry", 2},
        {"nothing matches", "Xyz Qqq", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cat::FindCategorySubGroup(home.product(), c.category), c.subGroup);
    }
}

TEST(ShoppingCatalogue, ACategoryThatCannotBeAddedFallsBackToTheFirstCategory)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    QString p = QStringLiteral("Kombucha"), category = QStringLiteral("Fermented Drinks"), qty = QStringLiteral("1"),
            unit = QStringLiteral("each");
    // The first write is the insert of the category. Only that one fails, so the product's insert
    // still goes through, under Fruit (key 1), and the call answers true with one message shown.
    home.product().SetFailOnNthWrite(1);
    EXPECT_TRUE(cat::EnsureCatalogueProduct(home.product(), p, category, qty, unit));
    home.product().SetFailOnNthWrite(0);
    EXPECT_EQ(category, "Fruit");
    EXPECT_EQ(product(home.product(), p), QStringList{"-2|Created by shopping list|1|1|1|B"});
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST(ShoppingCatalogue, BlankProductWritesNothing)
{
    TestHousehold home;
    // Two blanks count as no name: both calls answer false, and no product with a negative key, as
    // the new ones above get, appears.
    QString p = QStringLiteral("  "), category, qty, unit;
    EXPECT_FALSE(cat::SettleLineTexts(home.product(), p, category, qty, unit));
    EXPECT_FALSE(cat::EnsureCatalogueProduct(home.product(), p, category, qty, unit));
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Count(*) from Product where ProductID < 0")),
              QStringList{"0"});
}

// The look-ups a typed line is completed from; names are bound, so an apostrophe finds its product.
TEST(ShoppingCatalogue, LookUpsReadTheCatalogueAndTheNewestPurchase)
{
    TestHousehold home;
    ASSERT_TRUE(home.product().Execute(QStringLiteral("update Product set Name = 'Bob''s Oats' where ProductID = 9")));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID,Name,Status"),
                            {QStringLiteral("1, 'Older', 'C'"), QStringLiteral("2, 'Newer', 'T'")}));
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("PurchaseDetail"),
                            QStringLiteral("PurchaseDetailID,PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,SpecialPrice,Total"),
                            {QStringLiteral("1, 1, 10, 1, 'g', 3.25, 0, 3.25"), QStringLiteral("2, 2, 10, 1, 'g', 3.75, 0, 3.75"),
                             QStringLiteral("3, 1, 5, 1, 'kg', 4.8, 0, 4.8")}));
    clsDatabase& db = home.product();
    // Neither purchase has a date; 3.75 comes from purchase 2, the one with the higher key, not
    // 3.25 from purchase 1. Purchase 2 has no Apples, so their price is found in purchase 1.
    EXPECT_EQ(cat::GetLastNormalPrice(db, QStringLiteral("Bob's Oats"), QStringLiteral("FreshMart")), 3.75);
    EXPECT_EQ(cat::GetLastNormalPrice(db, QStringLiteral("Apples"), QStringLiteral("FreshMart")), 4.8);
    // Apples were bought at FreshMart only, so another shop has no price to give and the answer is
    // 0, not FreshMart's 4.8.
    EXPECT_EQ(cat::GetLastNormalPrice(db, QStringLiteral("Apples"), QStringLiteral("Valley Markets")), 0);
    EXPECT_EQ(cat::LookUpItemCategory(db, QStringLiteral("Bob's Oats")), QStringLiteral("Breakfast Cereals"));
    EXPECT_EQ(cat::LookUpItemUnit(db, QStringLiteral("Bob's Oats")), QStringLiteral("g"));
    EXPECT_EQ(cat::LookUpItemCategory(db, QStringLiteral("Kombucha")), QString());
    EXPECT_EQ(cat::LookUpItemUnit(db, QStringLiteral("x') or 1=1 --")), QString());
}
