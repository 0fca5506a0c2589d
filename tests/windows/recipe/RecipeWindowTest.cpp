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
#include "tests/windows/WindowTest.h"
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

#include <cmath>

using namespace cw;

namespace {

constexpr int kOk = 1;

// Stand-ins for the windows the recipe window sends to, answering the members it calls by name.
class PurchaseStandIn : public QWidget {
    Q_OBJECT
public:
    PurchaseStandIn()
    {
        auto* box = new QComboBox(this);
        box->setObjectName("cboName");
        box->setEditable(true);
        box->setEditText("Order 7");
    }
    Q_INVOKABLE bool UnconfirmedPurchase(const QString&) const { return true; }
    Q_INVOKABLE void AddShoppingItemToPurchase(const QString& product, const QString&, const QString& qty,
                                               const QString& unit, const QString&, const QString&)
    {
        added << product + '|' + qty + '|' + unit;
    }
    QStringList added;
};

class ShoppingListStandIn : public QWidget {
    Q_OBJECT
public:
    // `keepShown` answers as the real list does when the user cancels its save question.
    Q_INVOKABLE bool Prepare(qint32 lkey)
    {
        prepared << lkey;
        return !keepShown;
    }
    Q_INVOKABLE void AddShoppingListDirectly(const QString& product, const QString& shop, const QString& category,
                                             const QString&, const QString&, const QString& unit, const QString& qty)
    {
        added << product + '|' + shop + '|' + category + '|' + unit + '|' + qty;
    }
    Q_INVOKABLE void RefreshTotals() { ++totals; }
    QList<qint32> prepared;
    QStringList added;
    int totals = 0;
    bool keepShown = false;
};

class MealOrganizerStandIn : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void AddRecipeToMeal(const QString& recipe, qint32 recipeID, const QString& meal)
    {
        added << QString("%1|%2|%3").arg(recipe).arg(recipeID).arg(meal);
    }
    Q_INVOKABLE void SetCurrentMealList(const QString& meal) { shown << meal; }
    QStringList added, shown;
};

class RecipeWindow : public test::WindowTest {
protected:
    void beforeMainWindow() override
    {
        // Two user products already stored: new ones continue below them.
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            "INSERT INTO Product (ProductID, Name, CategoryID, Qty, QtyUnitID, Status) VALUES (-2, 'Saffron', 1, 1, 1, 'B')", 128));
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            "INSERT INTO Product (ProductID, Name, CategoryID, Qty, QtyUnitID, Status) VALUES (-3, 'Sumac', 1, 1, 1, 'B')", 128));
    }

    // The window as the menu opens it, its first deferred step run.
    frmRecipe* openRecipe()
    {
        auto* w = qobject_cast<frmRecipe*>(openForm("frmRecipe"));
        if (!w)
            return nullptr;
        w->Load();
        w->RunTriggerIfPending(1);
        w->RunTriggerIfPending(2);
        settle();
        return w;
    }

    static void typeName(frmRecipe* w, const QString& text)
    {
        w->cboName()->setFocus();
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName(), text);
        QTest::keyClick(w->cboName(), Qt::Key_Return);
    }

    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    // A new recipe: New, the name, a description, the items as the product search adds them.
    void newRecipe(frmRecipe* w, const QString& name, const QString& description, const QStringList& items)
    {
        if (w->cmdNew()->isEnabled() && w->cmdNew()->text() == "&New")
            QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
        typeName(w, name);
        w->rtbDescription()->setPlainText(description);
        for (const QString& item : items)
            w->AddShoppingItemToRecipe(item);
    }

    void save(frmRecipe* w)
    {
        boxes.answer(kOk);
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    }

    QString status() { return main().findChild<QLabel*>("sbPanel2")->text(); }

    static QVariant value(clsDatabase& db, const QString& sql)
    {
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
        return rs->IsEOF() ? QVariant() : rs->Field(0);
    }
    static int count(clsDatabase& db, const QString& sql) { return value(db, sql).toInt(); }

    static QStringList listNames(frmRecipe* w)
    {
        QStringList out;
        for (int i = 0; i < w->cboName()->count(); ++i)
            out << w->cboName()->itemText(i);
        return out;
    }

    // The control's right-button menu as the main window shows it: its visible items by caption.
    QList<QAction*> popupFor(QWidget* control)
    {
        // The menu belongs to the active window, as a right click first activates it.
        for (QWidget* up = control; up; up = up->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(up); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        settle();
        emit control->customContextMenuRequested(QPoint(1, 1));
        settle();
        QList<QAction*> shown;
        for (QAction* action : main().findChildren<QAction*>())
            if (action->objectName().startsWith("mnuPopupItem") && action->parent() && action->parent()->inherits("QMenu")
                && static_cast<QMenu*>(action->parent())->actions().contains(action))
                shown << action;
        for (QMenu* menu : main().findChildren<QMenu*>())
            menu->hide();
        return shown;
    }
    static QAction* item(const QList<QAction*>& items, const QString& caption)
    {
        for (QAction* action : items)
            if (action->text() == caption)
                return action;
        return nullptr;
    }

    // A second book "Soups" beside the household's, holding Leek Soup and Pea Soup (described
    // "leeks" and "peas"); its path.
    QString soupsBook()
    {
        const QString folder = gRecipesFolder + "Soups/";
        QDir().mkpath(folder);
        const QString path = folder + "Soups.dat";
        EXPECT_TRUE(QFile::copy(household().recipeTemplatePath(), path));
        clsDatabase book;
        EXPECT_TRUE(book.OpenTheDatabase(path, "Admin", testdb::password()));
        EXPECT_TRUE(book.ExecuteNoMsg("INSERT INTO Recipe (Name, Description) VALUES ('Leek Soup', 'leeks')", 128));
        EXPECT_TRUE(book.ExecuteNoMsg("INSERT INTO Recipe (Name, Description) VALUES ('Pea Soup', 'peas')", 128));
        return path;
    }

    void check(frmRecipe* w, const QString& heading, const QString& value, bool on)
    {
        QTreeWidgetItem* node = w->FindTreeNode(heading, value);
        ASSERT_NE(node, nullptr) << value.toStdString();
        node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
};

} // namespace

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

