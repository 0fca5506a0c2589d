// The general ledger window's popup menus on its grids and tree, and what their items do.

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

// --- Popup menus and sends --------------------------------------------------------------------------

QList<mduFormLib::PopupGroup> frmGeneralLedger::GridMenu(const QString& control)
{
    using mduLedgerWindow::SetPopupSubMenuItem;
    // The list stays empty for a control that is neither of the two grids, and ShowGridPopup then
    // opens no menu. Entries are addressed by group and item number, so setting the same pair
    // again replaces the earlier entry; the report menu below relies on this.
    QList<mduFormLib::PopupGroup> m;
    if (control == m_grdJournal->objectName()) {
        ctlEditGrid* g = m_grdJournal;
        // Delete and Insert are decided on the current row, the rest on the row under the mouse.
        // A menu opened without the mouse (mouse row -1) acts on the current row; the header row on none.
        const int mouse = g->MouseRow();
        const int current = g->Row();
        // Row data above 0 is the key of a stored line. InsertJournalRow gives a new row 0, and
        // UpdateRunningBalance sets 0 on the lines of a park-first ledger, so on such rows both
        // Row items are greyed.
        const bool stored = mouse != 0 && current > 0 && g->RowData(current) > 0 && !g->TextMatrix(current, ColNo).isEmpty();
        // The number after the caption is the id PopupSubMenuAction acts on, and the flag after it
        // greys the item. An id has to be changed in both places together.
        SetPopupSubMenuItem(m, 1, 1, QStringLiteral("Row Delete"), 6, !stored, false);
        SetPopupSubMenuItem(m, 2, 1, QStringLiteral("Row Insert"), 26, !stored || m_ruleLayout, false);
        SetPopupSubMenuItem(m, 3, 1, QStringLiteral("-"), 7, false, false);
        SetPopupSubMenuItem(m, 4, 1, QStringLiteral("Print"), 10, false, false);
        SetPopupSubMenuItem(m, 5, 1, QStringLiteral("-"), 7, false, false);
        SetPopupSubMenuItem(m, 6, 1, QStringLiteral("Find"), 11, false, false);
        SetPopupSubMenuItem(m, 7, 1, QStringLiteral("Goto Top"), 12, false, false);
        SetPopupSubMenuItem(m, 8, 1, QStringLiteral("Goto Middle"), 13, false, false);
        SetPopupSubMenuItem(m, 9, 1, QStringLiteral("Goto Bottom"), 14, false, false);
        SetPopupSubMenuItem(m, 10, 1, QStringLiteral("-"), 7, false, false);
        SetPopupSubMenuItem(m, 11, 1, QStringLiteral("Order by Entry"), 17, false, false);
        SetPopupSubMenuItem(m, 12, 1, QStringLiteral("Order by Transaction"), 18, false, false);
        SetPopupSubMenuItem(m, 13, 1, QStringLiteral("Order by GL Account"), 19, false, false);
        SetPopupSubMenuItem(m, 14, 1, QStringLiteral("-"), 7, false, false);
        // PopupSubMenuAction works on the grid's current row when an item is picked, so the row is
        // moved here to aim the send, calculator and calendar items at the line under the mouse. A
        // header click (mouse row 0) moves nothing.
        if (mouse > 0)
            g->setRow(mouse);
        const int r = mouse == 0 ? 0 : g->Row();
        const QString account = r > 0 ? g->TextMatrix(r, ColAccount) : QString();
        // A row without an account name counts as no row: the send, calculator and date items are
        // greyed on it, though it may hold other cells.
        const bool noRow = r <= 0 || account.trimmed().isEmpty();
        SetPopupSubMenuItem(m, 15, 1, QStringLiteral("Send to ") + account, 22, noRow, false);
        SetPopupSubMenuItem(m, 16, 1, QStringLiteral("-"), 7, false, false);
        // Ids 15 and 20 serve both layouts, since a rule's Amount and Start Date stand in the same
        // grid columns as a journal line's Credit and Date. Group 18 holds two dates for a rule
        // and one for a journal line, so it gets a submenu caption here only.
        if (m_ruleLayout) {
            SetPopupSubMenuItem(m, 17, 1, QStringLiteral("Calculator Amount"), 15, noRow, false);
            SetPopupSubMenuItem(m, 18, 1, QStringLiteral("Set Start Date"), 20, noRow, false);
            SetPopupSubMenuItem(m, 18, 2, QStringLiteral("Set Due Date"), 21, noRow, false);
            m[18].caption = QStringLiteral("Calendar");
        } else {
            SetPopupSubMenuItem(m, 17, 1, QStringLiteral("Credit"), 15, noRow, false);
            SetPopupSubMenuItem(m, 17, 2, QStringLiteral("Debit"), 16, noRow, false);
            // The caption and the disabled flag belong to the group as a whole, and the index is
            // the group number, so they can be set only after the group's items have been added.
            m[17].caption = QStringLiteral("Calculator");
            m[17].disabled = noRow;
            SetPopupSubMenuItem(m, 18, 1, QStringLiteral("Set Transaction Date"), 20, noRow, false);
        }
        return m;
    }
    if (control != grdItem()->objectName())
        return m;
    ctlEditGrid* g = grdItem();
    const struct {
        const char* caption;
        int id;
    } fixed[] = {{"Print", 10}, {"Find", 11}, {"Goto Top", 12}, {"Goto Middle", 13}, {"Goto Bottom", 14}, {"-", 15}};
    // The table's index is one less than the group number: Print becomes group 1 and the separator
    // group 6.
    for (int i = 0; i < 6; ++i)
        SetPopupSubMenuItem(m, i + 1, 1, QString::fromLatin1(fixed[i].caption), fixed[i].id, false, false);
    const int mouse = g->MouseRow();
    if (mouse > 0)
        g->setRow(mouse);
    const int r = mouse == 0 ? 0 : g->Row();
    const mduLedgerReport::Kind kind = GetReportKind();
    // Groups 7 to 14 start as blanks with id 0, which PopupSubMenuAction ignores. The branches
    // below overwrite the slots that apply to the report shown, so the group numbers stay fixed
    // whichever are filled.
    for (int i = 7; i <= 14; ++i)
        SetPopupSubMenuItem(m, i, 1, QString(), 0, false, false);
    if (kind == mduLedgerReport::TransactionList) {
        SetPopupSubMenuItem(m, 7, 1, QStringLiteral("Order by date"), 16, false, false);
        SetPopupSubMenuItem(m, 8, 1, QStringLiteral("Order by desc"), 17, false, false);
        SetPopupSubMenuItem(m, 9, 1, QStringLiteral("Order by Credit"), 18, false, false);
        SetPopupSubMenuItem(m, 10, 1, QStringLiteral("Order by Debit"), 19, false, false);
        // Sorting concerns the whole list and is offered even on the header; sending needs a row,
        // whose account name is in column 4 of this report.
        if (r > 0) {
            SetPopupSubMenuItem(m, 11, 1, QStringLiteral("-"), 22, false, false);
            SetPopupSubMenuItem(m, 12, 1, QStringLiteral("Send to ") + g->TextMatrix(r, 4), 21, false, false);
        }
        return m;
    }
    // PopupSubMenuAction picks the name column by the same rule when it sends, so the two must
    // agree or the menu would name one thing and send another.
    const int nameCol = kind == mduLedgerReport::AccountingChart ? 2 : 1;
    const QString name = r > 0 ? g->TextMatrix(r, nameCol).trimmed() : QString();
    // Only an account's own row sends: totals and net lines name no account.
    if (r <= 0 || g->RowData(r) <= 0 || name.isEmpty()) {
        // Nothing follows the fixed items in this case, so the separator in group 6 is blanked as
        // well.
        SetPopupSubMenuItem(m, 6, 1, QString(), 15, false, false);
        return m;
    }
    SetPopupSubMenuItem(m, 12, 1, QStringLiteral("Send to %1 Account").arg(name), 21, false, false);
    if (kind == mduLedgerReport::IncomeExpenses) {
        const QTreeWidgetItem* node = m_tvHistory->currentItem();
        const QString period = node ? node->text(0) : QString();
        bool year = false;
        // The node's text tells a year from a shorter period: "2023" parses as a number and gives
        // "Generate Yearly Budget", while "May" does not and gives "Generate May Budget".
        period.toInt(&year);
        SetPopupSubMenuItem(m, 13, 1, QStringLiteral("Send to %1 Budget").arg(name), 22, false, false);
        SetPopupSubMenuItem(m, 14, 1, year ? QStringLiteral("Generate Yearly Budget") : QStringLiteral("Generate %1 Budget").arg(period),
                            23, false, false);
    }
    return m;
}

