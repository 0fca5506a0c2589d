// The budget window: its controls, the budget shown and saved, its grid's events and settings.

#include "windows/budget/frmBudget.h"

#include "controls/FigureColumns.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduYearDatabases.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduStatus.h"
#include "tables/ledger/mduBudgetHistory.h"
#include "tables/ledger/mduBudgetQueries.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QChartView>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>

namespace cw {

using namespace mduBudgetSheet;

namespace {

constexpr int kOk = 1;
constexpr int kYes = 6;

// Column 2 (Estimate) and the periods show money as the locale writes it, with its cents, which is
// what the save reads back (a whole-dollar mask would round every amount the user typed); 0, 1
// and 3 are plain.
const QString kColumnFormats = [] {
    QStringList formats = {QString(), QString(), QStringLiteral("Currency"), QString()};
    while (formats.size() < 32)
        formats << QStringLiteral("Currency");
    return formats.join(QLatin1Char(','));
}();

constexpr VbColor kFixedColour = 0xC0FFF0;
constexpr VbColor kCellColour = 0xFFFFE0;
constexpr VbColor kSelectionColour = 0xFF0000;

bool isAmountText(const QString& text)
{
    double ignored = 0;
    return vb::TryParseNumber(text.trimmed(), ignored);
}

} // namespace

frmBudget::frmBudget(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(QStringLiteral("frmBudget"));
    setWindowTitle(QStringLiteral("Budget"));
    m_budget.SetDatabase(gLedgerDatabase);
    sstDetails()->setTabText(1, QStringLiteral("Current"));
    sstDetails()->setTabText(4, QStringLiteral("History"));
    buildDetailsTab();
    buildCurrentTab();
    buildHistoryTab();
    wireWindow();
}

frmBudget::~frmBudget() = default;

clsDatabase* frmBudget::FrameDatabase() const
{
    return gLedgerDatabase;
}

// --- Building ------------------------------------------------------------------------------------

void frmBudget::buildDetailsTab()
{
    QWidget* page = TabPage(0);
    auto* lblDescription = new QLabel(QStringLiteral("Description:"), page);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    // As wide as its text, ending just left of the boxes, so the caption shows whole.
    const int captionWidth = qMax(960, mduFormLib::PixelsToTwips(lblDescription->sizeHint().width()) + 30);
    PlaceTwips(lblDescription, qMax(60, 1160 - captionWidth), 840, captionWidth, 255);
    m_txtDescription = new QPlainTextEdit(page);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1200, 780, 3600, 795);
    auto* lblPeriod = new QLabel(QStringLiteral("Period:"), page);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    PlaceTwips(lblPeriod, 240, 1740, 960, 255);
    m_cboPeriodType = new ctlComboBox(page, false, false);
    m_cboPeriodType->setObjectName(QStringLiteral("cboPeriodType"));
    PlaceTwips(m_cboPeriodType, 1200, 1680, 3600, 315);

    // The totals' frame and its labels move together beside the widening fields.
    auto* frame2 = new QGroupBox(page);
    frame2->setObjectName(QStringLiteral("Frame2"));
    PlaceTwips(frame2, 5000, 360, 3600, 1640);
    m_besideFields << frame2;
    const char* const captions[3] = {"Income:", "Expense:", "Net Total:"};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), page);
        caption->setObjectName(QStringLiteral("lblAmountCaption%1").arg(i));
        PlaceTwips(caption, 5200, 540 + 480 * i, 1300, 255);
        m_lblAmount[i] = new QLabel(mduLib::FormatMoneyAmount(0), page);
        m_lblAmount[i]->setObjectName(QStringLiteral("lblAmount%1").arg(i));
        m_lblAmount[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceTwips(m_lblAmount[i], 6500, 540 + 480 * i, 1900, 255);
        m_besideFields << caption << m_lblAmount[i];
    }
}

void frmBudget::buildCurrentTab()
{
    m_grdBudget = new ctlEditGrid(TabPage(1));
    m_grdBudget->setObjectName(QStringLiteral("grdBudget"));
    PlaceTwips(m_grdBudget, 110, 420, 8555, 4175);
    m_grdBudget->setRows(50);
    m_grdBudget->setCols(5);
    m_grdBudget->setColWidth(2, 1300);
    m_grdBudget->setColWidth(3, 1200);
    SetupBudgetColumns(5);
    SetupBudgetHeaders();
}

void frmBudget::buildHistoryTab()
{
    m_tvHistory = new QTreeWidget(TabPage(4));
    m_tvHistory->setObjectName(QStringLiteral("tvHistory"));
    m_tvHistory->setHeaderHidden(true);
    m_tvHistory->setRootIsDecorated(false);
    PlaceTwips(m_tvHistory, 110, 420, 2000, 4175);
    PlaceTwips(grdItem(), 2190, 420, 6475, 4175);
    // The frame's first splitter divides the snapshot tree from its grid here: this window has no
    // tree on its item tab, and the splitter's drop sizes exactly the pair it is given.
    for (QWidget* part : {picSplitter(0), imgSplitter(0)}) {
        part->setParent(TabPage(4));
        PlaceTwips(part, 2110, 420, 60, 4175);
    }
    imgSplitter(0)->show();
    grdItem()->setRows(10);
    grdItem()->setCols(3);
    grdItem()->setFixedCols(1);
    grdItem()->setColWidth(0, 400);
    grdItem()->setColWidth(1, 2000);
    grdItem()->setColWidth(2, 1500);
    grdItem()->Setup();
    grdItem()->SetColFormat(QStringLiteral(",,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency"));
    const QStringList headers = HistoryHeaders(3, QString());
    grdItem()->SetupColHeaders(headers, headers);
}