TEST_F(RecipeWindow, ThePreviewPutsEachTextUnderItsHeadingAndPrintsIt)
{
    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Pho Description", "{a} \\b", {});
    w->rtbIngredient()->setPlainText("Rice noodles\nBeef");
    w->rtbInstruction()->setPlainText("Simmer the broth");
    save(w);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    const QString preview = w->rtbPrintPreview()->toPlainText();
    EXPECT_TRUE(preview.startsWith("Pho Description\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("Description:\n{a} \\b\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("Ingredients:\nRice noodles\nBeef\n")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("Instructions:\nSimmer the broth")) << preview.toStdString();
    saveGrab(w, "recipe-print-preview");

    // On the preview of a shown recipe, Refresh reads "Print" and prints after the "Print Recipe"
    // dialog, with the template's formatting (its name line is bold).
    ASSERT_EQ(w->cmdRefresh()->text(), "Print");
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    ASSERT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.dialogs()[0].title, "Print Recipe");
    EXPECT_FALSE(printer.dialogs()[0].selectionOnly);
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_TRUE(printer.jobs()[0].contains("Pho Description"));
    EXPECT_GE(test::ScriptedPrinting::pageCount(printer.files()[0]), 1);
    ASSERT_EQ(printer.documents().size(), 1);
    EXPECT_TRUE(printer.documents()[0].contains("font-weight:700")) << printer.documents()[0].toStdString();
    EXPECT_TRUE(printer.documents()[0].contains("Simmer the broth"));

    // A selection is proposed and printed alone, once per copy; a cancelled dialog prints nothing.
    QTextCursor part(w->rtbPrintPreview()->document());
    ASSERT_TRUE(part.movePosition(QTextCursor::NextBlock));
    part.select(QTextCursor::BlockUnderCursor);
    part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    w->rtbPrintPreview()->setTextCursor(part);
    printer.setDialogCopies(2);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    ASSERT_EQ(printer.dialogs().size(), 2);
    EXPECT_TRUE(printer.dialogs()[1].selectionOnly);
    ASSERT_EQ(printer.documents().size(), 3);
    for (int copy : {1, 2}) {
        EXPECT_FALSE(printer.documents()[copy].contains("Pho Description")) << copy;
        EXPECT_TRUE(printer.documents()[copy].contains("Simmer the broth")) << copy;
    }
    printer.setDialogCopies(0);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    EXPECT_EQ(printer.dialogs().size(), 3);
    EXPECT_EQ(printer.files().size(), 3);

    // Without a template the old preview goes and the status bar names the file.
    ASSERT_TRUE(QFile::rename(gDocFolder + "recipe.rtf", gDocFolder + "recipe.rtf.away"));
    w->sstDetails()->setCurrentIndex(0);
    w->sstDetails()->setCurrentIndex(4);
    QFile::rename(gDocFolder + "recipe.rtf.away", gDocFolder + "recipe.rtf");
    EXPECT_EQ(w->rtbPrintPreview()->toPlainText(), "");
    EXPECT_TRUE(status().contains("recipe.rtf")) << status().toStdString();
}

TEST_F(RecipeWindow, TheRecipesVideoBesideTheBookIsThePlayersSource)
{
    const QString folder = QFileInfo(gRecipeDatabasePath).absolutePath();
    for (const char* name : {"Minestrone.mov", "Minestrone.WMV"}) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("video");
    }
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Minestrone", "Soup", {});
    save(w);
    ASSERT_NE(w->mpInstruction(), nullptr);
    EXPECT_EQ(QFileInfo(w->mpInstruction()->fileName()).fileName(), "Minestrone.mov");
    EXPECT_FALSE(w->mpInstruction()->isPlaying());
}

