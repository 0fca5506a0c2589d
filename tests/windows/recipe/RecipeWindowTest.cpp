// The recipe window on its records: a recipe, its items and the products they teach stored and
// read back, its classes, a delete, names it cannot hold, and another book.

#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduFormSettings.h"
#include "lib/ProgramVersion.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "platform/Media.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/windows/recipe/RecipeWindowFixture.h"
#include "tests/windows/recipe/ControlLayout.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/frmRecipe.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QTabBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

using namespace cw;
using namespace cw::test::recipetest;

TEST_F(RecipeWindow, ANewRecipeStoresItsLongDescriptionItsItemsAndItsNewProducts)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    const QString milkBefore = value(*gProductDatabase, "SELECT Description & '|' & Qty & '|' & Status FROM Product WHERE Name = 'Milk'").toString();
    const QString description = QString("Flaky fish under mash. ").repeated(18).left(400);
    newRecipe(w, "Fish Pie", description, {"Cod", "Milk", "Leeks"});
    save(w);

    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe WHERE Name = 'Fish Pie'"), 1);
    const int id = value(*gRecipeDatabase, "SELECT RecipeID FROM Recipe WHERE Name = 'Fish Pie'").toInt();
    EXPECT_TRUE(value(*gRecipeDatabase, QString("SELECT Description FROM Recipe WHERE RecipeID = %1").arg(id)).toString().contains(description.left(60)));
    EXPECT_EQ(count(*gRecipeDatabase, QString("SELECT Count(*) FROM RecipeItem WHERE RecipeID = %1").arg(id)), 3);
    EXPECT_EQ(value(*gProductDatabase, "SELECT ProductID FROM Product WHERE Name = 'Cod'").toInt(), -4);
    EXPECT_EQ(value(*gProductDatabase, "SELECT ProductID FROM Product WHERE Name = 'Leeks'").toInt(), -5);
    EXPECT_EQ(value(*gProductDatabase, "SELECT Status FROM Product WHERE Name = 'Leeks'").toString(), "B");
    EXPECT_EQ(value(*gProductDatabase, "SELECT Description & '|' & Qty & '|' & Status FROM Product WHERE Name = 'Milk'").toString(), milkBefore);
    EXPECT_EQ(count(*gRecipeDatabase, QString("SELECT Count(*) FROM RecipeItem WHERE RecipeID = %1 AND ProductID = "
                                              "%2").arg(id).arg(value(*gProductDatabase, "SELECT ProductID FROM Product WHERE Name = 'Milk'").toInt())), 1);
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->text(), "&Update");
    // The recipe shown is the one stored: nothing is offered to save until something changes.
    settle();
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Update lit after the add with nothing changed";
    // The grid was read back with the stored keys, so a second save edits the same three rows.
    EXPECT_GT(w->grdShoppingItem()->RowData(1), 0);
    typeInto(w->rtbIngredient(), "400 g cod");
    save(w);
    EXPECT_EQ(count(*gRecipeDatabase, QString("SELECT Count(*) FROM RecipeItem WHERE RecipeID = %1").arg(id)), 3);

    w->sstDetails()->setCurrentIndex(0);
    settle();
    saveGrab(w, "recipe-details");
    w->sstDetails()->setCurrentIndex(2);
    settle();
    saveGrab(w, "recipe-shopping-item");
}

