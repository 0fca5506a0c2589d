#include "windows/shoppinglist/frmShoppingList.h"
#include "windows/shoppinglist/frmShoppingListPrivate.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "tables/ledger/mduBudgetSave.h"
#include "tables/catalogue/mduProduct.h"
#include "tables/shopping/LineChoiceQueries.h"
#include "tables/shopping/ShoppingListQueries.h"
#include "tables/shopping/clsShoppinglist.h"
#include "tables/shopping/mduShoppingCatalogue.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tables/shopping/mduShoppingListSave.h"
#include "tables/shopping/mduShoppingListTotals.h"
#include "tables/shopping/mduPurchasePeriods.h"
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace cw {

using namespace shoppinglist_detail;

namespace {

const QString kPurchaseForm = QStringLiteral("frmPurchase");
// The frame's mark on the name box of a choice made by hand from its list.
const char* const kPickedByHand = "cwPickedByHand";

// Colours of the design (0x00BBGGRR).
constexpr VbColor kFixedColour = 0xC0FFF0;
constexpr VbColor kUsageCellColour = 0xCFFFE0;

// Grid alignments: left centre and right centre.
constexpr int kLeft = 1;
constexpr int kRight = 7;

QTreeWidget* makeTree(QWidget* parent, const QString& name)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    return tree;
}

} // namespace

frmShoppingList::frmShoppingList(QWidget* parent)
    : frmRecordFrame(parent), m_lists(std::make_unique<clsShoppinglist>()), m_buffer(*gProductDatabase)
{
    setObjectName(QStringLiteral("frmShoppingList"));
    setWindowTitle(QStringLiteral("Shopping List"));
    m_lists->SetDatabase(gProductDatabase);
    buildListControls();
    rewireFrame();
    wirePickup();
    // The list's own row holds its name and notes; its lines are the model's details
    // (DetailsChanged), kept by their numbers in the work table.
    BindField(rtbNotes(), QStringLiteral("Notes"));
    // The list's lines are kept by item and shop, not by a key a row shows: the list reads them
    // back itself (LinesNotStored), against the lines of the tab shown.
    for (ctlEditGrid* grid : {m_grdSelect, m_grdAll}) {
        LineBinding lines;
        lines.database = &gProductDatabase;
        lines.table = QStringLiteral("ShoppingListItem");
        lines.columns = {{ColQty, QStringLiteral("PurchaseQty"), {}}, {ColUnit, QStringLiteral("PurchaseQtyUnit"), {}}};
        BindLines(grid, std::move(lines));
    }
    BindNoStoredLines(grdItem(), QStringLiteral("the list's past purchases, shown as they were made"));
}

frmShoppingList::~frmShoppingList() = default;

clsTableClass* frmShoppingList::MainTable()
{
    return m_lists.get();
}

// --- Controls ------------------------------------------------------------------------------------

