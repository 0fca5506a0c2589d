/*
 * Runs the search window in its two modes, shopping items and recipes, each with its own database
 * and settings. Text typed by the user becomes checkable conditions in a list; the list is turned
 * into one condition text for the search, or encoded into a saved search and decoded again when
 * that is shown. Results, summary, graph and item list are filled by numbered trigger steps, run
 * by a timer or as soon as their tab is shown. m_loadState is 1 while the window fills its own
 * controls and 2 when it is ready, and the change handlers act only on 2. After a change of mode,
 * reload binds the other database.
 */
#include "windows/history/frmProductSearch.h"

#include "controls/FigureColumns.h"
#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/ControlDrag.h"
#include "lib/MduAppMsgBox.h"
#include "lib/clsString.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormLib.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibText.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduSendTo.h"
#include "shell/services/mduStatus.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QComboBox>
#include <QDrag>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <utility>

namespace cw {

namespace sc = mduSearchCondition;

namespace {

const QString kForm = QStringLiteral("frmProductSearch");
// Both modes are the same form, registered under one name; only the settings of the recipe search
// go by this second name.
const QString kRecipeSettings = QStringLiteral("frmRecipeSearch");
const QString kModeKey = QStringLiteral("SearchID");

// The description's column keeps 100 characters.
constexpr int kDescriptionLength = 100;

} // namespace

frmProductSearch::frmProductSearch(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Search"));
    // The mode SetSearchID left in the form's state is taken up again. Any value but kRecipes, a
    // missing one included, gives the product search. This comes first because BindDatabases and
    // ApplySearchMode below read m_mode.
    const int kept = WindowRegistry::instance().formState(kForm).value(kModeKey).toInt();
    m_mode = kept == sc::kRecipes ? sc::kRecipes : sc::kProducts;
    sstDetails()->setTabText(0, QStringLiteral("Search"));
    sstDetails()->setTabText(1, QStringLiteral("Results"));
    sstDetails()->setTabText(4, QStringLiteral("Items"));
    cmdRefresh()->setText(QStringLiteral("&Search"));
    buildSearchTab();
    buildResultsTab();
    wireSearchControls();
    wireGrids();
    // The saved search's row as the record model reads it: its conditions are the list's rows
    // as PutAllFields encodes them.
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_cboSearchSource, QStringLiteral("SearchSourceID"));
    BindField(m_lstSearchHistory, QStringLiteral("SearchStr"), RecordModel::Kind::Text, [this]() -> std::optional<QVariant> {
        QList<clsSearchSql::HistoryEntry> entries;
        // Only text and connector are encoded. The check mark of a row is not part of a saved
        // search, and ShowRecord checks every condition it brings back.
        for (const sc::Row& row : ConditionRows())
            entries.append({row.text, row.connector});
        return QVariant(clsSearchSql::EncodeHistory(entries));
    });
    BindField(rtbNotes(), QStringLiteral("Notes"));
    BindNoStoredLines(grdItem(), QStringLiteral("the products a search finds, listed as found"));
    BindDatabases();
    ApplySearchMode();
    FormatResultGrid();
    FormatItemGrid();
    SetResultGridHeaders();
    FillOperatorList();
}

