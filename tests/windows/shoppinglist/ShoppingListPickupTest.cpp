#include "tests/windows/shoppinglist/ShoppingListFixture.h"

#include "controls/CBalloonToolTip.h"
#include "controls/ctlComboBox.h"
#include "lib/ControlDrag.h"
#include "lib/Globals.h"
#include "lib/mduLib.h"
#include "lib/mduLibSettings.h"
#include "shell/services/mduStatus.h"
#include "tests/support/ScriptedPrinting.h"
#include "tables/shopping/mduShoppingPickup.h"
#include "windows/helpers/frmCalculator.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTabBar>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>

#include <optional>

using namespace cw;
using namespace cw::test;

namespace {

class ShoppingListPickup : public ShoppingListWindow {
protected:
    // The node of that text anywhere in the tree.
    static QTreeWidgetItem* node(QTreeWidget* tree, const QString& text)
    {
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    static void clickNode(QTreeWidget* tree, const QString& text)
    {
        QTreeWidgetItem* n = node(tree, text);
        ASSERT_NE(n, nullptr) << text.toStdString();
        tree->scrollToItem(n);
        const QPoint at = tree->visualItemRect(n).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static void doubleClickNode(QTreeWidget* tree, const QString& text)
    {
        QTreeWidgetItem* n = node(tree, text);
        ASSERT_NE(n, nullptr) << text.toStdString();
        tree->scrollToItem(n);
        const QPoint at = tree->visualItemRect(n).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The main window's shared popup, as the last right-click filled it.
    QMenu* popup()
    {
        for (QAction* a : main().findChildren<QAction*>())
            if (a->objectName().startsWith(QLatin1String("mnuPopupItem")))
                return qobject_cast<QMenu*>(a->parent());
        return nullptr;
    }

    // The popup item at `position` chosen, as a user picks it.
    void choose(int position)
    {
        QMenu* menu = popup();
        ASSERT_NE(menu, nullptr);
        QAction* item = menu->findChild<QAction*>(QStringLiteral("mnuPopupItem%1").arg(position));
        ASSERT_NE(item, nullptr) << position;
        menu->hide();
        item->trigger();
        settle();
    }

    // "position=caption" of each item of the popup.
    QStringList menuCaptions()
    {
        QStringList out;
        if (QMenu* menu = popup())
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    out << a->objectName().mid(12) + QLatin1Char('=') + a->text();
        return out;
    }

    static void rightClick(QWidget* target, QPoint at)
    {
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
        settle();
    }

    static void rightClickCell(ctlEditGrid* grid, int row, int col)
    {
        ctlFlexGrid* inner = grid->Grid();
        const QModelIndex cell = inner->model()->index(row - 1, col - 1);
        inner->scrollTo(cell);
        const QRect r = inner->visualRect(cell);
        QTest::mouseMove(inner->viewport(), r.center());
        rightClick(inner->viewport(), r.center());
    }

    static void drop(QWidget* target, const QString& source, const QStringList& texts)
    {
        std::unique_ptr<QMimeData> data(mduFormLib::ControlDragData(source, texts));
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        settle();
    }

    static QStringList gridItems(ctlEditGrid* grid)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows() && !grid->TextMatrix(r, ColItem).isEmpty(); ++r)
            out << grid->TextMatrix(r, ColItem);
        return out;
    }

    // The user's settings file of the window with one key changed, read again by the window.
    static void setWindowSetting(frmShoppingList* w, const QString& key, const QString& value)
    {
        QFile shipped(mduFormLib::DefaultSettingsPath(QStringLiteral("frmShoppingList")));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(shipped.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
        for (QString& line : lines)
            if (line.startsWith(key + QLatin1Char('=')))
                line = key + QLatin1Char('=') + value + line.mid(line.indexOf(QLatin1Char(',')));
        QFile user(mduFormLib::UserSettingsPath(QStringLiteral("frmShoppingList")));
        ASSERT_TRUE(user.open(QIODevice::WriteOnly | QIODevice::Truncate));
        user.write(lines.join(QStringLiteral("\r\n")).toUtf8());
        user.close();
        w->SetProperties(0);
    }
};

// A sub group clicked fills the product tree without the listed items; a product with two shops
// opens the pick list, whose second row becomes a line with its shop and price; picking it again
// adds to that line.
TEST_F(ShoppingListPickup, TwoOffersOpenThePickListAndThePickedShopBecomesALine)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    QTreeWidget* products = w->tvProductPickupList();
    clickNode(w->tvCategory(), QStringLiteral("Fresh Food"));
    settle();
    EXPECT_TRUE(w->PickupTreeProducts().contains(QStringLiteral("Wholemeal Bread")));
    EXPECT_FALSE(w->PickupTreeProducts().contains(QStringLiteral("Apples"))) << "Apples is on the list";
    EXPECT_TRUE(w->PickupTreeProducts().contains(QStringLiteral("Bananas")));

    node(products, QStringLiteral("Bakery"))->setExpanded(true);
    doubleClickNode(products, QStringLiteral("Wholemeal Bread"));
    settle();
    ctlFlexGrid* offers = w->grdShoppingItemPickup();
    ASSERT_TRUE(offers->isVisible());
    EXPECT_EQ(offers->Rows(), 3);
    EXPECT_EQ(offers->TextMatrix(0, ColShop), QStringLiteral("Pick Wholemeal Bread in"));
    EXPECT_EQ(offers->TextMatrix(2, ColShop), QStringLiteral("FreshMart"));
    saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-offers"));

    const QRect second = offers->visualRect(offers->model()->index(2 - offers->FixedRows(), ColShop - offers->FixedCols()));
    QTest::mouseMove(offers->viewport(), second.center());
    QTest::mouseClick(offers->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    settle();
    EXPECT_FALSE(offers->isVisible());
    EXPECT_EQ(rows("select ShoppingItem, Qty, Shop, Normal, ItemLocation from ShoppingListBuffer "
                   "where ShoppingItem = 'Wholemeal Bread'"),
              (QStringList{"Wholemeal Bread|1|FreshMart|4.2|Aisle 1"}));
    EXPECT_TRUE(gridItems(w->grdShoppingListSelect()).contains(QStringLiteral("Wholemeal Bread")));
    EXPECT_FALSE(w->PickupTreeProducts().contains(QStringLiteral("Wholemeal Bread")));
    EXPECT_TRUE(w->ListModified());

    // Picked again (dropped from the tree as a drag would): the line's quantity grows.
    drop(w->grdShoppingListSelect()->Grid()->viewport(), QStringLiteral("tvProductPickupList"), {"Wholemeal Bread"});
    ASSERT_TRUE(offers->isVisible());
    QTest::keyClick(offers, Qt::Key_Space);
    settle();
    EXPECT_EQ(rows("select Qty from ShoppingListBuffer where ShoppingItem = 'Wholemeal Bread'"), (QStringList{"2"}));

    // A pickup line dropped on the product tree leaves the list without a question and its
    // product comes back to the tree.
    ctlEditGrid* pickup = w->grdShoppingListSelect();
    const int row = int(gridItems(pickup).indexOf(QStringLiteral("Wholemeal Bread"))) + 1;
    pickup->setRow(row);
    drop(products->viewport(), QStringLiteral("grdShoppingListSelect"), {"Wholemeal Bread"});
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(bufferItems(), (QStringList{"Apples", "Milk"}));
    EXPECT_TRUE(w->PickupTreeProducts().contains(QStringLiteral("Wholemeal Bread")));
}

// Items sent by other windows: the tab chosen, the price and shop completed, and an item already
// listed takes the quantity, also when the pickup grid's category filter hides its line.
// The offers show their prices as the amounts they are in German too: the catalogue's 4.2 came
// as "4,2" and was read with a point as the decimal mark, as 4.
TEST_F(ShoppingListPickup, TheOffersShowTheirPricesInTheUsersLocale)
{
    const LocaleScope scope{QLocale(QStringLiteral("de_DE"))};
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    clickNode(w->tvCategory(), QStringLiteral("Fresh Food"));
    settle();
    QTreeWidget* products = w->tvProductPickupList();
    node(products, QStringLiteral("Bakery"))->setExpanded(true);
    doubleClickNode(products, QStringLiteral("Wholemeal Bread"));
    settle();
    ctlFlexGrid* offers = w->grdShoppingItemPickup();
    ASSERT_TRUE(offers->isVisible());
    ASSERT_EQ(offers->TextMatrix(2, ColShop), QStringLiteral("FreshMart"));
    EXPECT_EQ(offers->TextMatrix(2, ColNormal), mduLib::FormatCurrencyText(4.2));
    saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-offers-de"));
}

TEST_F(ShoppingListPickup, AddShoppingListDirectlyAddsOrGrowsTheLine)
{
    exec("insert into Purchase (PurchaseID, Name) values (1, 'Market')");
    exec("insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, NormalPrice) values (1, 1, 2, 3.75)");
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    auto add = [w](const char* product, const char* shop, const char* category, const char* price, const char* qty,
                   const char* unit = "kg") {
        QMetaObject::invokeMethod(w, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, product),
                                  Q_ARG(QString, shop), Q_ARG(QString, category), Q_ARG(QString, price),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QString::fromLatin1(unit)),
                                  Q_ARG(QString, qty));
        settle();
    };
    // From the Graph tab the full list is shown; no price takes the last one paid at the shop.
    w->sstDetails()->setCurrentIndex(3);
    settle();
    add("Bananas", "Valley Markets", "Fruit", "0", "3");
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_TRUE(gridItems(w->grdShoppingListAll()).contains(QStringLiteral("Bananas")));
    // A blank shop is the default shop, whose aisle is looked up; a quantity that is no number is 1.
    add("Carrots", "", "Vegetables", "$2.10", "lots");
    // An item not in the catalogue is taken as typed.
    add("Quince Paste", "Corner Grocer", "Canned Food", "1.5", "2");
    EXPECT_EQ(rows("select ShoppingItem, Qty, Shop, Normal, ItemLocation from ShoppingListBuffer order by ShoppingItem"),
              (QStringList{"Apples|1|Valley Markets|4.5|<null>", "Bananas|3|Valley Markets|3.75|",
                           "Carrots|1|FreshMart|2.1|Entrance", "Milk|2|FreshMart|3.1|Fridges",
                           "Quince Paste|2|Corner Grocer|1.5|"}));
    EXPECT_TRUE(w->lblTotals(0)->text().startsWith(QStringLiteral("Total Item: 5 ")));