void frmBudget::wireWindow()
{
    connect(m_txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        // At most 255 characters, as the column holds.
        if (m_txtDescription->toPlainText().size() > 255) {
            const QSignalBlocker block(m_txtDescription);
            m_txtDescription->setPlainText(m_txtDescription->toPlainText().left(255));
        }
    });
    connect(m_cboPeriodType, QOverload<int>::of(&QComboBox::activated), this, [this] {
        // The user's pick: the grid takes the type's columns; its amounts are not converted.
        if (LoadState() != 2)
            return;
        layOutForSelectedPeriod();
    });
    // The budget's details, each bound to its column: what differs from the stored budget is the
    // change. Its lines are compared with how they were read, by their names and amounts in their
    // order (a line inserted and taken out again is none); cells typed in the grid the frame
    // follows itself.
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_cboPeriodType, QStringLiteral("PeriodTypeID"));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    WatchLines(m_grdBudget, [this] { return BudgetLinesShown(); }, true);
    LineBinding budgetLines;
    budgetLines.database = &gLedgerDatabase;
    budgetLines.table = QStringLiteral("BudgetDetail");
    budgetLines.keyColumn = QStringLiteral("BudgetDetailID");
    budgetLines.columns = {{ColItem, QStringLiteral("Name"), {}}};
    for (int i = 0; i < 12; ++i)
        budgetLines.columns.append({FirstPeriodCol + i, QStringLiteral("Amount%1").arg(i + 1), {}});
    budgetLines.lineName = [this](int row) {
        return QStringLiteral("line %1 (%2)").arg(row).arg(m_grdBudget->TextMatrix(row, ColItem).trimmed());
    };
    budgetLines.readShown = [this](const QList<qint64>& keys) { return BudgetLinesAsStored(keys); };
    BindLines(m_grdBudget, std::move(budgetLines));
    BindNoStoredLines(grdItem(), QStringLiteral("the budget's snapshots, shown as they were taken and never typed in"));
    connect(m_grdBudget, &ctlEditGrid::RowColChange, this, [this] { onRowColChange(); });
    connect(m_grdBudget, &ctlEditGrid::LeaveCell, this, [this] { onLeaveCell(); });
    // An estimate or frequency the cell takes is worked into the line at once, whatever took it
    // (a move, a click on a button, closing): what the sheet shows is what a save stores.
    connect(m_grdBudget, &ctlEditGrid::CellEdited, this, [this](int, int col) {
        if (col == ColEstimate || col == ColFreq)
            onLeaveCell();
    });
    connect(m_grdBudget, &ctlEditGrid::GotFocus, this, [this] { SetRowEditable(); });
    connect(m_grdBudget, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        // Insert and Delete are the window's: the grid neither adds nor removes a row of its own.
        if (keyCode == 45 || keyCode == 46) {
            if (keyCode == 45)
                InsertBudgetLine();
            else
                DeleteBudgetLine();
            keyCode = 0;
        }
    });
    connect(m_grdBudget, &ctlEditGrid::KeyUp, this, [this](int& keyCode, int&) { onGridKeyUp(keyCode); });
    connect(m_grdBudget, &ctlEditGrid::MouseDown, this, [this](int& button, int& shift, float&, float&) {
        if (button != 2 || m_grdBudget->MouseRow() <= 0)
            return;
        if (shift == 2) {
            RemoveZeroLines();
            return;
        }
        m_grdBudget->setRow(m_grdBudget->MouseRow());
        ShowGridPopup(m_grdBudget->objectName());
    });
    connect(m_grdBudget, &ctlEditGrid::MouseMove, this, [this](int&, int& shift, float&, float&) { onGridMouseMove(shift); });
    connect(grdItem(), &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button != 2)
            return;
        grdItem()->setFocus();
        ShowGridPopup(grdItem()->objectName());
    });
    connect(m_tvHistory, &QTreeWidget::itemClicked, this, [this] { ShowHistoryLines(); });
    m_tvHistory->viewport()->installEventFilter(this);
    // A click settles on one row, the one a drag across rows ended on.
    connect(m_grdBudget, &ctlEditGrid::Click, this, [this] {
        if (m_grdBudget->MouseRow() > 0)
            mduLedgerWindow::CollapseToOneRow(*m_grdBudget);
    });
    connect(m_grdBudget, &ctlEditGrid::DblClick, this, [this] {
        const int row = mduLedgerWindow::CollapseToOneRow(*m_grdBudget);
        if (!IsNumbered(*m_grdBudget, row))
            return;
        const int col = m_grdBudget->MouseCol();
        if (col == ColNo) {
            NormalizeLine(row);
            return;
        }
        if ((col == ColEstimate || col == FirstPeriodCol) && !IsTotalRow(*m_grdBudget, row)
            && !IsSubtotalRow(*m_grdBudget, row))
            mduLedgerWindow::UseBulkCalculator(m_grdBudget, col);
    });
}

