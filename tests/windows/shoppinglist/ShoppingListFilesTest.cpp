#include "tests/windows/shoppinglist/StoredListsFixture.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/ScriptedProgress.h"
#include "platform/Progress.h"
#include "tables/shopping/mduLineValues.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "lib/mduLibDates.h"
#include "shell/mduYearDatabases.h"
#include "cw_test_paths.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QProgressDialog>

using namespace cw;
using namespace cw::test;

namespace {

class ShoppingListFiles : public StoredListsFixture {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The three-line workbook of the tests' data imported through the Import command, as the
    // person picks it in the file dialog.
    void importWorkbook()
    {
        boxes.answerFiles({QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/shopping/Weekly Shop.XLS")});
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
        settle();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ShoppingListFiles, ExportedListImportsBackWithItsFields)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    const auto fields = {int(ColItem), int(ColCategory), int(ColQty), int(ColUnit), int(ColNormal)};
    const QStringList before = gridLines(grid, fields);
    ASSERT_EQ(before.size(), 2);
    // Each line keeps its shop too: without it every line went to the default shop.
    const QStringList shops = gridLines(grid, {ColItem, ColShop});
    ASSERT_EQ(shops, (QStringList{"Apples|Valley Markets", "Milk|FreshMart"}));

    const QString path = QDir(folder.path()).filePath("Weekly copy.txt");
    boxes.answerFile(path);
    w->ExportShoppinglist(grid);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith("\r\n"));
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Exporting shopping items to ") + path + QStringLiteral(" is completed."));

    boxes.answerFiles({path});
    EXPECT_TRUE(w->ImportShoppinglist());
    EXPECT_EQ(w->cboName()->currentText(), QString("Weekly copy"));
    EXPECT_EQ(gridLines(grid, fields), before);
    EXPECT_EQ(gridLines(grid, {ColItem, ColShop}), shops);
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk"}));
    // One file stays in the window, not stored, and leaving it asks.
    EXPECT_TRUE(rows("select * from ShoppingList where Name = 'Weekly copy'").isEmpty());
    EXPECT_TRUE(w->ListModified());
}

// Full List, right-press, Export Shopping List under a name of any ending, then Import Shopping
// List of that file: the same list comes back, whatever the name says, and nothing but the work
// table changes. A file of neither layout is still refused.
TEST_F(ShoppingListFiles, AnExportedListImportsBackUnderAnyName)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    const auto fields = {int(ColItem), int(ColCategory), int(ColQty), int(ColUnit), int(ColShop), int(ColNormal)};
    const QStringList before = gridLines(grid, fields);
    ASSERT_EQ(before.size(), 2);
    const testdb::HouseholdDump household = testdb::HouseholdDump::ofHousehold();
    const testdb::AllowedChange workTable{.table = "ShoppingListBuffer", .added = true, .removed = true, .changed = true};
    // The grid's menu at its first line, the item at `position` chosen as a hand does.
    auto chooseFromGridMenu = [&](int position, const char* caption) {
        ctlFlexGrid* cells = grid->Grid();
        clickAt(cells->viewport(), cells->visualRect(cells->model()->index(0, ColItem - 1)).center(), Qt::RightButton);
        settle();
        ASSERT_TRUE(popupCaptions().contains(QStringLiteral("%1=%2").arg(position).arg(QLatin1String(caption))))
            << popupCaptions().join(u'|').toStdString();
        choosePopupItem(position);
        settle();
    };
    struct Case { const char* name; const char* file; const char* list; };
    const Case cases[] = {{"a .csv name", "Roundtrip.csv", "Roundtrip"},
                          {"a .CSV name", "LOUD.CSV", "LOUD"},
                          {"a .txt name", "Weekly copy.txt", "Weekly copy"},
                          {"no ending", "Plain", "Plain"},
                          {"an .xls name", "Sheet.xls", "Sheet"},
                          {"an .out name", "Names.out", "Names"}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(c.file));
        boxes.answerFile(path);
        ASSERT_NO_FATAL_FAILURE(chooseFromGridMenu(17, "Export Shopping List"));
        ASSERT_TRUE(QFileInfo::exists(path));
        boxes.answerFiles({path});
        if (!first)
            boxes.answer(AnswerNo);   // the list imported before is not saved
        ASSERT_NO_FATAL_FAILURE(chooseFromGridMenu(16, "Import Shopping List"));
        EXPECT_EQ(boxes.shown().size(), first ? 0 : 1) << boxes.lastText().toStdString();
        EXPECT_EQ(w->cboName()->currentText(), QString::fromLatin1(c.list));
        EXPECT_EQ(gridLines(grid, fields), before);
        EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(household, testdb::HouseholdDump::ofHousehold()), {workTable})),
                  "");
        if (first)
            saveGrab(w, "shoppinglist-csv-export-imported-back");
        first = false;
    }

    // Another tool's columns, six to a line as ours, that read as a list in neither layout.
    const QString foreign = writeFile("Shirts.csv", "Shirt,red,large,Corner Grocer,,cheap\r\n");
    boxes.clear();
    boxes.answerFiles({foreign});
    boxes.answer(AnswerNo);
    boxes.answer(AnswerOK);
    ASSERT_NO_FATAL_FAILURE(chooseFromGridMenu(16, "Import Shopping List"));
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.lastText().contains("Line 1: the Qty \"red\" is no number")) << boxes.lastText().toStdString();
    EXPECT_EQ(gridLines(grid, fields), before);
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(household, testdb::HouseholdDump::ofHousehold()), {workTable})), "");
    boxes.answer(AnswerNo);
    w->setRecordChanged(false);
}

