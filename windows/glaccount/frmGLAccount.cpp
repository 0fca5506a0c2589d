// The ledger account window: its controls, its lists, the account shown, saved and deleted, its tabs and buttons.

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

namespace {

constexpr int kOk = 1;
constexpr VbColor kFixedColour = 0xC0FFF0;
constexpr VbColor kCellColour = 0xFFFFE0;
constexpr VbColor kSelectionColour = 0xFF0000;
const QString kSource = QStringLiteral("frmGLAccount");
const char* const kBudgetNames[5] = {"Yearly Budget:", "Quarterly Budget:", "Monthly Budget:", "Fortnightly Budget:",
                                     "Weekly Budget:"};

void setupGrid(ctlEditGrid* grid, int cols)
{
    grid->setCols(cols);
    grid->setRows(50);
    grid->setFixedCols(1);
    grid->Setup();
    grid->SetCellColMove(true);
    grid->Grid()->setBackColorFixed(kFixedColour);
    grid->Grid()->setBackColor(kCellColour);
    grid->Grid()->setBackColorSel(kSelectionColour);
}

} // namespace

frmGLAccount::frmGLAccount(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(kSource);
    setWindowTitle(QStringLiteral("GLAccount"));
    m_account.SetDatabase(gLedgerDatabase);
    sstDetails()->setTabText(1, kCurrent);
    sstDetails()->setTabText(4, QStringLiteral("History"));
    buildDetailsTab();
    buildPostingTab();
    buildHistoryTab();
    wireWindow();
    // The account's fields, each bound to its column: what differs from the stored account is the
    // change, and a save writes only that. The posting grid's rows are compared with how they were
    // read; cells typed in them the frame follows itself.
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_txtAccNumber, QStringLiteral("GLAccountNumber"));
    BindField(m_cboClass, QStringLiteral("GLAccountClassID"));
    BindField(m_cboType, QStringLiteral("GLAccountTypeID"));
    BindField(m_txtAmount0, QStringLiteral("OpeningBalance"), RecordModel::Kind::Number,
              [this]() -> std::optional<QVariant> { return QVariant(moneyOf(m_txtAmount0->text())); });
    BindField(rtbNotes(), QStringLiteral("Notes"));
    WatchLines(m_grdPosting,
               GridLineReader(m_grdPosting, [this](int row) { return IsPostingLine(row); },
                         {ColDate, ColPeriod, ColTransaction, ColAmount, ColLinked, ColFrequency, ColNotes}));
    LineBinding postings;
    postings.database = &gLedgerDatabase;
    postings.table = QStringLiteral("GLAccountTransaction");
    postings.keyColumn = QStringLiteral("GLAccountTransactionID");
    postings.columns = {{ColDate, QStringLiteral("TransactionDate"), {}},
                        {ColPeriod, QStringLiteral("GLPeriodID"), {}},
                        {ColTransaction, QStringLiteral("Description"), {}},
                        {ColAmount, QStringLiteral("Amount"), {}},
                        {ColLinked, QStringLiteral("LinkedTransactionID"), {}},
                        {ColFrequency, QStringLiteral("PeriodTypeID"), {}},
                        {ColNotes, QStringLiteral("Notes"), {}}};
    postings.isLine = [this](int row) { return IsPostingLine(row); };
    postings.lineName = [](int row) { return QStringLiteral("row %1").arg(row); };
    postings.readShown = [this](const QList<qint64>& keys) { return PostingsShownAsStored(keys); };
    BindLines(m_grdPosting, std::move(postings));
    BindNoStoredLines(grdItem(), QStringLiteral("the account's history: postings shown as they stand, never typed in"));
}

frmGLAccount::~frmGLAccount() = default;

clsDatabase* frmGLAccount::FrameDatabase() const
{
    return gLedgerDatabase;
}

// --- Building ------------------------------------------------------------------------------------

