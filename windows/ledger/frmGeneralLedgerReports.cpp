// The general ledger window's reports: the tree, the report grid and its balloons, the Report
// tab's layout, the list export and the yearly budget made from a report.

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

// The transaction list's date and amount columns fit every row, not only the first ones the grid
// fits itself: the widest date of a locale that names the month ("30 May 2026"), a negative amount
// of thousands and the sums of the total row sat further down a year's list and were cut.
constexpr int kReportDateCol = 1;
constexpr int kReportCellMarginPixels = 10;

int widestReportDateTwips(const QFont& font)
{
    // Measured once per font and locale, the two the dates' widths depend on: the report's
    // columns are set on every fill and every resize, and a measuring takes over a hundred dates.
    // The font is kept by its key, which spells out every attribute of it.
    struct Measured {
        QString font;
        QLocale locale;
        int pixels = -1;
    };
    static Measured last;
    const QLocale locale;
    if (last.pixels < 0 || last.font != font.key() || last.locale != locale) {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (int month = 1; month <= 12; ++month)
            for (int day = 20; day <= QDate(2026, month, 1).daysInMonth(); ++day)
                widest = std::max(widest, metrics.horizontalAdvance(vb::ShortDateText(QDate(2026, month, day))));
        last = {font.key(), locale, widest};
    }
    return pixelsToTwipsX(last.pixels + kReportCellMarginPixels);
}

// Measured in bold, as the list's total row shows its sums.
int widestReportAmountTwips(QFont font, int amount)
{
    font.setBold(true);
    const QFontMetrics metrics(font);
    return pixelsToTwipsX(metrics.horizontalAdvance(mduLedgerReport::TransactionAmountText(amount, -99999.99))
                          + kReportCellMarginPixels);
}
// The widest text of a report column, each cell in the font it shows in (a total row is bold),
// with the cell's margins; every row, as a long report's names are read by scrolling to them.
int widestReportTextTwips(const ctlEditGrid* grid, int col)
{
    const ctlFlexGrid* g = grid->Grid();
    const QAbstractItemModel* model = g->model();
    const int firstCol = g->FixedCols() > 0 ? 1 : 0;
    if (col < firstCol || col - firstCol >= model->columnCount())
        return 0;
    const QFontMetrics plain(g->font());
    int widest = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, col - firstCol);
        const QString text = index.data().toString();
        if (text.isEmpty())
            continue;
        const QVariant font = index.data(Qt::FontRole);
        widest = std::max(widest, font.isValid() ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                                 : plain.horizontalAdvance(text));
    }
    return widest > 0 ? pixelsToTwipsX(widest + kReportCellMarginPixels) : 0;
}

} // namespace

void frmGeneralLedger::SetupReportGrid(int columns)
{
    ctlEditGrid* g = grdItem();
    g->Clear();
    g->setCols(columns);
    g->setRows(50);
    // "Fixed Report Item Column" keeps the account names in view; a missing key counts as yes.
    const QString fixed = mduLib::GetProperty(QStringLiteral("Fixed Report Item Column"), WindowSettings());
    g->setFixedCols(fixed.isEmpty() || mduLib::YesNoToBool(fixed) ? std::min(2, columns) : 1);
    g->setColWidth(0, 400);
    // The name column stays narrow enough that the periods beside it are in view.
    if (columns != 8)
        g->setColWidth(1, 2000);
    g->Setup();
    g->Grid()->setBackColorFixed(kFixedColour);
    g->Grid()->setBackColor(kCellColour);
    g->Grid()->setBackColorSel(kSelectionColour);
    for (int c = 0; c < columns; ++c)
        g->setColAlignment(c, 1);
    g->SetEditableRow(false);
    const QStringList headers = mduLedgerReport::Headers(columns) << QString();
    g->SetColFormat(mduLedgerReport::Formats(columns));
    g->SetupColHeaders(headers, headers);
    const int wide = columns == 3 ? 2 : columns == 4 ? 3 : -1;
    if (wide > 0)
        g->setColWidth(wide, 1800);
    if (columns == 4)
        g->setColWidth(2, 1200);
    // Amount columns hold a currency text of thousands whole.
    if (columns == 6 || columns == 7 || columns == 14 || columns == 15)
        for (int c = 2; c < columns; ++c)
            g->setColWidth(c, 1300);
    if (columns == mduLedgerReport::ColumnCount(mduLedgerReport::TransactionList, QString())) {
        g->setColWidth(kReportDateCol, std::max(g->ColWidth(kReportDateCol), widestReportDateTwips(g->Grid()->font())));
        constexpr int firstAmountCol = mduLedgerReport::kFirstAmountCell + 1;
        for (int a = 0; a < 3 && firstAmountCol + a < columns; ++a)
            g->setColWidth(firstAmountCol + a,
                           std::max(g->ColWidth(firstAmountCol + a), widestReportAmountTwips(g->Grid()->font(), a)));
    }
    mduFormLib::FitColumnsToHeadings(g, 2);
}

