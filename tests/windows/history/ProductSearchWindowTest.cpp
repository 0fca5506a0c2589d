// The search window on the test household: its menu commands and modes, conditions made from
// typed entries and run, saved searches in the mode's database, the recipe tree, and picks sent
// to the shopping list.

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/ControlDrag.h"
#include "lib/mduFormLib.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduStatus.h"
#include "platform/MessageService.h"
#include "tests/support/ClippedTexts.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/history/ControlsOverlap.h"
#include "shell/mduRecipeBooks.h"
#include "windows/helpers/frmSearch.h"
#include "windows/history/frmProductSearch.h"
#include "windows/recipe/frmRecipeBook.h"
#include "windows/recipe/mduRecipeCommands.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>

using namespace cw;
using namespace cw::test;

namespace {

using cw::schema::DatabaseKind;
constexpr int kOk = 1;

QStringList column(clsDatabase* db, const QString& sql)
{
    QStringList out;
    std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(sql);
    for (; !rs->IsEOF(); rs->MoveNext())
        out << rs->Field(0).toString();
    return out;
}

class ProductSearchWindow : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        // A small catalogue: two products hold "milk", one an apostrophe.
        exec(DatabaseKind::Product, "DELETE FROM Product");
        household().insert(DatabaseKind::Product, "Product", "ProductID,Name,CategoryID,QtyUnitID",
                           {"1, 'Oat Milk', 3, 4", "2, 'Milk Chocolate', 8, 3", "3, 'Goat''s Cheese', 3, 3"});
        household().insert(DatabaseKind::Recipe, "Recipe", "RecipeID,Name,Description,Ingredient,Instruction",
                           {"1, 'Egg Fried Rice', 'Quick', 'Rice, egg', 'Fry the rice'",
                            "2, 'Pancakes', 'Sweet', 'Flour, milk', 'Beat an egg in'",
                            "3, 'Green Curry', 'Hot', 'Paste', 'Simmer'"});
        household().insert(DatabaseKind::Recipe, "RecipeCuisine", "RecipeID,CuisineID", {"1, 2", "3, 7"});
    }

    void exec(DatabaseKind kind, const char* sql) { ASSERT_TRUE(household().exec(kind, QString::fromLatin1(sql))) << sql; }

    // Runs an Open command and the window's first two deferred steps, as the timer would.
    frmProductSearch* open(int index)
    {
        main().DoSoftwareMenuItem(1, index);
        settle();
        auto* w = qobject_cast<frmProductSearch*>(WindowRegistry::instance().findForm(QStringLiteral("frmProductSearch")));
        EXPECT_NE(w, nullptr) << "command 1, " << index;
        if (w) {
            w->RunTriggerIfPending(1);
            w->RunTriggerIfPending(2);
            settle();
        }
        return w;
    }

    template <typename T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }

    void type(frmProductSearch* w, const QString& text, const QString& op = QStringLiteral("like"))
    {
        child<QComboBox>(w, "cboCondition")->setCurrentText(op);
        child<QComboBox>(w, "cboSearch")->setEditText(text);
    }

    // The typed entry searched with "new": the grid's names.
    QStringList search(frmProductSearch* w, const QString& text, const QString& op = QStringLiteral("like"))
    {
        child<QRadioButton>(w, "optSearch_1")->setChecked(true);
        type(w, text, op);
        w->cmdRefresh()->setEnabled(true);
        w->cmdRefresh()->click();
        w->RunTriggerIfPending(3);
        return resultNames(w);
    }

    QStringList resultNames(frmProductSearch* w)
    {
        QStringList names;
        for (int row = 1; row < w->grdResult()->Rows() && !w->grdResult()->TextMatrix(row, 0).isEmpty(); ++row)
            names << w->grdResult()->TextMatrix(row, 1);
        return names;
    }

    QString status() { return main().findChild<QLabel*>(QStringLiteral("sbPanel2"))->text(); }

    QStringList conditionTexts(frmProductSearch* w)
    {
        QStringList out;
        for (const auto& row : w->ConditionRows())
            out << QStringLiteral("%1|%2|%3").arg(row.text).arg(row.connector).arg(row.ticked ? "ticked" : "unticked");
        return out;
    }

    void selectSaved(frmProductSearch* w, const QString& name)
    {
        const int index = w->cboName()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        w->cboName()->setListIndex(index);
        settle();
    }
};

TEST_F(ProductSearchWindow, CommandsOpenTheWindowInItsModeAtTheShippedSize)
{
    for (int item : {14, 20, 21})
        EXPECT_TRUE(WindowRegistry::instance().hasCommand(1, item)) << item;
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->FormSearchID(), 1);
    EXPECT_EQ(w->GetFormCaption(), QStringLiteral("Shopping Item Search"));
    EXPECT_EQ(w->property("HelpContextID").toInt(), 400);
    EXPECT_EQ(child<QComboBox>(w, "cboSearchSource")->currentText(), QStringLiteral("Products"));
    QWidget* placed = mduFormLib::PlacedWindow(w);
    EXPECT_NEAR(mduFormLib::PixelsToTwips(placed->width()), 9100, 30);
    EXPECT_NEAR(mduFormLib::PixelsToTwips(placed->height()), 6000, 30);

    w = open(21);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->FormSearchID(), 2);
    EXPECT_EQ(w->GetFormCaption(), QStringLiteral("Recipe Search"));
    EXPECT_EQ(w->property("HelpContextID").toInt(), 1300);
    EXPECT_EQ(child<QLabel>(w, "Label1_0")->text(), QStringLiteral("Search for Recipes"));
    EXPECT_EQ(child<QComboBox>(w, "cboSearchSource")->count(), 5) << "the recipe book's sources";

    w = open(20);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->FormSearchID(), 1);
    EXPECT_EQ(w->GetFormCaption(), QStringLiteral("Shopping Item Search"));
}