bool frmBudget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_tvHistory && watched == m_tvHistory->viewport()
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_tvHistory->setFocus();
        ShowControlPopup(QStringLiteral("tvHistory"));
        return true;
    }
    return frmRecordFrame::eventFilter(watched, event);
}

// --- Lists and layout ----------------------------------------------------------------------------

QString frmBudget::NameListSql() const
{
    return m_nameListSql.isEmpty() ? mduBudgetQueries::NameListSql() : m_nameListSql;
}

void frmBudget::SetNameListSql(const QString& sSql)
{
    if (!sSql.isEmpty())
        m_nameListSql = sSql;
    ClearAllFields(1);
    FillNameList();
}

void frmBudget::FillNameList()
{
    // The period types come first: the first budget shown lays its grid out by its type.
    if (gLedgerDatabase)
        m_periodTypes = ReadPeriodTypes(*gLedgerDatabase);
    FillFreqTypeList();
    frmRecordFrame::FillNameList();
}

void frmBudget::RunWindowStep(int k)
{
    if (k != 1)
        return;
    // No budget to show: one amount column captioned from the period box.
    if (cboName()->ListIndex() < 0) {
        FillPeriodTypeList();
        layOutForSelectedPeriod();
    }
}

void frmBudget::FillFreqTypeList()
{
    m_grdBudget->ClearCellCombo(ColFreq);
    QList<PeriodType> byName = m_periodTypes;
    for (const PeriodType& t : byName)
        m_grdBudget->AddCellComboItem(ColFreq, t.name);
}

qint32 frmBudget::selectedBudgetID() const
{
    const int index = cboName()->ListIndex();
    return index >= 0 ? cboName()->ItemData(index) : -1;
}

QString frmBudget::periodText() const
{
    return m_cboPeriodType->currentText();
}

const PeriodType* frmBudget::selectedPeriodType() const
{
    const int index = m_cboPeriodType->ListIndex();
    return index >= 0 ? FindPeriodType(m_periodTypes, qint16(m_cboPeriodType->ItemData(index))) : nullptr;
}

void frmBudget::FillPeriodTypeList()
{
    if (!gLedgerDatabase)
        return;
    const qint32 budgetID = selectedBudgetID();
    // The selected budget keeps its own type; the types of the other budgets are never offered,
    // so two budgets never share one.
    const QSignalBlocker block(m_cboPeriodType);
    m_cboPeriodType->Clear();
    mduBudgetQueries::FillFreePeriodTypes(*gLedgerDatabase, m_cboPeriodType, budgetID);
    if (budgetID < 0) {
        m_cboPeriodType->setListIndex(m_cboPeriodType->count() > 0 ? 0 : -1);
        return;
    }
    clsBudget budget;
    budget.SetDatabase(gLedgerDatabase);
    if (budget.GetNameByID(budgetID).isEmpty())
        return;
    mduFormLib::SelectListItemByData(m_cboPeriodType, int(budget.GetPeriodTypeID()));
}

void frmBudget::layOutForSelectedPeriod()
{
    const PeriodType* type = selectedPeriodType();
    SetupBudgetColumns(type ? type->column + FirstPeriodCol : FirstPeriodCol + 1);
    SetupBudgetHeaders();
}

void frmBudget::SetupBudgetColumns(int cols)
{
    ctlEditGrid* grid = m_grdBudget;
    grid->setCols(cols);
    const bool fixItem = mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Fixed Budget Item Column"), WindowSettings()));
    grid->setFixedCols(fixItem ? 2 : 1);
    grid->setBackColorFixed(kFixedColour);
    grid->setScrollBars(3);
    grid->setColWidth(ColNo, 400);
    grid->setColWidth(ColItem, int(qMax(grid->Width() + 400 - (cols - 2) * 1500, 2000)));
    for (int c = FirstPeriodCol; c < cols; ++c)
        grid->setColWidth(c, 1500);
    grid->Setup();
    grid->SetCellCtl(ColItem, ctlEditGrid::KindText);
    grid->SetCellCtl(ColEstimate, ctlEditGrid::KindText);
    grid->SetCellCtl(ColFreq, ctlEditGrid::KindList);
    for (int c = FirstPeriodCol; c < cols; ++c)
        grid->SetCellCtl(c, ctlEditGrid::KindText);
    grid->SetColFormat(kColumnFormats);
    grid->SetCellColMove(true);
    // A budget line is typed across: Tab from its last period goes back to its Budget Item.
    grid->SetTabWrapsInRow(true);
    // Words to the left, amounts to the right: the first month stood left of the others, and the
    // estimate with it.
    for (const int c : {ColNo, ColItem, ColFreq})
        grid->setColAlignment(c, 1);
    grid->setColAlignment(ColEstimate, 7);
    for (int c = FirstPeriodCol; c < cols; ++c)
        grid->setColAlignment(c, 7);
    grid->setBackColorSel(kSelectionColour);
    grid->setBackColor(kCellColour);
    FillFreqTypeList();
}