TEST_F(RecipeWindow, TheItemMenuSendsToTheTargetsItWasBuiltWith)
{
    for (const char* row : {"1, 'Weekly'", "2, 'Party'", "3, 'zzzUnknown'"})
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(QString("INSERT INTO ShoppingList (ShoppingListID, Name) VALUES (%1)").arg(row), 128));
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm("frmPurchase", [] { return new PurchaseStandIn; });
    registry.registerForm("frmShoppingList", [] { return new ShoppingListStandIn; });
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Fish Pie", "Under mash", {"Cod", "Milk", "Leeks"});
    w->SetShoppingItemSelection(1, true);
    w->SetShoppingItemSelection(3, true);

    auto* purchase = qobject_cast<PurchaseStandIn*>(registry.openForm("frmPurchase"));
    ASSERT_NE(purchase, nullptr);
    QList<QAction*> items = popupFor(w->grdShoppingItem());
    ASSERT_NE(item(items, "Send selected items to Purchase Order 7"), nullptr);
    item(items, "Send selected items to Purchase Order 7")->trigger();
    EXPECT_EQ(purchase->added.size(), 2) << "only the picked rows";
    EXPECT_TRUE(purchase->added.value(0).startsWith("Cod|")) << purchase->added.join(',').toStdString();
    EXPECT_TRUE(purchase->added.value(1).startsWith("Leeks|")) << purchase->added.join(',').toStdString();

    // The menu is built with the purchase open; the purchase closes before the choice.
    items = popupFor(w->grdShoppingItem());
    QAction* party = item(items, "Send to Shopping List: Party");
    ASSERT_NE(party, nullptr);
    EXPECT_NE(item(items, "Send to Shopping List: Weekly"), nullptr);
    EXPECT_EQ(item(items, "Send to Shopping List: zzzUnknown"), nullptr);
    purchase->parentWidget()->close();
    settle();
    party->trigger();
    auto* list = qobject_cast<ShoppingListStandIn*>(registry.findForm("frmShoppingList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->prepared, QList<qint32>{2});
    ASSERT_EQ(list->added.size(), 2);
    EXPECT_TRUE(list->added[0].startsWith("Cod||")) << list->added[0].toStdString();
    EXPECT_TRUE(list->added[1].startsWith("Leeks||")) << list->added[1].toStdString();
    EXPECT_EQ(list->totals, 1);

    // Without a purchase window and with nothing picked, every row up to the first blank one goes.
    w->SelectAllShoppingItems(false);
    items = popupFor(w->grdShoppingItem());
    EXPECT_EQ(item(items, "Send selected items to Purchase Order 7"), nullptr);
    item(items, "Send to Shopping List: Weekly")->trigger();
    EXPECT_EQ(list->prepared, (QList<qint32>{2, 1}));
    EXPECT_EQ(list->added.size(), 5);

    // A list the user would not leave (Cancel on its save question) takes nothing.
    list->keepShown = true;
    items = popupFor(w->grdShoppingItem());
    item(items, "Send to Shopping List: Party")->trigger();
    EXPECT_EQ(list->prepared, (QList<qint32>{2, 1, 2}));
    EXPECT_EQ(list->added.size(), 5);
    w->sstDetails()->setCurrentIndex(2);
    settle();
    saveGrab(w, "recipe-shopping-item");
}

// Quantities are typed, shown, stored and sent on in the user's locale: German "0,5" was read as
// no number and became 1, a stored 0.5 showed as "0.5", and the shopping list, reading that in
// German, took 5.
TEST_F(RecipeWindow, ItemQuantitiesAreTypedShownStoredAndSentInTheUsersLocale)
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm("frmShoppingList", [] { return new ShoppingListStandIn; });
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO ShoppingList (ShoppingListID, Name) VALUES (1, 'Weekly')", 128));
    struct Case { const char* name; QLocale locale; QString half, quarter; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "0,5", "1,25"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "0.5", "1.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LocaleScope scope(c.locale);
        frmRecipe* w = openRecipe();
        ASSERT_NE(w, nullptr);
        const QString name = QStringLiteral("Fish Pie ") + QString::fromLatin1(c.name);
        newRecipe(w, name, "Under mash", {});
        w->sstDetails()->setCurrentIndex(2);
        settle();
        ctlEditGrid* grid = w->grdShoppingItem();
        // A product and its quantity as the row's editors leave them, then the row left for the
        // next one, which completes it from the catalogue.
        const auto typeRow = [grid](int row, const QString& product, const QString& qty) {
            grid->setRow(row);
            settle();
            grid->setTextMatrix(row, frmRecipe::ColProduct, product);
            grid->setTextMatrix(row, frmRecipe::ColQty, qty);
            grid->setRow(row + 1);
            settle();
        };
        typeRow(1, "Cod", c.half);
        typeRow(2, "Milk", c.quarter);
        EXPECT_EQ(grid->TextMatrix(1, frmRecipe::ColQty), c.half);
        EXPECT_EQ(grid->TextMatrix(2, frmRecipe::ColQty), c.quarter);
        save(w);
        const int id = value(*gRecipeDatabase, QString("SELECT RecipeID FROM Recipe WHERE Name = '%1'").arg(name)).toInt();
        EXPECT_EQ(value(*gRecipeDatabase, QString("SELECT Sum(Qty) FROM RecipeItem WHERE RecipeID = %1").arg(id)).toDouble(), 1.75);
        EXPECT_EQ(value(*gRecipeDatabase, QString("SELECT Min(Qty) FROM RecipeItem WHERE RecipeID = %1").arg(id)).toDouble(), 0.5);
        // Read back from the book after the save, the figures are the locale's again.
        EXPECT_EQ(grid->TextMatrix(1, frmRecipe::ColQty), c.half);
        EXPECT_EQ(grid->TextMatrix(2, frmRecipe::ColQty), c.quarter);
        saveGrab(w, QStringLiteral("recipe-quantities-") + c.locale.name());

        QList<QAction*> items = popupFor(grid);
        ASSERT_NE(item(items, "Send to Shopping List: Weekly"), nullptr);
        item(items, "Send to Shopping List: Weekly")->trigger();
        auto* list = qobject_cast<ShoppingListStandIn*>(registry.findForm("frmShoppingList"));
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->added.size(), 2);
        EXPECT_TRUE(list->added[list->added.size() - 2].endsWith("|" + c.half)) << list->added.join(',').toStdString();
        EXPECT_TRUE(list->added.back().endsWith("|" + c.quarter)) << list->added.join(',').toStdString();
        double sent = 0;
        EXPECT_TRUE(vb::TryParseNumber(list->added[list->added.size() - 2].section('|', -1), sent));
        EXPECT_EQ(sent, 0.5) << "the list reads what it is sent in its own locale";
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// The Usage tab lists the meals that plan the recipe, their dates in the user's short form: the
// day and month in the locale's order, the year whole, so 3 December is never read as 12 March.
TEST_F(RecipeWindow, TheUsageTabShowsEachMealsDateInTheUsersLocale)
{
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg("INSERT INTO Recipe (RecipeID, Name) VALUES (77, 'Quiche')", 128));
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'Quiche Week')", 128));
    const QString book = QString(gRecipeDatabase->DatabaseLongName()).replace("'", "''");
    for (const char* when : {"#2026-01-20#", "#2025-12-03#"})
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            QString("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID) "
                    "VALUES (1, 77, 'Quiche', '%1', %2, 4)").arg(book, QLatin1String(when)), 128));
    struct Case { const char* locale; QString december, january; };
    const Case cases[] = {
        {"en_US", "12/3/2025", "1/20/2026"},
        {"en_GB", "03/12/2025", "20/01/2026"},
        {"de_DE", "03.12.2025", "20.01.2026"},
        {"fr_FR", "03/12/2025", "20/01/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const test::LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        frmRecipe* w = openRecipe();
        ASSERT_NE(w, nullptr);
        w->SetCurrentRecipe("Quiche", gRecipeDatabasePath);
        ASSERT_EQ(w->cboName()->currentText(), "Quiche");
        QTabBar* tabs = w->sstDetails()->tabBar();
        clickAt(tabs, tabs->tabRect(3).center());
        ASSERT_EQ(w->sstDetails()->currentIndex(), 3);
        ctlEditGrid* usage = w->grdUsage();
        EXPECT_EQ(usage->TextMatrix(1, 1), c.december) << "the meals in date order";
        EXPECT_EQ(usage->TextMatrix(2, 1), c.january);
        EXPECT_EQ(usage->TextMatrix(1, 3), "Quiche Week");
        QDate read;
        EXPECT_TRUE(mduLib::ReadDate(usage->TextMatrix(1, 1), read));
        EXPECT_EQ(read, QDate(2025, 12, 3)) << "the date shown reads back as the same day";
        saveGrab(w, QStringLiteral("recipe-usage-") + QLatin1String(c.locale));
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

TEST_F(RecipeWindow, ThePreviewIsSavedMailedAndTheRecipeSentToAMealList)
{
    test::ScriptedDesktop desktop;
    desktop.addProgram("xdg-email");
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'June')", 128));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Fish Pie", "Under mash", {});
    save(w);
    ASSERT_GE(w->cboName()->ListIndex(), 0);
    w->sstDetails()->setCurrentIndex(4);
    settle();

    // The program's meal organiser offers its lists.
    QList<QAction*> items = popupFor(w->rtbPrintPreview());
    EXPECT_NE(item(items, "Send to Meal Organizer June"), nullptr);

    QTemporaryDir folder;
    const QString file = folder.filePath("fish.txt");
    boxes.answerFile(file);
    item(items, "Save to a File")->trigger();
    ASSERT_EQ(boxes.filesAsked().size(), 1);
    EXPECT_TRUE(boxes.filesAsked()[0].save);
    EXPECT_TRUE(boxes.filesAsked()[0].folder.endsWith("Fish Pie.txt")) << boxes.filesAsked()[0].folder.toStdString();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains("Under mash"));

    items = popupFor(w->rtbPrintPreview());
    ASSERT_NE(item(items, "Send to eMail"), nullptr);
    item(items, "Send to eMail")->trigger();
    item(items, "Send to eMail with attachment")->trigger();
    ASSERT_EQ(desktop.started().size(), 2);
    const QStringList plain = desktop.started()[0].arguments;
    EXPECT_EQ(plain.value(plain.indexOf("--subject") + 1), "Recipe: Fish Pie");
    EXPECT_TRUE(plain.value(plain.indexOf("--body") + 1).contains("Under mash"));
    const QStringList attached = desktop.started()[1].arguments;
    const QString attachment = attached.value(attached.indexOf("--attach") + 1);
    EXPECT_EQ(QFileInfo(attachment).fileName(), "recipe.txt");
    EXPECT_FALSE(attachment.startsWith(household().home())) << "the attachment stays out of the household's folders";

    // With the meal organiser the recipe goes to the chosen meal list, by its key.
    WindowRegistry::instance().registerForm("frmMealOrganizer", [] { return new MealOrganizerStandIn; });
    items = popupFor(w->rtbPrintPreview());
    ASSERT_NE(item(items, "Send to Meal Organizer June"), nullptr);
    item(items, "Send to Meal Organizer June")->trigger();
    auto* organiser = qobject_cast<MealOrganizerStandIn*>(WindowRegistry::instance().findForm("frmMealOrganizer"));
    ASSERT_NE(organiser, nullptr);
    const int id = value(*gRecipeDatabase, "SELECT RecipeID FROM Recipe WHERE Name = 'Fish Pie'").toInt();
    EXPECT_EQ(organiser->added, QStringList{QString("Fish Pie|%1|June").arg(id)});
}

