// The table object's fillers: lists with their keys and selection rule, grids that grow by 20
// rows with formats per column, trees keyed "<text>:<ID>" and the array of texts.

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "platform/VbValue.h"
#include "tables/common/TreeNodeKeys.h"
#include "tables/common/clsTable.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/tables/common/TableFixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

namespace cw::test {
namespace {

// Runs the fillers against a real database and compares what the controls hold afterwards, so
// query, filler and control are tested together. TableFill makes an empty Product table and binds
// the shared table object to it; a test then adds its rows, runs a filler and reads the control
// back through the small helpers. TableTree adds two parent tables for the nested levels. Messages
// collect in boxes, which several tests check last to show that a case passed silently. The two
// tests at the end use a clsqryGeneral of their own.
class TableFill : public TableFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it opens db, which run and SetDatabase below both use.
        TableFixture::SetUp();
        // addProduct inserts without a column list, so its values must follow the order of these
        // columns.
        run(QStringLiteral("CREATE TABLE Product (ProductID LONG, Name TEXT(50), Description TEXT(255), "
                           "CategoryID LONG, Price CURRENCY, Unit TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (ProductID))"));
        table.TableName(QStringLiteral("Product"));
        table.SetDatabase(db.get());
    }

    // Writes one row as literal SQL. The texts go between the apostrophes as they stand, so they
    // must hold neither an apostrophe nor a % marker. A text left out becomes '' and not Null: ID
    // 12, Brie and category 3 give VALUES (12, 'Brie', '', 3, 0, '').
    void addProduct(int id, const QString& name, const QString& description = QString(), int category = 0,
                    double price = 0, const QString& unit = QString())
    {
        run(QStringLiteral("INSERT INTO Product VALUES (%1, '%2', '%3', %4, %5, '%6')")
                .arg(id)
                .arg(name, description)
                .arg(category)
                .arg(price)
                .arg(unit));
    }

    static QStringList comboTexts(const QComboBox& combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }
    // An item without data would read as 0, so it cannot pass for the -1 that stands for a list
    // without keys.
    static QList<qint32> comboData(const QComboBox& combo)
    {
        QList<qint32> data;
        for (int i = 0; i < combo.count(); ++i)
            data << combo.itemData(i).toInt();
        return data;
    }

    clsTable table;
};

// The query gives 12, 7, 4, 3. Rows 4 and 3 drop out because their names contain Unknown, one at
// the start and one at the end, and the other two keep the query's order.
TEST_F(TableFill, ListLeavesUnknownOutAndKeepsKeys)
{
    addProduct(12, QStringLiteral("Milk"));
    addProduct(7, QStringLiteral("Bread"));
    addProduct(3, QStringLiteral("zzzUnknown"));
    addProduct(4, QStringLiteral("Unknown Brand"));
    QComboBox combo;
    EXPECT_TRUE(table.FillList(&combo, QStringLiteral("Select * from Product order by ProductID desc"),
                               QStringLiteral("ProductID"), QStringLiteral("Name")));
    EXPECT_EQ(comboTexts(combo), (QStringList{"Milk", "Bread"}));
    EXPECT_EQ(comboData(combo), (QList<qint32>{12, 7}));
    EXPECT_EQ(combo.currentIndex(), 0);
}

