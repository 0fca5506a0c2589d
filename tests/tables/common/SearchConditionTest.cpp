// The search window's conditions: typed entries made into conditions and run on a small
// catalogue, stored conditions checked before they run, and the joining of ticked rows.

#include "data/Recordset.h"
#include "lib/mduLibSql.h"
#include "tables/common/mduSearchCondition.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

using schema::DatabaseKind;
namespace sc = mduSearchCondition;

// Puts a catalogue of three known products in place of the household's own, so that a test can
// name the complete result of a search and a condition that finds too much is noticed.
class SearchConditions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The products already there go first; otherwise they could turn up in the results.
        ASSERT_TRUE(home.exec(DatabaseKind::Product, "DELETE FROM Product"));
        ASSERT_TRUE(home.insert(DatabaseKind::Product, "Product", "ProductID,Name,CategoryID,QtyUnitID",
                                {"1, 'Oat Milk', 3, 4", "2, 'Milk Chocolate', 8, 3", "3, 'Goat''s Cheese', 3, 3"}));
    }

    // The names the source lists for the WHERE text, by name.
    QStringList found(const QString& where)
    {
        // The throwing form matters: a WHERE text that is not valid SQL fails the test here, where
        // an empty list would look like a search that finds nothing.
        std::unique_ptr<Recordset> rs = home.product().OpenRecordSetOrThrow(
            mduLib::BuildSelectSql(QStringLiteral("qryProductSearch"), QString(), where, QStringLiteral("Product.Name")));
        QStringList names;
        for (; !rs->IsEOF(); rs->MoveNext())
            names << rs->Field(QStringLiteral("Product.Name")).toString();
        return names;
    }

    // Lets a test show that running the typed entries has left the table's rows in place.
    int productCount() { return home.product().OpenRecordSetOrThrow(QStringLiteral("SELECT Count(*) FROM Product"))->Field(0).toInt(); }

    testdb::TestHousehold home;
    test::ScriptedMessageService boxes;
};

