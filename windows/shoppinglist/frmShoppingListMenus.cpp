// The shopping list window's popup menus and what they run: ordering the list grids, the split
// views of the Pickup List tab, per-line marking and sending, printing and the assistant's steps.

#include "windows/shoppinglist/frmShoppingList.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLib.h"
#include "platform/Printing.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduSendTo.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/shopping/mduShoppingListSave.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw {

namespace {

// The control names that PopupItems and PopupAction compare their argument with. Both must use the
// same constants: a name that matches none of them gets an empty menu in PopupItems and runs
// nothing in PopupAction.
const QString kCategoryTree = QStringLiteral("tvCategory");
const QString kProductTree = QStringLiteral("tvProductPickupList");
const QString kPickupGrid = QStringLiteral("grdShoppingListSelect");
const QString kFullGrid = QStringLiteral("grdShoppingListAll");
const QString kUsageGrid = QStringLiteral("grdUsageHistory");

// Bases of the per-line positions: marking at base + 1, sending at base + 3.
constexpr int kPickupLineBase = 14;
// Equals the number of entries ListGridMenu puts in the full grid's fixed part, 0 to 22, so the
// first per-line entry lands on 23. Adding or removing a fixed entry means changing this base and
// the case numbers in PopupAction together; the pickup grid's 14 follows the same rule.
constexpr int kFullLineBase = 23;

// Normal split: the design's places of the two bars.
constexpr int kNormalSplitLeft = 2100;
constexpr int kNormalSplitTop = 1930;
// Larger than any real window, so a bar given this position is pushed to the far end. Nothing here
// limits it to the window; the raw value goes to SplitPickupPanes.
constexpr int kFarAway = 999999;

} // namespace

// --- Building the menus --------------------------------------------------------------------------

QStringList frmShoppingList::ListGridMenu(ctlEditGrid* grid, bool full, bool categoryColumn)
{
    // A choice comes back to PopupAction as a bare position in this list, so each entry's place
    // matters. Entries that don't apply stay in as empty strings instead of being left out:
    // without Excel, position 18 is blank and "Generate by Average Purchase Period" is still 20.
    QStringList items;
    if (full) {
        items = {QString(),
                 QStringLiteral("Order by shopping item"),
                 QStringLiteral("Order by quantity"),
                 QStringLiteral("Order by shop"),
                 QStringLiteral("Order by normal price"),
                 QStringLiteral("Order by category"),
                 QStringLiteral("Order by location"),
                 QStringLiteral("-"),
                 QStringLiteral("Copy"),
                 QStringLiteral("Delete"),
                 QStringLiteral("Print"),
                 QStringLiteral("Find"),
                 QStringLiteral("-"),
                 QStringLiteral("Set Quantity"),
                 QStringLiteral("Set Normal Price"),
                 QStringLiteral("-"),
                 QStringLiteral("Import Shopping List"),
                 QStringLiteral("Export Shopping List"),
                 mduLib::ClassKeyExists(QStringLiteral("Excel.Sheet\\CurVer"), QString()) ? QStringLiteral("Export to Excel")
                                                                                         : QString(),
                 QStringLiteral("-"),
                 QStringLiteral("Generate by Average Purchase Period"),
                 categoryColumn ? QStringLiteral("-") : QString(),
                 categoryColumn ? QStringLiteral("Send to Category Details") : QString()};
    } else {
        // Fourteen entries, 0 to 13; the closing empty one brings the count up to kPickupLineBase.
        items = {QString(),
                 QStringLiteral("Order by shopping item"),
                 QStringLiteral("Order by shop"),
                 QStringLiteral("Order by normal price"),
                 QStringLiteral("-"),
                 QStringLiteral("Copy"),
                 QStringLiteral("Delete"),
                 QStringLiteral("Print"),
                 QStringLiteral("Find"),
                 QStringLiteral("-"),
                 QStringLiteral("Set Normal Price"),
                 QStringLiteral("-"),
                 QStringLiteral("Import Shopping List"),
                 QString()};
    }
    // Per-line entries are added only when the mouse is on a row below row 0 that has an item
    // name. Elsewhere the menu ends with its fixed part.
    const int row = grid->MouseRow();
    if (row > 0 && !grid->TextMatrix(row, ColItem).isEmpty()) {
        QString itemText = QStringLiteral("Item ") + mduLib::NumberText(row);
        // Appends the marking entries to the list. The send entry below has to land on base + 3,
        // so this call must add exactly two: in the full grid 23 and 24, then the separator at 25
        // and sending at 26.
        mduFormLib::GridRowPopupItems(items, grid, ColItem, m_showAllShoppingItems, itemText);
        // RunLineMenuItem reads the grid's current row, not the mouse position, so the row under
        // the mouse is made current before the choice is made.
        grid->setRow(row);
        m_menuRow = row;
        const QString purchase = mduFormLib::OpenPurchaseNames();
        // Sending is offered only while there is an open purchase to name in the entry.
        if (!purchase.isEmpty())
            items << QStringLiteral("-")
                  << QStringLiteral("Send item") + mduLib::NumberText(row) + QStringLiteral(" to Purchase: ") + purchase;
    }
    // FormPrint picks what to print by keyboard focus, so focusing the grid here makes the menu's
    // Print entry print this grid.
    grid->SetFocus();
    return items;
}