    // On the Pickup List tab, showing one category, Milk's line is out of view: it still grows by
    // a quantity in its own unit.
    setWindowSetting(w, QStringLiteral("Show Pickup Category"), QStringLiteral("Selected"));
    w->sstDetails()->setCurrentIndex(0);
    settle();
    clickNode(w->tvCategory(), QStringLiteral("Pantry"));
    settle();
    ASSERT_FALSE(gridItems(w->grdShoppingListSelect()).contains(QStringLiteral("Milk")));
    add("Milk", "FreshMart", "Dairy", "3.10", "3", "L");
    EXPECT_EQ(w->sstDetails()->currentIndex(), 0);
    EXPECT_EQ(rows("select ShoppingItem, Qty from ShoppingListBuffer where ShoppingItem = 'Milk'"),
              (QStringList{"Milk|5"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The trees' menus through the main window: the split views reach the splitters' bounds, and
// "Show Selected" stores the checked groups and shows only them.
TEST_F(ShoppingListPickup, TreeMenusSplitTheTabAndStoreTheSelection)
{
    // The selection is the user's for the run: the tests after this one start without it.
    const SettingsArray keptSelection = gSelectionList;
    auto restore = qScopeGuard([&keptSelection] { gSelectionList = keptSelection; });
    gSelectionList = SettingsArray();
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    QTreeWidget* categories = w->tvCategory();
    const int left = w->PickupLayout().split0.left;
    const int top = w->PickupLayout().split1.top;

    rightClick(categories->viewport(), categories->visualItemRect(categories->topLevelItem(0)).center());
    EXPECT_TRUE(menuCaptions().contains(QStringLiteral("7=Show Selected")));
    choose(2);
    const int maxLeft = w->PickupLayout().split0.left;
    const int maxTop = w->PickupLayout().split1.top;
    EXPECT_GT(maxLeft, left);
    EXPECT_GT(maxTop, top);
    w->SplitPickupPanes(999999, 999999);
    EXPECT_EQ(w->PickupLayout().split0.left, maxLeft) << "the maximized split stands at the bounds";
    EXPECT_EQ(w->PickupLayout().split1.top, maxTop);
    w->PopupMenuAction(QStringLiteral("tvCategory"), 3);
    EXPECT_LT(w->PickupLayout().split0.left, left);
    EXPECT_LT(w->PickupLayout().split1.top, top);
    w->PopupMenuAction(QStringLiteral("tvCategory"), 1);
    saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-normal-split"));

    // Checking a sub group checks its super group; the whole names are stored.
    node(categories, QStringLiteral("Fresh Food"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(node(categories, QStringLiteral("Food"))->checkState(0), Qt::Checked);
    rightClick(categories->viewport(), categories->visualItemRect(categories->topLevelItem(0)).center());
    choose(7);
    EXPECT_EQ(mduLib::ParseSelectionList(mduLib::LookupValue(QStringLiteral("SelectionList"), gSelectionList)),
              (QStringList{"Food", "Fresh Food"}));
    QStringList shown;
    for (QTreeWidgetItemIterator it(categories); *it; ++it)
        shown << (*it)->text(0);
    EXPECT_EQ(shown, (QStringList{"Food", "Fresh Food"}));
}

// The full list's menu: an order entry reorders the lines, the line entries mark the product
// under the mouse, and "Print" prints the grid on one page.
TEST_F(ShoppingListPickup, FullListMenuOrdersMarksAndPrints)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(gridItems(grid), (QStringList{"Apples", "Milk"}));

    rightClickCell(grid, 1, 2);
    const QStringList captions = menuCaptions();
    EXPECT_TRUE(captions.contains(QStringLiteral("4=Order by normal price")));
    EXPECT_TRUE(captions.contains(QStringLiteral("24=Set Item 1 to be Normal Item")));
    EXPECT_FALSE(captions.contains(QStringLiteral("22=Send to Category Details"))) << "only over the category";
    choose(4);
    EXPECT_EQ(gridItems(grid), (QStringList{"Milk", "Apples"}));

    rightClickCell(grid, 2, 2);
    choose(24);
    EXPECT_EQ(rows("select Status from Product where Name = 'Apples'"), (QStringList{"P"}));

    rightClickCell(grid, 1, 9);
    EXPECT_TRUE(menuCaptions().contains(QStringLiteral("22=Send to Category Details")));
    choose(10);
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(ScriptedPrinting::pageCount(printer.files()[0]), 1);

    // The list as a text file, from the item beside its import.
    rightClickCell(grid, 1, 2);
    EXPECT_TRUE(menuCaptions().contains(QStringLiteral("17=Export Shopping List")));
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("list.txt"));
    boxes.answerFile(exported);
    choose(17);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Apples")) && text.contains(QStringLiteral("Milk"))) << text.toStdString();

    // Without a printer nothing is printed and no box shows.
    printer.setPrinterInstalled(false);
    grid->SetFocus();
    w->FormPrint();
    EXPECT_EQ(printer.files().size(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// "Weekly" of 40 lines: Apples, Milk and "Line 03" to "Line 40", products of their own at FreshMart.
class LongShoppingList : public ShoppingListPickup {
protected:
    void beforeMainWindow() override
    {
        ShoppingListPickup::beforeMainWindow();
        for (int n = 3; n <= 40; ++n) {
            const int id = 5000 + n;
            exec(QStringLiteral("insert into Product (ProductID, Name, CategoryID, QtyUnitID, Status) select %1, 'Line %2', "
                                "CategoryID, QtyUnitID, 'N' from Product where ProductID = (select ProductID from "
                                "ShoppingItem where ShoppingItemID = 6)")
                     .arg(id)
                     .arg(n, 2, 10, QLatin1Char('0')));
            exec(QStringLiteral("insert into ShoppingItem (ShoppingItemID, ShopID, ProductID, NormalPrice, Status) select "
                                "%1, ShopID, %1, 1.25, 'N' from ShoppingItem where ShoppingItemID = 6")
                     .arg(id));
            exec(QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, PurchaseQty, PurchaseQtyUnit) "
                                "values (2, %1, %2, 'L')")
                     .arg(id)
                     .arg(n));
        }
    }
};

// The toolbar's Print on the Full List prints the list, every line of it over as many pages as
// they need with the header row on each, not the lines in view with the scroll bar and the cell
// being typed in. What is typed in the open cell and not yet entered is not printed.
TEST_F(LongShoppingList, PrintPrintsEveryLineWithTheHeaderOnEachPage)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->LastEditRow(), 40);
    const QString first = grid->TextMatrix(1, ColItem).trimmed();
    const QString last = grid->TextMatrix(40, ColItem).trimmed();
    ASSERT_FALSE(grid->Grid()->RowIsVisible(40)) << "the window shows every line: nothing to prove";
    clickCell(grid, 5, ColQty);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9876"));
    settle();
    auto* bar = main().findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    auto* print = main().findChild<QAction*>(QStringLiteral("mnu2_2"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(print, nullptr);
    QWidget* button = bar->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    clickAt(button, button->rect().center());
    settle();

    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(main().statusMessage(), QStringLiteral("Printed to %1.").arg(QDir::toNativeSeparators(printer.files().back())));
    const QStringList pages = ScriptedPrinting::pageTexts(printer.files().back());
    ASSERT_FALSE(pages.isEmpty()) << "pdftotext read nothing (scripts/deps installs it)";
    EXPECT_EQ(ScriptedPrinting::pageCount(printer.files().back()), pages.size());
    const QString all = pages.join(QLatin1Char('\n'));
    for (const QString& item : {first, QStringLiteral("Line 03"), QStringLiteral("Line 21"), last})
        EXPECT_TRUE(all.contains(item)) << item.toStdString();
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(QStringLiteral("Shopping Item")) && page.contains(QStringLiteral("Qty")))
            << "a page without the header row";
    EXPECT_FALSE(all.contains(QStringLiteral("9876"))) << "the open cell's typing was printed";
    ASSERT_EQ(printer.tables().size(), 1);
    EXPECT_EQ(printer.tables().front().rows.size(), 40);
}

// A printer whose every job fails, as when the print dialog is cancelled: it counts the attempts.
class FailingPrinting final : public IPrinting {
public:
    FailingPrinting() : m_previous(&printing()) { installPrinting(this); }
    ~FailingPrinting() override { installPrinting(m_previous); }
    FailingPrinting(const FailingPrinting&) = delete;
    FailingPrinting& operator=(const FailingPrinting&) = delete;
    bool printerInstalled() const override { return true; }
    bool printImage(const QImage&, const QString&) override { return ++attempts, false; }
    bool printText(const QString&, const QString&) override { return ++attempts, false; }
    bool printTable(const PrintedTable&, const QString&) override { return ++attempts, false; }
    bool printDialog(DialogRequest&) override { return ++attempts, false; }
    bool printDocument(const QTextDocument&, const QString&, const DialogRequest&) override { return ++attempts, false; }
    Place lastPlace() const override { return {}; }
    int attempts = 0;

private:
    IPrinting* m_previous;
};

// File > Print through the main window's menu: the focused grid prints, any other control the
// pickup grid, each once and on the tab in front. A print that fails is tried once, not again on
// another grid, and no box or "Printed" note follows it.
TEST_F(ShoppingListPickup, FilePrintPrintsOnceWhatIsFocusedOrThePickupGrid)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    struct Case { const char* name; int tab; bool fails; };
    const Case cases[] = {
        {"the full list's grid", 1, false},
        {"the category tree, for the pickup grid", 0, false},
        {"the full list's grid, the print failing", 1, true},
        {"the category tree, the print failing", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        std::optional<ScriptedPrinting> printer;
        std::optional<FailingPrinting> failing;
        if (c.fails)
            failing.emplace();
        else
            printer.emplace(folder.path());
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(c.tab).center());
        settle();
        ASSERT_EQ(w->sstDetails()->currentIndex(), c.tab);
        if (c.tab == 1) {
            ctlFlexGrid* inner = w->grdShoppingListAll()->Grid();
            clickAt(inner->viewport(), inner->visualRect(inner->model()->index(0, 2)).center());
        } else {
            QWidget* tree = w->tvCategory()->viewport();
            clickAt(tree, QPoint(tree->width() / 2, tree->height() - 5));
        }
        settle();
        ASSERT_EQ(w->sstDetails()->currentIndex(), c.tab);
        boxes.clear();
        mduLib::ShowStatusMessage(QString());
        ASSERT_NO_FATAL_FAILURE(chooseMenuItem(QStringLiteral("mnu2_2")));

        EXPECT_EQ(w->sstDetails()->currentIndex(), c.tab) << "Print took the user to another tab";
        EXPECT_TRUE(questions().isEmpty()) << questions().join(" / ").toStdString();
        if (c.fails) {
            EXPECT_EQ(failing->attempts, 1) << "a failed print was tried again";
            EXPECT_FALSE(main().statusMessage().startsWith(QStringLiteral("Printed"))) << main().statusMessage().toStdString();
        } else {
            ASSERT_EQ(printer->files().size(), 1);
            EXPECT_EQ(ScriptedPrinting::pageCount(printer->files()[0]), 1);
            EXPECT_TRUE(main().statusMessage().startsWith(QStringLiteral("Printed to "))) << main().statusMessage().toStdString();
        }
    }
}

// The assistant's steps: step 1 on a maximised window shows it normal with the category tree
// maximized and open, steps 3 and 4 bind the calculator to the quantity and then the price
// column, step 5 makes a purchase of the list, and step 0 only makes the window normal.
TEST_F(ShoppingListPickup, AssistantStepsShowTheirPart)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    QWidget* frame = w->parentWidget();
    frame->showMaximized();
    settle();
    w->ZibbaAssistance(1);
    settle();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(w->sstDetails()->currentIndex(), 0);
    EXPECT_TRUE(node(w->tvCategory(), QStringLiteral("Food"))->isExpanded());
    const int maxLeft = w->PickupLayout().split0.left;
    w->SplitPickupPanes(999999, 999999);
    EXPECT_EQ(w->PickupLayout().split0.left, maxLeft);
    saveGrab(frame, QStringLiteral("shoppinglist-tour-1"));

    ctlEditGrid* grid = w->grdShoppingListAll();
    w->ZibbaAssistance(3);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    auto* calculator = qobject_cast<frmCalculator*>(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")));
    ASSERT_NE(calculator, nullptr);
    grid->setRow(1);
    for (const char* key : {"C", "7", "Set"})
        calculator->press(QString::fromLatin1(key));
    EXPECT_EQ(vb::Val(grid->TextMatrix(1, ColQty)), 7);
    w->ZibbaAssistance(4);
    settle();
    grid->setRow(1);
    for (const char* key : {"C", "9", "Set"})
        calculator->press(QString::fromLatin1(key));
    EXPECT_EQ(grid->TextMatrix(1, ColNormal), QStringLiteral("$9.00"));
    EXPECT_EQ(vb::Val(grid->TextMatrix(1, ColQty)), 7) << "the price went to its own column";

    // Step 5 closes the calculator and hands the list to a new purchase, as "&Purchase" does.
    const QPointer<QWidget> calculatorWindow = calculator;
    w->ZibbaAssistance(5);
    settle();
    EXPECT_TRUE(!calculatorWindow || !calculatorWindow->isVisible());
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")), nullptr);
    EXPECT_EQ(rows("select Count(*) from PurchaseBuffer"), (QStringList{"2"}));

    frame->showMaximized();
    settle();
    w->ZibbaAssistance(0);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
}

// Shift over a list line's item shows the product's last purchase in the balloon; an item the
// catalogue lacks gets none.
TEST_F(ShoppingListPickup, ShiftOverAnItemShowsItsLastPurchase)
{
    ASSERT_NE(gBalloonToolTip, nullptr) << "the main window made no balloon";
    CBalloonToolTip& balloon = *gBalloonToolTip;
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    putLine(w, 3, {"Quince Paste", "1", "g", "Corner Grocer", "", "1.5", "0", "", "Canned Food", "N"});
    ctlFlexGrid* inner = w->grdShoppingListAll()->Grid();
    auto move = [inner](int row, Qt::KeyboardModifiers keys) {
        const QPoint at = inner->visualRect(inner->model()->index(row - 1, ColItem - 1)).center();
        QMouseEvent event(QEvent::MouseMove, at, inner->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, keys);
        QApplication::sendEvent(inner->viewport(), &event);
        QApplication::processEvents();
    };
    move(1, Qt::NoModifier);
    EXPECT_FALSE(balloon.Shown());
    move(1, Qt::ShiftModifier);
    EXPECT_TRUE(balloon.Shown());
    EXPECT_EQ(balloon.Title(), QStringLiteral("Apples"));
    move(3, Qt::ShiftModifier);
    EXPECT_FALSE(balloon.Shown()) << "an item the catalogue lacks";
}

// A pick of an item the full list holds below a blank row grows that line, in the grid and in the
// work table alike, and Save stores what the grid shows.
TEST_F(ShoppingListPickup, APickGrowsTheLineBelowABlankRowAsTheGridShowsIt)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->TextMatrix(2, ColItem), QStringLiteral("Milk"));
    // Row 3 left blank, Milk now on row 4 with 3 bottles' worth: its line leaves row 2 and the work
    // table, so row 4 is its line (a new row naming a line the list holds joins that line).
    grid->ClearRow(2);
    exec(QStringLiteral("delete from ShoppingListBuffer where ShoppingItem = 'Milk'"));
    putLine(w, 4, {"Milk", "3", "L", "FreshMart", "", "3.10", "0", "", "Dairy", "N"});
    QMetaObject::invokeMethod(w, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("Milk")),
                              Q_ARG(QString, QStringLiteral("FreshMart")), Q_ARG(QString, QStringLiteral("Dairy")),
                              Q_ARG(QString, QStringLiteral("3.10")), Q_ARG(QString, QStringLiteral("0")),
                              Q_ARG(QString, QStringLiteral("L")), Q_ARG(QString, QStringLiteral("2")));
    settle();
    EXPECT_EQ(grid->TextMatrix(4, ColQty), QStringLiteral("5"));
    EXPECT_EQ(rows("select Qty from ShoppingListBuffer where ShoppingItem = 'Milk'"), QStringList{"5"});
    int milkLines = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        milkLines += grid->TextMatrix(r, ColItem) == QLatin1String("Milk") ? 1 : 0;
    EXPECT_EQ(milkLines, 1);
    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|5"}));
}

// A line that holds no quantity (a stored list kept none for it) takes the quantity picked onto it
// as its own, and the status bar says so, where it was added to a silent 0; a line that holds one
// grows by the pick under the usual word.
TEST_F(ShoppingListPickup, APickOntoALineWithoutAQuantityIsSaidOnTheStatusBar)
{
    exec(QStringLiteral("update ShoppingListItem set PurchaseQty = NULL where ShoppingListID = 2 and ShoppingItemID = 6"));
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    int milk = -1;
    for (int r = 1; r < grid->Rows() && milk < 0; ++r)
        if (grid->TextMatrix(r, ColItem) == QLatin1String("Milk"))
            milk = r;
    ASSERT_GT(milk, 0);
    const QString held = grid->TextMatrix(milk, ColQty);
    ASSERT_FALSE(mduShoppingPickup::LineQuantity(held)) << held.toStdString();
    const auto add = [w](const char* qty) {
        QMetaObject::invokeMethod(w, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("Milk")),
                                  Q_ARG(QString, QStringLiteral("FreshMart")), Q_ARG(QString, QStringLiteral("Dairy")),
                                  Q_ARG(QString, QStringLiteral("3.10")), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, QStringLiteral("L")), Q_ARG(QString, QString::fromLatin1(qty)));
        settle();
    };
    add("2");
    EXPECT_EQ(grid->TextMatrix(milk, ColQty), QStringLiteral("2"));
    EXPECT_EQ(rows("select Qty from ShoppingListBuffer where ShoppingItem = 'Milk'"), QStringList{"2"});
    EXPECT_EQ(main().statusMessage(), mduShoppingPickup::PickTakenAsQuantity(milk, held, 2));
    EXPECT_TRUE(main().statusMessage().contains(QStringLiteral("held no quantity"))) << main().statusMessage().toStdString();
    add("3");
    EXPECT_EQ(grid->TextMatrix(milk, ColQty), QStringLiteral("5"));
    EXPECT_FALSE(main().statusMessage().contains(QStringLiteral("held no quantity"))) << main().statusMessage().toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A quantity entered with the calculator (a double click on the cell, the keys, Set) is what the