TEST_F(ShoppingListFiles, FolderImportStoresEachReadableFileAndAsksBeforeReplacing)
{
    writeFile("Barbecue.txt", "Name: Barbecue\r\nChicken Breast,Meat,2,kg,$9.50\r\nsome,,\r\n");
    writeFile("Lots.txt", "Name: Lots\r\nsome,,lots\r\n");
    writeFile("Weekly.csv", "Spaghetti,1,pack\r\n");
    writeFile("broken.xls", "not a workbook");
    frmShoppingList* w = openOn(2);   // from the Summary tab
    ASSERT_NE(w, nullptr);

    boxes.answerFiles({folder.path()});
    boxes.answer(AnswerOK);   // Lots.txt refused
    boxes.answer(kNo);        // keep the stored Weekly
    EXPECT_TRUE(w->ImportShoppinglist());

    ASSERT_EQ(boxes.shown().size(), 3);
    // A quantity that is no number is never stored as a guess: its file is refused.
    EXPECT_TRUE(boxes.shown()[0].text.contains("Line 2: the Qty \"lots\" is no number")) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[1].text.contains("Weekly")) << boxes.shown()[1].text.toStdString();
    EXPECT_TRUE(boxes.shown()[2].text.contains("broken.xls"));
    EXPECT_EQ(boxes.shown()[2].title, QString("Loading Shopping List"));
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2"}));
    EXPECT_TRUE(rows("select * from ShoppingList where Name = 'Lots'").isEmpty());
    // A blank quantity stores as 1.
    EXPECT_EQ(storedLines("Barbecue"), (QStringList{"Chicken Breast|FreshMart|2", "some|FreshMart|1"}));
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(w->cboName()->currentText(), QString("Barbecue"));
    EXPECT_FALSE(w->ListModified());
}

TEST_F(ShoppingListFiles, MissingFileOfSeveralLeavesTheStoredListAndYesToAllReplaces)
{
    const QString party = writeFile("Party.txt", "Rolled Oats,Cereal,1,kg,$3.00\r\n");
    const QString weekly = writeFile("Weekly.txt", "Spaghetti,Pasta,3,pack,$1.80\r\n");
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);

    boxes.answerFiles({QDir(folder.path()).filePath("Gone.txt"), party, weekly});
    boxes.answer(AnswerOK);
    boxes.answer(AnswerYesToAll);
    EXPECT_FALSE(w->ImportShoppinglist());
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown()[0].text.contains("Gone.txt\r is not found."));
    EXPECT_EQ(boxes.shown()[1].buttons, MsgButtons::YesYesToAllNo);
    EXPECT_TRUE(rows("select * from ShoppingList where Name = 'Gone'").isEmpty());
    EXPECT_EQ(storedLines("Party"), (QStringList{"Rolled Oats|FreshMart|1"}));
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Spaghetti|FreshMart|3"}));
    EXPECT_EQ(w->cboName()->currentText(), QString("Weekly"));
}