void frmGLAccount::buildDetailsTab()
{
    QWidget* page = TabPage(0);
    PlaceLabel(page, QStringLiteral("lblDescription"), QStringLiteral("Description:"), 240, 840, 1260);
    m_txtDescription = new QPlainTextEdit(page);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1560, 780, 3000, 795);
    PlaceLabel(page, QStringLiteral("lblAccNumber"), QStringLiteral("Account No.:"), 240, 1680, 1260);
    m_txtAccNumber = new QLineEdit(page);
    m_txtAccNumber->setObjectName(QStringLiteral("txtAccNumber"));
    PlaceTwips(m_txtAccNumber, 1560, 1620, 3000, 315);
    PlaceLabel(page, QStringLiteral("lblType"), QStringLiteral("Type:"), 240, 2040, 1260);
    m_cboType = new ctlComboBox(page, false, false);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    PlaceTwips(m_cboType, 1560, 1980, 3000, 315);
    PlaceLabel(page, QStringLiteral("lblClass"), QStringLiteral("Class:"), 240, 2400, 1260);
    m_cboClass = new ctlComboBox(page, false, false);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    PlaceTwips(m_cboClass, 1560, 2340, 3000, 315);

    // The balances and, below them, the budget amounts stand beside the fields; the layout moves
    // them together as the fields widen.
    PlaceLabel(page, QStringLiteral("Label3_0"), QStringLiteral("Opening Balance:"), 4920, 480, 1680);
    m_txtAmount0 = new QLineEdit(page);
    m_txtAmount0->setObjectName(QStringLiteral("txtAmount_0"));
    m_txtAmount0->setAlignment(Qt::AlignRight);
    PlaceTwips(m_txtAmount0, 6600, 420, 1800, 315);
    PlaceLabel(page, QStringLiteral("Label3_6"), QStringLiteral("Transaction:"), 4920, 840, 1680);
    m_lblTotal = PlaceLabel(page, QStringLiteral("Label3_7"), mduLib::FormatMoneyAmount(0), 6600, 840, 1800);
    m_lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceLabel(page, QStringLiteral("Label3_3"), QStringLiteral("Closing Balance:"), 4920, 1200, 1680);
    m_lblClosing = PlaceLabel(page, QStringLiteral("Label3_4"), mduLib::FormatMoneyAmount(0), 6600, 1200, 1800);
    m_lblClosing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblBudget = PlaceLabel(page, QStringLiteral("lblBudget"), QString(), 4920, 1680, 3480);
    for (int i = 0; i < 5; ++i) {
        m_lblBudgetName[i] = PlaceLabel(page, QStringLiteral("lblBudgetName_%1").arg(i),
                                        QString::fromLatin1(kBudgetNames[i]), 4920, 2040 + 360 * i, 1900);
        m_lblBudgetName[i]->installEventFilter(this);
        m_lblBudgetAmount[i] =
            PlaceLabel(page, QStringLiteral("lblBudgetAmount_%1").arg(i), QString(), 6820, 2040 + 360 * i, 1580);
        m_lblBudgetAmount[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const char* name : {"Label3_0", "Label3_6", "Label3_3"})
        m_besideFields << page->findChild<QLabel*>(QString::fromLatin1(name));
    m_besideFields << m_txtAmount0 << m_lblTotal << m_lblClosing << m_lblBudget;
    for (int i = 0; i < 5; ++i)
        m_besideFields << m_lblBudgetName[i] << m_lblBudgetAmount[i];
}

void frmGLAccount::buildPostingTab()
{
    m_grdPosting = new ctlEditGrid(TabPage(1));
    m_grdPosting->setObjectName(QStringLiteral("grdGLAccountTransaction"));
    PlaceTwips(m_grdPosting, 110, 420, 8555, 4175);
    setupGrid(m_grdPosting, PostingCols);
    const int widths[PostingCols] = {400, 1100, 900, 2000, 1000, 2500, 1100, 2000};
    for (int c = 0; c < PostingCols; ++c)
        m_grdPosting->setColWidth(c, widths[c]);
    m_grdPosting->SetCellCtl(ColDate, ctlEditGrid::KindText);
    m_grdPosting->SetCellCtl(ColPeriod, ctlEditGrid::KindList);
    m_grdPosting->SetCellCtl(ColTransaction, ctlEditGrid::KindEditList);
    m_grdPosting->SetCellCtl(ColAmount, ctlEditGrid::KindText);
    m_grdPosting->SetCellCtl(ColLinked, ctlEditGrid::KindList);
    m_grdPosting->SetCellCtl(ColFrequency, ctlEditGrid::KindList);
    m_grdPosting->SetCellCtl(ColNotes, ctlEditGrid::KindText);
    m_grdPosting->SetColFormat(QStringLiteral(",,0,,Currency,0"));
    for (int c = 0; c < PostingCols; ++c)
        if (c != ColNotes)
            m_grdPosting->setColAlignment(c, 1);
    SetPostingGridHeaders();
}

