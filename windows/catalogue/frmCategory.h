#pragma once

#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsCategorySubGroup.h"
#include "tables/catalogue/clsCategorySuperGroup.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/mduCategory.h"
#include "tables/common/clsqryGeneral.h"
#include "windows/frame/frmRecordFrame.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace cw {

class ctlComboBox;

// The product categories, one at a time: description, sub group (and through it the super group
// and the ledger account it posts to), aisle location per shop, the category list by group and the
// products of the category. What it stores is mduCategory's.
class frmCategory : public frmRecordFrame, public FrameRecord, public FrameLines, public FrameTabs,
                    public FrameLayout {
    Q_OBJECT

public:
    explicit frmCategory(QWidget* parent = nullptr);

    // Opens the window on the category of that name (other windows call it by name).
    Q_INVOKABLE void SetCurrentCategory(const QString& sCategory);
    Q_INVOKABLE void SetNameListSql();
    // The focused grid or the graph on the printer; from any other control the shown category's
    // products (the Shopping Item tab's list), or a box saying there are none to print.
    Q_INVOKABLE void FormPrint();
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    Q_INVOKABLE void PopupSubMenuAction(const QString& ActiveBy, int Index);
    Q_INVOKABLE void AddSelectedShoppingItemToShoppingList();
    Q_INVOKABLE void AddSelectedShoppingItemToPurchase();
    Q_INVOKABLE void AddSelectedShoppingItemToRecipe();

    // Parts the window and tests drive.
    void FillCategoryGroupTree(bool purchasedOnly);
    void SetAllNodesChecked(bool checked);
    // The Details tab laid out for the tab's width.
    void ArrangeDetailsTab();
    void ShowGroupNodeCategories();
    void FillCategoryGrid(const QString& subGroupName);
    void SyncGroupTree();
    void FillItemGrid();
    void SetPick(int row, bool pick);
    void TogglePick();
    void LoadCategoryLocation();
    void ShowSubGroupAccount();
    ctlEditGrid* grdCategory() const { return m_grdCategory; }
    QTreeWidget* tvCategoryGroups() const { return m_tvCategoryGroups; }

protected:
    clsTableClass* MainTable() override { return &m_category; }
    QString NameListSql() const override;
    void FillNameList() override;
    bool LoadSelectedRecord() override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    qint32 NewRecordKey() override;
    bool PutAllFields() override;
    void AfterSave() override;
    bool DetailsChanged() const override;
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    void DeleteRecord() override;
    bool CanDeleteRecord() override;
    void AfterRecordSelected() override;
    void ReloadRecordDetails() override;
    void RunWindowStep(int k) override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    void RefreshItemTab() override;
    QTreeWidget* SplitTree() const override { return m_tvCategoryGroups; }
    ctlEditGrid* SplitGrid() const override { return m_grdCategory; }
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;
    QList<TypeCombo*> TypeAheadBoxes() const override;
    void KeepAtUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mduCategory::CategoryFields fields() const;
    qint32 selectedCategoryID() const;
    qint32 chosenAccount() const;
    void showSubGroup(qint32 subGroupID);
    void showSuperGroupName();
    void setSubGroupEnabled();
    void fillLists();
    void selectCategoryFromGrid();
    void selectCategoryGridRow();
    void onLocationShopSelected();
    void sendPicked(const QString& form);

    clsCategory m_category;
    clsCategorySubGroup m_subGroup;
    clsCategorySuperGroup m_superGroup;
    clsProduct m_product;
    clsqryGeneral m_query;
    qint32 m_newKey = -1;
    bool m_purchasedOnlyOff = false;
    QString m_lastListedCategory;
    bool m_checkBoxes = false;
    // What the shown category's own row, location and account read when they were shown.
    QString m_statusShown;
    QString m_locationShown;
    qint32 m_accountShown = -1;

    QLineEdit* m_txtDescription = nullptr;
    QLabel* m_lblSuperGroup = nullptr;
    ctlComboBox* m_cboSubGroup = nullptr;
    QLabel* m_lblAccount = nullptr;
    ctlComboBox* m_cboGLAccount = nullptr;
    QLabel* m_lblLastModified = nullptr;
    TypeCombo* m_cboCategoryLocation = nullptr;
    TypeCombo* m_cboShop = nullptr;
    QTreeWidget* m_tvCategoryGroups = nullptr;
    ctlEditGrid* m_grdCategory = nullptr;
};

} // namespace cw