TEST_F(RecipeWindow, TheSplittersMoveByTheirMenusAndByDragAndKeepTheirPlaces)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    auto left = [](const QWidget* control) { return frmRecordFrame::TwipsRect(control).left(); };
    const int rightMost = mduFormLib::PixelsToTwips(w->width()) - 4000;
    ASSERT_GT(rightMost, 4340);
    struct Case {
        const char* name;
        const char* control;
        int index;
        int split;   // where the splitter then stands
    };
    const Case cases[] = {
        {"tree: Maximized Split", "tvRecipeAssn", 2, rightMost},
        {"tree: Minimized Split", "tvRecipeAssn", 3, 1425},
        {"tree: Normal Split", "tvRecipeAssn", 1, 2100},
        {"instructions: Maximized Split", "rtbInstruction", 12, rightMost},
        {"instructions: Minimized Split", "rtbInstruction", 13, 1425},
        {"instructions: Normal Split", "rtbInstruction", 11, 4340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->PopupMenuAction(QString::fromLatin1(c.control), c.index);
        settle();
        if (QLatin1String(c.control) == QLatin1String("tvRecipeAssn")) {
            EXPECT_EQ(left(w->imgSplitter(1)), c.split);
            EXPECT_EQ(frmRecordFrame::TwipsRect(w->tvRecipeAssn()).width(), c.split - 280);
            EXPECT_EQ(left(w->rtbDescription()), c.split + 120);
            EXPECT_EQ(left(w->rtbIngredient()), c.split + 120);
        } else {
            EXPECT_EQ(left(w->imgSplitter(0)), c.split);
            EXPECT_EQ(frmRecordFrame::TwipsRect(w->rtbInstruction()).width(), c.split - 280);
        }
    }

    // Dragged too far left on the Details tab, the splitter stops at its least place and stays
    // there as the window grows.
    QWidget* handle = w->imgSplitter(1);
    ASSERT_EQ(handle->parentWidget(), w->TabPage(0));
    ASSERT_TRUE(handle->isVisible());
    dragAt(handle, QPoint(1, 10), QPoint(-60, 10));
    EXPECT_EQ(left(handle), 1425);
    QWidget* placed = mduFormLib::PlacedWindow(w);
    placed->resize(placed->width() + 150, placed->height() + 60);
    settle();
    EXPECT_EQ(left(handle), 1425);
    EXPECT_EQ(left(w->rtbDescription()), 1425 + 120);
    saveGrab(w, "recipe-details-split");
}

