/*
 * Fills and edits the item grid that shows one product's stored purchases, followed by a separator
 * row and its planned purchases. The chosen stock row picks the product in the combo box, and its
 * ID drives two queries: purchases go in first because that step clears the grid, and plans are
 * appended below. Rows are told apart by their cells: a planned row has a date but no price. Each
 * planned row carries its database key as row data, and it is written back when the user moves to
 * another row or the window unloads.
 */
#include "windows/history/frmPurchasedItem.h"
#include "windows/history/frmPurchasedItemParts.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduFormLib.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/shopping/mduFuturePurchase.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace cw {

using namespace purchaseditemparts;

// --- Item history --------------------------------------------------------------------------------

void frmPurchasedItem::RefreshItemTab()
{
    // Pending work and a stale forecast come first because the product list is built from the
    // category tree, which the forecast refills. The stock row's product can be looked up only
    // once that list is filled. If no product ends up chosen, the ID -1 leaves the grid with
    // headers only.
    RunTriggerIfPending(1);
    RefreshStockListIfStale();
    FillItemHistoryList();
    SelectItemOfStockRow();
    if (m_cboItem->currentIndex() < 0)
        FillItemPurchaseRows(-1);
    else
        ShowItemHistory();
}

void frmPurchasedItem::FillItemHistoryList()
{
    const QSignalBlocker block(m_cboItem);
    m_cboItem->Clear();
    // With a sub group selected or an empty tree no query runs, so the list stays empty and the
    // index below becomes -1.
    if (!subGroupSelected() && m_tvCategory->topLevelItemCount() > 0) {
        m_query.FillList(m_cboItem,
                         mduLib::BuildSelectSql(QStringLiteral("qryPurchaseItemTaking"), QString(), GetCategoryCondition(),
                                                QString()),
                         QStringLiteral("Product.ProductID"), QStringLiteral("Product.Name"));
    }
    m_cboItem->setListIndex(m_cboItem->count() > 0 ? 0 : -1);
    const QSignalBlocker blockScroll(m_scllItem);
    m_scllItem->setRange(0, m_cboItem->count());
}

// A blank stock row keeps the product already chosen. A name missing from the list gives index -1,
// which RefreshItemTab shows as an empty grid.
void frmPurchasedItem::SelectItemOfStockRow()
{
    const QString name = m_grdStock->TextMatrix(m_grdStock->Row(), kStockName).trimmed();
    if (name.isEmpty())
        return;
    const QSignalBlocker block(m_cboItem);
    m_cboItem->setListIndex(m_cboItem->findText(name));
}

// The reverse of SelectItemOfStockRow. The search ends at the first blank name, since filled rows
// come first; a product without a stock row leaves the current row as it was.
void frmPurchasedItem::SelectStockRowOfItem()
{
    const QString name = m_cboItem->currentText();
    if (name.isEmpty()) {
        m_grdStock->setRow(1);
        return;
    }
    for (int row = 1; row < m_grdStock->Rows() && !m_grdStock->TextMatrix(row, kStockName).isEmpty(); ++row) {
        if (m_grdStock->TextMatrix(row, kStockName) == name) {
            m_grdStock->setRow(row);
            m_grdStock->setRowSel(row);
            return;
        }
    }
}

void frmPurchasedItem::ShowItemHistory()
{
    const int index = m_cboItem->currentIndex();
    if (index < 0)
        return;
    const qint32 productId = m_cboItem->ItemData(index);
    FillItemPurchaseRows(productId);
    FillFuturePurchaseRows(productId);
    // The scroll bar follows the list here, so its signal is held back while the value is set.
    const QSignalBlocker block(m_scllItem);
    m_scllItem->setValue(index);
}

void frmPurchasedItem::FillItemPurchaseRows(qint32 productId)
{
    ctlEditGrid* grid = grdItem();
    ShowMessage(107);
    grid->Clear();
    grid->SetupColHeaders(purchaseFields(), itemHeaders());
    // The remembered row belonged to the grid's former contents. Left in place, the next row
    // change would try to save whatever row now has that number.
    m_previousItemRow = 0;
    if (productId != -1) {
        m_query.FillGridSeveralCol(grid,
                                   mduLib::BuildSelectSql(QStringLiteral("qryPurchase"), QString(),
                                                          mduLib::SqlCondition(QStringLiteral("Product.ProductID"), productId, false),
                                                          QStringLiteral("PurchaseDate")),
                                   QStringLiteral("Product.ProductID"), purchaseFields(), itemHeaders(), true);
        grid->setTopRow(1);
    }
    mduLib::ShowStatusMessage(QString());
}