void frmGeneralLedger::SetupJournalGridHeaders()
{
    const QStringList headers = journalHeaders();
    m_grdJournal->SetupColHeaders(headers, headers);
    mduFormLib::FitColumnsToHeadings(m_grdJournal);
    m_grdJournal->SetColFormat(kJournalFormats);
    m_ruleLayout = false;
}

void frmGeneralLedger::SetJournalEditors()
{
    m_grdJournal->ClearCellCtl();
    m_grdJournal->SetColOpposite(ColCredit, -1);
    if (IsRuleLedger()) {
        // Only what a rule keeps of its own is typed: its start, description, amount and frequency.
        m_grdJournal->SetCellCtl(RColStart, ctlEditGrid::KindText);
        m_grdJournal->SetCellCtl(ColTransaction, ctlEditGrid::KindText);
        m_grdJournal->SetCellCtl(RColAmount, ctlEditGrid::KindText);
        m_grdJournal->SetCellCtl(RColFrequency, ctlEditGrid::KindList);
        return;
    }
    m_grdJournal->SetCellCtl(ColDate, ctlEditGrid::KindText);
    m_grdJournal->SetCellCtl(ColTransaction, ctlEditGrid::KindEditList);
    m_grdJournal->SetCellCtl(ColPeriod, ctlEditGrid::KindList);
    m_grdJournal->SetCellCtl(ColAccount, ctlEditGrid::KindList);
    m_grdJournal->SetCellCtl(ColCredit, ctlEditGrid::KindText);
    m_grdJournal->SetCellCtl(ColDebit, ctlEditGrid::KindText);
    m_grdJournal->SetColOpposite(ColCredit, ColDebit);
    m_grdJournal->SetCellCtl(ColNotes, ctlEditGrid::KindText);
}

void frmGeneralLedger::wireWindow()
{
    connect(m_cboType, QOverload<int>::of(&QComboBox::activated), this, [this] { SetJournalEditors(); });
    // The ledger's fields, each bound to its column: what differs from the stored ledger is the
    // change, and a save writes only that. The journal's lines are compared with how they were
    // read; cells typed in them the frame follows itself.
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_cboType, QStringLiteral("GeneralLedgerTypeID"));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    WatchLines(m_grdJournal, [this] { return JournalLinesShown(); }, true);
    // The journal's lines are its Journal rows while parked, but a park-first ledger stores every
    // line anew and a post turns them into postings: the rows do not keep their keys, and the
    // window reads its lines back itself, by line (LinesNotStored).
    LineBinding journal;
    journal.database = &gLedgerDatabase;
    journal.table = QStringLiteral("Journal");
    journal.columns = {{ColDate, QStringLiteral("TransactionDate"), {}},
                       {ColTransaction, QStringLiteral("Description"), {}},
                       {ColPeriod, QStringLiteral("GLPeriodID"), {}},
                       {ColAccount, QStringLiteral("GLAccountID"), {}},
                       {ColCredit, QStringLiteral("Credit"), {}},
                       {ColDebit, QStringLiteral("Debit"), {}},
                       {ColNotes, QStringLiteral("Notes"), {}}};
    BindLines(m_grdJournal, std::move(journal));
    BindNoStoredLines(grdItem(), QStringLiteral("the ledger's reports, worked out from its postings"));

    connect(m_grdJournal, &ctlEditGrid::RowColChange, this, [this] {
        if (LoadState() != 2 || m_grdJournal->Row() == m_lastJournalRow)
            return;
        const bool lastShown = m_lastJournalRow >= 1 && m_lastJournalRow < m_grdJournal->Rows();
        if (lastShown && m_grdJournal->RowProposed(m_lastJournalRow)) {
            // A row the window proposed and the person left untouched was never a line: it goes
            // (the current row moves up with the rows under it).
            m_grdJournal->DropRow(m_lastJournalRow);
            m_grdJournal->ResetLineNumber();
        } else if (lastShown && !m_grdJournal->TextMatrix(m_lastJournalRow, ColNo).isEmpty()) {
            FillRowDefaults(m_lastJournalRow);
        }
        m_lastJournalRow = m_grdJournal->Row();
        EnableRowEditing(true);
        if (!m_ruleLayout)
            UpdateRunningBalance();
    });
    // A debit or credit taken from its editor moves the balance and the Save button's Park or
    // Post at once: a save that follows without leaving the line (the toolbar, Close or the
    // record bar) would otherwise post a journal the typed figure has left unbalanced.
    connect(m_grdJournal, &ctlEditGrid::CellEdited, this, [this](int row, int col) {
        if (LoadState() != 2 || m_ruleLayout)
            return;
        // A line typed where nothing was proposed (the first line of an empty journal, the row of
        // a proposal deleted) takes its number, date and period as the person's first cell is
        // taken: without them Park said 'Line 1: "" is not a date.' over a line shown dated.
        const bool unnumbered = m_grdJournal->TextMatrix(row, ColNo).trimmed().isEmpty();
        if (unnumbered)
            FillRowDefaults(row);
        if (unnumbered || col == ColDebit || col == ColCredit)
            UpdateRunningBalance();
    });
    connect(m_grdJournal, &ctlEditGrid::GotFocus, this, [this] { EnableRowEditing(false); });
    connect(m_grdJournal, &ctlEditGrid::LeaveCell, this, [this] { LeaveJournalCell(); });
    connect(m_grdJournal, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        if (m_grdJournal->isEditing())
            return;
        if (keyCode == 45) {
            if (!m_ruleLayout)
                InsertJournalRow();
            keyCode = 0;
        } else if (keyCode == 46) {
            DeleteJournalRow();
            keyCode = 0;
        }
    });
    connect(m_grdJournal, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 2)
            ShowGridPopup(m_grdJournal->objectName());
    });
    connect(m_grdJournal, &ctlEditGrid::DblClick, this, [this] { JournalDblClick(); });
}