void frmShoppingList::buildListControls()
{
    const QStringList tabs = {QStringLiteral("Pickup List"), QStringLiteral("Full List"), QStringLiteral("Summary"),
                              QStringLiteral("Graph"), QStringLiteral("Usage History"), QStringLiteral("Notes")};
    for (int tab = 0; tab < tabs.size(); ++tab)
        sstDetails()->setTabText(tab, tabs[tab]);

    using namespace mduShoppingListLayout;
    PickupPanes pickup = DesignPickupPanes();
    auto place = [this](QWidget* w, const Box& b) { PlaceTwips(w, b.left, b.top, b.width, b.height); };

    auto* label = findChild<QLabel*>(QStringLiteral("lblName"));
    if (label)
        label->setText(QStringLiteral("Shopping List:"));
    fitNameRow(pickup, label);
    if (label)
        place(label, pickup.lblName);
    place(cboName(), pickup.cboName);

    m_tvCategory = makeTree(TabPage(0), QStringLiteral("tvCategory"));
    place(m_tvCategory, pickup.category);
    m_tvProducts = makeTree(TabPage(0), QStringLiteral("tvProductPickupList"));
    place(m_tvProducts, pickup.products);
    m_grdSelect = new ctlEditGrid(TabPage(0));
    m_grdSelect->setObjectName(QStringLiteral("grdShoppingListSelect"));
    place(m_grdSelect, pickup.grid);
    m_grdPickup = new ctlFlexGrid(TabPage(0));
    m_grdPickup->setObjectName(QStringLiteral("grdShoppingItemPickup"));
    m_grdPickup->setCols(ListColumnCount);
    m_grdPickup->hide();

    m_grdAll = new ctlEditGrid(TabPage(1));
    m_grdAll->setObjectName(QStringLiteral("grdShoppingListAll"));
    PlaceTwips(m_grdAll, 120, 720, 8650, 3855);
    for (int i = 0; i < 2; ++i) {
        m_lblTotals[i] = mduFormLib::NamedLabel(TabPage(1), QStringLiteral("lblTotals_%1").arg(i), QString());
        PlaceTwips(m_lblTotals[i], 120 + i * 2000, 420, 1900, 255);
    }
    const QString budgetTexts[4] = {QStringLiteral("Budget:"), mduLib::FormatMoneyAmount(0), QStringLiteral("Difference:"),
                                    mduLib::FormatMoneyAmount(0)};
    const FullListPanes full = SizeFullListTab(DetailsBox(kDesignWidth, kDesignHeight));
    for (int i = 0; i < 4; ++i) {
        m_lbBudget[i] = mduFormLib::NamedLabel(TabPage(1), QStringLiteral("lbBudget_%1").arg(i), budgetTexts[i]);
        if (i % 2 == 0)
            m_lbBudget[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceTwips(m_lbBudget[i], full.budgetLeft[i], 420, i % 2 == 0 ? 1450 : 950, 255);
        m_budgetLeft[i] = full.budgetLeft[i];
    }

    grdItem()->setObjectName(QStringLiteral("grdUsageHistory"));

    // The frame's tab-1 splitter becomes splitter 0 of the Pickup List tab, a second pair splitter
    // 1 between the trees; the frame's graph splitter keeps its work and takes the name it has here.
    m_pickup = pickup;
    m_splitImage[0] = imgSplitter(0);
    m_splitBar[0] = picSplitter(0);
    m_splitImage[1] = new QWidget(TabPage(0));
    m_splitBar[1] = new QWidget(TabPage(0));
    imgSplitter(1)->setObjectName(QStringLiteral("imgSplitter2"));
    picSplitter(1)->setObjectName(QStringLiteral("picSplitter2"));
    for (int i = 0; i < 2; ++i) {
        m_splitImage[i]->setParent(TabPage(0));
        m_splitBar[i]->setParent(TabPage(0));
        m_splitImage[i]->setObjectName(QStringLiteral("imgSplitter%1").arg(i));
        m_splitBar[i]->setObjectName(QStringLiteral("picSplitter%1").arg(i));
        m_splitImage[i]->setCursor(i == 0 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        m_splitImage[i]->setAutoFillBackground(true);
        m_splitBar[i]->setAutoFillBackground(true);
        QPalette bar = m_splitBar[i]->palette();
        bar.setColor(QPalette::Window, Qt::darkGray);
        m_splitBar[i]->setPalette(bar);
        m_splitBar[i]->hide();
        m_splitImage[i]->show();
        m_splitImage[i]->installEventFilter(this);
    }
    placePickupPanes();

    SetupListGrid(m_grdSelect, false);
    SetupListGrid(m_grdAll, true);
    m_grdSelect->SetupColHeaders(BufferColumns(), ListColumnHeaders());
    m_grdAll->SetupColHeaders(BufferColumns(), ListColumnHeaders());
    for (ctlEditGrid* grid : {m_grdSelect, m_grdAll})
        mduFormLib::FitColumnsToHeadings(grid);
}

void frmShoppingList::SetupListGrid(ctlEditGrid* grid, bool full)
{
    using Column = mduFormLib::LineGridColumn;
    constexpr int None = ctlEditGrid::KindNone;
    constexpr int Number = ctlEditGrid::KindNumber;
    constexpr int List = ctlEditGrid::KindList;
    constexpr int EditList = ctlEditGrid::KindEditList;
    const Column pickup[ListColumnCount] = {
        {400, None, 0},     {2480, None, kLeft}, {0, Number, 0},      {0, List, 0},
        {2400, List, kLeft}, {0, None, 0},       {750, Number, kRight}, {0, Number, kRight},
        {0, None, kRight},  {0, None, 0},        {0, None, 0},        {0, None, 0}};
    const Column all[ListColumnCount] = {
        {400, None, 0},       {2500, EditList, kLeft}, {400, Number, kRight}, {800, List, 0},
        {1100, List, kLeft},  {1100, List, 0},         {750, Number, kRight}, {0, Number, kRight},
        {750, None, kRight},  {1100, List, 0},         {0, None, 0},          {0, None, 0}};
    const Column* columns = full ? all : pickup;

    mduFormLib::SetupLineGrid(grid, std::span<const Column>(columns, ListColumnCount),
                              QStringLiteral(",,,,,,Currency,Currency,,,,"));
    grid->SetLineTotalColumns(ColQty, {ColNormal, ColSpecial});
    // A total given as a number (a long import's lines) is shown as SetLineTotal shows one.
    if (full)
        grid->SetColValueFormat(ColTotal, [](double total) { return mduLib::FormatCurrencyText(total); });
}

void frmShoppingList::SetupUsageHistoryGrid()
{
    ctlEditGrid* grid = grdUsageHistory();
    grid->setBackColorFixed(kFixedColour);
    grid->setScrollBars(3);
    grid->setRows(50);
    grid->setCols(5);
    const int widths[5] = {400, mduShoppingListLayout::kUsageDateWidth, 4850, 1050, 900};
    for (int c = 0; c < 5; ++c)
        grid->setColWidth(c, widths[c]);
    grid->setColAlignment(3, kRight);
    grid->Setup();
    grid->SetCellColMove(true);
    grid->SetColFormat(QStringLiteral(",,,Currency,"));
    grid->setBackColor(kUsageCellColour);
    grid->SetEditableRow(false);
}

void frmShoppingList::rewireFrame()
{
    // The frame loads one row per name and saves one row; a list is loaded, left and saved whole.
    disconnect(cboName(), &TypeCombo::Click, this, nullptr);
    disconnect(cboName()->lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    disconnect(sclRecordMove(), &QScrollBar::valueChanged, this, nullptr);
    disconnect(sstDetails(), &QTabWidget::currentChanged, this, nullptr);
    for (QPushButton* b : {cmdNew(), cmdSave(), cmdRefresh(), cmdDelete()})
        disconnect(b, &QPushButton::clicked, this, nullptr);

    connect(cboName(), &TypeCombo::Click, this, &frmShoppingList::onListSelected);
    connect(cboName()->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_boxTextBefore = m_boxText;
        m_boxText = text;
    });
    connect(cboName()->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        ConfirmTypedListName();
        setRecordPosition(cboName()->ListIndex() + 1);
    });
    connect(sclRecordMove(), &QScrollBar::valueChanged, this, &frmShoppingList::onRecordMoved);
    connect(sstDetails(), &QTabWidget::currentChanged, this, &frmShoppingList::onTabChanged);
    // A budget saved in the budget window: the budget figure and what is left follow at once.
    connect(&mduBudgetSave::budgetNews(), &mduBudgetSave::BudgetNews::budgetsChanged, this, [this] {
        if (IsLoaded())
            ShowBudgetFigure(QString());
    });
    // A product renamed in another window: its lines hold it by its ID and show it under its
    // new name where they stand.
    connect(&mduProduct::productNews(), &mduProduct::ProductNews::productRenamed, this,
            [this](qint32 productID, const QString& oldName, const QString& newName) {
                RenameLinesOfProduct(productID, oldName, newName);
            });
    connect(cmdNew(), &QPushButton::clicked, this, &frmShoppingList::onNewClick);
    connect(cmdSave(), &QPushButton::clicked, this, [this] { ConfirmAndSaveList(); });
    connect(cmdRefresh(), &QPushButton::clicked, this, &frmShoppingList::onRefreshClick);
    connect(cmdDelete(), &QPushButton::clicked, this, &frmShoppingList::DeleteCurrentList);
    connect(m_grdSelect, &ctlEditGrid::RowColChange, this, [this] { onGridRowColChange(0); });
    connect(m_grdAll, &ctlEditGrid::RowColChange, this, [this] { onGridRowColChange(1); });
    // The budget balloon follows the pointer over the budget labels, no button held.
    for (QLabel* label : m_lbBudget) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
    for (int g = 0; g < 2; ++g) {
        connect(listGrid(g), &ctlEditGrid::KeyDown, this, [this, g](int& keyCode, int& shift) { onListKey(g, keyCode, shift); });
    }
    connect(m_grdAll, &ctlEditGrid::MouseDown, this,
            [this](int& button, int& shift, float&, float&) { onFullListMouseDown(button, shift); });
    connect(m_grdAll, &ctlEditGrid::MouseUp, this,
            [this](int& button, int& shift, float&, float&) { onFullListMouseUp(button, shift); });
    connect(m_grdAll, &ctlEditGrid::LostFocus, this, &frmShoppingList::onFullListLostFocus);
    connect(m_grdSelect, &ctlEditGrid::LostFocus, this, &frmShoppingList::onPickupGridLostFocus);
    connect(grdUsageHistory(), &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button != 2)
            return;
        // The menu acts on the purchase the user pressed, not on a row chosen earlier.
        ctlEditGrid* grid = grdUsageHistory();
        if (grid->MouseRow() > 0)
            grid->setRow(grid->MouseRow());
        grid->setFocus();
        ShowControlPopup(grid->objectName());
    });
}

