#pragma once

#include "tables/common/clsSearchSql.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/common/mduSearchCondition.h"
#include "windows/frame/frmRecordFrame.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace cw {

class ctlComboBox;
class ctlFlexGrid;

// The search window: one window in two modes, shopping items of the product database (mode 1)
// and recipes of the open recipe book (mode 2). Typed words become conditions in the list on the
// first tab; the ticked ones, joined, select from the chosen search source; the finds fill the
// results tab (a tree beside a grid) and the items tab; saved searches are the window's records,
// kept in the SearchSql table of the mode's database. Picked rows go to a shopping list, the open
// purchase or the open recipe. What a condition may be is mduSearchCondition's.
class frmProductSearch : public frmRecordFrame, public FrameRecord, public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    explicit frmProductSearch(QWidget* parent = nullptr);

    Q_INVOKABLE int FormSearchID() const { return m_mode; }
    // A switch to the other mode leaves the search shown first, through the one question of
    // leaving it (its Yes saves it where it belongs); Cancel keeps the mode, the search and all
    // that was typed, and the ReloadData its caller goes on with reloads nothing.
    Q_INVOKABLE void SetSearchID(int iSearchID);
    // Reads the saved searches of the mode's database again, the search shown left first through
    // the one question; Cancel keeps it on screen as typed.
    Q_INVOKABLE void ReloadData();
    // The open recipe book is about to close for another: a recipe search shown is left first,
    // through the one question. False when it was kept (Cancel): the book stays open.
    Q_INVOKABLE bool LeaveBeforeBookChange();
    Q_INVOKABLE void SetNameListSql(const QString& sSql) override;
    Q_INVOKABLE void FormPrint();
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    // The picked rows of the result grid (mode 1) and of the item grid to the shopping list
    // window's list; sent rows leave the grid.
    Q_INVOKABLE void AddSelectedItemToShoppingList();
    Q_INVOKABLE void AddSelectedShoppingItemToShoppingList();
    // The item grid's picks to the open purchase, and a grid's picks to the open recipe.
    Q_INVOKABLE void AddSelectedShoppingItemToPurchase();
    Q_INVOKABLE void AddSelectedShoppingItemToRecipe(const QString& gridName);

    // --- Pieces the window and its tests drive -----------------------------------------------
    void AddSearchEntry(const QString& text, const QString& connector);
    QString BuildSearchCondition();
    void RunSearch();
    QList<mduSearchCondition::Row> ConditionRows() const;
    QString GetSearchSourceTable();
    void SetResultPick(int row, bool pick);
    void SetItemPick(int row, bool pick);
    void SetAllResultPicks(bool pick);
    void SetAllItemPicks(bool pick);
    void ClickTreeNode(QTreeWidgetItem* node);
    void FillItemGrid();

    ctlFlexGrid* grdResult() const { return m_grdResult; }
    QTreeWidget* tvCategory() const { return m_tvCategory; }
    QListWidget* lstSearchHistory() const { return m_lstSearchHistory; }

    static constexpr int kResultPickCol = 2;
    static constexpr int kItemPickCol = 6;

protected:
    clsTableClass* MainTable() override { return &m_searchSql; }
    clsDatabase* FrameDatabase() const override;
    QString SettingsName() const override;
    void FillNameList() override;
    void ShowRecord() override;
    void AfterRecordSelected() override;
    void ClearFields(int iStart) override;
    bool PutAllFields() override;
    // A save of a stored search stamps when it was changed.
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    void DeleteRecord() override;
    void RefreshButtonClick() override;
    int AskSaveBeforeLeaving(const QString& occasion) override;
    void SetEditButtonsEnabled(bool enabled) override;
    QVector<TriggerSlot> TriggerPlan() const override;
    void RunWindowStep(int k) override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    void RefreshCurrentTab() override;
    void RefreshItemTab() override;
    QStringList PopupItems(const QString& control) override;
    QString SummarySql(const QString& sql) const override;
    bool HasSummarySubject() const override { return true; }
    void PopupAction(const QString& control, int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Splitter 0 divides the category tree from the result grid on the results tab.
    void DropSplitter(int index) override;

private:
    void buildSearchTab();
    void buildResultsTab();
    void wireSearchControls();
    void wireGrids();
    void ApplySearchMode();
    void BindDatabases();
    // ReloadData's work, the search shown left first with the question naming `occasion`.
    void reload(const QString& occasion);
    clsDatabase* modeDatabase() const;
    void FillOperatorList();
    void FillConnectorList();
    void FillSearchSourceList();
    void FormatResultGrid();
    void FormatItemGrid();
    void SetResultGridHeaders();
    void ArmResultTriggers();
    void RunProductSearch();
    void RunRecipeSearch();
    void FillResultCategoryTree(const QString& where);
    void FillRecipeSearchTree(const QString& where);
    void FillProductResultGrid(const QString& where, const QString& order);
    void FillRecipeResultGrid(const QString& table, const QString& where, const QString& order);
    QString RecipeQueryForNode() const;
    QString RecipeNodeCondition() const;
    void ShowResultCount(int count);
    void AddConditionIfNew(const QString& condition, const QString& connector);
    void RefreshButtons(bool flag);
    void MarkChanged();
    bool resultPicked() const;
    bool itemPicked() const;
    void sendResultsToPurchase();
    void sendRecipeItemsToPurchase();
    void startDrag(QWidget* grid, const QString& name);
    void showResultBalloon(int shift);
    // The item grid's balloon of the cell under the pointer: the product's last purchase over
    // its name, the last shop over the shop and the last price over the price.
    void showItemBalloon(int shift);
    void sendRecipeToMeal(int index);

    int m_mode = mduSearchCondition::kProducts;
    QString m_rememberedRecipePath;
    // The switch of mode being made was cancelled at its question: the reload that follows it in
    // the same command keeps the search shown. Forgotten once the command is over.
    bool m_switchKept = false;
    QStringList m_refusedConditions;   // of the saved search being shown, named once it shows
    bool m_showAll = true;
    bool m_dragArmed = false;
    bool m_fillingNames = false;   // the name list is being filled (its first choice refreshes the tab)
    qint32 m_lastBalloonProduct = -1;
    mduFormLib::EntryList m_mealLists;   // the meal lists as the recipe menu showed them

    clsSearchSql m_searchSql;
    clsqryGeneral m_query;

    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QTextEdit* m_txtDescription = nullptr;
    ctlComboBox* m_cboSearchSource = nullptr;
    QLabel* m_lblMode = nullptr;
    QComboBox* m_cboCondition = nullptr;
    QComboBox* m_cboSearch = nullptr;
    QRadioButton* m_optPrevious = nullptr;
    QRadioButton* m_optNew = nullptr;
    QPushButton* m_cmdAddSearchCondition = nullptr;
    ctlComboBox* m_cboBoolean = nullptr;
    QListWidget* m_lstSearchHistory = nullptr;
    QTreeWidget* m_tvCategory = nullptr;
    ctlFlexGrid* m_grdResult = nullptr;
};

} // namespace cw
