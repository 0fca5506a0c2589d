/*
 * Runs the SQL text that mduCategory, mduProduct and mduShop build for their lists and grids
 * against a test household, and compares the rows that come back with rows the test put in. rowsOf
 * turns a query into one string per row, the asked columns joined by a bar, so a whole grid is
 * compared as a QStringList. Rows of the tests' own carry keys and names they chose, while counts
 * and names of rows the household already holds are read from it with a plain select. The four
 * tests end by requiring that no message box was shown.
 */
#include "tables/catalogue/mduCategory.h"
#include "tables/catalogue/mduProduct.h"
#include "tables/catalogue/mduShop.h"
#include "tests/tables/HouseholdTest.h"

#include <algorithm>
#include <memory>

namespace cw::test {
namespace {

// A sub group "Garden" (-9) of two categories, Zucchini (-21) with the products Squash (-31) and
// Courgette (-32), and Apples (-22) with Cox (-33).
class CatalogueLists : public HouseholdTest {
protected:
    // Rows go in from parent to child: the sub group, then its categories, then their products, so
    // a key exists before a row refers to it. It is no part of the set-up; a test that needs these
    // rows calls it before its first query.
    void addGarden()
    {
        home.insert(DatabaseKind::Product, QStringLiteral("CategorySubGroup"),
                    QStringLiteral("CategorySubGroupID,CategorySuperGroupID,Name"), {QStringLiteral("-9, 1, 'Garden'")});
        home.insert(DatabaseKind::Product, QStringLiteral("Category"), QStringLiteral("CategoryID,CategorySubGroupID,Name"),
                    {QStringLiteral("-21, -9, 'Zucchini'"), QStringLiteral("-22, -9, 'Apples'")});
        home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,CategoryID,Name"),
                    {QStringLiteral("-31, -21, 'Squash'"), QStringLiteral("-32, -21, 'Courgette'"),
                     QStringLiteral("-33, -22, 'Cox'")});
    }
};

// The category window's grids: a sub group's categories by name, or every category when no sub
// group is given; the purchased-only filter keeps none in a household that bought nothing; the
// products of one category by name.
TEST_F(CatalogueLists, CategoryGridsListTheirOwnRowsByName)
{
    clsDatabase& db = home.product();
    addGarden();
    const QStringList name{QStringLiteral("Category.Name")};

    // Zucchini was inserted before Apples, so this order comes from sorting by name and not from
    // the order of insertion.
    EXPECT_EQ(rowsOf(db, mduCategory::CategoryGridSql(-9, false), name),
              (QStringList{QStringLiteral("Apples"), QStringLiteral("Zucchini")}));
    // The same sub group with the purchased-only flag set: its two categories drop out because no
    // purchase was entered.
    EXPECT_EQ(rowsOf(db, mduCategory::CategoryGridSql(-9, true), name), QStringList());
    // Without a sub group the flag has no effect: it is true here, yet the count must equal that
    // of a plain select on Category.
    const QStringList all = rowsOf(db, mduCategory::CategoryGridSql(std::nullopt, true), name);
    EXPECT_EQ(all.size(), rowsOf(db, QStringLiteral("select Name from Category"), {QStringLiteral("Name")}).size());
    EXPECT_TRUE(all.contains(QStringLiteral("Zucchini")));
    // The order ignores case, so the comparison must as well. Names that differ only in case count
    // as equal and may stand either way round.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));

    // Squash went in first, so the list is sorted by name. Cox is absent because it belongs to
    // category -22.
    EXPECT_EQ(rowsOf(db, mduCategory::CategoryProductsSql(-21), {QStringLiteral("Product.Name")}),
              (QStringList{QStringLiteral("Courgette"), QStringLiteral("Squash")}));

    const QStringList supers = rowsOf(db, mduCategory::SuperGroupTreeSql(false), {QStringLiteral("Name")});
    // An empty list also counts as sorted, so the next check proves something only when there are
    // rows.
    EXPECT_FALSE(supers.isEmpty());
    EXPECT_TRUE(std::is_sorted(supers.begin(), supers.end()));
    // With true the same tree is empty, again because the household has no purchases.
    EXPECT_EQ(rowsOf(db, mduCategory::SuperGroupTreeSql(true), {QStringLiteral("Name")}), QStringList());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A sub group links only to an expense account of the chart; the other lists give every row.
TEST_F(CatalogueLists, TheCategoryDropDownsOfferTheirRows)
{
    // Each refused account differs from the accepted one in a single column: 9102 has class 3
    // instead of 2, and 9103 has type 1 instead of 0. Dropping either condition from the query
    // would let one of them through.
    home.insert(DatabaseKind::Ledger, QStringLiteral("GLAccount"),
                QStringLiteral("GLAccountID,Name,GLAccountClassID,GLAccountTypeID"),
                {QStringLiteral("9101, 'Garden costs', 2, 0"), QStringLiteral("9102, 'Garden sales', 3, 0"),
                 QStringLiteral("9103, 'Garden heading', 2, 1")});
    // The accounts live in the ledger database, while the other three lists below are read from
    // the product database.
    const QStringList accounts = rowsOf(home.ledger(), mduCategory::ExpenseAccountListSql(), {QStringLiteral("Name")});
    EXPECT_TRUE(accounts.contains(QStringLiteral("Garden costs")));
    EXPECT_FALSE(accounts.contains(QStringLiteral("Garden sales")));
    EXPECT_FALSE(accounts.contains(QStringLiteral("Garden heading")));

    struct Case { const char* name; QString sql; QString table; };
    const Case cases[] = {
        {"sub groups", mduCategory::SubGroupListSql(), "CategorySubGroup"},
        {"shops", mduCategory::ShopListSql(), "Shop"},
        {"locations", mduCategory::LocationListSql(), "CategoryLocation"},
    };
    // List equality covers order as well as content, so a list must match the plain select row for
    // row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsOf(home.product(), c.sql, {QStringLiteral("Name")}),
                  rowsOf(home.product(), QStringLiteral("select Name from ") + c.table, {QStringLiteral("Name")}));
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The nutrition grid shows a product's stored rows, or the template of every fact at 0 for a
// product without any; the read-back finds stored rows by their keys; the movie is the product's own.
TEST_F(CatalogueLists, NutritionRowsAndTheMovieAreTheProductsOwn)
{
    clsDatabase& db = home.product();
    home.insert(DatabaseKind::Product, QStringLiteral("Product"), QStringLiteral("ProductID,Name"),
                {QStringLiteral("-31, 'Squash'"), QStringLiteral("-32, 'Courgette'")});
    // The column really is spelled NutritionaFactID in this table, unlike NutritionFactID in
    // NutritionFact, so the insert must keep that spelling.
    home.insert(DatabaseKind::Product, QStringLiteral("ProductNutritionalItem"),
                QStringLiteral("ProductNutritionalItemID,ProductID,NutritionaFactID,Qty"),
                {QStringLiteral("701, -31, 1, 2.5"), QStringLiteral("702, -31, 2, 4"), QStringLiteral("703, -32, 1, 9")});
    // The second row has the key of product -32 but belongs to table Category. It shows that the
    // movie look-up must match the table name as well as the ID.
    home.insert(DatabaseKind::Product, QStringLiteral("Multimedia"), QStringLiteral("TableName,ID,MovieFileName"),
                {QStringLiteral("'Product', -31, ' squash.avi '"), QStringLiteral("'Category', -32, 'other.avi'")});
    // The fact names come from the household's own data, so they are read and not written out
    // here. The sort by key puts fact 1 in facts[0] and fact 2 in facts[1].
    const QStringList facts = rowsOf(db, QStringLiteral("select Name from NutritionFact where NutritionFactID in (1, 2) "
                                                        "order by NutritionFactID"),
                                     {QStringLiteral("Name")});
    // Stops the test before facts[0] and facts[1] are read from a shorter list.
    ASSERT_EQ(facts.size(), 2);

    const QStringList cols{QStringLiteral("ProductNutritionalItemID"), QStringLiteral("Qty"), QStringLiteral("NutritionFact.Name")};
    QStringList stored = rowsOf(db, mduProduct::NutritionGridSql(-31), cols);
    // The grid's own order is left open; after sorting, 701 comes before 702.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (QStringList{QStringLiteral("701|2.5|") + facts[0], QStringLiteral("702|4|") + facts[1]}));
    // Product -40 has no stored rows, so the grid query gives nothing; the zero rows come from the
    // separate template query.
    EXPECT_EQ(rowsOf(db, mduProduct::NutritionGridSql(-40), cols), QStringList());

    const QStringList shape = rowsOf(db, mduProduct::NutritionTemplateSql(), {QStringLiteral("Qty")});
    EXPECT_EQ(shape.size(), rowsOf(db, QStringLiteral("select Name from NutritionFact"), {QStringLiteral("Name")}).size());
    // The number of rows reading 0 equals the number of rows, so no fact starts with another
    // quantity.
    EXPECT_EQ(shape.count(QStringLiteral("0")), shape.size());

    // The read-back text stops just before the condition, and the caller adds the key list. 702
    // belongs to product -31 and 703 to -32, so rows are found by key whatever their product.
    EXPECT_EQ(rowsOf(db, mduProduct::NutritionReadBackSql() + QStringLiteral(" IN (702,703)"),
                     {QStringLiteral("ProductNutritionalItemID"), QStringLiteral("ProductNutritionalItem.Qty")}),
              (QStringList{QStringLiteral("702|4"), QStringLiteral("703|9")}));

    // The stored name is ' squash.avi ', so the blanks around it must be trimmed off.
    EXPECT_EQ(mduProduct::MovieFile(db, -31), QStringLiteral("squash.avi"));
    EXPECT_EQ(mduProduct::MovieFile(db, -32), QString());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A shop's items are its own; a category node of the tree narrows them to the category its key ends with.
TEST_F(CatalogueLists, AShopsItemsNarrowToTheChosenCategory)
{
    clsDatabase& db = home.product();
    home.insert(DatabaseKind::Product, QStringLiteral("Shop"), QStringLiteral("ShopID,Name"),
                {QStringLiteral("-61, 'Corner Store'"), QStringLiteral("-62, 'Market'")});
    addGarden();
    // Squash is sold in both shops and Cox only in -61, so neither the shop nor the category alone
    // picks out item 901.
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingItem"), QStringLiteral("ShoppingItemID,ShopID,ProductID"),
                {QStringLiteral("901, -61, -31"), QStringLiteral("902, -61, -33"), QStringLiteral("903, -62, -31")});
    const QStringList cols{QStringLiteral("ShoppingItemID"), QStringLiteral("Product.Name")};
    const QString byName = QStringLiteral("Product.Name");

    // The third argument is the sort column: Cox precedes Squash although its item key, 902, is
    // the higher one.
    EXPECT_EQ(rowsOf(db, mduShop::ShopItemsSql(-61, QString(), byName), cols), (QStringList{"902|Cox", "901|Squash"}));
    EXPECT_EQ(rowsOf(db, mduShop::ShopItemsSql(-61, mduShop::CategoryCondition(QStringLiteral("Garden:-21")), byName), cols),
              QStringList{"901|Squash"});
    // Shop -62 sells only Squash of category -21. Both conditions must hold together; if either
    // were enough, 902 and 903 would appear.
    EXPECT_EQ(rowsOf(db, mduShop::ShopItemsSql(-62, mduShop::CategoryCondition(QStringLiteral("Garden:-22")), byName), cols),
              QStringList());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
} // namespace cw::test
