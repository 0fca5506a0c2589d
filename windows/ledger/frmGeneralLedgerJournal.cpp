// The general ledger window's journal grid: its lines and rules shown, typed, defaulted and read.

#include "windows/ledger/frmGeneralLedger.h"
#include "windows/ledger/GeneralLedgerGrids.h"
#include "windows/ledger/mduJournalRows.h"

#include "controls/FigureColumns.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduConstant.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduBalloons.h"
#include "shell/services/mduGridServices.h"
#include "controls/CBalloonToolTip.h"
#include "lib/mduFormSettings.h"
#include "tables/ledger/mduJournalGrid.h"
#include "tables/ledger/mduLedgerLists.h"
#include "tables/ledger/mduPeriodSummary.h"
#include "windows/ledgershared/mduLedgerList.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QChartView>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QDateTime>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace cw {

using namespace generalLedgerGrids;

namespace {

const QString kRuleFormats = QStringLiteral(",,,,,Currency,,");

QStringList ruleHeaders()
{
    return {"No.", "Start Date", "Transaction", "", "GL Account", "Amount", "Frequency", "Due Date", ""};
}

double moneyOf(const QString& text)
{
    return mduLedgerWindow::GridMoney(text);
}

bool isNumber(const QString& text)
{
    double ignored = 0;
    return !text.trimmed().isEmpty() && (vb::TryParseNumber(text.trimmed(), ignored) || moneyOf(text) != 0);
}

} // namespace

// --- The journal grid ----------------------------------------------------------------------------

void frmGeneralLedger::ReloadJournalGrid(const QString& sOrderBy)
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    SetJournalEditors();
    if (IsRuleLedger()) {
        FillRuleGrid(sOrderBy);
    } else {
        FillJournalGrid(sOrderBy);
        UpdateRunningBalance();
    }
    m_loadState = state;
}

void frmGeneralLedger::FillJournalGrid(const QString& sOrderBy)
{
    m_grdJournal->Clear();
    SetupJournalGridHeaders();
    const qint32 id = cboName()->ListIndex() >= 0 ? cboName()->ItemData(cboName()->ListIndex()) : -1;
    if (id > 0 && gLedgerDatabase) {
        // A park-first ledger's lines are posted again and again: each time they come back dated
        // today. A journal keeps the dates its lines were parked with.
        // A refused re-dating has shown its box; the lines then show the dates they hold.
        if (IsParkFirstLedger())
            (void)mduJournalGrid::RedateJournal(*gLedgerDatabase, id, today());
        const QStringList fields = {QString(),
                                    QStringLiteral("TransactionDate"),
                                    QStringLiteral("Journal.Description"),
                                    QStringLiteral("GLPeriodID"),
                                    QStringLiteral("Name"),
                                    QStringLiteral("Credit"),
                                    QStringLiteral("Debit"),
                                    QString(),
                                    QStringLiteral("Journal.Notes"),
                                    QString()};
        mduJournalGrid::FillJournal(*gLedgerDatabase, m_grdJournal, id, sOrderBy, {fields, journalHeaders(), kJournalFormats});
    }
    m_grdJournal->setTopRow(1);
}

void frmGeneralLedger::FillRuleGrid(const QString& sOrderBy)
{
    m_grdJournal->Clear();
    const QStringList headers = ruleHeaders();
    m_grdJournal->SetupColHeaders(headers, headers);
    mduFormLib::FitColumnsToHeadings(m_grdJournal);
    m_grdJournal->SetColFormat(kRuleFormats);
    m_ruleLayout = true;
    if (cboName()->ListIndex() >= 0 && gLedgerDatabase) {
        const QStringList fields = {QString(),
                                    QStringLiteral("StartDate"),
                                    QStringLiteral("Description"),
                                    QString(),
                                    QStringLiteral("GLAccount.Name"),
                                    QStringLiteral("Amount"),
                                    QStringLiteral("PeriodType.Name"),
                                    QStringLiteral("NextProcessDate"),
                                    QString()};
        mduJournalGrid::FillRules(*gLedgerDatabase, m_grdJournal, sOrderBy, {fields, headers, kRuleFormats});
    }
    m_grdJournal->setTopRow(1);
    KeepRulesShown();
}

