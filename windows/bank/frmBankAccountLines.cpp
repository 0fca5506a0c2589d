// The bank account window's two line grids: the register and the lines of a statement as the user
// types, picks, inserts, deletes and sorts them, and the grids' popup menus.

#include "windows/bank/frmBankAccount.h"
#include "windows/bank/BankLineRows.h"

#include "controls/FigureColumns.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlUpDown.h"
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
#include "shell/services/mduGridServices.h"
#include "shell/services/mduStatus.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/bank/clsStatementTransaction.h"
#include "tables/bank/mduStatement.h"
#include "tables/common/TreeNodeKeys.h"
#include "tables/ledger/mduBankMirror.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace cw {

using namespace bankLineRows;

namespace {

constexpr int kYes = 6;

} // namespace

// --- Rows and lines ------------------------------------------------------------------------------

mduRegister::Line frmBankAccount::lineAt(const ctlEditGrid* grid, int row) const
{
    Line line;
    line.key = grid->RowData(row);
    line.date = grid->TextMatrix(row, 1);
    line.description = grid->TextMatrix(row, 2);
    line.payBy = grid->TextMatrix(row, 3);
    line.debit = grid->TextMatrix(row, 4);
    line.credit = grid->TextMatrix(row, 5);
    line.frequency = grid->TextMatrix(row, 7);
    line.orderNumber = grid->TextMatrix(row, 8);
    line.pick = grid->TextMatrix(row, 9);
    line.entryAmount = grid->TextMatrix(row, 10);
    return line;
}

void frmBankAccount::putLine(ctlEditGrid* grid, int row, const Line& line)
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    grid->setRowData(row, line.key);
    grid->setTextMatrix(row, 1, line.date);
    grid->setTextMatrix(row, 2, line.description);
    grid->setTextMatrix(row, 3, line.payBy);
    grid->setTextMatrix(row, 4, line.debit);
    grid->setTextMatrix(row, 5, line.credit);
    grid->setTextMatrix(row, 7, line.frequency);
    grid->setTextMatrix(row, 8, line.orderNumber);
    grid->setTextMatrix(row, 9, line.pick);
    grid->setTextMatrix(row, 10, line.entryAmount);
    m_loadState = state;
}

bool frmBankAccount::IsTransactionRow(const ctlEditGrid* grid, int row) const
{
    if (row < 1 || row >= grid->Rows())
        return false;
    const QString order = grid->TextMatrix(row, 8);
    return order != kOpening && order != kClosing && !grid->TextMatrix(row, 0).trimmed().isEmpty();
}

int frmBankAccount::closingRow(const ctlEditGrid* grid) const
{
    for (int r = 2; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 8) == kClosing)
            return r;
    return -1;
}

bool frmBankAccount::RowTakesTyping(const ctlEditGrid* grid, int row) const
{
    // The bank side of a ledger posting changes only with the posting (MirrorRefusal says where).
    if (!mirrorRefusal(grid, row).isEmpty())
        return false;
    // The statement's closing line takes its date; an older statement's lines are read-only.
    if (grid == grdItem())
        return IsLatestStatementSelected() && (IsTransactionRow(grid, row) || grid->TextMatrix(row, 8) == kClosing);
    return IsTransactionRow(grid, row);
}

QString frmBankAccount::mirrorRefusal(const ctlEditGrid* grid, int row) const
{
    if (!gBankDatabase || !IsTransactionRow(grid, row) || grid->RowData(row) <= 0)
        return QString();
    try {
        qint32 key = grid->RowData(row);
        if (grid == grdItem())
            key = mduStatement::StatementLineTransaction(*gBankDatabase, key);
        return mduBankMirror::MirrorRefusal(*gBankDatabase, key, row);
    } catch (const DataError&) {
        // A line that cannot be looked at takes typing; the save holds the rule.
        return QString();
    }
}

int frmBankAccount::newLineRow(const ctlEditGrid* grid, int row) const
{
    // The lines stay between the opening and the closing line: a new line goes under the
    // opening line, above any other, and from an empty row under the closing line above that.
    const int closing = closingRow(grid);
    if (closing < 0 || row < 1 || row >= grid->Rows())
        return -1;
    if (grid->TextMatrix(row, 8) == kOpening)
        return row + 1;
    return qMin(row, closing);
}