void frmBudget::SetupBudgetHeaders()
{
    const QStringList headers = BudgetHeaders(m_grdBudget->Cols(), periodText());
    m_grdBudget->SetupColHeaders(headers, headers);
    mduFormLib::FitColumnsToHeadings(m_grdBudget, ColEstimate);
}

void frmBudget::ApplyWindowSettings()
{
    mduLedgerWindow::ApplyGridTypeAhead(*m_grdBudget, WindowSettings());
}

void frmBudget::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    switch (tab) {
    case 0: {
        // The name, description and period widen with the window; the totals' frame follows them.
        const int beside = mduLedgerWindow::SizeDetailsFields(*this, {cboName(), m_txtDescription, m_cboPeriodType});
        m_besideLeft = mduLedgerWindow::MoveGroupTo(*this, m_besideFields, m_besideLeft, beside);
        break;
    }
    case 1: {
        int others = 600;
        for (int c = ColEstimate; c < m_grdBudget->Cols(); ++c)
            others += m_grdBudget->ColWidth(c);
        const QRect r = TwipsRect(m_grdBudget);
        const int width = int(mduFormLib::FitSize(sst.width(), 200, 0));
        PlaceTwips(m_grdBudget, r.left(), r.top(), width, int(mduFormLib::FitSize(sst.height(), 640, 0)));
        m_grdBudget->setColWidth(ColItem, int(mduFormLib::FitSize(width, others, 2200)));
        FigureColumns::SetColFloor(m_grdBudget->Grid(), ColItem, 2200);
        m_grdBudget->SetGridSize();
        break;
    }
    case 4: {
        // The splitter stays where it was last dropped; only its height follows the tab.
        const int splitterHeight = int(mduFormLib::FitSize(sst.height(), 150, 0));
        for (QWidget* part : {picSplitter(0), imgSplitter(0)}) {
            const QRect r = TwipsRect(part);
            PlaceTwips(part, r.left(), r.top(), r.width(), splitterHeight);
        }
        const QRect tree = TwipsRect(m_tvHistory);
        PlaceTwips(m_tvHistory, tree.left(), tree.top(), tree.width(), int(mduFormLib::FitSize(sst.height(), 840, 0)));
        const QRect grid = TwipsRect(grdItem());
        const int left = TwipsRect(imgSplitter(0)).left() + 80;
        PlaceTwips(grdItem(), left, grid.top(), int(mduFormLib::FitSize(sst.left() + sst.width(), left + 170, 0)),
                   int(mduFormLib::FitSize(sst.height(), 610, 0)));
        if (grdItem()->Cols() > 1)
            grdItem()->setColWidth(1, qMax(sst.width() - 4350, 2000));
        grdItem()->SetGridSize();
        break;
    }
    default:
        break;
    }
}

// --- The budget ----------------------------------------------------------------------------------

void frmBudget::ShowRecord()
{
    const qint32 id = m_budget.GetBudgetID();
    m_statusShown = m_budget.GetStatus();
    const QString notes = m_budget.GetNotes();
    const QString description = m_budget.GetDescription();
    FillPeriodTypeList();
    if (selectedPeriodType())
        layOutForSelectedPeriod();
    rtbNotes()->setTextRTF(notes);
    m_txtDescription->setPlainText(description);
    if (gLedgerDatabase)
        LoadBudgetLines(*m_grdBudget, *gLedgerDatabase, id);
    SetupBudgetHeaders();
    RefreshTotals();
    StyleBudgetRows();
    m_grdBudget->setRow(1);
    m_previousRow = 0;
    RefreshItemTab();
}

void frmBudget::StyleBudgetRows()
{
    if (!gLedgerDatabase || cboName()->count() == 0)
        return;
    const auto colour = [this](const char* key) {
        const QString name = mduLib::GetProperty(QString::fromLatin1(key), WindowSettings());
        return name.isEmpty() ? -1 : mduFormLib::ColourValue(name);
    };
    mduBudgetSheet::StyleBudgetRows(*m_grdBudget, *gLedgerDatabase, selectedBudgetID(), colour("Total Income Color"),
                                    colour("Total Expense Color"));
}

void frmBudget::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    grdItem()->Clear();
    {
        const QSignalBlocker block(m_txtDescription);
        m_txtDescription->clear();
    }
    for (QLabel* label : m_lblAmount)
        label->setText(mduLib::FormatMoneyAmount(0));
    m_totals = {};
    m_grdBudget->Clear();
    m_tvHistory->clear();
    FillPeriodTypeList();
    // A new budget's grid has the columns of the type the period box offers it, so that what is
    // typed is saved under the type it was typed for.
    layOutForSelectedPeriod();
    m_previousRow = 0;
    m_statusShown.clear();
}

