#include "tests/windows/shoppinglist/ShoppingListFixture.h"

#include "controls/CBalloonToolTip.h"
#include "data/Engine.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/windows/catalogue/TabLayoutCheck.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include <functional>

using namespace cw;
using namespace cw::test;

TEST_F(ShoppingListWindow, TheMenuCommandOpensOneWindowAtTheShippedSize)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(mduFormLib::TwipsToPixels(9100), mduFormLib::TwipsToPixels(6000)));
    EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 1));
    settle();
    EXPECT_EQ(main().findChildren<frmShoppingList*>().size(), 1);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")), w);
}

// A new name typed over the shown list and Enter, with the program's own box answered by a key: the
// box taking the focus from the name box must not ask a second time, and the first answer stands.
TEST_F(ShoppingListWindow, ATypedNameIsAskedOnceAndItsAnswerStands)
{
    struct Case {
        const char* name;
        int key;
        QStringList stored;
    };
    const Case cases[] = {
        {"yes renames the list", Qt::Key_Y, {"Weekly2"}},
        {"escape renames nothing", Qt::Key_Escape, {"Weekly"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Weekly"));
        RealMessageBoxes real;
        real.press(c.key);
        real.press(Qt::Key_Y);   // would answer a second question, should one come
        typeNameAndEnter(w, QStringLiteral("Weekly2"));
        ASSERT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(real.shown()[0].title, QStringLiteral("Rename Dialog"));
        // Leaving the box asks nothing more.
        clickAt(w->sstDetails(), QPoint(20, 5));
        EXPECT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(rows(QStringLiteral("select Name from ShoppingList where Name like 'Weekly%'")), c.stored);
        w->close();
        settle();
        ASSERT_TRUE(gProductDatabase->Execute("UPDATE ShoppingList SET Name = 'Weekly' WHERE Name = 'Weekly2'"));
    }
}

TEST_F(ShoppingListWindow, StartUpListsTheStoredNamesAndShowsTheDefaultList)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(names(w), (QStringList{"Party", "Weekly"}));
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Weekly"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Weekly - Shopping List"));
    EXPECT_EQ(w->lblPercent()->text(), QStringLiteral("2/2"));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk"}));
    EXPECT_FALSE(w->ListModified());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Another list by the record scroll bar: its lines replace the others, nothing is asked.
    w->sclRecordMove()->setValue(1);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Party"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Party - Shopping List"));
    EXPECT_EQ(bufferItems(), (QStringList{"Wholemeal Bread"}));
    EXPECT_EQ(w->lblPercent()->text(), QStringLiteral("1/2"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ShoppingListWindow, RowsLeftInTheWorkTableAreOfferedAtStartUp)
{
    struct Case {
        const char* name;
        int answer;
        QString text;
        QStringList buffer;
        int loadState;
    };
    const Case cases[] = {
        {"kept", kYes, "Recovered Shopping List", {"Carrots"}, 4},
        {"dropped", kNo, "Weekly", {"Apples", "Milk"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from ShoppingListBuffer");
        exec("insert into ShoppingListBuffer (ShoppingItem, Qty, Shop, Normal) values ('Carrots', 2, 'FreshMart', 1.5)");
        boxes.clear();
        boxes.answer(c.answer);
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Save Dialog"));
        EXPECT_EQ(w->cboName()->currentText(), c.text);
        EXPECT_EQ(bufferItems(), c.buffer);
        EXPECT_EQ(w->LoadState(), c.loadState);
        // The stored names are there to choose from, also beside a kept list.
        EXPECT_EQ(names(w), (QStringList{"Party", "Weekly"}));
        // A kept list is unsaved: closing asks before its lines go.
        EXPECT_EQ(w->ListModified(), c.answer == kYes);
        if (w->ListModified())
            boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

TEST_F(ShoppingListWindow, TypedLinesAreSavedAndFoundAgain)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Apples"));
    ASSERT_EQ(grid->TextMatrix(2, 1), QStringLiteral("Milk"));

    // A new line typed below the block, then left for the line above.
    typeItem(grid, 3, QStringLiteral("Carrots"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("Carrots"));
    clickCell(grid, 1, 2);
    settle();
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Carrots", "Milk"}));
    EXPECT_TRUE(w->ListModified());
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    // Completed from the defaults: quantity 1, the default shop, the product's category.
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("1"));
    EXPECT_EQ(grid->TextMatrix(3, 4), QStringLiteral("FreshMart"));
    EXPECT_EQ(grid->TextMatrix(3, 9), QStringLiteral("Vegetables"));

    boxes.answer(kOk);
    w->cmdSave()->click();
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Record saved."));
    EXPECT_FALSE(w->ListModified());
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Carrots|FreshMart|1", "Milk|FreshMart|2"}));
    // The save entry leaves a backup of the list beside the lists.
    EXPECT_FALSE(QDir(gShoppingListFolder + QStringLiteral("backup")).entryList(QDir::Files).isEmpty());

    w->parentWidget()->close();
    settle();
    frmShoppingList* again = openList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cboName()->currentText(), QStringLiteral("Weekly"));
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Carrots", "Milk"}));
}

// A line left with a blank unit takes the catalogue's unit of its product; the household's
// default unit stands in only for an item the catalogue lacks.
TEST_F(ShoppingListWindow, ABlankUnitIsTheCataloguesUnitBeforeTheDefaultOne)
{
    mduCartwise::FindOrAddDefaultKey(QStringLiteral("QtyUnit"), 1);   // "each"
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    typeItem(grid, 3, QStringLiteral("Bananas"));
    typeItem(grid, 4, QStringLiteral("Quince Paste"));
    clickCell(grid, 1, 2);
    settle();
    EXPECT_EQ(grid->TextMatrix(3, 3), QStringLiteral("kg"));
    EXPECT_EQ(rows("select ShoppingItem, Unit from ShoppingListBuffer where ShoppingItem in ('Bananas', 'Quince Paste') "
                   "order by ShoppingItem"),
              (QStringList{"Bananas|kg", "Quince Paste|each"}));
}

TEST_F(ShoppingListWindow, SavingStoresKnownPairsReportsTheOthersAndNeverDoublesLines)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    // A struck line, a known product at a shop that has no item of it (beside its line at
    // FreshMart), a line at an unknown shop.
    putLine(w, 1, {"Apples", "1", "kg", "Valley Markets", "", "4.80", "0", "", "Fruit", "S"});
    putLine(w, 3, {"Milk", "2", "L", "Valley Markets", "", "3.25", "0", "", "Dairy", "N"});
    putLine(w, 4, {"Potatoes", "1", "kg", "Nowhere Store", "", "2", "0", "", "Vegetables", "N"});
    ASSERT_TRUE(rows("select * from ShoppingItem where ShopID = 3 and ProductID = 5").isEmpty());
    ASSERT_TRUE(w->SaveAll());

    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Milk|FreshMart|2", "Milk|Valley Markets|2"}));
    EXPECT_EQ(rows("select NormalPrice from ShoppingItem where ShopID = 3 and ProductID = 1"), QStringList{"4.8"});
    EXPECT_EQ(rows("select NormalPrice from ShoppingItem where ShopID = 3 and ProductID = 5"), QStringList{"3.25"});
    EXPECT_TRUE(main().statusMessage().startsWith(QStringLiteral("Record saved.")));
    EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("Potatoes (Nowhere Store)")));
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk", "Milk", "Potatoes"}));

    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Milk|FreshMart|2", "Milk|Valley Markets|2"}));
    EXPECT_EQ(rows("select Count(*) from ShoppingItem where ShopID = 3 and ProductID = 5"), QStringList{"1"});
}

