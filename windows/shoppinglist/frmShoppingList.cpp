#include "windows/shoppinglist/frmShoppingList.h"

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
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace cw {

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kOk = 1;

const QString kPurchaseForm = QStringLiteral("frmPurchase");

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

// The name box right of its label: the label is as wide as its caption needs in our font,
// which draws wider than the design's, and the box starts after it.
void fitNameRow(mduShoppingListLayout::PickupPanes& p, const QLabel* label)
{
    if (label)
        p.lblName.width = std::max(p.lblName.width, mduFormLib::PixelsToTwips(label->sizeHint().width()));
    const int shift = p.lblName.right() + 60 - p.cboName.left;
    if (shift > 0) {
        p.cboName.left += shift;
        p.cboName.width = std::max(0, p.cboName.width - shift);
    }
}

// Runs code with a flag set, restoring it afterwards.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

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
    m_grdSelect->SetupColHeaders(QStringList(BufferColumns()) << QString(), ListColumnHeaders());
    m_grdAll->SetupColHeaders(QStringList(BufferColumns()) << QString(), ListColumnHeaders());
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
}

void frmShoppingList::SetupUsageHistoryGrid()
{
    ctlEditGrid* grid = grdUsageHistory();
    grid->setBackColorFixed(kFixedColour);
    grid->setScrollBars(3);
    grid->setRows(50);
    grid->setCols(5);
    const int widths[5] = {400, 1000, 4850, 1050, 900};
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
    connect(cboName()->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        ConfirmTypedListName();
        setRecordPosition(cboName()->ListIndex() + 1);
    });
    connect(sclRecordMove(), &QScrollBar::valueChanged, this, &frmShoppingList::onRecordMoved);
    connect(sstDetails(), &QTabWidget::currentChanged, this, &frmShoppingList::onTabChanged);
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
        // The order comes from the user's settings file: only a column of the table is taken.
        QString order = mduLib::GetPropertyTail(QStringLiteral("Name Sorted Order"), WindowSettings()).trimmed();
        static const QRegularExpression column(
            QStringLiteral("^(ShoppingListID|Name|LastModified|Status)( +(asc|desc))?$"),
            QRegularExpression::CaseInsensitiveOption);
        if (!column.match(order).hasMatch())
            order = QStringLiteral("Name");
        m_nameListSql = mduLib::BuildSelectSql(QStringLiteral("ShoppingList"), QString(), QString(), order);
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
    SelectDefaultList();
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
    shops.FillList(m_grdSelect->GetComboCtl(ColShop), QStringLiteral("select * from Shop"), QStringLiteral("ShopID"),
                   QStringLiteral("Name"));
    units.FillList(m_grdAll->GetComboCtl(ColUnit), QStringLiteral("select * from QtyUnit"), QStringLiteral("QtyUnitID"),
                   QStringLiteral("Name"));
    shops.FillList(m_grdAll->GetComboCtl(ColShop), QStringLiteral("select * from Shop"), QStringLiteral("ShopID"),
                   QStringLiteral("Name"));
    categories.FillList(m_grdAll->GetComboCtl(ColCategory), QStringLiteral("select * from Category"),
                        QStringLiteral("CategoryID"), QStringLiteral("Name"));
    mduLib::ShowStatusMessage(QString());
}

void frmShoppingList::ApplyWindowSettings()
{
    const QString all = mduLib::GetProperty(QStringLiteral("Show All Shopping Items"), WindowSettings()).trimmed().toUpper();
    m_showAllShoppingItems = all == QLatin1String("Y") || all == QLatin1String("YES");
    const double seconds = mduLib::GetProperty(QStringLiteral("Type Ahead in Seconds"), WindowSettings()).toDouble();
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
}

bool frmShoppingList::LeaveListCheck(const QString& occasion)
{
    if (!m_recordChanged)
        return true;
    const QString shown = m_shownIndex >= 0 ? cboName()->itemText(m_shownIndex) : QString();
    const QString what = shown.isEmpty() ? QStringLiteral("the new Shopping List") : QStringLiteral("Shopping List ") + shown;
    const int answer = MduAppMsgBox::AskSaveBeforeClosing(what, occasion);
    if (answer == kNo) {
        SetListModified(false);
        return true;
    }
    if (answer != kYes) {
        ShowMessage(201);
        return false;
    }
    // The list being left is saved under its own name: the box may show the entry chosen.
    const int wanted = cboName()->ListIndex();
    const QString wantedText = cboName()->currentText();
    restoreShownEntry();
    const bool saved = CheckListName() && SaveAll();
    if (saved) {
        const QSignalBlocker block(cboName());
        cboName()->setCurrentIndex(wanted);
        if (wanted < 0)
            cboName()->setEditText(wantedText);
    }
    return saved;
}

void frmShoppingList::onListSelected()
{
    if (m_inSelection)
        return;
    FlagScope scope(m_inSelection);
    const int index = cboName()->ListIndex();
    if (index >= 0 && index == m_shownIndex) {
        setRecordPosition(index + 1);
        SetCaptionName(cboName()->currentText());
        return;
    }
    if (!LeaveListCheck(QStringLiteral("opening another list"))) {
        restoreShownEntry();
        return;
    }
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
    setRecordPosition(index + 1);
    SetButtonsForTab();
    RebuildListBuffer();
    SetCaptionName(cboName()->currentText());
    m_recordChanged = false;
    RefreshCurrentTab();
    SetEditButtonsEnabled(false);
}

void frmShoppingList::onRecordMoved(int value)
{
    if (m_inMove)
        return;
    FlagScope scope(m_inMove);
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
    const bool hasName = !cboName()->currentText().isEmpty();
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
    if (!IsLoaded() || cboName()->currentText().trimmed().isEmpty())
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
        mduShoppingListSave::StoreShoppingItems(*gProductDatabase);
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
    if (!cboName()->currentText().isEmpty() && m_recordChanged) {
        const int answer = MduAppMsgBox::AskSaveBeforeClosing(windowTitle(), QStringLiteral("Refreshing"));
        if (answer != kYes && answer != kNo)
            return;
        if (answer == kYes && !SaveAll())
            return;
    }
    m_recordChanged = false;
    RebuildListBuffer();
    RefreshCurrentTab();
    m_recordChanged = false;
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
    grdUsageHistory()->Clear();
    m_buffer.deleteAll();
    m_shownIndex = -1;
    m_previousGridRow[0] = m_previousGridRow[1] = 0;
    SetCaptionName(QString());
}