// A line's unit is its own: one chosen in the cell stays as the cell is left and is stored, where
// completing the line from the catalogue put the product's unit back over it; another product
// named in the line brings that product's unit.
TEST_F(RecipeWindow, AUnitChosenInALineIsStoredAndAnotherProductBringsItsOwn)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Fish Pie", "Under mash", {"Milk", "Apples"});
    w->sstDetails()->setCurrentIndex(2);
    settle();
    activate(w);
    ctlEditGrid* grid = w->grdShoppingItem();
    const QString milkUnit = grid->TextMatrix(1, frmRecipe::ColUnit);
    const QString chosen = milkUnit == "bottle" ? "can" : "bottle";
    ASSERT_FALSE(milkUnit.isEmpty());

    clickCell(grid, 1, frmRecipe::ColUnit);
    QTest::keyClicks(QApplication::focusWidget(), chosen);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    clickCell(grid, 2, frmRecipe::ColQty);
    settle();
    EXPECT_EQ(grid->TextMatrix(1, frmRecipe::ColUnit), chosen);
    save(w);
    settle();
    const QString unitOf = "SELECT u.Name FROM RecipeItem i, QtyUnit u, Recipe r WHERE i.QtyUnitID = u.QtyUnitID AND "
                           "i.RecipeID = r.RecipeID AND r.Name = 'Fish Pie' AND i.Description = '%1'";
    EXPECT_EQ(value(*gRecipeDatabase, QString(unitOf).arg("Milk")).toString(), chosen);

    // The line now names another product: its unit comes with it.
    const QString cheeseUnit =
        value(*gProductDatabase, "SELECT u.Name FROM Product p, QtyUnit u WHERE p.QtyUnitID = u.QtyUnitID AND "
                                 "p.Name = 'Cheddar Cheese'").toString();
    ASSERT_NE(cheeseUnit, chosen);
    clickCell(grid, 1, frmRecipe::ColProduct);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Cheddar Cheese");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    ASSERT_EQ(grid->TextMatrix(1, frmRecipe::ColProduct), "Cheddar Cheese");
    clickCell(grid, 2, frmRecipe::ColQty);
    settle();
    EXPECT_EQ(grid->TextMatrix(1, frmRecipe::ColUnit), cheeseUnit);
}

// The household's own product Saffron typed on a new recipe's line, its quantity typed in French,
// Unit and Category tabbed through untouched, Add: the product keeps its category and unit, and
// only the recipe and its line are new. A unit chosen on the line is what the product learns.
TEST_F(RecipeWindow, AProductLearnsOnlyTheUnitOrCategoryChosenOnItsLine)
{
    struct Case {
        const char* name;
        QString unitTyped;        // typed in the Unit cell; empty: tabbed through
        QString storedProduct;    // Saffron's CategoryID|QtyUnitID after the save
    };
    const Case cases[] = {
        {"untouched", QString(), "1|1"},
        {"kg chosen", "kg", "1|2"},
    };
    test::LocaleScope locale(QLocale(QLocale::French, QLocale::France));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmRecipe* w = openRecipe();
        ASSERT_NE(w, nullptr);
        newRecipe(w, QString("Quiche ") + c.name, "Savoury tart", {});
        w->sstDetails()->setCurrentIndex(2);
        settle();
        activate(w);
        const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
        ctlEditGrid* grid = w->grdShoppingItem();
        clickCell(grid, 1, frmRecipe::ColProduct);
        QTest::keyClicks(QApplication::focusWidget(), "Saffron");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "1,25");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_EQ(grid->Col(), frmRecipe::ColUnit);
        if (!c.unitTyped.isEmpty())
            QTest::keyClicks(QApplication::focusWidget(), c.unitTyped);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_EQ(grid->Col(), frmRecipe::ColCategory);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        save(w);
        settle();
        EXPECT_EQ(status(), "Record saved.");
        EXPECT_EQ(value(*gProductDatabase, "SELECT CategoryID & '|' & QtyUnitID FROM Product WHERE ProductID = -2").toString(),
                  c.storedProduct);
        EXPECT_EQ(value(*gRecipeDatabase, "SELECT Count(*) FROM RecipeItem i, Recipe r WHERE i.RecipeID = r.RecipeID AND "
                                          "r.Name = 'Quiche " + QString(c.name) + "' AND i.ProductID = -2 AND i.Qty = 1.25").toInt(),
                  1);
        std::vector<testdb::AllowedChange> allowed = {{.table = "Recipe", .added = true, .changed = false},
                                                      {.table = "RecipeItem", .added = true, .changed = false}};
        if (!c.unitTyped.isEmpty())
            allowed.push_back({.table = "Product", .columns = {"QtyUnitID"},
                               .row = [](const testdb::RowChange& r) { return r.id() == -2; }});
        EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), allowed))
                      .toStdString(),
                  "");
        w->parentWidget()->close();
        settle();
    }
}

