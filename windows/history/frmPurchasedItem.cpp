/*
 * Runs a record window for saved restocking filters (shop, category group, history period,
 * required days) and shows the stock forecast they give. A filter change or a newly shown record
 * leads to RefreshStockList; a product chosen in the item box leads to ShowItemHistory, whose grid
 * mixes past and planned purchases. Loading goes in steps: RunDeferredTask fills the filter lists,
 * then the base frame does its part, and the costly stock list waits for a later step.
 * m_loadState, m_holdRebuild and m_deferStock are shared flags that hold back rebuilds while the
 * boxes are being set.
 */
#include "windows/history/frmPurchasedItem.h"
#include "windows/history/frmPurchasedItemParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormLib.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibText.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsShop.h"
#include "tables/catalogue/mduShop.h"
#include "tables/common/TreeNodeKeys.h"
#include "tables/common/clsSummary.h"
#include "tables/shopping/mduFuturePurchase.h"

#include <QApplication>
#include <QChartView>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw {

using namespace purchaseditemparts;

namespace {

const QString kFormName = QStringLiteral("frmPurchasedItem");
const VbColor kFixedColour = vbRgb(240, 255, 192);
const VbColor kSelectionColour = vbRgb(0, 0, 255);
const VbColor kCellColour = vbRgb(224, 255, 255);

// The frame becomes a sibling of the controls it surrounds, since those are children of the page
// and not of the frame. It is therefore lowered in the stacking order, or it could cover them and
// take their mouse clicks.
QGroupBox* makeFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    frame->lower();
    return frame;
}

// Keeps the load state for the scope and puts the old one back.
class LoadStateScope {
public:
    // m_old copies the value before the body overwrites it. The state is held by reference, so the
    // variable must outlive the scope; nested scopes unwind to the right value because each one
    // restores what it found.
    LoadStateScope(qint16& state, qint16 value) : m_state(state), m_old(state) { m_state = value; }
    ~LoadStateScope() { m_state = m_old; }

private:
    qint16& m_state;
    qint16 m_old;
};

int fit(int size, int margin, int least)
{
    return int(mduFormLib::FitSize(size, margin, least));
}

// What a grid's other columns and its scroll bar leave its name column: `designed` twips, or more
// where a heading needed a wider column than designed.
int besideName(const ctlEditGrid* grid, int nameCol, int designed, int scrollBar)
{
    // With the widths set in buildStockTab, the columns beside the 2400 one add up to 400 + 1200 +
    // 800 + 1260 + 0 = 3660, and a scroll bar of 340 makes 4000, which is the designed figure
    // SizeTab passes. If a heading widens a column by 150, the sum of 4150 wins instead.
    int others = scrollBar;
    for (int c = 0; c < grid->Cols(); ++c)
        if (c != nameCol)
            others += grid->ColWidth(c);
    return std::max(designed, others);
}

} // namespace

// Order matters here: the three build methods create the controls, and the bindings and
// connections after them use those pointers. The lists themselves stay empty until the first
// deferred step.
frmPurchasedItem::frmPurchasedItem(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Purchased Item List"));
    m_list.SetDatabase(gProductDatabase);
    m_query.SetDatabase(gProductDatabase);
    m_nameListSql = mduLib::BuildSelectSql(QStringLiteral("PurchasedItemList"), QString(), QString(), QStringLiteral("Name"));

    sstDetails()->setTabText(1, QStringLiteral("Purchased Item"));
    sstDetails()->setTabText(4, QStringLiteral("Item History"));
    buildDetailsTab();
    buildStockTab();
    buildHistoryTab();

    // The list's row as the record model reads it: a change is what differs from it, and a save
    // writes only that (each filter as PutAllFields stores it, a box with no choice keeping the
    // row's value).
    BindField(m_txtDescription, QStringLiteral("Description"));
    // Makes a reader for one box that runs each time the model asks, not now. The "All" entries
    // carry 0, so choosing one gives a real value of 0, while an index of -1 gives nullopt and so
    // no value at all.
    const auto chosenData = [](QComboBox* box) {
        return [box]() -> std::optional<QVariant> {
            if (box->currentIndex() < 0)
                return std::nullopt;
            return QVariant(box->currentData().toInt());
        };
    };
    BindField(m_cboShop, QStringLiteral("ShopID"), RecordModel::Kind::ListData, chosenData(m_cboShop));
    BindField(m_cboGroup, QStringLiteral("CategorySuperGroupID"), RecordModel::Kind::ListData, chosenData(m_cboGroup));
    BindField(m_cboPeriod, QStringLiteral("PurchaseHistoryPeriodID"), RecordModel::Kind::ListData, chosenData(m_cboPeriod));
    BindField(m_cboRequiredDays, QStringLiteral("PurchaseRequiredDaysID"), RecordModel::Kind::ListData,
              chosenData(m_cboRequiredDays));
    BindField(rtbNotes(), QStringLiteral("Notes"));
    BindNoStoredLines(m_grdStock, QStringLiteral("the items of the list with their stock, worked out from the purchases"));
    // Of the item grid only the planned purchases are lines (FuturePurchaseItemList); a row
    // stores itself when it is left, and the save's read-back holds it to what it shows. The
    // rows above them are purchases, shown as they were made.
    LineBinding planned;
    // The address of the global is handed over here, while the two SetDatabase calls above pass
    // its present value.
    planned.database = &gProductDatabase;
    planned.table = QStringLiteral("FuturePurchaseItemList");
    planned.keyColumn = QStringLiteral("FuturePurchaseItemListID");
    // These are the grid columns a planned row stores, each paired with its table column. The
    // readShown list below must name the same grid columns, or the read-back would compare
    // different cells.
    planned.columns = {{kItemQty, QStringLiteral("Qty"), {}},
                       {kItemDate, QStringLiteral("PurchaseDate"), {}},
                       {kItemShop, QStringLiteral("ShopID"), {}}};
    planned.isLine = [this](int row) { return IsFutureRow(row); };
    // The stored date is turned into the short date text the grid shows, so the comparison is
    // between like texts; a null date becomes an empty text.
    planned.readShown = LinesReadBySql(
        &gProductDatabase, grdItem(),
        mduFuturePurchase::PlannedRowsReadBackSql(),
        {kItemQty, kItemDate, kItemShop},
        {{kItemDate, [](const QVariant& v) { return v.isNull() ? QString() : vb::ShortDateText(vb::CDate(v).date()); }}});
    BindLines(grdItem(), std::move(planned));
    // The period and required-days boxes report each index change, including those made by code.
    // Code that sets them while loading therefore blocks their signals first.
    connect(m_cboPeriod, &QComboBox::currentIndexChanged, this, [this] { onPeriodChosen(); });
    connect(m_cboRequiredDays, &QComboBox::currentIndexChanged, this, [this] { onRequiredDaysChosen(); });
    for (TypeCombo* box : {m_cboShop, m_cboGroup}) {
        connect(box, &TypeCombo::Click, this, [this] {
            // State 2 is the one in which a choice in these boxes counts. In other states, such as
            // 1 while RunDeferredTask fills the lists, the click is ignored and neither the
            // forecast nor the buttons are touched.
            if (m_loadState != 2)
                return;
            RefreshStockList();
            RefreshButtonsOnChange();
        });
    }
}