void frmGLAccount::buildHistoryTab()
{
    m_tvHistory = new QTreeWidget(TabPage(4));
    m_tvHistory->setObjectName(QStringLiteral("tvHistory"));
    m_tvHistory->setHeaderHidden(true);
    // The splitter opens 1560 twips from the tab's left edge.
    PlaceTwips(m_tvHistory, 110, 420, 1430, 4175);
    PlaceTwips(grdItem(), 1640, 420, 7025, 4175);
    setupGrid(grdItem(), HistoryCols);
    const int widths[HistoryCols] = {400, 1200, 900, 2000, 1200, 1200, 2000};
    for (int c = 0; c < HistoryCols; ++c)
        grdItem()->setColWidth(c, widths[c]);
    grdItem()->SetColFormat(QStringLiteral(",,,,Currency,Currency,"));
    for (int c : {0, 3, 4, 5, 6})
        grdItem()->setColAlignment(c, 1);
    grdItem()->SetEditableRow(false);
    const QStringList headers = historyHeaders();
    grdItem()->SetupColHeaders(headers, headers);
    mduFormLib::FitColumnsToHeadings(grdItem());
    // The frame's first splitter divides the history tree from its postings here, not on the
    // posting tab, which has no tree.
    mduLedgerWindow::PlaceSplitterBetween(*this, m_tvHistory, grdItem());
}

void frmGLAccount::SetPostingGridHeaders()
{
    const QStringList headers = postingHeaders();
    m_grdPosting->SetupColHeaders(headers, headers);
    mduFormLib::FitColumnsToHeadings(m_grdPosting);
}

void frmGLAccount::wireWindow()
{
    connect(m_txtAmount0, &QLineEdit::editingFinished, this, [this] {
        if (!m_txtAmount0->isEnabled())
            return;
        m_txtAmount0->setText(money(moneyOf(m_txtAmount0->text())));
        ShowBalances();
    });

    connect(m_grdPosting, &ctlEditGrid::RowColChange, this, [this] {
        if (LoadState() != 2 || m_grdPosting->Row() == m_lastPostingRow)
            return;
        const bool lastShown = m_lastPostingRow >= 1 && m_lastPostingRow < m_grdPosting->Rows();
        if (lastShown && m_grdPosting->RowProposed(m_lastPostingRow)) {
            // A row the window proposed and the person left untouched was never a posting: it
            // goes (the current row moves up with the rows under it).
            m_grdPosting->DropRow(m_lastPostingRow);
            m_grdPosting->ResetLineNumber();
        } else if (lastShown && !m_grdPosting->TextMatrix(m_lastPostingRow, ColNo).isEmpty()) {
            InitPostingRow(m_lastPostingRow);
        }
        m_lastPostingRow = m_grdPosting->Row();
        EnableRowEditing(true);
    });
    connect(m_grdPosting, &ctlEditGrid::GotFocus, this, [this] { EnableRowEditing(false); });
    // The other account is proposed for a description the person has just typed, as the cell
    // takes it, whichever way it is left: so the proposal shows before any save asks or stores
    // it. A description merely passed over proposes nothing, and a Linked Acc emptied stays empty.
    connect(m_grdPosting, &ctlEditGrid::CellEdited, this, [this](int row, int col) {
        if (LoadState() != 2)
            return;
        // A row typed into where nothing was proposed (the grid's first row entered by a click)
        // takes its number, today's ledger period and "One Off" as its first cell is taken: the
        // save refused it for a period it never showed.
        if (m_grdPosting->TextMatrix(row, ColNo).trimmed().isEmpty() && !IsTotalRow(row) && !IsTitleTotalRow(row))
            InitPostingRow(row);
        if (col == ColTransaction && SuggestLinkedAccount(row) && m_saving)
            m_proposedInSave = row;
    });
    connect(m_grdPosting, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        // Insert is the window's; a posting row is not removed by a key: its pair stays stored.
        if (keyCode == 45) {
            InsertPostingRow();
            keyCode = 0;
        } else if (keyCode == 46 && !m_grdPosting->isEditing()) {
            keyCode = 0;
        }
    });
    connect(m_tvHistory, &QTreeWidget::itemClicked, this, [this] { FillHistoryGrid(0); });
    connect(m_grdPosting, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 2)
            ShowGridPopup(m_grdPosting->objectName());
    });
    connect(grdItem(), &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button != 2)
            return;
        grdItem()->setFocus();
        ShowGridPopup(grdItem()->objectName());
    });
    // A click settles on one row, the one a drag across rows ended on.
    connect(m_grdPosting, &ctlEditGrid::Click, this, [this] {
        if (m_grdPosting->MouseRow() > 0)
            mduLedgerWindow::CollapseToOneRow(*m_grdPosting);
    });
    connect(m_grdPosting, &ctlEditGrid::DblClick, this, [this] { PostingGridDblClick(); });
    // The posting grid's tip shows for Shift alone, the history's for the left button held.
    connect(m_grdPosting, &ctlEditGrid::MouseMove, this,
            [this](int&, int& shift, float& x, float&) { ShowSourceTip(m_grdPosting, shift == 1, int(x)); });
    connect(grdItem(), &ctlEditGrid::MouseMove, this,
            [this](int& button, int&, float& x, float&) { ShowSourceTip(grdItem(), (button & 1) != 0, int(x)); });
    m_tvHistory->viewport()->installEventFilter(this);
}

