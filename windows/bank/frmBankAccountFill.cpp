// The bank account window's line grids filled from their work tables, part by part for a long
// register, with the opening and closing balance lines and the running balance between them.

#include "windows/bank/frmBankAccount.h"
#include "windows/bank/BankLineRows.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlNumericText.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/bank/mduStatement.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace cw {

using namespace bankLineRows;

// --- Fill and balances ---------------------------------------------------------------------------

void frmBankAccount::RefreshRegister()
{
    // Showing the Current tab fills the register from its work table every time: a register
    // built and filled behind another tab (on a ten-year account some 5,000 rows) would be
    // filled again before anyone saw it, or never seen at all.
    if (sstDetails()->currentIndex() != 1)
        MarkRegisterStale();
    else if (BuildRegister())
        FillTransactionGrid(m_grdBATrans, QString(), m_currentStatement, false);
}

void frmBankAccount::MarkRegisterStale()
{
    // Nothing but the register's rows reads or writes its work table, so an empty register
    // needs none until the tab shows it. The newest statement is made sure of now: the
    // statement tab and the check-in count on it.
    cancelRegisterFill();
    m_registerToBuild = 0;
    m_registerCopyRefused = false;
    m_registerStale = true;
    m_registerAsRead.clear();
    m_takeRegisterAsRead = false;
    // (the rows of a long register go before the rest are emptied)
    m_grdBATrans->setRows(qMin(m_grdBATrans->Rows(), 3));
    m_grdBATrans->Clear();
    m_grdBATrans->setRows(kLineGridRows);
    // The lines as stored are the next fill's: those of the account shown before are no lines
    // of this one, taken out or kept.
    TakeLinesAsShown(m_grdBATrans);
    if (CurrentRecordID() > 0 && gBankDatabase)
        GetLatestStatement();
}

bool frmBankAccount::BuildRegister()
{
    const qint32 id = CurrentRecordID();
    if (id <= 0 || !gBankDatabase)
        return false;
    // The copy of a ten-year account's lines into the work table is what its register waited for
    // most: the first lines are read from the account itself and the copy made after them.
    m_registerToBuild = id;
    m_registerCopyRefused = false;
    m_registerStale = false;
    // The fill that follows shows the account's lines as stored: they are the lines as read.
    m_registerAsRead.clear();
    m_takeRegisterAsRead = true;
    GetLatestStatement();
    return true;
}

bool frmBankAccount::buildPendingWorkTable()
{
    if (m_registerToBuild <= 0)
        return true;
    // A copy the disk refused (told by the data layer) is still to be made: the work table holds
    // another register's lines, or none, until it is. It is tried once per showing of the register,
    // not at every key and click that finishes the fill.
    if (m_registerCopyRefused)
        return false;
    if (!gBankDatabase || !mduRegister::BuildWorkTable(*gBankDatabase, Buffer::Register, m_registerToBuild)) {
        m_registerCopyRefused = true;
        return false;
    }
    m_registerToBuild = 0;
    return true;
}

namespace {

// The lines a register shows before its fill gives way to the event loop: more than a register
// maximised on a large screen holds, so what the user sees is there when the window shows.
constexpr int kFirstLines = 120;
// The lines each later part of the fill writes: a few milliseconds of work between two events.
constexpr int kPartLines = 400;

} // namespace