// work table holds and what Save stores, though Set moves on to the next line by itself.
TEST_F(ShoppingListPickup, ACalculatorEntryIsStoredAsTheGridShowsIt)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdShoppingListAll();
    ASSERT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Apples"));
    frmCalculator* calculator = calculatorOnFirstQuantity(grid);
    ASSERT_NE(calculator, nullptr);
    for (const char* key : {"C", "7", "Set"})
        calculator->press(QString::fromLatin1(key));
    settle();
    EXPECT_EQ(vb::Val(grid->TextMatrix(1, ColQty)), 7);
    EXPECT_EQ(rows("select Qty from ShoppingListBuffer where ShoppingItem = 'Apples'"), QStringList{"7"});
    ASSERT_TRUE(w->SaveAll());
    EXPECT_EQ(storedLines("Weekly"), (QStringList{"Apples|Valley Markets|7", "Milk|FreshMart|2"}));
}

// The item drop-down of the full list, as the user sees it.
static QStringList itemComboEntries(frmShoppingList* w)
{
    QStringList out;
    if (ctlComboBox* combo = w->grdShoppingListAll()->GetCellComboEdit(ColItem))
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    return out;
}

// Choosing another list gives back the products of the list left, in the product tree at once and
// in the full list's item drop-down, and takes out those of the chosen list; an item typed on a
// line leaves the drop-down, and a deleted line's item comes back to it.
TEST_F(ShoppingListPickup, TheOffersFollowTheListShown)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    // The first use fills the item drop-down; on a line's item the editor would offer that item.
    clickCell(w->grdShoppingListAll(), w->grdShoppingListAll()->LastEditRow() + 1, ColItem);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    clickNode(w->tvCategory(), QStringLiteral("Fresh Food"));
    settle();
    ASSERT_FALSE(w->PickupTreeProducts().contains(QStringLiteral("Apples"))) << "Apples is on Weekly";
    ASSERT_FALSE(itemComboEntries(w).contains(QStringLiteral("Apples")));

    w->cboName()->setListIndex(w->cboName()->findText(QStringLiteral("Party")));
    settle();
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Party"));
    EXPECT_TRUE(w->PickupTreeProducts().contains(QStringLiteral("Apples"))) << "Weekly's product is offered again";
    EXPECT_TRUE(itemComboEntries(w).contains(QStringLiteral("Apples")));
    EXPECT_TRUE(itemComboEntries(w).contains(QStringLiteral("Milk")));
    for (const QString& item : bufferItems()) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_FALSE(w->PickupTreeProducts().contains(item));
        EXPECT_FALSE(itemComboEntries(w).contains(item));
    }
    saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-offers-after-list-change"));

    // A typed item leaves the drop-down once its line is left.
    w->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* grid = w->grdShoppingListAll();
    const int row = grid->LastEditRow() + 1;
    typeItem(grid, row, QStringLiteral("Apples"));
    clickCell(grid, row + 1, ColQty);
    EXPECT_EQ(rows("select Count(*) from ShoppingListBuffer where ShoppingItem = 'Apples'"), (QStringList{"1"}));
    EXPECT_FALSE(itemComboEntries(w).contains(QStringLiteral("Apples")));

    // Deleted again from the Full List tab, whose category the product tree does not show, it is
    // offered in the drop-down all the same.
    clickNode(w->tvCategory(), QStringLiteral("Food"));   // a super group: an empty product tree
    clickCell(grid, row, ColItem);
    grid->setRow(row);
    boxes.answer(kYes);
    w->DeleteGridLines(1);
    settle();
    EXPECT_TRUE(rows("select ShoppingItem from ShoppingListBuffer where ShoppingItem = 'Apples'").isEmpty());
    EXPECT_TRUE(itemComboEntries(w).contains(QStringLiteral("Apples")));
}