bool frmGLAccount::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == m_tvHistory->viewport()
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_tvHistory->setFocus();
        ShowControlPopup(QStringLiteral("tvHistory"));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 5; ++i) {
            if (watched != m_lblBudgetName[i])
                continue;
            // A name with a budget line opens the budget window on it.
            if (m_lblBudgetName[i]->cursor().shape() != Qt::PointingHandCursor)
                return true;
            WindowRegistry& registry = WindowRegistry::instance();
            if (QWidget* budget = registry.openForm(QStringLiteral("frmBudget")))
                QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection,
                                          Q_ARG(QString, m_lblBudgetName[i]->text().section(QLatin1Char(' '), 0, 0)),
                                          Q_ARG(QString, m_lblBudget->text()));
            return true;
        }
    }
    return frmRecordFrame::eventFilter(watched, event);
}

// --- Lists ---------------------------------------------------------------------------------------

QString frmGLAccount::NameListSql() const
{
    if (!m_nameListSql.isEmpty())
        return m_nameListSql;
    return mduLedgerLists::NameListSql(QStringLiteral("GLAccount"), WindowSettings());
}

void frmGLAccount::FillNameList()
{
    // The year tree the history reads and the lists the account's fields choose from come before
    // the first account is shown, which is then shown once, whole: shown without them and again
    // after them, it cost the window's opening twice.
    if (!m_firstListsFilled) {
        m_firstListsFilled = true;
        mduFormLib::FillYearTree(m_tvHistory, QString());
        FillAccountLists();
    }
    frmRecordFrame::FillNameList();
}

void frmGLAccount::RunWindowStep(int k)
{
    switch (k) {
    case 3: {
        // Rules that fell due while the window was closed make their pairs before balances show.
        if (gLedgerDatabase && gBankDatabase) {
            QStringList notices;
            if (mduLedgerAccount::ProcessAllDueRules(*gLedgerDatabase, *gBankDatabase, LedgerContext(), &notices) > 0)
                m_totalsRead = false;
            if (!notices.isEmpty())
                tellUser(notices.join(QLatin1Char('\n')));
        }
        ShowBalances();
        break;
    }
    default:
        break;
    }
}

void frmGLAccount::FillAccountLists()
{
    if (!gLedgerDatabase)
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    mduLedgerLists::FillAccountClassList(*gLedgerDatabase, m_cboClass);
    mduLedgerLists::FillAccountTypeList(*gLedgerDatabase, m_cboType);
    m_grdPosting->ClearCellCombo(ColFrequency);
    for (const auto& [type, name] : mduLedgerLists::PeriodTypesByName(*gLedgerDatabase)) {
        m_grdPosting->AddCellComboItem(ColFrequency, name);
        if (type == 6)
            m_oneOffName = name;
    }
    m_grdPosting->ClearCellCombo(ColPeriod);
    for (int p = 1; p <= 12; ++p)
        m_grdPosting->AddCellComboItem(ColPeriod, mduLib::NumberText(p));
    m_loadState = state;
}

void frmGLAccount::FillPostingGridLists()
{
    const qint32 id = accountID();
    m_grdPosting->ClearCellCombo(ColLinked);
    m_grdPosting->ClearCellComboEdit(ColTransaction);
    if (id <= 0 || !gLedgerDatabase)
        return;
    // Every posting account but the shown one.
    for (const QString& name : mduLedgerLists::OtherPostingAccountNames(*gLedgerDatabase, id))
        m_grdPosting->AddCellComboItem(ColLinked, name);
    // The descriptions this window wrote for the account before.
    for (const QString& description : mduLedgerLists::DescriptionsWrittenBy(*gLedgerDatabase, kSource, id))
        m_grdPosting->AddCellComboEditItem(ColTransaction, description);
}

// --- The account ---------------------------------------------------------------------------------

qint32 frmGLAccount::accountID() const
{
    if (!gLedgerDatabase)
        return -1;
    const QString name = cboName()->currentText().trimmed();
    if (name.isEmpty())
        return -1;
    return mduLedgerLists::AccountIDByName(*gLedgerDatabase, name);
}

bool frmGLAccount::IsBudgetAccount() const
{
    const int type = m_cboType->ListIndex() >= 0 ? m_cboType->ItemData(m_cboType->ListIndex()) : -1;
    const int cls = m_cboClass->ListIndex() >= 0 ? m_cboClass->ItemData(m_cboClass->ListIndex()) : -1;
    return type == 0 && (cls == 1 || cls == 2);
}