TEST_F(ProductSearchWindow, TypedEntriesFindTheirProductsAndRunNoSqlOfTheirOwn)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    struct Case {
        const char* name;
        QString typed;
        QString op;
        QStringList found;
    };
    const Case cases[] = {
        {"a word anywhere", "milk", "like", {"Milk Chocolate", "Oat Milk"}},
        {"an apostrophe", "'", "like", {"Goat's Cheese"}},
        {"equal", "Oat Milk", "=", {"Oat Milk"}},
        {"a comment after a closed literal", "x' or 1=1 --", "like", {}},
        // " or " joins two conditions, an apostrophe and two of them around "=": never every row.
        {"a literal closed and opened", "' or ''='", "like", {"Goat's Cheese"}},
        {"the same as one word", "'or''='", "like", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(w, c.typed, c.op), c.found);
    }
    EXPECT_EQ(column(gProductDatabase, QStringLiteral("SELECT Count(*) FROM Product")), QStringList{"3"});

    // The results tab: the tree of the finds' sub groups and categories beside the grid.
    EXPECT_EQ(search(w, QStringLiteral("milk")), (QStringList{"Milk Chocolate", "Oat Milk"}));
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(status(), QStringLiteral("2 record(s) found."));
    ASSERT_GE(w->tvCategory()->topLevelItemCount(), 2);
    EXPECT_EQ(w->tvCategory()->topLevelItem(0)->text(0), QStringLiteral("All Categories"));
    // A category node lists its finds alone; the name goes in as a literal.
    QTreeWidgetItem* category = nullptr;
    for (int i = 1; i < w->tvCategory()->topLevelItemCount() && !category; ++i)
        for (int j = 0; j < w->tvCategory()->topLevelItem(i)->childCount(); ++j)
            if (w->tvCategory()->topLevelItem(i)->child(j)->text(0) == QStringLiteral("Dairy"))
                category = w->tvCategory()->topLevelItem(i)->child(j);
    ASSERT_TRUE(category);
    w->ClickTreeNode(category);
    EXPECT_EQ(resultNames(w), QStringList{"Oat Milk"});
    w->ClickTreeNode(w->tvCategory()->topLevelItem(0));
    EXPECT_EQ(resultNames(w).size(), 2);
    saveGrab(w, QStringLiteral("product-search-results"));

    // The summary runs over the finds: the source for "??", the condition for "?".
    w->sstDetails()->setCurrentIndex(2);
    settle();
    EXPECT_EQ(child<QComboBox>(w, "cboSummaryName")->currentText(), QStringLiteral("Finds by Category"));
    QStringList cells;
    for (int r = 0; r < w->grdSummary()->Rows(); ++r)
        for (int c = 0; c < w->grdSummary()->Cols(); ++c)
            cells << w->grdSummary()->TextMatrix(r, c);
    EXPECT_TRUE(cells.contains(QStringLiteral("Dairy"))) << cells.join(",").toStdString();
    // With no condition ticked it keeps what it shows.
    w->lstSearchHistory()->item(0)->setCheckState(Qt::Unchecked);
    w->RefreshSummary(QString());
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), cells.value(w->grdSummary()->Cols()));
}

// Search pressed shows its finds at once, also pressed again on the results tab: the search waited
// for the trigger timer's next tick, up to three seconds after the results' own steps had run.
TEST_F(ProductSearchWindow, SearchPressedShowsItsFindsAtOnceAlsoWhenPressedAgain)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    child<QRadioButton>(w, "optSearch_1")->setChecked(true);
    auto* box = child<QComboBox>(w, "cboSearch");
    auto typeAndSearch = [&](const QString& text) {
        w->sstDetails()->setCurrentIndex(0);
        settle();
        clickAt(box->lineEdit(), box->lineEdit()->rect().center());
        box->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        ASSERT_TRUE(w->cmdRefresh()->isEnabled());
        clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
        settle();
    };
    typeAndSearch(QStringLiteral("milk"));
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(resultNames(w), (QStringList{"Milk Chocolate", "Oat Milk"}));
    // The results' own steps run, as the timer runs them, leaving it at their long interval.
    for (int k = 4; k <= 6; ++k)
        w->RunTriggerIfPending(k);
    // Pressed again from the results tab, and after a new name.
    clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
    settle();
    EXPECT_EQ(resultNames(w), (QStringList{"Milk Chocolate", "Oat Milk"}));
    typeAndSearch(QStringLiteral("cheese"));
    EXPECT_EQ(resultNames(w), QStringList{"Goat's Cheese"});
}

TEST_F(ProductSearchWindow, SavedSearchesKeepEveryConditionInTheModesDatabase)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    w->cmdNew()->click();
    w->cboName()->setText(QStringLiteral("Dairy things"));
    child<QRadioButton>(w, "optSearch_0")->setChecked(true);
    type(w, QStringLiteral("milk"));
    w->AddSearchEntry(QStringLiteral("milk"), QStringLiteral(" OR "));
    w->AddSearchEntry(QStringLiteral("a;b"), QStringLiteral(" AND "));
    w->AddSearchEntry(QStringLiteral("cheese"), QStringLiteral(" OR "));
    w->lstSearchHistory()->item(2)->setCheckState(Qt::Unchecked);
    child<QTextEdit>(w, "txtDescription")->setPlainText(QString(150, QLatin1Char('d')));
    EXPECT_EQ(child<QTextEdit>(w, "txtDescription")->toPlainText().size(), 100);
    boxes.answer(kOk);
    w->ClickCmdSave();
    EXPECT_EQ(column(gProductDatabase, QStringLiteral("SELECT SearchStr FROM SearchSql WHERE Name = 'Dairy things'")),
              QStringList{"Product.Name like '*milk*';1;Product.Name like '*a;;b*';2;Product.Name like '*cheese*';1;"});
    EXPECT_EQ(column(gProductDatabase, QStringLiteral("SELECT Len(Description) FROM SearchSql WHERE Name = 'Dairy things'")),
              QStringList{"100"});

    w->ClearAllFields(1);
    selectSaved(w, QStringLiteral("Dairy things"));
    EXPECT_EQ(conditionTexts(w), (QStringList{"Product.Name like '*milk*'|1|ticked", "Product.Name like '*a;b*'|2|ticked",
                                              "Product.Name like '*cheese*'|1|ticked"}));
    w->sstDetails()->setCurrentIndex(0);
    saveGrab(w, QStringLiteral("product-search-saved"));

    // A condition edited in the database into SQL of its own is refused, not run.
    ASSERT_TRUE(gProductDatabase->Execute(
        QStringLiteral("UPDATE SearchSql SET SearchStr = '1=1) or (1=1;1;' WHERE Name = 'Dairy things'")));
    w->ClearAllFields(1);
    selectSaved(w, QStringLiteral("Dairy things"));
    EXPECT_TRUE(w->ConditionRows().isEmpty());
    EXPECT_TRUE(status().contains(QStringLiteral("refused"))) << status().toStdString();
    EXPECT_EQ(w->BuildSearchCondition(), QString());
}