ctlEditGrid* frmShoppingList::listGrid(int iGrid) const
{
    return iGrid == 0 ? m_grdSelect : iGrid == 1 ? m_grdAll : nullptr;
}

// --- Loading -------------------------------------------------------------------------------------

QVector<TriggerSlot> frmShoppingList::TriggerPlan() const
{
    return {{0, 0}, {1, 10}, {2, 10}, {3, 10}, {4, 10}};
}

void frmShoppingList::RunDeferredTask(int k)
{
    // The frame ends every step in state 2 with nothing changed; only the first step decides
    // that, the later ones keep the window's state and the user's edits.
    const qint16 state = m_loadState;
    const bool changed = m_recordChanged;
    m_recovered = false;
    m_inStepOne = k == 1;
    frmRecordFrame::RunDeferredTask(k);
    m_inStepOne = false;
    if (k == 1) {
        m_loadState = m_recovered ? 4 : 2;
        m_recordChanged = m_recovered;
    } else {
        m_loadState = state;
        m_recordChanged = changed;
    }
}

void frmShoppingList::RunWindowStep(int k)
{
    if (k == 2)
        FillGridComboLists();
}

void frmShoppingList::FillNameList()
{
    if (m_inStepOne) {
        m_inStepOne = false;
        StartUp();
        return;
    }
    ShowMessage(107);
    if (m_nameListSql.isEmpty()) {
        // The order comes from the user's settings file.
        m_nameListSql = ShoppingListQueries::NameListSql(
            mduLib::GetPropertyTail(QStringLiteral("Name Sorted Order"), WindowSettings()));
    }
    {
        const QSignalBlocker block(cboName());
        const QString kept = cboName()->currentText();
        m_lists->FillList(cboName(), m_nameListSql, QStringLiteral("ShoppingListID"), QStringLiteral("Name"));
        cboName()->setCurrentIndex(-1);
        cboName()->setEditText(kept);
    }
    m_shownIndex = -1;
    SetRecordCount(cboName()->count());
    mduLib::ShowStatusMessage(QString());
}