void frmGeneralLedger::KeepRulesShown()
{
    m_ruleKeysShown.clear();
    m_ruleAmountsShown.clear();
    if (!gLedgerDatabase)
        return;
    const QHash<qint32, double> stored = mduJournalGrid::RuleAmounts(*gLedgerDatabase);
    for (int r = 1; r < m_grdJournal->Rows(); ++r) {
        const qint32 key = m_grdJournal->RowData(r);
        if (key <= 0 || !stored.contains(key))
            continue;
        m_ruleKeysShown.append(key);
        m_ruleAmountsShown.insert(key, stored.value(key));
    }
}

QList<mduJournal::RuleLine> frmGeneralLedger::RuleLinesToSave() const
{
    // A rule nobody typed at keeps what is stored (another window may have saved it since); one
    // typed at is written only where it still holds what was shown. Lines taken out or pasted:
    // every line is written, each checked so.
    QList<mduJournal::RuleLine> rules = RuleLines();
    for (mduJournal::RuleLine& rule : rules) {
        rule.write = LinesChanged() || LineChanged(m_grdJournal, rule.row);
        if (m_ruleAmountsShown.contains(rule.key))
            rule.amountShown = m_ruleAmountsShown.value(rule.key);
    }
    return rules;
}

QList<mduJournal::JournalLine> frmGeneralLedger::JournalLines() const
{
    return mduJournalRows::Lines(*m_grdJournal);
}

bool frmGeneralLedger::RowIsThePersons(int row) const
{
    return mduJournalRows::RowIsThePersons(*m_grdJournal, row);
}

std::optional<QList<frmRecordFrame::ShownLine>> frmGeneralLedger::JournalLinesShown() const
{
    QList<ShownLine> lines;
    const ctlEditGrid& g = *m_grdJournal;
    for (int r = 1; r < g.Rows(); ++r) {
        ShownLine line;
        QStringList cells;
        if (m_ruleLayout) {
            // A rule is a row with a description; its amount and dates the frame follows by cell.
            if (g.TextMatrix(r, ColTransaction).trimmed().isEmpty())
                continue;
            for (int c = 1; c < g.Cols(); ++c)
                cells << g.TextMatrix(r, c);
        } else {
            if (!mduJournalRows::IsLine(g, r) && !mduJournalRows::RowIsThePersons(g, r))
                continue;
            for (const int c : mduJournalRows::LineColumns)
                cells << g.TextMatrix(r, c);
        }
        // A stored line by its key: the cells typed in it the frame follows itself.
        line.key = qMax<qint32>(g.RowData(r), 0);
        if (line.key == 0)
            line.text = cells.join(QLatin1Char('\t'));
        lines.append(line);
    }
    return lines;
}

QList<mduJournal::RuleLine> frmGeneralLedger::RuleLines() const
{
    return mduJournalRows::RuleLines(*m_grdJournal);
}

void frmGeneralLedger::UpdateRunningBalance()
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    const QList<mduJournal::JournalLine> lines = JournalLines();
    const mduJournal::Balance balance = mduJournal::RunningBalance(lines);
    for (int r = 1; r < m_grdJournal->Rows(); ++r)
        m_grdJournal->setTextMatrix(r, ColBalance, QString());
    m_grdJournal->setTextMatrix(1, ColBalance, mduConstant::FormatValue(0.0, QStringLiteral("$0.00")));
    for (int i = 0; i < lines.size(); ++i) {
        const int r = lines[i].row;
        m_grdJournal->setTextMatrix(r, ColBalance, mduConstant::FormatValue(balance.balances[i], QStringLiteral("$0.00")));
        // A line carries one side: a zero amount shows as an empty cell.
        if (lines[i].credit == 0)
            m_grdJournal->setTextMatrix(r, ColCredit, QString());
        if (lines[i].debit == 0)
            m_grdJournal->setTextMatrix(r, ColDebit, QString());
        if (IsParkFirstLedger() || m_cboType->ListIndex() < 0)
            m_grdJournal->setRowData(r, 0);
    }
    if (cboName()->ListIndex() < 0)
        cmdSave()->setText(mduConstant::CaptionAdd());
    else
        cmdSave()->setText(balance.post ? kPost : kPark);
    cmdSave()->setEnabled(HasName());
    FitButtonWidths();
    m_loadState = state;
}