std::optional<QList<frmRecordFrame::ShownLine>> frmBudget::BudgetLinesShown() const
{
    // A line is a named row, as the save stores it: its name and its amounts as numbers. The
    // total lines are worked out from the others (and only once a line is left).
    QList<ShownLine> lines;
    const ctlEditGrid& grid = *m_grdBudget;
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString name = grid.TextMatrix(r, ColItem).trimmed();
        if (name.isEmpty() || grid.RowProposed(r) || IsTotalRow(grid, r) || IsSubtotalRow(grid, r))
            continue;
        QStringList parts{name};
        // Compared with how the lines were read, never shown: the shortest exact form will do.
        for (int c = FirstPeriodCol; c < grid.Cols(); ++c)
            parts << QString::number(CellAmount(grid, r, c), 'g', 15);
        lines.append({qMax<qint32>(grid.RowData(r), 0), parts.join(QLatin1Char('\t'))});
    }
    return lines;
}

bool frmBudget::SaveDetails(qint32 key)
{
    if (!m_linesToSave || !gLedgerDatabase)
        return false;
    m_linesToSave->header.storedID = key;
    m_linesSaved = mduBudgetSave::SaveBudget(*gLedgerDatabase, m_linesToSave->header, m_linesToSave->lines,
                                             m_grdBudget->Cols() - FirstPeriodCol, m_totals.income, m_totals.expense, m_numbers);
    return m_linesSaved.has_value();
}

QList<QPair<QString, QVariant>> frmBudget::OwnColumns() const
{
    // Saving takes a mark set elsewhere away; a budget without one keeps its Status, Null included.
    if (m_statusShown.isEmpty())
        return {};
    return {{QStringLiteral("Status"), QString()}};
}

bool frmBudget::SaveRecordCycle()
{
    if (!gLedgerDatabase)
        return false;
    // The budget shown is saved under its own name, whatever the box reads: under Yes to another
    // name chosen in the list, or a rename typed over it and cancelled.
    const std::optional<QString> shownName = ShownRecordSaveName();
    const QString name = shownName ? *shownName : cboName()->currentText();
    if (name.trimmed().isEmpty())
        return false;
    // The totals the shares are taken against are those of the lines as they stand.
    RefreshTotals();

    mduBudgetSave::Header header;
    header.name = name;
    header.description = m_txtDescription->toPlainText();
    const PeriodType* type = selectedPeriodType();
    header.periodTypeID = type ? type->id : qint16(6);
    // The backup copy comes first; a copy that cannot be written does not stop the save.
    // Beside a year's working copies while a year is open: its saves are not the household's.
    WriteBudgettoFile(mduBudgetHistory::BackupFilePath(
                          mduCartwise::TextBackupFolder(gDocFolder + QStringLiteral("Tallybook/backup/")), name, appClock().now()),
                      m_grdBudget);
    header.notes = rtbNotes()->TextRTF();
    QList<mduBudgetSave::Line> lines = GridLines(*m_grdBudget);
    std::optional<qint32> saved;
    if (shownName) {
        // Its changed columns, where the row still holds what the window read, and its lines, in
        // one transaction.
        m_linesToSave = LinesToSave{header, lines};
        m_linesSaved.reset();
        const bool written = SaveShownRecord(*shownName).value_or(false);
        if (written && m_linesSaved)
            lines = m_linesToSave->lines;
        saved = written ? m_linesSaved : std::nullopt;
        m_linesToSave.reset();
    } else {
        saved = mduBudgetSave::SaveBudget(*gLedgerDatabase, header, lines, m_grdBudget->Cols() - FirstPeriodCol,
                                          m_totals.income, m_totals.expense, m_numbers);
    }
    if (!saved) {
        // Nothing was written: the grid, its keys, the list and the changed flag stay as they were,
        // so a second try saves the same lines again.
        ShowMessage(103);
        return false;
    }
    PutLineKeys(*m_grdBudget, lines);
    if (shownName && *shownName != cboName()->currentText().trimmed()) {
        // Saved on the way to the name chosen in the list: that budget is shown next.
        StyleBudgetRows();
        ShowMessage(102);
        return true;
    }
    TakeSavedRecord(shownName, *saved, name);
    SetCaptionName(name);
    setRecordChanged(false);
    if (mduFormLib::SelectListItemByText(cboName()) < 0) {
        {
            const QSignalBlocker block(cboName());
            cboName()->AddItem(name);
            const int index = cboName()->count() - 1;
            cboName()->setItemData(index, *saved);
            cboName()->setCurrentIndex(index);
        }
        SyncRecordScroll();
    } else {
        const QSignalBlocker block(cboName());
        cboName()->setItemData(cboName()->ListIndex(), *saved);
    }
    SetButtonsEditMode();
    cmdSave()->setEnabled(false);
    StyleBudgetRows();
    ShowMessage(102);
    return true;
}