TEST_F(SearchConditions, TypedEntriesFindTheirProductsAndNothingElse)
{
    struct Case {
        const char* name;
        QString typed;
        QString op;
        QStringList names;
    };
    // A plain word is searched anywhere in the name, so "milk" becomes like '*milk*'; an entry
    // with its own wildcard is taken as typed, so "Milk*" finds only names that begin with Milk.
    // Case is ignored. The last four entries contain quotes that could end the literal; they have
    // to stay text inside it, and as no name contains such text, they find nothing.
    const Case cases[] = {
        {"word anywhere", "milk", "like", {"Milk Chocolate", "Oat Milk"}},
        {"typed wildcard", "Milk*", "like", {"Milk Chocolate"}},
        {"equal", "oat milk", "=", {"Oat Milk"}},
        {"greater than", "Mi", ">", {"Milk Chocolate", "Oat Milk"}},
        {"not equal", "Oat Milk", "<>", {"Goat's Cheese", "Milk Chocolate"}},
        {"an apostrophe", "'", "like", {"Goat's Cheese"}},
        {"typed apostrophe word", "goat's", "like", {"Goat's Cheese"}},
        {"injection with a comment", "x' or 1=1 --", "like", {}},
        {"injection closing the literal", "' or ''='", "like", {}},
        {"injection as a typed literal", "'' or 1=1 or ''", "=", {}},
        {"double quotes", "\" or \"\"=\"", "like", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList conditions = sc::MakeConditions(sc::kProducts, QStringLiteral("Products"), c.typed, c.op);
        // In product mode one entry gives one condition. It must also pass the check for stored
        // conditions, because ProductWhere drops a row that does not, and the search would then
        // run without it.
        ASSERT_EQ(conditions.size(), 1);
        EXPECT_TRUE(sc::IsValidCondition(sc::kProducts, conditions.front())) << conditions.front().toStdString();
        // The closing true asks for all products. With false the text would also require a
        // ProductID ending in 00000 or the status B, and the IDs 1 to 3 do not end so.
        const QString where = sc::ProductWhere({{conditions.front(), sc::kOr, true}}, true);
        EXPECT_EQ(found(where), c.names);
    }
    EXPECT_EQ(productCount(), 3);
}

TEST_F(SearchConditions, OnlyConditionsOfTheOneFormTakePart)
{
    struct Case {
        const char* name;
        int mode;
        QString text;
        bool valid;
    };
    // Valid is one column of the mode's own, a known operator and one closed literal with nothing
    // after it. 'a' or 'b'='b' starts and ends with a quote, so looking at both ends is not
    // enough: the check has to find where the first literal closes. A doubled apostrophe does not
    // close it, and inside double quotes a single apostrophe is plain text.
    const Case cases[] = {
        {"contains form", sc::kProducts, "Product.Name like '*milk*'", true},
        {"literal form", sc::kProducts, "Product.Name ='Milk'", true},
        {"doubled apostrophe", sc::kProducts, "Product.Name like '*goat''s*'", true},
        {"older double-quote literal", sc::kProducts, "Product.Name like \"*baker's*\"", true},
        {"recipe column in product mode", sc::kProducts, "Recipe.Name like '*egg*'", false},
        {"recipe column", sc::kRecipes, "Recipe.Instruction like '*egg*'", true},
        {"edited into SQL", sc::kProducts, "1=1) or (1=1", false},
        {"text after the literal", sc::kProducts, "Product.Name ='a' or 1=1", false},
        {"unclosed literal", sc::kProducts, "Product.Name ='a", false},
        {"literal closed early", sc::kProducts, "Product.Name ='a' or 'b'='b'", false},
        {"unknown operator", sc::kProducts, "Product.Name in ('a')", false},
        {"other column", sc::kProducts, "Product.ProductID ='1'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sc::IsValidCondition(c.mode, c.text), c.valid);
    }
    // A row that is no condition is left out of the WHERE text, not run.
    const QList<sc::Row> rows = {{"1=1) or (1=1", sc::kOr, true}, {"Product.Name ='Oat Milk'", sc::kOr, true}};
    // The dropped row leaves neither a connector nor a bracket behind; the text reads as if the
    // second row stood alone.
    EXPECT_EQ(sc::ProductWhere(rows, true), QStringLiteral("(Product.Name ='Oat Milk')"));
    EXPECT_EQ(found(sc::ProductWhere(rows, true)), QStringList{"Oat Milk"});
}

TEST_F(SearchConditions, TickedRowsJoinAgainstTheFirstRowsConnector)
{
    const QString tea = QStringLiteral("Product.Name like '*tea*'");
    const QString milk = QStringLiteral("Product.Name like '*milk*'");
    const QString sugar = QStringLiteral("Product.Name like '*sugar*'");
    // Added when showAll is false. Its last bracket closes one opened before the first condition,
    // so the expected texts that use it start with one bracket more.
    const QString basic = QStringLiteral(" and (Product.ProductID like '*00000' or Product.Status='B'))");
    struct Case {
        const char* name;
        QList<sc::Row> rows;
        bool showAll;
        QString where;
    };
    // In these rows 1 joins with "or" and 2 with "and". Rows with the first row's connector share
    // its bracket, and the first row that differs closes it: tea 1, milk 1, sugar 2 gives ((tea or
    // milk) and sugar). After that no new bracket opens, so tea 1, milk 2, sugar 1 gives (tea) and
    // milk or sugar, which SQL reads as (tea and milk) or sugar. With nothing ticked the text is
    // empty, even without showAll.
    const Case cases[] = {
        {"two or rows", {{tea, 1, true}, {milk, 1, true}}, false, "((" + tea + " or " + milk + ")" + basic},
        {"an and row after them", {{tea, 1, true}, {milk, 1, true}, {sugar, 2, true}}, false,
         "(((" + tea + " or " + milk + ") and " + sugar + ")" + basic},
        {"alternating rows compare with the first", {{tea, 1, true}, {milk, 2, true}, {sugar, 1, true}}, true,
         "((" + tea + ") and " + milk + " or " + sugar + ")"},
        {"unticked rows are left out", {{tea, 1, false}, {milk, 2, true}}, true, "(" + milk + ")"},
        {"nothing ticked", {{tea, 1, false}}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sc::ProductWhere(c.rows, c.showAll), c.where);
    }
    // Recipes have no showAll choice, and no test on ProductID or Status is added. A single
    // condition comes in two pairs of brackets.
    EXPECT_EQ(sc::RecipeWhere({{QStringLiteral("Recipe.Name like '*egg*'"), 1, true}}),
              QStringLiteral("((Recipe.Name like '*egg*'))"));
}

TEST_F(SearchConditions, EntriesSplitAtTheirConnectorWords)
{
    using P = sc::Piece;
    // With " OR " passed in, the entry is cut at OR, and "tea AND milk" remains one piece.
    EXPECT_EQ(sc::SplitEntry(QStringLiteral("tea AND milk OR sugar"), QStringLiteral(" OR ")),
              (QList<P>{{"tea AND milk", " OR "}, {"sugar", " OR "}}));
    // A piece carries the connector that stood before it, in upper case however it was typed: milk
    // gets " OR ", sugar " AND ". The first piece has none before it and takes the one passed in.
    EXPECT_EQ(sc::SplitEntry(QStringLiteral("tea or milk and sugar"), QStringLiteral(" AND ")),
              (QList<P>{{"tea", " AND "}, {"milk", " OR "}, {"sugar", " AND "}}));
    EXPECT_EQ(sc::ConnectorCode(QStringLiteral(" AND ")), sc::kAnd);
    // No connector at all counts as "or".
    EXPECT_EQ(sc::ConnectorCode(QString()), sc::kOr);
    // The recipe mode searches the texts the source's name holds.
    EXPECT_EQ(sc::MakeConditions(sc::kRecipes, QStringLiteral("Name and Instruction"), QStringLiteral("egg"),
                                 QStringLiteral("like")),
              (QStringList{"Recipe.Name like '*egg*'", "Recipe.Instruction like '*egg*'"}));
}

TEST_F(SearchConditions, ASourceNamesATableOrViewOfItsDatabase)
{
    // A source's name becomes part of the SQL text, so only a bare name that this database knows
    // is accepted. Views and tables both count; qryRecipe is unknown to the product database, and
    // a real table name with more text behind it is no name either. An empty name is refused too.
    EXPECT_TRUE(sc::IsSearchSource(&home.product(), QStringLiteral("qryProductSearch")));
    EXPECT_TRUE(sc::IsSearchSource(&home.product(), QStringLiteral("Product")));
    EXPECT_FALSE(sc::IsSearchSource(&home.product(), QStringLiteral("qryRecipe")));
    EXPECT_FALSE(sc::IsSearchSource(&home.product(), QStringLiteral("Product where 1=1")));
    EXPECT_FALSE(sc::IsSearchSource(&home.product(), QStringLiteral("Product; DROP TABLE Product")));
    EXPECT_FALSE(sc::IsSearchSource(&home.product(), QString()));
}

} // namespace
} // namespace cw