mduRegister::Buffer frmBankAccount::bufferOf(const ctlEditGrid* grid) const
{
    return grid == m_grdBATrans ? Buffer::Register : Buffer::Statement;
}

QList<mduRegister::Line> frmBankAccount::GridLines(const ctlEditGrid* grid) const
{
    QList<Line> lines;
    if (grid->Rows() < 2 || grid->TextMatrix(1, 8) != kOpening)
        return lines;
    for (int r = 1; r < grid->Rows(); ++r) {
        const Line line = lineAt(grid, r);
        // A line the register only proposed (Insert) is no line until typed into.
        if (!line.isOpening() && !line.isClosing() && (!IsTransactionRow(grid, r) || grid->RowProposed(r)))
            continue;
        lines.append(line);
        if (line.isClosing())
            break;
    }
    return lines;
}

mduRegister::LineContext frmBankAccount::lineContext(const ctlEditGrid* grid, int row)
{
    mduRegister::LineContext context;
    context.firstLine = row - 1 >= 1 && grid->TextMatrix(row - 1, 8) == kOpening;
    context.defaultPayBy = defaultPayBy();
    context.oneOffName = m_oneOffName;
    context.today = today();
    context.openingDate = grid->TextMatrix(1, 1);
    const mduStatementPeriod::Step step = statementStep();
    context.periodLastDay = [step](const QDate& from) { return mduStatementPeriod::lastDay(from, step); };
    return context;
}

bool frmBankAccount::ApplyLineDefaults(ctlEditGrid* grid, int row)
{
    if (row < 1 || row >= grid->Rows())
        return false;
    Line line = lineAt(grid, row);
    const Line above = row > 1 ? lineAt(grid, row - 1) : Line();
    mduRegister::LineContext context = lineContext(grid, row);
    if (row > 1)
        context.above = &above;
    const bool transaction = mduRegister::ApplyLineDefaults(line, context);
    putLine(grid, row, line);
    return transaction;
}

void frmBankAccount::CheckTypedCell(ctlEditGrid* grid, int row, int col)
{
    if (LoadState() != 2 || row < 1 || row >= grid->Rows())
        return;
    if (!IsTransactionRow(grid, row) && grid->TextMatrix(row, 8) != kClosing)
        return;
    Line line = lineAt(grid, row);
    const Line above = row > 1 ? lineAt(grid, row - 1) : Line();
    mduRegister::LineContext context = lineContext(grid, row);
    if (row > 1)
        context.above = &above;
    const QString typed = grid->TextMatrix(row, col);
    const bool replaced = mduRegister::CheckTypedCell(line, col, context);
    const bool moved = mduRegister::MoveNegativeAmount(line, col);
    const int amountCol = moved ? (col == 4 ? 5 : 4) : col;
    const bool tidied = mduRegister::TidyTypedAmount(line, amountCol);
    if (replaced || moved || tidied) {
        const qint16 state = m_loadState;
        m_loadState = 1;
        putLine(grid, row, line);
        m_loadState = state;
        if (moved)
            grid->SayEntryMoved(row, col, amountCol, typed);
    }
    // The balance follows a typed figure while the line is still the current one, as the person
    // reads down the register, whether or not a rule touched the figure: a figure taken as typed
    // left the old running and closing balance until the next line. The line's remaining rules
    // wait until it is left.
    if (col == 4 || col == 5)
        ShowRunningBalance(grid, false);
}

void frmBankAccount::GridCellEdited(ctlEditGrid* grid)
{
    // Typing that is undone before its cell takes it gives the last edited grid back.
    if (!RecordChanged())
        m_lastEditedBeforeTyping = m_lastEditedGrid;
    FrameLines::GridCellEdited(grid);
    if (LoadState() != 2)
        return;
    m_lastEditedGrid = grid;
    // The Save button stores the change: it reads Update, never Check In or Reconcile, which
    // would act on the lines as they were before the typing.
    SetSaveCaptionUpdate();
}

void frmBankAccount::GridTypingUndone(ctlEditGrid* grid)
{
    Q_UNUSED(grid);
    m_lastEditedGrid = m_lastEditedBeforeTyping;
}