TEST_F(ProductSearchWindow, RecipeModeSearchesTheOpenBookAndKeepsItsSearchesThere)
{
    frmProductSearch* w = open(21);
    ASSERT_TRUE(w);
    auto* source = child<QComboBox>(w, "cboSearchSource");
    source->setCurrentIndex(source->findText(QStringLiteral("Name, Description, Ingredient and Instruction")));
    EXPECT_EQ(search(w, QStringLiteral("egg")), (QStringList{"Egg Fried Rice", "Pancakes"}));
    EXPECT_EQ(w->ConditionRows().size(), 4) << conditionTexts(w).join("\n").toStdString() << " source " << source->currentText().toStdString();
    // Headings and their values; a value lists its recipes.
    QTreeWidget* tree = w->tvCategory();
    ASSERT_EQ(tree->topLevelItemCount(), 7);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("All Recipes"));
    EXPECT_EQ(tree->topLevelItem(6)->text(0), QStringLiteral("Other Recipes"));
    QTreeWidgetItem* cuisine = tree->topLevelItem(1);
    EXPECT_EQ(cuisine->text(0), QStringLiteral("Cuisine"));
    ASSERT_EQ(cuisine->childCount(), 1) << "only the found recipes' values";
    EXPECT_EQ(cuisine->child(0)->text(0), QStringLiteral("Chinese"));
    saveGrab(w, QStringLiteral("recipe-search-results"));

    // With no condition a value lists every recipe of its own.
    w->lstSearchHistory()->clear();
    w->ClickTreeNode(w->tvCategory()->topLevelItem(1)->child(0));
    EXPECT_EQ(resultNames(w), QStringList{"Egg Fried Rice"});

    // A saved search of this mode is a row of the recipe book.
    w->cmdNew()->click();
    w->cboName()->setText(QStringLiteral("Eggs"));
    w->AddSearchEntry(QStringLiteral("egg"), QStringLiteral(" OR "));
    boxes.answer(kOk);
    w->ClickCmdSave();
    EXPECT_EQ(column(gRecipeDatabase, QStringLiteral("SELECT Count(*) FROM SearchSql WHERE Name = 'Eggs'")), QStringList{"1"});
    EXPECT_EQ(column(gProductDatabase, QStringLiteral("SELECT Count(*) FROM SearchSql WHERE Name = 'Eggs'")), QStringList{"0"});

    // Activating after the open book changed reads the window again: its first search as the
    // book now holds it, with nothing counted as typed.
    const QString stored = column(gRecipeDatabase, QStringLiteral("SELECT SearchStr FROM SearchSql WHERE Name = 'Eggs'")).value(0);
    ASSERT_TRUE(stored.contains(QStringLiteral("egg"))) << stored.toStdString();
    ASSERT_TRUE(gRecipeDatabase->Execute(QStringLiteral("UPDATE SearchSql SET SearchStr = %1 WHERE Name = 'Eggs'")
                                             .arg(mduLib::SqlTextLiteral(QString(stored).replace(QStringLiteral("egg"), QStringLiteral("pancake"))))));
    gRecipeDatabasePath += QStringLiteral(".other");
    w->Activate();
    settle();
    EXPECT_EQ(w->cboName()->currentText().toStdString(), "Eggs");
    ASSERT_FALSE(w->ConditionRows().isEmpty());
    for (const mduSearchCondition::Row& row : w->ConditionRows())
        EXPECT_TRUE(row.text.contains(QStringLiteral("pancake"))) << row.text.toStdString();
    EXPECT_FALSE(w->RecordChanged());
}

TEST_F(ProductSearchWindow, PickedRowsGoToTheShoppingListAndLeaveTheGrid)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    ASSERT_EQ(search(w, QStringLiteral("*"), QStringLiteral("like")).size(), 3);
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList")));
    ASSERT_TRUE(list);
    settle();
    WindowRegistry::instance().openForm(QStringLiteral("frmProductSearch"));
    // The first and the last row picked.
    w->SetResultPick(1, true);
    w->SetResultPick(3, true);
    w->AddSelectedItemToShoppingList();
    EXPECT_EQ(resultNames(w), QStringList{"Milk Chocolate"});
    EXPECT_EQ(w->grdResult()->TextMatrix(1, 0), QStringLiteral("2")) << "rows keep their numbers";
    const QStringList sent = column(gProductDatabase, QStringLiteral("SELECT ShoppingItem FROM ShoppingListBuffer ORDER BY ShoppingItem"));
    EXPECT_TRUE(sent.contains(QStringLiteral("Goat's Cheese"))) << sent.join(", ").toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("Oat Milk")));

    // A drop of the result grid on the shopping list sends its picks the same way.
    w->SetResultPick(1, true);
    std::unique_ptr<QMimeData> drop(mduFormLib::ControlDragData(QStringLiteral("grdResult"), {}));
    EXPECT_TRUE(list->DropOnPickupGrid(drop.get()));
    EXPECT_TRUE(resultNames(w).isEmpty());

    // The item grid's picks go too, its last row included.
    w->sstDetails()->setCurrentIndex(4);
    w->FillItemGrid();
    ctlEditGrid* items = w->grdItem();
    int last = 0;
    while (last + 1 < items->Rows() && !items->TextMatrix(last + 1, 0).isEmpty())
        ++last;
    ASSERT_GE(last, 1);
    items->setRows(last + 1);
    const QString lastName = items->TextMatrix(last, 1);
    w->SetItemPick(last, true);
    w->AddSelectedShoppingItemToShoppingList();
    EXPECT_TRUE(items->TextMatrix(last, 6).isEmpty()) << "the picked last row was sent";
    EXPECT_TRUE(column(gProductDatabase, QStringLiteral("SELECT ShoppingItem FROM ShoppingListBuffer")).contains(lastName))
        << lastName.toStdString();
}