void frmShoppingList::RefreshCurrentTab()
{
    const int tab = sstDetails()->currentIndex();
    m_loadState = 1;
    RunTriggerIfPending(2);
    switch (tab) {
    case 0:
        FillListGrid(0);
        RemoveListItemsFromPickupTree();
        ArrangeCurrentTab();
        break;
    case 1:
        FillListGrid(1);
        RefreshTotals();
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

// --- The work table and the grids ----------------------------------------------------------------

void frmShoppingList::SetListModified(bool modified)
{
    m_recordChanged = m_loadState == 2 && modified;
}

void frmShoppingList::RebuildListBuffer()
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    ShowMessage(107);
    const qint32 id = m_lists->GetIDByName(cboName()->currentText());
    if (id >= 0) {
        m_buffer.rebuildFromList(id);
        ShowNotes(id);
        FillUsageHistory(id);
    }
    mduLib::ShowStatusMessage(QString());
    m_loadState = state == 1 ? 1 : 2;
}

void frmShoppingList::ShowNotes(qint32 listID)
{
    if (m_lists->ExecuteSQL(QStringLiteral("select * from ShoppingList where ShoppingListID=%1").arg(listID)))
        rtbNotes()->setTextRTF(m_lists->GetNotes());
}

QString frmShoppingList::PickupCategory() const
{
    const QTreeWidgetItem* node = m_tvProducts->currentItem();
    if (!node)
        return QString();
    return node->parent() ? node->parent()->text(0) : node->text(0);
}

void frmShoppingList::FillListGrid(int iGrid, const QString& orderBy)
{
    ctlEditGrid* grid = listGrid(iGrid);
    if (!grid)
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    std::optional<QString> category;
    if (iGrid == 0 && mduLib::GetProperty(QStringLiteral("Show Pickup Category"), WindowSettings()) != QLatin1String("All"))
        category = PickupCategory();
    const QList<QStringList> rows = m_buffer.lines(category, orderBy);
    grid->GridClear();
    if (grid->Rows() < rows.size() + 2)
        grid->setRows(int(rows.size()) + 20);
    for (int r = 0; r < rows.size(); ++r) {
        grid->setTextMatrix(r + 1, ColNo, QString::number(r + 1));
        for (int c = ColItem; c <= ColStatus; ++c)
            grid->setTextMatrix(r + 1, c, rows[r].value(c));
    }
    if (iGrid == 1) {
        // Struck lines are struck in the full list; any other status reads as a normal line. A
        // long list takes a moment: the status line says so and the pointer is busy meanwhile.
        mduLib::ShowStatusMessage(QStringLiteral("Refreshing List ..."));
        {
            const mduLib::BusyPointer busy;
            for (int r = 1; r < grid->Rows(); ++r) {
                grid->setRow(r);
                const bool struck = grid->TextMatrix(r, ColStatus) == QLatin1String("S");
                if (r <= rows.size() && !struck)
                    grid->setTextMatrix(r, ColStatus, QStringLiteral("N"));
                grid->SetRowStrikeThrough(struck);
            }
        }
        mduLib::ShowStatusMessage(QString());
    }
    m_rowLines[iGrid].clear();
    for (int r = 0; r < rows.size(); ++r)
        m_rowLines[iGrid].insert(r + 1, {rows[r].value(ColItem).trimmed(), rows[r].value(ColShop)});
    const int last = grid->LastEditRow();
    grid->setRow(last < grid->Rows() - 1 ? last + 1 : last);
    grid->setCol(ColItem);
    grid->setTopRow(1);
    grid->SetLastEditRow();
    m_previousGridRow[iGrid] = grid->Row();
    grid->SetEditableRow(true);
    m_loadState = state;
}

void frmShoppingList::CompleteGridLine(int iGrid, int row, bool categoryKnown, bool setTexts)
{
    ctlEditGrid* grid = listGrid(iGrid);
    if (!grid || row < 1)
        return;
    for (int c : {ColShop, ColQty, ColNormal, ColSpecial, ColUnit, ColStatus}) {
        const QString text = grid->TextMatrix(row, c);
        // A blank unit is the catalogue's unit of the item (Apples by the kg) before the
        // household's default unit, which only stands in for an item the catalogue lacks.
        const QString known = c == ColUnit && text.isEmpty()
                                  ? mduShoppingCatalogue::LookUpItemUnit(*gProductDatabase,
                                                                         grid->TextMatrix(row, ColItem).trimmed())
                                  : text;
        const QString value = DefaultCellValue(c, known, m_lineDefaults);
        if (!setTexts || value != text)
            grid->setTextMatrix(row, c, value);
    }
    clsCategory categories;
    categories.SetDatabase(gProductDatabase);
    QString category = grid->TextMatrix(row, ColCategory);
    if (iGrid == 0 || (!categoryKnown && categories.GetIDByName(category) == -1)) {
        category.clear();
        try {
            auto rs = gProductDatabase->OpenRecordSetOrThrow(
                QStringLiteral("select Category.Name from Product inner join Category on Product.CategoryID = "
                               "Category.CategoryID where Product.Name=") +
                mduLib::SqlTextLiteral(grid->TextMatrix(row, ColItem).trimmed()));
            if (!rs->IsEOF())
                category = rs->Field(0).toString();
        } catch (const DataError&) {
            category.clear();
        }
    }
    if (iGrid == 1 && category.isEmpty() && row > 1)
        category = grid->TextMatrix(row - 1, ColCategory);
    if (iGrid == 1 && category.isEmpty())
        category = categories.GetNameByID(1);
    grid->setTextMatrix(row, ColCategory, category);
}

void frmShoppingList::NoteLineWritten(int iGrid, int row, const QStringList& cells, bool changed, bool setTexts)
{
    ctlEditGrid* grid = listGrid(iGrid);
    const ShownLine line{cells.at(ColItem), cells.at(ColShop)};
    // A line whose item or shop was typed over stands for the new line only: the row of the line
    // it showed before leaves the work table, unless another line of the grid still shows it.
    // The item's lines at other shops are other lines and stay.
    const ShownLine previous = m_rowLines[iGrid].value(row);
    m_rowLines[iGrid].insert(row, line);
    auto same = [](const ShownLine& a, const ShownLine& b) {
        return a.item.compare(b.item, Qt::CaseInsensitive) == 0 && a.shop.compare(b.shop, Qt::CaseInsensitive) == 0;
    };
    if (!previous.item.isEmpty() && !same(previous, line)) {
        bool shownElsewhere = false;
        for (auto it = m_rowLines[iGrid].cbegin(); it != m_rowLines[iGrid].cend(); ++it)
            shownElsewhere = shownElsewhere || (it.key() != row && same(it.value(), previous));
        if (!shownElsewhere)
            m_buffer.deleteLine(previous.item, previous.shop);
    }
    for (int c : {ColItem, ColQty, ColNormal, ColSpecial})
        if (!setTexts || grid->TextMatrix(row, c) != cells.at(c))
            grid->setTextMatrix(row, c, cells.at(c));
    if (changed && m_loadState == 2) {
        SetListModified(true);
        SetEditButtonsEnabled(true);
    }
}

bool frmShoppingList::SaveGridRowToBuffer(int iGrid, int row)
{
    ctlEditGrid* grid = listGrid(iGrid);
    if (!grid || row < 1 || row >= grid->Rows())
        return true;
    QStringList cells;
    for (int c = 0; c < ListColumnCount; ++c)
        cells.append(grid->TextMatrix(row, c));
    const QString item = cells.at(ColItem).trimmed();
    if (item.isEmpty())
        return true;
    const ShoppingListBuffer::WriteResult result = m_buffer.writeLine(cells, GetFormCaption());
    switch (result.outcome) {
    case ShoppingListBuffer::WriteOutcome::Written:
        NoteLineWritten(iGrid, row, cells, result.changed);
        return true;
    case ShoppingListBuffer::WriteOutcome::Skipped:
        return true;
    default:
        // Refused or failed: the work table holds what it held, the grid line what was typed.
        return false;
    }
}

bool frmShoppingList::SaveLastEditedRow()
{
    const int tab = sstDetails()->currentIndex();
    if (tab != 0 && tab != 1)
        return true;
    ctlEditGrid* grid = listGrid(tab);
    // The line being edited may lie inside the block as well as at its end: both are written.
    const int current = grid->Row();
    const int last = grid->LastEditRow();
    bool written = true;
    if (current >= 1 && current != last)
        written = SaveGridRowToBuffer(tab, current);
    return SaveGridRowToBuffer(tab, last) && written;
}

void frmShoppingList::onGridRowColChange(int iGrid)
{
    if (m_loadState != 2)
        return;
    ctlEditGrid* grid = listGrid(iGrid);
    const int p = m_previousGridRow[iGrid];
    const int r = grid->Row();
    const int lastEdit = grid->LastEditRow();
    const QString item = p >= 1 && p < grid->Rows() ? grid->TextMatrix(p, ColItem).trimmed() : QString();
    if (iGrid == 1 && !item.isEmpty() && !m_buffer.ValidateItemName(item, GetFormCaption()))
        return;
    if (!item.isEmpty() && r <= lastEdit + 1 && p >= 1 && grid->RowSel() != p)
        CompleteGridLine(iGrid, p);
    if (p > 0 && p < grid->Rows() && !item.isEmpty() && grid->RowSel() != p) {
        SaveGridRowToBuffer(iGrid, p);
        RefreshTotals();
        if (iGrid == 1) {
            QString sItem = grid->TextMatrix(p, ColItem);
            QString sCategory = grid->TextMatrix(p, ColCategory);
            QString sQty = grid->TextMatrix(p, ColQty);
            QString sUnit = grid->TextMatrix(p, ColUnit);
            mduShoppingCatalogue::EnsureCatalogueProduct(*gProductDatabase, sItem, sCategory, sQty, sUnit);
        }
        RemovePickupNode(item);
    }
    m_previousGridRow[iGrid] = grid->RowSel();
    grid->SetEditableRow(!grid->TextMatrix(grid->RowSel(), ColItem).isEmpty() || r == lastEdit + 1);
}

bool frmShoppingList::CheckTypedLine(const QString& sName)
{
    ctlEditGrid* grid = m_grdAll;
    const int r = grid->Row();
    if (r < 1 || r >= grid->Rows())
        return false;
    const QString name = sName.trimmed();
    if (name.isEmpty() || !m_buffer.ValidateItemName(name, GetFormCaption())) {
        grid->ClearRow(r);
        return false;
    }
    CompleteGridLine(1, r);
    // The cell holds the price as the locale's money text ("$2.50", "2,50 €"): read in the locale,
    // so that only a line without a price takes the last one paid at its shop.
    QString price = grid->TextMatrix(r, ColNormal);
    if (mduLib::MoneyTextToDouble(price) == 0) {
        const double last = mduShoppingCatalogue::GetLastNormalPrice(*gProductDatabase, name, grid->TextMatrix(r, ColShop));
        grid->setTextMatrix(r, ColNormal, mduLib::FormatCurrencyText(last));
    }
    // A unit or category the user typed stays; the catalogue, the line above and the list's
    // first entry fill only what is blank.
    struct Fill {
        int col;
        QString (*lookUp)(clsDatabase&, const QString&);
    };
    for (const Fill& f : {Fill{ColUnit, &mduShoppingCatalogue::LookUpItemUnit},
                          Fill{ColCategory, &mduShoppingCatalogue::LookUpItemCategory}}) {
        QString value = grid->TextMatrix(r, f.col).trimmed();
        if (!value.isEmpty() && value != QLatin1String("zzzUnknown"))
            continue;
        value = f.lookUp(*gProductDatabase, name);
        if (value.isEmpty() && r > 1)
            value = grid->TextMatrix(r - 1, f.col);
        if (value.isEmpty())
            value = grid->SetCellDefault(f.col);
        grid->setTextMatrix(r, f.col, value);
    }
    return true;
}

void frmShoppingList::onFullListLostFocus()
{
    // A closing window has emptied the work table already; the focus leaving with it writes nothing.
    if (m_loadState >= 5)
        return;
    ctlEditGrid* grid = m_grdAll;
    const int r = grid->Row();
    const QString item = r >= 1 && r < grid->Rows() ? grid->TextMatrix(r, ColItem) : QString();
    if (item.trimmed().isEmpty() || r > grid->LastEditRow() + 1)
        return;
    if (!CheckTypedLine(item))
        return;
    QString sItem = grid->TextMatrix(r, ColItem);
    QString sCategory = grid->TextMatrix(r, ColCategory);
    QString sQty = grid->TextMatrix(r, ColQty);
    QString sUnit = grid->TextMatrix(r, ColUnit);
    mduShoppingCatalogue::EnsureCatalogueProduct(*gProductDatabase, sItem, sCategory, sQty, sUnit);
    SaveLastEditedRow();
    RefreshTotals();
}

bool frmShoppingList::ToggleStrikeThrough(ctlEditGrid* grid)
{
    const int r = grid->Row();
    if ((grid->Col() != 0 && grid->Col() != ColItem) || r < 1 || r > grid->LastEditRow())
        return false;
    const bool struck = grid->TextMatrix(r, ColStatus) != QLatin1String("S");
    grid->setTextMatrix(r, ColStatus, struck ? QStringLiteral("S") : QStringLiteral("N"));
    grid->SetRowStrikeThrough(struck);
    return true;
}

void frmShoppingList::onListKey(int iGrid, int& keyCode, int& shift)
{
    Q_UNUSED(shift);
    SetEditButtonsEnabled(true);
    ctlEditGrid* grid = listGrid(iGrid);
    if (keyCode == 46) {
        keyCode = 0;
        DeleteGridLines(iGrid);
        FillListGrid(iGrid);
        if (iGrid == 1)
            RefreshTotals();
    } else if (keyCode == 32 && iGrid == 1 && !grid->isEditing()) {
        if (ToggleStrikeThrough(grid))
            SaveGridRowToBuffer(1, grid->Row());
    }
}

void frmShoppingList::onFullListMouseDown(int button, int shift)
{
    SetEditButtonsEnabled(true);
    if (button == 2) {
        ShowControlPopup(QStringLiteral("grdShoppingListAll"));
        return;
    }
    m_strikeAnchor = 0;
    if (shift != 2 || m_grdAll->TextMatrix(m_grdAll->Row(), ColItem).isEmpty())
        return;
    m_grdAll->setCol(0);
    if (ToggleStrikeThrough(m_grdAll)) {
        SaveGridRowToBuffer(1, m_grdAll->Row());
        RefreshTotals();
    }
    m_strikeAnchor = m_grdAll->Row();
}

void frmShoppingList::onFullListMouseUp(int button, int shift)
{
    Q_UNUSED(button);
    if (shift != 2) {
        m_grdAll->setRow(m_grdAll->RowSel());
        return;
    }
    // Ctrl held while dragging: every further line of the drag is switched as the first was.
    const int c = m_strikeAnchor;
    const int end = m_grdAll->RowSel();
    m_strikeAnchor = 0;
    if (c < 1 || end == c)
        return;
    const int step = end > c ? 1 : -1;
    for (int d = c + step; d != end + step; d += step) {
        if (m_grdAll->TextMatrix(d, ColItem).trimmed().isEmpty())
            continue;
        m_grdAll->setRow(d);
        m_grdAll->setCol(0);
        if (ToggleStrikeThrough(m_grdAll))
            SaveGridRowToBuffer(1, d);
    }
    m_previousGridRow[1] = m_grdAll->Row();
    RefreshTotals();
}

void frmShoppingList::DeleteGridLines(int iGrid)
{
    ctlEditGrid* grid = listGrid(iGrid);
    QList<int> struck;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, ColStatus) == QLatin1String("S") && !grid->TextMatrix(r, ColItem).trimmed().isEmpty())
            struck.append(r);
    QList<int> doomed;
    if (struck.size() > 1) {
        if (!MduAppMsgBox::AskDeleteMarkedRows(GetFormCaption(), struck.size())) {
            grid->SetFocus();
            return;
        }
        doomed = struck;
    } else {
        const int r = grid->RowSel();
        const QString item = grid->TextMatrix(r, ColItem).trimmed();
        if (r < 1 || item.isEmpty())
            return;
        if (!MduAppMsgBox::AskDeleteRow(item, grid->TextMatrix(r, ColCategory), r))
            return;
        doomed = {r};
    }
    // A failed delete shows its own error box; the caller refills the grid from the work table,
    // so the line stays in view.
    for (int r : doomed)
        RemoveBufferLine(grid, r);
    ShowMessage(105);
    SetListModified(true);
    SetEditButtonsEnabled(true);
    RefreshTotals();
}