frmPurchasedItem::~frmPurchasedItem() = default;

// Lays out the first tab in twips. The controls sit directly on the page in absolute positions, so
// a new one must also be given a place in SizeTab(0) if it is to move or grow with the window.
void frmPurchasedItem::buildDetailsTab()
{
    QWidget* page = TabPage(0);
    // The object names of the frames are used again: SizeTab finds the four frames and Label3 by
    // name, so renaming one here without changing it there leaves a null pointer in the resize
    // code.
    auto* frame1 = makeFrame(page, QStringLiteral("Frame1_0"));
    PlaceTwips(frame1, 120, 360, 5000, 1750);
    if (auto* label = findChild<QLabel*>(QStringLiteral("lblName")))
        PlaceTwips(label, 240, 540, 1100, 255);
    PlaceTwips(cboName(), 1400, 480, 3300, 315);
    PlaceLabel(page, QStringLiteral("lblDescription"), QStringLiteral("Description:"), 240, 900, 1150);
    m_txtDescription = new QPlainTextEdit(page);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    PlaceTwips(m_txtDescription, 1400, 840, 3300, 1100);

    auto* frame2 = makeFrame(page, QStringLiteral("Frame3_2"));
    PlaceTwips(frame2, 120, 2200, 5000, 1150);
    PlaceLabel(page, QStringLiteral("lblShop"), QStringLiteral("Shop:"), 240, 2400, 1150);
    m_cboShop = new TypeCombo(page);
    m_cboShop->setObjectName(QStringLiteral("cboShop"));
    PlaceTwips(m_cboShop, 1500, 2340, 3200, 315);
    PlaceLabel(page, QStringLiteral("lblCategoryGroup"), QStringLiteral("Category Grp:"), 240, 2820, 1250);
    m_cboGroup = new TypeCombo(page);
    m_cboGroup->setObjectName(QStringLiteral("cboCategoryGroup"));
    PlaceTwips(m_cboGroup, 1500, 2760, 3200, 315);

    auto* frame30 = makeFrame(page, QStringLiteral("Frame3_0"));
    PlaceTwips(frame30, 5320, 360, 3300, 750);
    PlaceLabel(page, QStringLiteral("Label3"), QStringLiteral("Last Modified:"), 5440, 480, 1500);
    m_lblLastModified = mduFormLib::NamedLabel(page, QStringLiteral("lblLastModified_0"), QString());
    PlaceTwips(m_lblLastModified, 5440, 780, 3000, 255);

    auto* frame33 = makeFrame(page, QStringLiteral("Frame3_3"));
    PlaceTwips(frame33, 5320, 1200, 3300, 2150);
    m_lblDate3 = mduFormLib::NamedLabel(page, QStringLiteral("lblDate_3"), QString());
    PlaceTwips(m_lblDate3, 5440, 1320, 3100, 255);
    // This box and the required-days box show a caption above them that depends on the choice. The
    // caption labels start empty and are written by ShowPeriodLabel and ShowRequiredDaysLabel.
    m_cboPeriod = new ctlComboBox(page, false, false);
    m_cboPeriod->setObjectName(QStringLiteral("cboPurchaseHistoryPeriod"));
    PlaceTwips(m_cboPeriod, 5440, 1620, 3000, 315);
    m_lblDate2 = mduFormLib::NamedLabel(page, QStringLiteral("lblDate_2"), QString());
    PlaceTwips(m_lblDate2, 5440, 2220, 3100, 255);
    m_cboRequiredDays = new ctlComboBox(page, false, false);
    m_cboRequiredDays->setObjectName(QStringLiteral("cboPurchaseRequiredDays"));
    PlaceTwips(m_cboRequiredDays, 5440, 2520, 3000, 315);
    // Without this, Tab in a plain text editor would insert a tab character, and the tab order set
    // below would stop at the description.
    m_txtDescription->setTabChangesFocus(true);
    // Tab goes from the name through the details in their order.
    DesignTabOrder({cboName(), m_txtDescription, m_cboShop, m_cboGroup, m_cboPeriod, m_cboRequiredDays});
}