void frmBankAccount::UpdateBufferRow(ctlEditGrid* grid, int row)
{
    if (grid == m_grdBATrans)
        FinishRegisterFill();
    // A proposed line is the person's only once typed into: until then the work table has no row
    // of it, and no refill brings it back.
    if (LoadState() != 2 || !IsTransactionRow(grid, row) || grid->RowProposed(row) || !gBankDatabase)
        return;
    Line line = lineAt(grid, row);
    // A line left as the work table holds it is not written again: its row keeps the amounts as
    // copied, where a rewrite emptied the credit and the amount of every line clicked past.
    if (mduRegister::BufferHoldsLine(*gBankDatabase, bufferOf(grid), line))
        return;
    if (mduRegister::WriteBufferLine(*gBankDatabase, bufferOf(grid), line, row))
        grid->setRowData(row, line.key);
}

void frmBankAccount::LeaveRow(ctlEditGrid* grid)
{
    const int row = grid->Row();
    if (!IsTransactionRow(grid, row) && grid->TextMatrix(row, 8) != kClosing)
        return;
    if (ApplyLineDefaults(grid, row))
        UpdateBufferRow(grid, row);
}

void frmBankAccount::onRowColChange(ctlEditGrid* grid)
{
    int& last = grid == m_grdBATrans ? m_lastRegisterRow : m_lastStatementRow;
    int row = grid->Row();
    if (LoadState() != 2)
        return;
    // A line the register proposed and the person left untouched was never theirs: it goes, and
    // no rule applies to it.
    if (row != last && last >= 1 && last < grid->Rows() && grid->RowProposed(last)) {
        DropRow(grid, last);
        // The current row moved up with the rows under the one taken out.
        row = grid->Row();
        last = 0;
    }
    if (row == last) {
        // A cell left with Enter or Tab on the same line: the line changed all the same, and a
        // save or a close must know it.
        const QString remembered = grid->property("cwEnteredText").toString();
        const QString now = grid->RowToStr(row, QStringLiteral("6"));
        const int n = int(qMin(now.size(), remembered.size()));
        if (grid->property("cwEnteredRow").toInt() == row && !remembered.isEmpty()
            && now.left(n) != remembered.left(n)) {
            m_lastEditedGrid = grid;
            SetSaveCaptionUpdate();
        }
        return;
    }
    // The statement lines of an older statement are read-only.
    if (grid == grdItem() && !IsLatestStatementSelected()) {
        last = row;
        grid->SetEditableRow(false);
        return;
    }
    if (last >= 1 && last < grid->Rows() && (IsTransactionRow(grid, last) || grid->TextMatrix(last, 8) == kClosing)) {
        const QString before = grid->RowToStr(last, QStringLiteral("6"));
        if (ApplyLineDefaults(grid, last)) {
            UpdateBufferRow(grid, last);
            ShowRunningBalance(grid, false);
        }
        // A line whose text changed marks the account changed: the Save button saves it.
        const QString remembered = grid->property("cwEnteredText").toString();
        const int enteredRow = grid->property("cwEnteredRow").toInt();
        if (enteredRow == last && !remembered.isEmpty()) {
            const int n = int(qMin(before.size(), remembered.size()));
            if (before.left(n) != remembered.left(n)) {
                m_lastEditedGrid = grid;
                SetSaveCaptionUpdate();
            }
        }
    }
    // The entry amount: the signed amount the line held when the user came to it.
    if (IsTransactionRow(grid, row)) {
        const qint16 state = m_loadState;
        m_loadState = 1;
        grid->setTextMatrix(row, 10, mduLib::NumberText(lineAt(grid, row).amount()));
        m_loadState = state;
    }
    grid->setProperty("cwEnteredText", grid->RowToStr(row, QStringLiteral("6")));
    grid->setProperty("cwEnteredRow", row);
    last = row;
    grid->SetEditableRow(RowTakesTyping(grid, row));
}

void frmBankAccount::collapseSelection(ctlEditGrid* grid)
{
    grid->setRow(grid->RowSel());
    grid->setRowSel(grid->Row());
}

