// The bank account window's statements: the statement tree, the lines a statement shows, check-in
// and the reconcile that closes the open statement.

#include "windows/bank/frmBankAccount.h"
#include "windows/bank/BankLineRows.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlNumericText.h"
#include "data/DataError.h"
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
#include "tables/common/TreeNodeKeys.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace cw {

using namespace bankLineRows;

// --- Statements ----------------------------------------------------------------------------------

mduStatementPeriod::Step frmBankAccount::statementStep()
{
    // Keeps the first period code the window had, so it must run before the assignment below
    // overwrites m_statementPeriod. Once set, it is not replaced here.
    if (m_firstPeriodCode.isEmpty())
        m_firstPeriodCode = m_statementPeriod;
    // A period text that can be read wins and is remembered as a code. Text that cannot be read
    // falls back to the last remembered code, then to the first one, then to DefaultStep, so the
    // caller gets a usable step in every case.
    if (const auto step = mduStatementPeriod::parsePeriodText(m_cboStatementPeriod->currentText())) {
        m_statementPeriod = mduStatementPeriod::stepCode(*step);
        return *step;
    }
    const QString code = !m_statementPeriod.isEmpty() ? m_statementPeriod : m_firstPeriodCode;
    if (const auto step = mduStatementPeriod::parseStepCode(code))
        return *step;
    return mduStatementPeriod::DefaultStep;
}

QDate frmBankAccount::AddStatementPeriod(QString& dateText)
{
    QDate date = dateOfText(dateText);
    // The text is passed by reference: when it holds no valid date it is rewritten to today's, so
    // the caller's text shows the date the period was really added to.
    if (!date.isValid()) {
        date = today();
        dateText = vb::ShortDateText(date);
    }
    return mduStatementPeriod::addStep(date, statementStep());
}

qint32 frmBankAccount::GetLatestStatement()
{
    const qint32 id = accountID();
    if (id <= 0 || !gBankDatabase)
        return 0;
    const QDate opening = dateOfText(m_txtOpeningDate->text());
    // A first statement needs a date to start from, so an opening date that is blank or unreadable
    // gives way to today.
    const auto statement =
        mduStatement::EnsureLatestStatement(*gBankDatabase, id, opening.isValid() ? opening : today(), statementStep());
    if (!statement) {
        showStatus(QStringLiteral("The account's first statement could not be made."));
        return 0;
    }
    // The member keeps the statement's ID, while the return value is its number; the two must not
    // be mixed. The callers here only test the number for being above 0.
    m_currentStatement = statement->statementID;
    return statement->number;
}

void frmBankAccount::FillStatementTree()
{
    const qint32 id = accountID();
    if (id < 0 || !gBankDatabase)
        return;
    m_tvStatement->clear();
    for (const mduStatement::Statement& statement : mduStatement::AccountStatements(*gBankDatabase, id)) {
        const QString text = vb::ShortDateText(statement.statementDate);
        // The node's key is the date text, a colon and the statement ID. The ID is read back from
        // behind the last colon, so nothing in the date text can disturb it.
        auto* node = new QTreeWidgetItem(m_tvStatement, {text});
        node->setData(0, kTreeNodeKeyRole, text + QStringLiteral(":") + mduLib::CNumberText(statement.statementID));
    }
    // The top node is selected because the rest of the window takes it for the newest statement.
    // That rests on the order in which AccountStatements hands the statements over.
    if (m_tvStatement->topLevelItemCount() > 0)
        m_tvStatement->setCurrentItem(m_tvStatement->topLevelItem(0));
}

qint32 frmBankAccount::selectedStatementID() const
{
    const QTreeWidgetItem* node = m_tvStatement->currentItem();
    return node ? mduFormLib::IdAfterLastColon(TreeNodeKey(node)) : 0;
}

qint32 frmBankAccount::newestStatementID() const
{
    const QTreeWidgetItem* node = m_tvStatement->topLevelItem(0);
    return node ? mduFormLib::IdAfterLastColon(TreeNodeKey(node)) : 0;
}

bool frmBankAccount::IsLatestStatementSelected() const
{
    // The count is tested first because an empty tree has neither a current nor a top node: the
    // two null pointers would compare equal and pass for a selected newest statement.
    return m_tvStatement->topLevelItemCount() > 0 && m_tvStatement->currentItem() == m_tvStatement->topLevelItem(0);
}