void frmShoppingList::FillUsageHistory(qint32 listID)
{
    ctlEditGrid* grid = grdUsageHistory();
    const QStringList headers = {QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("Description"),
                                 QStringLiteral("Total Amount"), QStringLiteral("Total Items"), QString()};
    if (listID < 0) {
        grid->Clear();
        for (int c = 0; c < 5; ++c)
            grid->setTextMatrix(0, c, headers[c]);
        mduFormLib::FitColumnsToHeadings(grid, 3);
        return;
    }
    const QStringList columns = {QString(), QStringLiteral("PurchaseDate"), QStringLiteral("Description"),
                                 QStringLiteral("TotalAmount"), QStringLiteral("TotalItem"), QString()};
    m_lists->TableObject().FillGridSeveralCol(grid, QStringLiteral("select * from Purchase where ShoppingListID=%1").arg(listID),
                                              QStringLiteral("PurchaseID"), columns, headers, true);
    mduFormLib::FitColumnsToHeadings(grid, 3);
    grid->setTopRow(1);
}

void frmShoppingList::RefreshTotals()
{
    RefreshTotalsFrom(1);
}

void frmShoppingList::RefreshTotalsFrom(int firstRow)
{
    // The amount is the work table's, normal prices of every line; the Total column shows each
    // line at its special price where it has one.
    double amount = 0;
    try {
        auto rs = gProductDatabase->OpenRecordSetOrThrow(QStringLiteral("select Sum(Qty * Normal) from ShoppingListBuffer"));
        if (!rs->IsEOF())
            amount = rs->Field(0).toDouble();
    } catch (const DataError&) {
        amount = 0;
    }
    const int last = m_grdAll->LastEditRow();
    int count = 0;
    for (int r = 1; r <= last; ++r) {
        if (m_grdAll->TextMatrix(r, ColItem).trimmed().isEmpty()) {
            for (int c = 1; c < m_grdAll->Cols(); ++c)
                m_grdAll->setTextMatrix(r, c, QString());
            continue;
        }
        if (r >= firstRow)
            SetLineTotal(r);
        ++count;
    }
    ShowTotals(count, amount);
    ShowBudgetFigure(QString());
}

