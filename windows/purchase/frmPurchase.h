#pragma once

#include <optional>

#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/clsPurchase.h"
#include "tables/shopping/mduPurchaseConfirm.h"
#include "tables/shopping/mduShoppingListTotals.h"
#include "windows/frame/frmRecordFrame.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace cw {

class ctlComboBox;
class ctlEditGrid;
class ctlNumericText;
class ctlRichText;

// The purchase window: one shop visit with its header (dates, delivery cost, payment and the
// amount withdrawn), its lines in the work table PurchaseBuffer (tables/shopping) shown by
// grdPurchase, the budget of the period beside the total, and the Save button that adds, updates
// or confirms it. Confirming stores the purchase as "C", takes the withdrawal off the bank account
// and posts the lines to the ledger, all in one transaction (mduPurchaseConfirm); a confirmed
// purchase's lines are locked.
//
// It stands on the record-window frame; in place of New, Refresh and Delete it has Repick, Print
// and Cancel. Other windows call UnconfirmedPurchase, MakePurchase, AddShoppingItemToPurchase
// and ShowPurchaseHistory on it by name.
class frmPurchase : public frmRecordFrame, public FrameRecord, public FrameLeaving, public FrameLines,
                    public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    explicit frmPurchase(QWidget* parent = nullptr);
    ~frmPurchase() override;

    // --- Called by name ----------------------------------------------------------------------
    // True unless the shown purchase is stored confirmed (the name is not consulted).
    Q_INVOKABLE bool UnconfirmedPurchase(const QString& sPurchaseName);
    // Today's purchase from the shopping list's work table: a new one, or the list merged into
    // today's unconfirmed purchase when the user agrees.
    Q_INVOKABLE void MakePurchase(qint32 lShoppingListID, const QString& strShoppingListName);
    Q_INVOKABLE void AddShoppingItemToPurchase(const QString& sProduct, const QString& sShop, const QString& sQty,
                                               const QString& sQtyUnit, const QString& sNormalPrice,
                                               const QString& sSpecialPrice);
    Q_INVOKABLE void ShowPurchaseHistory(qint32 PurchaseID);
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    Q_INVOKABLE void RunDeferredTask(int k) override;
    Q_INVOKABLE void RefreshCurrentTab() override;
    // The window's Activate: the frame's (settings read again), then the tab on show refreshed, so
    // that a budget or a setting changed in another window shows here (the budget, the Save gate,
    // the preview's layout).
    Q_INVOKABLE void Activate();
    // File > Print and the Print button: the focused grid or chart as a picture, else the list.
    Q_INVOKABLE void FormPrint();

    // --- The purchased list (tab 4) -------------------------------------------------------------
    // The layout the window shows: the "Shopping List View" setting.
    QString GetListView() const;
    // The preview emptied and the list template filled in layout `sView`; a missing template is
    // reported with its path and leaves the preview empty.
    void ShowListView(const QString& sView);
    // The layout the preview shows ("" before the first one).
    QString PreviewLayout() const { return m_previewLayout; }
    // The print dialog, then the whole preview (or its selection) once per copy asked for.
    void PrintList();

    // --- The list leaving the program (the popup menus) ------------------------------------------
    // The preview as a document in the export folder, opened on the desktop; when nothing opens
    // it, message 5 in the status bar. False unless a document was opened.
    bool ExportListToWord();
    // The preview's text to a file the user names; false when cancelled or not written.
    bool SaveListToTextFile();
    // The main window's mail with the preview's text, or with it as an attached file.
    void SendListAsText();
    void SendListWithAttachment();
    // The mobile list line written to `sFile`, from the preview or from the line grid, then the
    // file copied to the "Mobile Location" folder (asked for when none is usable); false when the
    // file could not be written.
    bool WriteShoppingListtoMobile(const QString& sFile);
    bool WriteCustomShoppingListtoMobile(const QString& sFile, ctlEditGrid* ctlGrid);
    // The save dialog for the mobile file, starting in `Location`; "" when cancelled.
    QString GetMobileLocation(const QString& Location);

    // --- Controls ----------------------------------------------------------------------------
    QPlainTextEdit* txtDescription() const { return m_txtDescription; }
    QLineEdit* txtPurchaseDate() const { return m_txtPurchaseDate; }
    QLineEdit* txtDeliveryDate() const { return m_txtDeliveryDate; }
    ctlNumericText* txtDeliveryCost() const { return m_txtDeliveryCost; }
    ctlNumericText* txtWithdrawAmt() const { return m_txtWithdrawAmt; }
    ctlComboBox* cboBank() const { return m_cboBank; }
    QListWidget* lstBankAccounts() const { return m_lstBankAccounts; }
    ctlComboBox* cboPayBy() const { return m_cboPayBy; }
    ctlEditGrid* grdPurchase() const { return m_grdPurchase; }
    ctlRichText* rtbPrintPreview() const { return m_rtbPrintPreview; }
    QPushButton* cmdRepick() const { return m_cmdRepick; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QLabel* budgetLabel() const { return m_label1[0]; }
    QLabel* differenceLabel() const { return m_label1[1]; }
    QLabel* lblTotalCost(int i) const { return m_lblTotalCost[i]; }
    QLabel* lblTotalItem(int i) const { return m_lblTotalItem[i]; }

    // --- What the user does, for the handlers and the tests ------------------------------------
    // The Save button's mouse-down: asks, then saves (adds, updates or confirms).
    void PressSave();
    // Cancel: deletes the shown unconfirmed purchase after a question; false when nothing went.
    bool CancelPurchase(bool keepBuffer);
    void Repick();
    // The grid's current line struck or un-struck (Ctrl+click); false when it is no line or the
    // purchase is confirmed.
    bool ToggleLineStrike();
    // The struck lines (two or more) or the selected line deleted after a question.
    void DeletePurchaseLines();
    void FillPurchaseGrid(const QString& orderBy = QString());
    void RefreshPurchaseTotals();
    // The line totals, the item count and the total cost from the purchase's stored lines, after
    // a save: never the figures of a line the disk refused.
    void ShowStoredTotals();
    // The budget of the period type (empty: the "Period Type" setting) for the purchase date.
    void ShowPurchaseBudget(const QString& periodType);
    // Ctrl with a press on the budget label: the next period type's budget.
    void CycleBudgetPeriod();
    // A press on the budget label without Ctrl: the budget window on the period type shown,
    // scrolled to the budget line read.
    void OpenBudgetWindow();
    // Writes grid row `row` back into its work-table row; false when it could not.
    bool UpdatePurchaseLine(int row);
    void SetButtonStates();
    qint32 CurrentPurchaseID();

protected:
    clsTableClass* MainTable() override { return &m_purchase; }
    QString NameListSql() const override;
    void FillNameList() override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool SaveRecordCycle() override;
    void SaveButtonClick() override;
    // Save is taken on the mouse press, not the click: the toolbar's Save presses it so too.
    void PressSaveButton() override { PressSave(); }
    void SetEditButtonsEnabled(bool enabled) override;
    // Enter anywhere in the window, or a key in the line grid, enables Save past the budget gate:
    // the user's own way to confirm a purchase over (or without) a budget.
    void EnableSaveButton();
    void StayedOnShownRecord() override;
    void NameChanged() override;
    // The purchase's caption names its state: "Purchase - <name>(Unconfirmed)".
    void SetCaptionName(const QString& name) override { UpdateCaption(name); }
    void AfterRecordSelected() override;
    // Beyond the bound fields: lines added, struck or deleted, lines that differ from what the
    // grid read, and a bank field the person changed from what the purchase showed.
    bool DetailsChanged() const override;
    // Asked on another name chosen in the list, the question names the purchase shown as its
    // caption does, under its own name.
    int AskSaveBeforeLeaving(const QString& occasion) override;
    // A rename through the name box wrote the stored name: the purchase as read holds it.
    void AfterRename() override;
    // A typed cell is a change: Save reads Update, so the press that takes the cell saves it
    // and leaves confirming to a later press.
    void GridCellEdited(ctlEditGrid* grid) override;
    void GridTypingUndone(ctlEditGrid* grid) override;
    void RunWindowStep(int k) override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDetailsTab();
    // Tab 0 follows the window's width: Frame1 and the budget frame widen, the name and
    // description boxes with them, and the dates and payment frames move to their right.
    void ArrangeDetailsTab();
    void buildLinesTab();
    void buildButtons();
    void placeButtons();
    void wireWindow();
    void SetupPurchaseGrid();
    void RefreshItemTab() override;
    // A summary written with "??" selects by the purchase's ID, one written with "?" by its name;
    // the name goes in as one SQL text whatever quotes it holds.
    QString SummarySql(const QString& sql) const override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;
    bool WriteMobileLine(const QString& sFile, const QString& line);
    // The mobile file copied into the remembered folder, or where the user then picks; the
    // folder picked is remembered.
    bool CopyMobileFile(const QString& sFile);
    // The main window offers mail.
    bool MailUsable() const;
    // The grid's selected line handed to the shopping list window's list `listID`.
    void SendLineToShoppingList(qint32 listID);
    // The calculator on the lines' quantity or normal price column, while the purchase is editable.
    void SetLineColumnByCalculator(int column);
    QString SummaryCaption(const QString& description) const override;
    // The grid filled from the work table; true when a line was struck for leaving the preview.
    bool FillGridFromBuffer(const QString& orderBy);
    // Whether the preview no longer shows grid row `row` that it was rendered with.
    bool PreviewDropped(int row, const QString& previewText) const;
    void FillUnitAndShopLists();

    // Header.
    mduPurchaseConfirm::Header ReadHeader();
    // The shown purchase as read, kept beside the fields once it is on screen: its stored rows and
    // the header as the window then showed it. None while no stored purchase is shown.
    void KeepLoaded();
    void UpdateCaption(const QString& name);
    // "Purchase - <name>(Unconfirmed)", or the window's caption alone for no name.
    QString CaptionFor(const QString& name, bool unconfirmed) const;
    // The window struck, deleted or added lines: "changed" worked out again, and the buttons.
    void LinesEdited();
    // A field's change: the changed flag, then the buttons.
    void MarkChanged();
    void RenameByPurchaseDate();
    void onDateEdited(QLineEdit* box);
    void onDateLeft(QLineEdit* box);
    void ShowLineEditors(bool editable);
    bool PurchaseEditable();
    QString PurchaseStatus(qint32 id);

    // Bank fields.
    void FillBankList();
    void FillBankAccountList();
    void FillPayByList();
    void ResetBankFields();
    void LoadBankFields(qint32 purchaseID);
    void SelectAccountPayBy();
    void SetDefaultWithdrawAmount();
    // A withdraw amount the window chose follows the cost when it changes; one the user typed
    // stays, and the difference it leaves is said before Confirm.
    void FollowCostWithWithdraw(double totalCost);
    // Why the shown purchase cannot be confirmed as it stands, or what Confirm will post beyond
    // its lines; empty when there is nothing to say.
    QString ConfirmNote();
    qint32 selectedBankAccountID() const;
    qint32 selectedPayByID() const;

    // Lines.
    void onGridRowColChange();
    void onGridKey(int& keyCode, int& shift);
    void onGridMouseDown(int button, int shift);
    void onGridMouseUp(int button, int shift);
    void onGridDblClick();
    // The last-purchase balloon of the line cell under the pointer (x in twips within the grid).
    void ShowLineTip(int button, int shift, int x);
    PurchaseLine lineAt(int row) const;
    void putLine(int row, const PurchaseLine& line);
    int lastLineRow() const;
    QString DefaultUnitName();

    // Budget.
    void ShowBudgetDifference();
    void ApplyBudgetControl();

    void onWithdrawLeft();
    void UseCalculatorOn(QObject* box);
    void UseCalendarOn(QLineEdit* box);
    void tellUser(const QString& text) const;
    double moneyOf(const QString& text) const;

    clsPurchase m_purchase;
    PurchaseBuffer m_buffer;

    QPlainTextEdit* m_txtDescription = nullptr;
    QLineEdit* m_txtPurchaseDate = nullptr;
    QLineEdit* m_txtDeliveryDate = nullptr;
    ctlNumericText* m_txtDeliveryCost = nullptr;
    ctlNumericText* m_txtWithdrawAmt = nullptr;
    ctlComboBox* m_cboBank = nullptr;
    QListWidget* m_lstBankAccounts = nullptr;
    ctlComboBox* m_cboPayBy = nullptr;
    QWidget* m_frame1 = nullptr;
    QWidget* m_frame21 = nullptr;
    QWidget* m_frame20 = nullptr;
    QWidget* m_frame31 = nullptr;
    // The dates and payment frames with the controls they hold, moved together by the layout.
    QList<QWidget*> m_rightFrameControls;
    QLabel* m_lblPurchaseDate = nullptr;
    QLabel* m_lblDeliveryDate = nullptr;
    QLabel* m_lblDeliveryCost = nullptr;
    QLabel* m_lblWithdraw = nullptr;
    QLabel* m_label1[4] = {};
    QLabel* m_lblTotalItem[2] = {};
    QLabel* m_lblTotalCost[2] = {};
    ctlEditGrid* m_grdPurchase = nullptr;
    ctlRichText* m_rtbPrintPreview = nullptr;
    QPushButton* m_cmdRepick = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdCancel = nullptr;

    QString m_purchaseDateTag;
    QString m_deliveryDateTag;
    QString m_renamedFrom;      // the stored name of a purchase whose name follows its new date
    QString m_budgetLineName;
    // The grid rows whose last write to the work table failed: the save writes them first, so a
    // line the disk refused is written once it takes writes again. A refill forgets them.
    QSet<int> m_unwrittenRows;
    // A bank field was changed by the person since the purchase was shown.
    bool m_bankEdited = false;
    // Enter or a key in the line grid let the purchase past the budget gate: Save stays enabled
    // for Confirm while nothing is changed.
    bool m_passedGate = false;
    // The purchase shown, saved on the way to another one chosen in the name list (whose name
    // the box reads meanwhile); 0 otherwise.
    qint32 m_leavingID = 0;
    // The status line says the purchase is over its budget: taken back once it is not.
    bool m_budgetNoteShown = false;
    // The budget line of the period shown; none when the period type has none.
    std::optional<mduShoppingListTotals::Budget> m_budget;
    bool m_saveEnabled = false;
    // m_saveEnabled as it was before the typing that first changed the record, put back when
    // that typing is undone before its cell takes it.
    bool m_saveEnabledBeforeTyping = false;
    // The withdraw amount the window put in the box itself; none when the user's own stands.
    std::optional<double> m_defaultWithdraw;
    bool m_keepBuffer = false;
    // The shown purchase as it was read (KeepLoaded): a save writes only what differs from it.
    std::optional<mduPurchaseConfirm::Loaded> m_loaded;
    // The Save button's own press read "C&onfirm": only that press confirms; a save on leaving
    // the purchase stores it as it stands.
    bool m_confirmPress = false;
    // The purchase a shopping list was merged into or stored under a numbered name: Save reads
    // "&Update" until it was saved or another purchase is shown.
    bool m_reviewBeforeConfirm = false;
    int m_previousRow = 0;
    int m_strikeAnchor = 0;
    QString m_previewLayout;
    // The shopping lists the grid's menu offered, by the menu position of each.
    QHash<int, qint32> m_sendToLists;
    // The lines the preview was rendered with (by purchase detail ID) and each item as shown.
    QHash<QString, QString> m_previewItems;
};

} // namespace cw