// A stored recipe whose notes, ingredients and instructions were never written, with four items
// whose ingredient words are the recipe's own, the last of a product and unit since gone from the
// catalogue. One item's quantity typed and saved: that quantity is all the save writes; the other
// items keep their rows and keys untouched and no text nobody typed becomes an empty one. Then an item taken out with the Delete key and a product added in
// one save: that item goes, the new one comes, and the others stay as they were.
TEST_F(RecipeWindow, ASaveWritesOnlyTheItemsThatChangedAndKeepsTheOthersByTheirKeys)
{
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg("INSERT INTO Recipe (Name, Description) VALUES ('Layers', 'Pasta in layers')", 128));
    const int recipe = value(*gRecipeDatabase, "SELECT RecipeID FROM Recipe WHERE Name = 'Layers'").toInt();
    // Description, product, quantity, unit, then the ingredient's own measure.
    for (const char* item : {"'2 cups milk', 5, 2, 4, 1, -1", "'3 apples', 1, 3, 2, 1, -1", "'a carrot', 3, 1, 2, 1, -1",
                             "'2 pinches of saffron', 99, 1, 99, 2, 3"})
        ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(QString("INSERT INTO RecipeItem (Description, ProductID, Qty, QtyUnitID, "
                                                          "IngredientQty, IngredientUnitID, RecipeID) VALUES (%1, %2)")
                                                      .arg(item)
                                                      .arg(recipe),
                                                  128));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), "Layers");
    w->sstDetails()->setCurrentIndex(2);
    settle();
    ctlEditGrid* grid = w->grdShoppingItem();
    QList<qint32> keys;
    for (int r = 1; r <= 4; ++r)
        keys << grid->RowData(r);
    ASSERT_EQ(grid->TextMatrix(4, frmRecipe::ColProduct), "2 pinches of saffron");
    const auto item = [](qint32 key, const QStringList& columns) {
        return testdb::AllowedChange{.table = "RecipeItem", .columns = columns,
                                     .row = [key](const testdb::RowChange& c) { return c.id() == key; }};
    };

    testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    typeCell(grid, 2, frmRecipe::ColQty, "4");
    save(w);
    settle();
    ASSERT_EQ(status(), "Record saved.");
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), {item(keys[1], {"Qty"})})).toStdString(),
              "");
    EXPECT_EQ(value(*gRecipeDatabase, QString("SELECT Qty FROM RecipeItem WHERE RecipeItemID = %1").arg(keys[1])).toDouble(), 4.0);

    // Milk taken out, potatoes added below the saffron.
    before = testdb::HouseholdDump::ofHousehold();
    clickCell(grid, 1, frmRecipe::ColQty);
    boxes.answer(AnswerYes);
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    w->AddShoppingItemToRecipe("Potatoes");
    settle();
    save(w);
    settle();
    ASSERT_EQ(status(), "Record saved.");
    const QList<testdb::RowChange> changes = testdb::compare(before, testdb::HouseholdDump::ofHousehold());
    EXPECT_EQ(testdb::describe(testdb::unexpected(
                  changes, {{.table = "RecipeItem", .row = [&](const testdb::RowChange& c) { return c.id() == keys[0]; },
                             .removed = true, .changed = false},
                            {.table = "RecipeItem", .row = [](const testdb::RowChange& c) { return c.value("ProductID") == "4"; },
                             .added = true, .changed = false}})).toStdString(),
              "");
    EXPECT_EQ(changes.size(), 2) << testdb::describe(changes).toStdString();
    QStringList stored;
    std::unique_ptr<Recordset> rs = gRecipeDatabase->OpenRecordSetOrThrow(
        QString("SELECT RecipeItemID, Description FROM RecipeItem WHERE RecipeID = %1 ORDER BY RecipeItemID").arg(recipe));
    for (; !rs->IsEOF(); rs->MoveNext())
        stored << rs->Field(0).toString() + '|' + rs->Field(1).toString();
    EXPECT_EQ(stored, (QStringList{QString("%1|3 apples").arg(keys[1]), QString("%1|a carrot").arg(keys[2]),
                                   QString("%1|2 pinches of saffron").arg(keys[3]), QString("%1|Potatoes").arg(keys[3] + 1)}));
}