void frmShoppingList::SetLineTotal(int row)
{
    m_grdAll->setTextMatrix(row, ColTotal,
                            mduLib::FormatCurrencyText(mduShoppingListTotals::LineTotal(
                                m_grdAll->TextMatrix(row, ColQty), m_grdAll->TextMatrix(row, ColNormal),
                                m_grdAll->TextMatrix(row, ColSpecial))));
}

void frmShoppingList::ShowTotals(int itemCount, double amount)
{
    // The design padded the count to a column of a fixed-width font; ours is proportional.
    m_lblTotals[0]->setText(QStringLiteral("Total Item: ") + QString::number(itemCount) +
                            QStringLiteral("    Total Amount:  "));
    m_lblTotals[0]->adjustSize();
    const QRect r = TwipsRect(m_lblTotals[0]);
    const int width = mduFormLib::PixelsToTwips(m_lblTotals[0]->width());
    PlaceTwips(m_lblTotals[0], r.left(), r.top(), width, r.height());
    const QRect a = TwipsRect(m_lblTotals[1]);
    PlaceTwips(m_lblTotals[1], r.left() + width, a.top(), a.width(), a.height());
    m_lblTotals[1]->setText(mduLib::FormatMoney(amount));
    m_amount = amount;
}

void frmShoppingList::PlaceBudgetLabels()
{
    // The figures stand where the design puts them; each caption ends just before its figure and
    // is as wide as our font needs, which is wider than the design's.
    for (int i = 0; i < 4; ++i) {
        const QRect r = TwipsRect(m_lbBudget[i]);
        const int need = mduFormLib::PixelsToTwips(m_lbBudget[i]->sizeHint().width()) + 30;
        if (i % 2 == 1) {
            PlaceTwips(m_lbBudget[i], m_budgetLeft[i], r.top(), std::max(need, 900), r.height());
        } else {
            const int right = m_budgetLeft[i + 1] - 60;
            PlaceTwips(m_lbBudget[i], std::max(0, right - need), r.top(), std::min(need, right), r.height());
        }
    }
}

void frmShoppingList::OpenBudgetWindow()
{
    const QString caption = m_lbBudget[0]->text();
    const QString period = caption.left(caption.indexOf(QStringLiteral(" Budget:")));
    if (QWidget* budget = WindowRegistry::instance().openForm(QStringLiteral("frmBudget")))
        QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection, Q_ARG(QString, period),
                                  Q_ARG(QString, m_budgetLine));
}

