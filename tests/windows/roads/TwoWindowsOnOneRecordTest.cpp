// Two windows on one record: each saves its own change and never writes over the other's newer
// save; what the other stored meanwhile shows where the record is come back to.

#include "tests/windows/roads/LeavingRecords.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/Recordset.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduLibSql.h"
#include "lib/mduRtf.h"
#include "shell/ShellGlobals.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/roads/GridRoads.h"
#include "windows/budget/frmBudget.h"
#include "windows/meal/frmMealOrganizer.h"
#include "windows/recipe/frmRecipe.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace cw::test {
namespace {

using namespace leaving;

class TwoWindowsOnAProduct : public LeavingRecords {
protected:
    Home home() const override { return Home::New; }
    using RoadsFixture::pressToolbarSave;
};

// The product window, left open on a product it renamed, and the shopping list, whose save
// teaches the product its quantity. Nothing was typed in the product window since the rename, so
// come back to it shows the list's quantity and asks nothing; a quantity typed there, the list
// then teaching another, finds the row moved: nothing is written over the list's, the person is
// told what it holds now, and the typed quantity stays on the screen.
TEST_F(TwoWindowsOnAProduct, TheProductWindowNeverWritesOverTheListsNewerSave)
{
    frmRecordFrame* product = openRecordWindow(QStringLiteral("frmProduct"));
    ASSERT_NE(product, nullptr);
    QPointer<frmRecordFrame> alive(product);
    const int apples = product->ListedNameIndex(QStringLiteral("Apples"));
    ASSERT_GE(apples, 0);
    chooseFromNameList(product, apples);
    const qint32 id = product->cboName()->ItemData(product->cboName()->ListIndex());
    const QString qtySql = QStringLiteral("SELECT Qty FROM Product WHERE ProductID=%1").arg(id);
    const QString stored = valueOf(gProductDatabase, qtySql);

    boxes.clear();
    boxes.answer(kYes);
    typeNameAndEnter(product, QStringLiteral("Red Apples"));
    ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Name FROM Product WHERE ProductID=%1").arg(id)),
              QStringLiteral("Red Apples"));
    EXPECT_FALSE(product->RecordChanged()) << "the rename left the product changed";

    // The list teaches the product a quantity and is closed.
    const GridCase& fullList = gridNamed("FullList");
    const auto teach = [&](const QString& quantity) {
        Opened list = fullList.open(*this, Home::New);
        ASSERT_NE(list.window, nullptr);
        int row = -1;
        for (int r = 1; r < list.grid->Rows() && row < 0; ++r)
            for (int c = 0; c < list.grid->Cols() && row < 0; ++c)
                if (list.grid->TextMatrix(r, c).trimmed() == QStringLiteral("Red Apples"))
                    row = r;
        ASSERT_GE(row, 1) << "the list shows no line of the product";
        typeCell(list.grid, row, fullList.col, quantity);
        pressToolbarSave();
        ASSERT_EQ(valueOf(gProductDatabase, qtySql), quantity) << "the list's save taught the product no quantity";
        list.window->parentWidget()->close();
        settle();
    };
    const QString taught = stored == QStringLiteral("5") ? QStringLiteral("6") : QStringLiteral("5");
    ASSERT_NO_FATAL_FAILURE(teach(taught));

    // Come back to, the product window shows what the list stored, unchanged.
    activate(product);
    EXPECT_FALSE(product->RecordChanged()) << "nothing was typed in the product window since the rename";
    EXPECT_FALSE(product->cmdSave()->isEnabled());
    product->sstDetails()->setCurrentIndex(1);
    settle();
    auto* qty = product->findChild<ctlNumericText*>(QStringLiteral("txtQty"));
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->Text(), taught) << "come back to, the window showed the quantity from before the list's save";

    // A quantity typed, then the list teaches another before the save: come back to, the window
    // keeps the typing, and its save finds the row moved since the window read it.
    clickAt(qty->textBox(), qty->textBox()->rect().center());
    QTest::keyClick(qty->textBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(qty->textBox(), QStringLiteral("7"));
    settle();
    ASSERT_TRUE(product->RecordChanged());
    const QString newer = taught == QStringLiteral("5") ? QStringLiteral("8") : QStringLiteral("9");
    ASSERT_NO_FATAL_FAILURE(teach(newer));
    activate(product);
    ASSERT_EQ(qty->Text(), QStringLiteral("7")) << "the typing was reloaded over";
    boxes.clear();
    boxes.answer(1);   // OK to "Do you want to Update this record?"
    clickAt(product->cmdSave(), product->cmdSave()->rect().center());
    settle();
    ASSERT_EQ(questions().size(), 2) << questions().join(" / ").toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("changed in another window"))) << questions()[1].toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("now holds ") + newer)) << questions()[1].toStdString();
    EXPECT_EQ(valueOf(gProductDatabase, qtySql), newer) << "the product window wrote over the list's save";
    EXPECT_EQ(qty->Text(), QStringLiteral("7")) << "the typed quantity was lost";
    EXPECT_TRUE(product->RecordChanged());

    boxes.clear();
    boxes.answer(kNo);
    product->parentWidget()->close();
    settle();
    EXPECT_FALSE(alive);
}

