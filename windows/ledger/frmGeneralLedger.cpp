// The general ledger window: its controls, the ledger shown and saved, the journal grid and buttons.

#include "windows/ledger/frmGeneralLedger.h"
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

namespace {

constexpr int kOk = 1;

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
constexpr VbColor kFixedColour = 0xC0FFF0;
constexpr VbColor kCellColour = 0xFFFFE0;
constexpr VbColor kSelectionColour = 0xFF0000;
const QString kSource = QStringLiteral("frmGeneralLedger");
const QString kPark = QStringLiteral("&Park");
const QString kPost = QStringLiteral("&Post");
const QString kJournalFormats = QStringLiteral(",,0,,,Currency,Currency,Currency,");
const QString kRuleFormats = QStringLiteral(",,,,,Currency,,");

// Header lists end with a spare, which the grid's header set-up does not use.
QStringList journalHeaders()
{
    return {"No.", "Date", "Transaction", "GL Period", "GL Account", "Credit", "Debit", "Balance", "Notes", ""};
}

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

frmGeneralLedger::frmGeneralLedger(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(kSource);
    setWindowTitle(QStringLiteral("General Ledger"));
    m_ledger.SetDatabase(gLedgerDatabase);
    sstDetails()->setTabText(1, QStringLiteral("Journal"));
    sstDetails()->setTabText(4, QStringLiteral("Report"));
    buildDetailsTab();
    buildJournalTab();
    buildReportTab();
    wireWindow();
}

frmGeneralLedger::~frmGeneralLedger() = default;

clsDatabase* frmGeneralLedger::FrameDatabase() const
{
    return gLedgerDatabase;
}

// --- Building ------------------------------------------------------------------------------------

void frmGeneralLedger::buildDetailsTab()
{
    QWidget* page = TabPage(0);
    PlaceLabel(page, QStringLiteral("lblDescription"), QStringLiteral("Description:"), 240, 840, 1260);
    m_txtDescription = new QPlainTextEdit(page);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1560, 780, 6000, 1395);
    PlaceLabel(page, QStringLiteral("lblType"), QStringLiteral("Type:"), 240, 2340, 1260);
    m_cboType = new ctlComboBox(page, false, false);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    PlaceTwips(m_cboType, 1560, 2280, 3000, 315);
}

void frmGeneralLedger::buildJournalTab()
{
    m_grdJournal = new ctlEditGrid(TabPage(1));
    m_grdJournal->setObjectName(QStringLiteral("grdJournal"));
    PlaceTwips(m_grdJournal, 110, 420, 8555, 4175);
    m_grdJournal->setCols(JournalCols);
    m_grdJournal->setRows(50);
    m_grdJournal->setFixedCols(1);
    const int widths[JournalCols] = {400, 1100, 2500, 800, 2500, 1000, 1000, 1000, 1500};
    for (int c = 0; c < JournalCols; ++c)
        m_grdJournal->setColWidth(c, widths[c]);
    m_grdJournal->Setup();
    SetJournalEditors();
    m_grdJournal->SetColFormat(kJournalFormats);
    m_grdJournal->SetCellColMove(true);
    for (int c = 0; c < ColNotes; ++c)
        m_grdJournal->setColAlignment(c, 1);
    m_grdJournal->Grid()->setBackColorFixed(kFixedColour);
    m_grdJournal->Grid()->setBackColor(kCellColour);
    m_grdJournal->Grid()->setBackColorSel(kSelectionColour);
    SetupJournalGridHeaders();
}

void frmGeneralLedger::buildReportTab()
{
    m_tvHistory = new QTreeWidget(TabPage(4));
    m_tvHistory->setObjectName(QStringLiteral("tvHistory"));
    m_tvHistory->setHeaderHidden(true);
    // The splitter opens 2160 twips from the tab's left edge.
    PlaceTwips(m_tvHistory, 110, 420, 2030, 4175);
    PlaceTwips(grdItem(), 2240, 420, 6425, 4175);
    // The frame's first splitter divides the report tree from the report here, not on the
    // journal tab, which has no tree.
    mduLedgerWindow::PlaceSplitterBetween(*this, m_tvHistory, grdItem());
    SetupReportGrid(8);
    connect(m_tvHistory, &QTreeWidget::itemClicked, this, [this] { ShowReport(QString()); });
    // A right press lands on the tree's viewport: its menu is watched there.
    m_tvHistory->viewport()->installEventFilter(this);
    connect(grdItem(), &ctlEditGrid::DblClick, this, [this] {
        // A header of the transaction list orders it by its column.
        if (grdItem()->MouseRow() != 0 || GetReportKind() != mduLedgerReport::TransactionList)
            return;
        const int col = grdItem()->MouseCol();
        SortTransactionList(col == 1 ? 1 : col == 2 ? 2 : col == 5 ? 3 : col == 6 ? 4 : 0);
    });
    connect(grdItem(), &ctlEditGrid::MouseMove, this,
            [this](int& button, int&, float& x, float&) { onReportMouseMove(button, int(x)); });
    connect(grdItem(), &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 2)
            ShowGridPopup(grdItem()->objectName());
    });
}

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