void frmShoppingList::ShowBudgetFigure(const QString& periodType)
{
    const QString period =
        periodType.isEmpty() ? mduShoppingListTotals::PeriodTypeFromListName(cboName()->currentText()) : periodType;
    m_lbBudget[0]->setText(period + QStringLiteral(" Budget:"));
    std::optional<mduShoppingListTotals::Budget> budget;
    if (gLedgerDatabase)
        budget = mduShoppingListTotals::ReadBudget(*gLedgerDatabase, period,
                                                   mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc")),
                                                   today());
    // No budget line for the period is a budget of nothing, never the figures of the last one.
    m_budgetLine = budget ? budget->lineName : QString();
    m_budgetAmount = budget ? budget->amount : 0;
    m_lbBudget[1]->setText(mduLib::FormatMoney(m_budgetAmount));
    const double difference = m_budgetAmount - m_amount;
    QPalette palette = m_lbBudget[3]->palette();
    palette.setColor(QPalette::WindowText, difference > 0 ? QColor(0, 0xC0, 0) : QColor(Qt::red));
    m_lbBudget[3]->setPalette(palette);
    m_lbBudget[2]->setText(difference > 0 ? QStringLiteral("Saving As") : QStringLiteral("Over Spending"));
    m_lbBudget[3]->setText(mduLib::FormatMoney(difference));
    PlaceBudgetLabels();
}

// --- Saving, naming, deleting --------------------------------------------------------------------

bool frmShoppingList::CheckListName()
{
    if (!m_lists->TableObject().IsValidString(cboName()->currentText(), 50, QStringLiteral("Name"), false)) {
        cboName()->setFocus();
        return false;
    }
    return true;
}

bool frmShoppingList::ConfirmAndSaveList()
{
    if (MduAppMsgBox::AskRecordAction(windowTitle(), cmdSave()->text().mid(1)) != kOk)
        return true;
    if (!CheckListName())
        return false;
    SaveAll();
    WriteBackupFile();
    return true;
}

void frmShoppingList::WriteBackupFile()
{
    if (gShoppingListFolder.isEmpty())
        return;
    QDir().mkpath(gShoppingListFolder + QStringLiteral("backup"));
    const QString path = mduShoppingListSave::BackupFilePath(gShoppingListFolder, QDateTime::currentDateTime());
    QList<QStringList> rows = m_buffer.lines();
    mduShoppingListFile::WriteShoppingListFile(path, rows, 0);
}

bool frmShoppingList::SaveAll()
{
    // A line that could not reach the work table would be left out of the list: nothing is saved.
    const bool linesWritten = SaveLastEditedRow();
    const QString name = cboName()->currentText();
    mduShoppingListSave::SaveResult result;
    if (linesWritten)
        result = mduShoppingListSave::SaveList(*gProductDatabase, {name, rtbNotes()->TextRTF()});
    if (!result.saved) {
        // The list and the user's lines stay as they are, still marked as changed.
        ShowMessage(103);
        return false;
    }
    m_recordChanged = false;
    SetEditButtonsEnabled(false);
    if (mduFormLib::SelectListItemByText(cboName()) < 0) {
        FlagScope scope(m_inSelection);
        const QSignalBlocker block(cboName());
        cboName()->AddItem(name);
        const int index = cboName()->count() - 1;
        cboName()->setItemData(index, result.listID);
        cboName()->setCurrentIndex(index);
    }
    m_shownIndex = cboName()->ListIndex();
    if (m_loadState == 4)
        m_loadState = 2;
    setRecordPosition(m_shownIndex + 1);
    SetButtonsForTab();
    QString status = Message(102);
    if (!result.notStored.isEmpty()) {
        QStringList names;
        for (const mduShoppingListSave::UnstoredLine& line : result.notStored)
            names.append(line.shop.isEmpty() ? line.item : line.item + QStringLiteral(" (") + line.shop + u')');
        status += QStringLiteral(" Not stored (unknown product or shop): ") + names.join(QStringLiteral(", "));
    }
    mduLib::ShowStatusMessage(status);
    return true;
}

void frmShoppingList::ConfirmTypedListName()
{
    const QString text = cboName()->currentText().trimmed();
    if (text != cboName()->currentText()) {
        const QSignalBlocker block(cboName());
        cboName()->setEditText(text);
    }
    if (text.isEmpty())
        return;
    for (int i = 0; i < cboName()->count(); ++i) {
        if (cboName()->itemText(i).trimmed() == text) {
            if (i != m_shownIndex || cboName()->ListIndex() != i)
                selectEntry(i);
            return;
        }
    }
    const qint32 stored = m_lists->GetIDByName(text);
    if (stored != -1 && m_loadState != 4) {
        cboName()->AddItem(text);
        const int index = cboName()->count() - 1;
        cboName()->setItemData(index, stored);
        SetRecordCount(cboName()->count());
        selectEntry(index);
        return;
    }
    if (cmdSave()->text() == mduConstant::CaptionAdd())
        return;
    ShowMessage(104);
    const int position = sclRecordMove()->value();
    int answer;
    if (position <= 0 || m_shownIndex < 0) {
        answer = MduAppMsgBox::AskAddNewRecord(text);
    } else {
        const QString oldName = cboName()->itemText(m_shownIndex);
        answer = MduAppMsgBox::AskRename(oldName, text);
        if (answer == kYes && mduShoppingListSave::RenameList(*gProductDatabase, cboName()->ItemData(m_shownIndex), text)) {
            const QSignalBlocker block(cboName());
            cboName()->setItemText(m_shownIndex, text);
            cboName()->setCurrentIndex(m_shownIndex);
            cboName()->setEditText(text);
        }
    }
    if (answer == kYes) {
        if (CheckListName() && (position <= 0 || m_shownIndex < 0))
            SaveAll();
    } else if (answer == kNo) {
        if (m_shownIndex >= 0) {
            // The list shown keeps its name and its lines; only the typed name is dropped.
            restoreShownEntry();
        } else {
            ClearAllFields(1);
            RefreshTotals();
        }
    } else {
        cboName()->setSelStart(0);
        cboName()->setSelLength(int(cboName()->currentText().size()));
        cboName()->setFocus();
    }
    SetCaptionName(cboName()->currentText());
}

void frmShoppingList::DeleteCurrentList()
{
    const qint32 id = m_lists->GetIDByName(cboName()->currentText());
    if (MduAppMsgBox::AskRecordAction(windowTitle(), cmdDelete()->text().mid(1)) != kOk)
        return;
    if (id == -1) {
        if (m_buffer.deleteAll()) {
            m_recordChanged = false;
            RefreshCurrentTab();
            ShowMessage(109);
        } else {
            MduAppMsgBox::ShowError(std::nullopt, windowTitle(), Message(106));
        }
        return;
    }
    if (!mduShoppingListSave::DeleteList(*gProductDatabase, id)) {
        MduAppMsgBox::ShowError(std::nullopt, windowTitle(), Message(106));
        return;
    }
    m_recordChanged = false;
    const int removed = m_shownIndex;
    {
        FlagScope scope(m_inSelection);
        const QSignalBlocker block(cboName());
        if (removed >= 0)
            cboName()->removeItem(removed);
        ClearAllFields(1);
    }
    SetEditButtonsEnabled(false);
    SetRecordCount(cboName()->count());
    const int next = qMin(removed, cboName()->count() - 1);
    if (next >= 0)
        selectEntry(next);
    else
        setRecordPosition(0);
    ShowMessage(105);
    RefreshCurrentTab();
}

