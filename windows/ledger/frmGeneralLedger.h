#pragma once

#include "tables/ledger/clsGeneralLedger.h"
#include "tables/ledger/mduJournal.h"
#include "tables/ledger/mduLedgerAccount.h"
#include "tables/ledger/mduLedgerReport.h"
#include "shell/services/mduPopup.h"
#include "windows/ledger/mduJournalRows.h"
#include "windows/frame/frmRecordFrame.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QTreeWidget;

namespace cw {

// The general ledger window: named ledgers, each with its journal of lines parked and posted as
// linked pairs, or (a rule ledger) the list of repeating postings; and the ledger's reports.
//
// The window is the view: the ledger record, the park and post and the rule list are written by
// tables/ledger/mduJournal, each in one transaction.
class frmGeneralLedger : public frmRecordFrame, public FrameRecord, public FrameLines, public FrameTabs,
                         public FrameLayout {
    Q_OBJECT

public:
    // The journal grid's columns and the rule layout's (mduJournalRows reads the grid by them).
    using enum mduJournalRows::JournalCol;
    using enum mduJournalRows::RuleCol;

    explicit frmGeneralLedger(QWidget* parent = nullptr);
    ~frmGeneralLedger() override;

    // --- Called by name ----------------------------------------------------------------------
    Q_INVOKABLE void RefreshCurrentTab() override;
    Q_INVOKABLE void FormPrint();
    Q_INVOKABLE void PopupSubMenuAction(const QString& ActiveBy, int Index);
    Q_INVOKABLE void GridOperation(int Index);
    // The ledger account list of a grid: asked for a file, or written into the one named.
    Q_INVOKABLE bool ExportGLAccount(QObject* ctlGrid);
    Q_INVOKABLE bool WriteGLAccounttoFile(const QString& sFile, QObject* ctlGrid);

    // --- Controls ----------------------------------------------------------------------------
    QPlainTextEdit* txtDescription() const { return m_txtDescription; }
    ctlComboBox* cboType() const { return m_cboType; }
    ctlEditGrid* grdJournal() const { return m_grdJournal; }
    QTreeWidget* tvHistory() const { return m_tvHistory; }

    // --- What the user does, for the controls' handlers and the tests ---------------------------
    bool IsRuleLedger() const;
    bool IsParkFirstLedger() const;
    void ReloadJournalGrid(const QString& sOrderBy);
    // The running balance down the lines and the Save button's Park/Post caption.
    void UpdateRunningBalance();
    void InsertJournalRow();
    void DeleteJournalRow();
    // Defaults of a line: number, date, description, period, account, amount. A row nobody made a
    // line of takes them only as a proposal, when it is `entering` (the person came onto it).
    void FillRowDefaults(int row, bool entering = false);
    // The grid's lines and rules as typed.
    QList<mduJournal::JournalLine> JournalLines() const;
    QList<mduJournal::RuleLine> RuleLines() const;
    // The account of the newest posting with that description (not `exceptAccount`); "" for none.
    QString FindAccountByDescription(const QString& description, const QString& exceptAccount) const;
    qint32 ledgerID() const;

    // --- Reports -------------------------------------------------------------------------------
    void BuildReportTree();
    // The kind of the selected report node; a header moves the selection to its first year.
    mduLedgerReport::Kind GetReportKind();
    // Shows the selected report in grdItem; `order` orders the transaction list only.
    void ShowReport(const QString& order);
    void SortTransactionList(int sortKind);
    // The movement balloon of a Balance Sheet cell: the text it shows, empty when none.
    QString MovementTipText(int row, int col);
    // The budget balloon of an Income & Expenses cell: the text it shows, empty when none.
    QString BudgetTipText(int row, int col);
    // The popup menus of the journal and report grids, built on the row under the mouse.
    QList<mduFormLib::PopupGroup> GridMenu(const QString& control);
    // Sets every budget line named by a report row to the yearly estimate of its account, in the
    // budget window opened on the budget of the report's period.
    void GenerateYearlyBudget();

protected:
    // Delete follows the name box too: a typed name can be deleted, an empty box not.
    void SetEditButtonsEnabled(bool enabled) override;
    clsTableClass* MainTable() override { return &m_ledger; }
    clsDatabase* FrameDatabase() const override;
    QString NameListSql() const override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool SaveRecordCycle() override;
    bool SaveDetails(qint32 key) override;
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    QStringList LinesNotStored() override;
    void DeleteRecord() override;
    void AfterRecordSelected() override;
    void ReloadRecordDetails() override;
    void RefreshButtonClick() override;
    void RunWindowStep(int k) override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    QTreeWidget* SplitTree() const override { return m_tvHistory; }
    ctlEditGrid* SplitGrid() const override { return grdItem(); }
    // A drop moves and widens the report; its columns keep their widths until the next resize.
    void SizeSplitGridColumns(ctlEditGrid*, int) override {}
    void PrepareSummary(const QString& summaryName) override;
    bool SummariesByName() const override { return true; }
    bool RenameSavesRecord() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chosen ledger's journal shown, the Save button reading "&Update".
    void ShowLedgerDetails();
    void buildDetailsTab();
    void buildJournalTab();
    void buildReportTab();
    void wireWindow();
    void SetJournalEditors();
    void SetupJournalGridHeaders();
    void FillJournalGrid(const QString& sOrderBy);
    void FillRuleGrid(const QString& sOrderBy);
    void FillJournalLists();
    // The Transaction column's list: the descriptions of the window's earlier postings.
    void FillDescriptionList();
    void FillTypeList();
    // Whether the current row takes typing; `propose` when the person moved onto it, which fills
    // an empty row's defaults as a proposal (the focus coming back proposes nothing).
    void EnableRowEditing(bool propose);
    void LeaveJournalCell();
    bool AskIncomeDebit() const;
    bool IsIncomeAccount(const QString& name) const;
    // The grid's rows as lines of the ledger, for the frame's comparison with how they were read.
    std::optional<QList<ShownLine>> JournalLinesShown() const;
    // Whether the row holds something the person made: a stored line, or a cell they filled.
    bool RowIsThePersons(int row) const;
    // The rules the rule layout shows and their amounts as shown, and the rule lines a save writes.
    void KeepRulesShown();
    QList<mduJournal::RuleLine> RuleLinesToSave() const;
    void RunDueRules();
    mduLedgerAccount::Context LedgerContext() const;
    void tellUser(const QString& text) const;
    void SetupReportGrid(int columns);
    // Shows the selected report from the event loop, once the Report tab has come to the front,
    // unless a report is shown before then.
    void ShowReportWhenShown();
    // The report's cell balloon for the pointer (`pointerX` twips within the grid) and the
    // mouse buttons held.
    void onReportMouseMove(int button, int pointerX);
    // Column 0 fills a line's defaults, Date and Credit open the calculator; a header sorts.
    void JournalDblClick();
    void ShowGridPopup(const QString& control);
    void SendToAccount(const QString& name);
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;

    clsGeneralLedger m_ledger;

    QPlainTextEdit* m_txtDescription = nullptr;
    ctlComboBox* m_cboType = nullptr;
    ctlEditGrid* m_grdJournal = nullptr;
    QTreeWidget* m_tvHistory = nullptr;

    int m_lastJournalRow = 0;
    // The layout the grid shows: rules or journal lines.
    bool m_ruleLayout = false;
    QPair<int, int> m_tipCell{-1, -1};
    // The tab the last refresh was for: coming to the Report tab from another one shows its
    // report once the tab is shown.
    int m_refreshedTab = -1;
    bool m_reportPending = false;
    bool m_descriptionsRead = false;
    // A ledger was chosen with the Report tab in front: the refresh that follows the choice
    // leaves the report shown.
    bool m_keepReport = false;
    QList<qint32> m_ruleKeysShown;
    QHash<qint32, double> m_ruleAmountsShown;
    // The last save parked the journal's lines, or was to store lines changed: they are read back.
    // A posted journal is shown as read again, and a park-first ledger's lines that no save
    // wrote show the stored journal re-dated to today: neither is read back.
    bool m_readBackLines = false;
    // The lines a post was given, as shown, and the posting it made of each (by grid row): what
    // the read-back holds the postings to.
    QList<mduJournal::JournalLine> m_postedRows;
    QHash<int, qint32> m_postedKeys;
    // What the save of the shown ledger writes beside its row (SaveDetails), and what that did.
    std::function<mduJournal::Result(qint32)> m_detailsWriter;
    mduJournal::Result m_detailsSaved;
};

} // namespace cw