TEST_F(ShoppingListWindow, AFailedSaveChangesNothingAndKeepsTheEdits)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    putLine(w, 3, {"Carrots", "4", "kg", "Corner Grocer", "", "1.10", "0", "", "Vegetables", "N"});
    ASSERT_TRUE(w->ListModified());
    const QString tables[] = {QStringLiteral("select * from ShoppingList order by ShoppingListID"),
                              QStringLiteral("select * from ShoppingListItem order by ShoppingListID, ShoppingItemID"),
                              QStringLiteral("select * from ShoppingItem order by ShoppingItemID")};
    QList<QStringList> before;
    for (const QString& sql : tables)
        before.append(rows(sql));

    // Every write of the save fails in its turn, until the save has no write left to fail.
    int n = 1;
    for (; n < 30; ++n) {
        SCOPED_TRACE(n);
        gProductDatabase->SetFailOnNthWrite(n);
        boxes.clear();
        const bool saved = w->SaveAll();
        gProductDatabase->SetFailOnNthWrite(0);
        if (saved)
            break;
        EXPECT_EQ(main().statusMessage(), QStringLiteral("Record not saved."));
        EXPECT_TRUE(w->ListModified());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rows(tables[i]), before[i]);
        EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Carrots", "Milk"}));
        EXPECT_EQ(w->grdShoppingListAll()->TextMatrix(3, 1), QStringLiteral("Carrots"));
    }
    // The work-table write of the line, the shopping items, the list row and its lines.
    EXPECT_GE(n, 6);
    EXPECT_FALSE(w->ListModified());
    EXPECT_EQ(storedLines("Weekly").size(), 3);
}

TEST_F(ShoppingListWindow, QuotesInNamesAreStoredAsTyped)
{
    exec("insert into Shop (ShopID, Name) values (9, '''Tom''s \"Best\" Shop')");
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    const QString shop = QStringLiteral("'Tom's \"Best\" Shop");
    const QString item = QStringLiteral("x'); delete from ShoppingList; --");
    exec(QStringLiteral("insert into Product (ProductID, Name, CategoryID) values (90, '%1', 1)")
             .arg(QString(item).replace(QLatin1Char('\''), QStringLiteral("''"))));
    putLine(w, 3, {item, "1", "each", shop, "", "2", "0", "", "Fruit", "N"});

    boxes.answer(kYes);
    w->sclRecordMove()->setValue(0);   // a new list, saving Weekly first
    const QString list = QStringLiteral("'O'Brien's \"Party\"");
    typeName(w, list);
    putLine(w, 1, {item, "1", "each", shop, "", "2", "0", "", "Fruit", "N"});
    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(rows("select Name from ShoppingList order by Name"),
              (QStringList{list, "Party", "Weekly", "zzzUnknown"}));
    EXPECT_EQ(storedLines("Weekly").size(), 3);
    const qint32 id = w->ShownListID();
    ASSERT_GT(id, 3);
    EXPECT_EQ(rows(QStringLiteral("select Count(*) from ShoppingListItem where ShoppingListID = %1").arg(id)),
              QStringList{"1"});

    // Rebuilt from the stored list: the texts come back as they were typed.
    exec("delete from ShoppingListBuffer");
    w->RebuildListBuffer();
    EXPECT_EQ(rows("select ShoppingItem, Shop from ShoppingListBuffer"), QStringList{item + u'|' + shop});
}