// Builds the category tree and the stock grid beside it. Clicking the tree or moving in it by key
// refills the grid; the grid's own events handle ordering, marking and its popup.
void frmPurchasedItem::buildStockTab()
{
    QWidget* page = TabPage(1);
    PlaceLabel(page, QStringLiteral("lblCategory"), QStringLiteral("Category"), 120, 450, 2000, 195);
    m_tvCategory = new QTreeWidget(page);
    m_tvCategory->setObjectName(QStringLiteral("tvCategory"));
    m_tvCategory->setHeaderHidden(true);
    // With this policy Qt delivers the right-button press to the widget itself and not as a
    // context menu request, which is what lets eventFilter show the window's own popup.
    m_tvCategory->setContextMenuPolicy(Qt::PreventContextMenu);
    PlaceTwips(m_tvCategory, 120, 720, 2860, 3800);
    m_grdStock = new ctlEditGrid(page);
    m_grdStock->setObjectName(QStringLiteral("grdPurchasedItem"));
    m_grdStock->setCols(6);
    m_grdStock->setRows(50);
    m_grdStock->setBackColorFixed(kFixedColour);
    m_grdStock->setBackColorSel(kSelectionColour);
    m_grdStock->setBackColor(kCellColour);
    m_grdStock->setScrollBars(3);
    // The last column has width 0, so it holds data for the code without being seen. The second is
    // the wide one that SizeTab later stretches.
    const int widths[6] = {400, 2400, 1200, 800, 1260, 0};
    for (int c = 0; c < 6; ++c) {
        m_grdStock->setColWidth(c, widths[c]);
        m_grdStock->setColAlignment(c, 1);
    }
    m_grdStock->Setup();
    m_grdStock->SetColFormat(QStringLiteral(",,,,,,,,"));
    m_grdStock->SetupColHeaders(stockFields(), stockHeaders());
    mduFormLib::FitColumnsToHeadings(m_grdStock, 2);
    PlaceTwips(m_grdStock, 3080, 420, 5600, 4175);

    // Both objects need the filter: key events reach the tree itself, while mouse events reach its
    // viewport.
    m_tvCategory->installEventFilter(this);
    m_tvCategory->viewport()->installEventFilter(this);
    connect(m_tvCategory, &QTreeWidget::itemClicked, this, [this] { FillStockGrid(QString()); });
    connect(m_grdStock, &ctlEditGrid::DblClick, this, [this] {
        // Row 0 is the heading row. A double-click there orders the grid, and a double-click on
        // another row changes that row's mark.
        if (m_grdStock->MouseRow() != 0) {
            ToggleStockRowMark();
            return;
        }
        // The index is the grid column, so the order of these names must follow the columns. A
        // double-click on the heading of column 3 orders by AveragePurchaseDays; column 0 has no
        // order, and the hidden column 5 is kept out by the range test below.
        static const char* const orders[] = {nullptr, "Product.Name", "LastPurchaseDate", "AveragePurchaseDays",
                                             "PurchaseDateRequired"};
        const int col = m_grdStock->MouseCol();
        if (col >= 1 && col <= 4)
            FillStockGrid(QString::fromLatin1(orders[col]));
    });
    connect(m_grdStock, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        // 32 is the key code of the space bar, the keyboard's way to do what a double-click on a
        // row does.
        if (keyCode == 32)
            ToggleStockRowMark();
    });
    connect(m_grdStock, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button != 2)
            return;
        m_grdStock->setFocus();
        const int row = m_grdStock->MouseRow();
        // The row under the mouse becomes the current one before the popup opens. Over the heading
        // the current row stays where it was.
        if (row > 0)
            m_grdStock->setRow(row);
        ShowControlPopup(QStringLiteral("grdPurchasedItem"));
    });
    // The last purchase of the product under the mouse; the stock grid's balloon stands nearer
    // the cell and cuts the quantity text like the details.
    connect(m_grdStock, &ctlEditGrid::MouseMove, this,
            [this](int&, int& shift, float&, float&) { ShowItemBalloon(m_grdStock, shift, true, 170, 30); });
    // Offers the selected product to the Item History tab, but only while its box is empty, so a
    // product the user has already chosen or typed there is not replaced by moving through the
    // stock grid.
    connect(m_grdStock, &ctlEditGrid::SelChange, this, [this] {
        if (m_cboItem->currentText().isEmpty()) {
            const QString name = m_grdStock->TextMatrix(m_grdStock->RowSel(), kStockName);
            if (!name.isEmpty())
                m_cboItem->setEditText(name);
        }
    });
}

// Builds the tab that shows one product's purchases. The scroll bar, the item box and the grid
// form a chain: moving the bar selects an entry in the box, and the box's change of index shows
// the history.
void frmPurchasedItem::buildHistoryTab()
{
    QWidget* page = TabPage(4);
    m_cboItem = new ctlComboBox(page, false, true);
    m_cboItem->setObjectName(QStringLiteral("cboItemPurchaseHist"));
    PlaceTwips(m_cboItem, 110, 420, 7985, 315);
    m_scllItem = new QScrollBar(Qt::Horizontal, page);
    m_scllItem->setObjectName(QStringLiteral("scllItem"));
    // An empty range keeps the bar still while the item box has no entries.
    m_scllItem->setRange(0, 0);
    PlaceTwips(m_scllItem, 8135, 420, 530, 315);

    ctlEditGrid* grid = grdItem();
    grid->setCols(8);
    grid->setRows(50);
    grid->setBackColorFixed(kFixedColour);
    grid->setBackColorSel(kSelectionColour);
    grid->setBackColor(kCellColour);
    grid->setScrollBars(3);
    // These widths fit the designed layout: beside the 3000 column they add up to 400 + 400 + 650
    // + 650 + 1300 + 1700 + 0 = 5100, and 200 for the scroll bar gives the 5300 used in
    // SizeTab(4). The last column is hidden by its zero width.
    const int widths[8] = {400, 3000, 400, 650, 650, 1300, 1700, 0};
    for (int c = 0; c < 8; ++c)
        grid->setColWidth(c, widths[c]);
    grid->Setup();
    // The three columns given an editor here are the same three that the constructor binds to
    // FuturePurchaseItemList. The shop list's entries come later, from FillFilterLists.
    grid->SetCellCtl(kItemQty, ctlEditGrid::KindNumber);
    grid->SetCellCtl(kItemDate, ctlEditGrid::KindNumber);
    grid->SetCellCtl(kItemShop, ctlEditGrid::KindList);
    for (int c = 0; c < 7; ++c)
        grid->setColAlignment(c, 1);
    grid->SetColFormat(QStringLiteral(",,,,Currency,,,,"));
    grid->SetupColHeaders(purchaseFields(), itemHeaders());
    mduFormLib::FitColumnsToHeadings(grid, 2);
    grid->SetEditableRow(false);
    PlaceTwips(grid, 110, 800, 8555, 3795);

    // Clearing the box reports an index of -1, which must not start a lookup for a product that is
    // not there.
    connect(m_cboItem, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ShowItemHistory();
    });
    // The bar's value is used directly as the list index. The test covers a bar whose range still
    // belongs to a longer list than the box now holds.
    connect(m_scllItem, &QScrollBar::valueChanged, this, [this](int value) {
        if (value < m_cboItem->count())
            m_cboItem->setListIndex(value);
    });
    // The edit buttons are enabled before the key is handled, so whatever DoItemGridKey decides
    // about them is not overwritten afterwards.
    connect(grid, &ctlEditGrid::KeyDown, this, [this](int& keyCode, int&) {
        SetEditButtonsEnabled(true);
        DoItemGridKey(keyCode);
    });
    connect(grid, &ctlEditGrid::RowColChange, this, [this] { onItemRowColChange(); });
    connect(grid, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button != 2)
            return;
        grdItem()->setFocus();
        ShowControlPopup(QStringLiteral("grdItem"));
    });
}

QList<TypeCombo*> frmPurchasedItem::TypeAheadBoxes() const
{
    return {m_cboShop, m_cboGroup};
}

// --- Loading -------------------------------------------------------------------------------------

QVector<TriggerSlot> frmPurchasedItem::TriggerPlan() const
{
    // The step after the lists builds the forecast over the whole history: it waits a moment, so
    // the window shows its lists and answers the user first. Turning to the stock or Item History
    // tab builds it at once.
    return {{0, 0}, {1, 250}, {2, 1000}, {3, 0}};
}