void frmBankAccount::FillTransactionGrid(ctlEditGrid* grid, const QString& order, qint32 statementID, bool markPicked)
{
    if (!gBankDatabase)
        return;
    const Buffer buffer = bufferOf(grid);
    QString& remembered = buffer == Buffer::Register ? m_registerOrder : m_statementOrder;
    if (!order.isEmpty())
        remembered = order;
    const bool isRegister = grid == m_grdBATrans;
    // A register built again shows the account's lines as stored, whatever it showed before.
    const bool builtAgain = isRegister && m_takeRegisterAsRead;
    QList<Line> lines;
    bool readRest = false;
    if (isRegister) {
        // A fill under way is replaced by this one (its work table copy, if still to come, stays
        // to come).
        cancelRegisterFill();
        if (remembered.isEmpty()) {
            // In the register's own order its first lines are read alone: one line more than
            // those shown tells whether more follow.
            lines = m_registerToBuild > 0 ? mduRegister::ReadRegisterSource(*gBankDatabase, m_registerToBuild, kFirstLines + 1)
                                          : mduRegister::ReadWorkTable(*gBankDatabase, buffer, QString(), kFirstLines + 1);
            readRest = lines.size() > kFirstLines;
            if (readRest)
                lines.removeLast();
            else
                buildPendingWorkTable();
        } else {
            // A sort over every line: they are read in its order, and shown a part at a time. While
            // the work table cannot be made, the account's lines are read in the register's own order.
            const qint32 account = m_registerToBuild;
            lines = buildPendingWorkTable() ? mduRegister::ReadWorkTable(*gBankDatabase, buffer, remembered)
                                            : mduRegister::ReadRegisterSource(*gBankDatabase, account);
        }
    } else {
        lines = mduRegister::ReadWorkTable(*gBankDatabase, buffer, remembered);
    }

    const qint16 state = m_loadState;
    m_loadState = 1;
    // One repaint after the fill instead of one per cell written.
    const bool redraw = grid->Redraw();
    grid->setRedraw(false);
    const int first = isRegister ? int(qMin<qsizetype>(lines.size(), kFirstLines)) : int(lines.size());
    const bool whole = !readRest && first == lines.size();
    // The opening line, the lines and, once they are all there, the closing line: the rows a
    // longer fill left go before the others are emptied.
    grid->setRows(lineGridRows(first + (whole ? 3 : 2)));
    grid->Clear();
    setupHeaders(grid);
    for (int r = 1; r < grid->Rows(); ++r)
        grid->setRowHeight(r, 255);
    ShowOpeningBalanceLine(grid, statementID);
    // The running balance is summed once over the lines as read and each row written once with
    // it, instead of reading every row's texts back from the grid and writing them again.
    double balance = isRegister ? m_registerOpening : m_statementOpening;
    putLines(grid, lines, 0, first, balance, markPicked);
    if (whole) {
        endFill(grid, statementID, first, balance);
    } else {
        grid->LastEditRow();
        m_pendingRows.active = true;
        m_pendingRows.readRest = readRest;
        m_pendingRows.lines = std::move(lines);
        m_pendingRows.shown = first;
        m_pendingRows.balance = balance;
        m_pendingRows.markPicked = markPicked;
        m_pendingRows.statementID = statementID;
        m_fillTimer->start();
    }
    grid->setRedraw(redraw);
    grid->setTopRow(1);
    grid->setRow(qMin(grid->Rows() - 1, 1));
    if (isRegister)
        m_lastRegisterRow = grid->Row();
    else
        m_lastStatementRow = grid->Row();
    // The row the fill leaves current is no row change: it takes typing as its kind allows, or
    // the opening line would take a key typed at once as an edit of its description.
    grid->SetEditableRow(RowTakesTyping(grid, grid->Row()));
    if (builtAgain)
        TakeLinesAsShown(m_grdBATrans);
    m_loadState = state;
}

void frmBankAccount::putLines(ctlEditGrid* grid, const QList<Line>& lines, int from, int count, double& balance,
                              bool markPicked)
{
    QList<Line> part = lines.mid(from, count);
    balance = mduRegister::RunningBalance(balance, part);
    const VbColor picked = VbColor(SelectedColor());
    // The register shows its picked lines in the selected colour whatever filled it: they are
    // the lines a check-in or a deletion of picked lines takes.
    markPicked = markPicked || grid == m_grdBATrans;
    const bool isRegister = grid == m_grdBATrans;
    if (isRegister ? m_takeRegisterAsRead : m_takeStatementAsRead) {
        QHash<qint32, Line>& asRead = isRegister ? m_registerAsRead : m_statementAsRead;
        for (const Line& line : std::as_const(part))
            asRead.insert(line.key, line);
    }
    for (int i = 0; i < part.size(); ++i) {
        const int row = from + i + 2;
        putLine(grid, row, part[i]);
        grid->setValueMatrix(row, 6, part[i].balance);
        grid->PaintRowForeColor(row, markPicked && part[i].isPicked() ? picked : VbColor(0));
    }
}

void frmBankAccount::endFill(ctlEditGrid* grid, qint32 statementID, int lineCount, double balance)
{
    const int closing = lineCount + 2;
    ShowClosingBalanceLine(grid, statementID, closing);
    grid->setValueMatrix(closing, 6, balance);
    bool& taking = grid == m_grdBATrans ? m_takeRegisterAsRead : m_takeStatementAsRead;
    if (taking) {
        (grid == m_grdBATrans ? m_registerAsRead : m_statementAsRead).insert(mduRegister::ClosingKey, lineAt(grid, closing));
        taking = false;
    }
    if (grid == m_grdBATrans)
        m_registerClosing = balance;
    else
        m_statementClosing = balance;
    grid->LastEditRow();
}

