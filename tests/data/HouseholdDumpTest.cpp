/*
 * Checks the dump helpers by writing known rows into a test household, dumping it, changing a few
 * rows by SQL and dumping it again. compare turns the two dumps into a list of RowChange, which
 * describe prints as text. matchRewrittenRows, unexpected, takeRowsWrittenAgain and
 * takeNullsWrittenEmpty then narrow such a list. Two tests need no database: one builds its
 * changes by hand, the other splits row texts. Values keep their SQL quoting, so an empty text ''
 * stays apart from NULL.
 */
#include "tests/support/db/HouseholdDump.h"

#include "tests/support/db/TestHousehold.h"

#include "data/Engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

// The whole-household dump the window tests hold a save to: it must name the row, the column and
// both values of every change, and nothing when nothing changed.

namespace cw::testdb {
namespace {

// Reads the four main files by their paths, so it sees neither further recipe books nor the
// template; the test that needs those uses ofHousehold instead.
HouseholdDump dumpOf(TestHousehold& home)
{
    return HouseholdDump::ofFiles({home.path(DatabaseKind::Product), home.path(DatabaseKind::Bank),
                                   home.path(DatabaseKind::Ledger), home.path(DatabaseKind::Recipe)});
}

TEST(HouseholdDump, NamesEveryRowAddedRemovedOrChangedAndNothingElse)
{
    TestHousehold home;
    home.insert(DatabaseKind::Product, "Shop", "ShopID,Name,Description", {"-2, 'Corner Store', 'Open late'"});
    home.insert(DatabaseKind::Bank, "Bank", "BankID,Name", {"-5, 'Credit Union'"});
    const HouseholdDump before = dumpOf(home);
    // Two empty dumps would also compare as equal, so the row count is checked before an empty
    // comparison is taken as proof of anything.
    ASSERT_GT(before.rowCount(), 100) << "the shipped rows are dumped";
    EXPECT_EQ(describe(compare(before, dumpOf(home))).toStdString(), "") << "a dump of an unchanged household";

    // The new text differs from the old by one comma, the same character that separates the values
    // of a dumped row.
    home.exec(DatabaseKind::Product, "UPDATE Shop SET Description = 'Open, late' WHERE ShopID = -2");
    home.exec(DatabaseKind::Product, "INSERT INTO Shop (ShopID, Name, Description) VALUES (-3, 'O''Neill''s', '')");
    home.exec(DatabaseKind::Bank, "DELETE FROM Bank WHERE BankID = -5");
    const QList<RowChange> changes = compare(before, dumpOf(home));

    // An ASSERT, because the checks below index the list up to 2 and must not run on a shorter
    // one.
    ASSERT_EQ(changes.size(), 3) << describe(changes).toStdString();
    EXPECT_EQ(changes[0].text().toStdString(),
              "Cartwise.dat Shop [ShopID=-2] changed Description: 'Open late' -> 'Open, late'");
    EXPECT_EQ(changes[1].kind, RowChange::Kind::Added);
    // The expected text has its outer quotes and doubled inner ones because value returns the SQL
    // form, not the plain name O'Neill's.
    EXPECT_EQ(changes[1].value("Name").toStdString(), "'O''Neill''s'") << "a quote and a comma in a text stay one value";
    EXPECT_EQ(changes[2].kind, RowChange::Kind::Removed);
    EXPECT_EQ(changes[2].database.toStdString(), "Pennyroll.dat");
    EXPECT_EQ(changes[2].id(), -5);
}

TEST(HouseholdDump, TellsAStoredNumberFromItsRoundingAndKeysATableWithoutKeyByRow)
{
    TestHousehold home;
    // 3.755 is chosen because it and 3.76 look alike at two decimals: a dump that rounded prices
    // that way would miss the update below.
    home.insert(DatabaseKind::Product, "ShoppingItem", "ShoppingItemID,ShopID,ProductID,NormalPrice", {"-9, 1, 1, 3.755"});
    // The buffer table has no key of its own, so its rows are named by rowid. Bread is inserted
    // second and is expected as rowid=2. Its Qty goes in as 1 but is dumped as 1.0, since the
    // column holds floating-point numbers.
    home.insert(DatabaseKind::Product, "ShoppingListBuffer", "No,ShoppingItem,Qty", {"'1', 'Milk', 2", "'2', 'Bread', 1"});
    const HouseholdDump before = dumpOf(home);
    home.exec(DatabaseKind::Product, "UPDATE ShoppingItem SET NormalPrice = 3.76 WHERE ShoppingItemID = -9");
    home.exec(DatabaseKind::Product, "UPDATE ShoppingListBuffer SET Qty = 3 WHERE ShoppingItem = 'Bread'");
    EXPECT_EQ(describe(compare(before, dumpOf(home))).toStdString(),
              "Cartwise.dat ShoppingItem [ShoppingItemID=-9] changed NormalPrice: 3.755 -> 3.76\n"
              "Cartwise.dat ShoppingListBuffer [rowid=2] changed Qty: 1.0 -> 3.0");
}

TEST(HouseholdDump, RowsWrittenAgainUnderNewKeysAreComparedByWhatTheyHold)
{
    TestHousehold home;
    const QStringList lines = {"1, 6, 2, 'L'", "1, 1, 1, 'kg'", "1, 9, 3, 'loaf'"};
    home.insert(DatabaseKind::Product, "ShoppingListItem", "ShoppingListID,ShoppingItemID,PurchaseQty,PurchaseQtyUnit", lines);
    const HouseholdDump before = dumpOf(home);
    // A save that deletes the list's lines and adds them again: milk's quantity typed, bread dropped.
    home.exec(DatabaseKind::Product, "DELETE FROM ShoppingListItem WHERE ShoppingListID = 1");
    // The lines come back in another order and without a ShoppingListItemID, so neither position
    // nor key can tie them to the old ones.
    home.insert(DatabaseKind::Product, "ShoppingListItem", "ShoppingListID,ShoppingItemID,PurchaseQty,PurchaseQtyUnit",
                {"1, 1, 1, 'kg'", "1, 6, 2.5, 'L'"});
    const QList<RowChange> changes = compare(before, dumpOf(home));
    // Three removed and two added rows make five changes, as the primary keys alone show no link
    // between old and new lines.
    ASSERT_EQ(changes.size(), 5) << describe(changes).toStdString();
    // Pairing by list and item leaves two: item 1 came back the same and drops out, item 6 becomes
    // a change from 2.0 to 2.5, and item 9 has no partner and stays removed.
    const QList<RowChange> matched = matchRewrittenRows(changes, "ShoppingListItem", {"ShoppingListID", "ShoppingItemID"});
    ASSERT_EQ(matched.size(), 2) << describe(matched).toStdString();
    EXPECT_EQ(matched[0].text().toStdString(),
              "Cartwise.dat ShoppingListItem [ShoppingListID=1, ShoppingItemID=6] changed PurchaseQty: 2.0 -> 2.5");
    EXPECT_EQ(matched[1].kind, RowChange::Kind::Removed);
    EXPECT_EQ(matched[1].value("ShoppingItemID").toStdString(), "9");
}

// A table is compared by a hash of its pages before any row is read: a change of the same length
// deep in a table of many pages, or in a long text kept on overflow pages, must still be named.
TEST(HouseholdDump, FindsAChangeOfTheSameLengthDeepInATableOfManyPages)
{
    TestHousehold home;
    QStringList shops;
    // ShopID is -100 - i, so -350 is i = 250, whose digit 250 % 10 = 0 gives 'Open from 0 to 0',
    // and -107 is i = 7, the one row with 6000 characters of notes.
    for (int i = 0; i < 400; ++i)
        shops << QStringLiteral("%1, 'Shop %2', 'Open from %3 to %3', '%4'").arg(-100 - i).arg(i).arg(i % 10).arg(QString(i == 7 ? 6000 : 20, u'n'));
    home.product().BeginTrans();
    home.insert(DatabaseKind::Product, "Shop", "ShopID,Name,Description,Notes", shops);
    home.product().CommitTrans();
    const HouseholdDump before = dumpOf(home);
    EXPECT_EQ(describe(compare(before, dumpOf(home))).toStdString(), "");

    home.exec(DatabaseKind::Product, "UPDATE Shop SET Description = 'Open from 9 to 5' WHERE ShopID = -350");
    // Left keeps 5999 characters and one 'm' replaces the last 'n': the length stays 6000 and the
    // difference sits at the very end of the text.
    home.exec(DatabaseKind::Product, "UPDATE Shop SET Notes = Left(Notes, 5999) & 'm' WHERE ShopID = -107");
    const QList<RowChange> changes = compare(before, dumpOf(home));
    ASSERT_EQ(changes.size(), 2) << describe(changes).toStdString();
    // -350 comes before -107 although it was inserted later: the changes are expected in ascending
    // key order.
    EXPECT_EQ(changes[0].id(), -350);
    EXPECT_EQ(changes[0].text().toStdString(),
              "Cartwise.dat Shop [ShopID=-350] changed Description: 'Open from 0 to 0' -> 'Open from 9 to 5'");
    EXPECT_EQ(changes[1].id(), -107);
    EXPECT_TRUE(changes[1].hasChanged("Notes")) << changes[1].text().toStdString();
}

TEST(HouseholdDump, UnexpectedKeepsOnlyWhatNoRuleAllows)
{
    // Built by hand so that the rules are tested apart from dumping and comparing. The kind is
    // left at its default, which the expected texts show as changed.
    RowChange typed;
    typed.database = "Cartwise.dat";
    typed.table = "ShoppingListItem";
    typed.keyColumns = {"ShoppingListItemID"};
    typed.keyValues = {"7"};
    typed.columns = {"ShoppingListItemID", "PurchaseQty", "Notes"};
    typed.before = {"7", "1.0", "''"};
    typed.after = {"7", "2.5", "'x'"};
    typed.changed = {{"PurchaseQty", "1.0", "2.5"}, {"Notes", "''", "'x'"}};
    RowChange other = typed;
    other.keyValues = {"8"};
    // Only the key is replaced by 9; the copied after values still say 7. That is why the expected
    // text reads [ShoppingListItemID=9] added (ShoppingListItemID=7, ...).
    RowChange added = typed;
    added.kind = RowChange::Kind::Added;
    added.keyValues = {"9"};

    const auto line7 = [](const RowChange& c) { return c.id() == 7; };
    struct Case {
        const char* name;
        std::vector<AllowedChange> allowed;
        const char* left;
    };
    // A rule can excuse part of a row: the second case removes PurchaseQty from row 7 but leaves
    // its Notes, and rows 8 and 9 fail the row test. In the third, no columns and no row test
    // means no limit on either, the table name matches despite its letter case, and added lets row
    // 9 through too.
    const Case cases[] = {
        {"no rule", {},
         "Cartwise.dat ShoppingListItem [ShoppingListItemID=7] changed PurchaseQty: 1.0 -> 2.5; Notes: '' -> 'x'\n"
         "Cartwise.dat ShoppingListItem [ShoppingListItemID=8] changed PurchaseQty: 1.0 -> 2.5; Notes: '' -> 'x'\n"
         "Cartwise.dat ShoppingListItem [ShoppingListItemID=9] added (ShoppingListItemID=7, PurchaseQty=2.5, Notes='x')"},
        {"the typed line's typed column",
         {{.table = "ShoppingListItem", .columns = {"PurchaseQty"}, .row = line7}},
         "Cartwise.dat ShoppingListItem [ShoppingListItemID=7] changed Notes: '' -> 'x'\n"
         "Cartwise.dat ShoppingListItem [ShoppingListItemID=8] changed PurchaseQty: 1.0 -> 2.5; Notes: '' -> 'x'\n"
         "Cartwise.dat ShoppingListItem [ShoppingListItemID=9] added (ShoppingListItemID=7, PurchaseQty=2.5, Notes='x')"},
        {"every changed row, added rows too",
         {{.table = "shoppinglistitem", .added = true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(unexpected({typed, other, added}, c.allowed)).toStdString(), c.left);
    }
}

// The household is every database of it: a book other than the open one, the template new books
// are made from, and the program's own tables beside the data (table dates, links, saved queries).
TEST(HouseholdDump, ReadsEveryRecipeBookAndTheProgramsOwnTables)
{
    TestHousehold home;
    // ofHousehold is given no household as an argument, so the globals have to point at this one
    // before it is called.
    home.setGlobals();
    const QString soups = home.databasesFolder() + QStringLiteral("/Recipes/Soups/Soups.dat");
    // QFile::copy does not create missing folders, so the book's folder has to exist first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(soups).absolutePath()));
    ASSERT_TRUE(QFile::copy(home.recipeTemplatePath(), soups));
    const HouseholdDump before = HouseholdDump::ofHousehold();
    QStringList names;
    for (const DumpedDatabase& d : before.databases())
        names << d.name;
    EXPECT_EQ(names.join(u' ').toStdString(),
              "Cartwise.dat Pennyroll.dat Tallybook.dat Dishlore.dat Recipes/DishloreNew.dat Recipes/Soups/Soups.dat");
    EXPECT_EQ(describe(compare(before, HouseholdDump::ofHousehold())).toStdString(), "");

    {
        // home.exec picks a database by kind and so cannot name this extra book; it is written
        // through a connection of its own, closed again before the next dump.
        std::shared_ptr<engine::Connection> book = engine::Connection::open(soups, false);
        book->exec(QStringLiteral("INSERT INTO Recipe (RecipeID, Name) VALUES (-4, 'Pea Soup')"));
        book->exec(QStringLiteral("INSERT INTO cw_link (name, path) VALUES ('Pantry', '/elsewhere/Pantry.dat')"));
        book->close();
    }
    // The new table is empty and adds no rows itself. What shows is its entry in cw_tabledef,
    // whose key is a text and so appears in quotes as 'Scratch', while the recipe's -4 does not.
    home.exec(DatabaseKind::Product, "CREATE TABLE Scratch (ScratchID long)");
    const QList<RowChange> changes = compare(before, HouseholdDump::ofHousehold());
    QStringList named;
    for (const RowChange& c : changes)
        named << QStringLiteral("%1 %2 %3").arg(c.database, c.table, c.keyValues.join(u','));
    EXPECT_EQ(named.join(u'\n').toStdString(),
              "Cartwise.dat cw_tabledef 'Scratch'\n"
              "Recipes/Soups/Soups.dat cw_link 'Pantry'\n"
              "Recipes/Soups/Soups.dat Recipe -4");
}

// No save writes '' over a Null it was never given, nor a row again under a new key: each is
// named on a line of its own and taken out of the changes, the rest of the change left.
TEST(HouseholdDump, TakesOutNullsWrittenEmptyAndRowsWrittenAgain)
{
    TestHousehold home;
    home.insert(DatabaseKind::Product, "Shop", "ShopID,Name,Description,Notes", {"-2, 'Corner Store', 'Open late', Null"});
    home.insert(DatabaseKind::Product, "ShoppingListItem", "ShoppingListItemID,ShoppingListID,ShoppingItemID,PurchaseQty",
                {"-7, 1, 6, 2", "-8, 1, 9, 3"});
    const HouseholdDump before = dumpOf(home);
    home.exec(DatabaseKind::Product, "UPDATE Shop SET Description = 'Open early', Notes = '' WHERE ShopID = -2");
    home.exec(DatabaseKind::Product, "DELETE FROM ShoppingListItem WHERE ShoppingListItemID = -7");
    // The same list, item and quantity as the deleted row -7 under the key -17. Row -8 stays
    // untouched and must not be named.
    home.insert(DatabaseKind::Product, "ShoppingListItem", "ShoppingListItemID,ShoppingListID,ShoppingItemID,PurchaseQty",
                {"-17, 1, 6, 2"});
    QList<RowChange> changes = compare(before, dumpOf(home));
    // takeRowsWrittenAgain shortens the list it is given, so the call with an excepted table works
    // on a copy and leaves changes whole for the real calls below.
    QList<RowChange> kept = changes;
    EXPECT_EQ(takeRowsWrittenAgain(kept, {"ShoppingListItem"}).join(u'\n').toStdString(), "") << "a table excepted";
    EXPECT_EQ(kept.size(), changes.size());

    // Each call returns its lines and takes what they name out of changes. The removed and added
    // pair goes first, then the Notes part of the Shop change, so only the Description is left at
    // the end.
    EXPECT_EQ(takeRowsWrittenAgain(changes).join(u'\n').toStdString(),
              "Cartwise.dat ShoppingListItem [ShoppingListItemID=-7] written again under a new key [ShoppingListItemID=-17], "
              "nothing in it changed");
    EXPECT_EQ(takeNullsWrittenEmpty(changes).join(u'\n').toStdString(), "Cartwise.dat Shop [ShopID=-2] wrote '' over Null in Notes");
    EXPECT_EQ(describe(changes).toStdString(), "Cartwise.dat Shop [ShopID=-2] changed Description: 'Open late' -> 'Open early'");
}

TEST(HouseholdDump, SplitsQuotedValuesAtTheirCommasOnly)
{
    // Each value is expected exactly as written, with its quotes, doubled quotes and blob prefix:
    // 'a,b' stays one value, and '' at the end of a row still counts as one.
    struct Case {
        const char* name;
        QString row;
        QStringList values;
    };
    const Case cases[] = {
        {"numbers and null", "1,-2.5,NULL", {"1", "-2.5", "NULL"}},
        {"comma and quotes in a text", "'a,b','O''Brien',''", {"'a,b'", "'O''Brien'", "''"}},
        {"a blob", "X'00FF',3", {"X'00FF'", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitQuoted(c.row), c.values);
    }
}

} // namespace
} // namespace cw::testdb