TEST_F(ShoppingListWindow, LeavingAChangedListAsksAboutTheListLeft)
{
    struct Case {
        const char* name;
        int answer;
        QString shown;
        QStringList buffer;
        int storedWeekly;
    };
    const Case cases[] = {
        {"cancel keeps the list and its edits", kCancel, "Weekly", {"Apples", "Carrots", "Milk"}, 2},
        {"yes saves it first", kYes, "Party", {"Wholemeal Bread"}, 3},
        {"no drops the edits", kNo, "Party", {"Wholemeal Bread"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from ShoppingListItem where ShoppingListID = 2 and ShoppingItemID = 3");
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        putLine(w, 3, {"Carrots", "1", "kg", "Valley Markets", "", "2.2", "0", "", "Vegetables", "N"});
        boxes.clear();
        boxes.answer(c.answer);
        w->cboName()->setListIndex(0);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("Weekly"))) << boxes.lastText().toStdString();
        EXPECT_EQ(w->cboName()->currentText(), c.shown);
        EXPECT_EQ(w->windowTitle(), c.shown + QStringLiteral(" - Shopping List"));
        EXPECT_EQ(bufferItems(), c.buffer);
        EXPECT_EQ(storedLines("Weekly").size(), c.storedWeekly);
        EXPECT_EQ(w->ListModified(), c.answer == kCancel);
        boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

// Closing writes the line being edited back to the work table; a line only opened is the list as
// stored, so no question follows (an unscripted box fails the test). The price cells show the
// locale's money text ("$4.50", "£4.50", "4,50 €"): moving through the lines must keep the prices.
TEST_F(ShoppingListWindow, ClosingAListOnlyLookedAtAsksNothing)
{
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German, QLocale::Germany),
                               QLocale::c()};
    for (const QLocale& locale : locales) {
        const LocaleScope scope(locale);
        for (int tab : {0, 1}) {
            SCOPED_TRACE(locale.name().toStdString() + " tab " + std::to_string(tab));
            frmShoppingList* w = openList();
            ASSERT_NE(w, nullptr);
            w->sstDetails()->setCurrentIndex(tab);
            settle();
            ctlEditGrid* grid = tab == 0 ? w->grdShoppingListSelect() : w->grdShoppingListAll();
            EXPECT_TRUE(QStringList({grid->TextMatrix(1, 6), grid->TextMatrix(2, 6)}).contains(locale.toCurrencyString(4.5, QString(), 2)))
                << grid->TextMatrix(1, 6).toStdString();
            grid->setRow(1);
            grid->setRow(2);
            // The stored numbers, not as the locale would write them.
            EXPECT_EQ(rows("select ShoppingItem, cast(Normal as text) from ShoppingListBuffer order by ShoppingItem"),
                      (QStringList{"Apples|4.5", "Milk|3.1"}));
            EXPECT_FALSE(w->ListModified());
            boxes.clear();
            w->parentWidget()->close();
            settle();
            EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
            EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")), nullptr);
        }
    }
}

TEST_F(ShoppingListWindow, NewAsksBeforeClearingAndACancelledCloseKeepsWatching)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    putLine(w, 3, {"Carrots", "1", "kg", "Valley Markets", "", "2.2", "0", "", "Vegetables", "N"});
    w->sstDetails()->setCurrentIndex(0);
    settle();

    boxes.answer(kCancel);
    w->cmdNew()->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Weekly"));
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Carrots", "Milk"}));
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Starting a new list cancelled."));

    boxes.clear();
    boxes.answer(kCancel);
    w->parentWidget()->close();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Closing cancelled."));
    ASSERT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")), w);
    EXPECT_TRUE(w->timTrigger()->isActive());

    // An edit after the cancelled close is seen, and closing asks again.
    w->sstDetails()->setCurrentIndex(1);
    settle();
    putLine(w, 4, {"Potatoes", "2", "kg", "Valley Markets", "", "3.5", "0", "", "Vegetables", "N"});
    boxes.clear();
    boxes.answer(kNo);
    w->parentWidget()->close();
    settle();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")), nullptr);
    EXPECT_TRUE(bufferItems().isEmpty());
    EXPECT_EQ(storedLines("Weekly").size(), 2);
}