// --- Lists ---------------------------------------------------------------------------------------

QString frmGeneralLedger::NameListSql() const
{
    if (!m_nameListSql.isEmpty())
        return m_nameListSql;
    return mduLedgerLists::NameListSql(QStringLiteral("GeneralLedger"), WindowSettings());
}

void frmGeneralLedger::RunWindowStep(int k)
{
    if (k != 1)
        return;
    // Rules that fell due while the window was closed make their pairs before anything shows.
    RunDueRules();
    FillJournalLists();
    BuildReportTree();
    FillTypeList();
    if (cboName()->ListIndex() >= 0) {
        LoadSelectedRecord();
        ShowLedgerDetails();
    }
}

void frmGeneralLedger::FillTypeList()
{
    if (!gLedgerDatabase)
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    mduLedgerLists::FillLedgerTypeList(*gLedgerDatabase, m_cboType);
    m_loadState = state;
}

void frmGeneralLedger::FillJournalLists()
{
    if (!gLedgerDatabase)
        return;
    m_grdJournal->ClearCellCombo(ColPeriod);
    for (int p = 1; p <= 12; ++p)
        m_grdJournal->AddCellComboItem(ColPeriod, mduLib::NumberText(p));
    m_grdJournal->ClearCellCombo(ColAccount);
    for (const QString& name : mduLedgerLists::PostingAccountNames(*gLedgerDatabase))
        m_grdJournal->AddCellComboItem(ColAccount, name);
    m_grdJournal->ClearCellCombo(RColFrequency);
    for (const QString& name : mduLedgerLists::PeriodTypeNames(*gLedgerDatabase))
        m_grdJournal->AddCellComboItem(RColFrequency, name);
    // The descriptions are read from every posting of every year: only for the Journal tab, where
    // they are typed.
    m_descriptionsRead = false;
    if (sstDetails()->currentIndex() == 1)
        FillDescriptionList();
}

void frmGeneralLedger::FillDescriptionList()
{
    m_descriptionsRead = true;
    m_grdJournal->ClearCellComboEdit(ColTransaction);
    if (!gLedgerDatabase)
        return;
    for (const QString& description : mduLedgerLists::DescriptionsWrittenBy(*gLedgerDatabase, kSource))
        m_grdJournal->AddCellComboEditItem(ColTransaction, description);
}

// --- The ledger ----------------------------------------------------------------------------------

qint32 frmGeneralLedger::ledgerID() const
{
    if (!gLedgerDatabase)
        return -1;
    return mduJournal::LedgerIDByName(*gLedgerDatabase, cboName()->currentText());
}

// The type is the selected entry's key, wherever it sorts in the list.
bool frmGeneralLedger::IsRuleLedger() const
{
    const int index = m_cboType ? m_cboType->ListIndex() : -1;
    return index >= 0 && m_cboType->ItemData(index) == mduJournal::RuleLedger;
}

bool frmGeneralLedger::IsParkFirstLedger() const
{
    const int index = m_cboType ? m_cboType->ListIndex() : -1;
    return index >= 0 && m_cboType->ItemData(index) == mduJournal::ParkFirstLedger;
}

void frmGeneralLedger::ShowRecord()
{
    rtbNotes()->setTextRTF(m_ledger.GetNotes());
    {
        const QSignalBlocker block(m_txtDescription);
        m_txtDescription->setPlainText(m_ledger.GetDescription());
    }
    // A type the list does not hold shows no type, never the previous ledger's.
    const int type = m_ledger.GetGeneralLedgerTypeID();
    int found = -1;
    for (int i = 0; i < m_cboType->count(); ++i)
        if (m_cboType->ItemData(i) == type)
            found = i;
    m_cboType->setListIndex(found);
    m_grdJournal->setEnabled(true);
    grdItem()->setEnabled(true);
}

