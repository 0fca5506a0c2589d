/*
 * Checks the table that holds a shopping list while a grid edits it. A grid line arrives as a list
 * of cell texts; writeLine completes it, replaces the row of the same item, shop and unit by a
 * delete and an insert, and puts the completed texts back into the cells. writeLines does this for
 * many lines as one unit, while rebuildFromList and repick fill the table from a stored list or a
 * purchase being edited. A line also carries its place number and product key. The stored rows are
 * compared as joined texts, which keeps Null apart from 0.
 */
#include "tables/shopping/ShoppingListBuffer.h"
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
using Outcome = cw::ShoppingListBuffer::WriteOutcome;

namespace {

// The number is fixed at 1 and the unit at L; the cells passed as QString() are left for the write
// to complete. A numbered line is written over a held one, so a test about joining or new places
// has to clear ColNo first.
QStringList line(const QString& item, const QString& qty, const QString& shop, const QString& normal,
                 const QString& category = QStringLiteral("Dairy"), const QString& status = QStringLiteral("N"))
{
    return {QStringLiteral("1"), item,     qty,      QStringLiteral("L"), shop, QString(),
            normal,              QString(), QString(), category,           status, QString()};
}

// Unit, number and total are left out, so two rows differing only there look alike. A line typed
// without a special price shows 0, one copied by SQL shows <null>, and the expected rows rely on
// that difference.
QStringList bufferRows(clsDatabase& db)
{
    return dumpRows(db, QStringLiteral("select ShoppingItem, Qty, Shop, Normal, Special, LineStatus from "
                                       "ShoppingListBuffer order by ShoppingItem, Shop"));
}

} // namespace

TEST(ShoppingListBuffer, GridTextsAreStoredAsNumbersThatSum)
{
    TestHousehold home;
    struct Case {
        const char* name;
        QLocale locale;
        QString qty;
        QString normal;
        double total;
    };
    // 1,5 times 2,50 under the German locale sums to 3.75. A quantity that cannot be read, or is
    // below zero, counts as 1, so abc and -2 at 4 each give 4.
    const Case cases[] = {
        {"money text with symbol", QLocale(QLocale::English, QLocale::UnitedStates), "2", "$2.50", 5.0},
        {"fraction of a unit", QLocale(QLocale::English, QLocale::UnitedStates), "1.5", "2", 3.0},
        {"decimal comma", QLocale(QLocale::German, QLocale::Germany), "1,5", "2,50", 3.75},
        {"unreadable quantity counts one", QLocale(QLocale::English, QLocale::UnitedStates), "abc", "4", 4.0},
        {"negative quantity counts one", QLocale(QLocale::English, QLocale::UnitedStates), "-2", "4", 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scope must cover both the write, which reads the texts by this locale, and the
        // comparison, where vb::CStr writes the expected sum by it: 3,75 for the German case.
        LocaleScope locale(c.locale);
        ShoppingListBuffer buffer(home.product());
        ASSERT_TRUE(buffer.deleteAll());
        QStringList cells = line(QStringLiteral("Milk"), c.qty, QStringLiteral("FreshMart"), c.normal);
        EXPECT_EQ(buffer.writeLine(cells).outcome, Outcome::Written);
        EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Sum(Qty * Normal) from ShoppingListBuffer")),
                  QStringList{vb::CStr(c.total)});
    }
}

TEST(ShoppingListBuffer, CompletesQuantityAndPricesInTheLineItWrites)
{
    TestHousehold home;
    ShoppingListBuffer buffer(home.product());
    // Quantity and normal price are blank here, and line() leaves the special price blank as well.
    // The write fills the caller's cells as well as the row, so the grid can show 1, 0 and 0
    // without reading the table again.
    QStringList cells = line(QStringLiteral("Milk"), QString(), QStringLiteral("FreshMart"), QString());
    ASSERT_EQ(buffer.writeLine(cells).outcome, Outcome::Written);
    EXPECT_EQ(cells[ColQty], "1");
    EXPECT_EQ(cells[ColNormal], "0");
    EXPECT_EQ(cells[ColSpecial], "0");
    EXPECT_EQ(bufferRows(home.product()), QStringList{"Milk|1|FreshMart|0|0|N"});
}

TEST(ShoppingListBuffer, ItemIsOneRowWhateverItsBlanks)
{
    TestHousehold home;
    ShoppingListBuffer buffer(home.product());
    // The name is trimmed before the old row is looked for and before it is stored. Were the
    // blanks kept, the second write would miss the first row and leave Milk twice.
    QStringList padded = line(QStringLiteral(" Milk "), QStringLiteral("1"), QStringLiteral("FreshMart"), "3");
    ASSERT_EQ(buffer.writeLine(padded).outcome, Outcome::Written);
    QStringList plain = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "3");
    ASSERT_EQ(buffer.writeLine(plain).outcome, Outcome::Written);
    EXPECT_EQ(bufferRows(home.product()), QStringList{"Milk|2|FreshMart|3|0|N"});
    // The delete of a line finds what the write stored: no ghost row is left behind.
    EXPECT_EQ(buffer.deleteItem(QStringLiteral(" Milk")), 1);
    EXPECT_EQ(buffer.countRows(), 0);
}