// Wraps the base frame's step. For the first run of step 1 the filter lists are filled before the
// base call, and the stock list is put off during it; the other steps end by catching up a stock
// list that is out of date.
void frmPurchasedItem::RunDeferredTask(int k)
{
    // Step 1 counts as first only while its trigger is still pending. This must be read before the
    // base call, which carries the step out.
    const bool first = k == 1 && Triggers().value(1).Pending >= 1;
    if (first) {
        // The filter lists come before the name list, whose first record selects its entries in
        // them. Planned purchases bought meanwhile are removed before anything shows them: the
        // forecast and the Item History tab, not the lists.
        LoadStateScope state(m_loadState, 1);
        // The load state is 1 only inside this block, so box events here are not taken for user
        // choices. The old state is back before the base step below runs.
        FillFilterLists();
    }
    // The forecast over the whole history is most of the first step's work: the window shows its
    // lists and record first, and the next step (a moment later) builds the stock list.
    m_deferStock = first;
    // The flag is raised for exactly this call. If it stayed up, later refreshes would go on being
    // put off.
    frmRecordFrame::RunDeferredTask(k);
    m_deferStock = false;
    // Without a list to show, the filter lists just filled are where a new list starts, not a
    // change of one.
    if (first && !Model().isStored()) {
        // Takes the present contents of the boxes as the starting point of a new record. Otherwise
        // the first entries chosen by FillFilterLists would count as edits and the window would
        // ask to save them.
        m_model.loadNew();
        UpdateRecordChanged();
    }
    if (!first)
        RefreshStockListIfStale();
}

void frmPurchasedItem::RefreshCurrentTab()
{
    // The stock list is brought up to date before a row is looked for in it; the other way round
    // the selection could be lost in the refill.
    RefreshStockListIfStale();
    // The stock tab shows the row of the product the Item History tab shows.
    if (sstDetails()->currentIndex() == 1)
        SelectStockRowOfItem();
    frmRecordFrame::RefreshCurrentTab();
}

// Builds the forecast at the end of step 1 when no stored list is selected. SetDefault raises
// m_holdRebuild to skip this, because it rebuilds for its own period right afterwards.
void frmPurchasedItem::RunWindowStep(int k)
{
    // A first record already showed its forecast; with none the forecast of the first entries shows.
    if (k == 1 && cboName()->ListIndex() < 0 && !m_holdRebuild)
        RefreshStockList();
}

// Fills the four filter boxes and the shop editor of the planned rows. The signals are blocked
// throughout, so emptying and refilling a box does not start a forecast; the two captions are
// therefore refreshed by hand at the end.
void frmPurchasedItem::FillFilterLists()
{
    ShowMessage(107);
    const QSignalBlocker blockPeriod(m_cboPeriod);
    const QSignalBlocker blockDays(m_cboRequiredDays);
    const QSignalBlocker blockShop(m_cboShop);
    const QSignalBlocker blockGroup(m_cboGroup);
    m_cboPeriod->Clear();
    m_query.FillList(m_cboPeriod,
                     mduLib::BuildSelectSql(QStringLiteral("PurchaseHistoryPeriod"), QString(), QString(),
                                            QStringLiteral("PurchaseHistoryPeriodID")),
                     QStringLiteral("PurchaseHistoryPeriodID"), QStringLiteral("Name"));
    m_cboRequiredDays->Clear();
    m_query.FillList(m_cboRequiredDays,
                     mduLib::BuildSelectSql(QStringLiteral("PurchaseRequiredDays"), QString(), QString(),
                                            QStringLiteral("PurchaseRequiredDaysID")),
                     QStringLiteral("PurchaseRequiredDaysID"), QStringLiteral("Name"));
    m_cboShop->Clear();
    m_query.FillList(m_cboShop, mduLib::BuildSelectSql(QStringLiteral("Shop"), QString(), QString(), QStringLiteral("Name")),
                     QStringLiteral("ShopID"), QStringLiteral("Name"));
    // The planned rows' shop editor offers the same shops.
    grdItem()->ClearCellCombo(kItemShop);
    // The shops are copied before "All Shops" is put into the box, because a planned purchase
    // needs an actual shop.
    for (int i = 0; i < m_cboShop->count(); ++i)
        grdItem()->AddCellComboItem(kItemShop, m_cboShop->itemText(i));
    // The entry goes to position 0 with the value 0. CurrentFilter relies on the position: index 0
    // means no restriction, and a higher index names a shop.
    m_cboShop->insertItem(0, QStringLiteral("All Shops"), 0);
    m_cboGroup->Clear();
    m_query.FillList(m_cboGroup,
                     mduLib::BuildSelectSql(QStringLiteral("CategorySuperGroup"), QString(), QString(), QStringLiteral("Name")),
                     QStringLiteral("CategorySuperGroupID"), QStringLiteral("Name"));
    m_cboGroup->insertItem(0, QStringLiteral("All Ceteory Super Groups"), 0);
    // The list type is written out because the boxes have two different pointer types, from which
    // none could be deduced. An empty box gets -1, since it has no entry 0 to choose.
    for (ctlComboBox* box : std::initializer_list<ctlComboBox*>{m_cboPeriod, m_cboRequiredDays, m_cboShop, m_cboGroup})
        box->setListIndex(box->count() > 0 ? 0 : -1);
    ShowPeriodLabel();
    ShowRequiredDaysLabel();
    mduLib::ShowStatusMessage(QString());
}

// Opens the window on a fresh forecast for one history period. The steps are: finish the pending
// load, clear the record with rebuilding held back, choose the period, then rebuild once and turn
// to the stock tab.
void frmPurchasedItem::SetDefault(int iPeriodKey)
{
    update();
    {
        // No list chosen: the fields are cleared, and the period below rebuilds the forecast once
        // (the window's first step, run here if still pending, does not build it for the first
        // entries first).
        const bool hold = m_holdRebuild;
        // The old value is kept and put back, not simply set to false, so a caller that already
        // holds rebuilding back keeps its hold.
        m_holdRebuild = true;
        RunTriggerIfPending(1);
        // With no list shown the bar is at 0 already and moves nowhere: the fields are cleared
        // all the same, so the period's stock shows over every shop and group.
        if (sclRecordMove()->value() == 0)
            ClearAllFields(1);
        else
            sclRecordMove()->setValue(0);
        m_holdRebuild = hold;
    }
    // A key that is not in the list gives -1, which leaves the box without a choice: the caption
    // is then cleared and CurrentFilter passes -1 as the period.
    const int index = m_cboPeriod->findData(iPeriodKey);
    {
        // The signal is blocked and onPeriodChosen is called by hand below. That way it runs
        // exactly once, also when the period was already the chosen one and no change would be
        // reported.
        const QSignalBlocker block(m_cboPeriod);
        m_cboPeriod->setListIndex(index);
    }
    onPeriodChosen();
    sstDetails()->setCurrentIndex(1);
}