// --- Other windows -------------------------------------------------------------------------------

bool frmShoppingList::Prepare(qint32 lkey)
{
    if (QWidget* host = mduFormLib::PlacedWindow(this))
        host->show();
    show();
    Load();
    RunTriggerIfPending(1);
    int index = -1;
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->ItemData(i) == lkey)
            index = i;
    if (index < 0)
        return ShownListID() == lkey && lkey >= 0;
    if (index == m_shownIndex)
        return true;
    selectEntry(index);
    return m_shownIndex == index;
}

void frmShoppingList::Repick(const QString& sListName, bool iUnconfirmed)
{
    m_loadState = 1;
    RunTriggerIfPending(1);
    m_loadState = 1;
    ShowMessage(107);
    bool replace = iUnconfirmed || m_buffer.countRows() == 0;
    if (!replace)
        replace = !MduAppMsgBox::AskMergeList(cboName()->currentText());
    m_buffer.repick(replace);
    SetButtonsForTab();
    {
        const QSignalBlocker block(cboName());
        cboName()->setEditText(sListName);
        const int found = mduFormLib::SelectListItemByText(cboName());
        m_shownIndex = found;
    }
    setRecordPosition(m_shownIndex + 1);
    SetCaptionName(sListName);
    RefreshCurrentTab();
    m_loadState = 2;
}

// --- Layout --------------------------------------------------------------------------------------

void frmShoppingList::SizeTab(int tab)
{
    using namespace mduShoppingListLayout;
    const QRect sst = TwipsRect(sstDetails());
    const Box details{sst.left(), sst.top(), sst.width(), sst.height()};
    auto place = [this](QWidget* w, const Box& b) { PlaceTwips(w, b.left, b.top, b.width, b.height); };
    if (tab == 0) {
        ArrangePickupPanes(m_pickup, details);
        placePickupPanes();
    } else if (tab == 1) {
        const FullListPanes p = SizeFullListTab(details);
        place(m_grdAll, p.grid);
        m_grdAll->setColWidth(ColItem, p.gridColumn1);
        m_grdAll->SetGridSize();
        for (int i = 0; i < 4; ++i)
            m_budgetLeft[i] = p.budgetLeft[i];
        PlaceBudgetLabels();
    } else if (tab == 4) {
        const Box b = UsageGridBox(details);
        place(grdUsageHistory(), b);
        grdUsageHistory()->setColWidth(2, UsageGridColumn2(b.width));
        grdUsageHistory()->SetGridSize();
    }
}

void frmShoppingList::placePickupPanes()
{
    using namespace mduShoppingListLayout;
    auto place = [this](QWidget* w, const Box& b) { PlaceTwips(w, b.left, b.top, b.width, b.height); };
    auto* label = findChild<QLabel*>(QStringLiteral("lblName"));
    fitNameRow(m_pickup, label);
    place(m_tvCategory, m_pickup.category);
    place(m_tvProducts, m_pickup.products);
    place(m_grdSelect, m_pickup.grid);
    m_grdSelect->setColWidth(ColItem, m_pickup.gridColumn1);
    m_grdSelect->SetGridSize();
    if (label)
        place(label, m_pickup.lblName);
    place(cboName(), m_pickup.cboName);
    const Box split[2] = {m_pickup.split0, m_pickup.split1};
    for (int i = 0; i < 2; ++i) {
        place(m_splitImage[i], split[i]);
        if (!m_splitBar[i]->isVisible())
            place(m_splitBar[i], split[i]);
    }
}

void frmShoppingList::ApplySplitter(int index)
{
    if (index < 0 || index > 1)
        return;
    const QRect bar = TwipsRect(m_splitBar[index]);
    m_splitBar[index]->hide();
    QWidget* placed = mduFormLib::PlacedWindow(this);
    if (index == 0) {
        mduShoppingListLayout::ApplySplitter0(m_pickup, bar.left(), mduFormLib::PixelsToTwips(width()),
                                              mduFormLib::PixelsToTwips(placed->width()));
    } else {
        mduShoppingListLayout::ApplySplitter1(m_pickup, bar.top(), mduFormLib::PixelsToTwips(height()));
    }
    placePickupPanes();
}

void frmShoppingList::SplitPickupPanes(int splitter0Left, int splitter1Top)
{
    const QRect bar0 = TwipsRect(m_splitBar[0]);
    PlaceTwips(m_splitBar[0], splitter0Left, bar0.top(), bar0.width(), bar0.height());
    ApplySplitter(0);
    const QRect bar1 = TwipsRect(m_splitBar[1]);
    PlaceTwips(m_splitBar[1], bar1.left(), splitter1Top, bar1.width(), bar1.height());
    ApplySplitter(1);
}

// The image of a splitter stays where it is while its bar follows the pointer: hidden, it would
// lose the pointer's moves and its release, which belong to the widget pressed.
bool frmShoppingList::splitterEvent(int index, QEvent* event)
{
    QWidget* bar = m_splitBar[index];
    const QRect image = TwipsRect(m_splitImage[index]);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        PlaceTwips(bar, image.left(), image.top(), image.width(), image.height());
        bar->show();
        bar->raise();
        return true;
    case QEvent::MouseMove: {
        if (!bar->isVisible())
            return true;
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        const QRect r = TwipsRect(bar);
        if (index == 0)
            PlaceTwips(bar, image.left() + mduFormLib::PixelsToTwips(qRound(at.x())), r.top(), r.width(), r.height());
        else
            PlaceTwips(bar, r.left(), image.top() + mduFormLib::PixelsToTwips(qRound(at.y())), r.width(), r.height());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (bar->isVisible())
            ApplySplitter(index);
        return true;
    default: return false;
    }
}

// --- Closing -------------------------------------------------------------------------------------

void frmShoppingList::closeEvent(QCloseEvent* event)
{
    if (m_loadState == 2)
        SaveLastEditedRow();
    bool cancel = false;
    if (m_recordChanged) {
        const int answer = MduAppMsgBox::AskSaveBeforeClosing(QStringLiteral("Shopping List"), QString());
        if (answer == kYes) {
            // A name that fails its check or a save that fails keeps the window and its lines.
            cancel = !CheckListName() || !SaveAll();
        } else if (answer == kNo) {
            m_recordChanged = false;
            ShowMessage(103);
        } else {
            cancel = true;
            ShowMessage(201);
        }
    }
    if (!cancel) {
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "UpdateOpenedWindowItem", Qt::DirectConnection,
                                      Q_ARG(QString, windowTitle()), Q_ARG(int, 0));
        m_buffer.deleteAll();
    }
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

// --- Lists by purchase period --------------------------------------------------------------------