int frmPurchasedItem::lastFilledItemRow()
{
    return grdItem()->LastEditRow();
}

void frmPurchasedItem::AddFutureSeparatorRow(int row)
{
    ctlEditGrid* grid = grdItem();
    grid->AddItem(QString(), row);
    // Continues the numbering of the row above: after 7 the separator gets 8.
    grid->setTextMatrix(row, 0, mduLib::NumberText(int(mduLib::OwnNumberOrZero(grid->TextMatrix(row - 1, 0))) + 1));
    grid->setTextMatrix(row, kItemName, kFuturePurchase);
    grid->setTextMatrix(row, kItemShop, QString(50, u'-'));
    // Zero is no plan key. The separator also has no date, so IsFutureRow rejects it and it is
    // neither saved nor deleted.
    grid->setRowData(row, 0);
}

void frmPurchasedItem::FillFuturePurchaseRows(qint32 productId)
{
    ctlEditGrid* grid = grdItem();
    // Plans already bought must be gone before the query below reads them.
    RemoveBoughtPlans();
    ShowMessage(107);
    if (!m_query.ExecuteSQL(mduFuturePurchase::PlannedRowsSql(productId))) {
        mduLib::ShowStatusMessage(QString());
        return;
    }
    // With the last purchase in row 3, the separator goes to row 4 and the first plan to row 5. A
    // product without plans has returned above and gets no separator.
    int row = lastFilledItemRow() + 1;
    AddFutureSeparatorRow(row);
    do {
        ++row;
        if (row >= grid->Rows())
            grid->setRows(grid->Rows() + 5);
        grid->setTextMatrix(row, 0, mduLib::NumberText(row));
        grid->setTextMatrix(row, kItemName, m_query.GetValue(QStringLiteral("Product.Name")).toString());
        // In the user's locale, as the row is read back when it is left: the stored number's own
        // text ("0.5") read so in German was 5, saved at the next change of row.
        grid->setTextMatrix(row, kItemQty,
                            mduLib::NumberText(m_query.GetValue(QStringLiteral("FuturePurchaseItemList.Qty")).toDouble()));
        grid->setTextMatrix(row, kItemUnit, m_query.GetValue(QStringLiteral("QtyUnit.Name")).toString());
        grid->setTextMatrix(row, kItemPrice, QString());
        grid->setTextMatrix(row, kItemDate,
                            vb::ShortDateText(vb::CDate(m_query.GetValue(QStringLiteral("PurchaseDate"))).date()));
        grid->setTextMatrix(row, kItemShop, m_query.GetValue(QStringLiteral("Shop.Name")).toString());
        // The key lets a later save or delete reach this stored plan.
        grid->setRowData(row, m_query.GetValue(QStringLiteral("FuturePurchaseItemListID")).toInt());
    } while (m_query.Move(QStringLiteral("Next")));
    mduLib::ShowStatusMessage(QString());
}

bool frmPurchasedItem::IsFutureRow(int row) const
{
    ctlEditGrid* grid = grdItem();
    if (row < 1 || row >= grid->Rows())
        return false;
    return grid->TextMatrix(row, kItemPrice).isEmpty() && vb::IsDate(grid->TextMatrix(row, kItemDate));
}

void frmPurchasedItem::DoItemGridKey(int keyCode)
{
    ctlEditGrid* grid = grdItem();
    if (keyCode == 46) {
        // Delete acts on RowSel, while Insert below works from Row.
        const int row = grid->RowSel();
        if (IsFutureRow(row))
            DeleteFutureRow(row);
        RefreshButtonsOnChange();
        return;
    }
    if (keyCode != 45)
        return;
    if (grid->Row() >= grid->Rows() - 1)
        grid->setRows(grid->Rows() + 5);
    const int current = grid->Row();
    // A plan can be added only from the last filled row, so new rows always extend the end of the
    // list.
    if (current != lastFilledItemRow() || current <= 0)
        return;
    int row = current;
    // A price marks a purchase, so no plan follows it yet and the separator must come first. From
    // a planned row the new one goes directly below.
    if (!grid->TextMatrix(row, kItemPrice).isEmpty()) {
        ++row;
        AddFutureSeparatorRow(row);
    }
    ++row;
    if (row >= grid->Rows())
        grid->setRows(grid->Rows() + 5);
    // The new row copies the row above (or the last purchase above the separator) a purchase
    // interval later.
    const int source = grid->TextMatrix(row - 1, kItemName) == kFuturePurchase ? row - 2 : row - 1;
    for (int col : {kItemName, kItemQty, kItemUnit, kItemShop})
        grid->setTextMatrix(row, col, grid->TextMatrix(source, col));
    grid->setTextMatrix(row, kItemPrice, QString());
    clsProduct products;
    products.SetDatabase(gProductDatabase);
    const qint32 productId = products.GetIDByName(grid->TextMatrix(row, kItemName));
    QDateTime lastDate;
    qint32 lastShop = 0;
    double lastQty = 0;
    // An unknown product or a history that yields no interval falls back to the default step. With
    // a step of 14, a source dated 1 March gives 15 March.
    int step = productId == -1 ? 0 : mduFormLib::PurchaseHistoryStats(productId, lastDate, QString(), lastShop, lastQty);
    if (step == 0)
        step = mduFuturePurchase::kDefaultPlanStep;
    const QString sourceDate = grid->TextMatrix(source, kItemDate);
    const QDate from = vb::IsDate(sourceDate) ? vb::CDate(sourceDate).date() : today();
    grid->setTextMatrix(row, kItemDate, vb::ShortDateText(from.addDays(step)));
    grid->setRowData(row, -1);
    grid->setRow(row);
    const qint32 key = SaveFutureRow(row);
    // A refused row stays in the grid with -1, and because it becomes the remembered row, leaving
    // it tries the save again.
    grid->setRowData(row, key > 0 ? key : -1);
    grid->LastEditRow();
    m_previousItemRow = row;
    RefreshButtonsOnChange();
}