bool frmBankAccount::stepRegisterFill()
{
    PendingRows& pending = m_pendingRows;
    if (!pending.active || !gBankDatabase)
        return false;
    if (pending.readRest) {
        // The copy into the work table and the reading of every line back are one step each. A
        // copy the disk refused leaves the work table as it was (another register's lines, or
        // none): the lines are then read from the account itself, as the first ones were, and
        // the copy is made once the disk takes writes again.
        QList<Line> all;
        if (m_registerToBuild > 0 && !m_registerCopyRefused) {
            buildPendingWorkTable();
            return true;
        }
        if (m_registerToBuild > 0)
            all = mduRegister::ReadRegisterSource(*gBankDatabase, m_registerToBuild);
        else
            all = mduRegister::ReadWorkTable(*gBankDatabase, Buffer::Register, m_registerOrder);
        pending.readRest = false;
        // The lines shown are the first of these, as the register's own order puts them; should
        // they differ, the register is shown again from these.
        bool same = all.size() >= pending.shown;
        for (int i = 0; same && i < pending.shown; ++i)
            same = m_grdBATrans->RowData(i + 2) == all[i].key;
        if (!same) {
            pending.shown = 0;
            pending.balance = m_registerOpening;
        }
        pending.lines = std::move(all);
        return true;
    }
    ctlEditGrid* grid = m_grdBATrans;
    const qint16 state = m_loadState;
    m_loadState = 1;
    const bool redraw = grid->Redraw();
    grid->setRedraw(false);
    const int total = int(pending.lines.size());
    const int count = qMin(kPartLines, total - pending.shown);
    const bool last = pending.shown + count == total;
    const int rows = lineGridRows(pending.shown + count + (last ? 3 : 2));
    const int before = grid->Rows();
    if (rows > before) {
        grid->setRows(rows);
        for (int r = before; r < rows; ++r)
            grid->setRowHeight(r, 255);
    }
    putLines(grid, pending.lines, pending.shown, count, pending.balance, pending.markPicked);
    for (int r = pending.shown + 2; r < pending.shown + count + 2; ++r)
        grid->setTextMatrix(r, 0, mduLib::NumberText(r));
    pending.shown += count;
    if (last) {
        endFill(grid, pending.statementID, total, pending.balance);
        pending = PendingRows();
    }
    grid->setRedraw(redraw);
    m_loadState = state;
    if (last && sstDetails()->currentIndex() == 1)
        SetSaveCaptionCheckIn();   // picked lines further down count now
    return !last;
}

void frmBankAccount::FinishRegisterFill()
{
    while (stepRegisterFill()) {
    }
    m_fillTimer->stop();
    buildPendingWorkTable();
}

void frmBankAccount::cancelRegisterFill()
{
    m_pendingRows = PendingRows();
    m_fillTimer->stop();
}

void frmBankAccount::ShowOpeningBalanceLine(ctlEditGrid* grid, qint32 statementID)
{
    QString date;
    double amount = 0;
    const bool locked = m_tvStatement->topLevelItemCount() > 1;
    m_ctlOpeningBal->setEnabled(!locked);
    m_txtOpeningDate->setEnabled(!locked);
    if (!locked) {
        QString text = m_ctlOpeningBal->Text();
        amount = mduLib::MoneyTextToDouble(text);
        const QDate d = dateOfText(m_txtOpeningDate->text());
        date = vb::ShortDateText(d.isValid() ? d : today());
    } else {
        const std::optional<mduStatement::Statement> statement =
            statementID > 0 ? mduStatement::FindAccountStatement(*gBankDatabase, accountID(), statementID)
                            : mduStatement::LatestStatement(*gBankDatabase, accountID());
        if (statement) {
            const QDate from = statement->fromDate;
            date = vb::ShortDateText(from.isValid() ? from : today());
            amount = statement->openingBalance;
        }
    }
    if (grid == m_grdBATrans)
        m_registerOpening = amount;
    else
        m_statementOpening = amount;
    Line opening;
    opening.key = mduRegister::OpeningKey;
    opening.date = date;
    opening.description = QStringLiteral("Opening Balance");
    opening.orderNumber = kOpening;
    putLine(grid, 1, opening);
    grid->setValueMatrix(1, 6, amount);
}