TEST_F(ShoppingListFiles, ImportCommandReadsAWorkbookIntoANewList)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(importWorkbook());
    EXPECT_EQ(w->cboName()->currentText(), QString("Weekly Shop"));
    EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColUnit}),
              (QStringList{"Apples|3|kg", "Oat Milk|2|L", QString::fromUtf8("Café Beans|1|") + w->grdShoppingListAll()->TextMatrix(3, ColUnit).trimmed()}));
    EXPECT_EQ(rows("select Name from Category where Name = 'Fruit'").size(), 1);
    saveGrab(w, "shoppinglist-imported-workbook");

    // Cancelling the dialog keeps an empty list of the import's own name.
    EXPECT_TRUE(w->ListModified());
    boxes.answer(AnswerNo);   // the imported list is not saved
    ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
    EXPECT_EQ(w->cboName()->currentText(), QString("Imported Shopping List"));
    EXPECT_EQ(w->grdShoppingListAll()->LastEditRow(), 0);
    // Its totals are the empty list's, not the imported one's.
    EXPECT_TRUE(w->lblTotals(0)->text().startsWith(QStringLiteral("Total Item: 0 "))) << w->lblTotals(0)->text().toStdString();
}


// An imported list not saved, Import again answered No to saving it, and a file chosen that is
// refused: the window still shows the imported lines, so it still counts as changed and Close
// asks (the real boxes, answered by keys) rather than losing them.
TEST_F(ShoppingListFiles, ARefusedImportKeepsTheShownListChanged)
{
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(importWorkbook());
    const QStringList imported = gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColUnit});
    ASSERT_EQ(imported.size(), 3);
    ASSERT_TRUE(w->ListModified());

    const QString refused = writeFile(QStringLiteral("Words.txt"), "Milk,Dairy,two,L,$2.00\r\n");
    boxes.answerFiles({refused});
    {
        RealMessageBoxes real;
        real.press(Qt::Key_N);        // "Will you save ... before importing a list?"
        real.press(Qt::Key_Return);   // the refused file
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
        settle();
        ASSERT_EQ(real.shown().size(), 2);
        EXPECT_TRUE(real.shown()[1].text.contains(QStringLiteral("was not imported"))) << real.shown()[1].text.toStdString();
    }
    EXPECT_EQ(w->cboName()->currentText(), QString("Weekly Shop"));
    EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColUnit}), imported);
    EXPECT_TRUE(w->ListModified());

    RealMessageBoxes real;
    real.press(Qt::Key_Escape);
    w->close();
    settle();
    ASSERT_EQ(real.shown().size(), 1) << "Close asked nothing";
    EXPECT_TRUE(w->isVisible()) << "Cancel closed the window";
    boxes.answer(AnswerNo);
    w->setRecordChanged(false);
}