// Builds the entries for the named control; PopupAction later runs the choice by its position in
// the returned list. The two must be changed together.
QStringList frmShoppingList::PopupItems(const QString& control)
{
    if (control == kCategoryTree || control == kProductTree) {
        const bool category = control == kCategoryTree;
        QTreeWidget* tree = category ? m_tvCategory : m_tvProducts;
        const QTreeWidgetItem* node = tree->currentItem();
        // In the product tree, a node without a parent stands for a category, and only there is
        // "Send to Category Details" offered. It depends on the current node, not the one under
        // the mouse.
        const bool categoryNode = !category && node && !node->parent();
        QString showItem;
        if (category)
            showItem = m_tvCategory->property("Checkboxes").toBool() ? QStringLiteral("Show Selected")
                                                                       : QStringLiteral("Show All");
        return {QString(),
                QStringLiteral("Normal Split"),
                QStringLiteral("Maximized Split"),
                QStringLiteral("Minimized Split"),
                QStringLiteral("-"),
                QStringLiteral("Expand All"),
                QStringLiteral("Collapse All"),
                showItem,
                QStringLiteral("-"),
                QStringLiteral("Find"),
                categoryNode ? QStringLiteral("-") : QString(),
                categoryNode ? QStringLiteral("Send to Category Details") : QString(),
                QString()};
    }
    if (control == kPickupGrid)
        return ListGridMenu(m_grdSelect, false, false);
    // The column under the mouse decides, as the menu opens, whether positions 21 and 22 hold the
    // category entry or stay blank.
    if (control == kFullGrid)
        return ListGridMenu(m_grdAll, true, m_grdAll->MouseCol() == ColCategory);
    if (control == kUsageGrid) {
        QStringList items = {QString(), QStringLiteral("Print"), QStringLiteral("Find")};
        // Row data holds the purchase ID that PopupAction passes on for entry 4; a row with zero
        // or less has no purchase to show, so the entry is left out.
        if (grdUsageHistory()->RowData(grdUsageHistory()->Row()) > 0)
            items << QStringLiteral("-") << QStringLiteral("Send to purchase history");
        return items;
    }
    return {};
}

// --- Running a choice ----------------------------------------------------------------------------

void frmShoppingList::SplitArrangement(int left, int top)
{
    SplitPickupPanes(left, top);
}

// Pushes both bars to the far end, the opposite of the category tree's minimized split, which puts
// both at 0.
void frmShoppingList::MaximizeCategoryTree()
{
    SplitArrangement(kFarAway, kFarAway);
}

// Left bar at 99999 and top bar at 0; the minimized split for this tree swaps the two, with left
// at 0 and top at 99999.
void frmShoppingList::MaximizePickupTree()
{
    SplitArrangement(kFarAway / 10, 0);
}

// Menu positions start at 1 and the list at 0, so choice 2 sorts by orders[1], "shop". Choices
// outside 1 to 3 leave the grid as it is.
void frmShoppingList::OrderPickupGrid(int choice)
{
    static const QStringList orders = {QStringLiteral("shoppingitem"), QStringLiteral("shop"), QStringLiteral("normal")};
    if (choice >= 1 && choice <= orders.size())
        FillListGrid(0, orders[choice - 1]);
}

// Works like OrderPickupGrid with six orders, so choice 6 takes orders[5], "ItemLocation". It
// fills grid 1 instead of grid 0 and then recalculates the totals.
void frmShoppingList::OrderFullGrid(int choice)
{
    static const QStringList orders = {QStringLiteral("shoppingitem"), QStringLiteral("qty"),
                                       QStringLiteral("shop"),         QStringLiteral("normal"),
                                       QStringLiteral("category"),     QStringLiteral("ItemLocation")};
    if (choice >= 1 && choice <= orders.size()) {
        FillListGrid(1, orders[choice - 1]);
        RefreshTotals();
    }
}