// Builds the search tab at its design size, in twips. The controls are children of the tab page
// and not of the group boxes around them, which lets SizeTab find and move them as direct
// children. SizeTab starts from the places given here, so a control added to the right-hand side
// has to be placed at 5320 or beyond to move along with the others.
void frmProductSearch::buildSearchTab()
{
    QWidget* tab = TabPage(0);
    m_frame1 = new QGroupBox(tab);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    PlaceTwips(m_frame1, 120, 420, 5000, 3300);
    // The frame's own name label moves beside the name box inside the search frame.
    if (auto* nameLabel = findChild<QLabel*>(QStringLiteral("lblName"))) {
        PlaceTwips(nameLabel, 240, 720, 1150, 255);
        nameLabel->raise();
    }
    cboName()->setParent(tab);
    PlaceTwips(cboName(), 1400, 660, 3300, 315);
    PlaceLabel(tab, QStringLiteral("lblDescription"), QStringLiteral("Description:"), 240, 1080, 1150);
    m_txtDescription = new QTextEdit(tab);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setAcceptRichText(false);
    PlaceTwips(m_txtDescription, 1400, 1020, 3300, 1300);
    PlaceLabel(tab, QStringLiteral("lblSearchIn"), QStringLiteral("Search In:"), 240, 2500, 1150);
    m_cboSearchSource = new ctlComboBox(tab);
    m_cboSearchSource->setObjectName(QStringLiteral("cboSearchSource"));
    PlaceTwips(m_cboSearchSource, 1400, 2440, 3300, 315);

    m_frame2 = new QGroupBox(tab);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    PlaceTwips(m_frame2, 5320, 420, 3560, 1500);
    m_lblMode = mduFormLib::NamedLabel(tab, QStringLiteral("Label1_0"), QStringLiteral("Search for Product Name "));
    PlaceTwips(m_lblMode, 5440, 540, 3300, 255);
    m_cboCondition = new QComboBox(tab);
    m_cboCondition->setObjectName(QStringLiteral("cboCondition"));
    PlaceTwips(m_cboCondition, 5440, 840, 800, 315);
    m_cboSearch = new QComboBox(tab);
    m_cboSearch->setObjectName(QStringLiteral("cboSearch"));
    m_cboSearch->setEditable(true);
    m_cboSearch->setInsertPolicy(QComboBox::NoInsert);
    PlaceTwips(m_cboSearch, 6300, 840, 2460, 315);
    m_optPrevious = new QRadioButton(QStringLiteral("on previous results"), tab);
    m_optPrevious->setObjectName(QStringLiteral("optSearch_0"));
    m_optPrevious->setChecked(true);
    PlaceTwips(m_optPrevious, 5440, 1260, 2100, 255);
    m_optNew = new QRadioButton(QStringLiteral("new"), tab);
    m_optNew->setObjectName(QStringLiteral("optSearch_1"));
    PlaceTwips(m_optNew, 7600, 1260, 1000, 255);

    PlaceLabel(tab, QStringLiteral("Label1_1"), QStringLiteral("Search conditions:"), 5320, 2060, 1700);
    m_cmdAddSearchCondition = new QPushButton(QStringLiteral("+"), tab);
    m_cmdAddSearchCondition->setObjectName(QStringLiteral("cmdAddSearchCondition"));
    m_cmdAddSearchCondition->setEnabled(false);
    PlaceTwips(m_cmdAddSearchCondition, 7040, 2000, 400, 315);
    PlaceLabel(tab, QStringLiteral("Label1_2"), QStringLiteral("as"), 7480, 2060, 300);
    m_cboBoolean = new ctlComboBox(tab);
    m_cboBoolean->setObjectName(QStringLiteral("cboBoolean"));
    PlaceTwips(m_cboBoolean, 7920, 2000, 900, 315);
    m_frame3 = new QGroupBox(tab);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    PlaceTwips(m_frame3, 5320, 2380, 3560, 1340);
    m_lstSearchHistory = new QListWidget(tab);
    m_lstSearchHistory->setObjectName(QStringLiteral("lstSearchHistory"));
    PlaceTwips(m_lstSearchHistory, 5400, 2460, 3400, 1180);
    // The frames are siblings of the controls they surround, so they go to the bottom of the
    // stack; otherwise they would lie over the controls made before them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_frame1, m_frame2, m_frame3})
        w->lower();
}

void frmProductSearch::buildResultsTab()
{
    QWidget* tab = TabPage(1);
    m_tvCategory = new QTreeWidget(tab);
    m_tvCategory->setObjectName(QStringLiteral("tvCategory"));
    m_tvCategory->setHeaderHidden(true);
    m_tvCategory->setContextMenuPolicy(Qt::CustomContextMenu);
    PlaceTwips(m_tvCategory, 120, 420, 2800, 3800);
    m_grdResult = new ctlFlexGrid(tab);
    m_grdResult->setObjectName(QStringLiteral("grdResult"));
    PlaceTwips(m_grdResult, 3040, 420, 5800, 3800);
    // Both splitter parts take the same place. The image is raised above the other, and its
    // position is the one DropSplitter reads.
    for (QWidget* part : {picSplitter(0), imgSplitter(0)})
        PlaceTwips(part, 2980, 360, 60, 3800);
    imgSplitter(0)->raise();
}

void frmProductSearch::DropSplitter(int index)
{
    frmRecordFrame::DropSplitter(index);
    if (index != 0)
        return;
    // Read after the frame has handled the drop. The splitter's left edge decides both sides: the
    // tree's width is fitted to it and the grid starts 120 twips to its right, so a splitter at
    // 3500 puts the grid at 3620.
    const QRect sst = TwipsRect(sstDetails());
    const int left = TwipsRect(imgSplitter(0)).left();
    const QRect tree = TwipsRect(m_tvCategory);
    PlaceTwips(m_tvCategory, tree.left(), tree.top(), int(mduFormLib::FitSize(left, 60 + sst.left(), 0)), tree.height());
    const QRect grid = TwipsRect(m_grdResult);
    const int width = int(mduFormLib::FitSize(sst.width(), left + 120 + 100, 0));
    PlaceTwips(m_grdResult, left + 120, grid.top(), width, grid.height());
    m_grdResult->setColWidth(1, int(mduFormLib::FitSize(width, 870, 0)));
}

// --- Modes ---------------------------------------------------------------------------------------