void frmShoppingList::StartUp()
{
    SetupUsageHistoryGrid();
    m_lineDefaults = ReadLineDefaults(*gProductDatabase, mduCartwise::GetDefaultID(QStringLiteral("QtyUnit")),
                                      mduCartwise::GetDefaultID(QStringLiteral("Shop")));
    if (cboName()->currentText().isEmpty() && m_buffer.countRows() > 0 && MduAppMsgBox::AskSaveAfterCrash(GetFormCaption())) {
        // The kept lines are a new list: the stored names are offered, none is chosen.
        FillNameList();
        SetRecordCount(0);
        {
            const QSignalBlocker block(cboName());
            cboName()->setEditText(QStringLiteral("Recovered Shopping List"));
        }
        m_recovered = true;
        m_loadState = 2;
        SetButtonsForTab();
        SetCaptionName(cboName()->currentText());
        FillListGrid(sstDetails()->currentIndex() == 1 ? 1 : 0);
        SetEditButtonsEnabled(true);
        return;
    }
    ClearAllFields(1);
    FillCategoryTree();
    FillNameList();
    {
        // The default list shows without the window's second step: its lists for the hidden
        // tabs and the cells' drop-downs follow at the next turn of the timer, as for any window.
        FlagScope scope(m_startingUp);
        SelectDefaultList();
    }
    // A list shown has set the buttons for itself already.
    if (m_shownIndex < 0)
        SetButtonsForTab();
}

void frmShoppingList::SelectDefaultList()
{
    QString name = m_lists->GetNameByID(mduCartwise::GetDefaultID(QStringLiteral("ShoppingList")));
    if (name == QLatin1String("zzzUnknown"))
        name.clear();
    int index = -1;
    for (int i = 0; i < cboName()->count() && !name.trimmed().isEmpty(); ++i)
        if (cboName()->itemText(i).trimmed() == name.trimmed())
            index = i;
    if (index < 0 && cboName()->count() > 0)
        index = 0;
    if (index >= 0)
        selectEntry(index);
}

void frmShoppingList::SetNameListSql(const QString& sSql)
{
    if (sSql.trimmed().isEmpty())
        return;
    frmRecordFrame::SetNameListSql(sSql);
    SelectDefaultList();
}

void frmShoppingList::FillGridComboLists()
{
    ShowMessage(107);
    clsShop shops;
    shops.SetDatabase(gProductDatabase);
    clsQtyUnit units;
    units.SetDatabase(gProductDatabase);
    clsCategory categories;
    categories.SetDatabase(gProductDatabase);
    shops.FillList(m_grdSelect->GetComboCtl(ColShop), LineChoiceQueries::ShopsSql(), QStringLiteral("ShopID"),
                   QStringLiteral("Name"));
    units.FillList(m_grdAll->GetComboCtl(ColUnit), LineChoiceQueries::UnitsSql(), QStringLiteral("QtyUnitID"),
                   QStringLiteral("Name"));
    shops.FillList(m_grdAll->GetComboCtl(ColShop), LineChoiceQueries::ShopsSql(), QStringLiteral("ShopID"),
                   QStringLiteral("Name"));
    categories.FillList(m_grdAll->GetComboCtl(ColCategory), LineChoiceQueries::CategoriesSql(),
                        QStringLiteral("CategoryID"), QStringLiteral("Name"));
    mduLib::ShowStatusMessage(QString());
}