// --- The record ----------------------------------------------------------------------------------

void frmPurchasedItem::ShowRecord()
{
    {
        // Without these blocks, each selection below would act as a user's choice, rebuilding the
        // forecast from a mix of the old and the new record's filters. The block ends before the
        // single refresh at the bottom.
        const QSignalBlocker blockPeriod(m_cboPeriod);
        const QSignalBlocker blockDays(m_cboRequiredDays);
        const QSignalBlocker blockShop(m_cboShop);
        const QSignalBlocker blockGroup(m_cboGroup);
        const QSignalBlocker blockDescription(m_txtDescription);
        m_txtDescription->setPlainText(m_list.GetDescription());
        mduFormLib::SelectListItemByData(m_cboShop, m_list.GetShopID());
        mduFormLib::SelectListItemByData(m_cboPeriod, m_list.GetPurchaseHistoryPeriodID());
        mduFormLib::SelectListItemByData(m_cboRequiredDays, m_list.GetPurchaseRequiredDaysID());
        mduFormLib::SelectListItemByData(m_cboGroup, m_list.GetCategorySuperGroupID());
        m_lblLastModified->setText(mduLib::StoredDateText(m_list.GetLastModified(), false));
        rtbNotes()->setTextRTF(m_list.GetNotes());
    }
    // The boxes could not report their new entries while blocked, so the captions are written
    // here, before the forecast is built from the same entries.
    ShowPeriodLabel();
    ShowRequiredDaysLabel();
    RefreshStockList();
}

// Empties the record's fields and both grids and puts the period, required-days and shop boxes
// back to their first entry. The start index is part of the inherited signature and has no effect
// here.
void frmPurchasedItem::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    {
        const QSignalBlocker blockPeriod(m_cboPeriod);
        const QSignalBlocker blockDays(m_cboRequiredDays);
        const QSignalBlocker blockShop(m_cboShop);
        const QSignalBlocker blockDescription(m_txtDescription);
        m_txtDescription->clear();
        for (ctlComboBox* box : std::initializer_list<ctlComboBox*>{m_cboPeriod, m_cboRequiredDays, m_cboShop})
            box->setListIndex(box->count() > 0 ? 0 : -1);
        m_lblLastModified->clear();
    }
    // Each grid gets its headings again after being cleared.
    m_grdStock->Clear();
    m_grdStock->SetupColHeaders(stockFields(), stockHeaders());
    grdItem()->Clear();
    grdItem()->SetupColHeaders(purchaseFields(), itemHeaders());
    m_cboItem->Clear();
    ShowPeriodLabel();
    ShowRequiredDaysLabel();
    // The cleared filters' forecast; not while the lists are still empty (before the first step).
    if (!m_holdRebuild && m_cboPeriod->count() > 0)
        RefreshStockList();
}

// Copies the window's fields into m_list. The calls are joined by &&, so the first one that fails
// ends the chain: the fields after it are not put, and the result is false.
bool frmPurchasedItem::PutAllFields()
{
    auto data = [](const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; };
    // The description is cut to 255 characters. The modified date is stored as today at midnight,
    // the same value OwnColumns gives.
    return m_list.PutDescription(m_txtDescription->toPlainText().left(255))
           && m_list.PutLastModified(QDateTime(today(), QTime(0, 0))) && m_list.PutShopID(data(m_cboShop))
           && m_list.PutCategorySuperGroupID(qint16(data(m_cboGroup)))
           && m_list.PutPurchaseHistoryPeriodID(data(m_cboPeriod))
           && m_list.PutPurchaseRequiredDaysID(data(m_cboRequiredDays)) && m_list.PutNotes(rtbNotes()->TextRTF())
           && m_list.PutStatus(QString());
}

// Supplies a column the user does not edit. Since the model writes only what differs from the
// stored row, the modified date has to be added here to be saved along with the changes.
QList<QPair<QString, QVariant>> frmPurchasedItem::OwnColumns() const
{
    return {{QStringLiteral("LastModified"), QDateTime(today(), QTime(0, 0))}};
}

bool frmPurchasedItem::CanDeleteRecord()
{
    // Every stored list can be deleted, the first one of the box included.
    const int index = cboName()->ListIndex();
    // An entry needs a key above 0 to count as a stored list; with nothing selected the first test
    // fails and the item data is not read.
    return index >= 0 && cboName()->ItemData(index) > 0;
}