clsDatabase* frmProductSearch::modeDatabase() const
{
    // The one place that picks the database for a mode. The frame, the search objects and
    // DeleteRecord all get it from here, so a saved search is deleted from the same file it was
    // read from.
    return m_mode == sc::kRecipes ? gRecipeDatabase : gProductDatabase;
}

clsDatabase* frmProductSearch::FrameDatabase() const
{
    return modeDatabase();
}

QString frmProductSearch::SettingsName() const
{
    return m_mode == sc::kRecipes ? kRecipeSettings : kForm;
}

// Points the saved searches and the query at the database of the current mode, and has to run
// again after m_mode or the open recipe book changes; reload does that. The book's path is
// remembered so that ApplyWindowSettings can tell when another book has been opened since.
void frmProductSearch::BindDatabases()
{
    m_searchSql.SetDatabase(modeDatabase());
    m_query.SetDatabase(modeDatabase());
    setProperty("HelpContextID", m_mode == sc::kRecipes ? 1300 : 400);
    if (m_mode == sc::kRecipes)
        m_rememberedRecipePath = gRecipeDatabasePath;
}

void frmProductSearch::ApplySearchMode()
{
    const bool recipes = m_mode == sc::kRecipes;
    setWindowTitle(recipes ? QStringLiteral("Recipe Search") : QStringLiteral("Shopping Item Search"));
    // The design caption follows the mode: SetCaptionName takes it from the title when it is empty.
    const QString name = cboName()->currentText();
    SetDesignCaption(windowTitle());
    m_lblMode->setText(recipes ? QStringLiteral("Search for Recipes") : QStringLiteral("Search for Product Name"));
    SetCaptionName(name);
}

namespace {

// The mode's name as the leave question uses it: "opening the " and this text give "opening the
// Recipe Search".
QString modeCaption(int mode)
{
    return mode == sc::kRecipes ? QStringLiteral("Recipe Search") : QStringLiteral("Shopping Item Search");
}

} // namespace

// Changes the mode but loads nothing: title and labels follow at once, while the database is bound
// by the ReloadData that a caller sends afterwards. The window is loaded first if need be, so that
// there is a record state to ask about.
void frmProductSearch::SetSearchID(int iSearchID)
{
    if (!IsLoaded())
        Load();
    // The search shown is of the mode's database: it is saved there, or given up, before the
    // window binds the other one. Switched first, a Yes stored a recipe search among the
    // shopping-item searches, and the reload emptied it without a word.
    if (RecordsListed() && iSearchID != m_mode && !LeaveRecord(QStringLiteral("opening the ") + modeCaption(iSearchID))) {
        // A refused switch must also stop the ReloadData the menu command sends straight after
        // this call, or the user would be asked a second time. The flag lasts only until control
        // is back in the event loop, so a later, unrelated reload is not swallowed.
        m_switchKept = true;
        QTimer::singleShot(0, this, [this] { m_switchKept = false; });
        return;
    }
    m_mode = iSearchID;
    WindowRegistry::instance().formState(kForm).insert(kModeKey, iSearchID);
    ApplySearchMode();
}

// True means the book may change. A product search does not depend on the recipe book, and without
// listed records there is nothing to lose; only a recipe search in use asks, and a refusal returns
// false.
bool frmProductSearch::LeaveBeforeBookChange()
{
    if (!RecordsListed() || m_mode != sc::kRecipes)
        return true;
    return LeaveRecord(QStringLiteral("opening another recipe book"));
}

void frmProductSearch::ReloadData()
{
    // Reads the flag and clears it in one step, so one refused switch holds back one reload.
    if (std::exchange(m_switchKept, false))
        return;
    reload(QStringLiteral("opening the ") + modeCaption(m_mode));
}

// Starts the window afresh for the current mode. The order counts: the question comes before
// anything is emptied, the databases are bound before the settings and lists are read, and the
// triggers are set up before the timer starts.
void frmProductSearch::reload(const QString& occasion)
{
    // Nothing shown is emptied outside the one question of leaving it: the typing stays on Cancel.
    if (RecordsListed() && !LeaveRecord(occasion))
        return;
    // From here to the end the window changes its own controls. The change handlers see 1 and
    // neither mark the record as changed nor refresh the buttons.
    m_loadState = 1;
    // The search left goes with its name: kept in the box over another database's list, it stood
    // as a new search nobody typed, and closing asked about it.
    cboName()->setText(QString());
    BindDatabases();
    SetProperties(0);
    ApplySearchMode();
    ArrangeCurrentTab();
    ClearAllFields(1);
    FormatItemGrid();
    FormatResultGrid();
    SetResultGridHeaders();
    InitTriggers();
    // With interval 0 the first step runs as soon as the event loop is reached again, after this
    // method has put m_loadState back to 2.
    timTrigger()->setInterval(0);
    timTrigger()->start();
    FillOperatorList();
    m_loadState = 2;
}