// The item grid's picks go to the open purchase with their shop and price, the unpicked rows not.
TEST_F(ProductSearchWindow, PickedShoppingItemsGoToTheOpenPurchase)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    ASSERT_EQ(search(w, QStringLiteral("*"), QStringLiteral("like")).size(), 3);
    w->sstDetails()->setCurrentIndex(4);
    w->FillItemGrid();
    ctlEditGrid* items = w->grdItem();
    ASSERT_FALSE(items->TextMatrix(1, 1).isEmpty());
    const QString picked = items->TextMatrix(1, 1);
    const QString shop = items->TextMatrix(1, 2);
    w->SetItemPick(1, true);
    auto* purchase = openByCommand<frmPurchase>(1, 2, 1);
    ASSERT_TRUE(purchase);
    w->AddSelectedShoppingItemToPurchase();
    settle();
    const QStringList lines =
        column(gProductDatabase, QStringLiteral("SELECT Product.Name & '|' & Shop.Name FROM qryPurchaseBuffer"));
    EXPECT_EQ(lines, QStringList{picked + u'|' + shop});
}

// The items tab lists the shopping items of the found products and of no other, each at its
// shop and price, also after a second search in the same window, in English and in German.
TEST_F(ProductSearchWindow, TheItemsTabListsTheShoppingItemsOfTheFinds)
{
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("DELETE FROM ShoppingItem")));
    for (const char* row : {"1, 1, 1, 2.5", "2, 2, 1, 2.75", "3, 1, 2, 1.2", "4, 2, 3, 5"})
        ASSERT_TRUE(gProductDatabase->Execute(
            QStringLiteral("INSERT INTO ShoppingItem (ShoppingItemID, ShopID, ProductID, NormalPrice) VALUES (%1)").arg(QLatin1String(row))));
    const QString shop1 = column(gProductDatabase, QStringLiteral("SELECT Name FROM Shop WHERE ShopID = 1")).value(0);
    const QString shop2 = column(gProductDatabase, QStringLiteral("SELECT Name FROM Shop WHERE ShopID = 2")).value(0);
    ASSERT_FALSE(shop1.isEmpty() || shop2.isEmpty());

    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const LocaleScope scope(locale);
        frmProductSearch* w = open(14);
        ASSERT_TRUE(w);
        auto items = [&] {
            w->sstDetails()->setCurrentIndex(4);
            settle();
            QStringList rows;
            ctlEditGrid* grid = w->grdItem();
            for (int row = 1; row < grid->Rows() && !grid->TextMatrix(row, 0).isEmpty(); ++row) {
                const QString price = grid->TextMatrix(row, 3);
                EXPECT_TRUE(price.contains(locale.decimalPoint())) << price.toStdString();
                rows << QStringList{grid->TextMatrix(row, 1), grid->TextMatrix(row, 2),
                                    QString::number(mduLib::NumberOf(price, -1))}.join(u'|');
            }
            rows.sort();
            return rows;
        };
        ASSERT_EQ(search(w, QStringLiteral("milk")), (QStringList{"Milk Chocolate", "Oat Milk"}));
        EXPECT_EQ(items(), (QStringList{"Milk Chocolate|" + shop1 + "|1.2", "Oat Milk|" + shop1 + "|2.5",
                                        "Oat Milk|" + shop2 + "|2.75"}));
        ASSERT_EQ(search(w, QStringLiteral("cheese")), QStringList{"Goat's Cheese"});
        EXPECT_EQ(items(), QStringList{"Goat's Cheese|" + shop2 + "|5"});
        saveGrab(w, QStringLiteral("product-search-items-") + locale.name());
    }
}

// The result grid's menu offers the shopping lists once a row is picked; choosing one shows that
// list and sends the picks to it.
TEST_F(ProductSearchWindow, TheResultMenuSendsPicksToTheChosenShoppingList)
{
    for (const char* row : {"1, 'Party'", "2, 'Weekly'"})
        ASSERT_TRUE(household().exec(DatabaseKind::Product,
                                     QStringLiteral("INSERT INTO ShoppingList (ShoppingListID, Name) VALUES (%1)").arg(row)));
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    ASSERT_EQ(search(w, QStringLiteral("milk")).size(), 2);
    auto captions = [this] {
        QStringList out;
        for (QAction* action : main().findChildren<QAction*>())
            if (action->objectName().startsWith(QStringLiteral("mnuPopupItem")) && action->parent()
                && action->parent()->inherits("QMenu") && static_cast<QMenu*>(action->parent())->actions().contains(action))
                out << action->text();
        for (QMenu* menu : main().findChildren<QMenu*>())
            menu->hide();
        return out;
    };
    int button = 2, shift = 0;
    float x = 0, y = 0;
    emit w->grdResult()->MouseDown(button, shift, x, y);
    EXPECT_EQ(captions(), (QStringList{"Select All", "Select None", "Find"})) << "nothing picked, nothing to send";

    w->SetResultPick(2, true);
    emit w->grdResult()->MouseDown(button, shift, x, y);
    const QStringList shown = captions();
    ASSERT_TRUE(shown.contains(QStringLiteral("Send to Shopping List: Weekly"))) << shown.join(" | ").toStdString();
    // Positions count from 1: three fixed items, a hidden one, the separator, then the lists.
    const int weekly = 7;
    w->PopupMenuAction(QStringLiteral("grdResult"), weekly);
    settle();
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->cboName()->currentText(), QStringLiteral("Weekly"));
    EXPECT_EQ(resultNames(w).size(), 1);
    EXPECT_TRUE(column(gProductDatabase, QStringLiteral("SELECT ShoppingItem FROM ShoppingListBuffer"))
                    .contains(w->grdResult()->TextMatrix(1, 1) == QStringLiteral("Oat Milk") ? QStringLiteral("Milk Chocolate")
                                                                                              : QStringLiteral("Oat Milk")));
}