// Runs an entry of the per-line part, counted from the grid's base: marking is 15 in the pickup
// grid and 24 in the full one, sending 17 and 26. Other positions, such as the separators, do
// nothing, and neither does a row with a blank item name.
void frmShoppingList::RunLineMenuItem(int index, int base, ctlEditGrid* grid)
{
    const QString name = grid->TextMatrix(grid->Row(), ColItem);
    if (name.trimmed().isEmpty())
        return;
    if (index == base + 1) {
        clsProduct products;
        products.SetDatabase(gProductDatabase);
        // A refused write has told itself in the table layer's box, and nothing here says it took.
        (void)products.SetStatusByName(name, m_showAllShoppingItems ? QStringLiteral("B") : QStringLiteral("P"));
    } else if (index == base + 3) {
        SendLineToPurchase(grid);
    }
}

// Stores the grid row first and only then opens the purchase window, so a line that could not be
// stored never reaches a purchase. A line without an item or a shop is passed over silently.
void frmShoppingList::SendLineToPurchase(ctlEditGrid* grid)
{
    const int row = grid->Row();
    if (grid->TextMatrix(row, ColItem).trimmed().isEmpty() || grid->TextMatrix(row, ColShop).trimmed().isEmpty())
        return;
    // Grid number 1 is the full list and 0 the pickup list, the same numbering FillListGrid and
    // DeleteGridLines take.
    SaveGridRowToBuffer(grid == m_grdAll ? 1 : 0, row);
    // The line is sent by its shopping item; a refusal to make it has told itself, and nothing is sent.
    if (!mduShoppingListSave::StoreShoppingItems(*gProductDatabase, m_lessons))
        return;
    QWidget* purchase = WindowRegistry::instance().openForm(QStringLiteral("frmPurchase"));
    if (!purchase)
        return;
    // Called by name, so the compiler checks neither the method nor its parameters: it must be
    // invokable and take six QStrings in this order. The direct connection makes it run before
    // this function returns.
    QMetaObject::invokeMethod(purchase, "AddShoppingItemToPurchase", Qt::DirectConnection,
                              Q_ARG(QString, grid->TextMatrix(row, ColItem)), Q_ARG(QString, grid->TextMatrix(row, ColShop)),
                              Q_ARG(QString, grid->TextMatrix(row, ColQty)), Q_ARG(QString, grid->TextMatrix(row, ColUnit)),
                              Q_ARG(QString, grid->TextMatrix(row, ColNormal)),
                              Q_ARG(QString, grid->TextMatrix(row, ColSpecial)));
}

// Runs the entry at the given position of the menu PopupItems built for this control. Positions of
// separators and blank entries have no case, so they fall through without effect.
void frmShoppingList::PopupAction(const QString& control, int index)
{
    auto invokeOwn = [this](const char* member) { QMetaObject::invokeMethod(this, member, Qt::DirectConnection); };
    // The search runs with m_loadState at 1, and the state is set to 2 afterwards, not to whatever
    // it held before.
    auto findInGrid = [this](ctlEditGrid* grid) {
        m_loadState = 1;
        FindIn(grid);
        m_loadState = 2;
    };
    // Only the full grid's deletion is followed by a recalculation of the totals.
    auto deleteLines = [this](int iGrid) {
        DeleteGridLines(iGrid);
        if (iGrid == 1)
            RefreshTotals();
    };
    auto openCategory = [](const QString& category) {
        if (QWidget* window = WindowRegistry::instance().openForm(QStringLiteral("frmCategory")))
            QMetaObject::invokeMethod(window, "SetCurrentCategory", Qt::DirectConnection, Q_ARG(QString, category));
    };
    if (control == kCategoryTree || control == kProductTree) {
        const bool category = control == kCategoryTree;
        QTreeWidget* tree = category ? m_tvCategory : m_tvProducts;
        switch (index) {
        case 1: SplitArrangement(kNormalSplitLeft, kNormalSplitTop); break;
        case 2: category ? MaximizeCategoryTree() : MaximizePickupTree(); break;
        case 3: SplitArrangement(0, category ? 0 : kFarAway / 10); break;
        case 5: mduLib::ExpandAllTreeNodes(tree, true); break;
        case 6: mduLib::ExpandAllTreeNodes(tree, false); break;
        // Switches the category tree between its two modes. The ticks are saved while the boxes
        // are still shown, because the refill follows; the flag is flipped before FillCategoryTree
        // so that the fill sees the new mode. In the product tree this position is blank and does
        // nothing.
        case 7:
            if (category) {
                if (m_categoryBoxes)
                    mduCartwise::SaveCheckedSelection(m_tvCategory);
                m_categoryBoxes = !m_categoryBoxes;
                FillCategoryTree();
            }
            break;
        case 9: FindIn(tree); break;
        case 11:
            if (!category && tree->currentItem())
                openCategory(tree->currentItem()->text(0));
            break;
        default: break;
        }
        return;
    }
    if (control == kPickupGrid) {
        switch (index) {
        case 1:
        case 2:
        case 3: OrderPickupGrid(index); break;
        case 5: QApplication::clipboard()->setText(m_grdSelect->GetGridClip()); break;
        case 6: deleteLines(0); break;
        case 7: FormPrint(); break;
        case 8: findInGrid(m_grdSelect); break;
        case 10: UseCalculator(m_grdSelect, ColNormal); break;
        case 12: invokeOwn("ImportShoppinglist"); break;
        default:
            // Position 13 is the blank filler and matches neither base + 1 nor base + 3, so
            // letting it through is harmless.
            if (index >= 13)
                RunLineMenuItem(index, kPickupLineBase, m_grdSelect);
            break;
        }
        return;
    }
    if (control == kFullGrid) {
        switch (index) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: OrderFullGrid(index); break;
        case 8: QApplication::clipboard()->setText(m_grdAll->GetGridClip()); break;
        case 9: deleteLines(1); break;
        case 10: FormPrint(); break;
        case 11: findInGrid(m_grdAll); break;
        case 13: UseCalculator(m_grdAll, ColQty); break;
        case 14: UseCalculator(m_grdAll, ColNormal); break;
        case 16: invokeOwn("ImportShoppinglist"); break;
        case 17: ExportShoppinglist(m_grdAll); break;
        case 18: mduFormLib::ExportGridToExcel(m_grdAll, cboName()->currentText()); break;
        case 20: invokeOwn("GenerateShoppingListByPurchaseDays"); break;
        case 22: openCategory(m_grdAll->TextMatrix(m_grdAll->RowSel(), ColCategory)); break;
        default:
            if (index >= kFullLineBase)
                RunLineMenuItem(index, kFullLineBase, m_grdAll);
            break;
        }
        return;
    }
    if (control == kUsageGrid) {
        if (index == 1) {
            FormPrint();
        } else if (index == 2) {
            FindIn(grdUsageHistory());
        } else if (index == 4) {
            // Reads the same current row that PopupItems tested when it decided to offer this
            // entry.
            const qint32 purchaseID = grdUsageHistory()->RowData(grdUsageHistory()->Row());
            if (QWidget* purchase = WindowRegistry::instance().openForm(QStringLiteral("frmPurchase")))
                QMetaObject::invokeMethod(purchase, "ShowPurchaseHistory", Qt::DirectConnection, Q_ARG(qint32, purchaseID));
        }
    }
}