TEST_F(ShoppingListWindow, PrepareRenameAndDelete)
{
    // Prepare on a window not yet open: it opens with the list asked for.
    auto* w = qobject_cast<frmShoppingList*>(WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Triggers().value(1).Pending, 1);
    EXPECT_TRUE(w->Prepare(1));
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Party"));
    EXPECT_EQ(bufferItems(), (QStringList{"Wholemeal Bread"}));
    EXPECT_FALSE(w->Prepare(42));
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Party"));

    // A purchase made from Party keeps it from being deleted; Weekly can go.
    exec("insert into Purchase (Name, ShoppingListID) values ('Purchased On 1/2/2026', 1)");
    w->sstDetails()->setCurrentIndex(0);
    w->Prepare(2);
    w->Prepare(1);
    EXPECT_FALSE(w->cmdDelete()->isEnabled());

    // A rename of the list shown.
    boxes.answer(kYes);
    typeName(w, QStringLiteral("Birthday"));
    EXPECT_EQ(rows("select Name from ShoppingList where ShoppingListID = 1"), QStringList{"Birthday"});
    EXPECT_EQ(names(w), (QStringList{"Birthday", "Weekly"}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Birthday - Shopping List"));

    w->Prepare(2);
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
    boxes.clear();
    boxes.answer(kOk);
    w->cmdDelete()->click();
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Record deleted."));
    EXPECT_TRUE(rows("select * from ShoppingList where ShoppingListID = 2").isEmpty());
    EXPECT_TRUE(rows("select * from ShoppingListItem where ShoppingListID = 2").isEmpty());
    EXPECT_EQ(names(w), QStringList{"Birthday"});
}

TEST_F(ShoppingListWindow, TotalsAndTheBudgetOfTheListsPeriod)
{
    // The weekly grocery budget of the ledger account the defaults file names (13).
    ASSERT_TRUE(gLedgerDatabase->Execute("insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Week', 5)"));
    ASSERT_TRUE(gLedgerDatabase->Execute(
        "insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1) values (1, 'Groceries', 13, 20)"));
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    putLine(w, 3, {"Carrots", "1", "kg", "Valley Markets", "", "2.20", "0", "", "Vegetables", "N"});
    putLine(w, 4, {"Potatoes", "2", "kg", "Valley Markets", "", "3.50", "1.75", "", "Vegetables", "N"});
    w->RefreshTotals();
    ctlEditGrid* grid = w->grdShoppingListAll();
    // Apples 1 x $4.50, Milk 2 x $3.10, Carrots 1 x $2.20, Potatoes 2 at the special $1.75; the
    // amount counts normal prices.
    EXPECT_EQ(grid->TextMatrix(1, 8), QStringLiteral("$4.50"));
    EXPECT_EQ(grid->TextMatrix(2, 8), QStringLiteral("$6.20"));
    EXPECT_EQ(grid->TextMatrix(3, 8), QStringLiteral("$2.20"));
    EXPECT_EQ(grid->TextMatrix(4, 8), QStringLiteral("$3.50"));
    EXPECT_TRUE(w->lblTotals(0)->text().startsWith(QStringLiteral("Total Item: 4 ")));
    EXPECT_EQ(w->lblTotals(1)->text(), QStringLiteral("$19.90"));
    EXPECT_EQ(w->lbBudget(0)->text(), QStringLiteral("Weekly Budget:"));
    EXPECT_EQ(w->lbBudget(1)->text(), QStringLiteral("$20.00"));
    EXPECT_EQ(w->lbBudget(2)->text(), QStringLiteral("Saving As"));
    EXPECT_EQ(w->lbBudget(3)->text(), QStringLiteral("$0.10"));

    // A period without a budget line says it has none, not the last one's figures, and is no
    // overspending of a budget that does not exist.
    w->ShowBudgetFigure(QStringLiteral("Monthly"));
    EXPECT_EQ(w->lbBudget(0)->text(), QStringLiteral("Monthly Budget:"));
    EXPECT_EQ(w->lbBudget(1)->text(), QStringLiteral("None"));
    EXPECT_EQ(w->lbBudget(2)->text(), QStringLiteral("No Budget"));
    EXPECT_EQ(w->lbBudget(3)->text(), QString());
    saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-totals"));
}

// The "Budget" balloon follows the pointer over the budget labels with no button held: Shift
// alone over the caption names the budget line, a move without Shift closes it, Shift over
// another label shows none; with "Auto Show Balloon Tips" on any budget label shows it.
TEST_F(ShoppingListWindow, TheBudgetBalloonFollowsThePointerOverTheBudgetLabels)
{
    ASSERT_TRUE(gLedgerDatabase->Execute("insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Week', 5)"));
    ASSERT_TRUE(gLedgerDatabase->Execute(
        "insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1) values (1, 'Groceries', 13, 20)"));
    TestBalloon own;
    CBalloonToolTip& balloon = own.balloon;
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    setWindowSetting(w, QStringLiteral("Auto Show Balloon Tips"), QStringLiteral("No"));

    struct Case { const char* name; bool autoShow; int label; Qt::KeyboardModifiers keys; bool shown; };
    const Case cases[] = {
        {"no key held", false, 0, Qt::NoModifier, false},
        {"Shift over the caption", false, 0, Qt::ShiftModifier, true},
        {"a move without Shift closes it", false, 0, Qt::NoModifier, false},
        {"Shift over the difference", false, 3, Qt::ShiftModifier, false},
        {"Ctrl and Shift over the caption", false, 0, Qt::ShiftModifier | Qt::ControlModifier, false},
        {"balloons on, over the amount", true, 1, Qt::NoModifier, true},
    };
    // Each move lands a pixel beside the last one: the desktop reports no move to where the
    // pointer already is, whatever keys changed.
    int nudge = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.autoShow)
            setWindowSetting(w, QStringLiteral("Auto Show Balloon Tips"), QStringLiteral("Yes"));
        nudge = 1 - nudge;
        movePointer(w->lbBudget(c.label), QPoint(3 + nudge, 3), c.keys);
        EXPECT_EQ(balloon.Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(balloon.Title(), QStringLiteral("Budget"));
            EXPECT_EQ(balloon.TipText(), QStringLiteral("Groceries"));
        }
    }
    saveGrabWithBalloon(w, QStringLiteral("shoppinglist-budget-balloon"));
}