// The border between the category tree and the result grid is dragged with its splitter: the
// drop is kept inside the tab, the tree ends and the grid starts beside it, and a resize keeps it.
TEST_F(ProductSearchWindow, TheResultsSplitterDividesTreeAndGridWhereItIsDropped)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    w->sstDetails()->setCurrentIndex(1);
    settle();
    QWidget* handle = w->imgSplitter(0);
    ASSERT_TRUE(handle->isVisible());
    const QRect tab = frmRecordFrame::TwipsRect(w->sstDetails());
    struct Case {
        const char* name;
        int dropAt;   // twips, in the tab control's coordinates
        int expected;
    };
    const Case cases[] = {
        {"in the middle", 4480, 4480},   // 1500 twips (100 pixels) right of where it stands
        {"too far left", 150, 400},
        {"past the right edge", tab.left() + tab.width() + 600, tab.left() + tab.width() - 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int from = frmRecordFrame::TwipsRect(handle).left();
        pressAt(handle, QPoint(1, 10));
        EXPECT_TRUE(w->picSplitter(0)->isVisible()) << "the bar shows while dragged";
        const QPoint to(mduFormLib::TwipsToPixels(c.dropAt - from), 10);
        movePointer(handle, to);   // the button is still held
        releaseAt(handle, to);
        const int left = frmRecordFrame::TwipsRect(handle).left();
        EXPECT_EQ(left, c.expected);
        EXPECT_TRUE(handle->isVisible());
        EXPECT_FALSE(w->picSplitter(0)->isVisible());
        EXPECT_EQ(frmRecordFrame::TwipsRect(w->tvCategory()).width(), qMax(0, left - 60 - tab.left()));
        EXPECT_EQ(frmRecordFrame::TwipsRect(w->grdResult()).left(), left + 120);
    }

    // A wider window keeps the border where it was dropped and widens the grid.
    w->sstDetails()->setCurrentIndex(1);
    QWidget* placed = mduFormLib::PlacedWindow(w);
    const int gridBefore = frmRecordFrame::TwipsRect(w->grdResult()).width();
    const int treeBefore = frmRecordFrame::TwipsRect(w->tvCategory()).width();
    placed->resize(placed->width() + 150, placed->height());
    settle();
    EXPECT_EQ(frmRecordFrame::TwipsRect(w->tvCategory()).width(), treeBefore);
    EXPECT_EQ(frmRecordFrame::TwipsRect(handle).left(), frmRecordFrame::TwipsRect(w->tvCategory()).right() + 1 + 60);
    EXPECT_GT(frmRecordFrame::TwipsRect(w->grdResult()).width(), gridBefore);
    saveGrab(w, QStringLiteral("search-results-split"));
}

// In the recipe mode the result menu names the open recipe and offers each meal list; a meal
// item puts the recipe of the current row into that list of the meal organiser.
TEST_F(ProductSearchWindow, TheRecipeResultMenuSendsARecipeToAMealList)
{
    for (const char* meal : {"'June'", "'July'"})
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(QStringLiteral("INSERT INTO Meal (Name) VALUES (%1)").arg(meal), 128));
    frmProductSearch* w = open(21);
    ASSERT_TRUE(w);
    auto* source = child<QComboBox>(w, "cboSearchSource");
    source->setCurrentIndex(source->findText(QStringLiteral("Name, Description, Ingredient and Instruction")));
    ASSERT_EQ(search(w, QStringLiteral("egg")), (QStringList{"Egg Fried Rice", "Pancakes"}));
    w->sstDetails()->setCurrentIndex(1);
    settle();

    int button = 2, shift = 0;
    float x = 0, y = 0;
    emit w->grdResult()->MouseDown(button, shift, x, y);
    QStringList shown = popupCaptions();
    EXPECT_TRUE(shown.contains(QStringLiteral("6=Send to Recipe Details: "))) << shown.join(" | ").toStdString();
    // The meal lists follow a separator, the first at position 8.
    int firstMeal = 0, july = 0;
    for (const QString& item : shown) {
        const int position = item.section(QLatin1Char('='), 0, 0).toInt();
        if (item.contains(QStringLiteral("=Send to Meal Organizer ")) && firstMeal == 0)
            firstMeal = position;
        if (item.endsWith(QStringLiteral("=Send to Meal Organizer July")))
            july = position;
    }
    EXPECT_EQ(firstMeal, 8) << shown.join(" | ").toStdString();
    ASSERT_GT(july, 8) << shown.join(" | ").toStdString();

    w->grdResult()->setRow(2);   // Pancakes
    choosePopupItem(july);
    auto* organiser = WindowRegistry::instance().findForm(QStringLiteral("frmMealOrganizer"));
    ASSERT_NE(organiser, nullptr);
    EXPECT_EQ(organiser->findChild<QComboBox*>(QStringLiteral("cboName"))->currentText(), QStringLiteral("July"));
    auto* meals = organiser->findChild<ctlEditGrid*>(QStringLiteral("grdMeal"));
    ASSERT_NE(meals, nullptr);
    QStringList added;
    for (int row = 1; row < meals->Rows(); ++row)
        if (!meals->TextMatrix(row, 3).isEmpty())
            added << meals->TextMatrix(row, 3) + QLatin1Char('|') + meals->TextMatrix(row, 6);
    EXPECT_EQ(added, QStringList{"Pancakes|2"});

    // With a recipe open in the recipe window the details item names it.
    QWidget* recipe = WindowRegistry::instance().openForm(QStringLiteral("frmRecipe"));
    ASSERT_NE(recipe, nullptr);
    QMetaObject::invokeMethod(recipe, "SetCurrentRecipe", Q_ARG(QString, QStringLiteral("Green Curry")),
                              Q_ARG(QString, gRecipeDatabasePath));
    settle();
    emit w->grdResult()->MouseDown(button, shift, x, y);
    shown = popupCaptions();
    EXPECT_TRUE(shown.contains(QStringLiteral("6=Send to Recipe Details: Green Curry"))) << shown.join(" | ").toStdString();
}