TEST(ShoppingListBuffer, AnItemAtTwoShopsIsTwoLines)
{
    TestHousehold home;
    ShoppingListBuffer buffer(home.product());
    QStringList fresh = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "3.10");
    QStringList corner = line(QStringLiteral("Milk"), QStringLiteral("1"), QStringLiteral("Corner Grocer"), "3.40");
    ASSERT_EQ(buffer.writeLine(fresh).outcome, Outcome::Written);
    EXPECT_TRUE(buffer.writeLine(corner).changed);
    // fresh was completed by its first write, so writing it again compares equal with its own row
    // although Corner Grocer's Milk was written in between.
    EXPECT_FALSE(buffer.writeLine(fresh).changed) << "the other shop's row is not this line's";
    // Case does not make another line: this replaces the FreshMart row, which then shows the
    // spelling written last, milk at FRESHMART. Corner Grocer's row stays.
    QStringList again = line(QStringLiteral("milk"), QStringLiteral("3"), QStringLiteral("FRESHMART"), "3.10");
    EXPECT_TRUE(buffer.writeLine(again).changed);
    EXPECT_EQ(bufferRows(home.product()), (QStringList{"Milk|1|Corner Grocer|3.4|0|N", "milk|3|FRESHMART|3.1|0|N"}));

    EXPECT_EQ(buffer.deleteLine(QStringLiteral("Milk"), QStringLiteral("Corner Grocer")), 1);
    EXPECT_TRUE(buffer.holdsItem(QStringLiteral("Milk")));
    EXPECT_EQ(buffer.deleteLine(QStringLiteral("Milk"), QStringLiteral("FreshMart")), 1);
    EXPECT_FALSE(buffer.holdsItem(QStringLiteral("Milk")));
}

// Two cans and two of a recipe's "each" of one product at one shop are two lines: a write, one
// by one or many at once, replaces only the line of its own unit, and a line's delete takes only
// its unit's row.
TEST(ShoppingListBuffer, AnItemInTwoUnitsIsTwoLines)
{
    auto inUnit = [](const char* qty, const char* unit) {
        QStringList cells = line(QStringLiteral("Diced Tomatoes"), QString::fromLatin1(qty), QStringLiteral("FreshMart"), "1.20");
        cells[ColUnit] = QString::fromLatin1(unit);
        return cells;
    };
    const auto units = [](clsDatabase& db) {
        return dumpRows(db, QStringLiteral("select ShoppingItem, Qty, Unit from ShoppingListBuffer order by Unit"));
    };
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "written at once" : "written one by one");
        TestHousehold home;
        ShoppingListBuffer buffer(home.product());
        // The third line has the same item and shop as the second and differs from it only in the
        // case of the unit and in the quantity. Both are numbered, so the batch too writes 3 over
        // 2 and does not add them up to 5; can keeps its 2.
        QList<QStringList> lines = {inUnit("2", "can"), inUnit("2", "each"), inUnit("3", "EACH")};
        if (atOnce) {
            buffer.writeLines(lines);
        } else {
            for (QStringList& cells : lines)
                ASSERT_EQ(buffer.writeLine(cells).outcome, Outcome::Written);
        }
        EXPECT_EQ(units(home.product()), (QStringList{"Diced Tomatoes|2|can", "Diced Tomatoes|3|EACH"}));
        QStringList can = inUnit("2", "can");
        EXPECT_FALSE(buffer.writeLine(can).changed) << "the other unit's row is not this line's";
        // The stored unit is EACH, and each finds it; the can row of the same item and shop stays.
        EXPECT_EQ(buffer.deleteLine(QStringLiteral("Diced Tomatoes"), QStringLiteral("FreshMart"), QStringLiteral("each")), 1);
        EXPECT_EQ(units(home.product()), QStringList{"Diced Tomatoes|2|can"});
    }
}