// A file that is no shopping list is refused whole, with one box naming its first bad line: the
// window keeps the list it showed, and neither the catalogue nor the stored lists change.
TEST_F(ShoppingListFiles, AFileThatIsNoShoppingListIsRefusedWholeAndChangesNothing)
{
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        const char* said;
    };
    const Case cases[] = {
        {"empty file", "Empty.txt", QByteArray(), "The file holds no shopping list lines."},
        {"blank lines only", "Blank.csv", "\r\n  \r\n,,,\r\n", "The file holds no shopping list lines."},
        {"random bytes", "Junk.csv", RandomBytes(8 * 1024, 71), "Line 1 holds characters that are no text"},
        {"wrong columns", "Columns.csv", "1;2;3\r\n4;5;6\r\n", "Line 1: the item \"1;2;3\" has no letter"},
        {"one huge line", "Huge.txt", QByteArray(5 * 1024 * 1024, 'x') + ",Dairy,1,L,$2.00\r\n",
         "Line 1 runs on past"},
        {"huge category", "Category.txt", "Milk," + QByteArray(51, 'c') + ",1,L,$2.00\r\n",
         "Line 1: the Category \"ccc"},
        {"another tool's columns: a word for the Qty", "Shirts.csv", "Shirt,red,large,Corner Grocer,,cheap\r\n",
         "Line 1: the Qty \"red\" is no number"},
        {"another tool's columns: a word for the Normal", "Sizes.csv", "Shirt,2,each,Corner Grocer,,cheap\r\n",
         "Line 1: the Normal \"cheap\" is no number"},
        {"a word for the Qty in a list file", "Words.txt", "Milk,Dairy,two,L,$2.00\r\n", "Line 1: the Qty \"two\" is no number"},
        {"a list cut inside a quoted name, at the file's end", "Cut.txt", "Milk,Dairy,2,L,$2.00\r\n\"Cheese, mature",
         "Line 2 opens a quoted field that the file never closes"},
        {"an export named .csv with a word for a quantity far down", "Export.csv",
         "Milk,Dairy,2,L,$2.00,FreshMart\r\nTea,Drinks,1,box,$3.00,FreshMart\r\nBread,Bakery,two,loaf,$1.00,FreshMart\r\n",
         "Line 3: the Qty \"two\" is no number"},
        {"valid file with one bad line", "Mostly.txt",
         "Name: Mostly\r\nSpaghetti,Pasta,3,pack,$1.80\r\nRolled Oats,Cereal,1,kg,$3.00\r\n12.50,Cereal,1,kg\r\nTea,Drinks,1,box\r\n",
         "Line 4: the item \"12.50\" has no letter"},
    };
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    const auto fields = {int(ColItem), int(ColCategory), int(ColQty), int(ColUnit), int(ColNormal)};
    const QString shownName = w->cboName()->currentText();
    const QStringList shownLines = gridLines(grid, fields);
    const QStringList shownBuffer = bufferItems();
    ASSERT_FALSE(shownLines.isEmpty());
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QString::fromLatin1(c.file), c.bytes);
        for (const bool asNewList : {false, true}) {
            SCOPED_TRACE(asNewList ? "Import > Shopping List" : "Import");
            boxes.clear();
            boxes.answerFiles({path});
            if (asNewList)
                ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
            else
                EXPECT_FALSE(w->ImportShoppinglist());
            settle();
            ASSERT_EQ(boxes.shown().size(), 1);
            const QString said = boxes.shown()[0].text;
            EXPECT_TRUE(said.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" was not imported.")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
            EXPECT_LT(said.size(), 400);
            EXPECT_EQ(w->cboName()->currentText(), shownName);
            EXPECT_EQ(gridLines(grid, fields), shownLines);
            EXPECT_EQ(bufferItems(), shownBuffer);
            EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
            EXPECT_NE(main().statusMessage(), QStringLiteral("Loading shopping items from ") + path + QStringLiteral(" is completed."));
        }
    }
    // The folder road stores no list of any of them, with one box each; the window, with no list
    // stored, is emptied as for any folder of which none was stored (its work table with it).
    boxes.clear();
    boxes.answerFiles({folder.path()});
    w->ImportShoppinglist();
    settle();
    EXPECT_EQ(boxes.shown().size(), std::size(cases));
    const testdb::AllowedChange workTable{.table = "ShoppingListBuffer", .added = true, .removed = true};
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), {workTable})), "");
}

namespace {

// The changes to the household outside the work table, one "kind table name" each: what a save
// stores, where the work table only mirrors the grid.
QStringList storedChanges(const testdb::HouseholdDump& before)
{
    QStringList out;
    for (const testdb::RowChange& change : testdb::compare(before, testdb::HouseholdDump::ofHousehold())) {
        if (change.table == QLatin1String("ShoppingListBuffer"))
            continue;
        const char* kind = change.kind == testdb::RowChange::Kind::Added     ? "added"
                           : change.kind == testdb::RowChange::Kind::Removed ? "removed"
                                                                             : "changed";
        out << (QString::fromLatin1(kind) + u' ' + change.table + u' ' + change.value(QStringLiteral("Name"))).trimmed();
    }
    return out;
}

} // namespace