// Leaving the full list checks its current line: a new item is completed, written and totalled,
// and a price and unit the user typed are kept. The catalogue gets the product only with the
// list's save.
TEST_F(ShoppingListWindow, LeavingTheListChecksTheTypedLine)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    // The item typed into the new line's editor, its unit and price set, and the name box clicked.
    clickCell(grid, 3, 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zucchini"));
    grid->setTextMatrix(3, 3, QStringLiteral("L"));
    grid->setTextMatrix(3, 6, QStringLiteral("$2.50"));
    w->cboName()->setFocus();
    settle();
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("Zucchini"));
    EXPECT_EQ(rows("select ShoppingItem, Unit, Normal from ShoppingListBuffer where ShoppingItem = 'Zucchini'"),
              (QStringList{"Zucchini|L|2.5"}));
    EXPECT_EQ(rows("select Count(*) from Product where Name = 'Zucchini'"), (QStringList{"0"}));
    EXPECT_FALSE(grid->TextMatrix(3, 9).isEmpty()) << "the line takes a category";
    EXPECT_TRUE(w->lblTotals(0)->text().contains(QLatin1String("3"))) << w->lblTotals(0)->text().toStdString();
}

TEST_F(ShoppingListWindow, AnItemTypedOverLeavesOnlyTheNewItemInTheWorkTable)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->TextMatrix(2, 1), QStringLiteral("Milk"));
    typeItem(grid, 2, QStringLiteral("Carrots"), true);
    clickCell(grid, 1, 2);
    settle();
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("Carrots"));
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Carrots"}));
    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Carrots|FreshMart|2"}));
}

TEST_F(ShoppingListWindow, CtrlDragStrikesLinesAndDeleteTakesTheStruckOnesAfterOneQuestion)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    putLine(w, 3, {"Carrots", "1", "kg", "Valley Markets", "", "2.2", "0", "", "Vegetables", "N"});
    putLine(w, 4, {"Potatoes", "2", "kg", "Valley Markets", "", "3.5", "0", "", "Vegetables", "N"});
    ctlEditGrid* grid = w->grdShoppingListAll();
    ctlFlexGrid* inner = grid->Grid();
    auto centre = [inner](int row) { return inner->visualRect(inner->model()->index(row - 1, 0)).center(); };
    // Ctrl held from the press on line 1 through the drag to line 2 and the release there.
    QTest::mouseMove(inner->viewport(), centre(1));
    QTest::mousePress(inner->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    QMouseEvent move(QEvent::MouseMove, centre(2), inner->viewport()->mapToGlobal(centre(2)), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(inner->viewport(), &move);
    QTest::mouseRelease(inner->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(2));
    settle();
    EXPECT_EQ(rows("select ShoppingItem, LineStatus from ShoppingListBuffer order by ShoppingItem"),
              (QStringList{"Apples|S", "Carrots|N", "Milk|S", "Potatoes|N"}));
    EXPECT_EQ(grid->TextMatrix(1, 10), QStringLiteral("S"));
    EXPECT_EQ(grid->TextMatrix(2, 10), QStringLiteral("S"));

    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Carrots|Valley Markets|1", "Potatoes|Valley Markets|2"}));

    boxes.clear();
    boxes.answer(kYes);
    grid->setRow(3);
    grid->SetFocus();
    QTest::keyClick(inner, Qt::Key_Delete);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Conform Rows Deletion"));
    EXPECT_EQ(bufferItems(), (QStringList{"Carrots", "Potatoes"}));
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Carrots"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QString());
    EXPECT_TRUE(w->ListModified());
}

TEST_F(ShoppingListWindow, PurchaseIsOfferedOnTheFullListOfAShownList)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmdNew()->text(), QStringLiteral("&Purchase"));
    EXPECT_TRUE(w->cmdNew()->isEnabled());
    w->sstDetails()->setCurrentIndex(0);
    EXPECT_EQ(w->cmdNew()->text(), QStringLiteral("&New"));
    EXPECT_TRUE(w->cmdNew()->isEnabled());
}

// Every button and caption shows whole, on both list tabs (the New button reads "&Purchase" on
// the full list), and no button of the row overlaps the next.
TEST_F(ShoppingListWindow, ButtonsAndCaptionsShowWhole)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        w->sstDetails()->setCurrentIndex(tab);
        settle();
        for (QLabel* label : w->sstDetails()->widget(tab)->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        QList<QPushButton*> row = {w->cmdNew(), w->cmdRefresh(), w->cmdSave(), w->cmdClose(), w->cmdDelete()};
        for (QPushButton* b : row)
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        std::sort(row.begin(), row.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        for (int i = 1; i < row.size(); ++i)
            EXPECT_LE(row[i - 1]->geometry().right(), row[i]->x()) << row[i]->text().toStdString();
    }
    saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-buttons"));
}

