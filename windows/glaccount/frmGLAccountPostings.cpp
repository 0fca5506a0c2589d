// The ledger account window's grids: the postings of the period shown, typed and defaulted, and
// the history of a year or month with its running balance.

#include "windows/glaccount/frmGLAccount.h"
#include "windows/glaccount/GLAccountGrids.h"

#include "controls/FigureColumns.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "controls/CBalloonToolTip.h"
#include "shell/services/mduBalloons.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduStatus.h"
#include "tables/ledger/mduAccountPostings.h"
#include "tables/ledger/mduGLAccount.h"
#include "tables/ledger/mduLedger.h"
#include "tables/ledger/mduLedgerLists.h"
#include "lib/TextFileIo.h"
#include "windows/ledgershared/mduLedgerList.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QChartView>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>

namespace cw {

using namespace glAccountGrids;

// --- The grids -----------------------------------------------------------------------------------

QPair<int, int> frmGLAccount::ShownPeriod() const
{
    int month = today().month();
    int year = today().year();
    if (sstDetails()->tabText(1) != kCurrent) {
        if (const QTreeWidgetItem* node = m_tvHistory->currentItem()) {
            const QString key = node->data(0, Qt::UserRole).toString();
            year = key.left(4).toInt();
            month = key.contains(QLatin1String("Year")) ? 0 : mduFormLib::IdAfterLastColon(key);
        }
    }
    return {year, month};
}

void frmGLAccount::FillPostingGrid()
{
    m_grdPosting->Clear();
    SetPostingGridHeaders();
    if (accountID() <= 0 || !gLedgerDatabase)
        return;
    const QStringList fields = {QString(),
                                QStringLiteral("GLAccountTransaction.TransactionDate"),
                                QStringLiteral("GLAccountTransaction.GLPeriodID"),
                                QStringLiteral("GLAccountTransaction.Description"),
                                QStringLiteral("GLAccountTransaction.Amount"),
                                QStringLiteral("GLAccount.Name"),
                                QStringLiteral("PeriodType.Name"),
                                QStringLiteral("GLAccountTransaction.Notes")};
    const auto [year, month] = ShownPeriod();
    mduAccountPostings::FillPostings(*gLedgerDatabase, m_grdPosting, accountID(), year, month,
                                     {fields, postingHeaders(), QStringLiteral(",,0,,Currency,0")});
    m_grdPosting->setTopRow(1);
    ReadRulesShown();
}

void frmGLAccount::ReadRulesShown()
{
    m_rulesShown.clear();
    const qint32 id = accountID();
    if (id <= 0 || !gLedgerDatabase)
        return;
    m_rulesShown = mduAccountPostings::RuleAmountsByDescription(*gLedgerDatabase, id);
}

QList<mduLedgerAccount::PostingRow> frmGLAccount::PostingRowsToSave() const
{
    // Lines added, pasted or taken out: every row, as the grid shows it. Otherwise a stored row
    // nobody typed in keeps its pair and its rule as stored (another window may have saved them
    // since), and a row typed in writes its rule only where it still holds what was shown.
    QList<mduLedgerAccount::PostingRow> rows;
    const bool linesChanged = LinesChanged();
    for (mduLedgerAccount::PostingRow row : PostingRows()) {
        if (!linesChanged && row.key > 0 && !LineChanged(m_grdPosting, row.row))
            continue;
        if (!linesChanged && row.key > 0) {
            // A stored line writes the columns typed in it (or set by what was typed): one another
            // window stored since, and nobody changed here, keeps that window's value.
            static const std::pair<int, mduPosting::Column> kColumns[] = {
                {ColDate, mduPosting::Date},         {ColPeriod, mduPosting::Period},
                {ColTransaction, mduPosting::Description}, {ColAmount, mduPosting::Amount},
                {ColLinked, mduPosting::Account},    {ColFrequency, mduPosting::Frequency},
                {ColNotes, mduPosting::Notes}};
            row.changedColumns = 0;
            for (const auto& [col, column] : kColumns)
                if (CellChanged(m_grdPosting, row.row, col))
                    row.changedColumns |= column;
            row.shown = std::make_shared<const mduLedgerAccount::PostingRow>(
                PostingRowOf(row.row, [this, r = row.row](int col) { return CellShownText(m_grdPosting, r, col); }));
        }
        const QString description = row.description.trimmed();
        row.ruleShownKnown = true;
        if (m_rulesShown.contains(description))
            row.ruleShown = m_rulesShown.value(description);
        rows.append(row);
    }
    return rows;
}

void frmGLAccount::FillHistoryGrid(int sortKey)
{
    if (m_tvHistory->topLevelItemCount() == 0)
        return;
    ctlEditGrid* grid = grdItem();
    grid->Clear();
    grid->SetupColHeaders(historyHeaders(), historyHeaders());
    const qint32 id = accountID();
    const QTreeWidgetItem* node = m_tvHistory->currentItem();
    if (id <= 0 || !node || !gLedgerDatabase)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    const int year = key.left(4).toInt();
    const int month = key.contains(QLatin1String("Year")) ? 0 : mduFormLib::IdAfterLastColon(key);
    const mduLedgerAccount::HistoryOrder order = sortKey == 2   ? mduLedgerAccount::HistoryOrder::Description
                                                 : sortKey == 3 ? mduLedgerAccount::HistoryOrder::Amount
                                                                : mduLedgerAccount::HistoryOrder::Date;
    // The running balance comes from the amounts as read, each money text made once: reading the
    // grid's texts back took a quarter of showing a busy account's year.
    const QList<mduLedgerAccount::HistoryRow> rows =
        mduLedgerAccount::HistoryRows(*gLedgerDatabase, id, year, month, order, moneyOf(m_txtAmount0->text()));
    if (rows.isEmpty()) {
        grid->setTopRow(1);
        return;
    }
    mduLib::BusyPointer busy;
    grid->setRedraw(false);
    // Rows come in steps of 20, the new ones of the standard height, as every grid fill makes them.
    const int before = grid->Rows();
    int wanted = before;
    while (rows.size() > wanted - 1)
        wanted += 20;
    if (wanted != before) {
        grid->setRows(wanted);
        grid->SetRowHeight(0, before);
    }
    const QString format = QStringLiteral("$0.00");
    for (int i = 0; i < rows.size(); ++i) {
        const mduLedgerAccount::HistoryRow& row = rows[i];
        const int r = i + 1;
        grid->setTextMatrix(r, HColNo, mduLib::NumberText(r));
        grid->setTextMatrix(r, HColDate, row.dateText);
        grid->setTextMatrix(r, HColPeriod, row.periodText);
        grid->setTextMatrix(r, HColTransaction, row.description);
        grid->setTextMatrix(r, HColAmount, mduConstant::FormatValue(row.amount, format));
        grid->setTextMatrix(r, HColBalance, mduConstant::FormatValue(row.balance, format));
        grid->setTextMatrix(r, HColNotes, row.notes);
        grid->setRowData(r, row.key);
    }
    grid->setRedraw(true);
    grid->setTopRow(1);
}

void frmGLAccount::InitPostingRow(int row, bool entering)
{
    ctlEditGrid* g = m_grdPosting;
    if (row < 1 || row >= g->Rows())
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    // A row nobody made a posting of takes the defaults only as a proposal while the person is on
    // it: no posting and no change until they type into it, and left untouched it is empty again.
    bool empty = g->RowData(row) <= 0;
    for (int c = ColDate; c < g->Cols() && empty; ++c)
        empty = g->TextMatrix(row, c).trimmed().isEmpty() && !g->CellChosen(row, c);
    const bool proposal = g->RowProposed(row) || empty;
    if (proposal && !entering) {
        m_loadState = state;
        return;
    }
    // A cell the person emptied stays empty: the defaults fill only what nobody touched.
    g->setTextMatrix(row, ColNo, mduLib::NumberText(row));
    if (!vb::IsDate(g->TextMatrix(row, ColDate).trimmed()) && !g->CellChosen(row, ColDate))
        g->setTextMatrix(row, ColDate, vb::ShortDateText(today()));
    if (g->TextMatrix(row, ColPeriod).trimmed().isEmpty() && !g->CellChosen(row, ColPeriod))
        g->setTextMatrix(row, ColPeriod, mduLib::NumberText(mduCartwise::FiscalMonth(today().month())));
    if (g->TextMatrix(row, ColFrequency).trimmed().isEmpty() && !g->CellChosen(row, ColFrequency))
        g->setTextMatrix(row, ColFrequency, m_oneOffName);
    double ignored = 0;
    if (!vb::TryParseNumber(g->TextMatrix(row, ColAmount).trimmed(), ignored)
        && moneyOf(g->TextMatrix(row, ColAmount)) == 0 && !g->CellChosen(row, ColAmount))
        g->setTextMatrix(row, ColAmount, QStringLiteral("0"));
    if (proposal)
        g->ProposeRow(row);
    m_loadState = state;
}

bool frmGLAccount::IsPostingLine(int row) const
{
    // A stored posting, or a row the person typed something into; a total row is worked out.
    if (IsTotalRow(row) || IsTitleTotalRow(row))
        return false;
    if (m_grdPosting->RowData(row) > 0)
        return true;
    for (int c = ColDate; c < m_grdPosting->Cols(); ++c)
        if (!m_grdPosting->TextMatrix(row, c).trimmed().isEmpty())
            return true;
    return false;
}

void frmGLAccount::PostingGridDblClick()
{
    if (m_grdPosting->MouseRow() < 1)
        return;
    const int row = mduLedgerWindow::CollapseToOneRow(*m_grdPosting);
    switch (m_grdPosting->MouseCol()) {
    case ColNo:
        if (!m_grdPosting->TextMatrix(row, ColNo).isEmpty())
            InitPostingRow(row, true);
        break;
    case ColDate:
    case ColAmount:
        // A total row is worked out, never typed.
        if (!IsTotalRow(row) && !IsTitleTotalRow(row))
            mduLedgerWindow::UseBulkCalculator(m_grdPosting, m_grdPosting->MouseCol());
        break;
    default:
        break;
    }
}

void frmGLAccount::EnableRowEditing(bool propose)
{
    const int row = m_grdPosting->Row();
    // A row is typed into once the row above it is a whole posting (the header row counts as one).
    const bool may = m_grdPosting->isEnabled() && row > 0
                     && !m_grdPosting->TextMatrix(row - 1, ColTransaction).trimmed().isEmpty()
                     && !m_grdPosting->TextMatrix(row - 1, ColLinked).trimmed().isEmpty();
    // The defaults a row takes as it is entered are no change of the account: what the user
    // types into the row is (the frame's rule for every grid), and a click changes nothing. Only
    // a move onto the row proposes them, not the focus coming back.
    if (may && LoadState() == 2 && propose)
        InitPostingRow(row, true);
    m_grdPosting->SetEditableRow(may);
}

void frmGLAccount::InsertPostingRow()
{
    const int row = m_grdPosting->Row();
    if (row < 1 || (row > 1 && m_grdPosting->TextMatrix(row - 1, ColNo).isEmpty())
        || m_grdPosting->TextMatrix(row - 1, ColTransaction) == QLatin1String("TOTAL"))
        return;
    // A blank row with the defaults of a new posting, the window's proposal until the person types
    // into it: a copy of the posting it was inserted at stood there once, under that posting's key.
    m_grdPosting->InsertOneLine(0);
    m_grdPosting->setRowData(row, 0);
    m_grdPosting->ResetLineNumber();
    InitPostingRow(row, true);
    UpdateRecordChanged();
}

void frmGLAccount::DeletePostingRow()
{
    const int row = m_grdPosting->Row();
    if (row < 1 || row >= m_grdPosting->Rows())
        return;
    if (!mduLedgerWindow::AskDeleteGridRow(m_grdPosting->TextMatrix(row, ColTransaction)))
        return;
    // Only the grid's row goes: its postings stay in the ledger and show at the next fill.
    m_grdPosting->RemoveItem(row);
    m_grdPosting->ResetLineNumber();
    UpdateRecordChanged();
}

bool frmGLAccount::SuggestLinkedAccount(int row)
{
    if (row < 1 || row >= m_grdPosting->Rows() || !gLedgerDatabase)
        return false;
    const QString text = m_grdPosting->TextMatrix(row, ColTransaction).trimmed();
    if (text.isEmpty() || !m_grdPosting->TextMatrix(row, ColLinked).trimmed().isEmpty())
        return false;
    SetLinkedByDescription(row, text);
    return !m_grdPosting->TextMatrix(row, ColLinked).trimmed().isEmpty();
}

void frmGLAccount::SetLinkedByDescription(int row, const QString& text)
{
    const qint32 id = accountID();
    // The account's newest posting of that description names the other side it went to.
    if (id > 0) {
        if (const std::optional<QString> linked = mduAccountPostings::LinkedAccountOfDescription(*gLedgerDatabase, id, text)) {
            m_grdPosting->setTextMatrix(row, ColLinked, *linked);
            return;
        }
    }
    // Otherwise the row above's account; on the first row the other side of the account's oldest posting.
    if (row > 1) {
        m_grdPosting->setTextMatrix(row, ColLinked, m_grdPosting->TextMatrix(row - 1, ColLinked));
        return;
    }
    if (id > 0)
        if (const std::optional<QString> linked = mduAccountPostings::LinkedAccountOfOldest(*gLedgerDatabase, id))
            m_grdPosting->setTextMatrix(row, ColLinked, *linked);
}

mduLedgerAccount::PostingRow frmGLAccount::PostingRowOf(int r, const std::function<QString(int)>& text) const
{
    mduLedgerAccount::PostingRow row;
    row.row = r;
    row.key = m_grdPosting->RowData(r);
    row.dateText = text(ColDate);
    row.glPeriodID = int(std::lround(mduLib::OwnNumberOrZero(text(ColPeriod).trimmed())));
    row.description = text(ColTransaction);
    row.amount = moneyOf(text(ColAmount));
    row.linkedAccount = text(ColLinked);
    row.frequency = text(ColFrequency);
    row.notes = text(ColNotes);
    return row;
}

QList<mduLedgerAccount::PostingRow> frmGLAccount::PostingRows() const
{
    QList<mduLedgerAccount::PostingRow> rows;
    for (int r = 1; r < m_grdPosting->Rows(); ++r) {
        // A total row is worked out by the window, never a posting; a proposed row is no posting
        // until the person types into it.
        if (IsTotalRow(r) || IsTitleTotalRow(r) || m_grdPosting->RowProposed(r))
            continue;
        rows.append(PostingRowOf(r, [this, r](int col) { return m_grdPosting->TextMatrix(r, col); }));
    }
    return rows;
}

} // namespace cw