void frmBankAccount::LoadStatementLines()
{
    if (CurrentRecordID() <= 0 || !gBankDatabase) {
        grdItem()->Clear();
        return;
    }
    // An account without statements gets its first one here, and the tree is refilled so that the
    // new statement is selected before its ID is read below.
    if (m_tvStatement->topLevelItemCount() == 0 && GetLatestStatement() > 0)
        FillStatementTree();
    const qint32 statement = selectedStatementID();
    if (statement > 0)
        mduRegister::BuildWorkTable(*gBankDatabase, Buffer::Statement, CurrentRecordID(), statement);
    else
        mduRegister::EmptyWorkTable(*gBankDatabase, Buffer::Statement);
    // The statement's lines as stored are the lines as read.
    m_statementAsRead.clear();
    // Raised for this one fill, after the old copy was cleared, and lowered right after it, so
    // that later fills of the grid do not run with it set.
    m_takeStatementAsRead = true;
    FillTransactionGrid(grdItem(), QString(), statement, false);
    m_takeStatementAsRead = false;
}

void frmBankAccount::RefreshItemTab()
{
    // Row 1 holding the opening line means the statement is already loaded, and the grid is left
    // as it stands. The row count comes first, so row 1 is not read from a grid without one.
    if (grdItem()->Rows() < 2 || grdItem()->TextMatrix(1, 8) != kOpening)
        LoadStatementLines();
}

bool frmBankAccount::CheckIn()
{
    FinishRegisterFill();
    if (CurrentRecordID() <= 0) {
        tellUser(QStringLiteral("Choose a bank account before checking lines in."));
        return false;
    }
    if (m_tvStatement->topLevelItemCount() == 0 && GetLatestStatement() > 0)
        FillStatementTree();
    if (m_tvStatement->topLevelItemCount() == 0) {
        tellUser(QStringLiteral("The account has no statement to check the lines into."));
        return false;
    }
    if (MduAppMsgBox::AskRecordAction(windowTitle(), QStringLiteral("Check In")) != 1)
        return false;
    // Lines go into the newest statement whichever one was selected. The current ID is set from
    // the same node, so the tree and the write below agree.
    m_tvStatement->setCurrentItem(m_tvStatement->topLevelItem(0));
    m_currentStatement = newestStatementID();

    ctlEditGrid* grid = m_grdBATrans;
    QList<qint32> keys;
    QList<mduStatement::CheckInLine> dated;
    int unsaved = 0;
    // Sorts one row: a stored line, with a key above 0, gives its key for the write and its column
    // 2 text and date for the refusal check; any other row is merely counted.
    const auto take = [&](int row) {
        const qint32 key = grid->RowData(row);
        if (key > 0) {
            keys << key;
            dated.append({grid->TextMatrix(row, 2), dateOfText(grid->TextMatrix(row, 1))});
        } else {
            ++unsaved;
        }
    };
    // Picked lines take precedence, and the current row counts only when none is picked. The scan
    // starts at row 2, below the opening line, and stops at the closing line: with the closing
    // line in row 6, rows 2 to 5 are looked at.
    if (CountPickedLines(grid) > 0) {
        for (int r = 2; r < grid->Rows() && grid->TextMatrix(r, 8) != kClosing; ++r)
            if (grid->TextMatrix(r, 9) == QLatin1String("X"))
                take(r);
    } else if (IsTransactionRow(grid, grid->Row())) {
        take(grid->Row());
    }
    // Unsaved lines do not stop the others: of three picked lines with one unsaved, the two stored
    // ones go on.
    if (unsaved > 0)
        tellUser(QStringLiteral("Lines not saved yet cannot be checked in: save the account first."));
    // The period the register shows for the open statement: its opening line to its closing line.
    const int closing = closingRow(grid);
    const QString refusal = mduStatement::CheckInRefusal(
        dated, dateOfText(grid->TextMatrix(1, 1)), closing > 0 ? dateOfText(grid->TextMatrix(closing, 1)) : QDate());
    // A refusal empties the whole list, so no part of the selection is checked in.
    if (!refusal.isEmpty()) {
        tellUser(refusal);
        keys.clear();
    }
    // Reached after a refusal, with nothing picked, or with unsaved lines only. The register is
    // rebuilt, although nothing was written.
    if (keys.isEmpty()) {
        RefreshRegister();
        cmdSave()->setEnabled(IsTransactionRow(grid, grid->Row()));
        return false;
    }
    // A refused write has been told by the data layer, and nothing changed: the register stays as
    // it is, where rebuilding it would write on the refusing disk again.
    if (!mduStatement::CheckIn(*gBankDatabase, m_currentStatement, keys))
        return false;
    RefreshRegister();
    cmdSave()->setEnabled(IsTransactionRow(grid, grid->Row()));
    ShowSavedMessage(keys.size() == 1 ? QStringLiteral("1 line checked in.")
                                      : QStringLiteral("%1 lines checked in.").arg(keys.size()));
    return true;
}