void frmBankAccount::onGridDblClick(ctlEditGrid* grid)
{
    if (grid == m_grdBATrans) {
        FinishRegisterFill();
        collapseSelection(grid);
    }
    const int mouseRow = grid->MouseRow();
    const int mouseCol = grid->MouseCol();
    if (mouseRow == 0) {
        if (grid == m_grdBATrans)
            SortRegister(mouseCol);
        else
            SortStatementLines(mouseCol);
        return;
    }
    if (grid == grdItem() && !IsLatestStatementSelected())
        return;
    const int row = grid->Row();
    WindowRegistry& registry = WindowRegistry::instance();
    if (mouseCol == 0) {
        // The first click of the two toggled the pick; the release that ends the double click
        // is no click of its own.
        m_numberReleaseOfDoubleClick = true;
    } else if (mouseCol == 1) {
        if (QWidget* calendar = registry.openForm(QStringLiteral("frmCalendar")))
            QMetaObject::invokeMethod(calendar, "UseCalendarForBulkEntry", Qt::DirectConnection,
                                      Q_ARG(QObject*, grid), Q_ARG(int, 1));
    } else if (mouseCol == 4 || mouseCol == 5) {
        if (QWidget* calculator = registry.openForm(QStringLiteral("frmCalculator")))
            QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection,
                                      Q_ARG(QObject*, grid), Q_ARG(int, mouseCol));
    }
}

// --- Picking -------------------------------------------------------------------------------------

void frmBankAccount::onNumberPress(ctlEditGrid* grid, int button)
{
    m_numberReleaseOfDoubleClick = false;
    const bool onNumber = button == 1 && grid->MouseCol() == 0 && grid->MouseRow() > 0;
    m_numberPressGrid = onNumber ? grid : nullptr;
    m_numberPressRow = onNumber ? grid->MouseRow() : 0;
}

void frmBankAccount::onNumberRelease(ctlEditGrid* grid, int button)
{
    const bool secondOfDouble = m_numberReleaseOfDoubleClick;
    m_numberReleaseOfDoubleClick = false;
    const bool click = button == 1 && grid == m_numberPressGrid && grid->MouseCol() == 0 && grid->MouseRow() == m_numberPressRow;
    const int row = m_numberPressRow;
    m_numberPressGrid = nullptr;
    m_numberPressRow = 0;
    if (click && !secondOfDouble)
        toggleClickedLine(grid, row);
}

void frmBankAccount::toggleClickedLine(ctlEditGrid* grid, int row)
{
    if (LoadState() != 2 || row != grid->Row() || !IsTransactionRow(grid, row))
        return;
    if (grid == grdItem() && !IsLatestStatementSelected())
        return;
    if (grid == m_grdBATrans)
        FinishRegisterFill();
    if (grid == grdItem() || ApplyLineDefaults(grid, row)) {
        PickRow(grid, row, QString(), false);
        if (grid == m_grdBATrans)
            SetSaveCaptionCheckIn();
    }
}

void frmBankAccount::PickRow(ctlEditGrid* grid, int row, const QString& pick, bool setMode)
{
    if (!IsTransactionRow(grid, row))
        return;
    const QString now = setMode ? pick : (grid->TextMatrix(row, 9) == QLatin1String("X") ? QString() : QStringLiteral("X"));
    const qint16 state = m_loadState;
    m_loadState = 1;
    grid->setTextMatrix(row, 9, now);
    grid->SetRowForeColor(row, now == QLatin1String("X") ? VbColor(SelectedColor()) : VbColor(0));
    m_loadState = state;
    // A pick changes the line's mark alone: its work-table row keeps the amounts and the rest it
    // holds. A line the work table has no row of yet is written whole.
    if (LoadState() == 2 && gBankDatabase && !grid->RowProposed(row)
        && mduRegister::WriteBufferPick(*gBankDatabase, bufferOf(grid), grid->RowData(row), now))
        return;
    UpdateBufferRow(grid, row);
}

void frmBankAccount::PickRows(ctlEditGrid* grid, const QString& pick, bool setMode)
{
    if (grid == m_grdBATrans)
        FinishRegisterFill();
    const int from = qMin(grid->Row(), grid->RowSel());
    const int to = qMax(grid->Row(), grid->RowSel());
    for (int r = qMax(from, 1); r <= to && r < grid->Rows(); ++r)
        PickRow(grid, r, pick, setMode);
}

int frmBankAccount::CountPickedLines(const ctlEditGrid* grid) const
{
    int n = 0;
    for (int r = 2; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 8) == kClosing)
            break;
        if (grid->TextMatrix(r, 9) == QLatin1String("X"))
            ++n;
    }
    return n;
}

// --- Keys ----------------------------------------------------------------------------------------