void frmProductSearch::ApplyWindowSettings()
{
    // Activation: a recipe search follows the book that is open now.
    if (m_mode == sc::kProducts)
        m_showAll = clsString().YN2TrueFalse(mduLib::GetProperty(QStringLiteral("Show All Shopping Items"), WindowSettings()));
    else if (m_mode == sc::kRecipes && IsLoaded() && m_loadState == 2 && gRecipeDatabasePath != m_rememberedRecipePath)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call is queued, so the question reload may ask does not come up in the
                // middle of the activation. The path is compared again because another reload may
                // have followed the book in the meantime. If the user cancels, the remembered path
                // stays the old one and the next activation asks again.
                if (gRecipeDatabasePath != m_rememberedRecipePath)
                    reload(QStringLiteral("reading the recipe book ") + QFileInfo(gRecipeDatabasePath).completeBaseName());
            },
            Qt::QueuedConnection);
}

// --- Deferred loading ----------------------------------------------------------------------------

QVector<TriggerSlot> frmProductSearch::TriggerPlan() const
{
    // The place in the list is the step number. Steps 3 to 6 belong to the results and start with
    // zeros; ArmResultTriggers arms them when a search is run.
    return {{0, 0}, {1, 1}, {2, 1000}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
}

// Arms rows, summary, graph and item list, steps 3 to 6, together after a search. The delay leaves
// the hidden tabs for later, while RefreshCurrentTab runs a step early when the user opens its
// tab.
void frmProductSearch::ArmResultTriggers()
{
    for (int k = 3; k <= 6; ++k)
        ArmTrigger(k, 3000);
}

void frmProductSearch::FillNameList()
{
    // Tells RefreshCurrentTab that step 1 is under way. The rollback object resets the flag on
    // every way out, an exception included.
    const QScopedValueRollback<bool> filling(m_fillingNames, true);
    ClearAllFields(1);
    FillSearchSourceList();
    FillConnectorList();
    // The lists just filled are no typing: the new search starts from what they show.
    m_model.loadNew();
    frmRecordFrame::FillNameList();
}

// The numbers are the places in TriggerPlan and the values in taskOfTab, so all three have to be
// changed together. Step 3 is the search itself and the only one here that differs by mode.
void frmProductSearch::RunWindowStep(int k)
{
    switch (k) {
    case 3:
        if (m_mode == sc::kRecipes)
            RunRecipeSearch();
        else
            RunProductSearch();
        break;
    case 4: RefreshSummary(QString()); break;
    case 5: RefreshGraphFromNode(); break;
    case 6: FillItemGrid(); break;
    default: break;
    }
}

void frmProductSearch::RefreshCurrentTab()
{
    // Maps the tab index to the step that fills it: tab 1, Results, runs step 3, tab 4, Items,
    // runs step 6, and the 0 for tab 5 stands for no step. A tab widget without a current tab
    // gives -1, which the test below keeps out of the table.
    static const int taskOfTab[] = {1, 3, 4, 5, 6, 0};
    const int tab = sstDetails()->currentIndex();
    // The first step shows the first saved search, which refreshes this tab: the step is not
    // run again from inside itself, or its second fill would empty the choice the first made.
    if (tab >= 0 && tab < 6 && taskOfTab[tab] > 0 && !(taskOfTab[tab] == 1 && m_fillingNames))
        RunTriggerIfPending(taskOfTab[tab]);
    frmRecordFrame::RefreshCurrentTab();
}

void frmProductSearch::RefreshItemTab()
{
    RunTriggerIfPending(6);
}

// --- Conditions ----------------------------------------------------------------------------------

void frmProductSearch::FillOperatorList()
{
    m_cboCondition->clear();
    m_cboCondition->addItems(sc::Operators());
    m_cboCondition->setCurrentIndex(0);
}

// The first entry is selected, so a refilled list joins with OR until the user picks otherwise.
// The code of a new condition is made from the caption, not from the item data: AddSearchEntry
// gets the current text and AddConditionIfNew passes it to ConnectorCode.
void frmProductSearch::FillConnectorList()
{
    m_cboBoolean->clear();
    m_cboBoolean->addItem(QStringLiteral(" OR "), sc::kOr);
    m_cboBoolean->addItem(QStringLiteral(" AND "), sc::kAnd);
    m_cboBoolean->setCurrentIndex(0);
}

// Turns one typed entry into list rows in two stages: SplitEntry cuts it into pieces with a
// connector each, then MakeConditions makes the conditions of each piece for the current mode,
// source and operator. The two lists run in parallel, so condition i always goes with connector i.
void frmProductSearch::AddSearchEntry(const QString& text, const QString& connector)
{
    if (!text.isEmpty() && m_cboSearch->findText(text, Qt::MatchExactly) < 0) {
        // The first item added to an empty combo box becomes its current one and changes the edit
        // text, so what the user typed is kept and put back.
        const QString typed = m_cboSearch->currentText();
        m_cboSearch->addItem(text);
        m_cboSearch->setEditText(typed);
    }
    const QString op = m_cboCondition->currentText();
    const QString source = m_cboSearchSource->currentText();
    // The conditions are gathered before the list is touched. An entry that yields none therefore
    // leaves the existing conditions in place, even with "new" chosen.
    QStringList made;
    QStringList connectors;
    for (const sc::Piece& piece : sc::SplitEntry(text, connector)) {
        for (const QString& condition : sc::MakeConditions(m_mode, source, piece.text, op)) {
            made << condition;
            connectors << piece.connector;
        }
    }
    // A new search starts from this entry's conditions, all of them: a recipe entry over several
    // texts, or one cut at its "or" words, makes more than one.
    if (!made.isEmpty() && m_optNew->isChecked())
        m_lstSearchHistory->clear();
    for (int i = 0; i < made.size(); ++i)
        AddConditionIfNew(made[i], connectors[i]);
}

void frmProductSearch::AddConditionIfNew(const QString& condition, const QString& connector)
{
    // The text alone decides what counts as a duplicate. Adding a condition again with AND when it
    // stands there with OR changes nothing: the first row keeps its connector.
    if (condition.trimmed().isEmpty() || !m_lstSearchHistory->findItems(condition, Qt::MatchExactly).isEmpty())
        return;
    // The item is in the list from its construction on, so the settings that follow already raise
    // itemChanged and rebuild the condition in a ready window. The connector is set last, and the
    // rebuild it causes sees the complete row.
    auto* item = new QListWidgetItem(condition, m_lstSearchHistory);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(Qt::UserRole, sc::ConnectorCode(connector));
}

// Returns unchecked rows too, marked as such, since saving keeps every row while a search takes
// the mark into account. Whoever uses the rows has to look at the third value.
QList<sc::Row> frmProductSearch::ConditionRows() const
{
    QList<sc::Row> rows;
    for (int i = 0; i < m_lstSearchHistory->count(); ++i) {
        const QListWidgetItem* item = m_lstSearchHistory->item(i);
        rows.append({item->text(), item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked});
    }
    return rows;
}

// Besides returning the condition this shows it in the status line, and some callers want only
// that effect. Code that must leave the status line alone calls sc::Where directly, as
// SetEditButtonsEnabled does.
QString frmProductSearch::BuildSearchCondition()
{
    const QString where = sc::Where(m_mode, ConditionRows(), m_showAll);
    mduLib::ShowStatusMessage(where);
    return where;
}

// Saving and deleting need a name and the caller's flag, while searching needs only a condition
// that is not empty. A search without a name can thus be run but not saved.
void frmProductSearch::RefreshButtons(bool flag)
{
    const bool hasName = HasName();
    // As the frame's: Clear starts the new search afresh, named or not.
    cmdNew()->setEnabled(hasName || InNewMode());
    cmdRefresh()->setEnabled(!BuildSearchCondition().isEmpty());
    cmdSave()->setEnabled(hasName && flag);
    cmdDelete()->setEnabled(hasName && flag);
}

void frmProductSearch::SetEditButtonsEnabled(bool enabled)
{
    // The frame sets its buttons by its own rule first; the two corrections below would be lost if
    // it ran after them.
    frmRecordFrame::SetEditButtonsEnabled(enabled);
    // Search follows the conditions, not the name box.
    cmdRefresh()->setEnabled(!sc::Where(m_mode, ConditionRows(), m_showAll).isEmpty());
    // An empty name box names no saved search to delete.
    if (!HasName())
        cmdDelete()->setEnabled(false);
}

int frmProductSearch::AskSaveBeforeLeaving(const QString& occasion)
{
    return MduAppMsgBox::AskSaveBeforeClosing(HasName() ? QStringLiteral("Search list") : QStringLiteral("the new Search list"),
                                              occasion);
}

QList<QPair<QString, QVariant>> frmProductSearch::OwnColumns() const
{
    // No control is bound to LastModified, so its value is supplied here from the application
    // clock.
    return {{QStringLiteral("LastModified"), appClock().now()}};
}

// While the window is filling, this passes false and does not merely skip the call: a change made
// by the program itself leaves the record unchanged.
void frmProductSearch::MarkChanged()
{
    setRecordChanged(m_loadState == 2);
}

// The text still in the search box is added as a condition, so a search needs no click on + first;
// a text already in the list is not added twice. With no condition at all the old rows are cleared
// and no step is armed.
void frmProductSearch::RunSearch()
{
    m_grdResult->Clear();
    AddSearchEntry(m_cboSearch->currentText(), m_cboBoolean->currentText());
    if (m_lstSearchHistory->count() > 0) {
        // The search runs now, not at the trigger timer's next tick: the timer keeps the interval
        // of the step it ran last (up to three seconds after the results' own steps), so a second
        // search waited that long for its rows. Armed first, the results tab shown runs it.
        ArmResultTriggers();
        if (sstDetails()->currentIndex() == 1)
            RunTriggerIfPending(3);
        else
            sstDetails()->setCurrentIndex(1);
    }
}

void frmProductSearch::RefreshButtonClick()
{
    RunSearch();
}

void frmProductSearch::wireSearchControls()
{
    connect(m_cboSearch, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_cmdAddSearchCondition->setEnabled(!text.isEmpty()); });
    connect(m_cmdAddSearchCondition, &QPushButton::clicked, this, [this] {
        AddSearchEntry(m_cboSearch->currentText(), m_cboBoolean->currentText());
        RefreshButtons(true);
    });
    // In an editable combo box the keys go to the line edit inside it, so both are watched. For
    // the condition list the filter expects keys on the list and the context menu on its viewport.
    m_cboSearch->installEventFilter(this);
    if (m_cboSearch->lineEdit())
        m_cboSearch->lineEdit()->installEventFilter(this);
    m_lstSearchHistory->installEventFilter(this);
    m_lstSearchHistory->viewport()->installEventFilter(this);
    // Checking or unchecking a row changes the condition, so the Search button has to be judged
    // again. Rows put in by ShowRecord raise the same signal and are left out by the state test.
    connect(m_lstSearchHistory, &QListWidget::itemChanged, this, [this] {
        if (m_loadState == 2)
            RefreshButtons(true);
    });
    connect(m_lstSearchHistory, &QListWidget::itemClicked, this, [this] { RefreshButtons(true); });
    connect(m_txtDescription, &QTextEdit::textChanged, this, [this] {
        // The box takes no more than its column keeps: the frame's binding of the field sees to it.
        if (m_loadState == 2) {
            RefreshButtons(true);
            MarkChanged();
        }
    });
    connect(rtbNotes(), &QTextEdit::textChanged, this, [this] {
        if (m_loadState == 2) {
            RefreshButtons(true);
            MarkChanged();
        }
    });
    connect(m_tvCategory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { ClickTreeNode(node); });
    connect(m_tvCategory, &QTreeWidget::customContextMenuRequested, this,
            [this] { ShowControlPopup(QStringLiteral("tvCategory")); });
}

