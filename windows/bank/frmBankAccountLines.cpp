// The bank account window's two line grids: the register and the lines of a statement, the
// statement tree, check-in, the reconcile and the grids' popup menus.

#include "windows/bank/frmBankAccount.h"

#include "controls/FigureColumns.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlUpDown.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/Recordset.h"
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
#include "tables/bank/clsStatement.h"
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

namespace {

constexpr int kYes = 6;
const QString kOpening = QString::fromLatin1(mduRegister::OpeningOrder);
const QString kClosing = QString::fromLatin1(mduRegister::ClosingOrder);

// A line grid keeps empty rows under its closing line, as its first 50 rows and then 20 more at a
// time: a line inserted above the closing line moves it into a row the grid has, in reach of its
// scroll bar, and the grid does not shrink to its lines.
constexpr int kLineGridRows = 50;
constexpr int kLineGridGrowth = 20;

int lineGridRows(int rowsUsed)
{
    if (rowsUsed <= kLineGridRows)
        return kLineGridRows;
    return kLineGridRows + (rowsUsed - kLineGridRows + kLineGridGrowth - 1) / kLineGridGrowth * kLineGridGrowth;
}

QDate dateOfText(const QString& text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && vb::IsDate(t) ? vb::CDate(t).date() : QDate();
}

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
        if (grid == grdItem()) {
            auto rs = gBankDatabase->OpenRecordSetOrThrow(QStringLiteral("select BankAccountTransactionID from "
                                                                         "StatementAccountTransaction where "
                                                                         "StatementAccountTransactionID=%1")
                                                              .arg(key));
            key = rs->IsEOF() ? 0 : rs->Field(0).toInt();
        }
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
        clsStatement statement;
        statement.SetDatabase(gBankDatabase);
        const QString account = mduLib::SqlCondition(QStringLiteral("BankAccountID"), accountID(), false);
        const QString sql = statementID > 0
                                ? QStringLiteral("SELECT * FROM Statement WHERE %1 AND %2")
                                      .arg(account, mduLib::SqlCondition(QStringLiteral("StatementID"), statementID, false))
                                : QStringLiteral("SELECT * FROM Statement WHERE %1 ORDER BY StatementNumber DESC").arg(account);
        if (statement.TableObject().ExecuteSQL(sql)) {
            const QDate from = statement.GetStatementFromDate().date();
            date = vb::ShortDateText(from.isValid() ? from : today());
            amount = statement.GetOpeningBalance();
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
        clsStatement statement;
        statement.SetDatabase(gBankDatabase);
        const QString sql = QStringLiteral("SELECT * FROM Statement WHERE %1")
                                .arg(mduLib::SqlCondition(QStringLiteral("StatementID"), statementID, false));
        QDate to;
        if (statement.TableObject().ExecuteSQL(sql)) {
            to = statement.GetStatementToDate().date();
            if (to < statement.GetStatementFromDate().date())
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

// --- Statements ----------------------------------------------------------------------------------

mduStatementPeriod::Step frmBankAccount::statementStep()
{
    if (m_firstPeriodCode.isEmpty())
        m_firstPeriodCode = m_statementPeriod;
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
    const auto statement =
        mduStatement::EnsureLatestStatement(*gBankDatabase, id, opening.isValid() ? opening : today(), statementStep());
    if (!statement) {
        showStatus(QStringLiteral("The account's first statement could not be made."));
        return 0;
    }
    m_currentStatement = statement->statementID;
    return statement->number;
}

void frmBankAccount::FillStatementTree()
{
    const qint32 id = accountID();
    if (id < 0 || !gBankDatabase)
        return;
    m_tvStatement->clear();
    clsStatement statement;
    statement.SetDatabase(gBankDatabase);
    const QString sql = QStringLiteral("SELECT * FROM Statement WHERE %1 ORDER BY StatementDate DESC, StatementNumber DESC")
                            .arg(mduLib::SqlCondition(QStringLiteral("BankAccountID"), id, false));
    if (statement.TableObject().ExecuteSQL(sql)) {
        do {
            const QString text = vb::ShortDateText(statement.GetStatementDate().date());
            auto* node = new QTreeWidgetItem(m_tvStatement, {text});
            node->setData(0, kTreeNodeKeyRole, text + QStringLiteral(":") + mduLib::CNumberText(statement.GetStatementID()));
        } while (statement.TableObject().MoveRecord(QStringLiteral("Next")));
    }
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
    return m_tvStatement->topLevelItemCount() > 0 && m_tvStatement->currentItem() == m_tvStatement->topLevelItem(0);
}

void frmBankAccount::LoadStatementLines()
{
    if (CurrentRecordID() <= 0 || !gBankDatabase) {
        grdItem()->Clear();
        return;
    }
    if (m_tvStatement->topLevelItemCount() == 0 && GetLatestStatement() > 0)
        FillStatementTree();
    const qint32 statement = selectedStatementID();
    if (statement > 0)
        mduRegister::BuildWorkTable(*gBankDatabase, Buffer::Statement, CurrentRecordID(), statement);
    else
        mduRegister::EmptyWorkTable(*gBankDatabase, Buffer::Statement);
    // The statement's lines as stored are the lines as read.
    m_statementAsRead.clear();
    m_takeStatementAsRead = true;
    FillTransactionGrid(grdItem(), QString(), statement, false);
    m_takeStatementAsRead = false;
}

void frmBankAccount::RefreshItemTab()
{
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
    m_tvStatement->setCurrentItem(m_tvStatement->topLevelItem(0));
    m_currentStatement = newestStatementID();

    ctlEditGrid* grid = m_grdBATrans;
    QList<qint32> keys;
    QList<mduStatement::CheckInLine> dated;
    int unsaved = 0;
    const auto take = [&](int row) {
        const qint32 key = grid->RowData(row);
        if (key > 0) {
            keys << key;
            dated.append({grid->TextMatrix(row, 2), dateOfText(grid->TextMatrix(row, 1))});
        } else {
            ++unsaved;
        }
    };
    if (CountPickedLines(grid) > 0) {
        for (int r = 2; r < grid->Rows() && grid->TextMatrix(r, 8) != kClosing; ++r)
            if (grid->TextMatrix(r, 9) == QLatin1String("X"))
                take(r);
    } else if (IsTransactionRow(grid, grid->Row())) {
        take(grid->Row());
    }
    if (unsaved > 0)
        tellUser(QStringLiteral("Lines not saved yet cannot be checked in: save the account first."));
    // The period the register shows for the open statement: its opening line to its closing line.
    const int closing = closingRow(grid);
    const QString refusal = mduStatement::CheckInRefusal(
        dated, dateOfText(grid->TextMatrix(1, 1)), closing > 0 ? dateOfText(grid->TextMatrix(closing, 1)) : QDate());
    if (!refusal.isEmpty()) {
        tellUser(refusal);
        keys.clear();
    }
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
    if (!IsLatestStatementSelected()) {
        tellUser(QStringLiteral("Only the newest statement can be reconciled."));
        return false;
    }
    const QString name = cboName()->currentText();
    const mduStatement::ReconcileAccounts ledger = mduStatement::ResolveReconcileAccounts(
        name, [](const QString& key) { return mduCartwise::GetDefaultID(key); });
    if (!ledger.usable()) {
        tellUser(ledger.problem);
        return false;
    }
    if (!MduAppMsgBox::AskConfirmCloseStatement())
        return false;

    LeaveRow(grdItem());
    ShowRunningBalance(grdItem(), false);
    QList<Line> lines = GridLines(grdItem());
    mduStatement::CloseRequest request;
    request.bankAccountID = account;
    request.accountName = name;
    request.step = statementStep();
    const int closing = closingRow(grdItem());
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
            saved.ok = true;
            if (lines.size() > 1)
                saved = mduRegister::SaveGridLines(*gBankDatabase, lines,
                                                   {account, Buffer::Statement, newestStatementID()});
            reason = saved.reason;
            if (saved.ok)
                result = mduStatement::CloseStatement(*gBankDatabase, *gLedgerDatabase, request);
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