// A single hit stays unselected just like an empty list, so a caller that wants it chosen must
// select it itself.
TEST_F(TableFill, ListSelectsTheFirstOnlyWhenThereAreSeveral)
{
    struct Case {
        const char* name;
        QString sql;
        int expected;
    };
    addProduct(1, QStringLiteral("Milk"));
    addProduct(2, QStringLiteral("Bread"));
    const Case cases[] = {
        {"two rows", "Select * from Product", 0},
        {"one row", "Select * from Product where ProductID = 1", -1},
        {"no row", "Select * from Product where ProductID = 99", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New controls for each case, so no selection is carried over. A plain QComboBox selects
        // its first item by itself once one is added; the -1 for one row therefore means that the
        // filler takes that selection back.
        QComboBox combo;
        QListWidget list;
        table.FillList(&combo, c.sql, QStringLiteral("ProductID"), QStringLiteral("Name"));
        table.FillList(&list, c.sql, QStringLiteral("ProductID"), QStringLiteral("Name"));
        EXPECT_EQ(combo.currentIndex(), c.expected);
        EXPECT_EQ(list.currentRow(), c.expected);
    }
}

TEST_F(TableFill, ListTextsKeysAndWrittenBackDefaults)
{
    addProduct(5, QStringLiteral("Milk"), QStringLiteral("Fresh"));
    addProduct(6, QStringLiteral("Bread"), QStringLiteral("Rye"));

    QComboBox combo;
    // These are variables because the filler writes the values it settled on back into them. The
    // plus sign joins two columns in one text, Not Required means that no key is kept, and the
    // empty separator comes back as three blanks.
    QString key = QStringLiteral("Not Required"), column = QStringLiteral("Name+Description"), separator;
    // The empty query stands for the whole table named in SetUp.
    table.FillList(&combo, QString(), key, column, separator);
    EXPECT_EQ(comboTexts(combo), (QStringList{"Milk   Fresh", "Bread   Rye"}));
    EXPECT_EQ(comboData(combo), (QList<qint32>{-1, -1}));
    EXPECT_EQ(separator, QStringLiteral("   "));

    // A blank column takes the key column, numbers shown plain.
    key = QStringLiteral("ProductID");
    column.clear();
    separator = QStringLiteral(" - ");
    table.FillList(&combo, QStringLiteral("Select * from Product"), key, column, separator);
    EXPECT_EQ(column, QStringLiteral("ProductID"));
    // Two items, not four: the filler empties the control before it fills it. One column leaves
    // nothing to join, so the separator does not show.
    EXPECT_EQ(comboTexts(combo), (QStringList{"5", "6"}));

    // The controls' own list keeps its items sorted, each with its key.
    ctlComboBox sorted;
    table.FillList(&sorted, QStringLiteral("Select * from Product"), QStringLiteral("ProductID"), QStringLiteral("Name"));
    EXPECT_EQ(comboTexts(sorted), (QStringList{"Bread", "Milk"}));
    EXPECT_EQ(comboData(sorted), (QList<qint32>{6, 5}));
}

// From the header row alone the grid grows to 21 rows, which hold 20 records, and to 41 for the
// 21st. The spare rows are not cut off, so callers must take the last record from the returned
// count and not from Rows.
TEST_F(TableFill, GridOf25RowsGrowsBy20WithFormatsPerColumn)
{
    // IDs start at 101 so that a row's key cannot be mistaken for its row number.
    for (int i = 1; i <= 25; ++i)
        addProduct(100 + i, QStringLiteral("Item %1").arg(i), QString(), 0, i + 0.5, QStringLiteral("kg"));
    ctlEditGrid grid;
    grid.setRows(1);
    grid.setCols(4);
    // The index in these lists is the grid column. Entry 0 is blank because column 0 takes the
    // running number, and the last entry lies beyond the grid's four columns.
    const QStringList names{"", "Name", "Unit", "Price", ""};
    const QStringList headers{"#", "Product", "Unit", "Price", ""};
    // The last entry of the format list applies too.
    const qint32 rows = table.FillGridSeveralCol(&grid, QStringLiteral("Select * from Product order by ProductID"),
                                                 QStringLiteral("ProductID"), names, headers, true, QString(),
                                                 QStringLiteral(",,,$0.00"));
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(grid.Rows(), 41);
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Product"));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(25, 0), QStringLiteral("25"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("Item 1"));
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("kg"));
    EXPECT_EQ(grid.TextMatrix(1, 3), vb::CurrencyText(1.5));
    EXPECT_EQ(grid.TextMatrix(25, 3), vb::CurrencyText(25.5));
    EXPECT_EQ(grid.RowData(25), 125);
    EXPECT_EQ(grid.TextMatrix(26, 1), QString());
}

