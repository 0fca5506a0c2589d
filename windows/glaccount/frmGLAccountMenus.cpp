// The ledger account window's popup menus, its source balloons and its list files.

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

// --- Menus -------------------------------------------------------------------------------------

bool frmGLAccount::IsTotalRow(int row) const
{
    // Only the first five characters are compared and the cell is not trimmed, so "TOTAL 2nd half"
    // passes and a text with a leading blank does not. PostingRows and IsPostingLine use the
    // answer to keep worked out rows from counting as postings.
    return m_grdPosting->TextMatrix(row, ColTransaction).left(5) == QLatin1String("TOTAL");
}

bool frmGLAccount::IsTitleTotalRow(int row) const
{
    return m_grdPosting->TextMatrix(row, ColTransaction).left(5) == QLatin1String("Total");
}

// Each item is placed by its group and item number, while the id given with it is what
// PopupSubMenuAction switches on, so an id changed here must change there too. A name that belongs
// to neither grid gives an empty list, and ShowGridPopup then shows no menu.
QList<mduFormLib::PopupGroup> frmGLAccount::GridMenu(const QString& control)
{
    using mduLedgerWindow::SetPopupSubMenuItem;
    QList<mduFormLib::PopupGroup> m;
    if (control == m_grdPosting->objectName()) {
        // The row under the mouse is the row the menu acts on.
        const int mouseRow = m_grdPosting->MouseRow();
        // A mouse row of 0 or less, such as the header row, leaves the current row as it was.
        if (mouseRow > 0)
            m_grdPosting->setRow(mouseRow);
        const int r = m_grdPosting->Row();
        // A row counts as numbered when its number cell holds text. The range is tested first, so
        // the cell is read only for a row the grid has. Row Insert and the calculator are grayed
        // without a number.
        const bool numbered = r > 0 && r < m_grdPosting->Rows() && !m_grdPosting->TextMatrix(r, ColNo).isEmpty();
        const QString linked = r > 0 ? m_grdPosting->TextMatrix(r, ColLinked) : QString();
        // A posting row is never removed from here: its pair stays stored.
        SetPopupSubMenuItem(m, 1, 1, QStringLiteral("Row Delete"), 6, true, false);
        SetPopupSubMenuItem(m, 2, 1, QStringLiteral("Row Insert"), 26, !numbered, false);
        SetPopupSubMenuItem(m, 3, 1, QStringLiteral("-"), 7, false, false);
        SetPopupSubMenuItem(m, 4, 1, QStringLiteral("Print"), 10, false, false);
        SetPopupSubMenuItem(m, 5, 1, QStringLiteral("-"), 7, false, false);
        SetPopupSubMenuItem(m, 6, 1, QStringLiteral("Find"), 11, false, false);
        SetPopupSubMenuItem(m, 7, 1, QStringLiteral("Goto Top"), 12, false, false);
        SetPopupSubMenuItem(m, 8, 1, QStringLiteral("Goto Middle"), 13, false, false);
        SetPopupSubMenuItem(m, 9, 1, QStringLiteral("Goto Bottom"), 14, false, false);
        // Grayed while the tab already has this caption. The caption is more than a label:
        // ShownPeriod reads it to choose between today's month and the node chosen in the history
        // tree.
        SetPopupSubMenuItem(m, 10, 1, QStringLiteral("Set Current"), 18, sstDetails()->tabText(1) == kCurrent, false);
        SetPopupSubMenuItem(m, 11, 1, QStringLiteral("-"), 7, false, false);
        SetPopupSubMenuItem(m, 12, 1, QStringLiteral("Jump to ") + linked, 19, r < 1 || linked.trimmed().isEmpty(), false);
        SetPopupSubMenuItem(m, 13, 1, QStringLiteral("-"), 7, false, false);
        // A sub-menu of one item: a second, blank item keeps it a sub-menu.
        SetPopupSubMenuItem(m, 14, 1, QStringLiteral("Amount"), 16, !numbered, false);
        SetPopupSubMenuItem(m, 14, 2, QString(), 0, true, false);
        // The group number is used as the index into the list, so these two lines must stay behind
        // the calls that create group 14.
        m[14].caption = QStringLiteral("Calculator");
        m[14].disabled = !numbered;
        return m;
    }
    // The ids here have their own meaning for this grid: 16 sorts by date, while in the posting
    // grid's menu 16 is the calculator. The three sort ids must stay consecutive, because
    // PopupSubMenuAction works out the sort key by subtraction.
    if (control == grdItem()->objectName()) {
        const struct {
            const char* caption;
            int id;
        } items[] = {{"Print", 10},         {"Find", 11},          {"Goto Top", 12},        {"Goto Middle", 13},
                     {"Goto Bottom", 14},   {"-", 15},             {"Order by date", 16},   {"Order by desc", 17},
                     {"Order by amount", 18}, {"-", 22},           {"Send to editor", 21}};
        // The bound is the number of entries in the table above and must change with it. Groups
        // count from 1, so entry 0 becomes group 1.
        for (int i = 0; i < 11; ++i)
            SetPopupSubMenuItem(m, i + 1, 1, QString::fromLatin1(items[i].caption), items[i].id, false, false);
    }
    return m;
}