// A recipe shown in the recipe window while the meal plan that uses it is shown in the meal
// organizer. The pair shares no column both windows write: the recipe window writes the recipe,
// its items and its links in the book; the meal organizer writes the plan and its meal rows,
// whose recipe name it takes from the book itself. Each saves in turn, and each save writes its
// own and leaves what the other stored.
class TwoWindowsOnARecipe : public LeavingRecords {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        LeavingRecords::seed();
        const QString pie = valueOf(gRecipeDatabase, QStringLiteral("SELECT RecipeID FROM Recipe WHERE Name = 'Fish Pie'"));
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            QStringLiteral("INSERT INTO MealItem (MealID, RecipeID, RecipeName, RecipeDatabase, MealTime, MealTypeID, Notes) "
                           "VALUES (1, %1, 'Fish Pie', %2, #2026-04-01#, 2, '')")
                .arg(pie, mduLib::SqlTextLiteral(gRecipeDatabasePath)),
            128));
    }

    // The window brought to the front from the Window menu, its Update pressed and its question
    // answered OK.
    void update(frmRecordFrame* w)
    {
        chooseFromWindowMenu(w);
        boxes.clear();
        boxes.answer(1);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
    }
};

TEST_F(TwoWindowsOnARecipe, EachSavesItsOwnAndLeavesTheOthers)
{
    frmRecordFrame* recipe = openRecordWindow(QStringLiteral("frmRecipe"));
    ASSERT_NE(recipe, nullptr);
    const int pie = recipe->ListedNameIndex(QStringLiteral("Fish Pie"));
    ASSERT_GE(pie, 0);
    if (recipe->cboName()->ListIndex() != pie)
        chooseFromNameList(recipe, pie);
    const qint32 pieID = recipe->cboName()->ItemData(pie);
    recipe->sstDetails()->setCurrentIndex(0);
    settle();
    auto* description = recipe->findChild<QWidget*>(QStringLiteral("rtbDescription"));
    ASSERT_NE(description, nullptr);
    typeAtEnd(description, QStringLiteral(" with peas"));
    ASSERT_TRUE(recipe->RecordChanged());

    // The plan that uses the recipe: its description and the recipe's meal note, saved.
    auto* meal = qobject_cast<frmMealOrganizer*>(openRecordWindow(QStringLiteral("frmMealOrganizer")));
    ASSERT_NE(meal, nullptr);
    const int week = meal->ListedNameIndex(QStringLiteral("Week 50"));
    ASSERT_GE(week, 0);
    if (meal->cboName()->ListIndex() != week)
        chooseFromNameList(meal, week);
    ASSERT_EQ(meal->grdMeal()->TextMatrix(1, frmMealOrganizer::ColRecipe), QStringLiteral("Fish Pie"));
    const qint32 row = meal->grdMeal()->RowData(1);
    ASSERT_GT(row, 0);
    testdb::HouseholdDump before = dump();
    meal->sstDetails()->setCurrentIndex(0);
    settle();
    typeAtEnd(meal->txtDescription(), QStringLiteral(" G"));
    meal->sstDetails()->setCurrentIndex(1);
    settle();
    typeCell(meal->grdMeal(), 1, frmMealOrganizer::ColNotes, QStringLiteral("Bring bread"));
    update(meal);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Description FROM Meal WHERE MealID = 1")), QStringLiteral("first G"));
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Notes FROM MealItem WHERE MealItemID = %1").arg(row)),
              QStringLiteral("Bring bread"));
    const auto theRow = [row](const testdb::RowChange& c) { return c.id() == row; };
    const auto thePlan = [](const testdb::RowChange& c) { return c.id() == 1; };
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("Meal"), .columns = {"Description", "LastModified"}, .row = thePlan},
                                       {.table = QStringLiteral("MealItem"), .columns = {"Notes"}, .row = theRow}}})
                  .toStdString(),
              "")
        << "the plan's save wrote more than the plan";

    // The recipe's save, the plan's newer save stored meanwhile.
    before = dump();
    ASSERT_TRUE(recipe->RecordChanged()) << "the plan's save took the recipe's typing";
    ASSERT_TRUE(recipe->cmdSave()->isEnabled());
    update(recipe);
    EXPECT_EQ(questions().join(" / ").toStdString(), "Do you want to Update this record?");
    EXPECT_TRUE(storedText(windowOf("frmRecipe"), QStringLiteral("Description"), pieID).endsWith(QStringLiteral(" with peas")));
    EXPECT_FALSE(recipe->RecordChanged());
    const auto thePie = [pieID](const testdb::RowChange& c) { return c.id() == pieID; };
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("Recipe"), .columns = {"Description"}, .row = thePie}}}).toStdString(), "")
        << "the recipe's save wrote more than the recipe";

    // The plan again, after the recipe's save: its note alone.
    before = dump();
    chooseFromWindowMenu(meal);
    typeCell(meal->grdMeal(), 1, frmMealOrganizer::ColNotes, QStringLiteral("Bring butter"));
    update(meal);
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT Notes FROM MealItem WHERE MealItemID = %1").arg(row)),
              QStringLiteral("Bring butter"));
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("Meal"), .columns = {"LastModified"}, .row = thePlan},
                                       {.table = QStringLiteral("MealItem"), .columns = {"Notes"}, .row = theRow}}})
                  .toStdString(),
              "")
        << "the plan's second save wrote over the recipe's";
    for (frmRecordFrame* w : {static_cast<frmRecordFrame*>(meal), recipe}) {
        boxes.clear();
        if (w->RecordChanged())
            boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

// The recipe window and the catalogue share one thing: a household's own product learns the
// unit a person chose on a recipe line, after the recipe's save, as the product window and a
// shopping list's save may write it too. Saffron's line of the recipe gets "kg" chosen; the
// product window stores another unit meanwhile; the recipe's save then stores the recipe and its
// line, leaves the product's newer unit as it is and says what it holds now.
TEST_F(TwoWindowsOnARecipe, ALinesChoiceNeverWritesOverTheProductsNewerUnit)
{
    ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
        "INSERT INTO Product (ProductID, Name, CategoryID, Qty, QtyUnitID, Status) VALUES (-2, 'Saffron', 1, 1, 1, 'B')", 128));
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(
        "INSERT INTO RecipeItem (Description, IngredientQty, IngredientUnitID, RecipeID, ProductID, Qty, QtyUnitID) "
        "SELECT 'Saffron', 1, -1, RecipeID, -2, 1, 1 FROM Recipe WHERE Name = 'Fish Pie'", 128));
    const QString kg = valueOf(gProductDatabase, QStringLiteral("SELECT Name FROM QtyUnit WHERE QtyUnitID = 2"));
    const QString newer = valueOf(gProductDatabase, QStringLiteral("SELECT Name FROM QtyUnit WHERE QtyUnitID = 3"));
    ASSERT_FALSE(newer.isEmpty());

    auto* recipe = qobject_cast<frmRecipe*>(openRecordWindow(QStringLiteral("frmRecipe")));
    ASSERT_NE(recipe, nullptr);
    const int pie = recipe->ListedNameIndex(QStringLiteral("Fish Pie"));
    ASSERT_GE(pie, 0);
    if (recipe->cboName()->ListIndex() != pie)
        chooseFromNameList(recipe, pie);
    recipe->sstDetails()->setCurrentIndex(2);
    settle();
    ctlEditGrid* items = recipe->grdShoppingItem();
    ASSERT_EQ(items->TextMatrix(1, frmRecipe::ColProduct), QStringLiteral("Saffron"));
    clickCell(items, 1, frmRecipe::ColUnit);
    QTest::keyClicks(QApplication::focusWidget(), kg);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(items->TextMatrix(1, frmRecipe::ColUnit), kg);
    ASSERT_TRUE(recipe->RecordChanged());

    // The product window stores Saffron's unit.
    frmRecordFrame* product = openRecordWindow(QStringLiteral("frmProduct"));
    ASSERT_NE(product, nullptr);
    ASSERT_GE(product->ListedNameIndex(QStringLiteral("Saffron")), 0);
    // Far down the catalogue's list: its name typed into the name box chooses it.
    typeNameAndEnter(product, QStringLiteral("Saffron"));
    ASSERT_EQ(product->cboName()->currentText(), QStringLiteral("Saffron"));
    product->sstDetails()->setCurrentIndex(1);
    settle();
    auto* unit = product->findChild<QComboBox*>(QStringLiteral("cboQtyUnit"));
    ASSERT_NE(unit, nullptr);
    clickAt(unit, unit->rect().center());
    settle();
    ASSERT_TRUE(unit->view()->isVisible()) << "the unit list did not open";
    const int at = unit->findText(newer);
    ASSERT_GE(at, 0);
    // The open list walked with the arrow keys to the unit, and Enter.
    QTest::keyClick(unit->view(), Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(unit->view(), Qt::Key_Down);
    QTest::keyClick(unit->view(), Qt::Key_Return);
    settle();
    ASSERT_EQ(unit->currentText(), newer);
    ASSERT_TRUE(product->RecordChanged());
    update(product);
    ASSERT_EQ(questions().join(" / ").toStdString(), "Do you want to Update this record?");
    ASSERT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT QtyUnitID FROM Product WHERE ProductID = -2")), QStringLiteral("3"));

    // The recipe's save: its line keeps the unit chosen, the product its newer one, and the
    // person is told.
    const testdb::HouseholdDump before = dump();
    update(recipe);
    ASSERT_GE(questions().size(), 2) << questions().join(" / ").toStdString();
    EXPECT_TRUE(questions()[1].contains(QStringLiteral("changed in another window and now holds ") + newer))
        << questions()[1].toStdString();
    EXPECT_EQ(valueOf(gProductDatabase, QStringLiteral("SELECT QtyUnitID FROM Product WHERE ProductID = -2")), QStringLiteral("3"))
        << "the recipe's line wrote over the product window's save";
    EXPECT_EQ(valueOf(gRecipeDatabase, QStringLiteral("SELECT QtyUnitID FROM RecipeItem WHERE ProductID = -2")), QStringLiteral("2"));
    EXPECT_EQ(unmeantChanges(before, {{{.table = QStringLiteral("RecipeItem"), .columns = {"QtyUnitID"}}}}).toStdString(), "");
    for (frmRecordFrame* w : {product, static_cast<frmRecordFrame*>(recipe)}) {
        boxes.clear();
        if (w->RecordChanged())
            boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

class TwoWindowsOnALedgerAccount : public LeavingRecords {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        LeavingRecords::seed();
        // Groceries' monthly milk delivery, its posting pair and its rule, beside a one-off posting.
        gridNamed("RepeatingPostings").seed();
        ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
            "INSERT INTO GeneralLedger (Name, Description, GeneralLedgerTypeID, UsageCount) VALUES ('Standing orders', 'rules', 3, 0)",
            128));
    }
    using RoadsFixture::pressToolbarSave;
    using RoadsFixture::chooseFromWindowMenu;

    static int rowOf(ctlEditGrid* grid, int col, const QString& text)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, col).trimmed() == text)
                return r;
        return -1;
    }
};