// A double click on a chart of thirty or more series shows or hides its legend; a chart of fewer
// series keeps it as it is.
TEST_F(ProductSearchWindow, ADoubleClickSwitchesTheLegendOfAChartOfManySeries)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    w->sstDetails()->setCurrentIndex(3);
    QChartView* view = w->chaGraph();
    view->show();
    settle();
    struct Case { const char* name; int series; bool switches; };
    const Case cases[] = {{"29 series", 29, false}, {"30 series", 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QChart* chart = view->chart();
        chart->removeAllSeries();
        for (int i = 0; i < c.series; ++i) {
            auto* series = new QLineSeries;
            series->append(0, i);
            series->append(1, i + 1);
            chart->addSeries(series);
        }
        chart->legend()->setVisible(false);
        doubleClickAt(view->viewport(), view->viewport()->rect().center());
        settle();
        EXPECT_EQ(chart->legend()->isVisible(), c.switches);
        doubleClickAt(view->viewport(), view->viewport()->rect().center());
        settle();
        EXPECT_FALSE(chart->legend()->isVisible()) << "the second double click switches it back";
    }
}

} // namespace

// Closing a named search with changes asks to save the search list: Cancel keeps the window and
// the stored row, No closes without storing, Yes stores the change and closes.
TEST_F(ProductSearchWindow, ClosingAChangedSearchAsksToSaveTheSearchList)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    w->cmdNew()->click();
    w->cboName()->setText(QStringLiteral("Dairy"));
    w->AddSearchEntry(QStringLiteral("milk"), QStringLiteral(" OR "));
    boxes.answer(kOk);
    w->ClickCmdSave();
    auto description = [] {
        return column(gProductDatabase, QStringLiteral("SELECT Description FROM SearchSql WHERE Name = 'Dairy'"));
    };
    ASSERT_EQ(description(), QStringList{""});
    struct Case {
        const char* name;
        int answer;
        bool closes;
        QString stored;
    } cases[] = {
        {"Cancel", AnswerCancel, false, ""},
        {"No", AnswerNo, true, ""},
        {"Yes", AnswerYes, true, "Yes typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w = qobject_cast<frmProductSearch*>(WindowRegistry::instance().findForm(QStringLiteral("frmProductSearch")));
        if (!w)
            w = open(14);
        ASSERT_TRUE(w);
        selectSaved(w, QStringLiteral("Dairy"));
        child<QTextEdit>(w, "txtDescription")->setPlainText(QLatin1String(c.name) + QStringLiteral(" typed"));
        boxes.clear();
        boxes.answer(c.answer);
        QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
        settle();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Save Dialog"));
        EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Will you save Search list before closing?"));
        EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmProductSearch")) == nullptr, c.closes);
        EXPECT_EQ(description(), QStringList{c.stored});
    }
}

// Holding Shift over the item grid's shop and price shows where and at what price the product
// was last bought, each under its own shipped setting; its name shows the whole last purchase.
TEST_F(ProductSearchWindow, TheItemGridTellsTheLastShopAndPriceOverTheirColumns)
{
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral(
        "INSERT INTO ShoppingItem (ShoppingItemID, ShopID, ProductID, NormalPrice) VALUES (900, 1, 1, 2.5)")));
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral(
        "INSERT INTO Purchase (PurchaseID, Name, PurchaseDate, Year, Status) VALUES (900, 'Oats', #12/14/2026#, 2026, 'C')")));
    ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral(
        "INSERT INTO PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice, Total) "
        "VALUES (900, 900, 900, 2, 'L', 2.35, 4.7)")));
    const QString shop = column(gProductDatabase, QStringLiteral("SELECT Name FROM Shop WHERE ShopID = 1")).value(0);
    ASSERT_FALSE(shop.isEmpty());
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    ASSERT_EQ(search(w, QStringLiteral("Oat Milk"), QStringLiteral("=")), QStringList{"Oat Milk"});
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ctlEditGrid* items = w->grdItem();
    int row = 1;
    while (row < items->Rows() && items->TextMatrix(row, 2) != shop)
        ++row;
    ASSERT_LT(row, items->Rows()) << "the shopping item at " << shop.toStdString();
    ASSERT_EQ(items->TextMatrix(row, 1), QStringLiteral("Oat Milk"));

    TestBalloon tip;
    ctlFlexGrid* inner = items->Grid();
    // Each move a pixel further on: the desktop sends no move to where the pointer stands.
    int nudge = 0;
    auto over = [&](int col, Qt::KeyboardModifiers keys) {
        nudge = 1 - nudge;
        movePointer(inner->viewport(),
                    inner->visualRect(inner->model()->index(row - 1, col - 1)).center() + QPoint(nudge, 0), keys);
    };
    over(2, Qt::NoModifier);
    EXPECT_FALSE(tip.balloon.Shown()) << "the shipped settings show balloons only with Shift";
    over(2, Qt::ShiftModifier);
    ASSERT_TRUE(tip.balloon.Shown());
    EXPECT_EQ(tip.balloon.Title(), QStringLiteral("Oat Milk"));
    EXPECT_TRUE(tip.balloon.TipText().simplified().contains(shop)) << tip.balloon.TipText().toStdString();
    saveGrabWithBalloon(w, QStringLiteral("product-search-last-shop"));
    over(3, Qt::ShiftModifier);
    EXPECT_TRUE(tip.balloon.TipText().contains(QStringLiteral("2.35"))) << tip.balloon.TipText().toStdString();
    EXPECT_FALSE(tip.balloon.TipText().simplified().contains(shop));

    // "Show Last Shop" off: the shop column shows no new balloon, the price column still does.
    setWindowSetting(w, QStringLiteral("Show Last Shop"), QStringLiteral("No"));
    tip.balloon.Destroy();
    over(2, Qt::ShiftModifier);
    EXPECT_FALSE(tip.balloon.Shown());
    setWindowSetting(w, QStringLiteral("Show Last Purchase Price"), QStringLiteral("No"));
    over(3, Qt::ShiftModifier);
    EXPECT_FALSE(tip.balloon.Shown());
    over(1, Qt::ShiftModifier);
    EXPECT_TRUE(tip.balloon.Shown());
}