// The line holding a key is found as the table compares texts: by item (trimmed), shop and unit
// without regard to case, a blank shop finding the line without one; another shop or unit is
// another line.
TEST(ShoppingListBuffer, AnswersTheNumberOfTheLineHoldingAKey)
{
    TestHousehold home;
    ShoppingListBuffer buffer(home.product());
    QStringList milk = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "3.10");
    // The numbers 4 and 7 are given out of step with the rows' order, so a right answer has to
    // come from the line's stored number and not from its position.
    milk[ColNo] = QStringLiteral("4");
    QStringList apples = line(QStringLiteral("Apples"), QStringLiteral("1"), QString(), "2.00");
    apples[ColNo] = QStringLiteral("7");
    ASSERT_EQ(buffer.writeLine(milk).outcome, Outcome::Written);
    ASSERT_EQ(buffer.writeLine(apples).outcome, Outcome::Written);
    struct Case {
        const char* name;
        QString item, shop, unit, no;
    };
    const Case cases[] = {
        {"as written", QStringLiteral("Milk"), QStringLiteral("FreshMart"), QStringLiteral("L"), QStringLiteral("4")},
        {"other case, item with blanks", QStringLiteral(" mILK "), QStringLiteral("freshmart"), QStringLiteral("l"), QStringLiteral("4")},
        {"another shop", QStringLiteral("Milk"), QStringLiteral("Corner Grocer"), QStringLiteral("L"), QString()},
        {"another unit", QStringLiteral("Milk"), QStringLiteral("FreshMart"), QStringLiteral("each"), QString()},
        {"blank shop", QStringLiteral("Apples"), QString(), QStringLiteral("L"), QStringLiteral("7")},
        {"no such item", QStringLiteral("Pears"), QStringLiteral("FreshMart"), QStringLiteral("L"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buffer.lineNumberHolding(c.item, c.shop, c.unit), c.no);
    }
}

TEST(ShoppingListBuffer, ReportsWhetherTheWriteChangedTheRow)
{
    TestHousehold home;
    ShoppingListBuffer buffer(home.product());
    QStringList first = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.10");
    EXPECT_TRUE(buffer.writeLine(first).changed) << "an item without a row always changes the list";

    // Built afresh, since first already carries its completed cells. The blank special price here
    // and the 0 stored by the first write count as equal, so the line is unchanged.
    QStringList same = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.10");
    same[ColNo] = QStringLiteral("7");
    EXPECT_FALSE(buffer.writeLine(same).changed) << "the line number is not part of the line";

    QStringList priced = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.20");
    EXPECT_TRUE(buffer.writeLine(priced).changed);
    QStringList struck = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.20",
                              QStringLiteral("Dairy"), QStringLiteral("S"));
    EXPECT_TRUE(buffer.writeLine(struck).changed);

    // A row as a rebuild leaves it (no total, no special price, no number) written back as the
    // grid shows it is the same line; a special price typed on it is not.
    ASSERT_TRUE(home.product().Execute(QStringLiteral(
        "insert into ShoppingListBuffer (ShoppingItem, Qty, Unit, Shop, Normal, Category) values "
        "('Bread', 1, 'loaf', 'FreshMart', 4.2, 'Bakery')")));
    const auto shown = [&] {
        for (const QStringList& cells : buffer.lines())
            if (cells.at(ColItem) == QStringLiteral("Bread"))
                return cells;
        return QStringList();
    };
    QStringList asShown = shown();
    ASSERT_FALSE(asShown.isEmpty());
    EXPECT_FALSE(buffer.writeLine(asShown).changed) << asShown.join(u'|').toStdString();
    // Read again, because the write works on asShown in place and stores the row in completed
    // form. With the special price at 3.99 the line no longer matches the row.
    QStringList special = shown();
    special[ColSpecial] = QStringLiteral("3.99");
    EXPECT_TRUE(buffer.writeLine(special).changed);
}

TEST(ShoppingListBuffer, AFailedWriteKeepsTheLinesEarlierRow)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    ShoppingListBuffer buffer(home.product());
    QStringList first = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.10");
    ASSERT_EQ(buffer.writeLine(first).outcome, Outcome::Written);
    const QStringList before = bufferRows(home.product());
    // Write 1 is the delete of the held row and write 2 the insert of the new one. When the insert
    // fails the delete has already run, so the earlier row is back only if both are undone
    // together; otherwise Milk would be lost from the list.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n == 1 ? "the delete fails" : "the insert fails");
        QStringList edited = line(QStringLiteral("Milk"), QStringLiteral("5"), QStringLiteral("FreshMart"), "$3.50");
        home.product().SetFailOnNthWrite(n);
        const ShoppingListBuffer::WriteResult result = buffer.writeLine(edited);
        home.product().SetFailOnNthWrite(0);
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(bufferRows(home.product()), before);
    }
}