void frmShoppingList::ApplyWindowSettings()
{
    const QString all = mduLib::GetProperty(QStringLiteral("Show All Shopping Items"), WindowSettings()).trimmed().toUpper();
    m_showAllShoppingItems = all == QLatin1String("Y") || all == QLatin1String("YES");
    const double seconds = mduLib::CNumberOf(mduLib::GetProperty(QStringLiteral("Type Ahead in Seconds"), WindowSettings()));
    m_grdAll->SetTypeCheckingTime(int(seconds * 1000.0));
    m_categoryBoxes =
        mduLib::GetProperty(QStringLiteral("Show Category Group"), WindowSettings()).trimmed() == QLatin1String("All");
    if (IsLoaded() && m_loadState != 1)
        FillCategoryTree();
}

void frmShoppingList::showEvent(QShowEvent* event)
{
    frmRecordFrame::showEvent(event);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (!sub->property("cwListRefreshWired").toBool()) {
            sub->setProperty("cwListRefreshWired", true);
            connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
                if (m_loadState == 2 || m_loadState == 5)
                    RefreshCurrentTab();
            });
        }
    }
}

// --- The name box and the record position --------------------------------------------------------

qint32 frmShoppingList::ShownListID() const
{
    return m_shownIndex >= 0 && m_shownIndex < cboName()->count() ? cboName()->ItemData(m_shownIndex) : -1;
}

void frmShoppingList::setRecordPosition(int value)
{
    FlagScope scope(m_inMove);
    if (sclRecordMove()->maximum() < value)
        SetRecordCount(value);
    sclRecordMove()->setValue(qMax(0, value));
    SetRecordCount(cboName()->count());
}

void frmShoppingList::selectEntry(int index)
{
    cboName()->setListIndex(index);
}

void frmShoppingList::restoreShownEntry()
{
    const QSignalBlocker block(cboName());
    cboName()->setCurrentIndex(m_shownIndex);
    if (m_shownIndex < 0)
        cboName()->setEditText(QString());
    SetCaptionName(cboName()->currentText());
    setRecordPosition(m_shownIndex + 1);
    // The box reads the list's own name again: no typed name is left to count as a change.
    if (m_loadState == 2) {
        UpdateRecordChanged();
        SetEditButtonsEnabled(m_recordChanged);
    }
}

bool frmShoppingList::LeaveListCheck(const QString& occasion)
{
    if (LeaveRecord(occasion))
        return true;
    // What was cancelled is what the user asked for: "Importing a list cancelled." Closing says
    // its own.
    if (!occasion.isEmpty()) {
        QString cancelled = occasion;
        cancelled[0] = cancelled[0].toUpper();
        mduLib::ShowStatusMessage(cancelled + QStringLiteral(" cancelled."));
    }
    return false;
}

int frmShoppingList::AskSaveBeforeLeaving(const QString& occasion)
{
    // A list without a name is asked about as the new list, whatever the occasion; closing names
    // the list as its Refresh question does.
    if (occasion.isEmpty())
        return MduAppMsgBox::AskSaveBeforeClosing(
            HasName() ? QStringLiteral("Shopping List ")
                            + (m_shownIndex >= 0 ? cboName()->itemText(m_shownIndex) : cboName()->currentText().trimmed())
                      : QStringLiteral("the new Shopping List"),
            QString());
    // The box may show the list chosen next already: the question names the list being left.
    const QString shown = m_shownIndex >= 0 ? cboName()->itemText(m_shownIndex) : QString();
    const QString what = shown.isEmpty() ? QStringLiteral("the new Shopping List") : QStringLiteral("Shopping List ") + shown;
    m_leaveAnswer = MduAppMsgBox::AskSaveBeforeClosing(what, occasion);
    return m_leaveAnswer;
}

bool frmShoppingList::SaveRecordCycle()
{
    // A list is stored whole, lines and all, never as the frame's one row.
    return CheckLinesToSave() && CheckListName() && SaveAll();
}

void frmShoppingList::showBoxText(int index, const QString& text)
{
    const QSignalBlocker block(cboName());
    cboName()->setCurrentIndex(index);
    cboName()->setEditText(text);
}

