// The roads out of a changed purchase and the roads to its save: the one save question, what a save
// stores of lines still being typed, and the withdrawal it follows.

#include "tests/windows/purchase/PurchaseWindowFixture.h"
#include "cw_test_paths.h"
#include "tests/windows/LayoutFaults.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduFormLib.h"
#include "lib/TextFileIo.h"
#include "lib/mduExport.h"
#include "lib/mduFormSettings.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "controls/ctlRichText.h"
#include "lib/mduLib.h"
#include "shell/ShellGlobals.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"
#include "tests/support/ShownPopup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QChart>
#include <QChartView>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

using namespace cw;
using namespace cw::test;
using namespace cw::test::purchasetest;

namespace {

// The ways out of a shown purchase.
enum class Way { NamePick, RecordBar, Close, CtrlF4, FileExit, ListPurchase, ShownFromElsewhere };

struct WayOut {
    Way way;
    const char* name;
    bool yesToo;   // the way is walked again answered Yes (Cancel only where Yes goes elsewhere)
};

const WayOut kWaysOut[] = {
    {Way::NamePick, "name list", true},
    {Way::RecordBar, "record bar", true},
    {Way::Close, "Close", true},
    {Way::CtrlF4, "Ctrl+F4", true},
    {Way::FileExit, "File > Exit", false},
    {Way::ListPurchase, "the shopping list's Purchase", false},
    {Way::ShownFromElsewhere, "another window shows a purchase", true},
};

// What a person sees of the purchase window: the name box and its choice, the record bar, the
// typed fields, the caption and the Save button.
QString screenOf(frmPurchase* w)
{
    return QStringList{w->cboName()->currentText(), QString::number(w->cboName()->ListIndex()),
                       QString::number(w->sclRecordMove()->value()), w->txtDescription()->toPlainText(),
                       w->rtbNotes()->toPlainText(), w->windowTitle(), w->cmdSave()->text(),
                       w->cmdSave()->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("grey")}
        .join(QStringLiteral(" | "));
}

} // namespace