// A list read from a file names a product and a category the catalogue lacks, and a known
// product: neither reaches the catalogue before the list is saved. Closed unsaved, the household
// is byte for byte as it was; saved, the save makes the new category and product, each line in
// its own category; a save failing at any of its writes leaves the household as the import left it.
TEST_F(ShoppingListFiles, AnImportedListReachesTheCatalogueOnlyWithItsSave)
{
    const QString path = writeFile("Picnic.txt", "Garden Relish,Condiments,2,jar,$3.40\r\nMilk,Dairy\r\n");
    const QStringList lines{"Garden Relish|Condiments", "Milk|Dairy"};
    auto importInto = [&](int tab) -> frmShoppingList* {
        frmShoppingList* w = openOn(tab);
        if (!w)
            return nullptr;
        boxes.answerFiles({path});
        EXPECT_TRUE(w->ImportShoppinglist());
        settle();
        ctlEditGrid* grid = tab == 0 ? w->grdShoppingListSelect() : w->grdShoppingListAll();
        EXPECT_EQ(gridLines(grid, {ColItem, ColCategory}), lines);
        // Lines left and come back to are completed again: the new category stays on its line.
        clickCell(grid, 1, ColQty);
        settle();
        clickCell(grid, 2, ColQty);
        settle();
        clickCell(grid, 3, ColQty);
        settle();
        EXPECT_EQ(gridLines(grid, {ColItem, ColCategory}), lines);
        EXPECT_EQ(rows("select Category from ShoppingListBuffer order by ShoppingItem"), (QStringList{"Condiments", "Dairy"}));
        return w;
    };
    auto pressSave = [&](frmShoppingList* w) {
        boxes.answer(kOk);
        activate(w);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        return main().statusMessage().startsWith(QStringLiteral("Record saved."));
    };

    for (int tab : {1, 0}) {
        SCOPED_TRACE(tab == 0 ? "Pickup List" : "Full List");
        const testdb::HouseholdDump untouched = testdb::HouseholdDump::ofHousehold();

        frmShoppingList* w = importInto(tab);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rows("select * from Category where Name = 'Condiments'").isEmpty());
        EXPECT_TRUE(rows("select * from Product where Name = 'Garden Relish'").isEmpty());
        boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
        EXPECT_EQ(testdb::describe(testdb::compare(untouched, testdb::HouseholdDump::ofHousehold())), "");

        // A save failing at its nth write, for each n in turn until one is saved.
        w = importInto(tab);
        ASSERT_NE(w, nullptr);
        const testdb::HouseholdDump imported = testdb::HouseholdDump::ofHousehold();
        bool saved = false;
        for (int n = 1; n <= 40 && !saved; ++n) {
            SCOPED_TRACE(n);
            gProductDatabase->SetFailOnNthWrite(n);
            saved = pressSave(w);
            gProductDatabase->SetFailOnNthWrite(0);
            if (!saved) {
                EXPECT_EQ(storedChanges(imported), QStringList{});
                EXPECT_TRUE(w->ListModified());
            }
        }
        ASSERT_TRUE(saved);
        EXPECT_EQ(storedChanges(untouched),
                  (QStringList{"added Category 'Condiments'", "added Product 'Garden Relish'", "added ShoppingItem",
                               "added ShoppingList 'Picnic'", "added ShoppingListItem", "added ShoppingListItem"}));
        EXPECT_EQ(rows("select p.Name, c.Name from Product p, Category c where p.CategoryID = c.CategoryID and p.Name in "
                       "('Garden Relish', 'Milk') order by p.Name"),
                  lines);
        EXPECT_EQ(storedLines("Picnic"), (QStringList{"Garden Relish|FreshMart|2", "Milk|FreshMart|1"}));
        // The list read back from the catalogue shows each line in its category.
        w->parentWidget()->close();
        settle();
        w = openOn(1);
        ASSERT_NE(w, nullptr);
        const QStringList picnic = rows("select ShoppingListID from ShoppingList where Name = 'Picnic'");
        ASSERT_EQ(picnic.size(), 1);
        ASSERT_TRUE(w->Prepare(picnic.front().toInt()));
        settle();
        EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColCategory}), lines);

        // The next round starts from the household as it was.
        w->parentWidget()->close();
        settle();
        boxes.clear();
        exec(QStringLiteral("delete from ShoppingListItem where ShoppingListID in (select ShoppingListID from ShoppingList where Name = 'Picnic')"));
        exec(QStringLiteral("delete from ShoppingList where Name = 'Picnic'"));
        exec(QStringLiteral("delete from ShoppingItem where ProductID in (select ProductID from Product where Name = 'Garden Relish')"));
        exec(QStringLiteral("delete from Product where Name = 'Garden Relish'"));
        exec(QStringLiteral("delete from Category where Name = 'Condiments'"));
    }
}