// The ledger account window on Groceries and the general ledger's rule list, both showing the
// milk delivery's rule, each saving in turn. The list's new amount is not written over by the
// account's later save of its description; an amount typed on the account's repeating line finds
// the rule moved: nothing is written, the person is told what the rule holds now, and the typing
// stays. The list, saving again from what it stored, writes its own change and nothing of the
// account's.
TEST_F(TwoWindowsOnALedgerAccount, NeitherWindowWritesOverTheOthersNewerSave)
{
    const QString rule = QStringLiteral("SELECT Amount FROM RepeatGLAccTransaction WHERE GLAccountID=13 AND Description='Milk delivery'");
    Opened account = gridNamed("RepeatingPostings").open(*this, Home::New);
    ASSERT_NE(account.window, nullptr);
    ASSERT_GE(account.row, 1) << "the account shows no milk delivery";
    auto* ledger = qobject_cast<frmGLAccount*>(account.window.data());
    ASSERT_NE(ledger, nullptr);

    auto* rules = openCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(rules, nullptr);
    const int standing = rules->ListedNameIndex(QStringLiteral("Standing orders"));
    ASSERT_GE(standing, 0);
    chooseFromNameList(rules, standing);
    ASSERT_TRUE(rules->IsRuleLedger());
    rules->sstDetails()->setCurrentIndex(1);
    settle();
    const int ruleRow = rowOf(rules->grdJournal(), frmGeneralLedger::ColTransaction, QStringLiteral("Milk delivery"));
    ASSERT_GE(ruleRow, 1) << "the rule list shows no milk delivery";

    // The rule list saves first: the rule takes its new amount.
    testdb::HouseholdDump before = dump();
    typeCell(rules->grdJournal(), ruleRow, frmGeneralLedger::RColAmount, QStringLiteral("19.2"));
    ASSERT_TRUE(rules->RecordChanged());
    boxes.clear();
    pressToolbarSave();
    ASSERT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.2")) << questions().join(" / ").toStdString();
    EXPECT_FALSE(rules->RecordChanged());
    {
        MeantChanges meant;
        meant.allowed.push_back({.table = QStringLiteral("RepeatGLAccTransaction"), .columns = {"Amount"}});
        meant.allowed.push_back({.table = QStringLiteral("GeneralLedger"), .columns = {"UsageCount", "LastModified"}});
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "the rule list's save wrote more than its rule";
    }

    // The account window, open since before, saves a description: the rule keeps the list's amount.
    chooseFromWindowMenu(ledger);
    ledger->sstDetails()->setCurrentIndex(0);
    settle();
    before = dump();
    typeAtEnd(ledger->txtDescription(), QStringLiteral(" weekly"));
    const QString description = ledger->txtDescription()->toPlainText();
    boxes.clear();
    pressToolbarSave();
    EXPECT_EQ(valueOf(gLedgerDatabase, QStringLiteral("SELECT Description FROM GLAccount WHERE GLAccountID=13")), description)
        << questions().join(" / ").toStdString();
    EXPECT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.2")) << "the account window wrote its old rule over the list's";
    {
        MeantChanges meant;
        meant.allowed.push_back({.table = QStringLiteral("GLAccount"),
                                 .columns = {"Description", "UsageCount", "LastModified"},
                                 .row = [](const testdb::RowChange& c) { return c.id() == 13; }});
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "the account's save wrote more than its description";
    }
    EXPECT_FALSE(ledger->RecordChanged());

    // The account's postings shown and an amount typed on its repeating line; the rule list then
    // saves the rule again. Come back to, the account keeps the typing (nothing reloads over it),
    // and its save finds the rule moved since the window showed it.
    QTabBar* tabs = ledger->sstDetails()->tabBar();
    clickAt(tabs, tabs->tabRect(1).center());
    settle();
    ASSERT_EQ(ledger->sstDetails()->currentIndex(), 1);
    typeCell(ledger->grdGLAccountTransaction(), account.row, frmGLAccount::ColAmount, QStringLiteral("20"));
    const QString typed = ledger->grdGLAccountTransaction()->TextMatrix(account.row, frmGLAccount::ColAmount);
    ASSERT_TRUE(ledger->RecordChanged()) << "typed " << typed.toStdString() << " at row " << account.row;
    chooseFromWindowMenu(rules);
    typeCell(rules->grdJournal(), ruleRow, frmGeneralLedger::RColAmount, QStringLiteral("19.5"));
    boxes.clear();
    pressToolbarSave();
    ASSERT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.5")) << questions().join(" / ").toStdString();
    chooseFromWindowMenu(ledger);
    ASSERT_EQ(ledger->grdGLAccountTransaction()->TextMatrix(account.row, frmGLAccount::ColAmount), typed)
        << "the typing was reloaded over";
    before = dump();
    boxes.clear();
    pressToolbarSave();
    const QString told = questions().join(" / ");
    EXPECT_TRUE(told.contains(QStringLiteral("changed in another window"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Milk delivery"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("now holds 19.5"))) << told.toStdString();
    EXPECT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("19.5"));
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "") << "the refused save stored something";
    EXPECT_EQ(ledger->grdGLAccountTransaction()->TextMatrix(account.row, frmGLAccount::ColAmount), typed)
        << "the typed amount was lost";
    EXPECT_TRUE(ledger->RecordChanged());

    // The rule list saves again from what it stored: its own change goes in, the account's rows stay.
    chooseFromWindowMenu(rules);
    before = dump();
    typeCell(rules->grdJournal(), ruleRow, frmGeneralLedger::RColAmount, QStringLiteral("21"));
    boxes.clear();
    pressToolbarSave();
    EXPECT_EQ(valueOf(gLedgerDatabase, rule), QStringLiteral("21")) << questions().join(" / ").toStdString();
    {
        MeantChanges meant;
        meant.allowed.push_back({.table = QStringLiteral("RepeatGLAccTransaction"), .columns = {"Amount"}});
        meant.allowed.push_back({.table = QStringLiteral("GeneralLedger"), .columns = {"UsageCount", "LastModified"}});
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "") << "the rule list's second save wrote more than its rule";
    }

    boxes.clear();
    boxes.answer(kNo);
    ledger->parentWidget()->close();
    settle();
    boxes.clear();
    if (rules->RecordChanged())
        boxes.answer(kNo);
    rules->parentWidget()->close();
    settle();
}