void frmGeneralLedger::SizeTab(int tab)
{
    const int w = TwipsRect(sstDetails()).width();
    const auto atLeast = [](int value, int floor) { return std::max(value, floor); };
    if (tab == 0) {
        // The balance and budget frames stay hidden here: nothing stands beside the fields.
        mduLedgerWindow::SizeDetailsFields(*this, {cboName(), m_txtDescription});
    } else if (tab == 1) {
        mduLedgerWindow::SizeGridTab(*this, m_grdJournal);
        // The description takes what the other columns leave; a rule has no period and no notes.
        ctlEditGrid* g = m_grdJournal;
        if (IsRuleLedger()) {
            g->setColWidth(ColTransaction, atLeast(w - 7050, 2200));
            g->setColWidth(ColPeriod, 0);
            g->setColWidth(ColNotes, 0);
        } else {
            g->setColWidth(ColTransaction, atLeast(w - 9100, 2200));
            g->setColWidth(ColPeriod, 800);
            g->setColWidth(ColAccount, 2200);
            for (int c : {ColCredit, ColDebit, ColBalance})
                g->setColWidth(c, 1000);
            g->setColWidth(ColNotes, 1500);
        }
        // Columns widened to their headings take their room from the description.
        const int added = mduFormLib::FitColumnsToHeadings(g);
        g->setColWidth(ColTransaction, atLeast(g->ColWidth(ColTransaction) - added, 2200));
        FigureColumns::SetColFloor(g->Grid(), ColTransaction, 2200);
        FigureColumns::SetColFloor(g->Grid(), ColAccount, IsRuleLedger() ? 0 : 2200);
        g->SetGridSize();
    } else if (tab == 4) {
        mduLedgerWindow::SizeTreeAndGridTab(*this, m_tvHistory, grdItem(), 350);
        // The name column of a report takes what its amount columns leave.
        ctlEditGrid* g = grdItem();
        const int gridWidth = TwipsRect(g).width();
        switch (g->Cols()) {
        case 3:
            g->setColWidth(2, 1400);
            g->setColWidth(1, atLeast(gridWidth - 1400 - 710, 200));
            break;
        case 4:
            if (GetReportKind() == mduLedgerReport::AccountingChart) {
                g->setColWidth(1, 1000);
                g->setColWidth(2, atLeast(w - 6000, 2200));
                g->setColWidth(3, 1200);
            } else {
                g->setColWidth(2, 1400);
                g->setColWidth(3, 1400);
                g->setColWidth(1, atLeast(gridWidth - 2800 - 710, 2200));
            }
            break;
        case 5:
            g->setColWidth(1, 1000);
            g->setColWidth(2, atLeast(w - 6750, 2200));
            g->setColWidth(3, 1200);
            g->setColWidth(4, 1500);
            // The chart's account numbers are narrower than their heading.
            mduFormLib::FitColumnsToHeadings(g, 1);
            break;
        case 6:
            g->setColWidth(1, atLeast(w - 8130, 2200));
            g->setColWidth(2, 1400);
            break;
        case 7:
            g->setColWidth(1, atLeast(w - 9300, 2200));
            g->setColWidth(2, 1400);
            break;
        case 8: {
            g->setColWidth(kReportDateCol, std::max(1000, widestReportDateTwips(g->Grid()->font())));
            // The account names take what they need, the transaction's description what is left:
            // the accounts showed cut ("Everyday…") beside a description of half the grid.
            constexpr int accountCol = 4;
            const int account = std::max(g->ColWidth(accountCol), widestReportTextTwips(g, accountCol));
            const int added = account - g->ColWidth(accountCol);
            g->setColWidth(accountCol, account);
            g->setColWidth(2, atLeast(w - 8800 - added, 2000));
            FigureColumns::SetColFloor(g->Grid(), accountCol, account);
            break;
        }
        case 14:
        case 15:
            g->setColWidth(1, atLeast(w - 22700, 2200));
            g->setColWidth(2, 1400);
            break;
        default:
            break;
        }
        // The account names of the period reports are read whole: a report of many months
        // scrolls sideways instead, the names staying in view.
        if (const int kind = GetReportKind();
            kind == mduLedgerReport::IncomeExpenses || kind == mduLedgerReport::BalanceSheet || kind == mduLedgerReport::MovementSheet) {
            const int names = std::max(g->ColWidth(1), widestReportTextTwips(g, 1));
            g->setColWidth(1, names);
            FigureColumns::SetColFloor(g->Grid(), 1, names);
        }
        mduFormLib::FitColumnsToHeadings(g, 2);
        g->SetGridSize();
    }
}

