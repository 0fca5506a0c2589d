#pragma once

#include "tables/bank/clsBankAccount.h"
#include "tables/bank/mduRegister.h"
#include "tables/bank/mduStatementPeriod.h"
#include "windows/bank/mduBankPopups.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace cw {

class ctlNumericText;

// The bank account window: an account's details, its register of transactions between an
// opening and a closing balance line ("Current"), its statements and their lines ("Statement"),
// and the reconcile that closes the newest statement and posts its total to the ledger.
//
// The window is the view: the work tables, the line rules, the saves, the statements and the
// repeating transactions live in tables/bank. A grid row holds one mduRegister::Line: columns 1 to
// 10 as the line names them, the row data its key.
class frmBankAccount : public frmRecordFrame, public FrameRecord, public FrameLines, public FrameTabs,
                       public FrameLayout {
    Q_OBJECT

public:
    explicit frmBankAccount(QWidget* parent = nullptr);
    ~frmBankAccount() override;

    // --- Called by name ----------------------------------------------------------------------
    Q_INVOKABLE void PopupSubMenuAction(const QString& ActiveBy, int Index);
    // The row clipboard of the register or the statement lines: 1 cut, 4 copy, 5 paste.
    Q_INVOKABLE void GridOperation(QObject* ctlGrid, int Index);
    Q_INVOKABLE void ShowBankAccount(qint32 lBankAccountID);
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    // File > Print: the focused register, statement-line or summary grid, or the chart.
    Q_INVOKABLE void FormPrint();
    Q_INVOKABLE bool ValidateAllFields() override;
    Q_INVOKABLE void RefreshCurrentTab() override;

    // --- Controls ----------------------------------------------------------------------------
    ctlEditGrid* grdBATrans() const { return m_grdBATrans; }
    QTreeWidget* tvStatement() const { return m_tvStatement; }
    QPlainTextEdit* txtDescription() const { return m_txtDescription; }
    TypeCombo* cboAccountNumber() const { return m_cboAccountNumber; }
    TypeCombo* cboAccountType() const { return m_cboAccountType; }
    TypeCombo* cboBank() const { return m_cboBank; }
    TypeCombo* cboGLAccounts() const { return m_cboGLAccounts; }
    QLineEdit* txtOpeningDate() const { return m_txtOpeningDate; }
    ctlNumericText* ctlOpeningBal() const { return m_ctlOpeningBal; }
    ctlComboBox* cboStatementPeriod() const { return m_cboStatementPeriod; }

    // --- What the user does, for the controls' handlers and the tests ---------------------------
    // The account's work table rebuilt, its newest statement made sure of, the register refilled
    // on the Current tab (emptied behind another tab: showing the Current tab builds and fills it).
    void RefreshRegister();
    // The register's work table to be built for the shown account and its newest statement found,
    // the grid left as it is; false when no account is shown. The fill that follows shows the
    // account's first lines before the work table is copied (see FinishRegisterFill).
    bool BuildRegister();
    // A long register shows its first lines at once (more than a maximised window holds) and
    // takes the rest from the event loop a part at a time, the running balance carried on from
    // part to part. Whatever reads or changes the register's lines or its work table (a key, a
    // click or a menu on the grid, sort, find, print, check-in, save) finishes the fill first.
    void FinishRegisterFill();
    bool RegisterFillPending() const { return m_pendingRows.active || (m_registerToBuild > 0 && !m_registerCopyRefused); }
    // The register emptied and its work table left to be built when the Current tab shows.
    void MarkRegisterStale();
    // The lines of the statement selected in the tree (the newest when the tree is empty).
    void LoadStatementLines();
    void FillStatementTree();
    bool IsLatestStatementSelected() const;
    // Insert (45), Delete (46) and Space (32) on the register.
    void HandleRegisterKey(int keyCode, int shift);
    // A printable key typed on a row that takes no typing (the opening and closing lines, the
    // empty rows under them, an older statement's lines): whether it may start an edit, in a new
    // line it made where Insert adds one; elsewhere the status bar says why not.
    bool TypeOnLineWithoutTyping(ctlEditGrid* grid);
    void HandleStatementKey(int keyCode);
    void DeleteRegisterLines();
    void DeleteStatementLines();
    void PickRows(ctlEditGrid* grid, const QString& pick, bool setMode);
    int CountPickedLines(const ctlEditGrid* grid) const;
    void SortRegister(int column);
    void SortStatementLines(int column);
    // The register's current line checked into the newest statement, or its picked lines.
    bool CheckIn();
    // Closes the newest statement: its lines saved, the next statement opened and the total posted.
    bool ReconcileStatement();
    // The line the user leaves takes its rules and goes to the work table, as a row change does.
    void LeaveRow(ctlEditGrid* grid);
    // The grid's lines from the opening line to the closing line.
    QList<mduRegister::Line> GridLines(const ctlEditGrid* grid) const;
    mduBankPopups::GridState PopupState(const ctlEditGrid* grid) const;
    QList<mduFormLib::PopupGroup> GridMenu(const QString& control) const;
    // The window's statement period code ("m1", "d14", or the setting as read).
    QString StatementPeriodCode() const { return m_statementPeriod; }

protected:
    clsTableClass* MainTable() override { return &m_account; }
    clsDatabase* FrameDatabase() const override;
    QString NameListSql() const override;
    void FillNameList() override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool SaveRecordCycle() override;
    // An account is added by its own save (SaveAccount); a stored account's changed columns are
    // written by the frame's save, then its details here, in the same transaction: a new bank
    // name, the ledger link, the statements that follow the opening date, the lines.
    bool PutAllFields() override { return false; }
    bool SaveDetails(qint32 key) override;
    // Beyond the bound fields and the cells typed at: lines added, pasted, cut or removed, and
    // another ledger account.
    bool DetailsChanged() const override;
    void SaveButtonClick() override;
    // Update follows the change; with nothing changed the Save button offers what the tab
    // shown offers (Check In, Reconcile), as it did before the typing.
    void SetEditButtonsEnabled(bool enabled) override;
    void NameChanged() override;
    // A cell written with a new text is a change, and so is a cell still being typed in (the
    // frame's rule): Update is enabled, and every road to a save writes the cell first.
    void GridCellEdited(ctlEditGrid* grid) override;
    void GridTypingUndone(ctlEditGrid* grid) override;
    void DeleteRecord() override;
    bool CanDeleteRecord() override;
    bool RenameSavesRecord() const override { return true; }
    bool OpenRecordForUpdate(qint32 key, const QString& name) override;
    void AfterRecordSelected() override;
    void ReloadRecordDetails() override;
    void RunWindowStep(int k) override;
    void CatchUpDueRepeats();
    void ApplyWindowSettings() override;
    QList<TypeCombo*> TypeAheadBoxes() const override;
    void SizeTab(int tab) override;
    QTreeWidget* SplitTree() const override { return m_tvStatement; }
    ctlEditGrid* SplitGrid() const override { return grdItem(); }
    void SizeSplitGridColumns(ctlEditGrid* grid, int gridWidth) override;
    void RefreshItemTab() override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Line = mduRegister::Line;
    using Buffer = mduRegister::Buffer;

    void buildDetailsTab();
    // The Details tab follows the window's width: the account's boxes widen, the terms, the
    // conditions and the ledger account move right with Frame2.
    void SizeDetailsFrames();
    void buildRegisterTab();
    void buildStatementTab();
    void setupLineGrid(ctlEditGrid* grid, bool withFrequency);
    void setupHeaders(ctlEditGrid* grid);
    void wireWindow();
    void FillAccountLists();
    void FillTransactionEditors();
    // The descriptions the household has used, offered by the register's description cells.
    void FillDescriptionEditor();

    // Grid rows and lines.
    Line lineAt(const ctlEditGrid* grid, int row) const;
    void putLine(ctlEditGrid* grid, int row, const Line& line);
    bool IsTransactionRow(const ctlEditGrid* grid, int row) const;
    // The grid's lines bound to where they are stored, for the frame's read-back.
    void BindRegisterLines(ctlEditGrid* grid, Buffer buffer);
    int closingRow(const ctlEditGrid* grid) const;
    // Whether the grid's row is one a person types into (its editors open there).
    bool RowTakesTyping(const ctlEditGrid* grid, int row) const;
    // Why the line may not be typed over: it is the bank side of a ledger posting; empty else.
    QString mirrorRefusal(const ctlEditGrid* grid, int row) const;
    // The row a new line takes when Insert is pressed on `row`; -1 where it adds none.
    int newLineRow(const ctlEditGrid* grid, int row) const;
    void InsertRegisterLine(int row);
    // A row taken out of a line grid, the rows below moving up, the grid keeping its size.
    void DropRow(ctlEditGrid* grid, int row);
    // A deleted register line leaves the work table and the lines as stored, and its row is emptied.
    void takeOutLine(ctlEditGrid* grid, int row);
    Buffer bufferOf(const ctlEditGrid* grid) const;
    mduRegister::LineContext lineContext(const ctlEditGrid* grid, int row);
    bool ApplyLineDefaults(ctlEditGrid* grid, int row);
    // A date or amount typed into a cell that the line's rules would replace is replaced at once,
    // where the grid says so at the cell.
    void CheckTypedCell(ctlEditGrid* grid, int row, int col);
    void UpdateBufferRow(ctlEditGrid* grid, int row);
    void PickRow(ctlEditGrid* grid, int row, const QString& pick, bool setMode);
    void onRowColChange(ctlEditGrid* grid);
    void onGridDblClick(ctlEditGrid* grid);
    // A click in the number column picks the line or takes its pick away, as Space does: a press
    // and a release of the left button on one row's number. A double click toggles once.
    void onNumberPress(ctlEditGrid* grid, int button);
    void onNumberRelease(ctlEditGrid* grid, int button);
    void toggleClickedLine(ctlEditGrid* grid, int row);
    ctlEditGrid* m_numberPressGrid = nullptr;
    int m_numberPressRow = 0;
    bool m_numberReleaseOfDoubleClick = false;
    // The current row becomes the row where the selection ends, and the selection that row alone.
    static void collapseSelection(ctlEditGrid* grid);
    void ShowBankPopupMenu(const QString& control);
    static mduLedgerWindow::LineBounds lineBounds();

    // Fill and balances. A fill shows the running balance with the lines (picked lines in the
    // selection colour when markPicked); ShowRunningBalance sums it again over the grid's rows
    // after the user changed one.
    void FillTransactionGrid(ctlEditGrid* grid, const QString& order, qint32 statementID, bool markPicked);
    // The lines from `from` on (at most `count`) written under the rows before them with their
    // running balance on from `balance`, which then holds the balance after the last of them.
    void putLines(ctlEditGrid* grid, const QList<Line>& lines, int from, int count, double& balance, bool markPicked);
    // The closing line under the lines and the fill's last steps.
    void endFill(ctlEditGrid* grid, qint32 statementID, int lineCount, double balance);
    // One part of a register fill under way; false once the register is whole.
    bool stepRegisterFill();
    void cancelRegisterFill();
    // The register's work table copied now when its copy was put off; false while the disk
    // refuses it (it stays to be copied).
    bool buildPendingWorkTable();
    // The pay-by method a new line takes: the account's newest line's, looked up when first asked.
    const QString& defaultPayBy();
    void ShowOpeningBalanceLine(ctlEditGrid* grid, qint32 statementID);
    void ShowClosingBalanceLine(ctlEditGrid* grid, qint32 statementID, int row);
    void ShowRunningBalance(ctlEditGrid* grid, bool markPicked);
    void SyncClosingDate();
    // The date of the open statement's closing line, given the opening line's date text.
    QString OpenStatementClosingDate(QString opening);

    // Statements.
    qint32 accountID() const;
    qint32 selectedStatementID() const;
    qint32 newestStatementID() const;
    mduStatementPeriod::Step statementStep();
    QDate AddStatementPeriod(QString& dateText);
    qint32 GetLatestStatement();

    // Buttons.
    void SetSaveCaptionCheckIn();
    void SetSaveCaptionReconcile();
    void SetSaveCaptionUpdate();
    // The lines of both grids written for the account, in the save's transaction.
    bool SaveLines(qint32 key, qint32 newestStatement);
    // A new account with its lines, in one transaction; its key, nothing when it was not stored.
    std::optional<qint32> SaveNewAccount();
    // The line another window changed since the grid read it, told in a box; the reason a line
    // stopped the save in the status bar.
    void showLineSaveProblem();
    // The bank the bank box names: its key, -1 for a name no bank has yet, nothing when empty.
    std::optional<QVariant> ShownBankID() const;
    // A bank the save of `account` added under the name typed is listed with its key, so the box
    // shows the account's bank as the household holds it.
    void ListSavedBank(qint32 account);
    qint32 ChosenLedgerAccount() const;
    void UseFieldHelper(int index);
    void ChooseAccountTypeIfNone();
    void ChooseStatementPeriodIfNone();
    void showStatus(const QString& text) const;
    void tellUser(const QString& text) const;

    clsBankAccount m_account;

    QPlainTextEdit* m_txtDescription = nullptr;
    QPlainTextEdit* m_txtConditions = nullptr;
    TypeCombo* m_cboAccountNumber = nullptr;
    TypeCombo* m_cboAccountType = nullptr;
    TypeCombo* m_cboBank = nullptr;
    TypeCombo* m_cboGLAccounts = nullptr;
    QLineEdit* m_txtOpeningDate = nullptr;
    ctlNumericText* m_ctlOpeningBal = nullptr;
    ctlNumericText* m_ctlBankFee = nullptr;
    ctlNumericText* m_ctlInterestRate = nullptr;
    // Each terms box's text as the account was shown or saved, and the value stored behind it:
    // a box shows two decimals, so a box left as shown keeps the stored value (a fee of 3.755
    // shows as 3.76 and is not rewritten as 3.76 by a save of something else).
    struct ShownTerm {
        QString text;
        double stored = 0;
    };
    ShownTerm m_shownTerms[3];
    ctlNumericText* TermsBox(int i) const;
    void RememberShownTerms(const double stored[3]);
    // The value of terms box i for a save: the stored value while the box shows it unchanged.
    double TermValue(int i) const;
    ctlComboBox* m_cboStatementPeriod = nullptr;
    QLabel* m_label3[10] = {};
    QLabel* m_lblPeriod = nullptr;
    QLabel* m_lblConditions = nullptr;
    ctlEditGrid* m_grdBATrans = nullptr;
    QTreeWidget* m_tvStatement = nullptr;

    QString m_statementPeriod;
    QString m_firstPeriodCode;
    QString m_registerOrder;
    QString m_statementOrder;
    QString m_defaultPayBy;
    QString m_payByOneName;        // the name of pay-by method 1, the household's default
    QString m_oneOffName;
    qint32 m_currentStatement = 0;
    bool m_descriptionsFilled = false;   // FillDescriptionEditor has run (the window's second step)
    bool m_registerStale = true;   // the register's work table is not the shown account's yet
    qint32 m_registerToBuild = 0;  // the account whose register work table is still to be copied
    // The copy of the register's work table was refused since the register was last shown (the
    // disk full): its lines are read from the account itself until it is shown again.
    bool m_registerCopyRefused = false;
    qint32 m_payByAccount = 0;     // the account whose newest pay-by is still to be looked up
    // The register's lines still to come of a fill under way.
    struct PendingRows {
        bool active = false;
        bool readRest = false;     // the lines after those shown are still to be read
        QList<Line> lines;         // from the register's first line on
        int shown = 0;             // lines in the grid
        double balance = 0;        // the running balance after the last line in the grid
        bool markPicked = false;
        qint32 statementID = 0;
    };
    PendingRows m_pendingRows;
    QTimer* m_fillTimer = nullptr;
    int m_lastRegisterRow = 0;
    int m_lastStatementRow = 0;
    // The grid whose line the user changed last, written last by a save (none: the register).
    ctlEditGrid* m_lastEditedGrid = nullptr;
    ctlEditGrid* m_lastEditedBeforeTyping = nullptr;
    // The signed balances of each grid's two balance lines, so a mark that a text loses never
    // turns a debit into a credit.
    double m_registerOpening = 0;
    double m_statementOpening = 0;
    double m_registerClosing = 0;
    double m_statementClosing = 0;
    // Each grid's lines as it read them from their stored transactions, by key: a save writes
    // only what differs from these, where the transaction still holds them (another window may
    // have stored the line since). Taken by the fill that follows a build of the work table.
    QHash<qint32, Line> m_registerAsRead;
    QHash<qint32, Line> m_statementAsRead;
    bool m_takeRegisterAsRead = false;
    bool m_takeStatementAsRead = false;
    // The ledger account linked when the account was shown or saved (0: none).
    qint32 m_shownLink = 0;
    // What the last save of the lines found: the line another window changed meanwhile.
    // What the Save button's press saves: the account, or a check-in or reconcile, each through
    // the frame's save and read-back.
    enum class SavePress { Update, CheckIn, Reconcile };
    SavePress m_savePress = SavePress::Update;
    mduRegister::SaveResult m_lineSave;
    const ctlEditGrid* m_lineSaveGrid = nullptr;
};

} // namespace cw