void frmGLAccount::ShowRecord()
{
    m_renamed = false;
    const int classID = m_account.GetGLAccountClassID();
    const int typeID = m_account.GetGLAccountTypeID();
    mduFormLib::SelectListItemByData(m_cboClass, classID);
    rtbNotes()->setTextRTF(m_account.GetNotes());
    {
        const QSignalBlocker block(m_txtDescription);
        m_txtDescription->setPlainText(m_account.GetDescription());
    }
    mduFormLib::SelectListItemByData(m_cboType, typeID);
    const bool posting = typeID <= 0;
    // Income and expense accounts start every year from nothing: they have no opening balance.
    const bool balanceClass = classID != 1 && classID != 2;
    m_txtAmount0->setText(posting && balanceClass ? money(m_account.GetOpeningBalance()) : QString());
    m_txtAmount0->setEnabled(posting && balanceClass);
    m_grdPosting->setEnabled(posting);
    grdItem()->setEnabled(posting);
    m_txtAccNumber->setEnabled(posting);
    m_txtAccNumber->setText(m_account.GetGLAccountNumber());
    if (posting) {
        ShowBalances();
    } else {
        m_lblTotal->clear();
        m_lblClosing->clear();
    }
    m_lblBudget->clear();
    ShowBudgetAmounts(IsBudgetAccount());
}

void frmGLAccount::AfterRecordSelected()
{
    sstDetails()->setTabText(1, kCurrent);
    FillPostingGridLists();
    FillPostingGrid();
    FillHistoryGrid(0);
    m_grdPosting->setRow(1);
    m_lastPostingRow = 1;
    setRecordChanged(false);
    cmdSave()->setText(mduConstant::CaptionUpdate());
    cmdSave()->setEnabled(false);
}

void frmGLAccount::ReloadRecordDetails()
{
    m_totalsRead = false;
    AfterRecordSelected();
}

void frmGLAccount::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    grdItem()->Clear();
    {
        const QSignalBlocker block(m_txtDescription);
        m_txtDescription->clear();
    }
    m_txtAmount0->setText(money(0));
    m_txtAmount0->setEnabled(true);
    m_grdPosting->Clear();
    SetPostingGridHeaders();
    grdItem()->Clear();
    grdItem()->SetupColHeaders(historyHeaders(), historyHeaders());
    m_lblTotal->setText(mduLib::FormatMoneyAmount(0));
    m_lblClosing->setText(mduLib::FormatMoneyAmount(0));
    m_lblBudget->clear();
    m_txtAccNumber->clear();
    m_txtAccNumber->setEnabled(true);
    m_grdPosting->setEnabled(true);
    m_lastPostingRow = 0;
}

void frmGLAccount::ShowBalances()
{
    const qint32 id = accountID();
    if (id <= 0 || !gLedgerDatabase)
        return;
    // Each account's total is read once, and again only after a write: the shown account's
    // alone, where every account's total (61,000 postings over ten years) held up the opening.
    if (!m_totalsRead) {
        m_totals.clear();
        m_totalsRead = true;
    }
    if (!m_totals.contains(id))
        m_totals.insert(id, mduLedgerAccount::AccountTotal(*gLedgerDatabase, id));
    const double sum = m_totals.value(id);
    m_lblTotal->setText(money(sum));
    m_lblClosing->setText(money(moneyOf(m_txtAmount0->text()) + sum));
}

void frmGLAccount::ShowBudgetAmounts(bool show)
{
    const qint32 id = accountID();
    for (int i = 0; i < 5; ++i) {
        m_lblBudgetAmount[i]->clear();
        m_lblBudgetName[i]->setCursor(Qt::ArrowCursor);
        m_lblBudgetName[i]->setEnabled(show);
    }
    if (!show || id <= 0 || !gLedgerDatabase)
        return;
    const int month = today().month();
    for (int p = 1; p <= 5; ++p) {
        const int i = p - 1;
        // The quarterly and monthly budgets show the period of today's date.
        const int column = p == 2 ? mduLedger::QuarterOfMonth(month) : p == 3 ? month : 1;
        if (const auto budget = mduAccountPostings::BudgetOfPeriodType(*gLedgerDatabase, id, p, column)) {
            m_lblBudget->setText(budget->lineName.left(42));
            m_lblBudgetAmount[i]->setText(money(budget->amount));
            m_lblBudgetName[i]->setCursor(Qt::PointingHandCursor);
        } else {
            m_lblBudgetAmount[i]->setText(money(0));
        }
    }
}

// --- Saving and deleting -------------------------------------------------------------------------

mduLedgerAccount::Context frmGLAccount::LedgerContext() const
{
    return mduLedgerWindow::LedgerContext(kSource);
}