bool frmProductSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Both pointers are used without a further test below, so events that come before the search
    // tab is built go straight to the frame.
    if (!m_lstSearchHistory || !m_cboSearch)
        return frmRecordFrame::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // Enter does what the + button does and also marks the record as changed. The text is then
        // selected so that the next typing replaces it, and the key goes no further.
        if (enter && (watched == m_cboSearch || watched == m_cboSearch->lineEdit())) {
            AddSearchEntry(m_cboSearch->currentText(), m_cboBoolean->currentText());
            RefreshButtons(true);
            MarkChanged();
            if (QLineEdit* edit = m_cboSearch->lineEdit())
                edit->selectAll();
            return true;
        }
        if (ke->key() == Qt::Key_Delete && watched == m_lstSearchHistory) {
            // Deleting an item takes it out of the list without an itemChanged signal, so the
            // condition and the buttons are brought up to date by hand.
            if (QListWidgetItem* item = m_lstSearchHistory->currentItem()) {
                delete item;
                BuildSearchCondition();
            }
            RefreshButtons(true);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && chaGraph()
        && (watched == chaGraph() || watched == chaGraph()->viewport())) {
        // A chart of many series hides its legend at first; a double click shows it or hides it.
        if (QChart* chart = chaGraph()->chart(); chart && chart->series().size() >= 30)
            chart->legend()->setVisible(!chart->legend()->isVisible());
        // The double click is used up for a small chart as well: with 29 series the legend stays
        // as it is and the frame does not see the event.
        return true;
    }
    if (m_tvCategory && watched == m_tvCategory->viewport() && event->type() == QEvent::MouseMove)
        BuildSearchCondition();
    if (watched == m_lstSearchHistory->viewport() && event->type() == QEvent::ContextMenu) {
        ShowControlPopup(QStringLiteral("lstSearchHistory"));
        return true;
    }
    return frmRecordFrame::eventFilter(watched, event);
}