// A list saved while a year's databases are open is that year's copy's: its text backup goes
// beside the year's working copies, and the household's own backups are left as they were.
TEST_F(ShoppingListFiles, ASaveInAYearKeepsItsBackupBesideTheYearsDatabases)
{
    const QString set = mduCartwise::BackupDatabases();
    ASSERT_FALSE(set.isEmpty());
    QString error;
    ASSERT_TRUE(mduCartwise::OpenYearDatabases(set, &error)) << error.toStdString();
    const auto back = qScopeGuard([] { mduCartwise::OpenCurrentDatabases(); });
    const QDir household(gShoppingListFolder + "backup");
    const QStringList before = household.entryList(QDir::Files);
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    typeCell(w->grdShoppingListAll(), 1, ColQty, "5");
    boxes.answer(kOk);
    activate(w);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    ASSERT_TRUE(main().statusMessage().startsWith(QStringLiteral("Record saved."))) << main().statusMessage().toStdString();
    EXPECT_EQ(household.entryList(QDir::Files), before);
    const QString yearBackups = mduCartwise::TextBackupFolder(gShoppingListFolder) + "backup";
    EXPECT_TRUE(yearBackups.startsWith(mduCartwise::YearWorkingFolder())) << yearBackups.toStdString();
    EXPECT_EQ(QDir(yearBackups).entryList(QDir::Files).size(), 1);
    w->parentWidget()->close();
    settle();
}

namespace {

// The work table's lines as figures, whatever the locale: item, quantity and normal price in the
// C form, unit, shop and category.
QStringList bufferFigures()
{
    QStringList out;
    auto rs = gProductDatabase->OpenRecordSetOrThrow(
        QStringLiteral("select ShoppingItem, Qty, Normal, Unit, Shop, Category from ShoppingListBuffer order by ShoppingItem"));
    for (; !rs->IsEOF(); rs->MoveNext())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(rs->Field(0).toString())
                   .arg(rs->Field(1).toDouble(), 0, 'f', 3)
                   .arg(rs->Field(2).toDouble(), 0, 'f', 2)
                   .arg(rs->Field(3).toString(), rs->Field(4).toString(), rs->Field(5).toString());
    return out;
}

// A list file of `count` lines: new items, every seventh the catalogue's Milk or a repeat of the
// line before it, and a blank line now and then.
QByteArray longListFile(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        if (i % 7 == 0)
            text += i % 2 ? QByteArray("Milk,Dairy,3,L,$3.10\r\n")
                          : QByteArray("Item %1,Pantry,9,each,$9.00\r\n").replace("%1", QByteArray::number(i - 1));
        else if (i % 11 == 0)
            // Names beyond plain ASCII among the others: each is stored as it reads.
            text += "Cr\xC3\xA8me fra\xC3\xAE" "che " + QByteArray::number(i) + ",Dairy,1,each,$2.50\r\n";
        else
            text += "Item " + QByteArray::number(i) + ",Pantry," + QByteArray::number(i % 5 + 1) + ",each,$1." +
                    QByteArray::number(10 + i % 90) + "\r\n";
        if (i % 500 == 0)
            text += "\r\n";
    }
    return text;
}

// The items of a list file in the order they go on the list, each once.
QStringList distinctItems(const QString& path)
{
    QList<mduShoppingListFile::ImportedLine> lines;
    EXPECT_EQ(mduShoppingListFile::ReadShoppingListFile(path, lines), mduShoppingListFile::ReadOutcome::Read);
    QStringList distinct;
    for (const auto& line : lines)
        if (!distinct.contains(line.item))
            distinct << line.item;
    return distinct;
}

} // namespace

