#pragma once

#include "tables/ledger/clsGLAccount.h"
#include "shell/services/mduPopup.h"
#include "tables/ledger/mduLedgerAccount.h"
#include "windows/frame/frmRecordFrame.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace cw {

// The ledger account window: the chart of accounts, one account at a time with its details,
// balances and budget amounts ("Details"), its postings of a period as an editable grid of
// linked pairs ("Current"), its postings by year and month with a running balance ("History"),
// summaries, a graph and notes.
//
// The window is the view: the account save, the pairs, mirror rows and repeating rules are
// written by tables/ledger/mduLedgerAccount in one transaction over the ledger and accounts files.
class frmGLAccount : public frmRecordFrame, public FrameRecord, public FrameLeaving, public FrameLines,
                     public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    // The posting grid's columns.
    enum PostingCol { ColNo, ColDate, ColPeriod, ColTransaction, ColAmount, ColLinked, ColFrequency, ColNotes, PostingCols };
    // The history grid's columns.
    enum HistoryCol { HColNo, HColDate, HColPeriod, HColTransaction, HColAmount, HColBalance, HColNotes, HistoryCols };

    explicit frmGLAccount(QWidget* parent = nullptr);
    ~frmGLAccount() override;

    // --- Called by name ----------------------------------------------------------------------
    // Shows the account with that key; -1 empties the window for a new account.
    Q_INVOKABLE void ShowGLAccount(qint32 lGLAccountID);
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    Q_INVOKABLE bool ValidateAllFields() override;
    Q_INVOKABLE void RefreshCurrentTab() override;
    Q_INVOKABLE void FormPrint();
    // A command chosen in the posting or history grid's menu (0: dismissed).
    Q_INVOKABLE void PopupSubMenuAction(const QString& ActiveBy, int Index);
    // List files: a grid's rows written as a list (asking for the file), or a list read back into
    // the posting grid as new rows.
    Q_INVOKABLE bool ExportGLAccount(QObject* ctlGrid);
    Q_INVOKABLE bool WriteGLAccounttoFile(const QString& sFile, QObject* ctlGrid);
    Q_INVOKABLE bool ImportGLAccountlist();
    bool LoadGLAccountListFile(const QString& path);

    // --- Controls ----------------------------------------------------------------------------
    QPlainTextEdit* txtDescription() const { return m_txtDescription; }
    QLineEdit* txtAccNumber() const { return m_txtAccNumber; }
    QLineEdit* txtOpeningBalance() const { return m_txtAmount0; }
    ctlComboBox* cboType() const { return m_cboType; }
    ctlComboBox* cboClass() const { return m_cboClass; }
    QLabel* lblTransactionTotal() const { return m_lblTotal; }
    QLabel* lblClosingBalance() const { return m_lblClosing; }
    QLabel* lblBudgetAmount(int i) const { return m_lblBudgetAmount[i]; }
    QLabel* lblBudgetName(int i) const { return m_lblBudgetName[i]; }
    ctlEditGrid* grdGLAccountTransaction() const { return m_grdPosting; }
    QTreeWidget* tvHistory() const { return m_tvHistory; }

    // --- What the user does, for the controls' handlers and the tests ---------------------------
    void ShowBalances();
    void FillPostingGrid();
    void FillHistoryGrid(int sortKey);
    // Insert on the posting grid: an empty row at the current one.
    void InsertPostingRow();
    // The menu's "Row Delete" (always grayed there): the grid row removed after asking; its
    // postings stay in the ledger.
    void DeletePostingRow();
    // The other account proposed for a description typed into a row whose Linked Acc is empty:
    // the one its newest posting of that description went to, else the row above's (on the first
    // row the account's oldest posting's). True when Linked Acc was filled.
    bool SuggestLinkedAccount(int row);
    // The grid's rows as typed.
    QList<mduLedgerAccount::PostingRow> PostingRows() const;
    // Grid row `r` as a posting, its cells read by `text` (what they hold, or what they held when
    // the account was shown).
    mduLedgerAccount::PostingRow PostingRowOf(int r, const std::function<QString(int)>& text) const;
    qint32 accountID() const;
    // The menu of the posting grid (for the row under the mouse, which becomes current) or of the
    // history grid.
    QList<mduFormLib::PopupGroup> GridMenu(const QString& control);
    // "TOTAL..." and "Total..." rows of the posting grid (the letters' case counts).
    bool IsTotalRow(int row) const;
    bool IsTitleTotalRow(int row) const;
    // The account named in the current row's "Linked Acc", shown after the edits are offered for saving.
    void JumpToLinkedAccount();
    // The source balloon of a posting under the mouse (the description column of the posting or
    // history grid): its title and text, both empty when it shows none.
    QPair<QString, QString> SourceTipText(const ctlEditGrid* grid, int row, int col) const;