// Asks first, then deletes the list's row in a transaction and moves on to the next record. A name
// that is not found, a database error and a wrong row count all end in the same message, with the
// window still on its record.
void frmPurchasedItem::DeleteRecord()
{
    // The button's caption without its first character serves as the name of the action in the
    // question.
    if (MduAppMsgBox::AskRecordAction(windowTitle(), cmdDelete()->text().mid(1)) != AnswerOK)
        return;
    const qint32 id = m_list.GetIDByName(cboName()->currentText());
    bool deleted = false;
    if (id != -1) {
        try {
            Transaction transaction({gProductDatabase});
            deleted = gProductDatabase->Execute(
                mduLib::BuildDeleteSql(QStringLiteral("PurchasedItemList"),
                                       mduLib::SqlCondition(QStringLiteral("PurchasedItemListID"), id, false)));
            // The commit comes last in the chain, so it is reached only when the statement
            // succeeded and removed exactly one row. A count of 0 or 2 leaves the deletion
            // uncommitted.
            deleted = deleted && gProductDatabase->RecordsAffected() == 1 && transaction.commit();
        } catch (const DataError&) {
            deleted = false;
        }
    }
    if (!deleted) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

// --- Filters -------------------------------------------------------------------------------------

mduRestockForecast::Filter frmPurchasedItem::CurrentFilter() const
{
    // Shop and group are passed by name and stay unset for index 0, the "All" entry, as well as
    // for no choice. The two period settings are passed by key, with -1 standing for no choice.
    mduRestockForecast::Filter filter;
    if (m_cboShop->currentIndex() > 0)
        filter.shopName = m_cboShop->currentText().trimmed();
    if (m_cboGroup->currentIndex() > 0)
        filter.groupName = m_cboGroup->currentText().trimmed();
    filter.historyPeriodId = m_cboPeriod->currentIndex() >= 0 ? m_cboPeriod->currentData().toInt() : -1;
    filter.requiredDaysId = m_cboRequiredDays->currentIndex() >= 0 ? m_cboRequiredDays->currentData().toInt() : -1;
    return filter;
}

// Writes the caption above the period box. A negative key stands for a stretch of history and
// shows the date it starts, counted from today; a key of 0 or more shows the text for planned
// purchases only.
void frmPurchasedItem::ShowPeriodLabel()
{
    if (m_cboPeriod->currentIndex() < 0) {
        m_lblDate3->clear();
        return;
    }
    const qint32 id = m_cboPeriod->currentData().toInt();
    m_lblDate3->setText(id < 0 ? QStringLiteral("Purchase History: After ")
                                     + vb::ShortDateText(mduRestockForecast::HistoryStartDate(id, today()))
                               : QStringLiteral("Future Purchase Required Only"));
    // SizeTab(0) measures both captions, so it must wait until the second label exists. It is
    // called because a longer or shorter caption changes the width of the right-hand frames.
    if (m_lblDate2)
        SizeTab(0);
}

// Writes the caption above the required-days box. A positive key is turned into a date, so a key
// of 7 shows the date RequiredByDate works out from 7 and today; a key of 0 or less shows the
// entry's own text.
void frmPurchasedItem::ShowRequiredDaysLabel()
{
    if (m_cboRequiredDays->currentIndex() < 0) {
        m_lblDate2->clear();
        return;
    }
    const qint32 n = m_cboRequiredDays->currentData().toInt();
    m_lblDate2->setText(n <= 0 ? QStringLiteral("Pur/Required Days: ") + m_cboRequiredDays->currentText()
                               : QStringLiteral("Pur/Required Days: Before ")
                                     + vb::ShortDateText(mduRestockForecast::RequiredByDate(n, today())));
    SizeTab(0);
}

// Returns how many twips the wider of the two captions needs beyond the designed 3100, with 2
// pixels to spare. A caption needing 3400 gives 300, and one needing 2800 gives 0, so the frames
// do not shrink below their design.
int frmPurchasedItem::RightFramesExtra() const
{
    // Measured in the page's font: a caption fitted to a smaller font keeps its own in the page's.
    const QFontMetrics metrics = m_lblDate3->parentWidget()->fontMetrics();
    int needed = 0;
    for (const QLabel* label : {m_lblDate3, m_lblDate2})
        needed = std::max(needed, mduFormLib::PixelsToTwips(metrics.horizontalAdvance(label->text()) + 2));
    return std::max(0, needed - 3100);
}

// The caption follows the box in every load state, but the forecast and the buttons react only in
// state 2, when the choice is the user's.
void frmPurchasedItem::onPeriodChosen()
{
    ShowPeriodLabel();
    if (m_loadState != 2)
        return;
    RefreshStockList();
    RefreshButtonsOnChange();
}

// There is no test of the load state here, so code that sets this box without wanting a rebuild
// must block its signals, as FillFilterLists, ShowRecord and ClearFields do.
void frmPurchasedItem::onRequiredDaysChosen()
{
    ShowRequiredDaysLabel();
    RefreshStockList();
    RefreshButtonsOnChange();
}

// --- Popups --------------------------------------------------------------------------------------

QStringList frmPurchasedItem::PopupItems(const QString& control)
{
    // The position of a text in the returned list is the index PopupAction receives, with an empty
    // text filling place 0. Adding or moving an item here means changing the case numbers there.
    if (control == QStringLiteral("tvCategory")) {
        // The caption offers the other view; the mark changes only when that item is chosen.
        const bool showAll = m_treeMark != QStringLiteral("1");
        return {QString(), QStringLiteral("Expand All"), QStringLiteral("Collapse All"),
                showAll ? QStringLiteral("Show All") : QStringLiteral("Show Selected"), QStringLiteral("Find")};
    }
    if (control == QStringLiteral("grdPurchasedItem")) {
        // Places 1 to 4 are the orders, 6 and 7 the marks, 9 is Find, and 5 and 8 are separators.
        // The send-to items are appended from place 10 on, so their number can vary without
        // shifting the fixed ones.
        QStringList items = {QString(),
                             QStringLiteral("Order by purchased item"),
                             QStringLiteral("Order by last purchase date"),
                             QStringLiteral("Order by purchase days"),
                             QStringLiteral("Order by purchase required date"),
                             QStringLiteral("-"),
                             QStringLiteral("Select All"),
                             QStringLiteral("Select None"),
                             QStringLiteral("-"),
                             QStringLiteral("Find")};
        ClearSendToItems();
        AddSendToOpenWindowsItems(items, false);
        AddSendToShoppingListItems(items);
        return items;
    }
    if (control == QStringLiteral("grdItem")) {
        ctlEditGrid* grid = grdItem();
        const int row = grid->MouseRow();
        // The calendar is offered only over the date cell of a planned purchase, because the rows
        // of past purchases are not edited.
        const bool calendar = grid->MouseCol() == kItemDate && IsFutureRow(row);
        if (calendar) {
            // The clicked cell becomes the current one, since PopupAction looks at the current row
            // and column, not at the mouse, when Calendar is chosen.
            grid->setRow(row);
            grid->setCol(kItemDate);
        }
        return {QString(), QStringLiteral("Row Insert"), QStringLiteral("Row Delete"), QStringLiteral("Find"),
                calendar ? QStringLiteral("-") : QString(), calendar ? QStringLiteral("Calendar") : QString()};
    }
    return {};
}

// Carries out the item chosen from one of the three popups. The index has the meaning PopupItems
// gave it for the same control.
void frmPurchasedItem::PopupAction(const QString& control, int index)
{
    if (control == QStringLiteral("tvCategory")) {
        switch (index) {
        case 1: m_tvCategory->expandAll(); break;
        case 2: m_tvCategory->collapseAll(); break;
        case 3:
            // The mark is switched before the tree is refilled, because the refill shows the view
            // the mark names.
            m_treeMark = m_treeMark == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");
            RefillCategoryTreeKeepingNode();
            break;
        case 4: FindIn(m_tvCategory); break;
        default: break;
        }
        return;
    }
    if (control == QStringLiteral("grdItem")) {
        ctlEditGrid* grid = grdItem();
        switch (index) {
        case 1:
            // Insertion starts from the last filled row, so the new line comes after the existing
            // ones. In an empty grid that would be the heading row, hence the lower limit of 1.
            grid->setRow(qMax(1, lastFilledItemRow()));
            // 45 and 46 are the key codes of Insert and Delete; the popup takes the same path as
            // the keyboard.
            DoItemGridKey(45);
            break;
        case 2: DoItemGridKey(46); break;
        case 3: FindIn(grid); break;
        case 5:
            // The cell is checked again, as the menu items alone do not prove that the current
            // cell is still the date of a planned row.
            if (grid->Col() == kItemDate && IsFutureRow(grid->Row())) {
                // The calendar is called through Qt's meta-object by method name, so its class
                // need not be known here. The direct connection runs each call at once, which
                // means the column is set before UseCalendar is given the grid.
                if (QWidget* calendar = WindowRegistry::instance().openForm(QStringLiteral("frmCalendar"))) {
                    QMetaObject::invokeMethod(calendar, "SetUpdateGridCol", Qt::DirectConnection, Q_ARG(int, kItemDate));
                    QMetaObject::invokeMethod(calendar, "UseCalendar", Qt::DirectConnection, Q_ARG(QObject*, grid));
                }
            }
            break;
        default: break;
        }
        return;
    }
    if (control != QStringLiteral("grdPurchasedItem"))
        return;
    switch (index) {
    case 1: FillStockGrid(QStringLiteral("Product.Name")); return;
    case 2: FillStockGrid(QStringLiteral("LastPurchaseDate")); return;
    case 3: FillStockGrid(QStringLiteral("AveragePurchaseDays")); return;
    case 4: FillStockGrid(QStringLiteral("PurchaseDateRequired")); return;
    case 6:
    case 7:
        // Rows are filled from the top, so the first one with an empty first column ends the walk.
        // Item 6 sets the marks and item 7 removes them.
        for (int row = 1; row < m_grdStock->Rows() && !m_grdStock->TextMatrix(row, 0).isEmpty(); ++row)
            SetStockRowMark(row, index == 6);
        return;
    case 9: FindIn(m_grdStock); return;
    default: break;
    }
    // Indexes that reach this point belong to the appended send-to items and are looked up in the
    // targets stored while the popup was built.
    const SendToTarget target = SendToTargetAt(index);
    if (target.kind == SendToTarget::Purchase) {
        AddSelectedShoppingItemToPurchase();
    } else if (target.kind == SendToTarget::ShoppingList) {
        if (QWidget* list = WindowRegistry::instance().sendTarget(QStringLiteral("frmShoppingList"))) {
            // The products are added only after the shopping list window has been brought to the
            // chosen list; if that fails, nothing is sent.
            if (PrepareShoppingList(list, target.list.id))
                AddSelectedShoppingItemToShoppingList(false);
        }
    }
    setFocus();
}

// Handles three events: a right click on the tree, a key released in the tree, and the notes box
// receiving focus. The last two are still passed on to the base frame afterwards.
bool frmPurchasedItem::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer is tested first because events can arrive through this filter before
    // buildStockTab has created the tree.
    if (m_tvCategory && (watched == m_tvCategory || watched == m_tvCategory->viewport())) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_tvCategory->setFocus();
            ShowControlPopup(QStringLiteral("tvCategory"));
            // Returning true stops the press here, so a right click opens the popup without
            // changing the chosen category.
            return true;
        }
        // The release is used and not the press, because by then the tree has moved to its new
        // node and the grid can follow it.
        if (event->type() == QEvent::KeyRelease)
            FillStockGrid(QString());
    }
    if (watched == rtbNotes() && event->type() == QEvent::FocusIn)
        sstDetails()->setCurrentIndex(5);
    return frmRecordFrame::eventFilter(watched, event);
}