void frmShoppingList::GenerateShoppingListByPurchaseDays()
{
    if (!gProductDatabase)
        return;
    const QList<mduPurchasePeriods::DueProduct> due = mduPurchasePeriods::DueProducts(*gProductDatabase, today());
    if (due.isEmpty()) {
        mduLib::ShowStatusMessage(QStringLiteral("No cartwise items need to be purchased."));
        return;
    }
    ctlEditGrid* grid = m_grdAll;
    // The lines are filled with the grid's change handling quiet and written to the work table in
    // one transaction: written one at a time, each with its own commit and the totals read again
    // after it, 3 803 lines of a large household took five and a half minutes.
    QList<QStringList> lines;
    const int first = grid->LastEditRow() + 1;
    {
        // Filling the grid is the long part, and the part that can stop: nothing is written yet,
        // so Cancel only empties the rows it filled. The lines then go to the work table in one
        // transaction that is not interrupted.
        const auto task = progress().start({.title = QStringLiteral("Generate Shopping List"),
                                            .label = QStringLiteral("Adding the items due to be bought..."),
                                            .total = int(due.size()),
                                            .cancellable = true});
        const qint16 state = m_loadState;
        m_loadState = 1;
        // The grid grows by 5 whenever a new line comes within 5 rows of its end.
        const int rowsBefore = grid->Rows();
        int rowCount = rowsBefore;
        for (int row = first; row < first + int(due.size()); ++row)
            if (row + 5 >= rowCount)
                rowCount += 5;
        if (rowCount != grid->Rows())
            grid->setRows(rowCount);
        int row = first;
        for (const mduPurchasePeriods::DueProduct& p : due) {
            if (!task->step(row - first)) {
                for (int r = first; r < row; ++r)
                    grid->ClearRow(r);
                grid->setRows(rowsBefore);
                m_loadState = state;
                mduLib::ShowStatusMessage(QStringLiteral("The shopping list was not generated: cancelled."));
                return;
            }
            grid->setTextMatrix(row, ColItem, p.name);
            grid->setTextMatrix(row, ColQty, vb::CStr(p.qty));
            grid->setTextMatrix(row, ColUnit, p.unit);
            grid->setTextMatrix(row, ColNormal, vb::CStr(p.normalPrice));
            grid->setTextMatrix(row, ColCategory, p.category);
            CompleteGridLine(1, row, !p.category.isEmpty(), true);
            ++row;
        }
        // Numbers the new lines too, so each goes to the work table with its number.
        grid->LastEditRow();
        for (int r = first; r < row; ++r) {
            QStringList cells;
            for (int c = 0; c < ListColumnCount; ++c)
                cells.append(grid->TextMatrix(r, c));
            lines.append(cells);
        }
        m_loadState = state;
    }
    const QList<ShoppingListBuffer::WriteResult> results = m_buffer.writeLines(lines, GetFormCaption());
    // The written cells go back to the grid with its change handling quiet as well: in the
    // ready state each cell set would read the totals again.
    QSet<QString> written;
    bool changed = false;
    {
        const qint16 state = m_loadState;
        m_loadState = 1;
        // A row that showed another item before gives its old row up: those deletes share one
        // commit too.
        Transaction transaction({gProductDatabase}, Transaction::Report);
        for (int i = 0; i < results.size(); ++i) {
            if (results[i].outcome != ShoppingListBuffer::WriteOutcome::Written)
                continue;
            written.insert(lines[i].at(ColItem));
            changed = changed || results[i].changed;
            NoteLineWritten(1, first + i, lines[i], results[i].changed, true);
        }
        transaction.commit();
        m_loadState = state;
    }
    if (changed && m_loadState == 2) {
        SetListModified(true);
        SetEditButtonsEnabled(true);
    }
    RemovePickupNodes(written);
    // The lines above the new ones keep their totals.
    if (!written.isEmpty())
        RefreshTotalsFrom(first);
    // The current line goes below the new lines. Left from one of them (the empty line the new
    // lines filled), the row change would only write again what was just written and read the
    // totals again: the move is quiet. A line above them is left as any row change leaves it.
    const int next = first + int(due.size());
    if (m_previousGridRow[1] >= first) {
        const qint16 state = m_loadState;
        m_loadState = 1;
        grid->setRow(next);
        m_loadState = state;
        m_previousGridRow[1] = grid->RowSel();
        grid->SetEditableRow(true);
    } else {
        grid->setRow(next);
    }
}

// --- List files ----------------------------------------------------------------------------------

namespace {

void showFileError(const QString& text)
{
    MessageBox box;
    box.title = QStringLiteral("Loading Shopping List");
    box.text = text;
    box.icon = MsgIcon::Critical;
    messages().show(box);
}

// The box for a list file that could not be read; false.
bool reportUnread(const QString& file, mduShoppingListFile::ReadOutcome outcome)
{
    if (outcome == mduShoppingListFile::ReadOutcome::Missing)
        showFileError(file + QStringLiteral("\r is not found."));
    else
        showFileError(file + QStringLiteral("\r could not be read as a shopping list."));
    return false;
}

} // namespace

bool frmShoppingList::ImportNewShoppingList()
{
    RunTriggerIfPending(1);
    if (!LeaveListCheck(QStringLiteral("importing a list")))
        return false;
    {
        FlagScope scope(m_inSelection);
        ClearAllFields(1);
        cboName()->setEditText(QStringLiteral("Imported Shopping List"));
    }
    setRecordPosition(0);
    SetButtonsForTab();
    m_loadState = 4;
    ImportShoppinglist();
    return false;
}

bool frmShoppingList::ImportShoppinglist()
{
    setFocus();
    bool answer = false;
    if (!LeaveListCheck(QStringLiteral("importing a list"))) {
        m_loadState = 2;
        return false;
    }
    FileRequest request;
    request.title = QStringLiteral("Import Shopping List");
    request.folder = gShoppingListFolder;
    request.filter = QStringLiteral("Shopping lists (*.txt *.csv *.out *.xls);;All files (*)");
    request.orWholeFolder = true;
    const QStringList chosen = messages().chooseFiles(request);
    repaint();
    if (!chosen.isEmpty()) {
        // The lines go to a list grid: from any other tab the full list is shown first, so the
        // catalogue is never changed for lines that then reach no list.
        if (sstDetails()->currentIndex() != 0 && sstDetails()->currentIndex() != 1)
            sstDetails()->setCurrentIndex(1);
        if (chosen.size() == 1 && QFileInfo(chosen.front()).isDir()) {
            UpdateShoppingListFromFolder(chosen.front());
            answer = true;
        } else if (chosen.size() == 1) {
            answer = LoadListFromFile(chosen.front().trimmed());
        } else {
            ImportFilesAsLists(chosen);
        }
    }
    m_loadState = 2;
    return answer;
}

void frmShoppingList::UpdateShoppingListFromFolder(const QString& folderspec)
{
    if (folderspec.trimmed().isEmpty())
        return;
    const QDir folder(folderspec);
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        files.append(folder.filePath(name));
    mduLib::ShowStatusMessage(QStringLiteral("Start loading shopping lists"));
    ImportFilesAsLists(files);
    mduLib::ShowStatusMessage(QStringLiteral("Loading shopping lists is completed"));
}