// Every way out of a changed purchase asks the one question of every record window, "Will you
// save ...?", and Cancel leaves the screen exactly as it was, the typing included; Yes stores
// what was typed and nothing else, and never confirms the purchase. Leaving asked "Will you
// Confirm ...?" when Save read neither Add nor Update (notes typed left Save on Confirm), so Yes
// posted the purchase to the bank and the ledger; the shopping list's Purchase made and showed
// another purchase without asking, and a purchase shown from another window after Cancel left
// the other purchase's name in the name box.
TEST_F(PurchaseWindow, EveryWayOutOfAChangedPurchaseAsksTheOneSaveQuestion)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, BankAccountID, PayByID, "
                           "WithdrawAmount, Status) values (1, 'Friday', 'weekly', #2026-11-19#, 1, 2, 12, 'T')");
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, BankAccountID, PayByID, "
                           "WithdrawAmount, Status) values (2, 'Saturday', 'market', #2026-11-20#, 1, 2, 7, 'T')");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                           "NormalPrice, SpecialPrice, Total) values (1, 1, 6, 2, 'L', 3.1, 0, 6.2)");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                           "NormalPrice, SpecialPrice, Total) values (2, 2, 1, 1, 'kg', 4.99, 0, 4.99)");
    // What the typing may change, and the work tables the windows fill as they show things.
    const std::vector<testdb::AllowedChange> scratch = {{.table = QStringLiteral("PurchaseBuffer"), .added = true, .removed = true},
                                                        {.table = QStringLiteral("ShoppingListBuffer"), .added = true, .removed = true}};
    const auto openOnSaturday = [this]() -> frmPurchase* {
        frmPurchase* w = openPurchase();
        if (!w)
            return nullptr;
        activate(w);
        EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
        return w;
    };
    const auto typeInto = [](QWidget* box, const QString& text) {
        clickAt(box, box->rect().center());
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    };
    const auto leave = [this](frmPurchase* w, Way way) {
        switch (way) {
        case Way::NamePick:
            chooseFromNameList(w, 1 - w->cboName()->ListIndex());
            break;
        case Way::RecordBar: {
            QScrollBar* bar = w->sclRecordMove();
            clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
            break;
        }
        case Way::Close:
            clickAt(w->cmdClose(), w->cmdClose()->rect().center());
            break;
        case Way::CtrlF4:
            activate(w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            break;
        case Way::FileExit:
            chooseMenuItem(QStringLiteral("mnu2_8"));
            break;
        case Way::ListPurchase: {
            auto* list = openByCommand<frmShoppingList>(1, 1);
            ASSERT_NE(list, nullptr);
            list->sstDetails()->setCurrentIndex(1);
            settle();
            ASSERT_EQ(list->cmdNew()->text(), QStringLiteral("&Purchase"));
            clickAt(list->cmdNew(), list->cmdNew()->rect().center());
            break;
        }
        case Way::ShownFromElsewhere:
            QMetaObject::invokeMethod(w, "ShowPurchaseHistory", Qt::DirectConnection, Q_ARG(qint32, 1));
            break;
        }
        settle();
    };

    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.name);
        frmPurchase* w = openOnSaturday();
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(0);
        settle();
        typeInto(w->txtDescription(), QStringLiteral(" and bread"));
        ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
        const QString screen = screenOf(w);
        const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();

        boxes.clear();
        boxes.answer(2);
        leave(w, way.way);
        ASSERT_EQ(boxes.shown().size(), 1) << questions().join(u'/').toStdString();
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Save Dialog"));
        EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Will you save Purchase - Saturday")))
            << boxes.lastText().toStdString();
        ASSERT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")), w) << "Cancel closed the window";
        EXPECT_EQ(screenOf(w).toStdString(), screen.toStdString()) << "Cancel left the screen as it was";
        EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), scratch))
                      .toStdString(),
                  "");

        if (way.yesToo) {
            boxes.clear();
            boxes.answer(kYes);
            leave(w, way.way);
            ASSERT_EQ(boxes.shown().size(), 1) << questions().join(u'/').toStdString();
            std::vector<testdb::AllowedChange> meant = scratch;
            meant.push_back({.table = QStringLiteral("Purchase"), .columns = {QStringLiteral("Description")},
                             .row = [](const testdb::RowChange& c) { return c.id() == 2; }});
            EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), meant))
                          .toStdString(),
                      "");
            EXPECT_EQ(rows(gProductDatabase, "select Description, Status from Purchase where PurchaseID = 2"),
                      QStringList{"market and bread|T"});
            exec(gProductDatabase, "update Purchase set Description = 'market' where PurchaseID = 2");
        }
        // Out of the way for the next road: the window closed without its change.
        for (const QString& form : {QStringLiteral("frmPurchase"), QStringLiteral("frmShoppingList")}) {
            if (QWidget* open = WindowRegistry::instance().findForm(form)) {
                boxes.clear();
                boxes.answer(7);
                mduFormLib::PlacedWindow(open)->close();
                settle();
                boxes.dropAnswers();
            }
        }
    }

    // Notes typed, and a new purchase named in an empty window, are changes too: the same
    // question, and Yes stores them as they stand, posting nothing.
    frmPurchase* w = openOnSaturday();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(5);
    settle();
    typeInto(w->rtbNotes(), QStringLiteral("Ask for the receipt"));
    boxes.clear();
    boxes.answer(kYes);
    clickAt(w->cmdClose(), w->cmdClose()->rect().center());
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Will you save "))) << boxes.lastText().toStdString();
    EXPECT_EQ(rows(gProductDatabase, "select Status from Purchase where PurchaseID = 2"), QStringList{"T"});
    EXPECT_TRUE(rows(gProductDatabase, "select Notes from Purchase where PurchaseID = 2").value(0).contains("Ask for the receipt"));
    EXPECT_TRUE(bankRows().isEmpty());
    EXPECT_TRUE(ledgerRows().isEmpty());

    w = openPurchase();
    ASSERT_NE(w, nullptr);
    w->sclRecordMove()->setValue(0);
    settle();
    w->cboName()->setText(QStringLiteral("Market Run"));
    settle();
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Add"));
    boxes.clear();
    boxes.answer(2);
    mduFormLib::PlacedWindow(w)->close();
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Will you save "))) << boxes.lastText().toStdString();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Market Run"));
}