// --- Summaries and printing ----------------------------------------------------------------------

// The window's summaries name the product chosen on the Item History tab: "??" takes its name as
// one SQL text on both tabs; a summary with "?" takes the list's key in the graph, as its own.
QString frmPurchasedItem::SummarySql(const QString& sql) const
{
    if (sql.contains(QLatin1String("??")))
        return clsSummary::FillSql(sql, m_cboItem->currentText(), clsSummary::Placeholder::Double);
    return FrameTabs::SummarySql(sql);
}

QString frmPurchasedItem::SummaryCaption(const QString& description) const
{
    // Follows the same test as SummarySql, so a caption names the same product its figures were
    // worked out for.
    if (description.contains(QLatin1String("??")))
        return clsSummary::FillCaption(description, m_cboItem->currentText(), clsSummary::Placeholder::Double);
    return FrameTabs::SummaryCaption(description);
}

// Prints the focused grid or graph, or the stock list when the focus is elsewhere. Without an
// installed printer it returns at once.
void frmPurchasedItem::FormPrint()
{
    if (!printing().printerInstalled())
        return;
    if (QWidget* focused = FocusedControl({static_cast<QWidget*>(m_grdStock), static_cast<QWidget*>(grdItem()),
                                           static_cast<QWidget*>(grdSummary()), static_cast<QWidget*>(chaGraph())})) {
        PrintControl(focused);
        return;
    }
    // From anywhere else (the filters, the tree, the description) Print prints the window's
    // list, the products due for restocking as the Purchased Item tab lists them, and leaves the
    // user on the tab they were on. It used to bring the Item History tab up and print nothing,
    // which read as a print that had silently failed; with nothing to print a box now says why.
    RunTriggerIfPending(1);
    // The forecast may have been put off or be out of date, so it is brought up to date before its
    // rows are counted and printed.
    RefreshStockListIfStale();
    int products = 0;
    // The grid keeps spare empty rows, so Rows() does not tell how many products there are; the
    // count stops at the first row without a name.
    for (int row = 1; row < m_grdStock->Rows() && !m_grdStock->TextMatrix(row, kStockName).isEmpty(); ++row)
        ++products;
    if (products == 0) {
        MessageBox box;
        box.title = GetFormCaption();
        box.text = QStringLiteral("There is nothing to print: no product is listed for restocking with these choices.");
        box.icon = MsgIcon::Information;
        messages().show(box);
        return;
    }
    PrintControl(m_grdStock);
}

// Brings the window forward for a guided step. Step 1 shows the stock tab with the tree opened
// out, step 2 the Item History tab; other numbers only restore the window and give it the focus.
void frmPurchasedItem::ZibbaAssistance(int iStep)
{
    if (QWidget* placed = mduFormLib::PlacedWindow(this))
        placed->showNormal();
    if (iStep == 1 || iStep == 2) {
        if (QWidget* category = WindowRegistry::instance().sendTarget(QStringLiteral("frmCategory")))
            Q_UNUSED(category);
        // The pending first step and the stock list are finished before the tab is turned, so the
        // tab appears with its contents.
        RunTriggerIfPending(1);
        RefreshStockListIfStale();
        sstDetails()->setCurrentIndex(iStep == 1 ? 1 : 4);
        if (iStep == 1)
            m_tvCategory->expandAll();
    }
    setFocus();
}

// --- Settings and layout -------------------------------------------------------------------------