// The pointer over the results tree tells the search's condition in the status bar.
TEST_F(ProductSearchWindow, ThePointerOverTheTreeShowsTheConditionInTheStatusBar)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    ASSERT_FALSE(search(w, QStringLiteral("milk")).isEmpty());
    settle();
    const QString condition = w->BuildSearchCondition();
    ASSERT_TRUE(condition.contains(QStringLiteral("milk")));
    mduLib::ShowStatusMessage(QString());
    QWidget* tree = w->tvCategory()->viewport();
    movePointer(tree, QPoint(tree->width() / 2, tree->height() / 2));
    EXPECT_EQ(status(), condition);
}

// The tour's first step closes the calculator, shows the search chooser and waits in the search
// box of the Search tab; its second step runs the search typed there and shows the results.
TEST_F(ProductSearchWindow, TheTourStepsOpenTheChooserAndRunTheSearch)
{
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    ASSERT_TRUE(openForm(QStringLiteral("frmCalculator")));
    settle();
    w->ZibbaAssistance(1);
    settle();
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmSearch")), nullptr);
    EXPECT_EQ(w->FormSearchID(), 1);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 0);
    QComboBox* box = child<QComboBox>(w, "cboSearch");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget() == box || box->isAncestorOf(QApplication::focusWidget()));

    ASSERT_TRUE(openForm(QStringLiteral("frmCalculator")));
    type(w, QStringLiteral("milk"));
    w->ZibbaAssistance(2);
    settle();
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(resultNames(w), (QStringList{"Milk Chocolate", "Oat Milk"}));
}

// Every tab, at the shipped size and maximised in a large main window: no control lies over
// another and none leaves the window; maximised, the search frames stand beside the widened
// name and description boxes.
TEST_F(ProductSearchWindow, NoControlLiesOverAnotherOnAnyTabMaximisedOrAtTheDefaultSize)
{
    main().resize(1600, 1000);
    frmProductSearch* w = open(14);
    ASSERT_TRUE(w);
    ASSERT_FALSE(search(w, QStringLiteral("milk")).isEmpty());
    CheckEveryTabAtBothSizes(w, [] { settle(); }, [&](int tab, bool maximised) {
        const QStringList cut = ClippedTexts(w).filter(QRegularExpression(QStringLiteral("^(header|cell):")));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
        if (maximised)
            saveGrab(&main(), QStringLiteral("product-search-maximised-%1").arg(tab));
    });
}

namespace {

// The roads that read the saved searches again while one is shown with typing in it.
enum class Reload { OpenRecipeSearch, Chooser, BookChanged };
struct ReloadCase {
    Reload road;
    int answer;
};

std::string reloadName(const ::testing::TestParamInfo<ReloadCase>& info)
{
    const char* road = info.param.road == Reload::OpenRecipeSearch ? "OpenRecipeSearch"
                       : info.param.road == Reload::Chooser        ? "Chooser"
                                                                   : "BookChanged";
    const char* answer = info.param.answer == AnswerYes ? "Yes" : info.param.answer == AnswerNo ? "No" : "Cancel";
    return std::string(road) + "_" + answer;
}

class ProductSearchReload : public ProductSearchWindow, public ::testing::WithParamInterface<ReloadCase> {
protected:
    void beforeMainWindow() override
    {
        ProductSearchWindow::beforeMainWindow();
        // A second recipe book to open.
        const QString folder = gRecipesFolder + QStringLiteral("Soups/");
        QDir().mkpath(folder);
        m_soups = folder + QStringLiteral("Soups.dat");
        ASSERT_TRUE(QFile::copy(household().recipeTemplatePath(), m_soups));
        // Opened long ago: the household's own book, opened at start, stays the open one.
        test::ScriptedClock clock{QDateTime(QDate(2020, 3, 1), QTime(8, 0))};
        mduCartwise::RecordRecipeBookOpened(m_soups);
    }
    QString m_soups;
};

} // namespace