// --- Reports -------------------------------------------------------------------------------------

void frmGeneralLedger::BuildReportTree()
{
    QTreeWidget* tree = m_tvHistory;
    tree->clear();
    const auto header = [tree](const QString& text, const QString& key) {
        auto* node = new QTreeWidgetItem(tree, QStringList{text});
        node->setData(0, Qt::UserRole, key);
        return node;
    };
    header(QStringLiteral("Transaction List"), QStringLiteral("Header"));
    mduFormLib::FillYearTree(tree, QStringLiteral("Header"));
    for (const auto& [text, key] : {std::pair{"Income & Expenses", "IEHeader"}, std::pair{"Balance Sheet", "BalanceHeader"},
                                    std::pair{"Movement Sheet", "MovementHeader"}}) {
        header(QString::fromLatin1(text), QString::fromLatin1(key));
        mduFormLib::FillPeriodTree(tree, QString::fromLatin1(key));
    }
    header(QStringLiteral("Accounting Chart"), QStringLiteral("AccountingChartHeader:"));
    // The first display is this year's transaction list.
    if (QTreeWidgetItem* first = tree->topLevelItem(0); first && first->childCount() > 0)
        tree->setCurrentItem(first->child(0));
}

mduLedgerReport::Kind frmGeneralLedger::GetReportKind()
{
    QTreeWidgetItem* node = m_tvHistory->currentItem();
    if (!node)
        return m_tvHistory->topLevelItemCount() == 0 ? mduLedgerReport::TransactionList : mduLedgerReport::NoReport;
    const auto kindOf = [](const QString& text) {
        if (text == QLatin1String("Transaction List"))
            return mduLedgerReport::TransactionList;
        if (text == QLatin1String("Income & Expenses"))
            return mduLedgerReport::IncomeExpenses;
        if (text == QLatin1String("Balance Sheet"))
            return mduLedgerReport::BalanceSheet;
        if (text == QLatin1String("Movement Sheet"))
            return mduLedgerReport::MovementSheet;
        if (text == QLatin1String("Accounting Chart"))
            return mduLedgerReport::AccountingChart;
        return mduLedgerReport::NoReport;
    };
    if (!node->parent()) {
        const mduLedgerReport::Kind kind = kindOf(node->text(0));
        // A header shows its first year.
        if (kind != mduLedgerReport::AccountingChart && node->childCount() > 0)
            m_tvHistory->setCurrentItem(node->child(0));
        return kind;
    }
    if (const mduLedgerReport::Kind kind = kindOf(node->parent()->text(0)); kind != mduLedgerReport::NoReport)
        return kind;
    return node->parent()->parent() ? kindOf(node->parent()->parent()->text(0)) : mduLedgerReport::NoReport;
}