// The batch writer must leave the rows, outcomes and completed cells that writing the same
// lines one by one leaves, on a buffer holding a written line and a rebuilt one.
TEST(ShoppingListBuffer, SeveralLinesAtOnceGiveWhatOneByOneGives)
{
    ScriptedMessageService boxes;
    struct Batch {
        const char* name;
        QList<QStringList> lines;
    };
    // Seen from the prepared rows, Milk 2 at $3.10 is unchanged, bread with 2 replaces Bread with
    // 1, the blank name is skipped and the name with both quote kinds is refused. Pears comes
    // padded and without quantity or price, so the completed cells are compared too.
    const Batch batches[] = {
        {"new, unchanged, changed, blank, refused and padded lines",
         {line(QStringLiteral("Apples"), QStringLiteral("3"), QStringLiteral("FreshMart"), "$2.50", QStringLiteral("Fruit")),
          line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.10"),
          line(QStringLiteral("bread"), QStringLiteral("2"), QStringLiteral("FreshMart"), "4.2", QStringLiteral("Bakery")),
          line(QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("FreshMart"), "1"),
          line(QStringLiteral("Bob's \"Best\""), QStringLiteral("1"), QStringLiteral("FreshMart"), "1"),
          line(QStringLiteral(" Pears "), QString(), QStringLiteral("FreshMart"), QString(), QStringLiteral("Fruit"))}},
        {"one item at two shops: a line each, the held one replaced",
         {line(QStringLiteral("Milk"), QStringLiteral("1"), QStringLiteral("Corner Grocer"), "$3.40"),
          line(QStringLiteral("MILK"), QStringLiteral("5"), QStringLiteral("freshmart"), "$3.10")}},
        {"one item twice: the later line replaces the earlier",
         {line(QStringLiteral("Milk"), QStringLiteral("4"), QStringLiteral("FreshMart"), "$3.10"),
          line(QStringLiteral("Apples"), QStringLiteral("1"), QStringLiteral("FreshMart"), "2"),
          line(QStringLiteral("MILK"), QStringLiteral("5"), QStringLiteral("FreshMart"), "$3.10")}},
    };
    auto prepare = [](TestHousehold& home, ShoppingListBuffer& buffer) {
        QStringList milk = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.10");
        ASSERT_EQ(buffer.writeLine(milk).outcome, Outcome::Written);
        // Bread is inserted in unit L, the unit line() gives, so that the batch's bread line finds
        // this row; in another unit it would be a second line.
        ASSERT_TRUE(home.product().Execute(QStringLiteral(
            "insert into ShoppingListBuffer (ShoppingItem, Qty, Unit, Shop, Normal, Category) values "
            "('Bread', 1, 'L', 'FreshMart', 4.2, 'Bakery')")));
    };
    // The whole row also compares unit, number, total and product, which bufferRows leaves out.
    // Ordering by quantity as well fixes the order of Milk at two shops, 1 and 5 in the second
    // batch.
    const QString all = QStringLiteral("select * from ShoppingListBuffer order by ShoppingItem, Qty");
    for (const Batch& b : batches) {
        SCOPED_TRACE(b.name);
        // Two households start from the same rows, so the one written line by line serves as the
        // measure for the one written at once.
        TestHousehold single;
        TestHousehold batched;
        ShoppingListBuffer one(single.product());
        ShoppingListBuffer many(batched.product());
        prepare(single, one);
        prepare(batched, many);

        QList<QStringList> oneByOne = b.lines;
        QList<ShoppingListBuffer::WriteResult> expected;
        boxes.clear();
        for (QStringList& cells : oneByOne)
            expected.append(one.writeLine(cells, QStringLiteral("Shopping List")));
        const size_t boxesOneByOne = boxes.shown().size();

        QList<QStringList> atOnce = b.lines;
        boxes.clear();
        const QList<ShoppingListBuffer::WriteResult> results = many.writeLines(atOnce, QStringLiteral("Shopping List"));
        EXPECT_EQ(boxes.shown().size(), boxesOneByOne);
        ASSERT_EQ(results.size(), expected.size());
        for (int i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(results[i].outcome, expected[i].outcome);
            EXPECT_EQ(results[i].changed, expected[i].changed);
        }
        EXPECT_EQ(atOnce, oneByOne) << "the completed cells the grid shows";
        EXPECT_EQ(dumpRows(batched.product(), all), dumpRows(single.product(), all));
    }
}