// The class tree, shown without its check boxes, filters the recipe list by the node clicked:
// a click on another node leaves the recipe shown. With " and cheese" typed into the description
// the click asks the one question: Cancel keeps the tree's node, the list, the recipe and the
// typing as they were; No lists the node's recipes and stores nothing; Yes stores the typing
// first. The household is compared before and after each answer.
TEST_F(RecipeWindow, AClickInTheClassTreeLeavesAChangedRecipeOnlyThroughTheQuestion)
{
    for (const char* name : {"Layers", "Soup"})
        ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(QString("INSERT INTO Recipe (Name, Description) VALUES ('%1', '%1')").arg(name), 128));
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(
        "INSERT INTO RecipeCuisine (RecipeID, CuisineID) SELECT RecipeID, 5 FROM Recipe WHERE Name = 'Layers'", 128));
    const int layers = value(*gRecipeDatabase, "SELECT RecipeID FROM Recipe WHERE Name = 'Layers'").toInt();

    for (int answer : {int(AnswerCancel), int(AnswerNo), int(AnswerYes)}) {
        SCOPED_TRACE(answer);
        frmRecipe* w = openRecipe();
        ASSERT_NE(w, nullptr);
        w->PopupMenuAction("tvRecipeAssn", 8);
        ASSERT_FALSE(w->TreeCheckBoxes());
        w->sclRecordMove()->setValue(listNames(w).indexOf("Layers") + 1);
        settle();
        ASSERT_EQ(w->cboName()->currentText(), "Layers");
        const QStringList listed = listNames(w);
        QTreeWidget* tree = w->tvRecipeAssn();
        const QString current = tree->currentItem() ? tree->currentItem()->text(0) : QString();
        ASSERT_EQ(current, "All Recipes");

        w->sstDetails()->setCurrentIndex(0);
        settle();
        activate(w->rtbDescription());
        clickAt(w->rtbDescription()->viewport(), w->rtbDescription()->viewport()->rect().center());
        settle();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), " and cheese");
        settle();
        const QString typed = w->rtbDescription()->toPlainText();
        ASSERT_EQ(typed, "Layers and cheese");
        ASSERT_TRUE(w->RecordChanged());
        const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();

        // The "Cuisine" heading clicked as a user clicks it.
        QTreeWidgetItem* cuisine = w->FindTreeNode("Cuisine", QString());
        ASSERT_NE(cuisine, nullptr);
        QStringList asked;
        if (answer == AnswerCancel) {
            // The one road answered on the real box, by its key.
            test::RealMessageBoxes real;
            real.press(Qt::Key_Escape);
            clickAt(tree->viewport(), tree->visualItemRect(cuisine).center());
            settle();
            for (const MessageBox& box : real.shown())
                asked << box.text;
        } else {
            boxes.clear();
            boxes.answer(answer);
            clickAt(tree->viewport(), tree->visualItemRect(cuisine).center());
            settle();
            asked = questions();
        }
        ASSERT_EQ(asked.size(), 1) << asked.join(" / ").toStdString();
        EXPECT_TRUE(asked[0].startsWith("Will you save Layers")) << asked[0].toStdString();
        const QList<testdb::RowChange> changes = testdb::compare(before, testdb::HouseholdDump::ofHousehold());
        if (answer == AnswerCancel) {
            EXPECT_EQ(testdb::describe(changes).toStdString(), "");
            EXPECT_EQ(tree->currentItem() ? tree->currentItem()->text(0) : QString(), current);
            EXPECT_EQ(listNames(w), listed);
            EXPECT_EQ(w->cboName()->currentText(), "Layers");
            EXPECT_EQ(w->rtbDescription()->toPlainText(), typed);
            EXPECT_TRUE(w->RecordChanged());
        } else {
            EXPECT_EQ(listNames(w), QStringList{"Layers"}) << "the list is the node's";
            EXPECT_EQ(tree->currentItem() ? tree->currentItem()->text(0) : QString(), "Cuisine");
            EXPECT_FALSE(w->RecordChanged());
        }
        if (answer == AnswerNo)
            EXPECT_EQ(testdb::describe(changes).toStdString(), "");
        if (answer == AnswerYes) {
            EXPECT_EQ(testdb::describe(testdb::unexpected(
                          changes, {{.table = "Recipe", .columns = {"Description"},
                                     .row = [layers](const testdb::RowChange& c) { return c.id() == layers; }}})).toStdString(),
                      "");
            EXPECT_EQ(changes.size(), 1) << testdb::describe(changes).toStdString();
            EXPECT_TRUE(value(*gRecipeDatabase, QString("SELECT Description FROM Recipe WHERE RecipeID = %1").arg(layers))
                            .toString()
                            .contains("and cheese"));
        }
        boxes.clear();
        if (w->RecordChanged())
            boxes.answer(AnswerNo);
        w->parentWidget()->close();
        settle();
    }
}