void frmGeneralLedger::FillRowDefaults(int row, bool entering)
{
    if (LoadState() != 2 || row < 1 || row >= m_grdJournal->Rows())
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    ctlEditGrid* g = m_grdJournal;
    g->setTextMatrix(row, ColNo, mduLib::NumberText(row));
    if (m_ruleLayout) {
        if (!isNumber(g->TextMatrix(row, RColAmount)))
            g->setTextMatrix(row, RColAmount, QStringLiteral("0"));
        m_loadState = state;
        return;
    }
    // A row nobody made a line of takes the defaults only as a proposal, while the person is on
    // it: it is no line until they type into it, and left untouched it is empty again.
    bool empty = true;
    for (const int c : mduJournalRows::LineColumns)
        empty = empty && g->TextMatrix(row, c).trimmed().isEmpty();
    const bool proposal = g->RowProposed(row) || (empty && !RowIsThePersons(row));
    if (proposal && !entering) {
        m_loadState = state;
        return;
    }
    // A cell the person emptied stays empty: the defaults fill only what nobody touched.
    const auto untouchedEmpty = [g, row](int col) {
        return g->TextMatrix(row, col).trimmed().isEmpty() && !g->CellChosen(row, col);
    };
    if (!vb::IsDate(g->TextMatrix(row, ColDate).trimmed()) && !g->CellChosen(row, ColDate))
        g->setTextMatrix(row, ColDate, vb::ShortDateText(today()));
    if (row > 1 && untouchedEmpty(ColTransaction))
        g->setTextMatrix(row, ColTransaction, g->TextMatrix(row - 1, ColTransaction));
    if (untouchedEmpty(ColPeriod))
        g->setTextMatrix(row, ColPeriod, mduLib::NumberText(mduCartwise::FiscalMonth(today().month())));
    if (untouchedEmpty(ColAccount))
        g->setTextMatrix(row, ColAccount,
                         FindAccountByDescription(g->TextMatrix(row, ColTransaction),
                                                  row == 1 ? QString() : g->TextMatrix(row - 1, ColAccount)));
    // The balancing amount: a first line starts at 0 on the credit side; the second line of the
    // same description takes what balances the journal, on the side that brings the balance to
    // nothing (a balance above 0 is more credit than debit: a debit balances it).
    const bool noCredit = !isNumber(g->TextMatrix(row, ColCredit));
    const bool noDebit = !isNumber(g->TextMatrix(row, ColDebit));
    if (row == 1 && noCredit && noDebit && untouchedEmpty(ColCredit) && untouchedEmpty(ColDebit)) {
        g->setTextMatrix(row, ColCredit, QStringLiteral("0"));
        g->setTextMatrix(row, ColDebit, QString());
    } else if (row > 1 && g->TextMatrix(row, ColTransaction) == g->TextMatrix(row - 1, ColTransaction)
               && untouchedEmpty(ColCredit) && untouchedEmpty(ColDebit)) {
        // The balance of the lines above, without this row: a proposal is no line of it.
        double b = 0;
        const QList<mduJournal::JournalLine> lines = JournalLines();
        const mduJournal::Balance balance = mduJournal::RunningBalance(lines);
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].row < row)
                b = balance.balances[i];
        if (b > 0)
            g->setTextMatrix(row, ColDebit, mduConstant::FormatValue(b, QStringLiteral("$0.00")));
        else if (b < 0)
            g->setTextMatrix(row, ColCredit, mduConstant::FormatValue(-b, QStringLiteral("$0.00")));
    }
    if (proposal)
        g->ProposeRow(row);
    m_loadState = state;
}