void frmGLAccount::ShowGridPopup(const QString& control)
{
    const QList<mduFormLib::PopupGroup> menu = GridMenu(control);
    if (menu.isEmpty())
        return;
    mduFormLib::ShowApiPopupMenu(menu, this, control);
    TakeFocusAfterMenu();
}

void frmGLAccount::PopupSubMenuAction(const QString& ActiveBy, int Index)
{
    // The grid is found by its object name, and any other name leaves null, which ends the call
    // before an id is looked at.
    ctlEditGrid* grid = ActiveBy == m_grdPosting->objectName() ? m_grdPosting
                        : ActiveBy == grdItem()->objectName()  ? grdItem()
                                                               : nullptr;
    if (!grid || Index == 0)
        return;
    // These ids mean the same in both menus, so they are handled before the grids part ways.
    switch (Index) {
    case 10: FormPrint(); return;
    case 11: FindIn(grid); return;
    case 12:
    case 13:
    // Ids 12, 13 and 14 become 1, 2 and 3 for top, middle and bottom.
    case 14: mduFormLib::MoveGridRow(grid, Index - 11); return;
    default: break;
    }
    // The history grid must be finished here, since its 16 and 18 would otherwise run the
    // calculator and Set Current below. An id of 17 gives sort key 2, which FillHistoryGrid takes
    // as the order by description.
    if (grid == grdItem()) {
        if (Index >= 16 && Index <= 18)
            FillHistoryGrid(Index - 15);
        else if (Index == 21)
            SendNodeToEditor();
        return;
    }
    switch (Index) {
    case 26: InsertPostingRow(); break;
    case 6: DeletePostingRow(); break;
    case 16: mduLedgerWindow::UseBulkCalculator(m_grdPosting, ColAmount); break;
    // Only the caption changes here. The grid keeps its rows until it is next filled, when
    // ShownPeriod returns today's year and month.
    case 18: sstDetails()->setTabText(1, kCurrent); break;
    case 19: JumpToLinkedAccount(); break;
    default: break;
    }
}

QStringList frmGLAccount::PopupItems(const QString& control)
{
    // The empty entry takes position 0, which puts the two commands at 1 and 2, the numbers
    // PopupAction tests.
    if (control == QLatin1String("tvHistory"))
        return {QString(), QStringLiteral("Find"), QStringLiteral("Send to editor")};
    return {};
}

void frmGLAccount::PopupAction(const QString& control, int index)
{
    if (control != QLatin1String("tvHistory"))
        return;
    if (index == 1)
        FindIn(m_tvHistory);
    else if (index == 2)
        SendNodeToEditor();
}

