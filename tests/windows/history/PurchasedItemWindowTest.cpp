#include "tests/support/ClippedTexts.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduFormSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduStatus.h"
#include "tables/common/TreeNodeKeys.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "tests/windows/catalogue/ItemBalloonCheck.h"
#include "tests/windows/history/ControlsOverlap.h"
#include "tests/windows/history/PurchasedItemFixture.h"
#include "windows/history/frmPurchasedItem.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

using namespace cw;
using namespace cw::test;

namespace {

constexpr int kOk = 1;

class PurchasedItemWindow : public WindowTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The category tree is limited by the run's selection list, which other windows' tests
        // may leave behind: these tests start from none.
        m_selection = gSelectionList;
        gSelectionList = SettingsArray();
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        gSelectionList = m_selection;
        QLocale::setDefault(m_locale);
    }
    void beforeMainWindow() override { seedPurchaseHistory(household()); }

    frmPurchasedItem* openWindow() { return openByCommand<frmPurchasedItem>(1, 17); }

    // Period End > Home Goods Taking item `index`, as the menu runs it.
    frmPurchasedItem* homeGoodsTaking(int index)
    {
        main().DoSoftwareMenuItem(8, index);
        settle();
        auto* w = qobject_cast<frmPurchasedItem*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchasedItem")));
        // The summary lists' step would otherwise land in the middle of the test.
        if (w)
            w->RunTriggerIfPending(2);
        return w;
    }

    static QStringList stockNames(frmPurchasedItem* w)
    {
        QStringList names;
        ctlEditGrid* grid = w->grdPurchasedItem();
        for (int row = 1; row < grid->Rows() && !grid->TextMatrix(row, 1).isEmpty(); ++row)
            names << grid->TextMatrix(row, 1);
        return names;
    }

    static int stockRowOf(frmPurchasedItem* w, const QString& name)
    {
        ctlEditGrid* grid = w->grdPurchasedItem();
        for (int row = 1; row < grid->Rows() && !grid->TextMatrix(row, 1).isEmpty(); ++row)
            if (grid->TextMatrix(row, 1) == name)
                return row;
        return -1;
    }

    QStringList rows(const QString& sql) { return dumpRows(*gProductDatabase, sql); }
    static void exec(const QString& sql) { ASSERT_TRUE(gProductDatabase->Execute(sql)) << sql.toStdString(); }

    // The grid's menu opened by a right press on stock row `row`, as a user opens it, and
    // "Send to Shopping List: Weekly" chosen from it.
    void sendRowToWeekly(ctlEditGrid* grid, int row)
    {
        ctlFlexGrid* inner = grid->Grid();
        const QPoint at = inner->visualRect(inner->model()->index(row - 1, 0)).center();
        QTest::mousePress(inner->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(inner->viewport(), Qt::RightButton, Qt::NoModifier, at);
        settle();
        const QStringList items = popupCaptions();
        int weekly = -1;
        for (const QString& item : items)
            if (item.endsWith(QStringLiteral("Send to Shopping List: Weekly")))
                weekly = item.section(u'=', 0, 0).toInt();
        ASSERT_GT(weekly, 0) << items.join(u'|').toStdString();
        choosePopupItem(weekly);
        settle();
    }

    ScriptedClock clock{QDate(2026, 3, 18)};
    QLocale m_locale;
    SettingsArray m_selection;
};

} // namespace

TEST_F(PurchasedItemWindow, OpenPurchaseHistoryOpensTheWindowAtTheShippedSize)
{
    frmPurchasedItem* w = openWindow();
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(mduFormLib::TwipsToPixels(9100), mduFormLib::TwipsToPixels(6000)));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchased Item List"));
    EXPECT_EQ(w->cboName()->count(), 0);
    // No list yet: the first entries of the filters, and their forecast.
    EXPECT_EQ(w->cboShop()->currentText(), QStringLiteral("All Shops"));
    EXPECT_EQ(w->cboPurchaseHistoryPeriod()->currentData().toInt(), -24);
    EXPECT_EQ(w->lblHistoryPeriod()->text(), QStringLiteral("Purchase History: After 3/18/2024"));
    EXPECT_EQ(w->lblRequiredDays()->text(), QStringLiteral("Pur/Required Days: All"));
    EXPECT_EQ(stockNames(w), (QStringList{"Apples", "Cheddar Cheese", "Milk", "Spaghetti"}));
    saveGrab(frame, QStringLiteral("purchased-item-details"));
}