void frmShoppingList::onListSelected()
{
    if (m_inSelection)
        return;
    FlagScope scope(m_inSelection);
    const int index = cboName()->ListIndex();
    // Chosen by hand from the list, the name of the list shown shows it again from its rows:
    // what was typed would be lost, so a changed list asks first, as leaving it does.
    const bool picked = cboName()->property(kPickedByHand).toBool();
    cboName()->setProperty(kPickedByHand, false);
    if (index >= 0 && index == m_shownIndex) {
        const bool changed = m_loadState == 2 && (m_model.differs() || AnyCellChanged() || DetailsChanged());
        if (picked && changed) {
            if (!LeaveListCheck(QStringLiteral("showing it again"))) {
                showBoxText(m_shownIndex, cboName()->itemText(m_shownIndex));
                SetCaptionName(cboName()->currentText());
                setRecordPosition(m_shownIndex + 1);
                return;
            }
            showBoxText(m_shownIndex, cboName()->itemText(m_shownIndex));
            loadEntry(index);
            return;
        }
        setRecordPosition(index + 1);
        SetCaptionName(cboName()->currentText());
        return;
    }
    // What the box read before the choice: the shown list's name, or a name typed over it.
    // The box may have changed more than once on the way (emptied, then set): with nothing
    // typed left, it read the shown list's name.
    QString typedBefore = m_boxText == cboName()->currentText() ? m_boxTextBefore : m_boxText;
    if (typedBefore.trimmed().isEmpty() && m_shownIndex >= 0)
        typedBefore = cboName()->itemText(m_shownIndex);
    const QString chosenText = cboName()->currentText();
    // The box goes back to the list shown while it is asked about: a save under Yes stores that
    // list under the name the box read.
    showBoxText(m_shownIndex, typedBefore);
    // A list whose only change is a name typed into the box asks nothing when another name is
    // chosen: the choice replaces the typed name.
    const bool onlyNameTyped = m_loadState == 2 && !m_model.differs() && !AnyCellChanged() && !DetailsChanged();
    if (!onlyNameTyped && !LeaveListCheck(QStringLiteral("opening another list"))) {
        // Cancel: the box, the caption and the bar stay with the list on screen, as before the choice.
        showBoxText(m_shownIndex, typedBefore);
        SetCaptionName(typedBefore);
        setRecordPosition(m_shownIndex + 1);
        return;
    }
    showBoxText(index, chosenText);
    if (index < 0) {
        ClearAllFields(1);
        FillUsageHistory(-1);
        RefreshTotals();
        setRecordPosition(0);
        SetButtonsForTab();
        return;
    }
    loadEntry(index);
}

void frmShoppingList::loadEntry(int index)
{
    m_shownIndex = index;
    m_previousGridRow[0] = m_previousGridRow[1] = 0;
    // The product tree starts afresh for the chosen sub group, so the products of the list
    // being left are offered again and those of the chosen list leave it below.
    if (const QTreeWidgetItem* node = m_tvCategory->currentItem())
        FillProductPickupTreeFor(node);
    setRecordPosition(index + 1);
    SetButtonsForTab();
    RebuildListBuffer();
    SetCaptionName(cboName()->currentText());
    TakeListAsShown();
    RefreshCurrentTab();
    SetEditButtonsEnabled(false);
}

bool frmShoppingList::MoveAsksFirst()
{
    return frmRecordFrame::MoveAsksFirst() || typedNameOverShownList();
}

bool frmShoppingList::typedNameOverShownList() const
{
    const QString text = cboName()->currentText().trimmed();
    return m_loadState == 2 && m_shownIndex >= 0 && !text.isEmpty()
           && text.compare(cboName()->itemText(m_shownIndex).trimmed(), Qt::CaseInsensitive) != 0;
}

void frmShoppingList::onRecordMoved(int value)
{
    if (m_inMove)
        return;
    FlagScope scope(m_inMove);
    // A name typed over the shown list is asked about first, as leaving the name box asks:
    // Cancel keeps the list, the typed name and the bar where they were.
    if (value - 1 != m_shownIndex && typedNameOverShownList() && !ConfirmTypedListName()) {
        const QSignalBlocker block(sclRecordMove());
        sclRecordMove()->setValue(m_shownIndex + 1);
        SetRecordCount(cboName()->count());
        return;
    }
    if (value - 1 != m_shownIndex || value == 0)
        selectEntry(value - 1);
    {
        const QSignalBlocker block(sclRecordMove());
        sclRecordMove()->setValue(m_shownIndex + 1);
    }
    SetSaveCaption();
    SetRecordCount(cboName()->count());
}

void frmShoppingList::NameChanged()
{
    SetButtonsForTab();
    // A name typed over the list's own is a change of it, as any other field's typing.
    if (m_loadState == 2)
        UpdateRecordChanged();
    SetEditButtonsEnabled(m_recordChanged);
    SetCaptionName(cboName()->currentText());
}