void frmBankAccount::HandleRegisterKey(int keyCode, int shift)
{
    FinishRegisterFill();
    Q_UNUSED(shift);
    ctlEditGrid* grid = m_grdBATrans;
    const int row = grid->Row();
    switch (keyCode) {
    case 45:
        if (const int at = newLineRow(grid, row); at > 0)
            InsertRegisterLine(at);
        break;
    case 46:
        if (IsTransactionRow(grid, row))
            DeleteRegisterLines();
        break;
    case 32:
        if (IsTransactionRow(grid, row)) {
            PickRows(grid, QString(), false);
            SetSaveCaptionCheckIn();
        }
        break;
    default:
        break;
    }
}

void frmBankAccount::InsertRegisterLine(int row)
{
    ctlEditGrid* grid = m_grdBATrans;
    grid->AddItem(QString(), row);
    grid->setRow(row);
    // The new row counts as a line while its rules are applied. What they fill in ("No
    // Description", a debit of 0, the date and pay-by above) is the register's proposal: no line
    // and no change until the person types into it, and nothing the work table holds.
    grid->setTextMatrix(row, 0, mduLib::NumberText(row));
    if (ApplyLineDefaults(grid, row))
        grid->LastEditRow();
    grid->ProposeRow(row);
    m_lastRegisterRow = row;
    grid->setProperty("cwEnteredRow", 0);
    grid->SetEditableRow(true);
    ShowRunningBalance(grid, false);
    UpdateRecordChanged();
}

void frmBankAccount::DropRow(ctlEditGrid* grid, int row)
{
    grid->DropRow(row);
    grid->LastEditRow();
    ShowRunningBalance(grid, false);
    if (m_lastRegisterRow > row && grid == m_grdBATrans)
        --m_lastRegisterRow;
}

bool frmBankAccount::TypeOnLineWithoutTyping(ctlEditGrid* grid)
{
    const bool reg = grid == m_grdBATrans;
    const int row = grid->Row();
    const int col = grid->Col();
    const int closing = closingRow(grid);
    if (closing < 0) {
        showStatus(reg ? QStringLiteral("Choose a bank account before typing its lines.")
                       : QStringLiteral("Choose a statement before typing its lines."));
        return false;
    }
    if (!reg && !IsLatestStatementSelected()) {
        showStatus(QStringLiteral("An older statement's lines take no typing: only the newest statement is changed."));
        return false;
    }
    // Typing where Insert adds a line at the foot (the register's, never a statement's, whose
    // lines are checked in from the register) is a new line at its end; the key goes into that
    // line's cell of the same column.
    if (reg && row >= closing && newLineRow(grid, row) == closing && grid->ColumnEditable(col)) {
        InsertRegisterLine(closing);
        showStatus(QStringLiteral("A new line is started above the Closing Balance."));
        return true;
    }
    if (const QString refusal = mirrorRefusal(grid, row); !refusal.isEmpty())
        showStatus(refusal);
    else if (grid->TextMatrix(row, 8) == kOpening)
        showStatus(reg ? QStringLiteral("The Opening Balance line takes no typing: press Insert for a new line under it.")
                       : QStringLiteral("The Opening Balance line takes no typing."));
    else if (reg)
        showStatus(QStringLiteral("The Closing Balance line takes no typing: press Insert for a new line above it."));
    else
        showStatus(QStringLiteral("A statement takes no new lines here: check lines in from the Register."));
    return false;
}

void frmBankAccount::HandleStatementKey(int keyCode)
{
    ctlEditGrid* grid = grdItem();
    if (keyCode == 46)
        DeleteStatementLines();
    else if (keyCode == 32 && IsTransactionRow(grid, grid->Row()) && IsLatestStatementSelected())
        PickRows(grid, QString(), false);
}

// --- Deleting ------------------------------------------------------------------------------------