void frmGeneralLedger::AfterRecordSelected()
{
    ShowLedgerDetails();
    // The reports are of the whole ledger file, not of the ledger chosen: choosing one while a
    // report is in front leaves that report as it is.
    m_keepReport = sstDetails()->currentIndex() == 4;
}

void frmGeneralLedger::ShowLedgerDetails()
{
    sstDetails()->setTabText(1, QStringLiteral("Current"));
    ReloadJournalGrid(QString());
    m_grdJournal->setRow(1);
    m_lastJournalRow = 1;
    setRecordChanged(false);
    cmdSave()->setText(mduConstant::CaptionUpdate());
    cmdSave()->setEnabled(false);
}

void frmGeneralLedger::ReloadRecordDetails()
{
    ShowLedgerDetails();
    // The journal is shown afresh already; another tab in front is refreshed too.
    if (sstDetails()->currentIndex() != 1)
        RefreshCurrentTab();
}

void frmGeneralLedger::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    grdItem()->Clear();
    {
        const QSignalBlocker block(m_txtDescription);
        m_txtDescription->clear();
    }
    m_grdJournal->Clear();
    SetupJournalGridHeaders();
    SetJournalEditors();
    m_lastJournalRow = 0;
}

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

// --- Saving and deleting -------------------------------------------------------------------------

mduLedgerAccount::Context frmGeneralLedger::LedgerContext() const
{
    return mduLedgerWindow::LedgerContext(kSource);
}

void frmGeneralLedger::RunDueRules()
{
    if (!gLedgerDatabase || !gBankDatabase)
        return;
    QStringList notices;
    mduLedgerAccount::ProcessAllDueRules(*gLedgerDatabase, *gBankDatabase, LedgerContext(), &notices);
    if (!notices.isEmpty())
        tellUser(notices.join(QLatin1Char('\n')));
}