// The budget's lines read back as its save compares them (the name as typed, the amounts to the
// cent): of each line asked for, the cells its stored line holds otherwise, and of the rest what
// the grid shows now, which the household holds so.
std::optional<QHash<qint64, QHash<int, QString>>> frmBudget::BudgetLinesAsStored(const QList<qint64>& keys) const
{
    if (!gLedgerDatabase || !Model().isStored())
        return std::nullopt;
    const QList<mduBudgetSave::Line> lines = GridLines(*m_grdBudget);
    const int periods = m_grdBudget->Cols() - FirstPeriodCol;
    QHash<int, QHash<int, QString>> differ;   // by line, the stored text of each cell found otherwise
    QSet<int> unstored;
    for (const mduBudgetSave::NotAsShown& d :
         mduBudgetSave::LinesNotAsShown(*gLedgerDatabase, Model().key().toInt(), lines, periods)) {
        if (d.line < 0)
            continue;   // a stored line no line keeps: the frame looks for it by its key
        if (d.column == -2)
            unstored.insert(d.line);
        else
            differ[d.line].insert(d.column < 0 ? ColItem : FirstPeriodCol + d.column, d.stored);
    }
    const QSet<qint64> asked(keys.cbegin(), keys.cend());
    QHash<qint64, QHash<int, QString>> shown;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].detailID <= 0 || !asked.contains(lines[i].detailID) || unstored.contains(i))
            continue;
        QHash<int, QString>& cells = shown[lines[i].detailID];
        for (int col = ColItem; col < m_grdBudget->Cols(); ++col)
            cells.insert(col, differ.value(i).value(col, m_grdBudget->TextMatrix(i + 1, col)));
    }
    return shown;
}

void frmBudget::DeleteRecord()
{
    const QString action = cmdDelete()->text().mid(1);
    clsBudget lookup;
    lookup.SetDatabase(gLedgerDatabase);
    const qint32 id = gLedgerDatabase ? lookup.GetIDByName(cboName()->currentText()) : -1;
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk || id == -1
        || !mduBudgetSave::DeleteBudget(*gLedgerDatabase, id)) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

void frmBudget::RefreshCurrentTab()
{
    const qint16 state = m_loadState;
    switch (sstDetails()->currentIndex()) {
    case 4:
        RefreshItemTab();
        break;
    case 1:
        break;
    default:
        if (cboName()->ListIndex() >= 0)
            cmdSave()->setText(mduConstant::CaptionUpdate());
        break;
    }
    frmRecordFrame::RefreshCurrentTab();
    m_loadState = state;
}

void frmBudget::RefreshItemTab()
{
    FillHistoryTree();
    ShowHistoryLines();
}

QString frmBudget::SummarySql(const QString& sql) const
{
    return mduLedgerWindow::SummarySqlForName(sql, cboName()->currentText());
}

// The statement's placeholders decide: "??" in it fills the caption's first "??", else its first "?".
QString frmBudget::SummaryCaptionFor(const QString& description, const QString& sql) const
{
    return mduLedgerWindow::SummaryCaptionForName(description, sql, cboName()->currentText());
}

// --- Lines and totals ----------------------------------------------------------------------------

void frmBudget::showTotals()
{
    m_lblAmount[0]->setText(mduConstant::FormatValue(m_totals.income, QStringLiteral("$0.00")));
    m_lblAmount[1]->setText(mduConstant::FormatValue(m_totals.expense, QStringLiteral("$0.00")));
    m_lblAmount[2]->setText(mduConstant::FormatValue(m_totals.net, QStringLiteral("$0.00")));
}

void frmBudget::RefreshTotals()
{
    m_totals = mduBudgetSheet::RefreshTotals(*m_grdBudget);
    showTotals();
}

void frmBudget::DefaultFreqType(bool force)
{
    ctlEditGrid* grid = m_grdBudget;
    if (!force && grid->Col() != ColEstimate)
        return;
    const int row = grid->Row();
    if (grid->TextMatrix(row, ColFreq).isEmpty() && KindOf(*grid, row) == mduBudget::LineKind::Item
        && !grid->TextMatrix(row, ColItem).isEmpty())
        grid->setTextMatrix(row, ColFreq, periodText());
}

void frmBudget::RecalcLine(bool force)
{
    if (LoadState() != 2)
        return;
    force = force || mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Budget Line Recalc"), WindowSettings()));
    DefaultFreqType(force);
    ctlEditGrid* grid = m_grdBudget;
    const int row = grid->LastEnterRow();
    if (row <= 0 || row >= grid->Rows() || grid->TextMatrix(row, ColEstimate).trimmed().isEmpty())
        return;
    if (grid->LastEnterCol() != ColEstimate && !force)
        return;
    // A line without a frequency takes the budget's own and converts 1 : 1.
    if (grid->TextMatrix(row, ColFreq).isEmpty())
        grid->setTextMatrix(row, ColFreq, periodText());
    const float factor = FreqFactor(m_periodTypes, grid->TextMatrix(row, ColFreq), periodText());
    FillLineFromEstimate(*grid, row, factor, force);
    // The months worked out from the estimate are the line's change, whatever the estimate
    // cell reads afterwards.
    UpdateRecordChanged();
}