namespace {

// A stored transaction removed at once (nothing to remove for a line never saved); a line that
// a purchase wrote is removed only after the user agreed.
bool deleteTransaction(qint32 key, int row)
{
    if (key <= 0 || !gBankDatabase)
        return true;
    clsBankAccountTransaction t;
    t.SetDatabase(gBankDatabase);
    if (!t.OpenRecordSet(QStringLiteral("BankAccountTransaction"), 1) || !t.IDExists(key))
        return true;
    if (!t.SeekRecord(QStringLiteral("PrimaryKey"), mduLib::CNumberText(key)))
        return false;
    if (const QString refusal = mduBankMirror::MirrorRefusal(*gBankDatabase, key, row); !refusal.isEmpty()) {
        MessageBox box;
        box.title = QStringLiteral("Delete Transaction");
        box.text = refusal;
        box.icon = MsgIcon::Exclamation;
        messages().show(box);
        return false;
    }
    if (t.GetPurchaseID() > 0) {
        MessageBox box;
        box.title = QStringLiteral("Delete Transaction");
        box.text = QStringLiteral("Do you still want to delete line %1\r\n as it links to a purchase record").arg(row);
        box.buttons = MsgButtons::YesNo;
        if (messages().show(box) != kYes)
            return false;
    }
    return mduRegister::DeleteTransaction(*gBankDatabase, key);
}

} // namespace

void frmBankAccount::DeleteRegisterLines()
{
    FinishRegisterFill();
    ctlEditGrid* grid = m_grdBATrans;
    const int picked = CountPickedLines(grid);
    bool done = false;
    if (picked == 0) {
        const int row = grid->Row();
        if (!IsTransactionRow(grid, row))
            return;
        if (!MduAppMsgBox::AskDeleteRow(QStringLiteral("transaction line"), QStringLiteral("bank account transaction"), row))
            return;
        if (grid->RowProposed(row)) {
            // Only proposed: the work table has no row of it, and nothing is stored.
            DropRow(grid, row);
            m_lastRegisterRow = grid->Row();
            UpdateRecordChanged();
            return;
        }
        const qint32 key = grid->RowData(row);
        if (deleteTransaction(key, row)) {
            takeOutLine(grid, row);
            done = true;
        }
    } else {
        if (!MduAppMsgBox::AskDeleteRow(QStringLiteral("selected %1 transaction lines").arg(picked),
                                        QStringLiteral("Bank account transaction"), 0))
            return;
        for (int r = 2; r < grid->Rows() && grid->TextMatrix(r, 8) != kClosing; ++r) {
            if (grid->TextMatrix(r, 9) != QLatin1String("X"))
                continue;
            const qint32 key = grid->RowData(r);
            if (!deleteTransaction(key, r))
                continue;
            takeOutLine(grid, r);
        }
        done = true;
    }
    if (done)
        SortRegister(0);
    UpdateRecordChanged();
}

void frmBankAccount::takeOutLine(ctlEditGrid* grid, int row)
{
    const qint32 key = grid->RowData(row);
    mduRegister::RemoveBufferLine(*gBankDatabase, Buffer::Register, key);
    // The stored transaction is gone from the household: the lines as stored go without it.
    if (key > 0)
        ForgetStoredLine(grid, key);
    // The row is emptied whole, its number too: the refill that follows leaves the row first,
    // and a numbered empty row would take a line's defaults there and come back as a line.
    grid->ClearRow(row);
    grid->setTextMatrix(row, 0, QString());
}

void frmBankAccount::DeleteStatementLines()
{
    ctlEditGrid* grid = grdItem();
    if (!IsLatestStatementSelected() || !gBankDatabase)
        return;
    QList<qint32> keys;
    const int picked = CountPickedLines(grid);
    if (picked == 0) {
        const int row = grid->Row();
        if (!IsTransactionRow(grid, row))
            return;
        if (!MduAppMsgBox::AskDeleteRow(QStringLiteral("statement line"), QStringLiteral("Statement"), row))
            return;
        keys << grid->RowData(row);
    } else {
        if (!MduAppMsgBox::AskDeleteRow(QStringLiteral("selected %1 statement lines").arg(picked),
                                        QStringLiteral("Statement"), 0))
            return;
        for (int r = 2; r < grid->Rows() && grid->TextMatrix(r, 8) != kClosing; ++r)
            if (grid->TextMatrix(r, 9) == QLatin1String("X"))
                keys << grid->RowData(r);
    }
    // A line taken out of a statement goes back to being a plain register line: its bank
    // transaction stays, only the line row goes. All of them, or none.
    try {
        Transaction transaction({gBankDatabase}, Transaction::Report);
        clsStatementTransaction line;
        line.SetDatabase(gBankDatabase);
        bool ok = transaction.begun();
        for (qint32 key : keys) {
            if (!ok)
                break;
            if (key <= 0)
                continue;
            ok = line.TableObject().OpenRecordSet(QStringLiteral("StatementAccountTransaction"), 1);
            if (ok && line.TableObject().SeekRecord(QStringLiteral("PrimaryKey"), mduLib::CNumberText(key)))
                ok = line.TableObject().Delete();
        }
        if (ok)
            transaction.commit();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeleteStatementLines"), QStringLiteral("StatementAccountTransaction"));
    }
    LoadStatementLines();
}