bool frmBankAccount::ReconcileStatement()
{
    FinishRegisterFill();
    const qint32 account = CurrentRecordID();
    if (account <= 0 || !gBankDatabase || !gLedgerDatabase) {
        tellUser(QStringLiteral("Choose a bank account before reconciling a statement."));
        return false;
    }
    if (m_tvStatement->topLevelItemCount() == 0) {
        tellUser(QStringLiteral("The account has no statement to reconcile."));
        return false;
    }
    // Closing a statement opens the next one, so an older statement, which already has a
    // successor, is turned away.
    if (!IsLatestStatementSelected()) {
        tellUser(QStringLiteral("Only the newest statement can be reconciled."));
        return false;
    }
    const QString name = cboName()->currentText();
    // The ledger accounts are resolved before the user is asked to confirm, so an account that
    // cannot be posted ends here with its reason.
    const mduStatement::ReconcileAccounts ledger = mduStatement::ResolveReconcileAccounts(
        name, [](const QString& key) { return mduCartwise::GetDefaultID(key); });
    if (!ledger.usable()) {
        tellUser(ledger.problem);
        return false;
    }
    if (!MduAppMsgBox::AskConfirmCloseStatement())
        return false;

    // Leaving the row and working out the running balance come before the lines and both balances
    // are read, so the request is built from the grid as these two steps leave it.
    LeaveRow(grdItem());
    ShowRunningBalance(grdItem(), false);
    QList<Line> lines = GridLines(grdItem());
    mduStatement::CloseRequest request;
    request.bankAccountID = account;
    request.accountName = name;
    request.step = statementStep();
    const int closing = closingRow(grdItem());
    // Without a closing line, or with an unreadable date in it, closingDate keeps the default of
    // CloseRequest.
    if (closing > 0 && dateOfText(grdItem()->TextMatrix(closing, 1)).isValid())
        request.closingDate = dateOfText(grdItem()->TextMatrix(closing, 1));
    request.openingBalance = m_statementOpening;
    request.closingBalance = m_statementClosing;
    request.linkAccountID = ledger.linkAccountID;
    request.controlAccountID = ledger.controlAccountID;
    request.fiscalStartMonth = mduCartwise::GLPeriodStartOn();

    std::optional<mduStatement::CloseResult> result;
    QString reason;
    try {
        // The statement's lines, the next statement and the ledger pair: one commit of both files.
        Transaction transaction({gBankDatabase, gLedgerDatabase}, Transaction::Report);
        if (transaction.begun()) {
            mduRegister::SaveResult saved;
            // Preset to true because a grid giving one line or none skips the save, and the
            // statement must still be closed in that case.
            saved.ok = true;
            if (lines.size() > 1)
                saved = mduRegister::SaveGridLines(*gBankDatabase, lines,
                                                   {account, Buffer::Statement, newestStatementID()});
            reason = saved.reason;
            // The statement is closed only after its lines were stored, within the same
            // transaction. A failed save leaves the result empty and its reason for the status
            // line.
            if (saved.ok)
                result = mduStatement::CloseStatement(*gBankDatabase, *gLedgerDatabase, request);
            // A result counts only once it is committed; a failed commit empties it, so the test
            // below reports failure.
            if (result && !transaction.commit())
                result.reset();
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("ReconcileStatement"), QStringLiteral("Statement"));
        result.reset();
    }
    if (!result) {
        showStatus(reason.isEmpty() ? QStringLiteral("The statement was not reconciled.") : reason);
        return false;
    }
    // The tree comes first: refilling it selects the new top statement, which LoadStatementLines
    // then reads as the selected one.
    FillStatementTree();
    LoadStatementLines();
    RefreshRegister();
    setRecordChanged(false);
    SetSaveCaptionReconcile();
    // Held, inside the frame's save, until the read-back finds the household holding it.
    ShowSavedMessage(QStringLiteral("Statement %1 reconciled; statement %2 is open.")
                         .arg(result->next.number - 1)
                         .arg(result->next.number));
    return true;
}

} // namespace cw