void frmBudget::RecalcAllLines(bool zero)
{
    ctlEditGrid* grid = m_grdBudget;
    for (int r = 1; r < grid->Rows(); ++r) {
        if (KindOf(*grid, r) != mduBudget::LineKind::Item)
            continue;
        if (zero) {
            grid->setTextMatrix(r, ColEstimate, QStringLiteral("0"));
            grid->setRow(r);
            RecalcLine(true);
            grid->setTextMatrix(r, ColEstimate, QStringLiteral("//"));
        } else if (!grid->TextMatrix(r, ColEstimate).isEmpty()) {
            grid->setRow(r);
            RecalcLine(true);
        }
    }
    RefreshTotals();
    UpdateRecordChanged();
}

void frmBudget::SetRowEditable()
{
    ctlEditGrid* grid = m_grdBudget;
    const int row = grid->Row();
    if (row <= 0) {
        grid->SetEditableRow(false);
        return;
    }
    if (IsEditableRow(*grid, row)) {
        // The number and the 0 a row takes as it is entered are no change of the budget: a row
        // without a name is stored nowhere, and what the person types into it is the change.
        if (grid->TextMatrix(row, ColNo) != mduLib::NumberText(row))
            grid->setTextMatrix(row, ColNo, mduLib::NumberText(row));
        if (FirstPeriodCol < grid->Cols() && !isAmountText(grid->TextMatrix(row, FirstPeriodCol)))
            grid->setTextMatrix(row, FirstPeriodCol, QStringLiteral("0"));
        grid->SetEditableRow(true);
        return;
    }
    if (!IsTotalRow(*grid, row) && !IsSubtotalRow(*grid, row) && FirstPeriodCol < grid->Cols()
        && (IsHeaderRow(*grid, row) || !IsNumbered(*grid, row)))
        grid->setTextMatrix(row, FirstPeriodCol, QStringLiteral("//"));
    if (!IsNumbered(*grid, row) || IsHeaderRow(*grid, row))
        grid->setTextMatrix(row, ColFreq, QStringLiteral("//"));
    grid->SetEditableRow(false);
}

bool frmBudget::NormalizeLine(int row)
{
    if (LoadState() != 2)
        return false;
    ctlEditGrid* grid = m_grdBudget;
    const mduBudget::LineKind kind = KindOf(*grid, row);
    for (int c = FirstPeriodCol; c < grid->Cols(); ++c) {
        if (kind == mduBudget::LineKind::Heading)
            grid->setTextMatrix(row, ColEstimate, QStringLiteral("//"));
        else if (!isAmountText(grid->TextMatrix(row, c)) && !grid->TextMatrix(row, ColItem).isEmpty())
            grid->setTextMatrix(row, c, QStringLiteral("0"));
    }
    if (kind == mduBudget::LineKind::Heading || kind == mduBudget::LineKind::Subtotal)
        return true;
    if (!isAmountText(grid->TextMatrix(row, ColEstimate)))
        grid->setTextMatrix(row, ColFreq, QStringLiteral("//"));
    return true;
}

void frmBudget::onRowColChange()
{
    ctlEditGrid* grid = m_grdBudget;
    if (grid->Row() == m_previousRow || LoadState() != 2)
        return;
    if (m_previousRow >= 1 && m_previousRow < grid->Rows() && IsNumbered(*grid, m_previousRow)
        && NormalizeLine(m_previousRow))
        RefreshTotals();
    m_previousRow = grid->RowSel();
    SetRowEditable();
}

void frmBudget::onLeaveCell()
{
    ctlEditGrid* grid = m_grdBudget;
    const int row = grid->Row();
    const int col = grid->Col();
    if (IsTotalRow(*grid, row) || IsSubtotalRow(*grid, row)) {
        grid->setCellFontBold(true);
        return;
    }
    if (IsHeaderRow(*grid, row))
        return;
    const QString estimate = grid->TextMatrix(row, ColEstimate);
    if ((col == ColEstimate || col == ColFreq) && isAmountText(estimate)) {
        RecalcLine(false);
    } else if (col == ColEstimate && !estimate.trimmed().isEmpty()) {
        // An estimate that is no number ("1,5" in English) fills no month; the person hears so, and
        // the cell is emptied rather than left showing a figure the months do not hold.
        grid->SayEntryReplaced(row, ColEstimate, estimate, QString());
        grid->setTextMatrix(row, ColEstimate, QString());
    }
}

void frmBudget::onGridKeyUp(int keyCode)
{
    ctlEditGrid* grid = m_grdBudget;
    switch (keyCode) {
    case 9:
        if (grid->Col() == grid->Cols() - 1)
            grid->setCol(ColItem);
        break;
    case 13: {
        // Enter steps over total, subtotal and header lines, three at most, and never off the grid.
        for (int i = 0; i < 3; ++i) {
            const int row = grid->Row();
            if (KindOf(*grid, row) == mduBudget::LineKind::Item || row + 1 >= grid->Rows())
                break;
            grid->setRow(row + 1);
        }
        if (!grid->RowIsVisible(grid->Row()))
            grid->setTopRow(grid->Row());
        break;
    }
    default:
        break;
    }
}