void frmShoppingList::ImportFilesAsLists(const QStringList& files)
{
    bool replaceAll = false;
    int lastStored = -1;
    for (const QString& file : files) {
        if (StoreFileAsList(file.trimmed(), replaceAll))
            lastStored = cboName()->ListIndex();
    }
    // The window shows the last list stored, as stored.
    if (lastStored >= 0) {
        FlagScope scope(m_inSelection);
        cboName()->setListIndex(lastStored);
        loadEntry(lastStored);
    } else {
        FlagScope scope(m_inSelection);
        ClearAllFields(1);
        setRecordPosition(0);
    }
}

bool frmShoppingList::StoreFileAsList(const QString& file, bool& replaceAll)
{
    QList<mduShoppingListFile::ImportedLine> lines;
    const auto outcome = mduShoppingListFile::ReadShoppingListFile(file, lines);
    // A file that is missing or unreadable stores nothing: a stored list of its name keeps its lines.
    if (outcome != mduShoppingListFile::ReadOutcome::Read)
        return reportUnread(file, outcome);
    const QString name = mduShoppingListFile::ListNameOfFile(file);
    if (!replaceAll && m_lists->GetIDByName(name) >= 0) {
        MessageBox box;
        box.title = QStringLiteral("Import Shopping List");
        box.text = QStringLiteral("The shopping list ") + name
            + QStringLiteral(" is stored already. Do you want to replace its lines with those of ") + file + u'?';
        box.icon = MsgIcon::Question;
        box.buttons = MsgButtons::YesYesToAllNo;
        const int answer = messages().show(box);
        if (answer == AnswerYesToAll)
            replaceAll = true;
        else if (answer != AnswerYes)
            return false;
    }
    {
        FlagScope scope(m_inSelection);
        ClearAllFields(1);
        cboName()->setEditText(name);
    }
    m_loadState = 2;
    for (const auto& line : lines)
        AddImportedLine(line);
    // A file name that makes no valid list name (its box was shown) stores nothing.
    return CheckListName() && SaveAll();
}

bool frmShoppingList::LoadListFromFile(const QString& sFile)
{
    QList<mduShoppingListFile::ImportedLine> lines;
    const auto outcome = mduShoppingListFile::ReadShoppingListFile(sFile, lines);
    const QString name = mduShoppingListFile::ListNameOfFile(sFile);
    {
        FlagScope scope(m_inSelection);
        ClearAllFields(1);
        cboName()->setEditText(name);
    }
    SetButtonsForTab();
    setRecordPosition(0);
    SetCaptionName(name);
    if (outcome != mduShoppingListFile::ReadOutcome::Read)
        return reportUnread(sFile, outcome);
    mduLib::ShowStatusMessage(QStringLiteral("Loading shopping items from ") + sFile + QStringLiteral(" ..."));
    m_loadState = 2;
    for (const auto& line : lines)
        AddImportedLine(line);
    // The list is not stored yet: leaving it asks.
    if (m_buffer.countRows() > 0) {
        m_recordChanged = true;
        SetEditButtonsEnabled(true);
    }
    mduLib::ShowStatusMessage(QStringLiteral("Loading shopping items from ") + sFile + QStringLiteral(" is completed."));
    return true;
}

void frmShoppingList::AddImportedLine(const mduShoppingListFile::ImportedLine& line)
{
    clsDatabase& db = *gProductDatabase;
    QString item = line.item;
    QString category = line.category;
    QString qty = line.qty;
    QString unit = line.unit;
    if (category.trimmed().isEmpty())
        category = mduShoppingCatalogue::LookUpItemCategory(db, item.trimmed());
    if (unit.trimmed().isEmpty())
        unit = mduShoppingCatalogue::LookUpItemUnit(db, item.trimmed());
    if (item.trimmed().isEmpty())
        return;
    try {
        // An item read twice keeps its first line.
        if (!db.OpenRecordSetOrThrow(mduLib::BuildSelectSql(QStringLiteral("ShoppingListBuffer"), QStringLiteral("ShoppingItem"),
                                                            mduLib::SqlCondition(QStringLiteral("ShoppingItem"),
                                                                                 mduLib::SqlTextLiteral(item.trimmed()), false),
                                                            QString()))
                 ->IsEOF())
            return;
    } catch (const DataError&) {
        return;
    }
    if (!mduShoppingCatalogue::EnsureCatalogueProduct(db, item, category, qty, unit))
        return;
    const int tab = sstDetails()->currentIndex();
    if (tab != 0 && tab != 1)
        return;
    ctlEditGrid* grid = listGrid(tab);
    const int row = grid->LastEditRow() + 1;
    if (row + 5 >= grid->Rows())
        grid->setRows(grid->Rows() + 5);
    grid->setTextMatrix(row, ColItem, item);
    grid->setTextMatrix(row, ColQty, qty);
    grid->setTextMatrix(row, ColUnit, unit);
    grid->setTextMatrix(row, ColCategory, category);
    grid->setTextMatrix(row, ColNormal, line.normal);
    if (tab == 0)
        grid->setTextMatrix(row, ColShop, line.shop);
    CompleteGridLine(tab, row);
    SaveGridRowToBuffer(tab, row);
    grid->setRow(row + 1);
}

bool frmShoppingList::ExportShoppinglist(ctlEditGrid* grid)
{
    setFocus();
    FileRequest request;
    request.title = QStringLiteral("Export Shopping List");
    request.folder = gShoppingListFolder;
    request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
    request.save = true;
    const QString name = messages().chooseFile(request).trimmed();
    if (!name.isEmpty() && grid) {
        bool write = true;
        if (QFileInfo::exists(name)) {
            MessageBox ask;
            ask.title = QStringLiteral("Export Shopping List");
            ask.text = name + QStringLiteral(" file has existed. Do you want to overwrite it?");
            ask.icon = MsgIcon::Question;
            ask.buttons = MsgButtons::YesNo;
            write = messages().show(ask) == AnswerYes;
        }
        if (write && !WriteShoppingListtoFile(name, grid, 0)) {
            MessageBox failed;
            failed.title = QStringLiteral("Exporting Shopping List");
            failed.text = QStringLiteral("Exporting ") + name + QStringLiteral(" file failed.");
            failed.icon = MsgIcon::Critical;
            messages().show(failed);
        }
    }
    m_loadState = 2;
    return false;
}

bool frmShoppingList::WriteShoppingListtoFile(const QString& sFile, ctlEditGrid* grid, int index)
{
    if (m_buffer.countRows() == 0 || cboName()->currentText().isEmpty() || !grid)
        return true;
    mduLib::ShowStatusMessage(QStringLiteral("Exporting shopping items to ") + sFile + QStringLiteral(" ..."));
    QList<QStringList> rows;
    for (int r = 1; r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < ListColumnCount; ++c)
            cells.append(grid->TextMatrix(r, c));
        rows.append(cells);
    }
    return mduShoppingListFile::WriteShoppingListFile(sFile, rows, index);
}

} // namespace cw