// --- Saved searches ------------------------------------------------------------------------------

void frmProductSearch::SetNameListSql(const QString& sSql)
{
    // An empty statement keeps the list as it is. Below, the frame's own FillNameList is called
    // and not this class's, so the source and connector lists are not filled again.
    if (sSql.isEmpty())
        return;
    m_nameListSql = sSql;
    ClearAllFields(1);
    frmRecordFrame::FillNameList();
}

void frmProductSearch::ShowRecord()
{
    // The earlier state is put back at the end and not simply set to 2: a record shown in the
    // middle of a reload must leave the window in state 1, or the rest of the filling would count
    // as typing.
    const qint16 state = m_loadState;
    m_loadState = 1;
    m_txtDescription->setPlainText(m_searchSql.GetDescription());
    FillSearchSourceList();
    rtbNotes()->setTextRTF(m_searchSql.GetNotes());
    m_lstSearchHistory->clear();
    QStringList refused;
    for (const clsSearchSql::HistoryEntry& entry : clsSearchSql::DecodeHistory(m_searchSql.GetSearchStr())) {
        // A stored condition runs only in the one form the window makes: anything else, edited in
        // the database or written by another program, is refused here and never reaches a search.
        if (!sc::IsValidCondition(m_mode, entry.text)) {
            refused << entry.text;
            continue;
        }
        auto* item = new QListWidgetItem(entry.text, m_lstSearchHistory);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(Qt::UserRole, entry.code);
    }
    // The source can be selected only after FillSearchSourceList has put the entries in.
    mduFormLib::SelectListItemByData(m_cboSearchSource, m_searchSql.GetSearchSourceID());
    BuildSearchCondition();
    // Kept for AfterRecordSelected: BuildSearchCondition has just written to the status line, and
    // a notice of refused conditions given earlier would have been overwritten.
    m_refusedConditions = refused;
    m_loadState = state;
}