// The window's first step shows the filter lists and the name list without waiting for the
// forecast over the whole history; the stock list follows in the next step, or at once when the
// user turns to a tab before it runs.
TEST_F(PurchasedItemWindow, TheListsShowBeforeTheForecastWhichFollowsOnItsOwnOrWithATab)
{
    for (const bool byTab : {false, true}) {
        SCOPED_TRACE(byTab ? "the stock tab shown first" : "the next step");
        main().DoSoftwareMenuItem(1, 17);
        auto* w = qobject_cast<frmPurchasedItem*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchasedItem")));
        ASSERT_NE(w, nullptr);
        // The steps are run by hand here, not by the window's timer.
        w->timTrigger()->stop();
        w->RunTriggerIfPending(1);
        EXPECT_EQ(w->cboShop()->currentText(), QStringLiteral("All Shops"));
        EXPECT_EQ(w->lblHistoryPeriod()->text(), QStringLiteral("Purchase History: After 3/18/2024"));
        EXPECT_TRUE(stockNames(w).isEmpty());
        if (byTab)
            w->sstDetails()->setCurrentIndex(1);
        else
            w->RunTriggerIfPending(2);
        EXPECT_EQ(stockNames(w), (QStringList{"Apples", "Cheddar Cheese", "Milk", "Spaghetti"}));
        EXPECT_GT(w->tvCategory()->topLevelItemCount(), 0);
        if (byTab)
            saveGrab(w->parentWidget(), QStringLiteral("purchased-item-stock-after-lists"));
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// The period and required-days captions stay whole in the page's own font whatever the locale's
// date ("3/18/2024", "18.03.2024", "18 Mar 2024"): their frames grow, the left ones give the room.
TEST_F(PurchasedItemWindow, ThePeriodCaptionsKeepTheirFontAndTextInEveryLocale)
{
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        const test::LocaleScope scope(locale);
        frmPurchasedItem* w = openWindow();
        ASSERT_NE(w, nullptr);
        settle();
        for (const QLabel* caption : {w->lblHistoryPeriod(), w->lblRequiredDays()}) {
            EXPECT_EQ(caption->font(), caption->parentWidget()->font()) << caption->text().toStdString();
            EXPECT_GE(caption->contentsRect().width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        }
        EXPECT_TRUE(test::ClippedTexts(w).isEmpty()) << test::ClippedTexts(w).join(u'|').toStdString();
        saveGrab(w->window(), QStringLiteral("purchased-item-captions-") + locale.name());
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// Each Home Goods Taking item opens the window on the stock tab with its period.
TEST_F(PurchasedItemWindow, HomeGoodsTakingShowsTheStockOfItsPeriod)
{
    struct Case {
        const char* name;
        int index;
        int months;
        QStringList products;
    } cases[] = {
        {"one month", 11, -1, {"Cheddar Cheese", "Milk"}},
        {"two months", 12, -2, {"Apples", "Cheddar Cheese", "Milk"}},
        {"three months", 13, -3, {"Apples", "Cheddar Cheese", "Milk"}},
        {"six months", 14, -6, {"Apples", "Cheddar Cheese", "Milk"}},
        {"one year", 15, -12, {"Apples", "Cheddar Cheese", "Milk", "Spaghetti"}},
        {"two years", 16, -24, {"Apples", "Cheddar Cheese", "Milk", "Spaghetti"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmPurchasedItem* w = homeGoodsTaking(c.index);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
        EXPECT_EQ(w->cboPurchaseHistoryPeriod()->currentData().toInt(), c.months);
        EXPECT_EQ(stockNames(w), c.products);
    }
}

TEST_F(PurchasedItemWindow, OneYearListsConfirmedPurchasesAndTheNewestShop)
{
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    // The bread was bought only in an unconfirmed purchase.
    EXPECT_EQ(stockNames(w).contains(QStringLiteral("Wholemeal Bread")), false);
    ctlEditGrid* grid = w->grdPurchasedItem();
    const int milk = stockRowOf(w, QStringLiteral("Milk"));
    ASSERT_GT(milk, 0);
    EXPECT_EQ(grid->TextMatrix(milk, 3), QStringLiteral("30 days"));
    const int apples = stockRowOf(w, QStringLiteral("Apples"));
    EXPECT_EQ(grid->TextMatrix(apples, 3), QStringLiteral("Planned"));
    // Under the shop where Milk was bought in December, it shows the shop of its newest purchase.
    w->sstDetails()->setCurrentIndex(0);
    w->cboShop()->setListIndex(w->cboShop()->findText(QStringLiteral("Corner Grocer")));
    EXPECT_EQ(stockNames(w), QStringList{"Milk"});
    EXPECT_EQ(rows("select Shop.Name, PurchaseItemTaking.Qty from qryPurchaseItemTaking"), QStringList{"FreshMart|4"});
    homeGoodsTaking(15);
    saveGrab(w->parentWidget(), QStringLiteral("purchased-item-one-year"));
}

// Holding Shift over a product of the stock grid shows its last purchase; a blank row closes it.
TEST_F(PurchasedItemWindow, TheStockGridShowsTheLastPurchaseOfTheProductUnderTheMouse)
{
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    checkItemBalloon(w, w->grdPurchasedItem()->TextMatrix(1, 1), QString(), w->grdPurchasedItem());
}

// A list keeps its filters; the first list of the box can be deleted like any other.
TEST_F(PurchasedItemWindow, ListsAreSavedWithTheirFiltersAndTheFirstCanBeDeleted)
{
    frmPurchasedItem* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    w->cboName()->setText(QStringLiteral("Deli run"));
    w->cboShop()->setListIndex(w->cboShop()->findText(QStringLiteral("Joe's Deli")));
    w->cboPurchaseRequiredDays()->setCurrentIndex(w->cboPurchaseRequiredDays()->findData(7));
    boxes.answer(kOk);
    w->cmdSave()->click();
    EXPECT_EQ(rows("select Name, ShopID, PurchaseHistoryPeriodID, PurchaseRequiredDaysID, CategorySuperGroupID, "
                   "LastModified from PurchasedItemList"),
              QStringList{"Deli run|5|-24|7|0|3/18/2026"});
    ASSERT_EQ(w->cboName()->count(), 1);
    EXPECT_EQ(w->cboName()->ListIndex(), 0);
    EXPECT_TRUE(w->cmdDelete()->isEnabled());

    boxes.answer(kOk);
    w->cmdDelete()->click();
    EXPECT_EQ(rows("select Name from PurchasedItemList"), QStringList{});
    EXPECT_EQ(w->cboName()->count(), 0);
}

// A planned purchase is added by Insert on the last purchase row: the separator, one stored row a
// purchase interval later, and the product's shopping item at that shop. Delete on a purchase row
// deletes nothing; on the planned row it deletes it.
TEST_F(PurchasedItemWindow, PlannedPurchasesAreAddedAndDeletedInTheItemHistory)
{
    frmPurchasedItem* w = homeGoodsTaking(16);
    ASSERT_NE(w, nullptr);
    w->grdPurchasedItem()->setRow(stockRowOf(w, QStringLiteral("Spaghetti")));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    EXPECT_EQ(w->cboItemPurchaseHist()->currentText(), QStringLiteral("Spaghetti"));
    ctlEditGrid* grid = w->grdItem();
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Spaghetti"));
    EXPECT_TRUE(grid->TextMatrix(2, 1).isEmpty());

    grid->setRow(1);
    w->DoItemGridKey(46);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Spaghetti"));

    grid->setRow(1);
    w->DoItemGridKey(45);
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("Future Purchase"));
    EXPECT_EQ(grid->TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("Spaghetti"));
    // Bought once: no interval, a week after the copied purchase.
    EXPECT_EQ(grid->TextMatrix(3, 5), QStringLiteral("6/8/2025"));
    EXPECT_EQ(rows("select ProductID, Qty, PurchaseDate, ShopID from FuturePurchaseItemList where ProductID = 12"),
              QStringList{"12|3|6/8/2025|2"});
    EXPECT_GT(grid->RowData(3), 0);
    EXPECT_EQ(rows("select Count(*) from ShoppingItem where ProductID = 12 and ShopID = 2"), QStringList{"1"});

    // A planned row at a shop that sells it for the first time gets its shopping item, once.
    grid->setTextMatrix(3, 6, QStringLiteral("Corner Grocer"));
    EXPECT_GT(w->SaveFutureRow(3), 0);
    EXPECT_GT(w->SaveFutureRow(3), 0);
    EXPECT_EQ(rows("select NormalPrice, Notes from ShoppingItem where ProductID = 12 and ShopID = 1"),
              QStringList{"0|Created by shopping list"});

    saveGrab(w->parentWidget(), QStringLiteral("purchased-item-history"));
    grid->setRow(3);
    grid->setRowSel(3);
    w->DoItemGridKey(46);
    EXPECT_EQ(rows("select Count(*) from FuturePurchaseItemList where ProductID = 12"), QStringList{"0"});
}

// A planned row whose shop or product no row has is refused: nothing stored, no shopping item for
// -1, and the row keeps its unstored key.
TEST_F(PurchasedItemWindow, APlannedRowWithAnUnknownShopIsRefused)
{
    frmPurchasedItem* w = homeGoodsTaking(16);
    ASSERT_NE(w, nullptr);
    w->grdPurchasedItem()->setRow(stockRowOf(w, QStringLiteral("Spaghetti")));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ctlEditGrid* grid = w->grdItem();
    grid->setRow(1);
    w->DoItemGridKey(45);
    const QStringList before = rows("select FuturePurchaseItemListID, ShopID from FuturePurchaseItemList "
                                    "order by FuturePurchaseItemListID");
    const qint32 key = grid->RowData(3);
    struct Case {
        const char* name;
        int col;
        const char* text;
        const char* says;
    } cases[] = {{"unknown shop", 6, "Nowhere Mart", "no shop named \"Nowhere Mart\""},
                 {"unknown product", 1, "Moon Cheese", "no product named \"Moon Cheese\""},
                 // Planned as 0 before, unsaid.
                 {"a quantity that is no number", 2, "a few", "\"a few\" is not a quantity"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(3, c.col, QString::fromLatin1(c.text));
        boxes.clear();
        EXPECT_EQ(w->SaveFutureRow(3), 0);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.lastText().contains(QString::fromLatin1(c.says))) << boxes.lastText().toStdString();
        EXPECT_EQ(grid->RowData(3), key);
        EXPECT_EQ(rows("select FuturePurchaseItemListID, ShopID from FuturePurchaseItemList order by FuturePurchaseItemListID"),
                  before);
        EXPECT_EQ(rows("select Count(*) from ShoppingItem where ShopID = -1 or ProductID = -1"), QStringList{"0"});
    }
}

// Marked stock rows go to the shopping list with their shop and quantity, and to the open purchase.
TEST_F(PurchasedItemWindow, MarkedRowsGoToAShoppingListAndToThePurchase)
{
    exec("insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    w->SetStockRowMark(stockRowOf(w, QStringLiteral("Milk")), true);
    w->SetStockRowMark(stockRowOf(w, QStringLiteral("Spaghetti")), true);
    EXPECT_TRUE(w->StockRowMarked(stockRowOf(w, QStringLiteral("Milk"))));

    w->AddSelectedShoppingItemToShoppingList(false);
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    settle();
    EXPECT_EQ(rows("select ShoppingItem, Shop, Qty from ShoppingListBuffer order by ShoppingItem"),
              (QStringList{"Milk|FreshMart|4", "Spaghetti|FreshMart|3"}));

    auto* purchase = openByCommand<frmPurchase>(1, 2, 1);
    ASSERT_NE(purchase, nullptr);
    // The unconfirmed purchase of 10 March shows, with its bread.
    boxes.clear();
    w->AddSelectedShoppingItemToPurchase();
    settle();
    for (const auto& b : boxes.shown())
        ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(rows("select Product.Name, PurchaseBuffer.Qty from qryPurchaseBuffer order by Product.Name"),
              (QStringList{"Milk|4", "Spaghetti|3", "Wholemeal Bread|1"}));
}

// Two windows on one list: the shopping list shows Weekly with a quantity typed and not saved;
// the purchased item window sends Milk to Weekly by its menu. The send adds to what the list
// shows, the typed quantity included: nothing the list holds is written over, nothing is stored,
// and the list is still changed until Yes at closing stores the sum.
class TwoWindowsOnAList : public PurchasedItemWindow {};

TEST_F(TwoWindowsOnAList, ASendToAChangedListAddsToWhatItShowsAndStoresNothing)
{
    exec("insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
    const QStringList unit = rows("select QtyUnit.Name from Product, QtyUnit where Product.QtyUnitID = QtyUnit.QtyUnitID "
                                  "and Product.Name = 'Milk'");
    ASSERT_EQ(unit.size(), 1);
    exec(QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, PurchaseQty, PurchaseQtyUnit) "
                        "select 2, si.ShoppingItemID, 2, '%1' from ShoppingItem si, Product p, Shop s where "
                        "si.ProductID = p.ProductID and si.ShopID = s.ShopID and p.Name = 'Milk' and s.Name = 'FreshMart'")
             .arg(unit.front())
             .toLatin1()
             .constData());
    const QString storedLines = QStringLiteral("select ShoppingListID, ShoppingItemID, PurchaseQty, PurchaseQtyUnit "
                                               "from ShoppingListItem order by ShoppingListID, ShoppingItemID");
    const QStringList stored = rows(storedLines);
    ASSERT_EQ(stored.size(), 1) << "Milk at FreshMart is no shopping item";
    const QStringList listRow = rows("select * from ShoppingList");

    auto* list = qobject_cast<frmShoppingList*>(openFormLoaded(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    QPointer<frmShoppingList> alive(list);
    ASSERT_EQ(list->cboName()->currentText(), QStringLiteral("Weekly"));
    activate(list);
    QTabBar* tabs = list->sstDetails()->tabBar();
    clickAt(tabs, tabs->tabRect(1).center());
    settle();
    ctlEditGrid* full = list->grdShoppingListAll();
    int milk = -1;
    for (int r = 1; r < full->Rows() && milk < 0; ++r)
        if (full->TextMatrix(r, ColItem) == QStringLiteral("Milk"))
            milk = r;
    ASSERT_GE(milk, 1) << "the full list shows no Milk";
    typeCell(full, milk, ColQty, QStringLiteral("7"));
    ASSERT_TRUE(list->RecordChanged());

    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdPurchasedItem();
    const int stockRow = stockRowOf(w, QStringLiteral("Milk"));
    ASSERT_GE(stockRow, 1);
    // The quantity this taking sends for Milk, as MarkedRowsGoToAShoppingListAndToThePurchase shows.
    const double sent = 4;
    activate(w);
    grid->setRow(stockRow);
    grid->Grid()->setFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Space);
    ASSERT_TRUE(w->StockRowMarked(stockRow));
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(sendRowToWeekly(grid, stockRow));
    EXPECT_EQ(boxes.shown().size(), 0) << "the send asked about the list it adds to";

    ASSERT_TRUE(alive);
    EXPECT_EQ(list->cboName()->currentText(), QStringLiteral("Weekly"));
    const QString sum = QString::number(7 + sent);
    EXPECT_EQ(rows("select ShoppingItem, Qty from ShoppingListBuffer where ShoppingItem = 'Milk'"),
              QStringList{QStringLiteral("Milk|") + sum})
        << "the send did not add to the quantity the list shows";
    EXPECT_EQ(rows(storedLines), stored) << "the send stored or wrote over the list's lines";
    EXPECT_EQ(rows("select * from ShoppingList"), listRow);
    EXPECT_TRUE(list->RecordChanged());

    // Closing the list, Yes: the sum the list showed is stored.
    boxes.clear();
    boxes.answer(6);
    list->parentWidget()->close();
    settle();
    EXPECT_FALSE(alive);
    ASSERT_EQ(rows(storedLines).size(), 1);
    EXPECT_TRUE(rows(storedLines).front().contains(QStringLiteral("|") + sum + QStringLiteral("|"))) << rows(storedLines).front().toStdString();
}

// A part quantity goes to the shopping list as the user's locale writes it: written with a point,
// German half a litre of milk reached the list as 5.
TEST_F(PurchasedItemWindow, APartQuantityReachesTheShoppingListWhole)
{
    const test::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    exec("insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    exec("update PurchaseItemTaking set Qty = 0.5 where ProductID = (select ProductID from Product where Name = 'Milk')");
    w->SetStockRowMark(stockRowOf(w, QStringLiteral("Milk")), true);
    w->AddSelectedShoppingItemToShoppingList(false);
    settle();
    EXPECT_EQ(rows("select ShoppingItem, Qty from ShoppingListBuffer order by ShoppingItem"), QStringList{"Milk|0,5"});
}

// The shipped summary names the product chosen on Item History, an apostrophe included, on the
// Summary and the Graph tab alike.
TEST_F(PurchasedItemWindow, TheSummaryShowsRowsForAProductNamedWithAnApostrophe)
{
    exec("update Product set Name = 'Farmer''s Milk' where ProductID = 5");
    // The summaries show for a chosen list.
    exec("insert into PurchasedItemList (Name, ShopID, PurchaseHistoryPeriodID, PurchaseRequiredDaysID, "
         "CategorySuperGroupID) values ('Everything', 0, -24, -3, 0)");
    frmPurchasedItem* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Everything"));
    w->grdPurchasedItem()->setRow(stockRowOf(w, QStringLiteral("Farmer's Milk")));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_EQ(w->cboItemPurchaseHist()->currentText(), QStringLiteral("Farmer's Milk"));
    w->sstDetails()->setCurrentIndex(2);
    settle();
    ASSERT_GT(w->cboSummaryName()->count(), 0);
    EXPECT_EQ(w->cboSummaryName()->currentText(), QStringLiteral("Quantity by Year"));
    EXPECT_EQ(w->lblSummaryDesc()->text(), QStringLiteral("Quantity of Farmer's Milk bought per year"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), QStringLiteral("2025"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 1), QStringLiteral("2.00"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 2), QStringLiteral("2026"));
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 3), QStringLiteral("5.00"));
    w->sstDetails()->setCurrentIndex(3);
    settle();
    EXPECT_TRUE(w->chaGraph()->isVisible());
}

// Right-clicking the tree and closing its menu leaves the tree as it was; choosing "Show All" or
// "Show Selected" switches it, and the next menu offers the other.
TEST_F(PurchasedItemWindow, TheTreeSwitchesWhenItsItemIsChosenNotWhenItsMenuOpens)
{
    frmPurchasedItem* w = homeGoodsTaking(16);
    ASSERT_NE(w, nullptr);
    settle();
    const bool before = w->TreeShowsAll();
    QWidget* tree = w->tvCategory()->viewport();
    QTest::mousePress(tree, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(tree, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    settle();
    QMenu* menu = nullptr;
    for (QAction* a : main().findChildren<QAction*>())
        if (a->objectName() == QStringLiteral("mnuPopupItem3"))
            menu = qobject_cast<QMenu*>(a->parent());
    ASSERT_NE(menu, nullptr);
    const QString caption = menu->findChild<QAction*>(QStringLiteral("mnuPopupItem3"))->text();
    EXPECT_EQ(caption, before ? QStringLiteral("Show Selected") : QStringLiteral("Show All"));
    menu->hide();
    settle();
    EXPECT_EQ(w->TreeShowsAll(), before);
    w->PopupMenuAction(QStringLiteral("tvCategory"), 3);
    EXPECT_EQ(w->TreeShowsAll(), !before);
    EXPECT_EQ(w->tvCategory()->topLevelItem(0)->text(0), QStringLiteral("All Categories"));
}

// Going to another window and coming back keeps the chosen category and the marked rows: rows
// marked and sent to a shopping list can still be sent on to the purchase.
TEST_F(PurchasedItemWindow, MarksAndTheChosenCategoryStayWhenTheUserComesBack)
{
    exec("insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    const QStringList milk = rows("select Category.Name from qryPurchaseItemTaking where Product.Name = 'Milk'");
    ASSERT_EQ(milk.size(), 1);
    const QString category = milk.front();
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItemIterator it(w->tvCategory()); *it && !node; ++it)
        if ((*it)->parent() && (*it)->text(0) == category)
            node = *it;
    ASSERT_NE(node, nullptr) << category.toStdString();
    clickTreeNode(w->tvCategory(), TreeNodeKey(node));
    const QStringList shown = stockNames(w);
    ASSERT_TRUE(shown.contains(QStringLiteral("Milk")));
    ASSERT_LT(shown.size(), 4) << "the category shows some of the stock only";
    // Milk marked with the space bar, as a user marks it.
    ctlEditGrid* grid = w->grdPurchasedItem();
    grid->setRow(stockRowOf(w, QStringLiteral("Milk")));
    grid->Grid()->setFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Space);
    ASSERT_TRUE(w->StockRowMarked(stockRowOf(w, QStringLiteral("Milk"))));

    // To the shopping list by the grid's menu: the list window comes to the front.
    ASSERT_NO_FATAL_FAILURE(sendRowToWeekly(grid, stockRowOf(w, QStringLiteral("Milk"))));
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    auto* purchase = openByCommand<frmPurchase>(1, 2, 1);
    ASSERT_NE(purchase, nullptr);
    EXPECT_NE(frame->mdiArea()->activeSubWindow(), frame);

    // Back to the purchase history.
    frame->mdiArea()->setActiveSubWindow(frame);
    settle();
    ASSERT_EQ(frame->mdiArea()->activeSubWindow(), frame);
    ASSERT_NE(w->tvCategory()->currentItem(), nullptr);
    EXPECT_EQ(w->tvCategory()->currentItem()->text(0), category);
    EXPECT_EQ(stockNames(w), shown);
    EXPECT_TRUE(w->StockRowMarked(stockRowOf(w, QStringLiteral("Milk"))));
    saveGrab(frame, QStringLiteral("purchased-item-marks-kept"));

    boxes.clear();
    w->AddSelectedShoppingItemToPurchase();
    settle();
    EXPECT_EQ(rows("select ShoppingItem, Shop, Qty from ShoppingListBuffer order by ShoppingItem"),
              QStringList{"Milk|FreshMart|4"});
    EXPECT_EQ(rows("select Product.Name, PurchaseBuffer.Qty from qryPurchaseBuffer order by Product.Name"),
              (QStringList{"Milk|4", "Wholemeal Bread|1"}));
}

// A changed "Show Category" setting reaches the tree when the user comes back; the category
// chosen stays chosen where the tree still shows it.
TEST_F(PurchasedItemWindow, AChangedShowCategorySettingReachesTheTreeOnTheNextActivation)
{
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    const bool before = w->TreeShowsAll();
    setWindowSetting(w, QStringLiteral("Show Category"), before ? QStringLiteral("Selected") : QStringLiteral("All"));
    w->Activate();
    EXPECT_EQ(w->TreeShowsAll(), !before);
}

// File > Print through the main window's menu, as a person prints: a focused grid prints itself;
// from the tree or the Details tab the products due for restocking print as the Purchased Item
// tab lists them. The shown tab stays in front either way; with no product listed (a group node
// chosen) nothing prints and a box says why.
TEST_F(PurchasedItemWindow, FilePrintPrintsTheRestockListWithoutChangingTheTabOrSaysWhyNot)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    settle();
    ASSERT_FALSE(stockNames(w).isEmpty());
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < w->tvCategory()->topLevelItemCount() && !group; ++i)
        if (w->tvCategory()->topLevelItem(i)->text(0) != QStringLiteral("All Categories"))
            group = w->tvCategory()->topLevelItem(i);
    ASSERT_NE(group, nullptr);
    // A node clicked as a person clicks it, which also puts the focus in the tree.
    auto clickNode = [&](QTreeWidgetItem* node) {
        w->tvCategory()->scrollToItem(node);
        clickAt(w->tvCategory()->viewport(), w->tvCategory()->visualItemRect(node).center());
    };

    auto showTab = [&](int tab) {
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(tab).center());
        settle();
        ASSERT_EQ(w->sstDetails()->currentIndex(), tab);
    };

    struct Case { const char* name; int tab; std::function<void()> focus; bool prints; };
    const Case cases[] = {
        {"the stock grid", 1, [&] { clickAt(w->grdPurchasedItem()->Grid()->viewport(), QPoint(30, 30)); }, true},
        {"the tree", 1, [&] { clickNode(w->tvCategory()->topLevelItem(0)); }, true},
        {"the description", 0, [&] { clickAt(w->txtDescription(), w->txtDescription()->rect().center()); }, true},
        {"a group, whose products the grid does not list", 1, [&] { clickNode(group); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showTab(c.tab);
        c.focus();
        settle();
        ASSERT_EQ(w->sstDetails()->currentIndex(), c.tab);
        const qsizetype printed = printer.files().size();
        boxes.clear();
        mduLib::ShowStatusMessage(QString());
        ASSERT_NO_FATAL_FAILURE(chooseMenuItem(QStringLiteral("mnu2_2")));

        EXPECT_EQ(w->sstDetails()->currentIndex(), c.tab) << "Print took the user to another tab";
        if (c.prints) {
            ASSERT_EQ(printer.files().size(), printed + 1);
            EXPECT_EQ(ScriptedPrinting::pageCount(printer.files().back()), 1);
            EXPECT_TRUE(questions().isEmpty()) << questions().join(" / ").toStdString();
            EXPECT_TRUE(main().statusMessage().startsWith(QStringLiteral("Printed to "))) << main().statusMessage().toStdString();
        } else {
            EXPECT_EQ(printer.files().size(), printed);
            EXPECT_EQ(questions(),
                      QStringList{"There is nothing to print: no product is listed for restocking with these choices."});
        }
    }
}

// Every tab, at the shipped size and maximised in a large main window: no control lies over
// another and none leaves the window.
TEST_F(PurchasedItemWindow, NoControlLiesOverAnotherOnAnyTabMaximisedOrAtTheDefaultSize)
{
    main().resize(1600, 1000);
    frmPurchasedItem* w = homeGoodsTaking(15);
    ASSERT_NE(w, nullptr);
    CheckEveryTabAtBothSizes(w, [] { settle(); }, [&](int tab, bool maximised) {
        if (maximised)
            saveGrab(&main(), QStringLiteral("purchased-item-maximised-%1").arg(tab));
    });
}

// Opening the window removes the planned purchases bought since, before its stock or its Item
// History shows them: a plan of Apples at Valley Markets dated before their February purchase
// there goes, the same plan at another shop stays.
TEST_F(PurchasedItemWindow, PlannedPurchasesBoughtSinceAreGoneBeforeTheyShow)
{
    exec("insert into FuturePurchaseItemList (FuturePurchaseItemListID, ProductID, Qty, PurchaseDate, ShopID, Status) "
         "values (304, 1, 1, #1/15/2026#, '3', '')");
    exec("insert into FuturePurchaseItemList (FuturePurchaseItemListID, ProductID, Qty, PurchaseDate, ShopID, Status) "
         "values (305, 1, 1, #1/15/2026#, '5', '')");
    frmPurchasedItem* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rows("select FuturePurchaseItemListID from FuturePurchaseItemList order by FuturePurchaseItemListID"),
              (QStringList{"301", "302", "303", "305"}));
    w->grdPurchasedItem()->setRow(stockRowOf(w, QStringLiteral("Apples")));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_EQ(w->cboItemPurchaseHist()->currentText(), QStringLiteral("Apples"));
    QStringList planned;
    for (int row = 1; row < w->grdItem()->Rows() && !w->grdItem()->TextMatrix(row, 1).isEmpty(); ++row)
        if (w->IsFutureRow(row))
            planned << w->grdItem()->TextMatrix(row, 6);
    EXPECT_EQ(planned.size(), 3) << planned.join(u'|').toStdString();
}

// Tab from the name goes on through the details in the order they stand: what is typed after a
// Tab lands in the field a person expects, and a blank typed there presses no button (Tab from
// the name went to Clear or New: the letters were lost and a blank pressed it).
TEST_F(PurchasedItemWindow, TabFromTheNameGoesThroughTheDetailsInTheirOrder)
{
    exec("insert into PurchasedItemList (PurchasedItemListID, Name, Description, ShopID, PurchaseHistoryPeriodID, "
         "PurchaseRequiredDaysID, CategorySuperGroupID) values (1, 'Deli run', '', 0, -24, 0, 0)");
    frmPurchasedItem* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Deli run"));
    activate(w);
    QLineEdit* name = w->cboName()->lineEdit();
    clickAt(name, name->rect().center());
    settle();
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        // A combo box's own line edit stands for the box.
        if (focus && qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        return focus ? focus->objectName() : QStringLiteral("none");
    };
    const QStringList order = {QStringLiteral("txtDescription"), QStringLiteral("cboShop"),
                               QStringLiteral("cboCategoryGroup"), QStringLiteral("cboPurchaseHistoryPeriod"),
                               QStringLiteral("cboPurchaseRequiredDays")};
    for (const QString& expected : order) {
        SCOPED_TRACE(expected.toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_EQ(focusName().toStdString(), expected.toStdString());
        if (expected == QLatin1String("txtDescription")) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sunday deli"));
            settle();
            EXPECT_EQ(w->txtDescription()->toPlainText().toStdString(), "Sunday deli");
        }
    }
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Deli run")) << "a key pressed Clear or New";
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    clickToolbarSave();
    EXPECT_EQ(rows("select Name, Description from PurchasedItemList"), QStringList{"Deli run|Sunday deli"});
}