// --- Sorting -------------------------------------------------------------------------------------

void frmBankAccount::SortRegister(int column)
{
    FinishRegisterFill();
    LeaveRow(m_grdBATrans);
    const QString order = mduRegister::SortOrder(column);
    if (!order.isEmpty())
        m_registerOrder = order;
    FillTransactionGrid(m_grdBATrans, m_registerOrder, 0, true);
}

void frmBankAccount::SortStatementLines(int column)
{
    LeaveRow(grdItem());
    const QString order = mduRegister::SortOrder(column);
    if (!order.isEmpty())
        m_statementOrder = order;
    FillTransactionGrid(grdItem(), m_statementOrder, selectedStatementID(), true);
}

// --- Popups --------------------------------------------------------------------------------------

mduBankPopups::GridState frmBankAccount::PopupState(const ctlEditGrid* grid) const
{
    mduBankPopups::GridState state;
    const int row = grid->Row();
    state.wholeRowSelected = grid->Row() == grid->RowSel() && grid->Col() == 1 && grid->ColSel() == grid->Cols() - 1;
    state.rowKey = row >= 0 && row < grid->Rows() ? grid->RowData(row) : 0;
    state.transactionLine = IsTransactionRow(grid, row);
    state.takesNewLine = grid == m_grdBATrans && newLineRow(grid, row) > 0;
    state.clipboardHasRow = const_cast<ctlEditGrid*>(grid)->RowOperation(ctlEditGrid::OpHasContent) != 0;
    state.pickedLines = CountPickedLines(grid);
    state.latestStatement = grid == m_grdBATrans || IsLatestStatementSelected();
    return state;
}

QList<mduFormLib::PopupGroup> frmBankAccount::GridMenu(const QString& control) const
{
    if (control == m_grdBATrans->objectName())
        return mduBankPopups::RegisterMenu(PopupState(m_grdBATrans));
    if (control == grdItem()->objectName())
        return mduBankPopups::StatementLineMenu(PopupState(grdItem()));
    return {};
}

void frmBankAccount::ShowBankPopupMenu(const QString& control)
{
    FinishRegisterFill();
    if (control == QLatin1String("grdBATrans") || control == QLatin1String("grdItem")) {
        mduFormLib::ShowApiPopupMenu(GridMenu(control), this, control);
        return;
    }
    ShowControlPopup(control);
}

QStringList frmBankAccount::PopupItems(const QString& control)
{
    if (control == QLatin1String("tvStatement"))
        return {QString(), QStringLiteral("Find")};
    return {};
}

void frmBankAccount::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("tvStatement") && index == 1)
        FindIn(m_tvStatement);
}

mduLedgerWindow::LineBounds frmBankAccount::lineBounds()
{
    // The opening and closing lines frame the transaction lines: a paste goes between them and
    // keeps the dates in order.
    mduLedgerWindow::LineBounds bounds;
    bounds.isFirstLine = [](const ctlEditGrid& g, int row) { return g.TextMatrix(row, 8) == kOpening; };
    bounds.isLastLine = [](const ctlEditGrid& g, int row) { return g.TextMatrix(row, 8) == kClosing; };
    bounds.afterPaste = [](ctlEditGrid& g) { mduLedgerWindow::FixPastedLineDate(g, today()); };
    return bounds;
}

void frmBankAccount::GridOperation(QObject* ctlGrid, int Index)
{
    auto* grid = qobject_cast<ctlEditGrid*>(ctlGrid);
    if (grid != m_grdBATrans && grid != grdItem())
        return;
    FinishRegisterFill();
    mduLedgerWindow::GridOperation(*grid, Index, lineBounds());
}