void frmProductSearch::AfterRecordSelected()
{
    if (!m_refusedConditions.isEmpty())
        mduLib::ShowStatusMessage(QStringLiteral("Condition refused, it is no search condition: %1")
                                      .arg(m_refusedConditions.join(QStringLiteral("; "))));
    // Cleared once shown, so the notice is not repeated for the next record.
    m_refusedConditions.clear();
}

// Empties everything that belongs to one search, results included, whatever start value is given.
// The name box and the list of sources are not touched; callers that need them reset do so
// themselves. The result headers are written again after the grid is cleared.
void frmProductSearch::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    m_txtDescription->clear();
    m_lstSearchHistory->clear();
    m_tvCategory->clear();
    m_grdResult->Clear();
    SetResultGridHeaders();
    grdItem()->Clear();
    ClearSendToItems();
}

bool frmProductSearch::PutAllFields()
{
    if (!HasName())
        return false;
    QList<clsSearchSql::HistoryEntry> entries;
    for (const sc::Row& row : ConditionRows())
        entries.append({row.text, row.connector});
    const int source = m_cboSearchSource->currentIndex();
    // The puts are chained, so the first one that fails ends the row and gives false. A
    // description of 130 characters is stored as its first 100, and no chosen source is stored as
    // 0.
    return m_searchSql.PutDescription(m_txtDescription->toPlainText().left(kDescriptionLength))
           && m_searchSql.PutSearchSourceID(source >= 0 ? m_cboSearchSource->ItemData(source) : 0)
           && m_searchSql.PutLastModified(appClock().now())
           && m_searchSql.PutSearchStr(clsSearchSql::EncodeHistory(entries)) && m_searchSql.PutNotes(rtbNotes()->TextRTF());
}

// Deletes the saved search named in the name box. The id is looked up by that name at this moment,
// and a name without a stored search ends the method with nothing deleted.
void frmProductSearch::DeleteRecord()
{
    if (MduAppMsgBox::AskRecordAction(windowTitle(), QStringLiteral("Delete")) != AnswerOK) {
        ShowMessage(106);
        return;
    }
    const qint32 id = m_searchSql.GetIDByName(cboName()->currentText());
    if (id == -1)
        return;
    clsDatabase* db = modeDatabase();
    bool deleted = false;
    try {
        // The saved search is a row of the mode's database: the delete is that file's transaction.
        Transaction transaction({db});
        // Success means exactly one row gone. With none or several, deleted stays false and the
        // transaction goes out of scope without a commit; a DataError ends the same way, and both
        // lead to the message below.
        deleted = db->Execute(mduLib::BuildDeleteSql(QStringLiteral("SearchSql"),
                                                     mduLib::SqlCondition(QStringLiteral("SearchSqlID"), id, false)))
                  && db->RecordsAffected() == 1;
        if (deleted)
            transaction.commit();
    } catch (const DataError&) {
        deleted = false;
    }
    if (!deleted) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete([this] { RefreshButtons(false); });
}

void frmProductSearch::FormPrint()
{
    PrintFocusedControl({grdSummary(), chaGraph()});
}