// A web proxy on this machine that answers every page with one recipe page: no request leaves it.
class PageProxy : public QTcpServer {
public:
    explicit PageProxy(QByteArray page) : m_page(std::move(page))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(m_request.left(m_request.indexOf("\r\n")));
                    m_request.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                                  "Content-Length: " + QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QStringList requests;

private:
    QByteArray m_page;
    QByteArray m_request;
};

TEST_F(RecipeWindow, ARecipeNamedByItsAddressShowsItsPageAndTakesItsFieldsByTheSitesMapping)
{
    PageProxy proxy("<html><body><p>Recipe: Tagliatelle</p><p>You need: flour, eggs</p>"
                    "<p>Steps: knead and roll</p><img src=\"file:///etc/passwd\"></body></html>");
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()));
    const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); });
    const QString mappings = gIniFolder + "RecipeMapping/";
    ASSERT_TRUE(QDir().mkpath(mappings));
    for (const auto& [file, text] : {std::pair{"www.pasta-demo.com.ini", "Name=Recipe:\nIngredients=You need:\nInstructions=Steps:\n"},
                                     std::pair{"Mapping.ini", "Name=Title:\n"}}) {
        QFile f(mappings + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    // The address typed as a new recipe's name shows its page once the recipe is added.
    newRecipe(w, "www.pasta-demo.com", "", {});
    save(w);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    EXPECT_TRUE(w->recipeBrowser()->isVisible());
    EXPECT_FALSE(w->rtbPrintPreview()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(w->recipeBrowser()->HasDocument() && !w->recipeBrowser()->Busy(), 10000);
    EXPECT_EQ(proxy.requests, QStringList{"GET http://www.pasta-demo.com/ HTTP/1.1"}) << "the page only, no image";
    EXPECT_EQ(w->cboName()->currentText(), "www.pasta-demo.com");

    // On its page New and Delete go back and forward through the pages seen, Refresh prints.
    EXPECT_EQ(w->cmdNew()->text(), "Back");
    EXPECT_EQ(w->cmdDelete()->text(), "Forward");
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
    EXPECT_EQ(w->cmdRefresh()->text(), "Print");
    w->recipeBrowser()->Navigate("http://www.pasta-demo.com/more");
    QTRY_COMPARE_WITH_TIMEOUT(proxy.requests.size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->recipeBrowser()->Busy(), 10000);
    const int recipes = w->cboName()->count();
    boxes.clear();
    for (const auto& [button, page] : {std::pair{w->cmdNew(), "GET http://www.pasta-demo.com/ HTTP/1.1"},
                                       std::pair{w->cmdDelete(), "GET http://www.pasta-demo.com/more HTTP/1.1"}}) {
        const qsizetype before = proxy.requests.size();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(proxy.requests.size(), before + 1, 10000);
        EXPECT_EQ(proxy.requests.back(), page);
        QTRY_VERIFY_WITH_TIMEOUT(!w->recipeBrowser()->Busy(), 10000);
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << "Forward deletes nothing";
    EXPECT_EQ(w->cboName()->count(), recipes);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    ASSERT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.dialogs()[0].title, "Print Recipe");
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_GE(test::ScriptedPrinting::pageCount(printer.files()[0]), 1);
    ASSERT_EQ(printer.documents().size(), 1);
    EXPECT_TRUE(printer.documents()[0].contains("knead and roll")) << "the page prints as shown, not the preview";
    saveGrab(w, "recipe-web-page");

    w->sstDetails()->setCurrentIndex(0);
    settle();
    EXPECT_EQ(w->cmdNew()->text(), "&New");
    EXPECT_EQ(w->cmdDelete()->text(), "&Delete");
    EXPECT_EQ(w->cmdRefresh()->text(), "&Refresh");
    EXPECT_EQ(w->cboName()->currentText().trimmed(), "Recipe: Tagliatelle");
    EXPECT_EQ(w->rtbIngredient()->toPlainText().trimmed(), "You need: flour, eggs");
    EXPECT_EQ(w->rtbInstruction()->toPlainText().trimmed(), "Steps: knead and roll");
    saveGrab(w, "recipe-details");

    // A domain that is no plain host name reads the shared mapping file, never a path of its own.
    QString mapping = "../x";
    w->ExtractRecipe("Title: Gnocchi", mapping);
    EXPECT_EQ(QFileInfo(mapping).fileName(), "Mapping.ini");
    EXPECT_EQ(w->cboName()->currentText(), "Title: Gnocchi");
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

// The shopping items' last-purchase balloons, driven by the pointer: with the shipped settings
// only Shift alone shows them, over the item its last purchase (price, shop and date) and over
// Qty its last quantity; another column, or a move with Ctrl as well, leaves the balloon as it is;
// a row without an item closes it. With "Auto Show Balloon Tips" on no key is needed, and
// "Show Last Purchase Details" off leaves the item without one while Qty keeps its own.
TEST_F(RecipeWindow, TheShoppingItemsShowTheirLastPurchaseUnderThePointer)
{
    household().insert(testdb::DatabaseKind::Product, "Purchase", "PurchaseID,Name,Status,PurchaseDate",
                       {"1, 'Week 1', 'C', '2026-11-02'"});
    household().insert(testdb::DatabaseKind::Product, "PurchaseDetail", "PurchaseID,ShoppingItemID,Qty,Unit,NormalPrice",
                       {"1, 1, 2, 'kg', 4.5"});
    const QString bought = vb::CStr(QDateTime(QDate(2026, 11, 2), QTime(0, 0)));
    test::TestBalloon own;
    CBalloonToolTip& balloon = own.balloon;

    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Apple Crumble", "Baked", {"Apples", "Quinces"});
    w->sstDetails()->setCurrentIndex(2);
    settle();
    ctlFlexGrid* inner = w->grdShoppingItem()->Grid();
    const auto cell = [inner](int row, int col) { return inner->cellRect(row, col).center(); };
    const QString apples = "Average Purchase Period is 0 day(s). 2 kg(s) were purchased on " + bought + " for $4.50 at Valley Markets";

    struct Case {
        const char* name;
        int row, col;
        Qt::KeyboardModifiers keys;
        bool shown;
        QString title, text;
    };
    const Case withShift[] = {
        {"no key held", 1, frmRecipe::ColProduct, Qt::NoModifier, false, {}, {}},
        {"Shift over the item", 1, frmRecipe::ColProduct, Qt::ShiftModifier, true, "Apples", apples},
        {"Shift over Qty", 1, frmRecipe::ColQty, Qt::ShiftModifier, true, "Apples", "2 kg(s) were purchased on " + bought},
        {"Shift with Ctrl over the next item leaves it", 2, frmRecipe::ColProduct, Qt::ShiftModifier | Qt::ControlModifier,
         true, "Apples", "2 kg(s) were purchased on " + bought},
        {"a product never bought", 2, frmRecipe::ColProduct, Qt::ShiftModifier, true, "Quinces", "This hasn't been purchased"},
        {"the category column leaves it", 2, frmRecipe::ColCategory, Qt::ShiftModifier, true, "Quinces", "This hasn't been purchased"},
        {"a row without an item closes it", 3, frmRecipe::ColProduct, Qt::ShiftModifier, false, {}, {}},
    };
    // Each move lands a pixel beside the last one: the desktop reports no move to where the
    // pointer already is, whatever keys changed.
    int nudge = 0;
    const auto run = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        nudge = 1 - nudge;
        movePointer(inner, cell(c.row, c.col) + QPoint(nudge, 0), c.keys);
        ASSERT_EQ(balloon.Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(balloon.Title(), c.title);
            // The item's text is wrapped to lines of 30 characters; the words stay the same.
            EXPECT_EQ(balloon.TipText().simplified(), c.text);
        }
    };
    for (const Case& c : withShift)
        run(c);
    movePointer(inner, cell(1, frmRecipe::ColProduct), Qt::ShiftModifier);
    saveGrabWithBalloon(w, "recipe-shopping-item-balloon");

    setWindowSetting(w, "Auto Show Balloon Tips", "Yes");
    setWindowSetting(w, "Show Last Purchase Details", "No");
    const Case withSetting[] = {
        {"a row without an item closes it", 3, frmRecipe::ColProduct, Qt::NoModifier, false, {}, {}},
        {"the item's balloon is switched off", 1, frmRecipe::ColProduct, Qt::NoModifier, false, {}, {}},
        {"Qty shows without a key", 1, frmRecipe::ColQty, Qt::NoModifier, true, "Apples", "2 kg(s) were purchased on " + bought},
    };
    for (const Case& c : withSetting)
        run(c);
}

#include "RecipeWindowTest.moc"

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

// The page goes where the user sends it in the "Print Recipe" dialog: the printer picked there,
// or the file printed to.
TEST_F(RecipeWindow, ThePrintGoesToThePrinterOrFileChosenInTheDialog)
{
    QTemporaryDir jobs;
    test::ScriptedPrinting printer(jobs.path());
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Pho", "Noodle soup", {});
    save(w);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    printer.setDialogPrinter("Kitchen Laser");
    printer.setDialogCopies(2);
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    EXPECT_EQ(printer.printedOn(), (QStringList{"Kitchen Laser", "Kitchen Laser"}));

    const QString file = jobs.filePath("pho.pdf");
    printer.setDialogPrinter("Kitchen Laser", file);
    printer.setDialogCopies(1);
    QMetaObject::invokeMethod(w, "FormPrint");
    ASSERT_EQ(printer.printedOn().size(), 3);
    EXPECT_EQ(printer.printedOn().last(), file);
    EXPECT_GT(QFileInfo(file).size(), 0);
}

// The Details splitter dragged to its right-hand limit at the first-open size: the name box kept
// the window's last 500 twips beside it and showed "ke 237" of "Pancake 237". It keeps room for
// the name, standing further left, and nothing lies over anything.
TEST_F(RecipeWindow, TheSplitterDraggedFarRightLeavesTheNameReadable)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    const QString name = QStringLiteral("Pancake 237");
    newRecipe(w, name, "Breakfast", {"Milk"});
    save(w);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    const int rightMost = mduFormLib::PixelsToTwips(w->width()) - 4000;
    dragSplitter(w->imgSplitter(1), rightMost);
    settle();
    EXPECT_NEAR(frmRecordFrame::TwipsRect(w->imgSplitter(1)).left(), rightMost, 15);
    QLineEdit* edit = w->cboName()->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(w->cboName()->currentText(), name);
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(name) + 4);
    test::expectShownTabFits(w);
    saveGrab(w, "recipe-details-split-far-right");
}