QString frmGeneralLedger::FindAccountByDescription(const QString& description, const QString& exceptAccount) const
{
    if (!gLedgerDatabase || description.trimmed().isEmpty())
        return QString();
    return mduJournalGrid::NewestAccountOfDescription(*gLedgerDatabase, description, exceptAccount);
}

void frmGeneralLedger::EnableRowEditing(bool propose)
{
    const int row = m_grdJournal->Row();
    const bool filledAbove = row == 1
                             || (row > 1 && !m_grdJournal->TextMatrix(row - 1, ColTransaction).trimmed().isEmpty()
                                 && !m_grdJournal->TextMatrix(row - 1, ColAccount).trimmed().isEmpty());
    // Lines are typed one after another; in a rule ledger only the rules shown are edited.
    const bool may = m_grdJournal->isEnabled() && row > 0 && filledAbove
                     && !(m_ruleLayout && m_grdJournal->TextMatrix(row, ColTransaction).trimmed().isEmpty());
    // The defaults a line takes as it is entered are no change of the ledger: what the user
    // types into the line is (the frame's rule for every grid), and a click changes nothing. Only
    // a move onto the row proposes them: the focus coming back (after a row was deleted, a box
    // answered) brings back nothing the person took away.
    if (may && LoadState() == 2 && propose)
        FillRowDefaults(row, true);
    m_grdJournal->SetEditableRow(may);
}

void frmGeneralLedger::JournalDblClick()
{
    ctlEditGrid* g = m_grdJournal;
    const int col = g->MouseCol();
    if (g->MouseRow() == 0) {
        // A header orders the lines by its column; the others restore the stored order.
        const QStringList journal = {"", "", "Journal.Description", "", "Name", "Credit", "Debit", "Journal.Notes", ""};
        const QStringList rules = {"", "", "Description", "", "GLAccount.Name", "Amount", "PeriodType.Name", "NextProcessDate", ""};
        const QStringList& orders = m_ruleLayout ? rules : journal;
        // The lines are read again from the ledger: typing not saved yet is asked about first,
        // and stays on screen when the question is cancelled.
        if (!LeaveRecord(QStringLiteral("Sorting")))
            return;
        ReloadJournalGrid(col >= 0 && col < orders.size() ? orders[col] : QString());
        setRecordChanged(false);
        return;
    }
    if (g->MouseRow() < 0)
        return;
    const int row = mduLedgerWindow::CollapseToOneRow(*g);
    if (col == ColNo) {
        if (!g->TextMatrix(row, ColNo).isEmpty())
            FillRowDefaults(row, true);
    } else if (col == ColDate || col == ColCredit) {
        // A total line is worked out, never typed.
        const QString head = g->TextMatrix(row, ColTransaction).left(5);
        if (head != QLatin1String("TOTAL") && head != QLatin1String("Total"))
            mduLedgerWindow::UseBulkCalculator(g, col);
    }
}

bool frmGeneralLedger::IsIncomeAccount(const QString& name) const
{
    if (!gLedgerDatabase)
        return false;
    const std::optional<mduLedgerAccount::Account> account = mduLedgerAccount::AccountByName(*gLedgerDatabase, name);
    return account && account->classID == 1;
}

bool frmGeneralLedger::AskIncomeDebit() const
{
    MessageBox box;
    box.title = QStringLiteral("Income Account");
    box.text = QStringLiteral("Income transaction should be debit normally, Do you want to make a debit?");
    box.icon = MsgIcon::Question;
    box.buttons = MsgButtons::YesNo;
    return messages().show(box) == AnswerYes;
}