bool frmGLAccount::ValidateAllFields()
{
    if (!HasName())
        return false;
    if (m_cboClass->ListIndex() >= 0)
        return true;
    MessageBox box;
    box.title = QStringLiteral("Invalid Account Number");
    box.text = QStringLiteral("Account Number is blank");
    box.icon = MsgIcon::Critical;
    messages().show(box);
    m_cboClass->setFocus();
    return false;
}

bool frmGLAccount::SaveRecordCycle()
{
    if (!gLedgerDatabase || !gBankDatabase)
        return false;
    const QString name = cboName()->currentText().trimmed();
    if (name.isEmpty())
        return false;
    {
        // A description still in its editor is taken now; the other account it proposes has not
        // been seen yet, so the save waits for the person to look at it.
        const QScopedValueRollback<bool> saving(m_saving, true);
        m_proposedInSave = 0;
        if (m_grdPosting->isEditing())
            m_grdPosting->Grid()->setFocus();
    }
    if (m_proposedInSave > 0) {
        tellUser(QStringLiteral("Row %1: Linked Acc now reads \"%2\", the account this description went to before; "
                                "check it, then save again.")
                     .arg(m_proposedInSave)
                     .arg(m_grdPosting->TextMatrix(m_proposedInSave, ColLinked)));
        ShowMessage(103);
        return false;
    }

    mduLedgerAccount::AccountFields fields;
    fields.name = name;
    fields.description = m_txtDescription->toPlainText();
    fields.accountNumber = m_txtAccNumber->text();
    fields.classID = m_cboClass->ListIndex() >= 0 ? m_cboClass->ItemData(m_cboClass->ListIndex()) : 0;
    fields.typeID = m_cboType->ListIndex() >= 0 ? m_cboType->ItemData(m_cboType->ListIndex()) : 0;
    fields.openingBalance = moneyOf(m_txtAmount0->text());
    fields.notes = rtbNotes()->TextRTF();
    const QList<mduLedgerAccount::PostingRow> rows = fields.typeID == 0 ? PostingRowsToSave() : QList<mduLedgerAccount::PostingRow>{};
    mduLedgerAccount::SaveResult result;
    const std::optional<QString> shownName = ShownRecordSaveName();
    if (shownName) {
        // The account shown: only its changed columns, where the row still holds what the window
        // read, then its twin and postings, in one transaction. Under Yes to a name chosen in the
        // list the box reads that name; the account saved is the one shown, under its own.
        fields.name = *shownName;
        if (const QString problem = mduLedgerAccount::NameProblem(fields); !problem.isEmpty()) {
            tellUser(problem);
            ShowMessage(103);
            return false;
        }
        m_detailsToSave = {fields, rows};
        m_detailsSaved = {};
        bool saved = false;
        {
            // The twin bank account and the postings' mirror rows are the accounts file's: both
            // files are in the save's one transaction from its start.
            Transaction both({gLedgerDatabase, gBankDatabase}, Transaction::Report);
            saved = both.begun() && SaveShownRecord(*shownName).value_or(false) && both.commit();
        }
        result = m_detailsSaved;
        m_detailsToSave = {};
        if (!saved) {
            // SaveShownRecord said what stopped it, or the rows' write did.
            if (!result.problem.isEmpty())
                tellUser(result.problem);
            return false;
        }
    } else {
        result = mduLedgerAccount::SaveAccountAndPostings(*gLedgerDatabase, *gBankDatabase, fields, rows, LedgerContext());
    }
    if (!result.ok) {
        // Nothing was written: the window keeps what the user typed, and says what stopped it.
        if (!result.problem.isEmpty())
            tellUser(result.problem);
        ShowMessage(103);
        return false;
    }
    for (auto it = result.legKeys.cbegin(); it != result.legKeys.cend(); ++it)
        m_grdPosting->setRowData(it.key(), it.value());
    if (!result.newDefaults.isEmpty()) {
        for (const auto& [key, value] : result.newDefaults)
            mduCartwise::FindOrAddDefaultKey(key, value.toInt());
        if (!mduCartwise::SaveDefaults())
            tellUser(QStringLiteral("The defaults file could not be written; \"%1\" finds its bank account only "
                                    "until the program closes.")
                         .arg(name));
    }
    m_totalsRead = false;
    ReadRulesShown();
    TakeSavedRecord(shownName, result.accountID, name);
    if (shownName && name != *shownName) {
        // Saved on the way to the name chosen in the list: that account is shown next.
        ShowMessage(102);
        if (!result.notices.isEmpty())
            tellUser(result.notices.join(QLatin1Char('\n')));
        return true;
    }
    SetCaptionName(name);
    m_renamed = false;
    setRecordChanged(false);
    if (mduFormLib::SelectListItemByText(cboName()) < 0) {
        {
            const QSignalBlocker block(cboName());
            cboName()->AddItem(name);
            const int index = cboName()->count() - 1;
            cboName()->setItemData(index, result.accountID);
            cboName()->setCurrentIndex(index);
        }
        SyncRecordScroll();
        FillPostingGridLists();
    }
    // Every save that stored says so, an update as much as a new account: the toolbar's Save
    // clears the status first, so a silent update read as a press that stored nothing.
    ShowMessage(102);
    SetButtonsEditMode();
    cmdSave()->setText(mduConstant::CaptionUpdate());
    cmdSave()->setEnabled(false);
    ShowBalances();
    if (!result.notices.isEmpty())
        tellUser(result.notices.join(QLatin1Char('\n')));
    return true;
}