bool frmShoppingList::eventFilter(QObject* watched, QEvent* event)
{
    // Events reach the filter while the controls are still being made.
    const bool pickupMade = m_tvProducts && m_tvCategory && m_grdSelect && m_grdPickup;
    if (!pickupMade) {
    } else if (watched == m_tvProducts || watched == m_tvProducts->viewport()) {
        if (productTreeEvent(event))
            return true;
    } else if (watched == m_tvCategory->viewport() && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowControlPopup(m_tvCategory->objectName());
        return true;
    } else if (watched == m_grdSelect->Grid()->viewport()) {
        if (pickupGridEvent(event))
            return true;
    } else if (watched == m_grdPickup || watched == m_grdPickup->viewport()) {
        if (offerListEvent(event))
            return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched == m_splitImage[i])
            return splitterEvent(i, event);
    }
    if (watched == cboName() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusIn) {
            sstDetails()->setCurrentIndex(0);
        } else if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && IsLoaded()) {
            ConfirmTypedListName();
            setRecordPosition(cboName()->ListIndex() + 1);
            SetSaveCaption();
        }
        return false;
    }
    if (watched == m_lbBudget[0] && event->type() == QEvent::MouseButtonPress) {
        // Ctrl steps through the period types; the plain click opens the budget window on the
        // budget line shown.
        if (static_cast<QMouseEvent*>(event)->modifiers() == Qt::ControlModifier)
            ShowBudgetFigure(mduCartwise::NextPeriodTypeName());
        else
            OpenBudgetWindow();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const QRect r = TwipsRect(m_lbBudget[0]);
        for (int i = 0; i < 4; ++i)
            if (watched == m_lbBudget[i]) {
                ShowBudgetBalloon(i, ShiftFlags(static_cast<QMouseEvent*>(event)->modifiers()), m_budgetLine,
                                  r.left() + r.width(), r.top() + r.height());
                return false;
            }
    }
    return frmRecordFrame::eventFilter(watched, event);
}

// --- Buttons -------------------------------------------------------------------------------------

void frmShoppingList::SetSaveCaption()
{
    cmdSave()->setText(sclRecordMove()->value() != 0 ? mduConstant::CaptionUpdate() : mduConstant::CaptionAdd());
}

void frmShoppingList::SetButtonsForTab()
{
    if (sstDetails()->currentIndex() == 0) {
        cmdNew()->setText(mduConstant::CaptionNew());
    } else {
        cmdNew()->setText(mduConstant::CaptionPurchase());
        // The list goes to the purchase window by name; without one there is nowhere to send it.
        cmdNew()->setEnabled(cboName()->ListIndex() >= 0 && WindowRegistry::instance().hasForm(kPurchaseForm));
    }
    SetSaveCaption();
    cmdDelete()->setEnabled(IsListDeletable());
    mduFormLib::TranslateForm(this);
    FitButtonWidths();
}

void frmShoppingList::SetEditButtonsEnabled(bool enabled)
{
    const bool hasName = HasName();
    const bool changed = enabled && hasName;
    if (sstDetails()->currentIndex() == 0 || cmdNew()->text() != mduConstant::CaptionPurchase())
        cmdNew()->setEnabled(hasName);
    cmdRefresh()->setEnabled(changed);
    cmdSave()->setEnabled(changed);
    cmdDelete()->setEnabled(IsListDeletable());
}

bool frmShoppingList::CanDeleteRecord()
{
    return IsListDeletable();
}

bool frmShoppingList::IsListDeletable()
{
    if (!IsLoaded() || !HasName())
        return false;
    return mduShoppingListSave::IsListDeletable(*gProductDatabase, cboName()->currentText());
}

void frmShoppingList::onNewClick()
{
    if (cmdNew()->text() == mduConstant::CaptionNew()) {
        // The list being left is asked about before anything of it is cleared.
        if (!LeaveListCheck(QStringLiteral("starting a new list")))
            return;
        {
            FlagScope scope(m_inSelection);
            ClearAllFields(1);
        }
        setRecordPosition(0);
        SetButtonsForTab();
        SetEditButtonsEnabled(false);
        cboName()->setFocus();
        return;
    }
    if (cmdNew()->text() != mduConstant::CaptionPurchase())
        return;
    QWidget* purchase = nullptr;
    if (WindowRegistry::instance().hasForm(kPurchaseForm)) {
        SaveGridRowToBuffer(1, m_grdAll->Row());
        // The purchase copies the lines through their shopping items: without them it would lose
        // lines without a word. A refusal has told itself; nothing is handed over.
        if (!mduShoppingListSave::StoreShoppingItems(*gProductDatabase, m_lessons))
            return;
        purchase = WindowRegistry::instance().openForm(kPurchaseForm);
    }
    if (!purchase)
        return;
    qint32 id = m_lists->GetIDByName(cboName()->currentText());
    if (id == -1)
        id = 0;
    QMetaObject::invokeMethod(purchase, "MakePurchase", Qt::DirectConnection, Q_ARG(qint32, id),
                              Q_ARG(QString, cboName()->currentText()));
}