// A batch's line without a number naming a line the list holds (Milk 2 at FreshMart, $3.10, line
// 1) is that line: its quantity is added and the line keeps its number and price, alone in a
// batch or twice in one; a blank quantity adds nothing; a line given its number is written over.
TEST(ShoppingListBuffer, ABatchLineOfAHeldLineAddsItsQuantity)
{
    struct Case {
        const char* name;
        QList<QStringList> lines;   // ColNo blank unless the case gives one
        const char* milk;           // Milk's row afterwards, as bufferRows shows it
        bool joined;                // the first line's result
    };
    auto unnumbered = [](QStringList cells) {
        cells[ColNo].clear();
        return cells;
    };
    // The held Milk has 2: adding 1.5 gives 3.5, and 1 then 3 in one batch gives 6. The $9 typed
    // is dropped for the held 3.1, and the held spelling Milk stays although the line says milk.
    // The numbered line is an edit of that row, so its 5 and $9 are stored as given.
    const Case cases[] = {
        {"a quantity added", {unnumbered(line(QStringLiteral("milk"), QStringLiteral("1.5"), QStringLiteral("FreshMart"), "$9"))},
         "Milk|3.5|FreshMart|3.1|0|N", true},
        {"a blank quantity adds nothing", {unnumbered(line(QStringLiteral("Milk"), QString(), QStringLiteral("FreshMart"), "$9"))},
         "Milk|2|FreshMart|3.1|0|N", true},
        {"twice in one batch", {unnumbered(line(QStringLiteral("Milk"), QStringLiteral("1"), QStringLiteral("FreshMart"), "$9")),
                                unnumbered(line(QStringLiteral("Milk"), QStringLiteral("3"), QStringLiteral("FreshMart"), "$9"))},
         "Milk|6|FreshMart|3.1|0|N", true},
        {"numbered: written over", {line(QStringLiteral("Milk"), QStringLiteral("5"), QStringLiteral("FreshMart"), "$9")},
         "Milk|5|FreshMart|9|0|N", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHousehold home;
        ShoppingListBuffer buffer(home.product());
        QStringList milk = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.10");
        ASSERT_EQ(buffer.writeLine(milk).outcome, Outcome::Written);
        QList<QStringList> lines = c.lines;
        const QList<ShoppingListBuffer::WriteResult> results = buffer.writeLines(lines);
        ASSERT_EQ(results.size(), lines.size());
        EXPECT_EQ(results[0].joined, c.joined);
        // The first line came without a number in the joining cases; 1, the held line's number, is
        // filled in for the grid.
        EXPECT_EQ(lines[0].at(ColNo).toStdString(), "1");
        EXPECT_EQ(bufferRows(home.product()), QStringList{QString::fromLatin1(c.milk)});

        // A line the window adds is written as a new line one at a time, by the same rule.
        TestHousehold single;
        ShoppingListBuffer one(single.product());
        // milk was completed by the write above and still holds its number 1, so the second
        // household starts with the same held line.
        ASSERT_EQ(one.writeLine(milk).outcome, Outcome::Written);
        QList<QStringList> added = c.lines;
        QList<bool> joined;
        for (QStringList& cells : added)
            joined << one.writeNewLine(cells).joined;
        EXPECT_EQ(joined.front(), c.joined) << "one at a time";
        EXPECT_EQ(added, lines) << "one at a time: the cells shown";
        EXPECT_EQ(bufferRows(single.product()), QStringList{QString::fromLatin1(c.milk)}) << "one at a time";
    }
}

TEST(ShoppingListBuffer, AFailedBatchKeepsNothing)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    ShoppingListBuffer buffer(home.product());
    QStringList milk = line(QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("FreshMart"), "$3.10");
    ASSERT_EQ(buffer.writeLine(milk).outcome, Outcome::Written);
    const QStringList before = bufferRows(home.product());
    // The batch writes Milk's delete first, then its insert, then the insert of Apples, which
    // holds no row to delete; that makes the second insert the third write. By then Milk's new row
    // is in, and it has to be undone with the rest.
    for (int n : {1, 3}) {
        SCOPED_TRACE(n == 1 ? "the delete fails" : "the second insert fails");
        QList<QStringList> lines = {line(QStringLiteral("Milk"), QStringLiteral("5"), QStringLiteral("FreshMart"), "3"),
                                    line(QStringLiteral("Apples"), QStringLiteral("1"), QStringLiteral("FreshMart"), "2"),
                                    line(QString(), QString(), QString(), QString())};
        home.product().SetFailOnNthWrite(n);
        const QList<ShoppingListBuffer::WriteResult> results = buffer.writeLines(lines);
        home.product().SetFailOnNthWrite(0);
        ASSERT_EQ(results.size(), 3);
        // Milk and Apples both report Failed, whichever write broke, because neither is stored.
        // The blank line was not to be written at all, so it stays Skipped.
        EXPECT_EQ(results[0].outcome, Outcome::Failed);
        EXPECT_EQ(results[1].outcome, Outcome::Failed);
        EXPECT_EQ(results[2].outcome, Outcome::Skipped);
        EXPECT_EQ(bufferRows(home.product()), before);
    }
}

TEST(ShoppingListBuffer, RefusesItemNamesThatCannotStandOnALine)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    ShoppingListBuffer buffer(home.product());
    struct Case {
        const char* name;
        QString item;
        Outcome outcome;
    };
    // One kind of quote in a name can be stored, both together are refused. The length limit lies
    // at 50: 50 letters are written, 51 refused. A blank name is passed over without a message, so
    // an empty grid row does not disturb anyone.
    const Case cases[] = {
        {"both quote kinds", QStringLiteral("Bob's \"Best\""), Outcome::Refused},
        {"51 characters", QString(51, QLatin1Char('a')), Outcome::Refused},
        {"50 characters", QString(50, QLatin1Char('b')), Outcome::Written},
        {"apostrophe only", QStringLiteral("Bob's Best"), Outcome::Written},
        {"double quote only", QStringLiteral("12\" Pizza"), Outcome::Written},
        {"blank", QStringLiteral("   "), Outcome::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        QStringList cells = line(c.item, QStringLiteral("1"), QStringLiteral("FreshMart"), "1");
        EXPECT_EQ(buffer.writeLine(cells, QStringLiteral("Shopping List")).outcome, c.outcome);
        EXPECT_EQ(boxes.shown().size(), c.outcome == Outcome::Refused ? 1 : 0);
    }
    // Three rows, one for each Written case. Fifty b's come before Bob's Best because the table
    // orders without regard to case; by character code the capital B would come first.
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select ShoppingItem from ShoppingListBuffer order by "
                                                      "ShoppingItem")),
              (QStringList{"12\" Pizza", QString(50, QLatin1Char('b')), "Bob's Best"}));
}