// Export in one locale, import in another: Full List, right-press, Export Shopping List (as .txt
// and as .csv), then Import > Shopping List of each file in every other locale. The list comes
// back the same, figures and all: a price of 1,234.50 and a quantity of 1.5, written as the
// writer's locale shows them ("£1,234.50", "1.234,50 €", "CHF 1’234.50"), read as the same amounts.
TEST_F(ShoppingListFiles, AnExportedListReadsBackTheSameInEveryLocale)
{
    exec(QStringLiteral("update ShoppingListItem set PurchaseQty = 1.5 where ShoppingListID = 2 and ShoppingItemID = 1"));
    exec(QStringLiteral("update ShoppingItem set NormalPrice = 1234.5 where ShoppingItemID = 1"));
    const QStringList locales = {"en_US", "en_GB", "de_DE", "de_CH", "fr_FR"};
    QStringList expected;
    for (const QString& writer : locales) {
        SCOPED_TRACE(writer.toStdString());
        QStringList files;
        {
            const LocaleScope locale{QLocale(writer)};
            frmShoppingList* w = openOn(1);
            ASSERT_NE(w, nullptr);
            if (expected.isEmpty())
                expected = bufferFigures();
            ASSERT_EQ(expected, bufferFigures());
            ASSERT_TRUE(expected.join(u' ').contains(QStringLiteral("Apples|1.500|1234.50"))) << expected.join(u' ').toStdString();
            for (const char* ending : {".txt", ".csv"}) {
                files << QDir(folder.path()).filePath(QStringLiteral("Weekly %1%2").arg(writer, QLatin1String(ending)));
                boxes.answerFile(files.back());
                w->ExportShoppinglist(w->grdShoppingListAll());
                ASSERT_TRUE(QFileInfo::exists(files.back()));
            }
            w->parentWidget()->close();
            settle();
        }
        for (const QString& reader : locales) {
            SCOPED_TRACE("read in " + reader.toStdString());
            const LocaleScope locale{QLocale(reader)};
            frmShoppingList* w = openOn(1);
            ASSERT_NE(w, nullptr);
            for (const QString& file : files) {
                SCOPED_TRACE(file.toStdString());
                boxes.clear();
                boxes.answerFiles({file});
                boxes.answer(kNo);   // the list imported before is not saved
                ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
                settle();
                for (const MessageBox& box : boxes.shown())
                    EXPECT_FALSE(box.text.contains(QStringLiteral("not imported"))) << box.text.toStdString();
                EXPECT_EQ(bufferFigures(), expected);
            }
            w->setRecordChanged(false);
            w->parentWidget()->close();
            settle();
        }
    }
}

// Import > Shopping List of a file of thousands of lines: one run of progress that offers Cancel
// and counts every line twice, as it is made and as it is written; every line in the work table
// in the file's order (a repeated item once) and on the Full List. The work table is written in
// one transaction: a write failing at the first, a middle or the last line leaves the list shown
// before and the household as they were, and says so once.
TEST_F(ShoppingListFiles, ALongListGoesInWholeInOneWriteWithProgress)
{
    constexpr int kLines = 3000;
    const QString path = writeFile("Long.txt", longListFile(kLines));
    QList<mduShoppingListFile::ImportedLine> lines;
    ASSERT_EQ(mduShoppingListFile::ReadShoppingListFile(path, lines), mduShoppingListFile::ReadOutcome::Read);
    const QStringList distinct = distinctItems(path);
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    const QStringList shown = gridLines(w->grdShoppingListAll(), {ColItem, ColQty});
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();

    for (const int n : {1, 1000, int(distinct.size()) + 1}) {
        SCOPED_TRACE(n);
        boxes.clear();
        boxes.answerFiles({path});
        gProductDatabase->SetFailOnNthWrite(n);
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
        gProductDatabase->SetFailOnNthWrite(0);
        settle();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Error"));
        EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Weekly"));
        EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColQty}), shown);
        EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
    }

    ScriptedProgress progress;
    boxes.clear();
    boxes.answerFiles({path});
    ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
    settle();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    const auto run = progress.runTitled(QStringLiteral("Import Shopping List"));
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(run->request.cancellable);
    EXPECT_EQ(run->request.total, 2 * int(lines.size()));
    ASSERT_FALSE(run->steps.isEmpty());
    EXPECT_EQ(run->steps.back(), 2 * int(lines.size()) - (int(lines.size()) - int(distinct.size())));
    EXPECT_TRUE(run->closed);
    EXPECT_EQ(rows(QStringLiteral("select ShoppingItem from ShoppingListBuffer order by Val(No)")), distinct);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Long"));
    const QStringList onGrid = gridLines(w->grdShoppingListAll(), {ColItem});
    EXPECT_EQ(onGrid, distinct);
    EXPECT_TRUE(w->ListModified());
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Loading shopping items from ") + path + QStringLiteral(" is completed."));
    EXPECT_TRUE(w->lblTotals(0)->text().startsWith(QStringLiteral("Total Item: %1 ").arg(distinct.size())))
        << w->lblTotals(0)->text().toStdString();
    // The amount shown is the cost of the lines the work table holds, to the cent.
    EXPECT_EQ(w->lblTotals(1)->text(),
              mduLib::FormatMoney(
                  mduLineValues::CostOfLines(*gProductDatabase, QStringLiteral("select Qty, Normal from ShoppingListBuffer")).Amount()));
    w->setRecordChanged(false);
}