void frmGeneralLedger::LeaveJournalCell()
{
    if (LoadState() != 2)
        return;
    ctlEditGrid* g = m_grdJournal;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return;
    // What the window sets here follows from what was typed: each cell it changes counts as the
    // person's change (an emptied credit is one), and typed back it is none again.
    const auto follow = [this, g, row](int col, const QString& text) {
        const QString before = g->TextMatrix(row, col);
        if (before == text)
            return;
        g->setTextMatrix(row, col, text);
        CellSetByCode(g, row, col, before);
    };
    const qint16 state = m_loadState;
    m_loadState = 1;
    if (m_ruleLayout) {
        if (moneyOf(g->TextMatrix(row, RColAmount)) > 0 && IsIncomeAccount(g->TextMatrix(row, ColAccount)) && AskIncomeDebit())
            follow(RColAmount, mduConstant::FormatValue(-moneyOf(g->TextMatrix(row, RColAmount)), QStringLiteral("$0.00")));
        m_loadState = state;
        UpdateRecordChanged();
        return;
    }
    switch (g->Col()) {
    case ColCredit:
        if (isNumber(g->TextMatrix(row, ColCredit)))
            follow(ColDebit, QString());
        break;
    case ColDebit:
        if (isNumber(g->TextMatrix(row, ColDebit)))
            follow(ColCredit, QString());
        break;
    case ColTransaction: {
        const QString description = g->TextMatrix(row, ColTransaction);
        if (g->TextMatrix(row, ColAccount).trimmed().isEmpty())
            follow(ColAccount, FindAccountByDescription(description, row == 1 ? QString() : g->TextMatrix(row - 1, ColAccount)));
        else if (row > 1 && description != g->TextMatrix(row - 1, ColTransaction)) {
            const QString found = FindAccountByDescription(description, QString());
            if (!found.isEmpty())
                follow(ColAccount, found);
        }
        break;
    }
    default:
        break;
    }
    if (g->TextMatrix(row, ColDebit).trimmed().isEmpty() && moneyOf(g->TextMatrix(row, ColCredit)) != 0
        && IsIncomeAccount(g->TextMatrix(row, ColAccount)) && AskIncomeDebit()) {
        follow(ColDebit, g->TextMatrix(row, ColCredit));
        follow(ColCredit, QString());
    }
    m_loadState = state;
    UpdateRecordChanged();
}

void frmGeneralLedger::InsertJournalRow()
{
    const int row = m_grdJournal->Row();
    if (m_ruleLayout || row < 1 || (row > 1 && m_grdJournal->TextMatrix(row - 1, ColNo).isEmpty())
        || m_grdJournal->TextMatrix(row - 1, ColTransaction) == QLatin1String("TOTAL"))
        return;
    m_grdJournal->AddItem(QString(), row);
    m_grdJournal->setRowData(row, 0);
    m_grdJournal->setTextMatrix(row, ColNo, mduLib::NumberText(row));
    m_grdJournal->ResetLineNumber();
    m_grdJournal->setTextMatrix(row, ColCredit, QStringLiteral("0"));
    // The new row is the current one, where the person types the line; what it shows is the
    // window's proposal until they do.
    m_grdJournal->Grid()->placeCurrent(row, m_grdJournal->Col(), row, m_grdJournal->Col());
    m_lastJournalRow = row;
    m_grdJournal->ProposeRow(row);
    UpdateRecordChanged();
}

void frmGeneralLedger::DeleteJournalRow()
{
    const int row = m_grdJournal->Row();
    if (row < 1 || row >= m_grdJournal->Rows())
        return;
    const QString description = m_grdJournal->TextMatrix(row, ColTransaction);
    if (!mduLedgerWindow::AskDeleteGridRow(description))
        return;
    // Nothing is written here: the next save drops the stored row the grid no longer shows.
    m_grdJournal->RemoveItem(row);
    m_grdJournal->ResetLineNumber();
    if (!m_ruleLayout)
        UpdateRunningBalance();
    UpdateRecordChanged();
}

} // namespace cw