// An empty result is no error for either filler, but they treat the old contents differently. The
// single-column call must come first, while the mark in row 2 is still there to be kept.
TEST_F(TableFill, EmptyQueriesAndThePlainGrid)
{
    addProduct(1, QStringLiteral("Milk"));
    ctlFlexGrid grid;
    grid.setRows(3);
    grid.setCols(2);
    grid.setTextMatrix(2, 1, QStringLiteral("old"));

    // The single-column filler leaves the grid as it was when the query finds nothing.
    EXPECT_TRUE(table.FillGridSingleCol(&grid, QStringLiteral("Select * from Product where ProductID = 9"),
                                        QStringLiteral("ProductID"), {"", "Name", ""}, {}));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("old"));
    // The several-column filler clears it and gives 0.
    EXPECT_EQ(table.FillGridSeveralCol(&grid, QStringLiteral("Select * from Product where ProductID = 9"),
                                       QStringLiteral("ProductID"), {"", "Name", ""}, {}, false),
              0);
    EXPECT_EQ(grid.TextMatrix(2, 1), QString());

    EXPECT_TRUE(table.FillGridSingleCol(&grid, QStringLiteral("Select * from Product"), QStringLiteral("ProductID"),
                                        {"", "Name", ""}, {}));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("Milk"));
    EXPECT_EQ(grid.RowData(1), 1);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// Adds the parent tables for a tree of category, sub group and product. In these tests a product's
// CategoryID holds the ID of a sub group, such as 3 for Cheese.
class TableTree : public TableFill {
protected:
    void SetUp() override
    {
        TableFill::SetUp();
        run(QStringLiteral("CREATE TABLE Category (CategoryID LONG, Name TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (CategoryID))"));
        run(QStringLiteral("CREATE TABLE SubGroup (SubGroupID LONG, Name TEXT(50), CategoryID LONG, "
                           "CONSTRAINT PrimaryKey PRIMARY KEY (SubGroupID))"));
    }

    // Node texts of the whole tree, depth by indent, with their keys.
    static QStringList outline(const QTreeWidget& tree)
    {
        QStringList lines;
        // A std::function, because the lambda calls itself. It writes a node before its children,
        // so Brie at depth 2 gives four blanks and Brie:12 below the line of Cheese.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
            lines << QString(depth * 2, QLatin1Char(' ')) + TreeNodeKey(node);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        return lines;
    }

    // Both tables have a Name, so aliases keep the two apart. The inner join leaves out a category
    // without sub groups, and the order keeps a category's rows together.
    const QString joined = QStringLiteral(
        "Select Category.CategoryID, Category.Name as CategoryName, SubGroup.SubGroupID, SubGroup.Name as SubName "
        "from Category inner join SubGroup on SubGroup.CategoryID = Category.CategoryID "
        "order by Category.Name, SubGroup.Name");
};