void frmGeneralLedger::ShowReport(const QString& order)
{
    m_reportPending = false;
    if (!gLedgerDatabase)
        return;
    const mduLedgerReport::Kind kind = GetReportKind();
    const QTreeWidgetItem* node = m_tvHistory->currentItem();
    const QString key = node ? node->data(0, Qt::UserRole).toString() : QString();
    QList<mduLedgerReport::Row> rows;
    switch (kind) {
    case mduLedgerReport::TransactionList:
        rows = mduLedgerReport::TransactionRows(*gLedgerDatabase, key, order);
        break;
    case mduLedgerReport::IncomeExpenses:
        rows = mduLedgerReport::IncomeExpenseRows(*gLedgerDatabase, key);
        break;
    case mduLedgerReport::BalanceSheet:
    case mduLedgerReport::MovementSheet:
        rows = mduLedgerReport::BalanceRows(*gLedgerDatabase, key, kind == mduLedgerReport::BalanceSheet);
        break;
    case mduLedgerReport::AccountingChart:
        rows = mduLedgerReport::ChartRows(*gLedgerDatabase);
        break;
    default:
        return;
    }
    SetupReportGrid(mduLedgerReport::ColumnCount(kind, node ? node->text(0) : QString()));
    ctlEditGrid* g = grdItem();
    // The list's amounts go in as numbers: their texts are made as they are read or painted.
    constexpr int firstAmountCol = mduLedgerReport::kFirstAmountCell + 1;
    if (kind == mduLedgerReport::TransactionList)
        for (int c = firstAmountCol; c < firstAmountCol + 3 && c < g->Cols(); ++c)
            g->SetColValueFormat(c, [c](double value) { return mduLedgerReport::TransactionAmountText(c - firstAmountCol, value); });
    // Room for every row: a full report still ends in its total.
    if (g->Rows() < rows.size() + 2)
        g->setRows(int(rows.size()) + 2);
    for (int r = 0; r < rows.size(); ++r) {
        const mduLedgerReport::Row& row = rows[r];
        g->setTextMatrix(r + 1, 0, row.bold && kind == mduLedgerReport::TransactionList ? QString() : mduLib::NumberText(r + 1));
        for (int c = 0; c < row.cells.size() && c + 1 < g->Cols(); ++c)
            g->Grid()->setTextMatrix(r + 1, c + 1, row.cells[c]);
        for (int a = 0; row.hasAmounts && a < 3 && firstAmountCol + a < g->Cols(); ++a)
            g->setValueMatrix(r + 1, firstAmountCol + a, row.amounts[a]);
        g->setRowData(r + 1, row.key);
        if (row.bold)
            mduLedgerWindow::SetGridRowStyle(*g, r + 1, QStringLiteral("Bold"), true, true);
    }
    // Styling a row chose it; the report shows with no row chosen, from its first row.
    g->Grid()->setRow(0);
    g->Grid()->setCol(0);
    g->setTopRow(1);
    m_tipCell = {-1, -1};
    // The report's columns share the grid's width by its layout.
    SizeTab(4);
}

void frmGeneralLedger::SortTransactionList(int sortKind)
{
    const QString order = mduLedgerReport::TransactionOrder(sortKind);
    if (!order.isEmpty())
        ShowReport(order);
}

QString frmGeneralLedger::MovementTipText(int row, int col)
{
    ctlEditGrid* g = grdItem();
    const QTreeWidgetItem* node = m_tvHistory->currentItem();
    if (!gLedgerDatabase || !node || row < 1 || row >= g->Rows() || col < 2 || g->RowData(row) <= 0
        || g->TextMatrix(row, 1).trimmed().isEmpty())
        return QString();
    // The hovered grid column less the name columns is the period table's column.
    const std::optional<mduLedgerReport::Movement> m = mduLedgerReport::MovementOf(
        *gLedgerDatabase, g->RowData(row), node->data(0, Qt::UserRole).toString().left(4).toInt(), col - 2);
    if (!m)
        return QString();
    return QStringLiteral("Account %1 Movement=%2").arg(g->TextMatrix(0, col), mduConstant::FormatValue(m->amount, QStringLiteral("$0.00")));
}