// Cancel at any step of a long import, while its lines are made or while they are written: the
// window shows the list it showed, with the change typed on it, and the household, work table
// and all, is as it was, byte for byte.
TEST_F(ShoppingListFiles, CancelAtAnyStepLeavesTheShownListAndTheHouseholdAsTheyWere)
{
    constexpr int kLines = 2000;
    const QString path = writeFile("Long.txt", longListFile(kLines));
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    typeCell(w->grdShoppingListAll(), 1, ColQty, "7");
    settle();
    ASSERT_TRUE(w->ListModified());
    const QStringList shown = gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColShop});
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    struct Case { const char* name; int step; };
    // The last step reports every line read and every distinct line written.
    const int lastStep = kLines + int(distinctItems(path).size());
    const Case cases[] = {{"at the first step", 0},
                          {"while the lines are made", kLines / 2},
                          {"while they are written", kLines + kLines / 3},
                          {"when every line is written", lastStep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedProgress progress;
        progress.cancelAtStep(c.step);
        boxes.clear();
        boxes.answerFiles({path});
        boxes.answer(kNo);   // the typed change is not saved first
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
        settle();
        const auto run = progress.runTitled(QStringLiteral("Import Shopping List"));
        ASSERT_TRUE(run.has_value());
        EXPECT_TRUE(run->cancelled);
        EXPECT_EQ(boxes.shown().size(), 1) << boxes.lastText().toStdString();
        EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Weekly"));
        EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColShop}), shown);
        EXPECT_TRUE(w->ListModified());
        EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("cancelled"))) << main().statusMessage().toStdString();
        EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
    }
    w->setRecordChanged(false);
}

// The real progress box of a long import, its Cancel button pressed with the mouse: the import
// stops and leaves the household as it was.
TEST_F(ShoppingListFiles, TheProgressBoxsCancelStopsALongImport)
{
    const QString path = writeFile("Very long.txt", longListFile(40000));
    frmShoppingList* w = openOn(1);
    ASSERT_NE(w, nullptr);
    const QStringList shown = gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColShop});
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    IProgressService* scripted = &progress();
    installProgressService(nullptr);
    const auto back = qScopeGuard([scripted] { installProgressService(scripted); });
    bool pressed = false;
    QString label;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QProgressDialog*>(top);
            if (pressed || !box || box->objectName() != QStringLiteral("dlgProgress") || !box->isVisible())
                continue;
            QPushButton* cancel = box->findChild<QPushButton*>();
            if (!cancel)
                continue;
            label = box->labelText();
            pressed = true;
            clickAt(cancel, cancel->rect().center());
        }
    });
    watch.start();
    boxes.answerFiles({path});
    ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
    watch.stop();
    settle();
    ASSERT_TRUE(pressed) << "the import ended before its progress box showed";
    EXPECT_TRUE(label.contains(QStringLiteral("Very long.txt"))) << label.toStdString();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Weekly"));
    EXPECT_EQ(gridLines(w->grdShoppingListAll(), {ColItem, ColQty, ColShop}), shown);
    EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
}
