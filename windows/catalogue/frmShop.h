/*
 * Declares the record window for a shop, built from the shared record frame and the five hook
 * interfaces it takes beside it. Control comes mostly from the frame, which finds each interface
 * on the window by a run-time cast and calls the overridden hooks to show, clear, put and delete
 * the record. MainTable hands the frame the window's own table object, so both work on the same
 * one. Hooks not overridden here keep the frame's defaults.
 */
#pragma once

#include "tables/catalogue/clsShop.h"
#include "tables/catalogue/mduShop.h"
#include "tables/common/clsqryGeneral.h"
#include "windows/frame/frmRecordFrame.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace cw {

// The shops of the product database: name, description, web site, e-mail, address and notes,
// with the shopping items sold at the shop and their normal prices on the "Shopping Item" tab.
// What it checks and writes is mduShop's.
class frmShop : public frmRecordFrame, public FrameRecord, public FrameLeaving, public FrameLines,
                public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    explicit frmShop(QWidget* parent = nullptr);

    // File > Print has nothing to print here.
    Q_INVOKABLE void FormPrint() {}
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    Q_INVOKABLE bool ValidateAllFields() override;
    Q_INVOKABLE void DeleteSelectedShoppingItem();
    Q_INVOKABLE void AddSelectedShoppingItemToShoppingList();
    Q_INVOKABLE void AddSelectedShoppingItemToPurchase();

    // The shopping-item tab's parts, driven by the window and by tests.
    void FillCategoryTree();
    QString GetCategoryCondition() const;
    void LoadShopItems(const QString& sort, const QString& condition);
    void SetRowSelected(int row, bool selected);
    void ToggleRowSelection();
    bool RowSelected(int row) const;
    QString ItemSort() const { return m_itemSort; }

protected:
    clsTableClass* MainTable() override { return &m_shop; }
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    void RunWindowStep(int k) override;
    bool PutAllFields() override;
    void DeleteRecord() override;
    bool CanDeleteRecord() override;
    // The default is false; with true, record bar value 0 is enough to start a new record.
    bool BarAtNoRecordStartsNew() const override { return true; }
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    void SetEditButtonsEnabled(bool enabled) override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    // Null until the tree has been made, which is also what the default hook answers.
    QTreeWidget* SplitTree() const override { return m_tvCategory; }
    ctlEditGrid* SplitGrid() const override { return grdItem(); }
    // Replaces the default, which sizes column 1 alone.
    void SizeSplitGridColumns(ctlEditGrid* grid, int gridWidth) override;
    void RefreshItemTab() override;
    QStringList PopupItems(const QString& control) override;
    // Takes the place of the default that fills in the record's key. SummaryCaption is still
    // reached through the default SummaryCaptionFor, because SummariesByName stays false for this
    // window.
    QString SummarySql(const QString& sql) const override;
    QString SummaryCaption(const QString& description) const override;
    void PopupAction(const QString& control, int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mduShop::ShopFields fields() const;
    QWidget* fieldControl(mduShop::Field field) const;
    void stampClearTime();
    void sendEmail();
    void openWebsite();
    void markAllRows(bool selected);
    QString selectedNodeKey() const;

    // Built after the frame's constructor has run and destroyed before its destructor, so the
    // frame can use the table only between the two.
    clsShop m_shop;
    clsqryGeneral m_query;
    QString m_itemSort;
    QString m_showAllMark = QStringLiteral("1");

    QLineEdit* m_txtDescription = nullptr;
    QLineEdit* m_txtWebSite = nullptr;
    QLineEdit* m_txteMailAddress = nullptr;
    QLabel* m_lblLastModified = nullptr;
    QLineEdit* m_txtAddress = nullptr;
    QComboBox* m_cboSuburb = nullptr;
    QComboBox* m_cboPostcode = nullptr;
    QLineEdit* m_txtPhoneNo = nullptr;
    QLineEdit* m_txtFaxNo = nullptr;
    QTreeWidget* m_tvCategory = nullptr;
};

} // namespace cw