// The save by the Save button's caption: Add and Update write the ledger record (and a rule
// ledger its rules), Park stores the journal, Post posts it. The answer is what really happened:
// a failed save keeps the grid, the changed flag and the Save button as they were.
bool frmGeneralLedger::SaveRecordCycle()
{
    if (!gLedgerDatabase || !gBankDatabase)
        return false;
    const QString name = cboName()->currentText().trimmed();
    if (name.isEmpty())
        return false;
    if (m_grdJournal->isEditing())
        m_grdJournal->Grid()->setFocus();
    const QString caption = cmdSave()->text();
    // The ledger shown is saved under its own name, whatever the box reads: under Yes to another
    // name chosen in the list, or a rename typed over it and cancelled.
    const std::optional<QString> shownName = ShownRecordSaveName();
    const bool isNew = !shownName && mduFormLib::SelectListItemByText(cboName()) < 0;
    const int typeID = m_cboType->ListIndex() >= 0 ? m_cboType->ItemData(m_cboType->ListIndex()) : 0;

    qint32 id = shownName ? Model().key().toInt() : ledgerID();
    const bool post = caption == kPost && !isNew;
    // A journal line changed while the button read Update (a Notes cell, which leaves the balance
    // as it was) is parked with the ledger: an Update writes what the window shows.
    const bool linesChanged = !IsRuleLedger() && (AnyCellChangedIn(m_grdJournal) || LinesChanged());
    m_readBackLines = !IsRuleLedger() && !post && (caption == kPark || isNew || linesChanged);
    m_postedRows.clear();
    m_postedKeys.clear();
    // What goes with the ledger: its rules, or its journal parked or posted.
    const auto writeDetails = [&](qint32 ledger) {
        using Kind = mduJournal::Details::Kind;
        mduJournal::Details details;
        if (IsRuleLedger()) {
            details.kind = Kind::Rules;
            details.rules = RuleLinesToSave();
            details.shownRuleKeys = &m_ruleKeysShown;
        } else if (caption == kPark || caption == kPost || isNew || linesChanged) {
            details.kind = post ? Kind::Post : Kind::Park;
            details.lines = mduJournalRows::RowsToWrite(*m_grdJournal);
            details.parkFirst = IsParkFirstLedger();
            if (post) {
                m_postedRows = details.lines;
                details.context = LedgerContext();
            }
        }
        return mduJournal::WriteDetails(*gLedgerDatabase, *gBankDatabase, ledger, details);
    };
    mduJournal::Result r;
    // A park, post or rule save of the lines alone writes nothing of the ledger's own row.
    const bool writesRecord = caption == mduConstant::CaptionAdd() || caption == mduConstant::CaptionUpdate();
    if (shownName && (writesRecord || Model().differs())) {
        // The ledger's changed columns, where the row still holds what the window read, and what
        // goes with it, in one transaction.
        m_detailsWriter = writeDetails;
        m_detailsSaved = {};
        bool saved = false;
        {
            // A post's mirror rows are the accounts file's: both files are in the save's one
            // transaction from its start.
            Transaction both({gLedgerDatabase, gBankDatabase}, Transaction::Report);
            saved = both.begun() && SaveShownRecord(*shownName).value_or(false) && both.commit();
        }
        m_detailsWriter = nullptr;
        r = m_detailsSaved;
        r.ok = saved && r.ok;
    } else if (!shownName && (isNew || writesRecord)) {
        mduJournal::LedgerFields fields;
        fields.name = name;
        fields.description = m_txtDescription->toPlainText();
        fields.notes = rtbNotes()->TextRTF();
        fields.typeID = typeID;
        // One transaction: a journal line that refuses the park leaves a new ledger unwritten too.
        r = mduJournal::SaveLedgerWith(*gLedgerDatabase, fields, QDateTime(today(), QTime::currentTime()), writeDetails);
        if (r.ok)
            id = r.ledgerID;
    } else {
        r = writeDetails(id);
    }
    const bool ok = r.ok;
    const QString problem = r.problem;
    const int problemRow = r.problemRow;
    const QStringList notices = r.notices;
    if (ok && (IsRuleLedger() || !post))
        for (auto it = r.keys.cbegin(); it != r.keys.cend(); ++it)
            m_grdJournal->setRowData(it.key(), it.value());
    // A post is read back from the postings it made, the lines as the window showed them.
    if (ok && post && !IsRuleLedger())
        m_postedKeys = r.keys;
    else
        m_postedRows.clear();
    if (!ok) {
        // Nothing of this save was written: the window keeps what the user typed, and says why,
        // with the line that refused it current on the Journal tab.
        if (problemRow > 0 && problemRow < m_grdJournal->Rows()) {
            sstDetails()->setCurrentIndex(1);
            m_grdJournal->setRow(problemRow);
            m_grdJournal->setCol(m_grdJournal->TextMatrix(problemRow, ColAccount).trimmed().isEmpty() ? ColAccount : ColTransaction);
        }
        if (!problem.isEmpty())
            tellUser(problem);
        ShowMessage(103);
        cmdSave()->setEnabled(true);
        return false;
    }

    if (shownName && name != *shownName) {
        // Saved on the way to the name chosen in the list: that ledger is shown next.
        ShowMessage(102);
        if (!notices.isEmpty())
            tellUser(notices.join(QLatin1Char('\n')));
        return true;
    }
    TakeSavedRecord(shownName, id, name);
    SetCaptionName(name);
    if (isNew) {
        {
            const QSignalBlocker block(cboName());
            cboName()->AddItem(name);
            const int index = cboName()->count() - 1;
            cboName()->setItemData(index, id);
            cboName()->setCurrentIndex(index);
        }
        SetRecordCount(cboName()->count());
        // The record is stored: the bar moved to it must not take it for a changed record and ask
        // about it a second time.
        setRecordChanged(false);
        SyncRecordScroll();
        FillJournalLists();
    }
    if (!IsRuleLedger() && caption != kPost) {
        // A row the window proposed (a balancing amount nobody typed over) was no line and was
        // not stored: after the save the grid shows the stored lines only.
        bool dropped = false;
        for (int r = m_grdJournal->Rows() - 1; r >= 1; --r) {
            if (m_grdJournal->RowProposed(r)) {
                m_grdJournal->DropRow(r);
                dropped = true;
            }
        }
        if (dropped) {
            m_grdJournal->ResetLineNumber();
            m_lastJournalRow = m_grdJournal->Row();
            UpdateRunningBalance();
        }
    }
    ShowMessage(102);
    if (caption == kPost)
        ReloadJournalGrid(QString());
    if (IsRuleLedger())
        KeepRulesShown();
    setRecordChanged(false);
    SetButtonsEditMode();
    cmdSave()->setText(mduConstant::CaptionUpdate());
    cmdSave()->setEnabled(false);
    if (!notices.isEmpty())
        tellUser(notices.join(QLatin1Char('\n')));
    return true;
}