// Closing the list while its category tree shows only the selected groups keeps the selection
// that the category and shop windows share: the filtered tree has no ticks to store.
TEST_F(ShoppingListPickup, ClosingWithTheTreeFilteredKeepsTheStoredSelection)
{
    const SettingsArray keptSelection = gSelectionList;
    auto restore = qScopeGuard([&keptSelection] { gSelectionList = keptSelection; });
    gSelectionList = SettingsArray();
    mduLib::SetProperty(QStringLiteral("SelectionList"), QStringLiteral("'Food','Fresh Food'"), gSelectionList);
    auto stored = [] {
        return mduLib::ParseSelectionList(mduLib::LookupValue(QStringLiteral("SelectionList"), gSelectionList));
    };
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    QTreeWidget* categories = w->tvCategory();
    rightClick(categories->viewport(), categories->visualItemRect(categories->topLevelItem(0)).center());
    choose(7);   // "Show Selected": the ticked groups stored, then only they are shown
    ASSERT_EQ(stored(), (QStringList{"Food", "Fresh Food"}));
    saveGrab(w->parentWidget(), QStringLiteral("shoppinglist-selected-groups"));

    w->cmdClose()->click();
    settle();
    EXPECT_EQ(stored(), (QStringList{"Food", "Fresh Food"}));
    main().close();   // the shutdown writes the user's selection file
    settle();
    SettingsArray file;
    ASSERT_TRUE(mduLib::LoadPropertyFile(gUserFolder + QStringLiteral("SelectionList.ini"), file));
    EXPECT_EQ(mduLib::ParseSelectionList(mduLib::LookupValue(QStringLiteral("SelectionList"), file)),
              (QStringList{"Food", "Fresh Food"}));
}