void frmBudget::InsertBudgetLine()
{
    ctlEditGrid* grid = m_grdBudget;
    const int row = grid->Row();
    if (row <= 0)
        return;
    if (row > 1 && (!IsNumbered(*grid, row - 1) || grid->TextMatrix(row - 1, ColItem) == QLatin1String("TOTAL")))
        return;
    grid->AddItem(QString(), row);
    grid->setRowData(row, 0);
    grid->setTextMatrix(row, ColNo, mduLib::NumberText(row));
    grid->setRow(row);
    grid->ResetLineNumber();
    if (FirstPeriodCol < grid->Cols())
        grid->setTextMatrix(row, FirstPeriodCol, QStringLiteral("0"));
    UpdateRecordChanged();
}

void frmBudget::DeleteBudgetLine()
{
    ctlEditGrid* grid = m_grdBudget;
    const int row = grid->Row();
    if (row <= 0 || row >= grid->Rows())
        return;
    const QString itemText = grid->TextMatrix(row, ColItem);
    if (!itemText.isEmpty()) {
        MessageBox box;
        box.title = QStringLiteral("Delete Budget Item");
        box.text = QStringLiteral("Do you want to delete ") + itemText;
        box.icon = MsgIcon::Question;
        box.buttons = MsgButtons::YesNo;
        if (messages().show(box) != kYes)
            return;
    }
    grid->RemoveItem(row);
    UpdateRecordChanged();
}

void frmBudget::RemoveZeroLines()
{
    ctlEditGrid* grid = m_grdBudget;
    for (int r = 1; r < grid->Rows() && IsNumbered(*grid, r); ++r) {
        if (KindOf(*grid, r) != mduBudget::LineKind::Item || grid->TextMatrix(r, ColItem).isEmpty())
            continue;
        bool allZero = true;
        for (int c = FirstPeriodCol; c < grid->Cols() && allZero; ++c)
            allZero = CellAmount(*grid, r, c) == 0;
        if (allZero)
            grid->ClearRow(r);
    }
    grid->setCol(ColItem);
    grid->PackGrid();
    UpdateRecordChanged();
}

// --- Entry points --------------------------------------------------------------------------------

void frmBudget::ShowBudget(const QString& strBudgetPeriod, const QString& BudgetDetailName)
{
    Load();
    QString period = strBudgetPeriod.trimmed();
    // A year names the yearly budget.
    if (isAmountText(period))
        period = QStringLiteral("Yearly");
    if (gLedgerDatabase && m_periodTypes.isEmpty())
        m_periodTypes = ReadPeriodTypes(*gLedgerDatabase);
    if (const PeriodType* type = FindPeriodType(m_periodTypes, period); type && gLedgerDatabase) {
        if (const std::optional<QString> budgetName = mduBudgetQueries::BudgetNameOfPeriodType(*gLedgerDatabase, type->id)) {
            const QString name = *budgetName;
            RunTriggerIfPending(1);
            for (int i = 0; i < cboName()->count(); ++i)
                if (cboName()->itemText(i).trimmed() == name.trimmed()) {
                    if (cboName()->ListIndex() != i)
                        cboName()->setListIndex(i);
                    break;
                }
        }
    }
    RunTriggerIfPending(1);
    for (int r = 1; r < m_grdBudget->Rows(); ++r)
        if (m_grdBudget->TextMatrix(r, ColItem) == BudgetDetailName) {
            sstDetails()->setCurrentIndex(1);
            m_grdBudget->setTopRow(r);
            break;
        }
    activateWindow();
}

void frmBudget::SetBudgetLine(const QString& sBudgetItem, double dblAmount)
{
    ctlEditGrid* grid = m_grdBudget;
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, ColItem) != sBudgetItem)
            continue;
        grid->setTextMatrix(r, ColFreq, QStringLiteral("Yearly"));
        grid->setTextMatrix(r, ColEstimate, mduLib::NumberText(std::fabs(dblAmount)));
        grid->setRow(r);
        grid->setCol(ColEstimate);
        RecalcLine(true);
        RefreshTotals();
        UpdateRecordChanged();
        return;
    }
}

void frmBudget::ZibbaAssistance(int iStep)
{
    Q_UNUSED(iStep);
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    activateWindow();
    setFocus();
}

int frmBudget::SplitGridColumnWidth(int gridWidth) const
{
    Q_UNUSED(gridWidth);
    // The snapshot grid's item column follows the tab, as its own column setup sizes it.
    return qMax(TwipsRect(sstDetails()).width() - 4350, 2000);
}

void frmBudget::FormPrint()
{
    PrintFocusedControl({m_grdBudget, grdItem(), grdSummary(), chaGraph()});
}

void frmBudget::SetEditButtonsEnabled(bool enabled)
{
    frmRecordFrame::SetEditButtonsEnabled(enabled);
    cmdDelete()->setEnabled(HasName() && CanDeleteRecord());
}

} // namespace cw
