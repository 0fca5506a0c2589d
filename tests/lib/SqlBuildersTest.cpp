/*
 * Checks the text of the SQL statements and literals that mduLib builds; no database is involved,
 * only strings are compared. The builders join table, fields and clauses and add a missing
 * keyword. The quoting functions turn values typed by a user into literals that cannot run into
 * the statement around them. The last test follows a stored selection list through parsing into
 * names and on to the literals of an "in" condition.
 */
#include "lib/mduLibSql.h"

#include <QLocale>

#include "tests/lib/PrintQt.h"

#include <gtest/gtest.h>

using namespace cw::mduLib;

TEST(SqlBuilders, ExactStatementShapes)
{
    struct Case { const char* name; QString actual; QString expected; };
    // Blanks are part of the expected text, even doubled ones. BuildUpdateSql adds none itself, so
    // its arguments bring their own. Insert values get brackets unless one pair already encloses
    // them all: "1,Now()" merely ends in a bracket, and in "(1),(2)" the first pair closes too
    // early, so both are wrapped.
    const Case cases[] = {
        {"select all has two blanks around the asterisk", BuildSelectSql("Purchase", "", "ShoppingListID=5", ""),
         "select  *  from Purchase where ShoppingListID=5"},
        {"select with a lone asterisk", BuildSelectSql("Purchase", "*", "", ""), "select  *  from Purchase"},
        {"blank asterisk blank is used as given", BuildSelectSql("Purchase", " * ", "", ""), "select  *  from Purchase"},
        {"select with fields and order", BuildSelectSql("Shop", "ShopID,Name", "", "Name"),
         "select ShopID,Name from Shop order by Name"},
        {"select into", BuildSelectIntoSql("Purchase", "PurchaseCopy", "", "Status='C'"),
         "select  *  into PurchaseCopy from Purchase where Status='C'"},
        {"update with set and where", BuildUpdateSetSql("PurchaseBuffer", "Qty=2", "PurchaseDetailID=12"),
         "update PurchaseBuffer  set Qty=2  where PurchaseDetailID=12"},
        {"update without a condition ends in a blank", BuildUpdateSetSql("PurchaseBuffer", "Qty=2", ""),
         "update PurchaseBuffer  set Qty=2 "},
        {"plain update concatenates",
         BuildUpdateSql("ShoppingListBuffer,qryCategoryLocation ", "set ItemLocation = CategoryLocation.Name",
                        " where ShoppingListBuffer.Shop = Shop.Name and ShoppingListBuffer.Category = Category.Name"),
         "update ShoppingListBuffer,qryCategoryLocation set ItemLocation = CategoryLocation.Name where "
         "ShoppingListBuffer.Shop = Shop.Name and ShoppingListBuffer.Category = Category.Name"},
        {"delete without a condition", BuildDeleteSql("Purchase", ""), "delete from Purchase"},
        {"delete with a condition", BuildDeleteSql("Purchase", "PurchaseID=3"), "delete from Purchase where PurchaseID=3"},
        {"insert with fields", BuildInsertSql("T", "1,'Milk'", "ID,Name"), "insert into T(ID,Name) values (1,'Milk')"},
        {"insert without fields", BuildInsertSql("T", "1,'Milk'", ""), "insert into T values (1,'Milk')"},
        {"insert of bracketed values", BuildInsertSql("T", "(1,'Milk')", ""), "insert into T values (1,'Milk')"},
        {"insert keeps its bracket before a function call", BuildInsertSql("T", "1,Now()", "ID,Added"),
         "insert into T(ID,Added) values (1,Now())"},
        {"insert keeps its bracket before a bracket in a value", BuildInsertSql("T", "1,'Milk (2L)'", ""),
         "insert into T values (1,'Milk (2L)')"},
        {"two bracketed groups are not one", BuildInsertSql("T", "(1),(2)", ""), "insert into T values ((1),(2))"},
        {"insert of a select", BuildInsertSelectSql("T", "select * from U"), "insert into T select * from U"},
        {"insert of a select without the keyword", BuildInsertSelectSql("T", "* from U"), "insert into T select * from U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(SqlBuilders, KeywordIsAddedUnlessTheClauseBeginsWithIt)
{
    struct Case { const char* name; QString clause; QString keyword; QString expected; };
    // The keyword counts as present only as a whole word at the start, in any letter case, so
    // "Settled" and "whereabouts" do not match. One blank is put in front and the clause itself is
    // left alone: two leading blanks become three. A blank clause gives an empty string, so that
    // no keyword is left without a condition.
    const Case cases[] = {
        {"blank clause adds nothing", "   ", "where", ""},
        {"plain clause", "ID=1", "where", " where ID=1"},
        {"clause beginning with the keyword", "where ID=1", "where", " where ID=1"},
        {"keyword in capitals", "WHERE ID=1", "where", " WHERE ID=1"},
        {"leading blanks kept", "  where ID=1", "where", "   where ID=1"},
        {"keyword inside a value", "Name='Somewhere'", "where", " where Name='Somewhere'"},
        {"keyword inside a field name", "Settled=-1", "set", " set Settled=-1"},
        {"two-word keyword", "order by Name", "order by", " order by Name"},
        {"two-word keyword inside a value", "Note='in order by date'", "order by", " order by Note='in order by date'"},
        {"two-word keyword with several blanks", "order   by Name", "order by", " order   by Name"},
        {"two-word keyword run together", "orderby Name", "order by", " order by orderby Name"},
        {"keyword before a bracket", "where(ID=1)", "where", " where(ID=1)"},
        {"keyword as the start of a longer word", "whereabouts=1", "where", " where whereabouts=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddSqlKeyword(c.clause, c.keyword), c.expected);
    }
    EXPECT_EQ(BuildUpdateSetSql("Account", "Settled=-1", "Name='Somewhere'"),
              QString("update Account  set Settled=-1  where Name='Somewhere'"));
}

TEST(SqlQuoting, UserTextsStayOneUnchangedLiteral)
{
    // Each value must come out as exactly one literal that reads back as the value typed.
    struct Case { const char* name; QString value; QString quoteText; QString quoteValue; };
    // The two ways differ. Doubling the apostrophes and then calling SqlQuoteText always ends in
    // single quotes. QuoteSqlValue changes to double quotes when the value holds an apostrophe,
    // and then doubles the double quotes inside, as in "Bob ""the"" O'Brien".
    const Case cases[] = {
        {"apostrophe inside", "O'Brien", "'O''Brien'", "\"O'Brien\""},
        {"apostrophe first", "'s Bakery", "'''s Bakery'", "\"'s Bakery\""},
        {"double quotes", "Bob \"the\" Baker", "'Bob \"the\" Baker'", "'Bob \"the\" Baker'"},
        {"attempt to end the literal", "x' or 1=1 or Name='", "'x'' or 1=1 or Name='''", "\"x' or 1=1 or Name='\""},
        {"both quotes", "Bob \"the\" O'Brien", "'Bob \"the\" O''Brien'", "\"Bob \"\"the\"\" O'Brien\""},
        // A whole literal counts as quoted by the caller: its quotes go, the statement stays intact.
        {"whole value in apostrophes", "'Tea'", "'''Tea'''", "'Tea'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SqlQuoteText(DoubleSingleQuotes(c.value)), c.quoteText);
        EXPECT_EQ(QuoteSqlValue(c.value), c.quoteValue);
    }
}

TEST(SqlQuoting, TextsAlreadyQuotedPassUnchanged)
{
    // Quoting a finished literal again would make its quotes part of the value, so it is returned
    // as it is.
    EXPECT_EQ(QuoteSqlValue("'B'"), QString("'B'"));
    EXPECT_EQ(QuoteSqlValue("\"O'Brien\""), QString("\"O'Brien\""));
    EXPECT_EQ(QuoteSqlValue("'O''Brien'"), QString("'O''Brien'"));
    EXPECT_EQ(SqlQuoteText("  'Milk'  "), QString("'Milk'"));
    // CR LF becomes one blank and outer blanks are trimmed before quoting. FlattenLineBreaks
    // itself touches only the pair; a lone CR or LF stays.
    EXPECT_EQ(SqlQuoteText("Milk\r\nand bread "), QString("'Milk and bread'"));
    EXPECT_EQ(DoubleSingleQuotes("'''"), QString("''''''"));
    EXPECT_EQ(FlattenLineBreaks("a\r\nb\rc\nd"), QString("a b\rc\nd"));
    EXPECT_EQ(Parenthesize("a,b"), QString("(a,b)"));
    // Brackets are not balanced: a text that already begins with one comes back unchanged.
    EXPECT_EQ(Parenthesize("(a(b"), QString("(a(b"));
}

TEST(SqlQuoting, ConditionWritesNumbersWithAPointInEveryLocale)
{
    // The default locale holds for the whole process, so it is put back at the end. The checks
    // between use EXPECT, which does not leave the test early and skip that step.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case { const char* name; QVariant value; bool quote; QString expected; };
    // German writes the decimal sign as a comma, which SQL would read as a separator. Unquoted
    // numeric text is therefore converted from the locale, "12,5" to 12.5.
    const Case cases[] = {
        {"text quoted", QString("B"), true, "Status='B'"},
        {"possessive in double quotes", QString("Jo's"), true, "Status=\"Jo's\""},
        {"already quoted", QString("'B'"), true, "Status='B'"},
        {"number unquoted", 12.5, false, "Status=12.5"},
        {"number quoted", 12.5, true, "Status='12.5'"},
        {"numeric text in the locale", QString("12,5"), false, "Status=12.5"},
        {"whole number", 7, false, "Status=7"},
        {"text unquoted stays as is", QString("B"), false, "Status=B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SqlCondition("Status", c.value, c.quote), c.expected);
    }
    QLocale::setDefault(saved);
}

// A selection list is read back name by name, whatever a hand-edited file put around the names,
// and each name leaves as one literal.
TEST(SqlQuoting, SelectionListYieldsNamesAndOneLiteralEach)
{
    struct Case { const char* name; QString list; QStringList names; QString inList; };
    // An item that starts with a quote runs to its closing quote, with doubled quotes read as one,
    // and what follows up to the next comma is dropped. An item without a leading quote runs to
    // the comma, so quotes inside it belong to the name. Blank items yield no name.
    const Case cases[] = {
        {"as the tree writes it", "'Dairy',\"Baker's Delight\"", {"Dairy", "Baker's Delight"},
         "'Dairy','Baker''s Delight'"},
        {"doubled quotes inside", "'a''b',\"c\"\"d\"", {"a'b", "c\"d"}, "'a''b','c\"d'"},
        {"bare names of older lists", " Milk , Bread", {"Milk", "Bread"}, "'Milk','Bread'"},
        {"text after a literal is dropped", "'x') or 1=1 --,'Eggs'", {"x", "Eggs"}, "'x','Eggs'"},
        {"bare hostile text stays one name", "x' or '1'='1", {"x' or '1'='1"}, "'x'' or ''1''=''1'"},
        {"blank items", ",,'' , ", {}, ""},
        {"unterminated literal", "'Milk", {"Milk"}, "'Milk'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList names = ParseSelectionList(c.list);
        EXPECT_EQ(names, c.names);
        // SqlInList uses single quotes for each name and doubles apostrophes, whatever quotes the
        // list had. No names give an empty string.
        EXPECT_EQ(SqlInList(names), c.inList);
    }
}