// The question road once with the real box, answered by Escape: the purchase stays on screen
// as typed, and nothing is stored.
TEST_F(PurchaseWindow, TheRealSaveQuestionAnsweredEscapeKeepsThePurchaseAsTyped)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, Status) values "
                           "(1, 'Friday', 'weekly', #2026-11-19#, 'T')");
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, Status) values "
                           "(2, 'Saturday', 'market', #2026-11-20#, 'T')");
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    activate(w);
    QPlainTextEdit* description = w->txtDescription();
    clickAt(description, description->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" and bread"));
    settle();
    const QStringList stored = purchases();
    RealMessageBoxes real;
    real.press(Qt::Key_Escape);
    QScrollBar* bar = w->sclRecordMove();
    clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&real] { return real.keysLeft() == 0 && !QApplication::activeModalWidget(); }));
    settle();
    ASSERT_EQ(real.shown().size(), 1);
    EXPECT_TRUE(real.lastText().startsWith(QStringLiteral("Will you save "))) << real.lastText().toStdString();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
    EXPECT_EQ(w->txtDescription()->toPlainText(), QStringLiteral("market and bread"));
    EXPECT_EQ(bar->value(), w->cboName()->ListIndex() + 1);
    EXPECT_EQ(purchases(), stored);
}

// A second list of the day, merged into today's purchase or stored under a numbered name, shows
// Save as "&Update": one press stores what the list added and posts nothing to the bank or the
// ledger; only the next press confirms.
TEST_F(PurchaseWindow, AMergedOrNumberedListIsSavedBeforeItCanBeConfirmed)
{
    ASSERT_NE(purchaseFromList(false), nullptr);
    const QString name = QStringLiteral("Purchased On ") + vb::ShortDateText(QDate(2026, 11, 20));
    struct Case {
        const char* name;
        int answer;   // to "Do you merge this list to ...?"
        QString shown;
        QStringList stored;
    };
    const Case cases[] = {
        {"merged into today's purchase", kYes, name, {name + "|T"}},
        {"stored under the first numbered name", 7, name + "  - 1", {name + "|T", name + "  - 1|T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        boxes.answer(c.answer);
        frmPurchase* w = purchaseFromList(false);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Merge List Dialog"));
        EXPECT_EQ(w->cboName()->currentText(), c.shown);
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
        EXPECT_TRUE(w->cmdSave()->isEnabled());
        // The window is activated again (the list window hands over): Save still reads "&Update".
        w->Activate();
        settle();
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
        boxes.clear();
        boxes.answer(kOk);
        pressSave(w);
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Do you want to Update this record?"));
        EXPECT_EQ(purchases(), c.stored);
        EXPECT_TRUE(bankRows().isEmpty());
        EXPECT_TRUE(ledgerRows().isEmpty());
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm")) << "the next press confirms";
    }
}

// A purchase line filled with Tab: the quantity typed, Tab over the unit to the price, the price
// typed and Save clicked with its editor still open. Both reach the purchase's stored lines.
// The stored total is what the lines add up to, whatever road saves a price still in its line:
// the toolbar's Save, or Close and Yes, in English and in German. It once trailed the lines by
// the last edit, and in German the total and the withdraw amount were stored as 0.
TEST_F(PurchaseWindow, TheStoredTotalIsItsLinesWhateverRoadSavesATypedPrice)
{
    frmPurchase* first = purchaseFromList(false);
    ASSERT_NE(first, nullptr);
    const QString name = first->cboName()->currentText();
    struct Road {
        const char* name;
        QLocale locale;
        QString typed;
        double price;
        bool close;
    };
    const Road roads[] = {
        {"toolbar Save, English", QLocale(QLocale::English, QLocale::UnitedStates), "4.25", 4.25, false},
        {"Close, Yes, English", QLocale(QLocale::English, QLocale::UnitedStates), "5.5", 5.5, true},
        {"toolbar Save, German", QLocale(QLocale::German, QLocale::Germany), "1,50", 1.5, false},
        {"Close, Yes, German", QLocale(QLocale::German, QLocale::Germany), "2,75", 2.75, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        LocaleScope locale(road.locale);
        frmPurchase* w = openPurchase();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboName()->currentText(), name);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        ctlEditGrid* grid = w->grdPurchase();
        const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
        ASSERT_GT(dish, 0);
        // Enter leaves the typed price in its line, which stays the current one.
        typeCell(grid, dish, PColNormal, road.typed);
        boxes.clear();
        if (road.close) {
            boxes.answer(kYes);
            mduFormLib::PlacedWindow(w)->close();
            settle();
            EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")), nullptr);
        } else {
            boxes.answer(kOk);
            clickToolbarSave();
        }
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(rows(gProductDatabase, "select NormalPrice from PurchaseDetail where ShoppingItemID=17"),
                  QStringList{vb::CStr(road.price)});
        const double lines =
            vb::CDbl(rows(gProductDatabase, "select Sum(Qty * NormalPrice) from PurchaseDetail").value(0));
        EXPECT_EQ(rows(gProductDatabase, "select TotalAmount from Purchase"), QStringList{vb::CStr(lines)});
        EXPECT_EQ(rows(gProductDatabase, "select WithdrawAmount from Purchase"),
                  QStringList{vb::CStr(std::nearbyint(lines))})
            << "the window's withdraw amount follows the lines";
    }
}

// The withdraw amount the window chose follows the cost; one the user typed stays, and before
// Confirm the status bar says what Confirm posts for the difference. Over budget it says why
// Confirm is held back, after "Record saved.".
TEST_F(PurchaseWindow, TheWithdrawFollowsTheCostOrTheDifferenceIsSaidBeforeConfirm)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    const int milk = rowOf(grid, QStringLiteral("Milk"));
    ASSERT_GT(dish, 0);
    ASSERT_GT(milk, 0);
    typeCell(grid, dish, PColNormal, QStringLiteral("20"));
    clickCell(grid, milk, PColItem);
    const double cost = money(w->lblTotalCost(0)->text());
    EXPECT_EQ(withdrawal(w), std::nearbyint(cost));

    w->sstDetails()->setCurrentIndex(0);
    settle();
    typeWithdrawal(w, QStringLiteral("22"));
    w->sstDetails()->setCurrentIndex(1);
    settle();
    typeCell(grid, dish, PColNormal, QStringLiteral("190"));
    clickCell(grid, milk, PColItem);
    const double higher = money(w->lblTotalCost(0)->text());
    ASSERT_GT(higher, cost);
    EXPECT_EQ(withdrawal(w), 22.0) << "the user's own amount stays";
    boxes.clear();
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    EXPECT_EQ(status(), QStringLiteral("Record saved. The withdraw amount %1 differs from the cost %2: Confirm posts the difference "
                                       "%3 as Other Cost.")
                            .arg(mduLib::FormatMoney(22), mduLib::FormatMoney(higher), mduLib::FormatMoney(22 - higher)));

    exec(gLedgerDatabase, "update BudgetDetail set Amount1=0.01 where Name='Groceries'");
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"))->setPlainText("Over the budget now");
    settle();
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    EXPECT_TRUE(status().startsWith(QStringLiteral("Record saved. Confirm is held back: the cost of the purchase is over the budget")))
        << status().toStdString();
    EXPECT_EQ(bankRows(), QStringList{}) << "nothing was confirmed";
}

TEST_F(PurchaseWindow, TabMovesAlongAPurchaseLineAndSaveStoresWhatWasTyped)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(dish, 0);
    clickCell(grid, dish, PColQty);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(grid->Col(), PColUnit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(grid->Col(), PColNormal);
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << "Tab stays in the grid";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    boxes.answer(kOk);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|3|4|0|12"}));
}

// A quantity typed over a line with its editor still open reaches the stored line whatever road
// saves it: the toolbar's Save, Close and Yes, or the record bar moved away and the save agreed.
// The typed quantity is a change, so the toolbar's Save updates the purchase and leaves
// confirming it to a later press.
TEST_F(PurchaseWindow, AQuantityStillInItsEditorIsWhatEveryRoadToASaveStores)
{
    ASSERT_NE(purchaseFromList(false), nullptr);
    ASSERT_EQ(rows(gProductDatabase, "select Status from Purchase"), QStringList{"T"});
    struct Road {
        const char* name;
        QString typed;
        int answer;
        std::function<void(frmPurchase*)> leave;
    };
    const Road roads[] = {
        {"toolbar Save", "2.5", kOk, [this](frmPurchase*) { clickToolbarSave(); }},
        {"Close, Yes", "4", kYes,
         [](frmPurchase* w) {
             mduFormLib::PlacedWindow(w)->close();
             settle();
         }},
        {"record bar, Yes", "5", kYes,
         [](frmPurchase* w) {
             QScrollBar* bar = w->sclRecordMove();
             ASSERT_EQ(bar->value(), 1);
             clickAt(bar, QPoint(4, bar->height() / 2));   // its left arrow
             settle();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        frmPurchase* w = openPurchase();
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        ctlEditGrid* grid = w->grdPurchase();
        const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
        ASSERT_GT(dish, 0);
        clickCell(grid, dish, PColQty);
        QTest::keyClicks(QApplication::focusWidget(), road.typed);
        ASSERT_TRUE(grid->isEditing());
        boxes.clear();
        boxes.answer(road.answer);
        road.leave(w);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(rows(gProductDatabase, "select Qty from PurchaseDetail where ShoppingItemID=17"),
                  QStringList{road.typed});
        EXPECT_EQ(rows(gProductDatabase, "select Status from Purchase"), QStringList{"T"})
            << "a typed change is saved, not confirmed";
        EXPECT_EQ(bankRows(), QStringList{});
        EXPECT_EQ(ledgerRows(), QStringList{});
    }
}

// A line struck or deleted after a save is a change Update stores: the save had turned Save off,
// and the strike and the Delete key left the Update button they captioned grayed, so the line
// stayed bought.
TEST_F(PurchaseWindow, ALineStruckOrDeletedAfterASaveIsSavedByUpdate)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(dish, 0);
    typeCell(grid, dish, PColNormal, QStringLiteral("4.25"));
    boxes.answer(kOk);
    clickToolbarSave();
    ASSERT_EQ(details(), (QStringList{"1|1|4.5|0|4.5", "6|2|3.1|0|6.2", "17|1|4.25|0|4.25"}));

    showLines(w);
    ctrlClick(grid, rowOf(grid, QStringLiteral("Apples")));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|1|4.25|0|4.25"})) << "the struck line is not bought";

    showLines(w);
    const int milk = rowOf(grid, QStringLiteral("Milk"));
    ASSERT_GT(milk, 0);
    grid->setRow(milk);
    grid->setRowSel(milk);
    boxes.answer(kYes);
    grid->SetFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"17|1|4.25|0|4.25"})) << "the deleted line is gone";
}
