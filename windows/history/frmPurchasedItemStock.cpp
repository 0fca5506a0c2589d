/*
 * Keeps the purchased item window's stock list up to date and sends its rows to the shopping list
 * or purchase window. A refresh runs in a fixed order: bought plans are deleted, the restock table
 * is rebuilt, the category tree is filled, and the grid is then filled from the tree's current
 * node. Marks live in the grid itself as an "X" in one column, and the send methods read them back
 * row by row. The tree, the grid and the per-row lookups share m_query, so a result must be read
 * before the next lookup runs.
 */
#include "windows/history/frmPurchasedItem.h"
#include "windows/history/frmPurchasedItemParts.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormLib.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "platform/Clock.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsShop.h"
#include "tables/catalogue/mduShop.h"
#include "tables/common/TreeNodeKeys.h"

#include <QEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace cw {

using namespace purchaseditemparts;

// --- The stock list ------------------------------------------------------------------------------

void frmPurchasedItem::RefreshStockList()
{
    if (!gProductDatabase)
        return;
    // While refreshes are deferred, this only records that the list is out of date; a refresh that
    // goes ahead clears the flag. RefreshStockListIfStale later does the postponed work, provided
    // deferring has ended by then.
    m_stockStale = m_deferStock;
    if (m_deferStock)
        return;
    RemoveBoughtPlans();
    mduRestockForecast::RebuildRestockTable(*gProductDatabase, CurrentFilter(), today());
    FillCategoryTree();
    // The tree must be filled first, because the grid takes its category from the current node and
    // stays empty when the tree has no nodes. The empty order keeps the sort already in use.
    FillStockGrid(QString());
}

void frmPurchasedItem::RemoveBoughtPlans()
{
    if (!m_boughtPlansPending || !gProductDatabase)
        return;
    // Cleared before the delete, so one request leads to one attempt. Without a database the
    // method returns earlier and the request stays pending.
    m_boughtPlansPending = false;
    mduRestockForecast::DeleteBoughtFuturePurchases(*gProductDatabase);
}

void frmPurchasedItem::RefreshStockListIfStale()
{
    if (m_stockStale)
        RefreshStockList();
}

void frmPurchasedItem::FillCategoryTree()
{
    const QString sql = mduShop::CategoryTreeSql(mduLib::LookupValue(QStringLiteral("SelectionList"), gSelectionList),
                                                 m_treeMark == QStringLiteral("1"), QStringLiteral("qryPurchaseItemTaking"));
    mduShop::FillCategoryTree(m_query, m_tvCategory, sql, kAllCategories);
}

// True only for a top-level node other than the "all" entry. FillStockGrid loads no rows for such
// a node; the nodes beneath it and the "all" entry do load them.
bool frmPurchasedItem::subGroupSelected() const
{
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    return node && node->text(0) != kAllCategories && !node->parent();
}

// An empty result means no category restriction. Otherwise the category's ID is taken from the end
// of the node's key, not from its visible text.
QString frmPurchasedItem::GetCategoryCondition() const
{
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    if (m_tvCategory->topLevelItemCount() == 0 || !node || node->text(0) == kAllCategories)
        return QString();
    return mduLib::SqlCondition(QStringLiteral("PurchaseItemTaking.CategoryID"),
                                mduFormLib::IdAfterLastColon(TreeNodeKey(node)), false);
}

void frmPurchasedItem::FillStockGrid(const QString& order)
{
    // A given order is remembered, so after a call with "Category.Name" a later call with an empty
    // string still sorts by it. Until one is given, rows sort by product name.
    if (!order.isEmpty())
        m_stockOrder = order;
    const QString sort = m_stockOrder.isEmpty() ? QStringLiteral("Product.Name") : m_stockOrder;
    m_grdStock->Clear();
    m_grdStock->SetupColHeaders(stockFields(), stockHeaders());
    // Returning here leaves cleared rows under fresh headers, and comes before the status message
    // that only the end of the method removes.
    if (m_tvCategory->topLevelItemCount() == 0)
        return;
    ShowMessage(107);
    if (!subGroupSelected()) {
        const QString sql = mduLib::BuildSelectSql(QStringLiteral("qryPurchaseItemTaking"), QString(),
                                                   GetCategoryCondition(), sort);
        m_query.FillGridSeveralCol(m_grdStock, sql, QStringLiteral("PurchaseItemTaking.ProductID"), stockFields(),
                                   stockHeaders(), true);
        m_grdStock->setTopRow(1);
    }
    mduLib::ShowStatusMessage(QString());
}

bool frmPurchasedItem::StockRowMarked(int row) const
{
    return row >= 1 && row < m_grdStock->Rows() && m_grdStock->TextMatrix(row, kStockMark) == QStringLiteral("X");
}