QString frmBankAccount::OpenStatementClosingDate(QString opening)
{
    // The open statement's own last day, once it has one after the opening line: a save writes
    // the closing line's date back as that day, and the period's last day counted from the
    // opening date would move a last day the user never touched (or typed at the closing line and
    // saved).
    QDate to;
    const QDate from = dateOfText(opening);
    if (gBankDatabase && accountID() > 0 && from.isValid())
        if (const auto latest = mduStatement::LatestStatement(*gBankDatabase, accountID()); latest && latest->toDate > from)
            to = latest->toDate;
    if (!to.isValid())
        to = mduStatementPeriod::lastDay(from.isValid() ? from : today(), statementStep());
    return vb::ShortDateText(to);
}

void frmBankAccount::ShowClosingBalanceLine(ctlEditGrid* grid, qint32 statementID, int row)
{
    QString date;
    if (statementID > 0 && grid == grdItem() && !IsLatestStatementSelected()) {
        QDate to;
        if (const auto statement = mduStatement::FindStatement(*gBankDatabase, statementID)) {
            to = statement->toDate;
            if (to < statement->fromDate)
                to = QDate();
        }
        date = vb::ShortDateText(to.isValid() ? to : mduStatementPeriod::lastDay(today(), statementStep()));
    } else {
        date = OpenStatementClosingDate(grid->TextMatrix(1, 1));
        if (m_tvStatement->topLevelItemCount() > 0)
            m_tvStatement->topLevelItem(0)->setText(0, date);
    }
    if (row >= grid->Rows())
        grid->setRows(lineGridRows(row + 1));
    Line closing;
    closing.key = mduRegister::ClosingKey;
    closing.date = date;
    closing.description = QStringLiteral("Closing Balance");
    closing.orderNumber = kClosing;
    putLine(grid, row, closing);
}

void frmBankAccount::ShowRunningBalance(ctlEditGrid* grid, bool markPicked)
{
    const int closing = closingRow(grid);
    if (closing < 0)
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    const int keepRow = grid->Row();
    const int keepSel = grid->RowSel();
    QList<Line> lines;
    QList<int> rows;
    for (int r = 2; r < closing; ++r) {
        if (!IsTransactionRow(grid, r))
            continue;
        lines.append(lineAt(grid, r));
        rows.append(r);
    }
    const double opening = grid == m_grdBATrans ? m_registerOpening : m_statementOpening;
    const double balance = mduRegister::RunningBalance(opening, lines);
    // Every line below the one changed takes a new balance: one repaint, not one a cell.
    const bool redraw = grid->Redraw();
    grid->setRedraw(false);
    grid->setValueMatrix(1, 6, opening);
    for (int i = 0; i < lines.size(); ++i) {
        const int r = rows[i];
        grid->setTextMatrix(r, 4, lines[i].debit);
        grid->setTextMatrix(r, 5, lines[i].credit);
        grid->setValueMatrix(r, 6, lines[i].balance);
        // A picked line keeps its colour when the lines are not marked anew: painted black here,
        // the register lost the colour of every picked line at the next row change.
        if (!lines[i].isPicked())
            grid->PaintRowForeColor(r, VbColor(0));
        else if (markPicked || grid == m_grdBATrans)
            grid->PaintRowForeColor(r, VbColor(SelectedColor()));
    }
    grid->setValueMatrix(closing, 6, balance);
    grid->setRedraw(redraw);
    if (grid == m_grdBATrans)
        m_registerClosing = balance;
    else
        m_statementClosing = balance;
    grid->setRow(keepRow);
    grid->setRowSel(keepSel);
    m_loadState = state;
}

void frmBankAccount::SyncClosingDate()
{
    ctlEditGrid* reg = m_grdBATrans;
    ctlEditGrid* item = grdItem();
    if (reg->Rows() < 2 || item->Rows() < 2 || reg->TextMatrix(1, 1) != item->TextMatrix(1, 1))
        return;
    const int itemClosing = closingRow(item);
    if (itemClosing < 0)
        return;
    // Both closing lines show the date the register's own closing line shows.
    const QString date = OpenStatementClosingDate(reg->TextMatrix(1, 1));
    const qint16 state = m_loadState;
    m_loadState = 1;
    if (const int regClosing = closingRow(reg); regClosing > 0)
        reg->setTextMatrix(regClosing, 1, date);
    item->setTextMatrix(itemClosing, 1, date);
    m_loadState = state;
    if (IsLatestStatementSelected())
        m_tvStatement->topLevelItem(0)->setText(0, date);
}

} // namespace cw