QStringList frmGeneralLedger::LinesNotStored()
{
    // A rule ledger's grid is the rules. A posted journal is read back from its postings, the
    // lines as they were shown before the post (the window then shows the journal as stored).
    const QList<mduJournal::JournalLine> posted = std::exchange(m_postedRows, {});
    const QHash<int, qint32> postedKeys = std::exchange(m_postedKeys, {});
    if (!gLedgerDatabase || m_ruleLayout || !Model().isStored())
        return {};
    const bool wasPost = !posted.isEmpty();
    if (!wasPost && !m_readBackLines)
        return {};
    const qint32 ledger = Model().key().toInt();
    const QList<mduJournal::NotAsShown> differ =
        wasPost ? mduJournal::PostedNotAsShown(*gLedgerDatabase, posted, postedKeys)
                : mduJournal::JournalNotAsShown(*gLedgerDatabase, ledger, mduJournalRows::RowsToWrite(*m_grdJournal));
    // The module names a column by the grid's header.
    const QStringList headers = journalHeaders();
    QStringList named;
    for (const mduJournal::NotAsShown& d : differ) {
        if (d.row <= 0) {
            named.append(QStringLiteral("the stored journal line \"%1\", which the window no longer shows").arg(d.stored));
        } else if (d.column.isEmpty()) {
            named.append(wasPost ? QStringLiteral("line %1: not posted").arg(d.row)
                                 : QStringLiteral("line %1: not in the stored journal").arg(d.row));
        } else {
            named.append(QStringLiteral("line %1: %2").arg(d.row).arg(d.column));
            if (const int col = int(headers.indexOf(d.column)); col > 0 && !wasPost)
                KeepCellUnstored(m_grdJournal, d.row, col, d.stored);
        }
    }
    return named;
}

void frmGeneralLedger::DeleteRecord()
{
    const qint32 id = ledgerID();
    MessageBox box;
    box.title = windowTitle();
    box.text = QStringLiteral("Do you want to %1 this record?").arg(cmdDelete()->text().mid(1));
    box.icon = MsgIcon::Question;
    box.buttons = MsgButtons::OKCancel;
    if (messages().show(box) != kOk || id <= 0 || !gLedgerDatabase || !mduJournal::DeleteLedger(*gLedgerDatabase, id)) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

void frmGeneralLedger::RefreshButtonClick()
{
    if (cboName()->ListIndex() < 0)
        return;
    // Refresh also posts the rules that fell due since the window opened.
    RunDueRules();
    frmRecordFrame::RefreshButtonClick();
}

// --- Tabs, buttons and settings ------------------------------------------------------------------

bool frmGeneralLedger::SaveDetails(qint32 key)
{
    if (!m_detailsWriter)
        return false;
    m_detailsSaved = m_detailsWriter(key);
    return m_detailsSaved.ok;
}

QList<QPair<QString, QVariant>> frmGeneralLedger::OwnColumns() const
{
    // Every save of the ledger counts, and stamps it.
    return mduLedgerWindow::SaveStamp(QStringLiteral("GeneralLedger"), Model().isStored() ? Model().key().toInt() : 0);
}

void frmGeneralLedger::RefreshCurrentTab()
{
    if (std::exchange(m_keepReport, false) && sstDetails()->currentIndex() == 4)
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    if (sstDetails()->currentIndex() == 1 && !m_descriptionsRead)
        FillDescriptionList();
    // The grid keeps what is typed in it until it is saved.
    if (sstDetails()->currentIndex() == 1 && cboName()->ListIndex() >= 0 && !RecordChanged())
        ReloadJournalGrid(QString());
    if (sstDetails()->currentIndex() == 4) {
        if (m_refreshedTab != 4)
            ShowReportWhenShown();
        else
            ShowReport(QString());
    }
    m_refreshedTab = sstDetails()->currentIndex();
    frmRecordFrame::RefreshCurrentTab();
    m_loadState = state;
}

void frmGeneralLedger::ShowReportWhenShown()
{
    // The tab comes to the front with its tree at once; the report selected in it is read once the
    // tab is shown. A user who goes straight to another report never waits for a year's postings.
    m_reportPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_reportPending && sstDetails()->currentIndex() == 4)
            ShowReport(QString());
    });
}