TEST(ShoppingListBuffer, RebuildCopiesTheStoredLinesWithTheirPlaceInTheShop)
{
    TestHousehold home;
    // Apples twice: at the market and at FreshMart, where fruit is at the entrance; a list may also
    // hold the same shopping item twice, which the buffer keeps until the item is next written.
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID,Name"),
                {QStringLiteral("5, 'Weekly'")});
    // Shopping items 1 and 5 are Apples at Valley Markets and at FreshMart; item 6, Milk, is
    // listed twice with quantities 2 and 3.
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingListItem"),
                QStringLiteral("ShoppingListID,ShoppingItemID,PurchaseQty,PurchaseQtyUnit"),
                {QStringLiteral("5, 1, 2, 'kg'"), QStringLiteral("5, 5, 1, 'kg'"), QStringLiteral("5, 6, 2, 'L'"),
                 QStringLiteral("5, 6, 3, 'L'")});
    ShoppingListBuffer buffer(home.product());
    // Bread is not on list 5. It must be gone after the rebuild, which replaces the buffer's
    // content and does not add to it.
    QStringList stale = line(QStringLiteral("Bread"), QStringLiteral("1"), QStringLiteral("FreshMart"), "1");
    ASSERT_EQ(buffer.writeLine(stale).outcome, Outcome::Written);

    // Each line carries its total to the cent, as a line written from the grid does.
    ASSERT_TRUE(buffer.rebuildFromList(5));
    // Totals are quantity times normal price: 2 x 4.5 = 9 and 3 x 3.1 = 9.3. The special price is
    // Null, not 0, and so is the location of the Apples at Valley Markets.
    EXPECT_EQ(dumpRows(home.product(),
                       QStringLiteral("select ShoppingItem, Qty, Unit, Shop, ItemLocation, Normal, Special, Total, "
                                      "Category, LineStatus, No from ShoppingListBuffer order by ShoppingItem, Shop, Qty")),
              (QStringList{"Apples|1|kg|FreshMart|Entrance|4.99|<null>|4.99|Fruit|N|1",
                           "Apples|2|kg|Valley Markets|<null>|4.5|<null>|9|Fruit|N|2",
                           "Milk|2|L|FreshMart|Fridges|3.1|<null>|6.2|Dairy|N|3",
                           "Milk|3|L|FreshMart|Fridges|3.1|<null>|9.3|Dairy|N|4"}));
    // Each line holds its product, numbered in item order, the order the grids show.
    EXPECT_EQ(dumpRows(home.product(), QStringLiteral("select Count(*) from ShoppingListBuffer slb, Product p "
                                                      "where p.ProductID = slb.ProductID and p.Name = slb.ShoppingItem")),
              QStringList{"4"});

    QStringList milk = line(QStringLiteral("Milk"), QStringLiteral("4"), QStringLiteral("FreshMart"), "3.10");
    // This write replaces both Milk rows, as they share item, shop and unit: four rows less two
    // plus one leaves 3. Two of those are Apples, and deleteItem takes them at both shops.
    ASSERT_EQ(buffer.writeLine(milk).outcome, Outcome::Written);
    EXPECT_EQ(buffer.countRows(), 3);
    EXPECT_EQ(buffer.deleteItem(QStringLiteral("Apples")), 2);
}