void frmPurchasedItem::ApplyWindowSettings()
{
    // Every activation applies the settings: the tree is refilled only when "Show Category" was
    // changed since it was last applied, so coming back to the window keeps the chosen category,
    // the stock grid and its marks (and a view chosen from the tree's menu).
    const QString setting = mduLib::GetProperty(QStringLiteral("Show Category"), WindowSettings()).trimmed();
    // The setting last applied is optional and empty at first, so the first activation gets past
    // this test even when the setting is an empty text.
    if (m_appliedShowCategory && *m_appliedShowCategory == setting)
        return;
    m_appliedShowCategory = setting;
    // Only the exact text "All" gives the mark "1"; other texts, an empty one included, give "0".
    m_treeMark = setting == QStringLiteral("All") ? QStringLiteral("1") : QStringLiteral("0");
    // While the first load step is still pending only the mark is changed, and the tree is not
    // filled ahead of its turn.
    if (IsLoaded() && Triggers().value(1).Pending == 0)
        RefillCategoryTreeKeepingNode();
}

void frmPurchasedItem::RefillCategoryTreeKeepingNode()
{
    // The node is remembered by its key and not by its pointer, because refilling the tree
    // replaces the items.
    const QTreeWidgetItem* node = m_tvCategory->currentItem();
    const QString key = node ? TreeNodeKey(node) : QString();
    FillCategoryTree();
    // Setting the current item in code does not send itemClicked, so when the node is found again
    // the stock grid is not refilled and keeps its marks.
    if (QTreeWidgetItem* again = key.isEmpty() ? nullptr : FindTreeNode(m_tvCategory, key)) {
        m_tvCategory->setCurrentItem(again);
        return;
    }
    // The chosen category is no longer in the tree: the grid follows "All Categories".
    FillStockGrid(QString());
}

// Gives the name column's width for a grid of the given width, by the same sum SizeTab(1) uses.
// The two must stay alike, or the column would jump between dragging the splitter and resizing the
// window.
int frmPurchasedItem::SplitGridColumnWidth(int gridWidth) const
{
    return fit(gridWidth, besideName(m_grdStock, kStockName, 4000, 340), 1000);
}

// Refits one tab to the present size of the tab control. Positions are read back from the controls
// and reused, while widths are worked out afresh from the window, so repeated calls do not add up.
void frmPurchasedItem::SizeTab(int tab)
{
    const QRect sst = TwipsRect(sstDetails());
    if (tab == 0) {
        // The right-hand frames grow to their captions, the left-hand ones give the room.
        const int extra = RightFramesExtra();
        // The caption's extra width is taken from the left-hand frames here and added to the
        // right-hand ones below, which keeps the total the same.
        const int frameWidth = fit(sst.width(), 4100 + extra, 0);
        const int boxWidth = fit(frameWidth, 1700, 0);
        // Boxes that start further right get less width, so the right edges line up: with a box
        // width of 3300, the name at 1400 gets 3300 and the shop box at 1500 gets 3200, both
        // ending at 4700.
        for (QWidget* w : std::initializer_list<QWidget*>{cboName(), m_txtDescription, m_cboShop, m_cboGroup}) {
            const QRect r = TwipsRect(w);
            PlaceTwips(w, r.left(), r.top(), boxWidth - (r.left() - 1400), r.height());
        }
        for (const char* name : {"Frame1_0", "Frame3_2"}) {
            QWidget* frame = findChild<QWidget*>(QLatin1String(name));
            const QRect r = TwipsRect(frame);
            PlaceTwips(frame, r.left(), r.top(), frameWidth, r.height());
        }
        // 120 is the left edge of the first frames and 200 the gap between the columns. A frame
        // width of 5000 gives 5320, the position used in buildDetailsTab.
        const int left = 120 + frameWidth + 200;
        for (const char* name : {"Frame3_0", "Frame3_3"}) {
            QWidget* frame = findChild<QWidget*>(QLatin1String(name));
            const QRect r = TwipsRect(frame);
            PlaceTwips(frame, left, r.top(), 3300 + extra, r.height());
        }
        for (QWidget* w : std::initializer_list<QWidget*>{findChild<QWidget*>(QStringLiteral("Label3")), m_lblLastModified,
                                                          m_cboPeriod, m_cboRequiredDays}) {
            const QRect r = TwipsRect(w);
            PlaceTwips(w, left + 120, r.top(), r.width(), r.height());
        }
        for (QLabel* caption : {m_lblDate3, m_lblDate2}) {
            const QRect r = TwipsRect(caption);
            PlaceTwips(caption, left + 120, r.top(), 3100 + extra, r.height());
        }
    } else if (tab == 1) {
        // The tree keeps its width and only its height follows the window. The splitter and the
        // grid are then placed from the tree's right edge.
        const QRect tree = TwipsRect(m_tvCategory);
        PlaceTwips(m_tvCategory, tree.left(), tree.top(), tree.width(), fit(sst.height(), 850, 0));
        const int splitLeft = tree.left() + tree.width() + 20;
        for (QWidget* split : {picSplitter(0), imgSplitter(0)}) {
            const QRect r = TwipsRect(split);
            PlaceTwips(split, splitLeft, 335, r.width(), sst.height());
        }
        const int width = fit(sst.width(), tree.width() + 340, 0);
        // The name column takes what the other columns and the scroll bar leave, with 1000 passed
        // as its least width.
        m_grdStock->setColWidth(kStockName, fit(width, besideName(m_grdStock, kStockName, 4000, 340), 1000));
        mduFormLib::FitColumnsToHeadings(m_grdStock);
        PlaceTwips(m_grdStock, splitLeft + 100, 420, width, fit(sst.height(), 620, 0));
        m_grdStock->SetGridSize();
    } else if (tab == 4) {
        ctlEditGrid* grid = grdItem();
        const int width = fit(sst.width(), 220, 0);
        // Works like the stock grid, but with this grid's own designed sum of 5300 and a smaller
        // least width of 500.
        grid->setColWidth(kItemName, fit(width, besideName(grid, kItemName, 5300, 200), 500));
        mduFormLib::FitColumnsToHeadings(grid);
        PlaceTwips(grid, 110, 800, width, fit(sst.height(), 1000, 0));
        grid->SetGridSize();
        // The 570 taken off is the scroll bar's 530 plus a gap of 40. With a width of 8555 the box
        // gets 7985 and the bar starts at 110 + 7985 + 40 = 8135, as in buildHistoryTab.
        PlaceTwips(m_cboItem, 110, 420, width - 570, 315);
        PlaceTwips(m_scllItem, 110 + width - 570 + 40, 420, 530, 315);
    }
}

} // namespace cw