void frmGLAccount::SendNodeToEditor()
{
    // The posting grid then edits the period of the node chosen in the history tree.
    mduLedgerWindow::SendNodeToEditor(*this, m_tvHistory);
}

void frmGLAccount::JumpToLinkedAccount()
{
    const int row = m_grdPosting->Row();
    const QString linked = row > 0 ? m_grdPosting->TextMatrix(row, ColLinked).trimmed() : QString();
    // Stays -1 when the cell is blank, the ledger is not open, the name has no account, or the
    // account is not in the name box's list. The question about unsaved edits is then not asked,
    // and only the first tab is brought forward.
    int index = -1;
    if (!linked.isEmpty() && gLedgerDatabase) {
        // The name is turned into an id and the id into a position in the name box, because the
        // box is moved by position. The search ends at the first match.
        if (const qint32 id = mduLedgerLists::AccountIDByName(*gLedgerDatabase, linked); id != -1) {
            for (int i = 0; i < cboName()->count() && index < 0; ++i)
                if (cboName()->ItemData(i) == id)
                    index = i;
        }
    }
    // The account shown is left through the one question: Cancel stays on it with all that was
    // typed, where an OK/Cancel of its own went on to the linked account and dropped the typing.
    if (index >= 0 && !LeaveRecord(QStringLiteral("showing ") + linked))
        return;
    sstDetails()->setCurrentIndex(0);
    if (index < 0)
        return;
    cboName()->setListIndex(index);
    // The grid is filled for whatever account accountID() returns, so this has to follow the
    // choice in the name box.
    FillPostingGrid();
}

// --- Source balloons -----------------------------------------------------------------------------

QPair<QString, QString> frmGLAccount::SourceTipText(const ctlEditGrid* grid, int row, int col) const
{
    // One column test serves both grids because ColTransaction and HColTransaction are both 3.
    // Moving a column in either enum would break the balloons of one grid.
    if (!gLedgerDatabase || !gProductDatabase || !grid || row < 1 || row >= grid->Rows() || col != ColTransaction)
        return {};
    const std::optional<mduLedgerAccount::SourceTip> tip =
        mduLedgerAccount::SourceTipOf(*gLedgerDatabase, *gProductDatabase, grid->RowData(row), grid->TextMatrix(row, ColTransaction));
    return tip ? qMakePair(tip->title, tip->text) : QPair<QString, QString>();
}

void frmGLAccount::ShowSourceTip(ctlEditGrid* grid, bool asked, int pointerX)
{
    // Shown while "Auto Show Balloon Tips" is on or the user asks for it.
    if (!mduFormLib::AutoShowBalloonTips(WindowSettings()) && !asked) {
        if (gBalloonToolTip)
            gBalloonToolTip->Destroy();
        ForgetBalloonCell();
        return;
    }
    // This return comes before SourceTipText, so the ledger is not asked again when the pointer is
    // still over the same cell.
    if (!PointerEnteredAnotherCell(grid))
        return;
    const int row = grid->MouseRow();
    const int col = grid->MouseCol();
    const auto [title, text] = SourceTipText(grid, row, col);
    // A cell without a tip also takes down the balloon left by the cell before it.
    if (text.isEmpty()) {
        if (gBalloonToolTip)
            gBalloonToolTip->Destroy();
        return;
    }
    // The balloon is placed at the lower edge of the row, counting the header and the rows
    // scrolled into view. With row 5 at the top and the pointer on row 7, that is 7 - 5 + 2 = 4
    // row heights. Row 1's height stands for every row.
    const int y = grid->Top() + (grid->TopRow() == 1 ? row + 1 : row - grid->TopRow() + 2) * grid->RowHeight(1);
    const int x = grid->Left() + pointerX + 170;
    mduFormLib::ShowBalloon(this, title, text, x, y, 10000);
}

// --- List files ----------------------------------------------------------------------------------