void frmPurchasedItem::SetStockRowMark(int row, bool mark)
{
    // Refuses the header, rows outside the grid and rows with an empty first column.
    // ToggleStockRowMark relies on this, since an out-of-range row reads as unmarked and would
    // otherwise be marked.
    if (row < 1 || row >= m_grdStock->Rows() || m_grdStock->TextMatrix(row, 0).isEmpty())
        return;
    m_grdStock->setTextMatrix(row, kStockMark, mark ? QStringLiteral("X") : QString());
    m_grdStock->SetRowForeColor(row, mark ? SelectedColor() : 0);
}

void frmPurchasedItem::ToggleStockRowMark()
{
    const int row = m_grdStock->Row();
    SetStockRowMark(row, !StockRowMarked(row));
}

// --- Sending -------------------------------------------------------------------------------------

void frmPurchasedItem::ForEachMarkedStockRow(
    bool all, const std::function<void(const QString&, const QString&, const QString&, const QString&, qint32)>& send)
{
    clsShop shops;
    shops.SetDatabase(gProductDatabase);
    // The walk ends at the first row with a blank name, so marked rows below such a gap are not
    // sent, even when all is true.
    for (int row = 1; row < m_grdStock->Rows() && !m_grdStock->TextMatrix(row, kStockName).trimmed().isEmpty(); ++row) {
        if (!all && !StockRowMarked(row))
            continue;
        const qint32 productId = m_grdStock->RowData(row);
        QString shop;
        // A product with no PurchaseItemTaking row is still sent, with no shop and a quantity of
        // 1.
        QString qty = QStringLiteral("1");
        if (m_query.ExecuteSQL(mduLib::BuildSelectSql(QStringLiteral("PurchaseItemTaking"), QString(),
                                                      mduLib::SqlCondition(QStringLiteral("ProductID"), productId, false),
                                                      QString()))) {
            // Shop and quantity are copied out before send is called, because GetProductUnitName,
            // and CategoryNameOfStockRow in the shopping list's callback, run new queries on
            // m_query.
            shop = shops.GetNameByID(m_query.GetValue(QStringLiteral("ShopID")).toInt());
            qty = mduLib::NumberText(m_query.GetValue(QStringLiteral("Qty")).toDouble());
        }
        send(m_grdStock->TextMatrix(row, kStockName), shop, qty, GetProductUnitName(productId), productId);
    }
}

QString frmPurchasedItem::GetProductUnitName(qint32 productId)
{
    if (!m_query.ExecuteSQL(mduLib::BuildSelectSql(QStringLiteral("qryProduct"), QString(),
                                                   mduLib::SqlCondition(QStringLiteral("ProductID"), productId, false),
                                                   QString())))
        return QString();
    return m_query.GetValue(QStringLiteral("QtyUnit.Name")).toString();
}

// The category of the stock row's product, which the shopping list line files and locates by.
QString frmPurchasedItem::CategoryNameOfStockRow(qint32 productId)
{
    if (!m_query.ExecuteSQL(mduLib::BuildSelectSql(QStringLiteral("qryPurchaseItemTaking"), QStringLiteral("Category.Name"),
                                                   mduLib::SqlCondition(QStringLiteral("PurchaseItemTaking.ProductID"),
                                                                        productId, false),
                                                   QString())))
        return QString();
    return m_query.GetValue(QStringLiteral("Category.Name")).toString();
}

void frmPurchasedItem::AddSelectedShoppingItemToShoppingList(bool iForceAdd)
{
    QWidget* list = WindowRegistry::instance().sendTarget(QStringLiteral("frmShoppingList"));
    if (!list)
        return;
    mduLib::BusyPointer busy;
    ForEachMarkedStockRow(iForceAdd, [&](const QString& product, const QString& shop, const QString& qty,
                                         const QString& unit, qint32 productId) {
        // The call is matched by name and argument types at run time, so renaming the receiving
        // method or changing its parameters still compiles but stops the rows arriving.
        QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Q_ARG(QString, product), Q_ARG(QString, shop),
                                  Q_ARG(QString, CategoryNameOfStockRow(productId)), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, unit), Q_ARG(QString, qty));
    });
}

void frmPurchasedItem::AddSelectedShoppingItemToPurchase()
{
    QWidget* purchase = WindowRegistry::instance().sendTarget(QStringLiteral("frmPurchase"));
    if (!purchase)
        return;
    mduLib::BusyPointer busy;
    // Passing false sends marked rows only; unlike the shopping list, this path has no option to
    // send everything.
    ForEachMarkedStockRow(false, [&](const QString& product, const QString& shop, const QString& qty,
                                     const QString& unit, qint32) {
        QMetaObject::invokeMethod(purchase, "AddShoppingItemToPurchase", Q_ARG(QString, product), Q_ARG(QString, shop),
                                  Q_ARG(QString, qty), Q_ARG(QString, unit), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, QStringLiteral("0")));
    });
}

} // namespace cw