// --- Printing ------------------------------------------------------------------------------------

void frmShoppingList::FormPrint()
{
    // Without a printer, or when no widget of the application has the keyboard focus, nothing is
    // printed and no message is shown here.
    if (!printing().printerInstalled() || !QApplication::focusWidget())
        return;
    // Any other focused control (a tree, the name box, the notes) prints the pickup grid. One
    // attempt: a print that failed or was cancelled in the print dialog is not tried again on
    // another grid, which would ask a second time or print what the user did not choose.
    QWidget* focused = FocusedControl({m_grdSelect, m_grdAll, grdUsageHistory(), grdSummary(), chaGraph()});
    PrintControl(focused ? focused : m_grdSelect);
}

// --- The assistant's steps -----------------------------------------------------------------------

void frmShoppingList::ZibbaAssistance(int iStep)
{
    QWidget* placed = mduFormLib::PlacedWindow(this);
    if (placed)
        placed->showNormal();
    // Closes the window that holds the calculator, not the calculator form itself; when none is
    // found, nothing happens.
    auto closeCalculator = [] {
        if (QWidget* calculator = WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")))
            if (QWidget* host = mduFormLib::PlacedWindow(calculator))
                host->close();
    };
    auto bringForward = [this] {
        WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList"));
        activateWindow();
        setFocus();
    };
    switch (iStep) {
    case 1:
        bringForward();
        sstDetails()->setCurrentIndex(0);
        RunTriggerIfPending(1);
        MaximizeCategoryTree();
        mduLib::ExpandAllTreeNodes(m_tvCategory, true);
        break;
    case 2:
        closeCalculator();
        bringForward();
        sstDetails()->setCurrentIndex(0);
        MaximizePickupTree();
        m_tvProducts->setFocus();
        mduLib::ExpandAllTreeNodes(m_tvProducts, true);
        break;
    case 3:
    case 4:
        bringForward();
        sstDetails()->setCurrentIndex(1);
        // Step 3 has the user fill in quantities and step 4 normal prices; the column is the only
        // difference between them.
        UseCalculator(m_grdAll, iStep == 3 ? ColQty : ColNormal);
        break;
    case 5:
        bringForward();
        closeCalculator();
        sstDetails()->setCurrentIndex(1);
        // click() runs the button's connected slots before it returns, so the purchase window, if
        // there is one, takes the focus last.
        if (cmdNew()->isEnabled())
            cmdNew()->click();
        if (QWidget* purchase = WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")))
            purchase->setFocus();
        break;
    default: break;
    }
}

} // namespace cw