bool frmGLAccount::ExportGLAccount(QObject* ctlGrid)
{
    activateWindow();
    // The writing is handed over as a function because the file's name is known only after the
    // user has chosen it. The result is passed back to the caller.
    return mduLedgerList::ExportList(cboName()->currentText(), QStringLiteral("Choose an account before exporting its list."),
                                     [this, ctlGrid](const QString& file) { return WriteGLAccounttoFile(file, ctlGrid); });
}

bool frmGLAccount::WriteGLAccounttoFile(const QString& sFile, QObject* ctlGrid)
{
    // The cast gives null for a null pointer or an object of another type, and the tests below run
    // before the grid is used.
    auto* grid = qobject_cast<ctlEditGrid*>(ctlGrid);
    // Without an account or a grid nothing is written, and the caller hears so.
    return grid && !cboName()->currentText().trimmed().isEmpty()
           && mduLedgerList::WriteListFile(sFile, *grid, ColTransaction, ColAmount);
}

bool frmGLAccount::ImportGLAccountlist()
{
    activateWindow();
    FileRequest request;
    request.title = QStringLiteral("Importing GLAccount");
    request.folder = gDocFolder;
    request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
    const QString file = messages().chooseFile(request).trimmed();
    // The tests run from left to right, so a dismissed dialog or a file that does not exist
    // returns false with the posting grid untouched.
    return !file.isEmpty() && QFileInfo::exists(file) && LoadGLAccountListFile(file);
}

bool frmGLAccount::LoadGLAccountListFile(const QString& path)
{
    QStringList lines;
    mduLib::ShowStatusMessage(QStringLiteral("Loading GLAccount items from %1 ...").arg(path));
    // The file is read whole before the grid is cleared, so a failed read leaves the rows in
    // place. The load state has not been changed yet either, and needs no restoring on this
    // return.
    if (!textio::ReadLines(path, lines))
        return false;
    // The state is held at 1 while cells are written and put back to its earlier value at the end.
    // EnableRowEditing proposes a row's defaults only in state 2, so it adds none during the load.
    const qint16 state = m_loadState;
    m_loadState = 1;
    m_grdPosting->Clear();
    SetPostingGridHeaders();
    // Counts the lines kept, not the lines read: row 0 is the header, and a blank line uses up no
    // number.
    int i = 1;
    for (const QString& line : std::as_const(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        if (i + 1 >= m_grdPosting->Rows())
            m_grdPosting->setRows(m_grdPosting->Rows() + 5);
        const mduLedgerList::ListRow row = mduLedgerList::ParseListLine(line);
        m_grdPosting->setTextMatrix(i, ColNo, mduLib::NumberText(i));
        // A new row: the save adds its pair.
        m_grdPosting->setRowData(i, -1);
        for (int c = ColAmount; c < PostingCols; ++c) {
            // Clearing wins when both flags are set. With neither set, these cells are left as
            // they are.
            if (row.clearAmounts)
                m_grdPosting->setTextMatrix(i, c, QString());
            else if (row.zeroAmounts)
                m_grdPosting->setTextMatrix(i, c, QStringLiteral("0"));
        }
        // A null text means there is nothing to write to the cell, while an empty but not null one
        // is written. Testing isEmpty() instead would lose that difference. The period cell
        // follows the same rule.
        if (!row.dateCell.isNull())
            m_grdPosting->setTextMatrix(i, ColDate, row.dateCell);
        if (!row.periodCell.isNull())
            m_grdPosting->setTextMatrix(i, ColPeriod, row.periodCell);
        // A description that begins with "TOTAL" or "Total" makes this a total row, which
        // PostingRows leaves out of the postings to save.
        m_grdPosting->setTextMatrix(i, ColTransaction, row.description);
        mduLedgerWindow::SetGridRowStyle(*m_grdPosting, i, QStringLiteral("Bold"), row.bold, true);
        ++i;
    }
    m_loadState = state;
    mduLib::ShowStatusMessage(QStringLiteral("Loading GLAccount items from %1 is completed.").arg(path));
    return true;
}

} // namespace cw
