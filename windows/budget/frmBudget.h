#pragma once

#include "tables/ledger/clsBudget.h"
#include "shell/services/mduPopup.h"
#include "tables/ledger/mduBudgetSave.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/frame/frmRecordFrame.h"

#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;

namespace cw {

// The budget window: one budget per period type, its lines in a grid that converts each line's
// estimate at its own frequency into the budget's one, four or twelve periods, with section,
// subtotal and net totals ("Current"); snapshots of it ("History"), notes, summaries and graphs.
//
// The window is the view: the grid's arithmetic lives in mduBudgetSheet, the save (the budget,
// its lines and a ledger account behind every line, in one ledger transaction) in mduBudgetSave.
class frmBudget : public frmRecordFrame, public FrameRecord, public FrameLines, public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    explicit frmBudget(QWidget* parent = nullptr);
    ~frmBudget() override;

    // --- Called by name ----------------------------------------------------------------------
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    // File > Print: the focused budget, snapshot or summary grid, or the chart; else nothing.
    Q_INVOKABLE void FormPrint();
    Q_INVOKABLE void SetNameListSql(const QString& sSql) override;
    Q_INVOKABLE void RefreshCurrentTab() override;
    // Shows the budget of that period type (trimmed; the window's first budget when no budget
    // has it) and makes the line of that name current.
    Q_INVOKABLE void ShowBudget(const QString& strBudgetPeriod, const QString& BudgetDetailName);
    // Puts a yearly amount on the line of that name (nothing changes when no line has it): its
    // absolute amount as the Estimate, "Yearly" as its frequency, the periods from it.
    Q_INVOKABLE void SetBudgetLine(const QString& sBudgetItem, double dblAmount);
    Q_INVOKABLE void PopupSubMenuAction(const QString& ActiveBy, int Index);
    // Asks for a budget text file (or a foreign one with its mapping file) and reads it into the grid.
    Q_INVOKABLE int ImportBudget();
    // Asks where to write the grid as a budget text file and writes it.
    Q_INVOKABLE int ExportBudget(QObject* cltGrid);
    Q_INVOKABLE bool WriteBudgettoFile(const QString& sFile, QObject* ctlGrid);
    Q_INVOKABLE bool CopyBudgettoFile(const QString& sFile, QObject* ctlGrid);

    // --- Controls ----------------------------------------------------------------------------
    ctlEditGrid* grdBudget() const { return m_grdBudget; }
    QPlainTextEdit* txtDescription() const { return m_txtDescription; }
    ctlComboBox* cboPeriodType() const { return m_cboPeriodType; }
    QLabel* lblAmount(int i) const { return m_lblAmount[i]; }
    QTreeWidget* tvHistory() const { return m_tvHistory; }

    // --- What the user does, for the handlers and the tests -------------------------------------
    // The line the grid entered last, recalculated from its Estimate (every period with `force`
    // or "Auto Budget Line Recalc", else only the empty ones).
    void RecalcLine(bool force);
    // Every line with an Estimate recalculated; with `zero` every line's periods set to 0.
    void RecalcAllLines(bool zero);
    // The totals and the three labels.
    void RefreshTotals();
    void InsertBudgetLine();
    void DeleteBudgetLine();
    void RemoveZeroLines();
    // The grid laid out for a period type's column count (Column + 4).
    void SetupBudgetColumns(int cols);
    // The period types the period box offers: those no other budget uses.
    void FillPeriodTypeList();
    const mduBudgetSheet::Totals& Totals() const { return m_totals; }
    const mduBudgetSave::AccountNumbers& AccountNumbers() const { return m_numbers; }