// Every tab at the first-open size and maximised in a large main window: nothing lies over
// anything, nothing leaves the window, and the name box follows the Details splitter.
TEST_F(RecipeWindow, EveryTabFitsAndTheNameBoxFollowsTheSplitter)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Pho", "Noodle soup", {"Cod"});
    save(w);
    test::expectEveryTabFits(w, &main(), [] { settle(); });

    w->sstDetails()->setCurrentIndex(0);
    settle();
    auto left = [](const QWidget* control) { return frmRecordFrame::TwipsRect(control).left(); };
    auto right = [](const QWidget* control) {
        const QRect r = frmRecordFrame::TwipsRect(control);
        return r.left() + r.width();
    };
    const int windowWidth = mduFormLib::PixelsToTwips(w->width());
    // 710 right of the splitter, or as far as the caption needs in the font shown.
    QLabel* caption = w->findChild<QLabel*>("lblName");
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    const int captionRoom = 120 + mduFormLib::PixelsToTwips(caption->sizeHint().width()) + 60;
    EXPECT_NEAR(left(w->cboName()), left(w->imgSplitter(1)) + std::max(710, captionRoom), 15);
    EXPECT_NEAR(right(w->cboName()), windowWidth - 2790, 30);
    dragSplitter(w->imgSplitter(1), 3000);
    EXPECT_NEAR(left(w->imgSplitter(1)), 3000, 15);
    EXPECT_NEAR(left(w->cboName()), 3000 + std::max(710, captionRoom), 15);
    EXPECT_NEAR(right(w->cboName()), windowWidth - 2790, 30);
    test::expectShownTabFits(w);
    saveGrab(w, "recipe-details-maximised");
}