void frmShoppingList::onRefreshClick()
{
    if (cboName()->ListIndex() < 0)
        return;
    if (!LeaveListCheck(QStringLiteral("Refreshing")))
        return;
    // The stored list is read again under its stored name: a name typed over it is given up with
    // the rest, or has just been stored with it.
    restoreShownEntry();
    RebuildListBuffer();
    RefreshCurrentTab();
    TakeListAsShown();
    SetEditButtonsEnabled(false);
}

// --- Clearing and refreshing ---------------------------------------------------------------------

void frmShoppingList::ClearFields(int iStart)
{
    if (iStart <= 1) {
        const QSignalBlocker block(cboName());
        cboName()->setCurrentIndex(-1);
        cboName()->setEditText(QString());
    }
    m_grdSelect->GridClear();
    m_grdAll->GridClear();
    m_rowLines[0].clear();
    m_rowLines[1].clear();
    grdUsageHistory()->Clear();
    if (!m_keepBufferOnClear)
        m_buffer.deleteAll();
    m_lessons.clear();
    // No line of the table was read from a stored list: it is empty now, or holds the lines of a
    // file just imported, which the household does not hold until the list is saved (so leaving
    // it asks, whatever is typed and typed back in it meanwhile).
    m_linesAsRead.emplace();
    m_shownIndex = -1;
    m_previousGridRow[0] = m_previousGridRow[1] = 0;
    SetCaptionName(QString());
}

void frmShoppingList::RefreshCurrentTab()
{
    const int tab = sstDetails()->currentIndex();
    m_loadState = 1;
    if (!m_startingUp)
        RunTriggerIfPending(2);
    switch (tab) {
    case 0:
        FillListGrid(0);
        RemoveListItemsFromPickupTree();
        ArrangeCurrentTab();
        break;
    case 1:
        FillListGrid(1);
        ShowStoredTotals();
        ArrangeCurrentTab();
        break;
    case 4:
        FillUsageHistory(ShownListID());
        ArrangeCurrentTab();
        break;
    default:
        frmRecordFrame::RefreshCurrentTab();
        break;
    }
    m_loadState = 2;
}

void frmShoppingList::RefreshItemTab()
{
    FillUsageHistory(ShownListID());
}

void frmShoppingList::onTabChanged(int tab)
{
    if (gBalloonToolTip)
        gBalloonToolTip->Destroy();
    if (!IsLoaded())
        return;
    // The line being edited on the tab left reaches the work table before another view of it
    // is filled.
    if (m_loadState == 2 && (m_lastTab == 0 || m_lastTab == 1)) {
        ctlEditGrid* grid = listGrid(m_lastTab);
        SaveGridRowToBuffer(m_lastTab, grid->Row());
    }
    m_lastTab = tab;
    if (tab == 0)
        RunTriggerIfPending(1);
    SetButtonsForTab();
    SetEditButtonsEnabled(m_recordChanged);
    RefreshCurrentTab();
}

// --- Closing -------------------------------------------------------------------------------------

void frmShoppingList::PrepareToClose()
{
    if (m_loadState != 2)
        return;
    // The cell being typed reaches its line, and the line the work table, before the question:
    // a line whose write changes the list is a change it asks about. A line whose name the list
    // cannot hold is not written (its write would say the refusal again before the question),
    // yet it is a change too; Yes says the refusal once, after the question, and stays.
    LeaveTypedCells();
    if (RefusalOfLinesToSave().isEmpty())
        SaveLastEditedRow();
    else
        LinesEdited();
}

void frmShoppingList::closeEvent(QCloseEvent* event)
{
    PrepareToClose();
    const bool cancel = !LeaveRecord(QString());
    if (!cancel) {
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "UpdateOpenedWindowItem", Qt::DirectConnection,
                                      Q_ARG(QString, windowTitle()), Q_ARG(int, 0));
        m_buffer.deleteAll();
    }
    // Without check boxes no node carries a tick: storing them would wipe the selection the
    // category and shop windows share.
    if (m_categoryBoxes)
        mduCartwise::SaveCheckedSelection(m_tvCategory);
    SettingsArray settings = WindowSettings();
    mduFormLib::SaveWindowPlacement(this, mduFormLib::UserSettingsPath(mduLib::WithIniExtension(FormName())), settings);
    if (cancel) {
        // The window stays as it was: ready for edits, its timer still running.
        m_loadState = 2;
        event->ignore();
        return;
    }
    m_loadState = 5;
    timTrigger()->stop();
    if (gBalloonToolTip)
        gBalloonToolTip->Destroy();
    event->accept();
}

} // namespace cw