TEST(ShoppingListBuffer, RepickReplacesOrAddsThePurchaseLines)
{
    TestHousehold home;
    // Shopping item 6 is Milk (product 5) and item 9 Wholemeal Bread (product 8), so the
    // purchase's item keys have to be turned into product keys on the way. Bread is marked S in
    // the purchase.
    home.insert(DatabaseKind::Product, QStringLiteral("PurchaseBuffer"),
                QStringLiteral("PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,LineStatus"),
                {QStringLiteral("1, 6, 2, 'L', 3.1, 'N'"), QStringLiteral("1, 9, 1, 'loaf', 4.2, 'S'")});
    ShoppingListBuffer buffer(home.product());
    QStringList milk = line(QStringLiteral("Milk"), QStringLiteral("1"), QStringLiteral("FreshMart"), "3");
    ASSERT_EQ(buffer.writeLine(milk).outcome, Outcome::Written);

    // With false the purchase's lines are added below the list's. Milk then stands twice, 1 at 3
    // and 2 at 3.1, since the copy does not look for a held line as writeLine does. The line
    // marked S comes in as N.
    ASSERT_TRUE(buffer.repick(false));
    EXPECT_EQ(bufferRows(home.product()),
              (QStringList{"Milk|1|FreshMart|3|0|N", "Milk|2|FreshMart|3.1|<null>|N",
                           "Wholemeal Bread|1|FreshMart|4.2|<null>|N"}));
    // The purchase's lines come after the list's, in item order, each with its product.
    const QString places = QStringLiteral("select No, ShoppingItem, Qty, ProductID from ShoppingListBuffer order by "
                                          "Val(No)");
    EXPECT_EQ(dumpRows(home.product(), places),
              (QStringList{"1|Milk|1|5", "2|Milk|2|5", "3|Wholemeal Bread|1|8"}));
    // With true the list's own lines are gone, and the two purchase lines are numbered from 1
    // again.
    ASSERT_TRUE(buffer.repick(true));
    EXPECT_EQ(bufferRows(home.product()),
              (QStringList{"Milk|2|FreshMart|3.1|<null>|N", "Wholemeal Bread|1|FreshMart|4.2|<null>|N"}));
    EXPECT_EQ(dumpRows(home.product(), places), (QStringList{"1|Milk|2|5", "2|Wholemeal Bread|1|8"}));
}

// A price reaches the buffer typed on a line or copied by SQL from a stored list or the purchase
// being edited; every road keeps it to the cent by the money columns' rule (halves away from
// zero), and a household written before that rule held fractions of a cent.
TEST(ShoppingListBuffer, PricesAreKeptToTheCentOnEveryRoadIn)
{
    TestHousehold home;
    // The typed texts below use a decimal point, so the locale is fixed; under a German one the
    // point is not the decimal sign.
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    home.exec(DatabaseKind::Product, QStringLiteral("update ShoppingItem set NormalPrice = 4.985 where ShoppingItemID = 5"));
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingList"), QStringLiteral("ShoppingListID,Name"),
                {QStringLiteral("5, 'Weekly'")});
    home.insert(DatabaseKind::Product, QStringLiteral("ShoppingListItem"),
                QStringLiteral("ShoppingListID,ShoppingItemID,PurchaseQty,PurchaseQtyUnit"), {QStringLiteral("5, 5, 1, 'kg'")});
    home.insert(DatabaseKind::Product, QStringLiteral("PurchaseBuffer"),
                QStringLiteral("PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice,LineStatus"),
                {QStringLiteral("1, 6, 2, 'L', 3.105, 'N'")});
    ShoppingListBuffer buffer(home.product());

    // The rebuild comes first, as it replaces what the buffer holds; repick(false) and the typed
    // line then add to it, so one read shows a price from each road.
    ASSERT_TRUE(buffer.rebuildFromList(5));
    ASSERT_TRUE(buffer.repick(false));
    // 2.675 and 1.005 have no exact binary form and lie slightly below the half as doubles.
    // Rounding the bare double would give 2.67 and 1.00; the expected 2.68 and 1.01 need the
    // decimal reading.
    QStringList typed = line(QStringLiteral("Bread"), QStringLiteral("1"), QStringLiteral("FreshMart"), "2.675");
    typed[ColSpecial] = QStringLiteral("1.005");
    ASSERT_EQ(buffer.writeLine(typed).outcome, Outcome::Written);
    EXPECT_EQ(bufferRows(home.product()),
              (QStringList{"Apples|1|FreshMart|4.99|<null>|N", "Bread|1|FreshMart|2.68|1.01|N",
                           "Milk|2|FreshMart|3.11|<null>|N"}));
}

TEST(ShoppingListBuffer, GridSelectFiltersByCategoryAndOrdersByAKnownColumnOnly)
{
    TestHousehold home;
    ShoppingListBuffer buffer(home.product());
    // Each line is numbered 1 and Milk is written first, so the order expected below, Apples to
    // Mystery, comes from the item names. Mystery has no category, for the blank filter.
    for (QStringList cells : {line("Milk", "1", "FreshMart", "3", "Dairy"), line("Apples", "1", "FreshMart", "5", "Fruit"),
                              line("Cheddar Cheese", "1", "Corner Grocer", "7", "Dairy"),
                              line("Mystery", "1", "FreshMart", "1", QString())})
        ASSERT_EQ(buffer.writeLine(cells).outcome, Outcome::Written);

    // A category of nullopt means no filter, while an empty QString asks for the lines without a
    // category; the optional keeps the two apart.
    auto items = [&](const std::optional<QString>& category, const QString& order) {
        QStringList out;
        for (const QStringList& cells : buffer.lines(category, order))
            out.append(cells[ColItem]);
        return out;
    };
    EXPECT_EQ(items(std::nullopt, QString()), (QStringList{"Apples", "Cheddar Cheese", "Milk", "Mystery"}));
    // By item Cheddar Cheese would come first; by normal price Milk at 3 comes before it at 7. The
    // lower-case normal still names the column Normal.
    EXPECT_EQ(items(QStringLiteral("Dairy"), QStringLiteral("normal")), (QStringList{"Milk", "Cheddar Cheese"}));
    EXPECT_EQ(items(QString(), QString()), QStringList{"Mystery"});
    EXPECT_EQ(items(QStringLiteral("x' or 'a'='a"), QString()), QStringList{});
    // An order that is no column name is dropped and the usual order used, the same as for a blank
    // one.
    EXPECT_EQ(items(std::nullopt, QStringLiteral("Shop; delete from Product")),
              (QStringList{"Apples", "Cheddar Cheese", "Milk", "Mystery"}));
}