QString frmGeneralLedger::BudgetTipText(int row, int col)
{
    ctlEditGrid* g = grdItem();
    const QTreeWidgetItem* node = m_tvHistory->currentItem();
    if (!gLedgerDatabase || !node || row < 1 || row >= g->Rows() || col < 2 || col >= g->Cols() || g->RowData(row) <= 0
        || g->TextMatrix(row, 1).trimmed().isEmpty())
        return QString();
    // The hovered grid column less the name column is the period's number; an account without a
    // budget line reads 0.
    const double amount = mduLedgerReport::BudgetAmount(*gLedgerDatabase, g->RowData(row),
                                                        mduLedgerReport::BudgetPeriodType(node->text(0)), col - 1);
    return QStringLiteral("Budget %1 is %2").arg(g->TextMatrix(0, col), mduConstant::FormatValue(amount, QStringLiteral("$0.00")));
}

void frmGeneralLedger::onReportMouseMove(int button, int pointerX)
{
    ctlEditGrid* g = grdItem();
    const int row = g->MouseRow();
    const int col = g->MouseCol();
    // A balloon while the left button is held, or always with "Auto Show Balloon Tips".
    if ((button & 1) == 0 && !mduFormLib::AutoShowBalloonTips(WindowSettings())) {
        if (gBalloonToolTip)
            gBalloonToolTip->Destroy();
        m_tipCell = {-1, -1};
        return;
    }
    const int y = g->Top() + (row - g->TopRow() + 2) * g->RowHeight(1);
    const int x = g->Left() + pointerX + 170;
    // On the cell last served, or on the header row, a balloon on show only follows the pointer.
    if (m_tipCell == qMakePair(row, col) || row == 0) {
        if (gBalloonToolTip && gBalloonToolTip->Shown())
            gBalloonToolTip->Move(x, y);
        m_tipCell = {row, col};
        return;
    }
    m_tipCell = {row, col};
    const mduLedgerReport::Kind kind = GetReportKind();
    const QString text = kind == mduLedgerReport::BalanceSheet     ? MovementTipText(row, col)
                         : kind == mduLedgerReport::IncomeExpenses ? BudgetTipText(row, col)
                                                                   : QString();
    if (text.isEmpty()) {
        if (gBalloonToolTip)
            gBalloonToolTip->Destroy();
        return;
    }
    mduFormLib::ShowBalloon(this, g->TextMatrix(row, 1), text, x, y, 10000);
}

bool frmGeneralLedger::ExportGLAccount(QObject* ctlGrid)
{
    activateWindow();
    return mduLedgerList::ExportList(cboName()->currentText(), QStringLiteral("Choose a ledger before exporting its list."),
                                     [this, ctlGrid](const QString& file) { return WriteGLAccounttoFile(file, ctlGrid); });
}

bool frmGeneralLedger::WriteGLAccounttoFile(const QString& sFile, QObject* ctlGrid)
{
    auto* grid = qobject_cast<ctlEditGrid*>(ctlGrid);
    // The journal's description column; an empty credit column marks a heading.
    return grid && !cboName()->currentText().trimmed().isEmpty()
           && mduLedgerList::WriteListFile(sFile, *grid, ColTransaction, ColCredit);
}

void frmGeneralLedger::GenerateYearlyBudget()
{
    if (!gLedgerDatabase)
        return;
    ctlEditGrid* g = grdItem();
    const QTreeWidgetItem* node = m_tvHistory->currentItem();
    const int r = g->Row();
    const QString line = r > 0 && g->RowData(r) > 0 ? g->TextMatrix(r, 1).trimmed() : QString();
    QWidget* budget = WindowRegistry::instance().openForm(QStringLiteral("frmBudget"));
    if (!budget)
        return;
    QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection, Q_ARG(QString, node ? node->text(0) : QString()),
                              Q_ARG(QString, line));
    // Every report row whose name is a budget line gets its account's yearly estimate.
    for (int row = 1; row < g->Rows(); ++row) {
        const QString name = g->TextMatrix(row, 1);
        if (name.trimmed().isEmpty())
            break;
        const double estimate = mduLedgerReport::YearlyEstimate(*gLedgerDatabase, g->RowData(row), today());
        QMetaObject::invokeMethod(budget, "SetBudgetLine", Qt::DirectConnection, Q_ARG(QString, name), Q_ARG(double, estimate));
    }
}

} // namespace cw