// Another window stores notes on a posting pair the account window shows without them; an amount
// then typed on that line here is saved with the notes the other window stored: the line writes
// the columns changed in it, not the whole line as the window once read it. Then the other window
// stores a new amount, and an amount typed here again finds it: nothing is written, the person is
// told what the line holds now, and the typing stays.
TEST_F(TwoWindowsOnALedgerAccount, ALineKeepsWhatAnotherWindowStoredInItAndAColumnBothChangedIsTold)
{
    Opened account = gridNamed("RepeatingPostings").open(*this, Home::New);
    ASSERT_NE(account.window, nullptr);
    auto* ledger = qobject_cast<frmGLAccount*>(account.window.data());
    ASSERT_NE(ledger, nullptr);
    ctlEditGrid* grid = ledger->grdGLAccountTransaction();
    const int farm = rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Farm shop"));
    ASSERT_GE(farm, 1) << "the account shows no farm shop posting";
    ASSERT_EQ(grid->TextMatrix(farm, frmGLAccount::ColNotes), QString());
    ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
        "UPDATE GLAccountTransaction SET Notes='Eggs too' WHERE GLAccountTransactionID IN (23, 24)", 128));
    const testdb::HouseholdDump before = dump();
    typeCell(grid, farm, frmGLAccount::ColAmount, QStringLiteral("8"));
    ASSERT_TRUE(ledger->RecordChanged());
    boxes.clear();
    pressToolbarSave();
    EXPECT_FALSE(ledger->RecordChanged()) << questions().join(" / ").toStdString();
    const QString leg = QStringLiteral("SELECT %1 FROM GLAccountTransaction WHERE GLAccountTransactionID=%2");
    EXPECT_DOUBLE_EQ(valueOf(gLedgerDatabase, leg.arg("Amount").arg(23)).toDouble(), 8);
    EXPECT_DOUBLE_EQ(valueOf(gLedgerDatabase, leg.arg("Amount").arg(24)).toDouble(), -8);
    EXPECT_EQ(valueOf(gLedgerDatabase, leg.arg("Notes").arg(23)), QStringLiteral("Eggs too"));
    EXPECT_EQ(valueOf(gLedgerDatabase, leg.arg("Notes").arg(24)), QStringLiteral("Eggs too"));
    MeantChanges meant{.allowed = {}, .window = "frmGLAccount"};
    meant.allowed.push_back({.table = QStringLiteral("GLAccountTransaction"),
                             .columns = {"Amount", "Week", "Month", "Quarter", "Year", "SourceSubID", "Status"},
                             .row = [](const testdb::RowChange& c) { return c.id() == 23 || c.id() == 24; }});
    meant.allowed.push_back({.table = QStringLiteral("BankAccountTransaction"), .added = true, .changed = false});
    meant.allowed.push_back({.table = QStringLiteral("GLAccount"),
                             .columns = {"UsageCount", "LastModified"},
                             .row = [](const testdb::RowChange& c) { return c.id() == 13; }});
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");

    ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
        "UPDATE GLAccountTransaction SET Amount = CASE GLAccountTransactionID WHEN 23 THEN 9 ELSE -9 END "
        "WHERE GLAccountTransactionID IN (23, 24)",
        128));
    // The other window moves the pair's bank row with it, as every window that changes a posting does.
    ASSERT_TRUE(gBankDatabase->ExecuteNoMsg(
        "UPDATE BankAccountTransaction SET Amount=-9 WHERE SourceSubID=24 AND Source IN ('frmGLAccount', 'frmGeneralLedger')",
        128));
    const testdb::HouseholdDump moved = dump();
    typeCell(grid, farm, frmGLAccount::ColAmount, QStringLiteral("10"));
    const QString typed = grid->TextMatrix(farm, frmGLAccount::ColAmount);
    boxes.clear();
    pressToolbarSave();
    const QString told = questions().join(" / ");
    EXPECT_TRUE(told.contains(QStringLiteral("changed in another window"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Amount now holds 9"))) << told.toStdString();
    EXPECT_EQ(unmeantChanges(moved, MeantChanges{}).toStdString(), "") << "the refused save stored something";
    EXPECT_EQ(grid->TextMatrix(farm, frmGLAccount::ColAmount), typed) << "the typed amount was lost";
    EXPECT_TRUE(ledger->RecordChanged());
    boxes.clear();
    boxes.answer(kNo);
    ledger->parentWidget()->close();
    settle();
}

// A journal the general ledger posts on the account shown (a posting pair stored meanwhile) shows
// in the account's postings when the window is come back to. A window holding typing is not
// reloaded over it: the journal posted then shows once its own save has stored the typing.
TEST_F(TwoWindowsOnALedgerAccount, AJournalPostedMeanwhileShowsWhenTheAccountIsComeBackToOrSaved)
{
    Opened account = gridNamed("RepeatingPostings").open(*this, Home::New);
    ASSERT_NE(account.window, nullptr);
    auto* ledger = qobject_cast<frmGLAccount*>(account.window.data());
    ASSERT_NE(ledger, nullptr);
    ctlEditGrid* grid = ledger->grdGLAccountTransaction();
    auto* journal = openCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(journal, nullptr);
    const auto post = [](int first, const char* description) {
        const QDate day = QDate::currentDate();
        for (int leg = 0; leg < 2; ++leg)
            ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(
                QStringLiteral("INSERT INTO GLAccountTransaction (GLAccountTransactionID, GLAccountID, Description, Amount, "
                               "TransactionDate, Month, [Year], GLPeriodID, PeriodTypeID, Source, LinkedTransactionID, "
                               "Status) VALUES (%1, %2, '%3', %4, #%5#, %6, %7, 1, 6, 'frmGeneralLedger', %8, 'P')")
                    .arg(first + leg)
                    .arg(leg == 0 ? 13 : 1)
                    .arg(QLatin1String(description))
                    .arg(leg == 0 ? 12.5 : -12.5)
                    .arg(day.toString(Qt::ISODate))
                    .arg(day.month())
                    .arg(day.year())
                    .arg(leg == 0 ? first + 1 : first),
                128));
    };
    ASSERT_NO_FATAL_FAILURE(post(91, "Pay run groceries"));
    ASSERT_LT(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Pay run groceries")), 1);
    chooseFromWindowMenu(ledger);
    EXPECT_GE(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Pay run groceries")), 1)
        << "come back to, the account omits the journal posted meanwhile";
    EXPECT_FALSE(ledger->RecordChanged());

    // A note typed on a posting, a second journal posted in the general ledger, the account come
    // back to: the typing stays, and the save shows the journal in the postings on screen.
    const int farm = rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Farm shop"));
    ASSERT_GE(farm, 1);
    typeCell(grid, farm, frmGLAccount::ColNotes, QStringLiteral("Eggs too"));
    ASSERT_TRUE(ledger->RecordChanged());
    chooseFromWindowMenu(journal);
    ASSERT_NO_FATAL_FAILURE(post(93, "Month end groceries"));
    chooseFromWindowMenu(ledger);
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Farm shop")), frmGLAccount::ColNotes),
              QStringLiteral("Eggs too"))
        << "the typing was reloaded over";
    EXPECT_TRUE(ledger->RecordChanged());
    boxes.clear();
    pressToolbarSave();
    EXPECT_EQ(valueOf(gLedgerDatabase, QStringLiteral("SELECT Notes FROM GLAccountTransaction WHERE GLAccountTransactionID=23")),
              QStringLiteral("Eggs too"))
        << questions().join(" / ").toStdString();
    EXPECT_FALSE(ledger->RecordChanged());
    EXPECT_GE(rowOf(grid, frmGLAccount::ColTransaction, QStringLiteral("Month end groceries")), 1)
        << "after its own save, the account omits the journal posted meanwhile";
}

} // namespace
} // namespace cw::test
