#pragma once

#include "tables/common/clsqryGeneral.h"
#include "tables/shopping/clsPurchasedItemList.h"
#include "tables/shopping/mduRestockForecast.h"
#include "windows/frame/frmRecordFrame.h"

#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QTreeWidget;

namespace cw {

class TypeCombo;
class ctlComboBox;
class ctlEditGrid;

// The purchased item window: named restock lists (PurchasedItemList), each a choice of shop,
// category super group, purchase-history period and required days. Every change of a filter
// rebuilds the restock forecast (mduRestockForecast) and shows it on the "Purchased Item" tab as
// a category tree beside the stock grid; "Item History" shows one product's purchases and its
// planned purchases, which the user adds, edits and deletes there (mduFuturePurchase). Marked
// stock rows go to a shopping list or the open purchase. Period End > Home Goods Taking calls
// SetDefault with a number of months back.
class frmPurchasedItem : public frmRecordFrame, public FrameRecord, public FrameLines, public FrameTabs,
                         public FrameLayout {
    Q_OBJECT

public:
    explicit frmPurchasedItem(QWidget* parent = nullptr);
    ~frmPurchasedItem() override;

    // --- Called by name ----------------------------------------------------------------------
    // Home goods taking: no list chosen, the history period of that ID, the stock tab shown.
    Q_INVOKABLE void SetDefault(int iPeriodKey);
    Q_INVOKABLE void UpdatePurchaseDetails() { RefreshStockList(); }
    Q_INVOKABLE void AddSelectedShoppingItemToShoppingList(bool iForceAdd);
    Q_INVOKABLE void AddSelectedShoppingItemToPurchase();
    // The focused grid or the graph on the printer; from any other control the products due for
    // restocking (the Purchased Item tab's list), or a box saying there are none to print. The
    // shown tab stays.
    Q_INVOKABLE void FormPrint();
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    Q_INVOKABLE void RunDeferredTask(int k) override;
    Q_INVOKABLE void RefreshCurrentTab() override;

    // --- Controls ----------------------------------------------------------------------------
    QPlainTextEdit* txtDescription() const { return m_txtDescription; }
    ctlComboBox* cboPurchaseHistoryPeriod() const { return m_cboPeriod; }
    ctlComboBox* cboPurchaseRequiredDays() const { return m_cboRequiredDays; }
    TypeCombo* cboShop() const { return m_cboShop; }
    TypeCombo* cboCategoryGroup() const { return m_cboGroup; }
    QLabel* lblHistoryPeriod() const { return m_lblDate3; }
    QLabel* lblRequiredDays() const { return m_lblDate2; }
    QTreeWidget* tvCategory() const { return m_tvCategory; }
    ctlEditGrid* grdPurchasedItem() const { return m_grdStock; }
    ctlComboBox* cboItemPurchaseHist() const { return m_cboItem; }
    QScrollBar* scllItem() const { return m_scllItem; }

    // --- What the user does, for the handlers and the tests ----------------------------------
    // The forecast rebuilt for the chosen filters, then the tree and the stock grid refilled.
    void RefreshStockList();
    void RefreshStockListIfStale();
    // Planned purchases bought since the window opened are removed, once, before the forecast or
    // the Item History first reads them.
    void RemoveBoughtPlans();
    void FillCategoryTree();
    // The tree filled again under its mark, the node chosen before chosen again where it is still
    // there (the stock grid and its marks stay); otherwise the grid follows "All Categories".
    void RefillCategoryTreeKeepingNode();
    // The stock grid in that order ("" keeps the order chosen last).
    void FillStockGrid(const QString& order);
    QString StockOrder() const { return m_stockOrder; }
    // The category tree shows every category of the forecast, not only the selection list's.
    bool TreeShowsAll() const { return m_treeMark == QStringLiteral("1"); }
    void ToggleStockRowMark();
    void SetStockRowMark(int row, bool mark);
    bool StockRowMarked(int row) const;
    // The product list of the Item History tab, and one product's purchases and planned purchases.
    void FillItemHistoryList();
    void FillItemPurchaseRows(qint32 productId);
    void FillFuturePurchaseRows(qint32 productId);
    // Insert (45) adds a planned row after the last filled row, Delete (46) removes a planned row.
    void DoItemGridKey(int keyCode);
    bool IsFutureRow(int row) const;
    // Stores a planned row; its key, 0 when nothing was written (not a planned row, or refused).
    qint32 SaveFutureRow(int row);
    // The filter the forecast runs with, as the window shows it.
    mduRestockForecast::Filter CurrentFilter() const;

protected:
    clsTableClass* MainTable() override { return &m_list; }
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool PutAllFields() override;
    // A save of a stored list stamps the day it was changed.
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    void DeleteRecord() override;
    bool CanDeleteRecord() override;
    QVector<TriggerSlot> TriggerPlan() const override;
    void RunWindowStep(int k) override;
    void ApplyWindowSettings() override;
    QList<TypeCombo*> TypeAheadBoxes() const override;
    void SizeTab(int tab) override;
    // Twips the right-hand frames of the details need beyond their design for the period and
    // required-days captions ("Purchase History: After 15 Dec 2024").
    int RightFramesExtra() const;
    void RefreshItemTab() override;
    void KeepAtUnload() override;
    QTreeWidget* SplitTree() const override { return m_tvCategory; }
    ctlEditGrid* SplitGrid() const override { return m_grdStock; }
    int SplitGridColumnWidth(int gridWidth) const override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;
    QString SummarySql(const QString& sql) const override;
    QString SummaryCaption(const QString& description) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDetailsTab();
    void buildStockTab();
    void buildHistoryTab();
    void FillFilterLists();
    void onPeriodChosen();
    void onRequiredDaysChosen();
    void ShowPeriodLabel();
    void ShowRequiredDaysLabel();
    QString GetCategoryCondition() const;
    bool subGroupSelected() const;
    void ShowItemHistory();
    void SelectStockRowOfItem();
    void SelectItemOfStockRow();
    void onItemRowColChange();
    void AddFutureSeparatorRow(int row);
    int lastFilledItemRow();
    void DeleteFutureRow(int row);
    // Sends the marked stock rows (every row with `all`) to `send` as product, shop, quantity, unit.
    void ForEachMarkedStockRow(bool all, const std::function<void(const QString&, const QString&, const QString&,
                                                                   const QString&, qint32)>& send);
    QString GetProductUnitName(qint32 productId);
    QString CategoryNameOfStockRow(qint32 productId);

    clsPurchasedItemList m_list;
    mutable clsqryGeneral m_query;
    QString m_stockOrder;
    QString m_treeMark = QStringLiteral("0");
    // The "Show Category" setting the tree's mark was last taken from.
    std::optional<QString> m_appliedShowCategory;
    bool m_holdRebuild = false;
    // The window's first step shows its lists and first record without the forecast; the stock
    // list it would have built is built by the next step, or as soon as a tab is shown.
    bool m_deferStock = false;
    bool m_stockStale = false;
    bool m_boughtPlansPending = true;
    int m_previousItemRow = 0;

    QPlainTextEdit* m_txtDescription = nullptr;
    QLabel* m_lblLastModified = nullptr;
    ctlComboBox* m_cboPeriod = nullptr;
    ctlComboBox* m_cboRequiredDays = nullptr;
    QLabel* m_lblDate3 = nullptr;
    QLabel* m_lblDate2 = nullptr;
    TypeCombo* m_cboShop = nullptr;
    TypeCombo* m_cboGroup = nullptr;
    QTreeWidget* m_tvCategory = nullptr;
    ctlEditGrid* m_grdStock = nullptr;
    ctlComboBox* m_cboItem = nullptr;
    QScrollBar* m_scllItem = nullptr;
};

} // namespace cw