// The postings are read back as the save compares a row with its stored leg (the other account
// by its pair, a rule's frequency): of each posting asked for, the columns its stored leg holds
// otherwise, and of the rest what the row shows now, which the leg holds so.
std::optional<QHash<qint64, QHash<int, QString>>> frmGLAccount::PostingsShownAsStored(const QList<qint64>& keys) const
{
    static const std::pair<int, mduPosting::Column> kColumns[] = {
        {ColDate, mduPosting::Date},         {ColPeriod, mduPosting::Period},
        {ColTransaction, mduPosting::Description}, {ColAmount, mduPosting::Amount},
        {ColLinked, mduPosting::Account},    {ColFrequency, mduPosting::Frequency},
        {ColNotes, mduPosting::Notes}};
    if (!gLedgerDatabase || !Model().isStored())
        return std::nullopt;
    const QSet<qint64> asked(keys.cbegin(), keys.cend());
    QList<mduLedgerAccount::PostingRow> rows;
    for (int r = 1; r < m_grdPosting->Rows(); ++r)
        if (asked.contains(m_grdPosting->RowData(r)) && IsPostingLine(r))
            rows.append(PostingRowOf(r, [this, r](int col) { return m_grdPosting->TextMatrix(r, col); }));
    QHash<int, mduLedgerAccount::PostingNotAsShown> differ;
    for (const mduLedgerAccount::PostingNotAsShown& d :
         mduLedgerAccount::PostingsNotAsShown(*gLedgerDatabase, Model().key().toInt(), rows))
        differ.insert(d.row, d);
    QHash<qint64, QHash<int, QString>> shown;
    for (const mduLedgerAccount::PostingRow& row : rows) {
        const auto d = differ.constFind(row.row);
        if (d != differ.constEnd() && d->stored.isEmpty() && d->columns == mduPosting::EveryColumn)
            continue;   // no posting is stored for it
        QHash<int, QString>& cells = shown[row.key];
        for (const auto& [col, column] : kColumns)
            cells.insert(col, d != differ.constEnd() && (d->columns & column) ? d->stored.value(column)
                                                                               : m_grdPosting->TextMatrix(row.row, col));
    }
    return shown;
}

// A bank-class account's twin bank account and defaults keys carry its name: they are renamed
// with it, or none is.
bool frmGLAccount::OpenRecordForUpdate(qint32 key, const QString& name)
{
    if (!gLedgerDatabase || !gBankDatabase)
        return false;
    const QString problem = mduLedgerAccount::RenameAccount(*gLedgerDatabase, *gBankDatabase, key, name, LedgerContext(),
                                                            mduLedgerWindow::RenameDefaultsKeys);
    if (!problem.isEmpty()) {
        tellUser(problem);
        return false;
    }
    return true;
}

// The linked-account lists show the new name (the frame then saves the record under it).
void frmGLAccount::AfterRename()
{
    FillPostingGridLists();
    // The rename is a save of the account (the frame saves it next): it counts and is stamped.
    m_renamed = true;
}

void frmGLAccount::DeleteRecord()
{
    const qint32 id = accountID();
    MessageBox box;
    box.title = windowTitle();
    box.text = mduGLAccount::DeleteAccountQuestion(cmdDelete()->text().mid(1));
    box.icon = MsgIcon::Question;
    box.buttons = MsgButtons::OKCancel;
    if (messages().show(box) != kOk || id <= 0 || !gLedgerDatabase || !gBankDatabase
        || !mduGLAccount::DeleteAccount(*gLedgerDatabase, *gBankDatabase, id)) {
        ShowMessage(106);
        return;
    }
    m_totalsRead = false;
    ShowNextAfterDelete();
}

// --- Tabs, buttons and settings ------------------------------------------------------------------

bool frmGLAccount::SaveDetails(qint32 key)
{
    if (!m_detailsToSave || !gLedgerDatabase || !gBankDatabase)
        return false;
    m_detailsSaved = mduLedgerAccount::SaveAccountDetails(*gLedgerDatabase, *gBankDatabase, m_detailsToSave->fields, key,
                                                          m_detailsToSave->rows, LedgerContext());
    return m_detailsSaved.ok;
}