// Sending marked items from the category or shop window to another list asks to save the changed
// list shown first; Cancel keeps that list shown, and the items go to neither list.
TEST_F(ShoppingListPickup, CancelOnTheLeaveQuestionSendsNothing)
{
    struct Case {
        const char* name;
        int command;
        const char* form;
        const char* record;
    };
    const Case cases[] = {{"category", 5, "frmCategory", "Dairy"}, {"shop", 6, "frmShop", "FreshMart"}};
    frmShoppingList* list = openList();
    ASSERT_NE(list, nullptr);
    list->rtbNotes()->setFocus();
    QTest::keyClicks(list->rtbNotes(), QStringLiteral("Ask first"));
    settle();
    ASSERT_TRUE(list->ListModified());
    const QStringList weekly = bufferItems();
    const QStringList party = storedLines(QStringLiteral("Party"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WindowRegistry::instance().runCommand(1, c.command));
        settle();
        auto* w = qobject_cast<frmRecordFrame*>(WindowRegistry::instance().findForm(QLatin1String(c.form)));
        ASSERT_NE(w, nullptr);
        w->Activate();
        for (int i = 0; i < 3; ++i)
            w->RunNextTrigger();
        w->cboName()->setListIndex(w->cboName()->findText(QLatin1String(c.record)));
        w->sstDetails()->setCurrentIndex(4);
        settle();
        ctlEditGrid* items = w->grdItem();
        ASSERT_FALSE(items->TextMatrix(1, 1).isEmpty());
        items->setFocus();
        clickCell(items, 1, 1);
        if (c.command == 6)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);   // the shop marks by space
        rightClickCell(items, 1, 1);
        int position = -1;
        for (const QString& entry : menuCaptions())
            if (entry.contains(QLatin1String("Party")))
                position = entry.section(QLatin1Char('='), 0, 0).toInt();
        ASSERT_GT(position, 0) << menuCaptions().join(QLatin1Char(' ')).toStdString();
        boxes.clear();
        boxes.answer(kCancel);
        choose(position);
        ASSERT_EQ(boxes.shown().size(), 1) << "the save question of the list shown";
        EXPECT_EQ(list->cboName()->currentText(), QStringLiteral("Weekly"));
        EXPECT_EQ(bufferItems(), weekly) << "nothing added to the list shown";
        EXPECT_EQ(storedLines(QStringLiteral("Party")), party) << "nothing added to the chosen list";
        EXPECT_TRUE(list->ListModified());
    }
}

} // namespace