qint32 frmPurchasedItem::SaveFutureRow(int row)
{
    if (!IsFutureRow(row))
        return 0;
    ctlEditGrid* grid = grdItem();
    mduFuturePurchase::PlannedRow planned;
    // Anything but a positive key is passed as -1, meaning the row has no stored plan yet.
    planned.key = grid->RowData(row) > 0 ? grid->RowData(row) : -1;
    planned.product = grid->TextMatrix(row, kItemName);
    planned.shop = grid->TextMatrix(row, kItemShop);
    // A quantity typed that is no number is never planned as 0: the row is not stored, and the
    // planned purchase keeps the quantity it has. Left blank, it plans none.
    const QString qty = grid->TextMatrix(row, kItemQty).trimmed();
    if (!qty.isEmpty() && !mduLib::ReadNumber(qty, planned.qty)) {
        messages().show({.title = windowTitle(),
                         .text = QStringLiteral("\"%1\" is not a quantity; the planned purchase of %2 keeps the quantity it has.")
                                     .arg(qty, planned.product),
                         .icon = MsgIcon::Exclamation});
        return 0;
    }
    planned.date = vb::CDate(grid->TextMatrix(row, kItemDate));
    const mduFuturePurchase::SaveResult result = mduFuturePurchase::SavePlannedRow(*gProductDatabase, planned);
    if (result != mduFuturePurchase::SaveResult::Saved) {
        // A failed write showed the data layer's box; a refused name is said here.
        if (result != mduFuturePurchase::SaveResult::Failed)
            messages().show({.title = windowTitle(), .text = mduFuturePurchase::RefusalText(result, planned),
                             .icon = MsgIcon::Exclamation});
        return 0;
    }
    grid->setRowData(row, planned.key);
    return planned.key;
}

void frmPurchasedItem::DeleteFutureRow(int row)
{
    ctlEditGrid* grid = grdItem();
    const qint32 key = grid->RowData(row);
    // A failed delete keeps the row on screen. A row never stored has no positive key and is only
    // taken out of the grid.
    if (key > 0 && !mduFuturePurchase::DeletePlannedRow(*gProductDatabase, key))
        return;
    grid->RemoveItem(row);
    if (m_previousItemRow >= grid->Rows())
        m_previousItemRow = 0;
}

void frmPurchasedItem::onItemRowColChange()
{
    ctlEditGrid* grid = grdItem();
    const int current = grid->Row();
    // Moving between columns of one row saves nothing. SaveFutureRow ignores purchases and the
    // separator, so any row left can be passed to it.
    if (m_previousItemRow != current && m_previousItemRow > 0 && m_previousItemRow < grid->Rows())
        SaveFutureRow(m_previousItemRow);
    // Purchases have a price and the separator has no unit, so neither can be edited.
    grid->SetEditableRow(grid->TextMatrix(current, kItemPrice).isEmpty() && !grid->TextMatrix(current, kItemUnit).isEmpty());
    m_previousItemRow = current;
}

void frmPurchasedItem::KeepAtUnload()
{
    // The current row has not been left yet, so no row change has saved its latest edits.
    ctlEditGrid* grid = grdItem();
    if (grid->Row() > 0)
        SaveFutureRow(grid->Row());
}

} // namespace cw
