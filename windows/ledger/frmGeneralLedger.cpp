// The general ledger window: its controls, its lists, the ledger shown, saved and deleted, its tabs and buttons.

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

constexpr int kOk = 1;

const QString kSource = QStringLiteral("frmGeneralLedger");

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