void frmGeneralLedger::ShowGridPopup(const QString& control)
{
    const QList<mduFormLib::PopupGroup> menu = GridMenu(control);
    if (menu.isEmpty())
        return;
    mduFormLib::ShowApiPopupMenu(menu, this, control);
}

// Works on the report grid whichever grid is current; the journal has its own row actions in
// PopupSubMenuAction.
void frmGeneralLedger::GridOperation(int Index)
{
    mduLedgerWindow::GridOperation(*grdItem(), Index, mduLedgerWindow::GridBounds());
}

void frmGeneralLedger::SendToAccount(const QString& name)
{
    if (!gLedgerDatabase)
        return;
    // A name with no account is passed on as -1. The call goes by method name and argument type,
    // so a renamed ShowGLAccount or a changed parameter type would still compile and fail only at
    // run time.
    const std::optional<mduLedgerAccount::Account> account = mduLedgerAccount::AccountByName(*gLedgerDatabase, name);
    if (QWidget* window = WindowRegistry::instance().openForm(QStringLiteral("frmGLAccount")))
        QMetaObject::invokeMethod(window, "ShowGLAccount", Qt::DirectConnection, Q_ARG(qint32, account ? account->id : -1));
}

// Ids are shared between the grids but do not mean the same: 16 sorts the report by date and opens
// the debit calculator in the journal, 22 opens a budget from the report and an account from the
// journal. Ids 10 to 14 are common and handled first; the report branch then returns before the
// journal's switch is reached.
void frmGeneralLedger::PopupSubMenuAction(const QString& ActiveBy, int Index)
{
    ctlEditGrid* grid = ActiveBy == m_grdJournal->objectName() ? m_grdJournal
                        : ActiveBy == grdItem()->objectName()  ? grdItem()
                                                               : nullptr;
    if (!grid || Index == 0)
        return;
    switch (Index) {
    case 10: FormPrint(); return;
    case 11: FindIn(grid); return;
    case 12:
    case 13:
    // Ids 12, 13 and 14 become 1, 2 and 3 for top, middle and bottom.
    case 14: mduFormLib::MoveGridRow(grid, Index - 11); return;
    default: break;
    }
    const int r = grid->Row();
    if (grid == grdItem()) {
        const mduLedgerReport::Kind kind = GetReportKind();
        if (Index >= 1 && Index <= 5) {
            GridOperation(Index);
        } else if (Index >= 16 && Index <= 19) {
            // Ids 16 to 19 become sort kinds 1 to 4: date, description, credit, debit.
            SortTransactionList(Index - 15);
        } else if (Index == 21) {
            const int col = kind == mduLedgerReport::TransactionList ? 4 : kind == mduLedgerReport::AccountingChart ? 2 : 1;
            SendToAccount(grid->TextMatrix(r, col));
        } else if (Index == 22) {
            // The budget window gets the period as the tree node's text, or an empty text when no
            // node is current, and the account by its name in column 1.
            const QTreeWidgetItem* node = m_tvHistory->currentItem();
            if (QWidget* budget = WindowRegistry::instance().openForm(QStringLiteral("frmBudget")))
                QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection, Q_ARG(QString, node ? node->text(0) : QString()),
                                          Q_ARG(QString, grid->TextMatrix(r, 1).trimmed()));
        } else if (Index == 23) {
            // Both captions of this item, the yearly one and the one naming a period, lead here.
            GenerateYearlyBudget();
        }
        return;
    }
    const auto calculator = [this](int col) {
        m_grdJournal->setCol(col);
        mduLedgerWindow::UseBulkCalculator(m_grdJournal, col);
    };
    const auto calendar = [this](int col) {
        // Row 0 is the header and takes no date, so the first line is used instead.
        if (m_grdJournal->Row() == 0)
            m_grdJournal->setRow(1);
        // The grid is passed as QObject* because a call by name matches the argument type as
        // written, not a derived class.
        if (QWidget* w = WindowRegistry::instance().openForm(QStringLiteral("frmCalendar")))
            QMetaObject::invokeMethod(w, "UseCalendarForBulkEntry", Qt::DirectConnection, Q_ARG(QObject*, m_grdJournal), Q_ARG(int, col));
    };
    switch (Index) {
    case 6: DeleteJournalRow(); break;
    case 26: InsertJournalRow(); break;
    case 15: calculator(ColCredit); break;
    case 16: calculator(ColDebit); break;
    // The order text names a field of the query behind the layout shown, so it differs by layout:
    // a rule's account is GLAccount.Name and a journal line's is Name, as in the field lists of
    // FillRuleGrid and FillJournalGrid. Ordering by the key gives the order of entry.
    case 17: ReloadJournalGrid(m_ruleLayout ? QStringLiteral("RepeatGLAccTransactionID") : QStringLiteral("JournalID")); break;
    case 18: ReloadJournalGrid(m_ruleLayout ? QStringLiteral("Description") : QStringLiteral("Journal.Description")); break;
    case 19: ReloadJournalGrid(m_ruleLayout ? QStringLiteral("GLAccount.Name") : QStringLiteral("Name")); break;
    case 20: calendar(ColDate); break;
    case 21: calendar(RColDue); break;
    case 22: SendToAccount(m_grdJournal->TextMatrix(r, ColAccount)); break;
    default: break;
    }
}

QStringList frmGeneralLedger::PopupItems(const QString& control)
{
    // The empty first entry makes an item's position equal the index PopupAction tests: 1 is Find,
    // 2 is Send to editor.
    if (control == QLatin1String("tvHistory"))
        return {QString(), QStringLiteral("Find"), QStringLiteral("Send to editor")};
    return {};
}

bool frmGeneralLedger::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse presses of a tree arrive at its viewport, not at the tree widget itself. The event
    // type is tested before the cast, which holds only for a mouse event.
    if (m_tvHistory && watched == m_tvHistory->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_tvHistory->setFocus();
        ShowControlPopup(QStringLiteral("tvHistory"));
        // The press ends here and does not reach the tree, so a right click does not select the
        // node under the pointer and change which report is chosen.
        return true;
    }
    return frmRecordFrame::eventFilter(watched, event);
}

void frmGeneralLedger::PopupAction(const QString& control, int index)
{
    if (control != QLatin1String("tvHistory"))
        return;
    if (index == 1)
        FindIn(m_tvHistory);
    else if (index == 2)
        mduLedgerWindow::SendNodeToEditor(*this, m_tvHistory);
}

} // namespace cw