void frmGeneralLedger::FormPrint()
{
    PrintFocusedControl({m_grdJournal, grdItem(), grdSummary(), chaGraph()});
}

void frmGeneralLedger::ApplyWindowSettings()
{
    mduLedgerWindow::ApplyGridTypeAhead(*m_grdJournal, WindowSettings());
}

void frmGeneralLedger::PrepareSummary(const QString& summaryName)
{
    // A "Balance Sheet" summary or graph reads the period table, which holds whatever report
    // was shown last: it is built for the summary's own year and period first.
    if (gLedgerDatabase)
        mduPeriodSummary::EnsurePeriodSummary(*gLedgerDatabase, summaryName, today().year());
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

// --- Popup menus and sends --------------------------------------------------------------------------

QList<mduFormLib::PopupGroup> frmGeneralLedger::GridMenu(const QString& control)
{
    using mduLedgerWindow::SetPopupSubMenuItem;
    QList<mduFormLib::PopupGroup> m;
    if (control == m_grdJournal->objectName()) {
        ctlEditGrid* g = m_grdJournal;
        // Delete and Insert are decided on the current row, the rest on the row under the mouse.
        // A menu opened without the mouse (mouse row -1) acts on the current row; the header row on none.
        const int mouse = g->MouseRow();
        const int current = g->Row();
        const bool stored = mouse != 0 && current > 0 && g->RowData(current) > 0 && !g->TextMatrix(current, ColNo).isEmpty();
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
        if (mouse > 0)
            g->setRow(mouse);
        const int r = mouse == 0 ? 0 : g->Row();
        const QString account = r > 0 ? g->TextMatrix(r, ColAccount) : QString();
        const bool noRow = r <= 0 || account.trimmed().isEmpty();
        SetPopupSubMenuItem(m, 15, 1, QStringLiteral("Send to ") + account, 22, noRow, false);
        SetPopupSubMenuItem(m, 16, 1, QStringLiteral("-"), 7, false, false);
        if (m_ruleLayout) {
            SetPopupSubMenuItem(m, 17, 1, QStringLiteral("Calculator Amount"), 15, noRow, false);
            SetPopupSubMenuItem(m, 18, 1, QStringLiteral("Set Start Date"), 20, noRow, false);
            SetPopupSubMenuItem(m, 18, 2, QStringLiteral("Set Due Date"), 21, noRow, false);
            m[18].caption = QStringLiteral("Calendar");
        } else {
            SetPopupSubMenuItem(m, 17, 1, QStringLiteral("Credit"), 15, noRow, false);
            SetPopupSubMenuItem(m, 17, 2, QStringLiteral("Debit"), 16, noRow, false);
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
    for (int i = 0; i < 6; ++i)
        SetPopupSubMenuItem(m, i + 1, 1, QString::fromLatin1(fixed[i].caption), fixed[i].id, false, false);
    const int mouse = g->MouseRow();
    if (mouse > 0)
        g->setRow(mouse);
    const int r = mouse == 0 ? 0 : g->Row();
    const mduLedgerReport::Kind kind = GetReportKind();
    for (int i = 7; i <= 14; ++i)
        SetPopupSubMenuItem(m, i, 1, QString(), 0, false, false);
    if (kind == mduLedgerReport::TransactionList) {
        SetPopupSubMenuItem(m, 7, 1, QStringLiteral("Order by date"), 16, false, false);
        SetPopupSubMenuItem(m, 8, 1, QStringLiteral("Order by desc"), 17, false, false);
        SetPopupSubMenuItem(m, 9, 1, QStringLiteral("Order by Credit"), 18, false, false);
        SetPopupSubMenuItem(m, 10, 1, QStringLiteral("Order by Debit"), 19, false, false);
        if (r > 0) {
            SetPopupSubMenuItem(m, 11, 1, QStringLiteral("-"), 22, false, false);
            SetPopupSubMenuItem(m, 12, 1, QStringLiteral("Send to ") + g->TextMatrix(r, 4), 21, false, false);
        }
        return m;
    }
    const int nameCol = kind == mduLedgerReport::AccountingChart ? 2 : 1;
    const QString name = r > 0 ? g->TextMatrix(r, nameCol).trimmed() : QString();
    // Only an account's own row sends: totals and net lines name no account.
    if (r <= 0 || g->RowData(r) <= 0 || name.isEmpty()) {
        SetPopupSubMenuItem(m, 6, 1, QString(), 15, false, false);
        return m;
    }
    SetPopupSubMenuItem(m, 12, 1, QStringLiteral("Send to %1 Account").arg(name), 21, false, false);
    if (kind == mduLedgerReport::IncomeExpenses) {
        const QTreeWidgetItem* node = m_tvHistory->currentItem();
        const QString period = node ? node->text(0) : QString();
        bool year = false;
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

void frmGeneralLedger::GridOperation(int Index)
{
    mduLedgerWindow::GridOperation(*grdItem(), Index, mduLedgerWindow::GridBounds());
}

void frmGeneralLedger::SendToAccount(const QString& name)
{
    if (!gLedgerDatabase)
        return;
    const std::optional<mduLedgerAccount::Account> account = mduLedgerAccount::AccountByName(*gLedgerDatabase, name);
    if (QWidget* window = WindowRegistry::instance().openForm(QStringLiteral("frmGLAccount")))
        QMetaObject::invokeMethod(window, "ShowGLAccount", Qt::DirectConnection, Q_ARG(qint32, account ? account->id : -1));
}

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
    case 14: mduFormLib::MoveGridRow(grid, Index - 11); return;
    default: break;
    }
    const int r = grid->Row();
    if (grid == grdItem()) {
        const mduLedgerReport::Kind kind = GetReportKind();
        if (Index >= 1 && Index <= 5) {
            GridOperation(Index);
        } else if (Index >= 16 && Index <= 19) {
            SortTransactionList(Index - 15);
        } else if (Index == 21) {
            const int col = kind == mduLedgerReport::TransactionList ? 4 : kind == mduLedgerReport::AccountingChart ? 2 : 1;
            SendToAccount(grid->TextMatrix(r, col));
        } else if (Index == 22) {
            const QTreeWidgetItem* node = m_tvHistory->currentItem();
            if (QWidget* budget = WindowRegistry::instance().openForm(QStringLiteral("frmBudget")))
                QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection, Q_ARG(QString, node ? node->text(0) : QString()),
                                          Q_ARG(QString, grid->TextMatrix(r, 1).trimmed()));
        } else if (Index == 23) {
            GenerateYearlyBudget();
        }
        return;
    }
    const auto calculator = [this](int col) {
        m_grdJournal->setCol(col);
        mduLedgerWindow::UseBulkCalculator(m_grdJournal, col);
    };
    const auto calendar = [this](int col) {
        if (m_grdJournal->Row() == 0)
            m_grdJournal->setRow(1);
        if (QWidget* w = WindowRegistry::instance().openForm(QStringLiteral("frmCalendar")))
            QMetaObject::invokeMethod(w, "UseCalendarForBulkEntry", Qt::DirectConnection, Q_ARG(QObject*, m_grdJournal), Q_ARG(int, col));
    };
    switch (Index) {
    case 6: DeleteJournalRow(); break;
    case 26: InsertJournalRow(); break;
    case 15: calculator(ColCredit); break;
    case 16: calculator(ColDebit); break;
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
    if (control == QLatin1String("tvHistory"))
        return {QString(), QStringLiteral("Find"), QStringLiteral("Send to editor")};
    return {};
}

bool frmGeneralLedger::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tvHistory && watched == m_tvHistory->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_tvHistory->setFocus();
        ShowControlPopup(QStringLiteral("tvHistory"));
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

void frmGeneralLedger::tellUser(const QString& text) const
{
    mduLedgerWindow::TellUser(windowTitle(), text);
}

void frmGeneralLedger::SetEditButtonsEnabled(bool enabled)
{
    // Post is offered for balanced lines as they stand, parked and unchanged included: posting
    // them is no change of the ledger, and working out whether it changed does not take it away.
    frmRecordFrame::SetEditButtonsEnabled(enabled || (cmdSave()->text() == kPost && HasName()));
    // Refresh, Delete and New act on the ledger chosen in the list: a typed name that chose none
    // (a new ledger, or No to the typed-name question) leaves them with nothing to act on. Clear
    // acts on the new ledger being entered, named or not.
    const bool selected = cboName()->ListIndex() >= 0;
    cmdNew()->setEnabled(selected || InNewMode());
    cmdRefresh()->setEnabled(selected);
    cmdDelete()->setEnabled(selected && cmdSave()->text() != mduConstant::CaptionAdd() && CanDeleteRecord());
}

} // namespace cw