TEST_F(RecipeWindow, AFailedItemWriteLeavesNoRecipeAndKeepsTheEdits)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Fish Pie", "Flaky", {"Cod", "Milk", "Leeks"});
    ASSERT_TRUE(w->RecordChanged());
    // Write 1 is the recipe row, 2 the first item, 3 the second.
    gRecipeDatabase->SetFailOnNthWrite(3);
    boxes.answer(kOk);   // the error box of the failed write
    save(w);
    gRecipeDatabase->SetFailOnNthWrite(0);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe WHERE Name = 'Fish Pie'"), 0);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeItem"), 0);
    EXPECT_EQ(status(), "Record not saved.");
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_EQ(w->rtbDescription()->toPlainText(), "Flaky");
    EXPECT_EQ(w->grdShoppingItem()->TextMatrix(3, frmRecipe::ColProduct), "Leeks");
    // Saved again once the disk is back, it is all there.
    save(w);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeItem"), 3);
}

TEST_F(RecipeWindow, DeleteTakesTheItemsAndLinksWithTheRecipe)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Fish Pie", "Flaky", {"Cod", "Milk"});
    check(w, "Cuisine", "Italian", true);
    save(w);
    ASSERT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeCuisine"), 1);
    boxes.answer(kOk);
    QTest::mouseClick(w->cmdDelete(), Qt::LeftButton);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe"), 0);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeItem"), 0);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeCuisine"), 0);
    EXPECT_FALSE(listNames(w).contains("Fish Pie"));
}

TEST_F(RecipeWindow, ClassificationsLinkOnceFilterByValueAndGoWhenUncheckedInTheRecipeView)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Lasagne", "Layers", {});
    check(w, "Cuisine", "Italian", true);
    check(w, "Special Diet", "Vegetarian", true);
    save(w);
    // Saved again with the same values checked: still one link each.
    check(w, "Cuisine", "Italian", true);
    check(w, "Special Diet", "Vegetarian", true);
    typeInto(w->rtbIngredient(), "pasta");
    save(w);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeCuisine WHERE CuisineID = 5"), 1);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeSpecialDiet WHERE SpecialDietID = 5"), 1);
    newRecipe(w, "Vegan Chili", "Hot", {});
    check(w, "Special Diet", "Vegan", true);
    save(w);
    newRecipe(w, "Steak", "Rare", {});
    save(w);

    // Without check boxes a click filters: "Vegetarian" lists only its recipe, its heading both.
    w->PopupMenuAction("tvRecipeAssn", 8);
    ASSERT_FALSE(w->TreeCheckBoxes());
    w->ClickTreeNode(w->FindTreeNode("Special Diet", "Vegetarian"));
    EXPECT_EQ(listNames(w), QStringList{"Lasagne"});
    w->ClickTreeNode(w->FindTreeNode("Special Diet", ""));
    EXPECT_EQ(listNames(w), (QStringList{"Lasagne", "Vegan Chili"}));
    w->ClickTreeNode(w->FindTreeNode("Other Recipes", ""));
    EXPECT_EQ(listNames(w), QStringList{"Steak"});
    w->ClickTreeNode(w->FindTreeNode("All Recipes", ""));
    EXPECT_EQ(listNames(w).size(), 3);

    // The recipe view shows what Lasagne has; unchecking Vegetarian there and saving unlinks it.
    w->sclRecordMove()->setValue(listNames(w).indexOf("Lasagne") + 1);
    w->PopupMenuAction("tvRecipeAssn", 9);
    ASSERT_FALSE(w->TreeShowsAll());
    ASSERT_NE(w->FindTreeNode("Special Diet", "Vegetarian"), nullptr);
    EXPECT_EQ(w->FindTreeNode("Special Diet", "Vegan"), nullptr);
    check(w, "Special Diet", "Vegetarian", false);
    EXPECT_TRUE(w->RecordChanged());
    save(w);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeSpecialDiet WHERE SpecialDietID = 5"), 0);
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM RecipeCuisine WHERE CuisineID = 5"), 1);
}