void frmBankAccount::PopupSubMenuAction(const QString& ActiveBy, int Index)
{
    FinishRegisterFill();
    ctlEditGrid* grid = nullptr;
    if (ActiveBy == m_grdBATrans->objectName())
        grid = m_grdBATrans;
    else if (ActiveBy == grdItem()->objectName())
        grid = grdItem();
    if (!grid || Index == 0)
        return;
    const bool isRegister = grid == m_grdBATrans;
    const mduLedgerWindow::LineBounds bounds = lineBounds();
    WindowRegistry& registry = WindowRegistry::instance();
    switch (Index) {
    case mduBankPopups::RowCut:
    case mduBankPopups::RowCopy:
        mduLedgerWindow::GridOperation(*grid, Index, bounds);
        break;
    case mduBankPopups::RowPaste:
        if (isRegister)
            mduRegister::RemoveBufferLine(*gBankDatabase, Buffer::Register, grid->RowData(grid->Row()));
        mduLedgerWindow::GridOperation(*grid, Index, bounds);
        if (isRegister) {
            grid->LastEditRow();
            UpdateBufferRow(grid, grid->Row());
            UpdateRecordChanged();
        }
        break;
    case mduBankPopups::RowDelete:
        if (isRegister)
            DeleteRegisterLines();
        else
            DeleteStatementLines();
        break;
    case mduBankPopups::SetSelected:
    case mduBankPopups::UnsetSelected:
        PickRows(grid, Index == mduBankPopups::SetSelected ? QStringLiteral("X") : QString(), true);
        if (isRegister)
            SetSaveCaptionCheckIn();
        break;
    case mduBankPopups::Print:
        FormPrint();
        break;
    case mduBankPopups::Find:
        FindIn(grid);
        break;
    case mduBankPopups::GotoTop:
    case mduBankPopups::GotoMiddle:
    case mduBankPopups::GotoBottom:
        mduFormLib::MoveGridRow(grid, Index - 11);
        break;
    case mduBankPopups::SetTransactionDate:
        mduLedgerWindow::EnsureGridRow(*grid);
        if (QWidget* calendar = registry.openForm(QStringLiteral("frmCalendar")))
            QMetaObject::invokeMethod(calendar, "UseCalendarForBulkEntry", Qt::DirectConnection,
                                      Q_ARG(QObject*, grid), Q_ARG(int, 1));
        break;
    case mduBankPopups::SetCreditAmount:
    case mduBankPopups::SetDebitAmount:
        mduLedgerWindow::EnsureGridRow(*grid);
        if (QWidget* calculator = registry.openForm(QStringLiteral("frmCalculator")))
            QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection,
                                      Q_ARG(QObject*, grid),
                                      Q_ARG(int, Index == mduBankPopups::SetCreditAmount ? 5 : 4));
        break;
    case mduBankPopups::RowInsert:
        if (isRegister)
            HandleRegisterKey(45, 0);
        break;
    default:
        if (Index >= 16 && Index <= 21) {
            if (isRegister)
                SortRegister(Index - 15);
            else
                SortStatementLines(Index - 15);
        }
        break;
    }
}

// --- Layout --------------------------------------------------------------------------------------

void frmBankAccount::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    if (tab == 0) {
        SizeDetailsFrames();
    } else if (tab == 1) {
        const QRect r = TwipsRect(m_grdBATrans);
        const int width = int(mduFormLib::FitSize(sst.width(), 200, 0));
        PlaceTwips(m_grdBATrans, r.left(), r.top(), width, int(mduFormLib::FitSize(sst.height(), 640, 0)));
        // The description takes what the other columns leave.
        m_grdBATrans->setColWidth(2, int(mduFormLib::FitSize(width, 5600, 3030)));
        FigureColumns::SetColFloor(m_grdBATrans->Grid(), 2, 3030);
        m_grdBATrans->SetGridSize();
    } else if (tab == 4) {
        mduLedgerWindow::SizeTreeAndGridTab(*this, m_tvStatement, grdItem());
        grdItem()->setColWidth(2, int(mduFormLib::FitSize(TwipsRect(grdItem()).width(), 4800, 0)));
        grdItem()->SetGridSize();
    }
}

void frmBankAccount::SizeSplitGridColumns(ctlEditGrid* grid, int gridWidth)
{
    grid->setColWidth(2, int(mduFormLib::FitSize(gridWidth, 4800, 200)));
}

} // namespace cw