// The two splitters of the Pickup List tab dragged with the mouse: the panes follow in twips, the
// bounds hold, the product tree's bottom stays, and a resize keeps the places dragged to.
TEST_F(ShoppingListWindow, DraggingTheSplittersResizesThePanes)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    QWidget* vertical = w->pickupSplitter(0);
    QWidget* horizontal = w->pickupSplitter(1);
    ASSERT_TRUE(vertical->isVisible());
    ASSERT_TRUE(horizontal->isVisible());
    const int split0 = twips(vertical).left();
    const int categoryTop = twips(w->tvCategory()).top();
    const int productsBottom = twips(w->tvProductPickupList()).bottom();

    dragSplitter(vertical, QPoint(mduFormLib::TwipsToPixels(900), 0));
    settle();
    const int moved = w->PickupLayout().split0.left;
    EXPECT_NEAR(moved, split0 + 900, 30);
    EXPECT_EQ(twips(vertical).left(), moved);
    EXPECT_NEAR(twips(w->tvCategory()).right(), moved - 40, 20);
    EXPECT_NEAR(twips(w->grdShoppingListSelect()).left(), moved + 110, 20);
    EXPECT_EQ(w->tvProductPickupList()->width(), w->tvCategory()->width());

    dragSplitter(horizontal, QPoint(0, mduFormLib::TwipsToPixels(700)));
    settle();
    const int top = w->PickupLayout().split1.top;
    EXPECT_NEAR(top, 1930 + 700, 30);
    EXPECT_EQ(w->PickupLayout().category.top, categoryTop);
    EXPECT_NEAR(twips(w->tvCategory()).bottom(), top - 5, 20);
    EXPECT_NEAR(twips(w->tvProductPickupList()).bottom(), productsBottom, 20);

    // Far left: the lower bound.
    dragSplitter(vertical, QPoint(-mduFormLib::TwipsToPixels(5000), 0));
    settle();
    EXPECT_EQ(w->PickupLayout().split0.left, 1425);
    EXPECT_FALSE(w->pickupSplitterBar(0)->isVisible());

    // A larger window lays the tab out again around the splitters' places.
    QWidget* frame = w->parentWidget();
    frame->resize(frame->width() + 100, frame->height() + 80);
    settle();
    EXPECT_EQ(w->PickupLayout().split0.left, 1425);
    EXPECT_EQ(w->PickupLayout().split1.top, top);
    saveGrab(frame, QStringLiteral("shoppinglist-splitters"));
}

TEST_F(ShoppingListWindow, Screenshots)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    QWidget* frame = w->parentWidget();
    saveGrab(frame, QStringLiteral("shoppinglist-pickup"));
    w->sstDetails()->setCurrentIndex(1);
    settle();
    saveGrab(frame, QStringLiteral("shoppinglist-full"));
    EXPECT_GT(w->grdShoppingListAll()->width(), frame->width() / 2);

    // Smaller than the splitters' bounds.
    frame->resize(mduFormLib::TwipsToPixels(3000), mduFormLib::TwipsToPixels(2500));
    settle();
    w->sstDetails()->setCurrentIndex(0);
    settle();
    saveGrab(frame, QStringLiteral("shoppinglist-small"));
}