TEST_F(RecipeWindow, NamesWithQuotesAreStoredAndFoundAsTyped)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    for (const QString& name : {QString("'Fish'"), QString("Baker's \"best\"")}) {
        newRecipe(w, name, "x", {});
        save(w);
        EXPECT_EQ(value(*gRecipeDatabase, QString("SELECT Count(*) FROM Recipe WHERE Name = %1").arg(name == "'Fish'" ? "'''Fish'''" : "'Baker''s \"best\"'")).toInt(), 1)
            << name.toStdString();
    }
    // Typed again, each selects its own recipe.
    for (const QString& name : {QString("'Fish'"), QString("Baker's \"best\"")}) {
        typeName(w, name);
        EXPECT_EQ(w->cboName()->currentText(), name);
        EXPECT_EQ(w->rtbDescription()->toPlainText(), "x");
        EXPECT_TRUE(boxes.shown().size() == 2) << "no question for a stored name";
    }
}

TEST_F(RecipeWindow, SetCurrentRecipeOpensAnotherBookAndKeepsTheOpenOneWhenItCannot)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Home Stew", "x", {});
    save(w);
    const QString first = gRecipeDatabasePath;

    const QString second = soupsBook();
    {
        clsDatabase book;
        ASSERT_TRUE(book.OpenTheDatabase(second, "Admin", testdb::password()));
        // A book of the previous version is brought up to this one as it opens.
        ASSERT_TRUE(book.ExecuteNoMsg("UPDATE System SET Version = '1.02'", 128));
    }
    w->SetCurrentRecipe("Pea Soup", second);
    EXPECT_EQ(gRecipeDatabasePath, second);
    EXPECT_EQ(listNames(w), (QStringList{"Leek Soup", "Pea Soup"}));
    EXPECT_EQ(w->cboName()->currentText(), "Pea Soup");
    EXPECT_EQ(value(*gRecipeDatabase, "SELECT Version FROM System").toString(), programVersion());

    const QString corrupt = gRecipesFolder + "Broken/Broken.dat";
    QDir().mkpath(gRecipesFolder + "Broken");
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a recipe book");
    file.close();
    boxes.answer(kOk);
    w->SetCurrentRecipe("Anything", corrupt);
    EXPECT_EQ(gRecipeDatabasePath, second);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.lastText().contains("Soups.dat stays open")) << boxes.lastText().toStdString();
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe WHERE Name = 'Leek Soup'"), 1);
    Q_UNUSED(first);
}