    // History.
    // A snapshot of the stored budget; its key, or 0 when none was taken.
    qint32 SaveBudgetHistory();
    void FillHistoryTree();
    void ShowHistoryLines();
    void DeleteBudgetHistory(qint32 snapshotID);
    // "Restore This Budget History": the snapshot shown becomes the grid's lines.
    bool RestoreBudgetHistory();
    // "Copy Budget To": the open budget's yearly amounts into the budget at `index` of the list.
    bool CopyBudgetTo(int index);
    // Reads a budget text file or a mapped source into the grid; false (and a box) when refused.
    bool ReadBudgetFile(const QString& path);
    bool ReadMappedBudgetFile(const QString& path);
    static QString BudgetMappingFilePath(const QString& path);
    // The budget grid's menu, as ShowControlPopup shows it (for the tests).
    QList<mduFormLib::PopupGroup> BudgetGridMenu() const;
    QList<mduFormLib::PopupGroup> HistoryGridMenu() const;
    // The actual-figures balloon over a cell: its title and text, or nothing.
    struct ActualsTip {
        QString title;
        QString message;
    };
    std::optional<ActualsTip> ActualsAt(int row, int col) const;

protected:
    // Delete follows the name box too: a typed name can be deleted, an empty box not.
    void SetEditButtonsEnabled(bool enabled) override;
    clsTableClass* MainTable() override { return &m_budget; }
    clsDatabase* FrameDatabase() const override;
    QString NameListSql() const override;
    void FillNameList() override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool SaveRecordCycle() override;
    bool SaveDetails(qint32 key) override;
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    std::optional<QHash<qint64, QHash<int, QString>>> BudgetLinesAsStored(const QList<qint64>& keys) const;
    void DeleteRecord() override;
    void RunWindowStep(int k) override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    void RefreshItemTab() override;
    // The first splitter divides the History tab: the snapshot tree from the snapshot grid.
    QTreeWidget* SplitTree() const override { return m_tvHistory; }
    ctlEditGrid* SplitGrid() const override { return grdItem(); }
    int SplitGridColumnWidth(int gridWidth) const override;
    QString SummarySql(const QString& sql) const override;
    bool SummariesByName() const override { return true; }
    bool RenameSavesRecord() const override { return true; }
    QString SummaryCaptionFor(const QString& description, const QString& sql) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;

private:
    void buildDetailsTab();
    void buildCurrentTab();
    void buildHistoryTab();
    void wireWindow();
    // The grid's named rows as lines of the budget, for the frame's comparison with how they were read.
    std::optional<QList<ShownLine>> BudgetLinesShown() const;
    qint32 selectedBudgetID() const;
    QString periodText() const;
    const mduBudgetSheet::PeriodType* selectedPeriodType() const;
    void layOutForSelectedPeriod();
    void SetupBudgetHeaders();
    void FillFreqTypeList();
    void showTotals();
    void StyleBudgetRows();

    // The grid's events.
    void SetRowEditable();
    bool NormalizeLine(int row);
    void DefaultFreqType(bool force);
    void onRowColChange();
    void onLeaveCell();
    void onGridKeyUp(int keyCode);
    void onGridMouseMove(int shift);
    void ShowGridPopup(const QString& control);
    void JumpToGLAccount();
    void ClearLineAmounts(int row);
    void MoveOffTotalRow();
    bool tellRefused(const QString& path, const QString& problem);
    // The longest item a budget file may give a line.
    int budgetItemLimit() const;
    ctlEditGrid* gridOf(QObject* object) const;
    int firstAmountColOf(const ctlEditGrid* grid) const;

    clsBudget m_budget;
    mduBudgetSave::AccountNumbers m_numbers;
    QList<mduBudgetSheet::PeriodType> m_periodTypes;
    mduBudgetSheet::Totals m_totals;
    int m_previousRow = 0;
    int m_lastTipRow = 0;
    int m_lastTipCol = 0;
    // The stored budget's Status as shown.
    QString m_statusShown;
    // What the save of the shown budget writes beside its row (SaveDetails), and what that did.
    struct LinesToSave {
        mduBudgetSave::Header header;
        QList<mduBudgetSave::Line> lines;
    };
    std::optional<LinesToSave> m_linesToSave;
    std::optional<qint32> m_linesSaved;

    QPlainTextEdit* m_txtDescription = nullptr;
    ctlComboBox* m_cboPeriodType = nullptr;
    QLabel* m_lblAmount[3] = {};
    // The frame of the income, expense and net totals beside the fields with its labels, and
    // the left the frame stands at.
    QList<QWidget*> m_besideFields;
    int m_besideLeft = 5000;
    ctlEditGrid* m_grdBudget = nullptr;
    QTreeWidget* m_tvHistory = nullptr;
};

} // namespace cw