// A line holds its product and its place. Written without them it takes the product of its
// item's name (none for a name the catalogue lacks, made when the list is saved) and the place
// after the last line; written again it keeps its place. The grids show the lines by place, so a
// product renamed while the list shows it keeps its line in its row, and a tenth line follows
// the ninth, though its number is a text.
TEST(ShoppingListBuffer, ALineHoldsItsProductAndItsPlace)
{
    TestHousehold home;
    ShoppingListBuffer buffer(home.product());
    // With the number blank the write has to choose the place; line() itself would give each of
    // them 1.
    const auto unplaced = [](const QString& item, const QString& qty) {
        QStringList cells = line(item, qty, QStringLiteral("FreshMart"), "1");
        cells[ColNo].clear();
        return cells;
    };
    const auto shown = [&] {
        QStringList out;
        for (const QStringList& cells : buffer.lines())
            out << cells[ColNo] + u' ' + cells[ColItem] + u' ' + cells[ColProductID];
        return out;
    };
    QStringList milk = unplaced(QStringLiteral("Milk"), QStringLiteral("1"));
    QStringList apples = unplaced(QStringLiteral("Apples"), QStringLiteral("2"));
    QStringList kiwi = unplaced(QStringLiteral("Kiwi Berries"), QStringLiteral("3"));
    for (QStringList* cells : {&milk, &apples, &kiwi})
        ASSERT_EQ(buffer.writeLine(*cells).outcome, Outcome::Written);
    EXPECT_EQ((QStringList{milk[ColNo], milk[ColProductID], apples[ColNo], apples[ColProductID], kiwi[ColNo],
                           kiwi[ColProductID]}),
              (QStringList{"1", "5", "2", "1", "3", ""}))
        << "the line's cells show its place and product as written";
    EXPECT_EQ(shown(), (QStringList{"1 Milk 5", "2 Apples 1", "3 Kiwi Berries "})) << "by place, not by name";

    // Again without a number: the held line is found by its key, ignoring case, and lends its
    // place. Its spelling changes to milk, as the next listing shows.
    QStringList again = unplaced(QStringLiteral("milk"), QStringLiteral("4"));
    ASSERT_EQ(buffer.writeLine(again).outcome, Outcome::Written);
    EXPECT_EQ(again[ColNo], QStringLiteral("1")) << "a line written again keeps its place";

    ASSERT_TRUE(home.exec(DatabaseKind::Product, QStringLiteral("update Product set Name = 'Zesty Apples' where ProductID = 1")));
    // The answer 1 is the number of lines renamed. Zesty Apples would come last by name, but the
    // line keeps place 2.
    EXPECT_EQ(buffer.renameProduct(1, QStringLiteral("Apples"), QStringLiteral("Zesty Apples")), 1);
    EXPECT_EQ(shown(), (QStringList{"1 milk 5", "2 Zesty Apples 1", "3 Kiwi Berries "}));

    QList<QStringList> more;
    for (const char* item : {"Carrots", "Potatoes", "Spaghetti", "Tea Bags", "Shampoo", "Toothpaste", "Garden Relish"})
        more << unplaced(QString::fromLatin1(item), QStringLiteral("1"));
    // A line given its product keeps it: a generated list knows the products it lists.
    more[0][ColProductID] = QStringLiteral("3");
    buffer.writeLines(more);
    EXPECT_EQ(more.last()[ColNo], QStringLiteral("10"));
    // Compared as text, 10 would come before 2 and Garden Relish would stand second; its last
    // place shows that the numbers are ordered by value.
    const QStringList all = shown();
    ASSERT_EQ(all.size(), 10);
    EXPECT_EQ(all.mid(3), (QStringList{"4 Carrots 3", "5 Potatoes 4", "6 Spaghetti 12", "7 Tea Bags 14", "8 Shampoo 19",
                                       "9 Toothpaste 20", "10 Garden Relish "}));
}