// The category tree shows a long classification whole, reached by scrolling sideways, and keeps
// its share of the Details tab as the window is maximised, until the user drops the splitter.
TEST_F(RecipeWindow, TheCategoryTreeShowsItsNamesWholeAndGrowsWithTheWindow)
{
    const QString longName = QStringLiteral("Sourdough and Fermented Breads");
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(QString("INSERT INTO Cuisine (Name) VALUES ('%1')").arg(longName), 128));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    QTreeWidget* tree = w->tvRecipeAssn();
    QTreeWidgetItem* node = w->FindTreeNode("Cuisine", longName);
    ASSERT_NE(node, nullptr);
    tree->expandAll();
    tree->setCurrentItem(node);
    settle();
    auto namesWhole = [tree] {
        const QModelIndex shown = tree->currentIndex();
        return tree->visualRect(shown).width() >= tree->sizeHintForIndex(shown).width();
    };
    auto treeWidth = [tree] { return frmRecordFrame::TwipsRect(tree).width(); };
    auto tabWidth = [w] { return frmRecordFrame::TwipsRect(w->sstDetails()).width(); };
    EXPECT_TRUE(namesWhole());
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0) << "the long name reaches past the tree";
    EXPECT_EQ(treeWidth(), 2100 - 280);

    main().resize(1600, 1000);
    QWidget* frame = mduFormLib::PlacedWindow(w);
    frame->showMaximized();
    settle();
    const int shared = std::lround(2100.0 * tabWidth() / 8775);
    ASSERT_GT(shared, 2500) << "the main window leaves room to grow";
    EXPECT_NEAR(treeWidth(), shared - 280, 15);
    EXPECT_NEAR(frmRecordFrame::TwipsRect(w->imgSplitter(1)).left(), shared, 15);
    EXPECT_TRUE(namesWhole());
    saveGrab(frame, "recipe-tree-maximised");

    // Dropped, the splitter stays where the user put it as the window is restored.
    dragSplitter(w->imgSplitter(1), 3000);
    frame->showNormal();
    settle();
    EXPECT_NEAR(frmRecordFrame::TwipsRect(w->imgSplitter(1)).left(), 3000, 15);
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

// While the preview has the focus the Tab key stays in it; leaving it gives the other controls
// their tab stops back.
TEST_F(RecipeWindow, TabStaysInThePreviewWhileItHasTheFocus)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Pho", "Noodle soup", {});
    save(w);
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    const Qt::FocusPolicy savePolicy = w->cmdSave()->focusPolicy();
    ASSERT_TRUE(savePolicy & Qt::TabFocus);
    w->rtbPrintPreview()->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), w->rtbPrintPreview());
    EXPECT_FALSE(w->cmdSave()->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w->rtbPrintPreview());
    w->cmdNew()->setFocus();
    settle();
    EXPECT_EQ(w->cmdSave()->focusPolicy(), savePolicy);
}