// A saved search typed into is left only through the window's one question, on every road that
// reads the searches again: Open > Recipe Search and the search chooser's Open on a shopping-item
// search, and coming back to a recipe search after the open recipe book changed. Cancel keeps the
// search, its mode, the book and what was typed, and the household as it was; Yes stores the
// typing in the search's own database first; No gives it up. Each road asks once. The searches
// emptied with no question, and closing then asked about a change no longer on screen.
TEST_P(ProductSearchReload, TheShownSearchIsLeftThroughItsOneQuestion)
{
    const ReloadCase c = GetParam();
    const bool recipes = c.road == Reload::BookChanged;
    const QString home = gRecipeDatabasePath;
    clsDatabase* db = recipes ? gRecipeDatabase : gProductDatabase;
    frmProductSearch* w = open(recipes ? 21 : 14);
    ASSERT_TRUE(w);
    w->cmdNew()->click();
    w->cboName()->setText(QStringLiteral("Apples"));
    w->AddSearchEntry(QStringLiteral("apple"), QStringLiteral(" OR "));
    boxes.answer(kOk);
    w->ClickCmdSave();
    ASSERT_EQ(column(db, QStringLiteral("SELECT Description FROM SearchSql WHERE Name = 'Apples'")), QStringList{""});
    selectSaved(w, QStringLiteral("Apples"));
    w->sstDetails()->setCurrentIndex(0);
    auto* description = child<QTextEdit>(w, "txtDescription");
    clickAt(description->viewport(), description->viewport()->rect().center());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" more typed"));
    ASSERT_EQ(description->toPlainText(), QStringLiteral(" more typed"));
    ASSERT_TRUE(w->RecordChanged());
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();

    boxes.clear();
    // The question road once with the real box, answered by its key.
    std::unique_ptr<RealMessageBoxes> real;
    if (c.road == Reload::OpenRecipeSearch && c.answer == AnswerCancel) {
        real = std::make_unique<RealMessageBoxes>();
        real->press(Qt::Key_Escape);
    } else {
        boxes.answer(c.answer);
    }
    switch (c.road) {
    case Reload::OpenRecipeSearch:
        main().DoSoftwareMenuItem(1, 21);
        break;
    case Reload::Chooser: {
        chooseMenuItem(QStringLiteral("mnu1_3"));
        auto* chooser = qobject_cast<frmSearch*>(WindowRegistry::instance().findForm(QStringLiteral("frmSearch")));
        ASSERT_NE(chooser, nullptr);
        ctlFlexGrid* rows = chooser->grdSearch();
        clickAt(rows->viewport(), rows->visualRect(rows->model()->index(1, 0)).center());
        ASSERT_EQ(rows->TextMatrix(rows->Row(), 0), QStringLiteral("Recipe Search"));
        clickAt(chooser->cmdOpen(), chooser->cmdOpen()->rect().center());
        break;
    }
    case Reload::BookChanged: {
        mduRecipeCommands::OpenRecipeBooks();
        settle();
        frmRecipeBook* chooser = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* books = qobject_cast<frmRecipeBook*>(widget); books && books->isVisible())
                chooser = books;
        ASSERT_NE(chooser, nullptr);
        auto* list = chooser->findChild<ctlFlexGrid*>(QStringLiteral("grdRecipes"));
        int row = -1;
        for (int r = 1; r < list->Rows(); ++r)
            if (list->TextMatrix(r, 0) == QStringLiteral("Soups.dat"))
                row = r;
        ASSERT_GT(row, 0);
        clickAt(list->viewport(), list->visualRect(list->model()->index(row - list->FixedRows(), 0)).center());
        auto* openBook = chooser->findChild<QPushButton*>(QStringLiteral("cmdOpen"));
        clickAt(openBook, openBook->rect().center());
        settle();
        // The person comes back to the search window.
        w->Activate();
        break;
    }
    }
    settle();

    const QString occasion = recipes ? QStringLiteral("opening another recipe book") : QStringLiteral("opening the Recipe Search");
    const QStringList asked = real ? [&real] {
        QStringList texts;
        for (const MessageBox& box : real->shown())
            texts << box.text;
        return texts;
    }() : questions();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Will you save Search list before %1?").arg(occasion)});
    const int target = 2;
    const int start = recipes ? 2 : 1;
    if (c.answer == AnswerCancel) {
        EXPECT_EQ(description->toPlainText().toStdString(), " more typed");
        EXPECT_EQ(w->FormSearchID(), start);
        EXPECT_EQ(w->cboName()->currentText().toStdString(), "Apples");
        EXPECT_TRUE(w->RecordChanged());
        EXPECT_EQ(gRecipeDatabasePath, home);
        EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())).toStdString(), "");
        return;
    }
    EXPECT_EQ(w->FormSearchID(), target);
    // The searches of the mode are listed again a moment later, by the window's first step.
    w->RunTriggerIfPending(1);
    settle();
    EXPECT_EQ(description->toPlainText().toStdString(), "") << "the window was not read again";
    EXPECT_FALSE(w->RecordChanged());
    if (recipes) {
        EXPECT_EQ(gRecipeDatabasePath, m_soups);
    }
    clsDatabase own;
    clsDatabase* stored = db;
    if (recipes) {
        ASSERT_TRUE(own.OpenTheDatabase(home, QStringLiteral("Admin"), testdb::password()));
        stored = &own;
    }
    EXPECT_EQ(column(stored, QStringLiteral("SELECT Description FROM SearchSql WHERE Name = 'Apples'")),
              QStringList{c.answer == AnswerYes ? QStringLiteral(" more typed") : QString()});
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ProductSearchReload,
                         ::testing::Values(ReloadCase{Reload::OpenRecipeSearch, AnswerCancel}, ReloadCase{Reload::OpenRecipeSearch, AnswerYes},
                                           ReloadCase{Reload::OpenRecipeSearch, AnswerNo}, ReloadCase{Reload::Chooser, AnswerCancel},
                                           ReloadCase{Reload::Chooser, AnswerYes}, ReloadCase{Reload::Chooser, AnswerNo},
                                           ReloadCase{Reload::BookChanged, AnswerCancel}, ReloadCase{Reload::BookChanged, AnswerYes},
                                           ReloadCase{Reload::BookChanged, AnswerNo}),
                         reloadName);