protected:
    clsTableClass* MainTable() override { return &m_account; }
    clsDatabase* FrameDatabase() const override;
    QString NameListSql() const override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool SaveRecordCycle() override;
    bool SaveDetails(qint32 key) override;
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    bool DetailsChanged() const override { return m_renamed; }
    std::optional<QHash<qint64, QHash<int, QString>>> PostingsShownAsStored(const QList<qint64>& keys) const;
    void DiscardChanges() override;
    bool OpenRecordForUpdate(qint32 key, const QString& name) override;
    void AfterRename() override;
    void DeleteRecord() override;
    void AfterRecordSelected() override;
    void ReloadRecordDetails() override;
    void RunWindowStep(int k) override;
    void FillNameList() override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    void RefreshItemTab() override;
    QTreeWidget* SplitTree() const override { return m_tvHistory; }
    ctlEditGrid* SplitGrid() const override { return grdItem(); }
    // A drop moves and widens the postings; their columns keep their widths until the next resize.
    void SizeSplitGridColumns(ctlEditGrid*, int) override {}
    QString SummarySql(const QString& sql) const override;
    QString SummaryCaptionFor(const QString& description, const QString& sql) const override;
    // The summaries are about the name in the name box, shown or not: an empty box fills them
    // with an empty name, so nothing of the account shown before stays.
    bool SummariesByName() const override { return true; }
    bool RenameSavesRecord() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;

private:
    void buildDetailsTab();
    void buildPostingTab();
    void buildHistoryTab();
    void wireWindow();
    void SetPostingGridHeaders();
    void FillAccountLists();
    void FillPostingGridLists();
    void ShowBudgetAmounts(bool show);
    bool IsBudgetAccount() const;
    // The year and month (0: the whole year) the posting grid shows: today's, or the history node's.
    QPair<int, int> ShownPeriod() const;
    // The account's repeating rules as the posting grid was shown (by description), and the rows
    // a save writes: the ones changed since.
    void ReadRulesShown();
    QList<mduLedgerAccount::PostingRow> PostingRowsToSave() const;
    // Whether the current row takes typing; `propose` when the person moved onto it, which fills
    // an empty row's defaults as a proposal (the focus coming back proposes nothing).
    void EnableRowEditing(bool propose);
    // A row's defaults (date, period, frequency, amount 0). A row nobody made a posting of takes
    // them only as a proposal, when it is `entering` (the person came onto it).
    void InitPostingRow(int row, bool entering = false);
    // The posting rows as lines of the account, for the frame's comparison with how they were read.
    bool IsPostingLine(int row) const;
    void SetLinkedByDescription(int row, const QString& text);
    void RefreshTotals();
    mduLedgerAccount::Context LedgerContext() const;
    void tellUser(const QString& text) const;
    void ShowGridPopup(const QString& control);
    void SendNodeToEditor();
    // The source balloon for the pointer over a grid (`pointerX` twips within it), shown while
    // the user asks for it (`asked`) or the window shows balloons by itself.
    void ShowSourceTip(ctlEditGrid* grid, bool asked, int pointerX);
    // Column 0 fills a row's defaults; Date and Amount open the calculator for bulk entry.
    void PostingGridDblClick();

    clsGLAccount m_account;

    QPlainTextEdit* m_txtDescription = nullptr;
    QLineEdit* m_txtAccNumber = nullptr;
    QLineEdit* m_txtAmount0 = nullptr;
    ctlComboBox* m_cboType = nullptr;
    ctlComboBox* m_cboClass = nullptr;
    QLabel* m_lblTotal = nullptr;
    QLabel* m_lblClosing = nullptr;
    QLabel* m_lblBudget = nullptr;
    QLabel* m_lblBudgetName[5] = {};
    QLabel* m_lblBudgetAmount[5] = {};
    // The balances and budget amounts beside the fields, and the left their frame stands at.
    QList<QWidget*> m_besideFields;
    int m_besideLeft = 4800;
    ctlEditGrid* m_grdPosting = nullptr;
    QTreeWidget* m_tvHistory = nullptr;

    QString m_oneOffName;
    int m_lastPostingRow = 0;
    // A save is taking the cell still being typed, and the row whose other account that proposed.
    bool m_saving = false;
    int m_proposedInSave = 0;
    // Every account's posting total, read at once by one grouped query and again after each write.
    QHash<qint32, double> m_totals;   // the accounts' totals read since the last write
    bool m_totalsRead = false;
    bool m_firstListsFilled = false;
    QHash<QString, double> m_rulesShown;
    // Renamed from the name box, the save that follows not done yet.
    bool m_renamed = false;
    // What the save of the shown account writes beside its row (SaveDetails), and what that did.
    struct DetailsToSave {
        mduLedgerAccount::AccountFields fields;
        QList<mduLedgerAccount::PostingRow> rows;
    };
    std::optional<DetailsToSave> m_detailsToSave;
    mduLedgerAccount::SaveResult m_detailsSaved;
};

} // namespace cw