// A name the book cannot hold: typing past 255 characters says so and disables Save; neither
// the button nor File > Save stores it, and taking the extra character back saves the recipe.
TEST_F(RecipeWindow, ANameOver255CharactersIsRefusedWithSaveDisabled)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
    w->cboName()->setFocus();
    const QString longest(255, u'x');
    QTest::keyClicks(w->cboName()->lineEdit(), longest);
    settle();
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    EXPECT_NE(status(), "The name should be less than 255 characters");

    QTest::keyClicks(w->cboName()->lineEdit(), "y");
    settle();
    EXPECT_EQ(status(), "The name should be less than 255 characters");
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Enter enables Save for any other name";
    QMetaObject::invokeMethod(w, "ClickCmdSave");
    settle();
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe WHERE Len(Name) > 255"), 0);
    saveGrab(w, "recipe-name-too-long");

    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    save(w);
    settle();
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe WHERE Name = '" + longest + "'"), 1);
}


// After a delete the recipe now at the deleted one's place is shown, ready to go on from.
TEST_F(RecipeWindow, DeleteShowsTheRecipeNowAtTheDeletedOnesPlace)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Apple Tart", "apples", {});
    save(w);
    newRecipe(w, "Bean Stew", "beans", {});
    save(w);
    newRecipe(w, "Corn Bread", "corn", {});
    save(w);
    ASSERT_EQ(listNames(w), (QStringList{"Apple Tart", "Bean Stew", "Corn Bread"}));
    w->sclRecordMove()->setValue(2);
    settle();
    ASSERT_EQ(w->cboName()->currentText(), "Bean Stew");
    boxes.answer(kOk);
    QTest::mouseClick(w->cmdDelete(), Qt::LeftButton);
    settle();
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe WHERE Name = 'Bean Stew'"), 0);
    EXPECT_EQ(listNames(w), (QStringList{"Apple Tart", "Corn Bread"}));
    EXPECT_EQ(w->cboName()->currentText(), "Corn Bread");
    EXPECT_EQ(w->rtbDescription()->toPlainText(), "corn");
    EXPECT_EQ(w->lblPercent()->text(), "2/2");
    EXPECT_TRUE(w->cmdDelete()->isEnabled());

    // The last one deleted: the one before it takes its place.
    boxes.answer(kOk);
    QTest::mouseClick(w->cmdDelete(), Qt::LeftButton);
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "Apple Tart");
    EXPECT_EQ(w->rtbDescription()->toPlainText(), "apples");
    saveGrab(w, "recipe-after-delete");
}


// A book opened behind the window's back (not through the chooser, which reloads the window):
// the window's names and keys are another book's, so nothing is shown or saved under them;
// the open book is listed instead.
TEST_F(RecipeWindow, ABookOpenedBehindTheWindowIsListedBeforeAnythingIsShownOrSaved)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Home Stew", "stew", {});
    save(w);
    newRecipe(w, "Fish Pie", "pie", {});
    save(w);
    const QString home = gRecipeDatabasePath;

    const QString soups = soupsBook();
    gRecipeDatabase->CloseDatabase();
    gRecipeDatabasePath = soups;
    gRecipeBookFolder = QFileInfo(soups).absolutePath() + '/';
    ASSERT_TRUE(mduCartwise::OpenRecipeDatabase());

    // The shown recipe edited and saved: refused, as it would land in the other book.
    typeInto(w->rtbDescription(), " with dumplings");
    boxes.answer(kOk);   // the refusal
    save(w);
    EXPECT_TRUE(boxes.lastText().contains("was not saved")) << boxes.lastText().toStdString();
    EXPECT_EQ(count(*gRecipeDatabase, "SELECT Count(*) FROM Recipe WHERE Name = 'Home Stew'"), 0);
    settle();
    EXPECT_EQ(listNames(w), (QStringList{"Leek Soup", "Pea Soup"}));

    // Picking a name now shows the open book's recipe under it.
    w->sclRecordMove()->setValue(2);
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "Pea Soup");
    EXPECT_EQ(w->rtbDescription()->toPlainText(), "peas");

    clsDatabase first;
    ASSERT_TRUE(first.OpenTheDatabase(home, "Admin", testdb::password()));
    EXPECT_EQ(value(first, "SELECT Description FROM Recipe WHERE Name = 'Home Stew'").toString().contains("dumplings"), false);
}