// While the full list restyles its struck lines the status line reads "Refreshing List ..." under
// the busy pointer; afterwards both are gone and the struck line stays struck.
TEST_F(ShoppingListWindow, RestylingTheFullListSaysSoInTheStatusLine)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    exec(QStringLiteral("update ShoppingListBuffer set LineStatus='S' where ShoppingItem='Apples'"));
    ctlEditGrid* grid = w->grdShoppingListAll();
    QStringList seen;
    int busy = 0;
    const QMetaObject::Connection watch = QObject::connect(grid, &ctlEditGrid::RowColChange, [&] {
        seen << main().statusMessage();
        busy += QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    w->FillListGrid(1);
    QObject::disconnect(watch);
    EXPECT_TRUE(seen.contains(QStringLiteral("Refreshing List ..."))) << seen.join(" | ").toStdString();
    EXPECT_GT(busy, 0);
    EXPECT_EQ(main().statusMessage(), QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    int apples = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == QLatin1String("Apples"))
            apples = r;
    ASSERT_GT(apples, 0);
    EXPECT_EQ(grid->TextMatrix(apples, 10), QStringLiteral("S"));
}

// The Full List tab with a list over its budget by a large amount, and with a list and budget of
// five digits each, in English and German, at the window's first size and maximised in a large main
// window: the totals, the budget caption, its amount, "Saving As"/"Over Spending" and the difference
// stand apart, inside the window, as every other control does.
TEST_F(ShoppingListWindow, TheBudgetLabelsStandApartAtEverySize)
{
    ASSERT_TRUE(gLedgerDatabase->Execute("insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Week', 5)"));
    ASSERT_TRUE(gLedgerDatabase->Execute(
        "insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1) values (1, 'Groceries', 13, 0)"));
    struct Case { const char* locale; double budget; double price; const char* difference; };
    const Case cases[] = {{"en_US", 0, 1234.56, "Over Spending"},
                          {"en_US", 23456.78, 12345.67, "Saving As"},
                          {"de_DE", 23456.78, 12345.67, "Saving As"},
                          {"de_DE", 2345.67, 12345.67, "Over Spending"},
                          // Spent to the cent (a budget of -1: the list's own total): nothing over, and
                          // no red "-0.00".
                          {"en_US", -1, 12345.67, "Saving As"},
                          {"de_DE", -1, 12345.67, "Saving As"}};
    for (const Case& c : cases) {
        const LocaleScope scope{QLocale(QLatin1String(c.locale))};
        SCOPED_TRACE(QStringLiteral("%1, budget %2, price %3").arg(QLatin1String(c.locale)).arg(c.budget).arg(c.price).toStdString());
        ASSERT_TRUE(gLedgerDatabase->Execute(QStringLiteral("update BudgetDetail set Amount1 = %1").arg(c.budget, 0, 'f', 2)));
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        putLine(w, 3, {"Caviar", "1", "each", "FreshMart", "", QLocale().toString(c.price, 'f', 2), "0", "", "Dairy", "N"});
        w->RefreshTotals();
        settle();
        if (c.budget < 0) {
            clsqryGeneral total;
            total.SetDatabase(gProductDatabase);
            ASSERT_TRUE(total.ExecuteSQL(QStringLiteral("select Sum(Qty * Normal) as V from ShoppingListBuffer")));
            ASSERT_TRUE(gLedgerDatabase->Execute(QStringLiteral("update BudgetDetail set Amount1 = %1")
                                                     .arg(total.GetValue(QStringLiteral("V")).toDouble(), 0, 'f', 2)));
            w->RefreshTotals();
            settle();
        }
        ASSERT_EQ(w->lbBudget(2)->text(), QLatin1String(c.difference));
        EXPECT_EQ(w->lbBudget(3)->palette().color(QPalette::WindowText) == QColor(Qt::red),
                  QLatin1String(c.difference) == QLatin1String("Over Spending"));
        if (c.budget < 0)
            EXPECT_FALSE(w->lbBudget(3)->text().contains(QLatin1Char('-'))) << w->lbBudget(3)->text().toStdString();
        forEachTabAtBothSizes(&main(), w, w->sstDetails(), {0, 4, 1}, [] { settle(); }, [&](bool maximised, int tab) {
            SCOPED_TRACE(QStringLiteral("%1, tab %2").arg(QLatin1String(maximised ? "maximised" : "first size")).arg(tab).toStdString());
            EXPECT_EQ(layoutFaults(w, {}, kTabLayoutRule).join(QLatin1String(" | ")).toStdString(), "");
            if (tab != 1)
                return;
            // Each figure shows whole: no label is narrower than its text.
            for (QLabel* label : {w->lblTotals(0), w->lblTotals(1), w->lbBudget(0), w->lbBudget(1), w->lbBudget(2), w->lbBudget(3)})
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
            saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-budget-%1-%2-%3")
                                            .arg(QLatin1String(c.locale)).arg(int(c.budget)).arg(maximised));
        });
        boxes.clear();
        boxes.answer(kNo);
        w->parentWidget()->close();
        settle();
    }
}