// The joined query builds the upper levels, then the products are hung under a node found by its
// key. The second call depends on the first, since Cheese: 3 must be there.
TEST_F(TableTree, ThreeLevelsFromAJoinedQuery)
{
    run(QStringLiteral("INSERT INTO Category VALUES (7, 'Dairy')"));
    run(QStringLiteral("INSERT INTO Category VALUES (9, 'Fruit')"));
    run(QStringLiteral("INSERT INTO SubGroup VALUES (4, 'Milk', 7)"));
    run(QStringLiteral("INSERT INTO SubGroup VALUES (3, 'Cheese', 7)"));
    run(QStringLiteral("INSERT INTO SubGroup VALUES (5, 'Apple', 9)"));
    addProduct(12, QStringLiteral("Brie"), QString(), 3);
    addProduct(11, QStringLiteral("Cheddar"), QString(), 3);

    QTreeWidget tree;
    EXPECT_TRUE(table.FillTreeView(&tree, {"", "Category.CategoryID", "SubGroupID"}, {"", "CategoryName", "SubName"}, joined));
    EXPECT_TRUE(table.FillTreeViewChildren(&tree, QStringLiteral("Cheese: 3"), QStringLiteral("Name"),
                                           QStringLiteral("Select * from Product where CategoryID = 3")));
    // Keys from the joined query have a blank after the colon, those of added children have none;
    // a lookup must spell them the same way.
    EXPECT_EQ(outline(tree), (QStringList{"Dairy: 7", "  Cheese: 3", "    Brie:12", "    Cheddar:11", "  Milk: 4",
                                          "Fruit: 9", "  Apple: 5"}));
    QTreeWidgetItem* brie = FindTreeNode(&tree, QStringLiteral("Brie:12"));
    ASSERT_TRUE(brie);
    EXPECT_EQ(brie->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(brie->text(0), QStringLiteral("Brie"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(TableTree, SecondLevelFollowsKeysNotOnlyNames)
{
    // Both groups start with a sub group named Milk: each keeps its own node.
    run(QStringLiteral("INSERT INTO Category VALUES (7, 'Dairy')"));
    run(QStringLiteral("INSERT INTO Category VALUES (8, 'Drinks')"));
    run(QStringLiteral("INSERT INTO SubGroup VALUES (4, 'Milk', 7)"));
    run(QStringLiteral("INSERT INTO SubGroup VALUES (5, 'Milk', 8)"));
    run(QStringLiteral("INSERT INTO SubGroup VALUES (6, 'Juice', 8)"));
    QTreeWidget tree;
    // The rows arrive as Dairy Milk 4, Drinks Juice 6, Drinks Milk 5. Names alone would make one
    // node of the two Milk rows; the IDs in Milk: 4 and Milk: 5 keep them apart.
    EXPECT_TRUE(table.FillTreeView(&tree, {"", "Category.CategoryID", "SubGroupID"}, {"", "CategoryName", "SubName"}, joined));
    EXPECT_EQ(outline(tree), (QStringList{"Dairy: 7", "  Milk: 4", "Drinks: 8", "  Juice: 6", "  Milk: 5"}));
}

// A child whose key is already in the tree is passed over: the call still returns true, raises no
// box and adds the other rows. A caller can therefore fill the same node again to bring in new
// rows.
TEST_F(TableTree, ADuplicateKeyDoesNotStopTheRest)
{
    run(QStringLiteral("INSERT INTO Category VALUES (7, 'Dairy')"));
    run(QStringLiteral("INSERT INTO SubGroup VALUES (3, 'Cheese', 7)"));
    addProduct(12, QStringLiteral("Brie"), QString(), 3);
    QTreeWidget tree;
    table.FillTreeView(&tree, {"", "Category.CategoryID", "SubGroupID"}, {"", "CategoryName", "SubName"}, joined);
    const QString children = QStringLiteral("Select * from Product where CategoryID = 3 order by Name");
    EXPECT_TRUE(table.FillTreeViewChildren(&tree, QStringLiteral("Cheese: 3"), QStringLiteral("Name"), children));
    // Filled again after a new product: Brie is there already, Appenzeller still comes in.
    addProduct(13, QStringLiteral("Appenzeller"), QString(), 3);
    EXPECT_TRUE(table.FillTreeViewChildren(&tree, QStringLiteral("Cheese: 3"), QStringLiteral("Name"), children));
    // Appenzeller came in last yet stands before Brie, so a new child is placed in order and not
    // appended.
    EXPECT_EQ(outline(tree), (QStringList{"Dairy: 7", "  Cheese: 3", "    Appenzeller:13", "    Brie:12"}));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();

    // A parent the tree does not hold is the caller's mistake: one box naming the filler.
    EXPECT_FALSE(table.FillTreeViewChildren(&tree, QStringLiteral("Nowhere: 1"), QStringLiteral("Name"), children));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("FillTreeViewChildren"))) << boxes.lastText().toStdString();
}

// The result is one flat list with a blank entry at each end: 1 + 3 rows * 2 fields + 1 = 8. Row r
// from 0 and field f from 1 lie at r * 2 + f, so Flour is at 1 * 2 + 1 = 3.
TEST_F(TableFill, ArrayOfThreeRowsAndTwoFields)
{
    addProduct(1, QStringLiteral("Milk"), QString(), 0, 0, QStringLiteral("l"));
    addProduct(2, QStringLiteral("Flour"), QString(), 0, 0, QStringLiteral("kg"));
    addProduct(3, QStringLiteral("Eggs"), QString(), 0, 0, QStringLiteral("pc"));
    QStringList values;
    QStringList fields{"", "Name", "Unit"};
    EXPECT_TRUE(table.FillArray(values, QStringLiteral("Select * from Product order by ProductID"), fields));
    EXPECT_EQ(values, (QStringList{"", "Milk", "l", "Flour", "kg", "Eggs", "pc", ""}));

    QStringList untouched{"keep"};
    QStringList noFields;
    // No rows gives false here, unlike the single-column grid filler, and the target keeps its
    // contents. The empty field list is still completed with Name, so the default is written back
    // even then.
    EXPECT_FALSE(table.FillArray(untouched, QStringLiteral("Select * from Product where ProductID = 9"), noFields));
    EXPECT_EQ(untouched, QStringList{"keep"});
    EXPECT_EQ(noFields, (QStringList{"", "Name"}));
}

TEST_F(TableFill, FieldDefinitionsOfAnEmptyTable)
{
    QListWidget list;
    EXPECT_TRUE(table.FillListWithFieldDef(&list).toBool());
    QStringList fields;
    QList<int> types;
    for (int i = 0; i < list.count(); ++i) {
        fields << list.item(i)->text();
        types << list.item(i)->data(Qt::UserRole).toInt();
    }
    EXPECT_EQ(fields, (QStringList{"ProductID", "Name", "Description", "CategoryID", "Price", "Unit"}));
    // The item data holds the column's type number: LONG gives 4, TEXT 10 and CURRENCY 5.
    EXPECT_EQ(types, (QList<int>{4, 10, 10, 4, 5, 10}));
}

// An empty result is answered with false or an empty text and without a box, so a caller must test
// the return value before it reads a record.
TEST_F(TableFill, QueryObjectSummaryAndEmptyResults)
{
    clsqryGeneral query;
    query.SetDatabase(db.get());
    EXPECT_FALSE(query.ExecuteSQL(QStringLiteral("Select * from Product")));
    EXPECT_FALSE(query.Move(QStringLiteral("First")));
    EXPECT_EQ(query.GetSummary(QStringLiteral("Select Name, ProductID as [Count] from Product")), QString());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();

    addProduct(3, QStringLiteral("Milk"));
    addProduct(5, QStringLiteral("2003"));
    // A comma joins the fields of a record and a comma with a blank joins the records; nothing
    // follows the last one. The name 2003 shows that digits stay a text.
    EXPECT_EQ(query.GetSummary(QStringLiteral("Select Name, ProductID as [Count] from Product order by ProductID")),
              QStringLiteral("Milk,3, 2003,5"));
    ASSERT_TRUE(query.ExecuteSQL(QStringLiteral("Select * from Product order by ProductID")));
    ASSERT_TRUE(query.Move(QStringLiteral("First")));
    ASSERT_TRUE(query.Move(QStringLiteral("Next")));
    EXPECT_EQ(query.GetValue(QStringLiteral("Name")).toString(), QStringLiteral("2003"));
    EXPECT_FALSE(query.Move(QStringLiteral("Next")));
}

// Product is named but left empty, so the 8 and Milk must come from clsqryGeneralTable. The ID
// column there is the table name followed by ID.
TEST_F(TableFill, QueryObjectLooksNamesUpInItsOwnTable)
{
    run(QStringLiteral("CREATE TABLE clsqryGeneralTable (clsqryGeneralTableID LONG, Name TEXT(50))"));
    run(QStringLiteral("INSERT INTO clsqryGeneralTable VALUES (8, 'Milk')"));
    clsqryGeneral query;
    query.SetDatabase(db.get());
    query.TableName(QStringLiteral("Product"));
    EXPECT_EQ(query.GetIDByName(QStringLiteral("Milk")), 8);
    EXPECT_EQ(query.GetNameByID(8), QStringLiteral("Milk"));
}

} // namespace
} // namespace cw::test