QList<QPair<QString, QVariant>> frmGLAccount::OwnColumns() const
{
    // Every save of the account counts, and stamps it.
    return mduLedgerWindow::SaveStamp(QStringLiteral("GLAccount"), Model().isStored() ? Model().key().toInt() : 0);
}

void frmGLAccount::DiscardChanges()
{
    m_renamed = false;
}

void frmGLAccount::RefreshCurrentTab()
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    switch (sstDetails()->currentIndex()) {
    case 1:
        // The grid keeps what is typed in it until it is saved; a period chosen from the history
        // saves the rows typed for it before the grid is filled for the other period.
        if (cboName()->ListIndex() >= 0 && !RecordChanged()) {
            FillPostingGrid();
            // Postings another window stored meanwhile are the account's as stored.
            TakeLinesAsShown();
        } else if (cboName()->ListIndex() >= 0 && sstDetails()->tabText(1) != kCurrent && gLedgerDatabase && gBankDatabase) {
            const mduLedgerAccount::SaveResult saved =
                mduLedgerAccount::SavePostings(*gLedgerDatabase, *gBankDatabase, accountID(), PostingRowsToSave(), LedgerContext());
            if (saved.ok) {
                m_totalsRead = false;
                setRecordChanged(false);
                FillPostingGrid();
            } else if (!saved.problem.isEmpty()) {
                tellUser(saved.problem);
            }
        }
        break;
    case 4:
        RefreshItemTab();
        break;
    default:
        break;
    }
    frmRecordFrame::RefreshCurrentTab();
    m_loadState = state;
}

void frmGLAccount::RefreshItemTab()
{
    FillHistoryGrid(0);
}

void frmGLAccount::ShowGLAccount(qint32 lGLAccountID)
{
    Load();
    RunTriggerIfPending(1);
    if (lGLAccountID == -1) {
        sclRecordMove()->setValue(sclRecordMove()->minimum());
        cboName()->setListIndex(-1);
        cboName()->setEditText(QString());
        cboName()->setFocus();
    } else {
        for (int i = 0; i < cboName()->count(); ++i)
            if (cboName()->ItemData(i) == lGLAccountID) {
                cboName()->setListIndex(i);
                break;
            }
    }
    RefreshCurrentTab();
    activateWindow();
}

void frmGLAccount::ZibbaAssistance(int iStep)
{
    Q_UNUSED(iStep);
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    activateWindow();
    setFocus();
}

void frmGLAccount::FormPrint()
{
    PrintFocusedControl({m_grdPosting, grdItem(), grdSummary(), chaGraph()});
}

void frmGLAccount::ApplyWindowSettings()
{
    mduLedgerWindow::ApplyGridTypeAhead(*m_grdPosting, WindowSettings());
}

void frmGLAccount::SizeTab(int tab)
{
    const int w = TwipsRect(sstDetails()).width();
    if (tab == 0) {
        // The name, description and class widen with the window; the frames beside them follow.
        const int beside = mduLedgerWindow::SizeDetailsFields(*this, {cboName(), m_txtDescription, m_cboClass});
        m_besideLeft = mduLedgerWindow::MoveGroupTo(*this, m_besideFields, m_besideLeft, beside);
    } else if (tab == 1) {
        mduLedgerWindow::SizeGridTab(*this, m_grdPosting);
        // The description takes what the tab leaves beside the other columns.
        m_grdPosting->setColWidth(ColTransaction, std::max(w - 7500, 2200));
        FigureColumns::SetColFloor(m_grdPosting->Grid(), ColTransaction, 2200);
        m_grdPosting->SetGridSize();
    } else if (tab == 4) {
        mduLedgerWindow::SizeTreeAndGridTab(*this, m_tvHistory, grdItem());
        // The description takes what the tab leaves beside the other columns.
        grdItem()->setColWidth(3, std::max(w - 8700, 2000));
        grdItem()->SetGridSize();
    }
}

QString frmGLAccount::SummarySql(const QString& sql) const
{
    return mduLedgerWindow::SummarySqlForName(sql, cboName()->currentText());
}

// The statement's placeholders decide: "??" in it fills the caption's first "??", else its first "?".
QString frmGLAccount::SummaryCaptionFor(const QString& description, const QString& sql) const
{
    return mduLedgerWindow::SummaryCaptionForName(description, sql, cboName()->currentText());
}

void frmGLAccount::tellUser(const QString& text) const
{
    mduLedgerWindow::TellUser(windowTitle(), text);
}

} // namespace cw