// Plays two steps of the assistant. Step 1 brings up an emptied product search with the cursor in
// the search box; step 2 runs the search and puts the selected result on the shopping list. Any
// other number only restores the window and gives it the focus.
void frmProductSearch::ZibbaAssistance(int iStep)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    WindowRegistry& registry = WindowRegistry::instance();
    auto closeCalculator = [&registry] {
        if (QWidget* calculator = registry.findForm(QStringLiteral("frmCalculator")))
            if (QWidget* host = mduFormLib::PlacedWindow(calculator))
                host->close();
    };
    // The search chooser shows beside the window, which then comes back to the front.
    auto showChooserAndComeBack = [this, &registry] {
        registry.openForm(QStringLiteral("frmSearch"));
        registry.openForm(FormName());
        activateWindow();
        setFocus();
    };
    if (iStep == 1) {
        closeCalculator();
        SetSearchID(sc::kProducts);
        showChooserAndComeBack();
        SetProperties(0);
        sstDetails()->setCurrentIndex(0);
        RefreshCurrentTab();
        cmdNew()->click();
        cmdNew()->click();
        m_cboSearch->setFocus();
        return;
    }
    if (iStep == 2) {
        closeCalculator();
        showChooserAndComeBack();
        RunSearch();
        // The rows must be there before one can be added to the shopping list, so the search step
        // is run now if RunSearch has left it pending.
        RunTriggerIfPending(3);
        AddSelectedItemToShoppingList();
        sstDetails()->setCurrentIndex(1);
    }
    setFocus();
}

// --- Layout --------------------------------------------------------------------------------------

void frmProductSearch::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    auto fit = [](int a, int b, int least) { return int(mduFormLib::FitSize(a, b, least)); };
    if (tab == 0) {
        const int frameWidth = fit(sst.width(), 4100, 0);
        const QRect f1 = TwipsRect(m_frame1);
        PlaceTwips(m_frame1, f1.left(), f1.top(), frameWidth, f1.height());
        const int boxWidth = fit(frameWidth, 1700, 0);
        for (QWidget* w : std::initializer_list<QWidget*>{cboName(), m_txtDescription, m_cboSearchSource}) {
            const QRect r = TwipsRect(w);
            PlaceTwips(w, r.left(), r.top(), boxWidth, r.height());
        }
        // The condition frames and all they hold move along beside the search frame. Which
        // controls they are is read from where the frames stand before any of them moves.
        const int left = f1.left() + frameWidth + 200;
        const int frame2Left = TwipsRect(m_frame2).left();
        // At the design width of 5000 the left comes to 120 + 5000 + 200 = 5320, where Frame2
        // already stands, and the shift is 0. At 6000 it is 6320: everything moves by 1000 and the
        // operator box goes from 5440 to 6440. Measuring from the present place keeps repeated
        // calls from adding up.
        const int shift = left - frame2Left;
        if (shift != 0) {
            QList<QWidget*> beside;
            for (QWidget* w : TabPage(0)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->property("twips").isValid() && w != m_frame1 && TwipsRect(w).left() >= frame2Left)
                    beside << w;
            for (QWidget* w : beside) {
                const QRect r = TwipsRect(w);
                PlaceTwips(w, r.left() + shift, r.top(), r.width(), r.height());
            }
        }
    } else if (tab == 1) {
        // The splitter stands beside the tree; the grid keeps the left the last drop gave it.
        const QRect tree = TwipsRect(m_tvCategory);
        const int height = fit(sst.height(), 600, 0);
        PlaceTwips(m_tvCategory, tree.left(), tree.top(), tree.width(), height);
        // The gap matches the design: 120 + 2800 + 60 = 2980. Only the height follows the tab; the
        // width of each part is kept.
        for (QWidget* part : {picSplitter(0), imgSplitter(0)})
            PlaceTwips(part, tree.left() + tree.width() + 60, 360, TwipsRect(part).width(), fit(sst.height(), 150, 0));
        const int left = TwipsRect(m_grdResult).left();
        const int width = fit(sst.width(), left + 100, 0);
        PlaceTwips(m_grdResult, left, tree.top(), width, height);
        m_grdResult->setColWidth(1, fit(width, 870, 0));
    } else if (tab == 4) {
        ctlEditGrid* grid = grdItem();
        // What the other shown columns take beyond their design (headings fitted) comes off the
        // name column.
        int others = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            if (c != 1)
                others += grid->ColWidth(c);
        // At least 4790 twips are set aside for the rest: other columns of 4000 give 4320 and so
        // count as 4790, while 5000 count as 5320. The name column gets no less than 3550, and the
        // next line gives the grid the same floor.
        grid->setColWidth(1, fit(TwipsRect(grid).width(), std::max(4790, others + 320), 3550));
        FigureColumns::SetColFloor(grid->Grid(), 1, 3550);
    }
}

} // namespace cw