// The usage history's menu opens on a right press over a purchase made from the list, and its
// "Send to purchase history" opens the purchase window on that purchase.
TEST_F(ShoppingListWindow, TheUsageHistoryMenuOpensOnARightPress)
{
    exec("insert into Purchase (PurchaseID, Name, ShoppingListID, PurchaseDate, Description, TotalAmount, TotalItem, Status) "
         "values (41, 'Weekly shop', 2, #2026-03-01#, 'Weekly shop', 12.5, 3, 'C')");
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ctlEditGrid* grid = w->grdUsageHistory();
    ASSERT_EQ(grid->TextMatrix(1, 2), QStringLiteral("Weekly shop"));
    ctlFlexGrid* inner = grid->Grid();
    const QRect cell = inner->visualRect(inner->model()->index(0, 1));
    QTest::mouseMove(inner->viewport(), cell.center());
    QTest::mousePress(inner->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(inner->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    settle();
    QMenu* menu = nullptr;
    for (QAction* a : main().findChildren<QAction*>())
        if (a->objectName().startsWith(QLatin1String("mnuPopupItem")))
            menu = qobject_cast<QMenu*>(a->parent());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Print", "Find", "Send to purchase history"}));
    QAction* send = menu->findChild<QAction*>(QStringLiteral("mnuPopupItem4"));
    ASSERT_NE(send, nullptr);
    menu->hide();
    send->trigger();
    settle();
    QWidget* purchase = WindowRegistry::instance().findForm(QStringLiteral("frmPurchase"));
    ASSERT_NE(purchase, nullptr) << "the purchase window opened";
    saveGrab(purchase, QStringLiteral("shoppinglist-usage-to-purchase"));
}

// A new line filled as a person fills it: the item typed, Tab to the quantity, the quantity typed.
// Tab stays in the grid, and what was typed reaches the list's rows by each road out of the line,
// the quantity's editor still open.
class ShoppingListTab : public ShoppingListWindow {
protected:
    frmShoppingList* typeLineWithTab()
    {
        frmShoppingList* w = openFullList();
        if (!w)
            return nullptr;
        ctlEditGrid* grid = w->grdShoppingListAll();
        WindowTest::clickCell(grid, 3, ColItem);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Carrots"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_EQ(grid->TextMatrix(3, ColItem), QStringLiteral("Carrots"));
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_EQ(grid->Col(), ColQty);
        EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << "Tab stays in the grid";
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("63"));
        return w;
    }

    void expectStored()
    {
        EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Carrots|FreshMart|63", "Milk|FreshMart|2"}))
            << boxes.lastText().toStdString();
    }
};

TEST_F(ShoppingListTab, AClickOnSaveStoresTheTypedQuantity)
{
    frmShoppingList* w = typeLineWithTab();
    ASSERT_NE(w, nullptr);
    boxes.answer(kOk);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    expectStored();
}

// The toolbar's Save takes no focus: the window still takes the line out of the grid first.
TEST_F(ShoppingListTab, TheToolbarsSaveStoresTheTypedQuantity)
{
    frmShoppingList* w = typeLineWithTab();
    ASSERT_NE(w, nullptr);
    boxes.answer(kOk);
    auto* bar = main().findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    ASSERT_NE(bar, nullptr);
    QWidget* save = bar->widgetForAction(main().findChild<QAction*>(QStringLiteral("mnu2_1")));
    ASSERT_NE(save, nullptr);
    clickAt(save, save->rect().center());
    expectStored();
}

TEST_F(ShoppingListTab, ClosingTheWindowAnsweredYesStoresTheTypedQuantity)
{
    frmShoppingList* w = typeLineWithTab();
    ASSERT_NE(w, nullptr);
    boxes.answer(kYes);
    boxes.answer(kOk);
    w->parentWidget()->close();
    settle();
    expectStored();
}

// Maximised over its first rows, the list's scroll bar shows its thumb at the top, darker than the
// groove it runs in: the style's pale thumb read as the groove there, and the short groove under it
// as a thumb standing at the bottom.
TEST_F(ShoppingListWindow, AMaximisedListShowsItsScrollThumbAtTheTop)
{
    main().resize(1600, 1000);
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    QWidget* frame = w->parentWidget();
    frame->showMaximized();
    settle();
    QScrollBar* bar = w->grdShoppingListSelect()->Grid()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_GT(bar->pageStep(), 2 * bar->maximum()) << "a thumb longer than the groove left under it";
    saveGrab(frame, QStringLiteral("shoppinglist-maximised"));
    const QImage shown = bar->grab().toImage();
    auto grey = [&shown](double share) { return qGray(shown.pixel(shown.width() / 2, int(shown.height() * share))); };
    EXPECT_LT(grey(0.25), grey(0.92) - 20) << "the thumb at the top is darker than the groove under it";
}

// A quantity the disk refused: a full disk gave its box twice for the one cell, a read-only folder
// a raw engine box per line of the list; and the cell was never written again, so the next Update
// said "Record saved." over a line still holding the old quantity. Now one box names the folder
// and the cause, and the next Update writes the line first and says it saved only once the list
// holds it.
TEST_F(ShoppingListWindow, AQuantityTheDiskRefusedIsToldOnceAndStoredByTheNextUpdate)
{
    const QString databases = QFileInfo(gProductDatabasePath).absolutePath();
    const QString folder = QDir::toNativeSeparators(databases);
    const QString away = databases + QStringLiteral("-away");
    struct Case {
        const char* name;
        std::function<void()> refuse;   // from now on the disk refuses every write
        std::function<void()> allow;
        const char* title;
        const char* cause;
    };
    const Case cases[] = {
        {"disk full", [] { engine::setFileFault({.failAtWrite = 1, .failCode = 13 /* SQLITE_FULL */}); },
         [] { engine::setFileFault({}); }, "Disk Full", "is full"},
        {"folder read-only", [] { engine::setFileFault({.failAtWrite = 1, .failCode = 8 /* SQLITE_READONLY */}); },
         [] { engine::setFileFault({}); }, "Read-Only", "is read-only"},
        {"folder gone", [&] { ASSERT_TRUE(QDir().rename(databases, away)); }, [&] { ASSERT_TRUE(QDir().rename(away, databases)); },
         "Folder Not Found", "can no longer be found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = w->grdShoppingListAll();
        ASSERT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Apples"));
        ASSERT_EQ(grid->LastEditRow(), 2);
        boxes.clear();
        c.refuse();
        typeCell(grid, 1, ColQty, QStringLiteral("7"));
        c.allow();
        ASSERT_EQ(boxes.shown().size(), 1) << questions().join(QStringLiteral(" | ")).toStdString();
        const MessageBox told = boxes.shown().front();
        EXPECT_EQ(told.title, QString::fromLatin1(c.title));
        EXPECT_TRUE(told.text.contains(folder)) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QLatin1String(c.cause))) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QLatin1String("Error #")));
        EXPECT_EQ(grid->TextMatrix(1, ColQty), QStringLiteral("7"));
        EXPECT_EQ(storedLines(QStringLiteral("Weekly")), (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2"}));

        // The disk takes writes again: one Update stores the line as the window shows it.
        settle();
        boxes.clear();
        const StatusWords said(main());
        ASSERT_TRUE(w->cmdSave()->isEnabled());
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(storedLines(QStringLiteral("Weekly")), (QStringList{"Apples|Valley Markets|7", "Milk|FreshMart|2"}))
            << questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
        EXPECT_FALSE(w->cmdSave()->isEnabled());
        exec(QStringLiteral("update ShoppingListItem set PurchaseQty = 1 where ShoppingListID = 2 and ShoppingItemID = 1"));
        w->parentWidget()->close();
        settle();
    }
}
