// The shopping list window's pickers and line gestures: the category and product trees, the
// offers pick list, items added by other windows, drags between the trees and the pickup grid,
// the double-click calculator and ordering, and the last-purchase balloon over the list grids.

#include "windows/shoppinglist/frmShoppingList.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/ControlDrag.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduBalloons.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/common/TreeNodeKeys.h"
#include "tables/shopping/LineChoiceQueries.h"
#include "tables/shopping/mduShoppingCatalogue.h"
#include "tables/shopping/mduShoppingPickup.h"

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace cw {

namespace {

// Role under which a sub group's node keeps its ID as a number. FillCategoryTree writes it on
// child nodes only and FillProductPickupTreeFor reads it back, so code that has just a node must
// check for a parent before trusting the value.
constexpr int kSubGroupIDRole = Qt::UserRole + 8;
// In twips, as PlaceTwips takes it. ShowOffers takes 220 off when there are fewer than five
// offers.
constexpr int kPickupWidth = 5650;
// These two names travel inside the drag data as the source of a drag, and the drop handlers
// compare against them. The same strings name the control whose popup menu is shown, so a change
// here affects both uses.
const QString kProductTree = QStringLiteral("tvProductPickupList");
const QString kPickupGrid = QStringLiteral("grdShoppingListSelect");

// Products always sit one level down under a category, so having a parent is what tells them
// apart. A null node, as itemAt gives for empty space, counts as no product.
bool isProductNode(const QTreeWidgetItem* node)
{
    return node && node->parent();
}

// The drag events of a drop target: a drag of ours from a source it `accepts` is taken and its
// drop handed to `dropped`. False for any other event.
template <typename Accepts, typename Dropped>
bool handleControlDrop(QEvent* event, Accepts accepts, Dropped dropped)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    // Qt derives its drag-enter and drag-move events from QDropEvent, so one cast serves all three
    // types let through above.
    auto* drop = static_cast<QDropEvent*>(event);
    QString source;
    QStringList texts;
    // The order matters: `accepts` sees a source name only after ReadControlDrag has succeeded in
    // reading one.
    const bool ours = mduFormLib::ReadControlDrag(drop->mimeData(), source, texts) && accepts(source);
    // The condition splits by event type: entering and moving need only a known source, while a
    // drop must also succeed in `dropped`. That keeps `dropped` from running while the pointer is
    // merely passing over the target.
    if (event->type() == QEvent::Drop ? ours && dropped(drop->mimeData()) : ours)
        drop->acceptProposedAction();
    else
        drop->ignore();
    // True even for a refused drag, so an event filter that returns this value keeps the view's
    // own drop handling out of it.
    return true;
}

} // namespace

// --- Wiring --------------------------------------------------------------------------------------

void frmShoppingList::wirePickup()
{
    // The trees' menus open on the right button's press, as the grids' do.
    m_tvCategory->viewport()->installEventFilter(this);
    // A click fills the product tree, while itemChanged handles the check boxes. itemChanged also
    // fires for changes made by code, which is why FillCategoryTree blocks the tree's signals
    // while it builds nodes.
    connect(m_tvCategory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { onCategoryNodeClick(node); });
    connect(m_tvCategory, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { onCategoryNodeCheck(node); });
    connect(m_tvProducts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { onProductNodeClick(node); });
    connect(m_tvProducts, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        if (isProductNode(node))
            ShowOffers(node->text(0), QString());
    });
    // Qt sends key events to the tree itself but mouse and drop events to its viewport, so
    // productTreeEvent needs the filter on both.
    m_tvProducts->installEventFilter(this);
    m_tvProducts->viewport()->installEventFilter(this);
    m_tvProducts->setAcceptDrops(true);
    m_grdSelect->Grid()->viewport()->installEventFilter(this);
    m_grdSelect->Grid()->setAcceptDrops(true);

    m_grdPickup->installEventFilter(this);
    m_grdPickup->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and the highlight in the offers
    // list could not follow the pointer.
    m_grdPickup->setMouseTracking(true);
    m_grdPickup->viewport()->setMouseTracking(true);

    // Grid 0 is the pickup grid and grid 1 the full list. The index is captured by value, because
    // the loop variable is gone by the time a signal arrives.
    for (int g = 0; g < 2; ++g) {
        ctlEditGrid* grid = listGrid(g);
        connect(grid, &ctlEditGrid::DblClick, this, [this, g] { onListGridDoubleClick(g); });
        connect(grid, &ctlEditGrid::MouseMove, this,
                [this, g](int& button, int& shift, float& x, float& y) { onListGridMouseMove(g, button, shift, x, y); });
    }
    connect(m_grdSelect, &ctlEditGrid::MouseDown, this, [this](int& button, int&, float&, float&) {
        if (button == 2)
            ShowControlPopup(kPickupGrid);
    });
    // The pickup grid never keeps a selection of several lines.
    connect(m_grdSelect, &ctlEditGrid::SelChange, this, [this] { m_grdSelect->Grid()->setRowSel(m_grdSelect->Row()); });
    // The item drop-down is filled late, on a left press in the item column. Repeated presses cost
    // little, since FillProductShoppinglist returns at once when the drop-down already holds the
    // wanted choice of products.
    connect(m_grdAll, &ctlEditGrid::MouseDown, this, [this](int& button, int& shift, float&, float&) {
        if (button == 1 && shift != 2 && m_grdAll->Col() == ColItem)
            FillProductShoppinglist();
    });
    connect(m_grdAll, &ctlEditGrid::LeaveCell, this, &frmShoppingList::onFullListLeaveCell);
    m_lbBudget[0]->setMouseTracking(true);
}

// --- Category tree -------------------------------------------------------------------------------

void frmShoppingList::FillCategoryTree()
{
    // Two modes share this method. With check boxes every group is loaded and the stored selection
    // is ticked afterwards; without them the selection limits which groups are loaded at all.
    const bool checkBoxes = m_categoryBoxes;
    const QString selection = mduLib::LookupValue(QStringLiteral("SelectionList"), gSelectionList);
    // Without check boxes the tree shows the stored selection only, by whole names.
    const QStringList names = checkBoxes ? QStringList() : mduLib::ParseSelectionList(selection);
    // Setting texts, colours and check states would each raise itemChanged and run
    // onCategoryNodeCheck on a half-built tree.
    const QSignalBlocker block(m_tvCategory);
    // With sorting on, the tree could move nodes while they are being added; off, they stay in the
    // order CategoryGroups delivers.
    m_tvCategory->setSortingEnabled(false);
    m_tvCategory->clear();
    m_tvCategory->setProperty("Checkboxes", checkBoxes);
    for (const mduShoppingPickup::CategoryGroup& group : mduShoppingPickup::CategoryGroups(*gProductDatabase, names)) {
        auto* root = new QTreeWidgetItem(m_tvCategory, QStringList{group.name});
        root->setData(0, kTreeNodeKeyRole, group.name);
        if (checkBoxes)
            root->setCheckState(0, Qt::Unchecked);
        // The names and IDs are parallel lists: entry i of one belongs to entry i of the other.
        for (int i = 0; i < group.subGroups.size(); ++i) {
            auto* child = new QTreeWidgetItem(root, QStringList{group.subGroups[i]});
            // The key joins name and ID with a colon, so equal names with different IDs still give
            // different keys. A super group's key is its bare name.
            child->setData(0, kTreeNodeKeyRole,
                           group.subGroups[i] + QLatin1Char(':') + mduLib::CNumberText(group.subGroupIDs[i]));
            child->setData(0, kSubGroupIDRole, group.subGroupIDs[i]);
            child->setForeground(0, QColor(0, 0, 0xFF));
            if (checkBoxes)
                child->setCheckState(0, Qt::Unchecked);
        }
    }
    // This has to follow the loop, since only nodes that already exist can be ticked. The signal
    // block still holds, so the ticks do not pass through onCategoryNodeCheck.
    if (checkBoxes)
        mduFormLib::ApplySelectionToTree(m_tvCategory, selection);
    if (m_tvCategory->topLevelItemCount() > 0)
        m_tvCategory->setCurrentItem(m_tvCategory->topLevelItem(0));
}

// The three steps depend on their order. The product tree must be filled before anything can be
// taken out of it, and the pickup grid must hold its new lines before
// RemoveListItemsFromPickupTree reads the item names from its rows.
void frmShoppingList::onCategoryNodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    m_tvCategory->setCurrentItem(node);
    FillProductPickupTreeFor(node);
    FillListGrid(0);
    RemoveListItemsFromPickupTree();
}

void frmShoppingList::onCategoryNodeCheck(QTreeWidgetItem* node)
{
    // Checking a sub group checks its super group; unchecking changes nothing else.
    if (!node || !node->parent() || node->checkState(0) != Qt::Checked)
        return;
    // Ticking the parent raises itemChanged again for that node; the block spares the extra round
    // through this slot.
    const QSignalBlocker block(m_tvCategory);
    node->parent()->setCheckState(0, Qt::Checked);
}

// --- Product tree --------------------------------------------------------------------------------

void frmShoppingList::FillProductPickupTreeFor(const QTreeWidgetItem* groupNode)
{
    // A super group's node names no sub group, and its tree stays empty.
    FillProductPickupTree(groupNode->parent() ? groupNode->data(0, kSubGroupIDRole).toInt() : -1);
}

// Rebuilds the tree with categories on top and their products beneath. It does not look at the
// shopping list, so items already listed come back until RemoveListItemsFromPickupTree or
// TakeListItemsFromOffers takes them out again.
void frmShoppingList::FillProductPickupTree(qint32 subGroupID)
{
    ShowMessage(107);
    const QSignalBlocker block(m_tvProducts);
    m_tvProducts->clear();
    const QList<mduShoppingPickup::PickupCategory> categories =
        mduShoppingPickup::PickupCategories(*gProductDatabase, subGroupID);
    for (const mduShoppingPickup::PickupCategory& category : categories) {
        auto* root = new QTreeWidgetItem(m_tvProducts, QStringList{category.name});
        root->setData(0, kTreeNodeKeyRole, category.name);
        for (const QString& product : category.products) {
            auto* child = new QTreeWidgetItem(root, QStringList{product});
            child->setForeground(0, QColor(0, 0, 0xFF));
        }
    }
    // Sorting once after the fill covers categories and products alike, and it comes before the
    // first node is made current, so that node is the first in alphabetical order.
    m_tvProducts->sortItems(0, Qt::AscendingOrder);
    if (m_tvProducts->topLevelItemCount() > 0)
        m_tvProducts->setCurrentItem(m_tvProducts->topLevelItem(0));
    // A lone category is opened so that its products show without another click; with several,
    // only the category names show at first.
    if (categories.size() == 1)
        m_tvProducts->expandAll();
    else
        m_tvProducts->collapseAll();
    mduLib::ShowStatusMessage(QString());
}

// Lists the products in tree order, without the category names. A product that stands under two
// categories appears twice.
QStringList frmShoppingList::PickupTreeProducts() const
{
    QStringList out;
    for (int i = 0; i < m_tvProducts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* root = m_tvProducts->topLevelItem(i);
        for (int c = 0; c < root->childCount(); ++c)
            out.append(root->child(c)->text(0));
    }
    return out;
}

// Only a click on a category refreshes the pickup grid; a click on a product leaves it as it is,
// so a double-click or a drag can follow undisturbed.
void frmShoppingList::onProductNodeClick(QTreeWidgetItem* node)
{
    if (node && !node->parent()) {
        FillListGrid(0);
        RemoveListItemsFromPickupTree();
    }
}

// Takes its names from the rows of the pickup grid, not from the work table, so it removes only
// what that grid shows at the moment. Call it after FillListGrid(0).
void frmShoppingList::RemoveListItemsFromPickupTree()
{
    QSet<QString> listed;
    for (int r = 1; r <= m_grdSelect->LastEditRow(); ++r)
        listed.insert(m_grdSelect->TextMatrix(r, ColItem).trimmed());
    const QSignalBlocker block(m_tvProducts);
    for (int i = 0; i < m_tvProducts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = m_tvProducts->topLevelItem(i);
        // Counting down keeps the indexes valid: after child 1 of 0, 1, 2 is taken, the old child
        // 2 becomes 1, and a loop counting up would skip it. takeChild hands over ownership, so
        // the node must be deleted here.
        for (int c = root->childCount() - 1; c >= 0; --c)
            if (listed.contains(root->child(c)->text(0)))
                delete root->takeChild(c);
    }
}

void frmShoppingList::RemovePickupNode(const QString& item)
{
    RemovePickupNodes({item.trimmed()});
}

// Compares the node texts exactly, so the names have to come in already trimmed, as both
// RemovePickupNode and TakeListItemsFromOffers pass them.
void frmShoppingList::RemovePickupNodes(const QSet<QString>& items)
{
    if (items.isEmpty() || (items.size() == 1 && items.begin()->isEmpty()))
        return;
    // One pass over the products under their categories, however many items go.
    const QSignalBlocker block(m_tvProducts);
    for (int c = 0; c < m_tvProducts->topLevelItemCount(); ++c) {
        QTreeWidgetItem* category = m_tvProducts->topLevelItem(c);
        for (int i = category->childCount() - 1; i >= 0; --i)
            if (items.contains(category->child(i)->text(0)))
                delete category->takeChild(i);
    }
}

// Does not check whether the list still holds the item. That is the caller's part, as
// RemoveBufferLine shows by asking holdsItem first.
void frmShoppingList::ReturnItemToPickup(const QString& item, const QString& category)
{
    if (item.trimmed().isEmpty())
        return;
    // The item drop-down offers every product not on the list; the tree only those of the
    // categories it shows.
    OfferInItemCombo({item});
    OfferInPickupTree(item, category);
}

// Does nothing when the category is blank, when the tree does not show it, or when any node
// already bears the item's name. The last test makes repeated calls for one item harmless.
void frmShoppingList::OfferInPickupTree(const QString& item, const QString& category)
{
    if (category.isEmpty() || !m_tvProducts->findItems(item, Qt::MatchExactly | Qt::MatchRecursive).isEmpty())
        return;
    // Without MatchRecursive the search stays on the top level, so a product with the category's
    // name cannot be taken for the parent.
    const QList<QTreeWidgetItem*> parents = m_tvProducts->findItems(category, Qt::MatchExactly);
    if (parents.isEmpty())
        return;
    // The constructor appends the node as the last child and the parent owns it from then on, so
    // the children are sorted again to put it in its place.
    new QTreeWidgetItem(parents.front(), QStringList{item});
    parents.front()->sortChildren(0, Qt::AscendingOrder);
}

// The tree is served line by line, because each line names its own category. The drop-down is
// served once at the end, because OfferInItemCombo reads all its entries on each call. An item
// with several lines may be repeated in the list, which both receivers tolerate.
void frmShoppingList::ReturnAllItemsToPickup()
{
    // From the work table: the full list's grid holds the lines only once its tab was shown.
    QStringList items;
    for (const QStringList& line : m_buffer.lines()) {
        const QString item = line.value(ColItem).trimmed();
        if (item.isEmpty())
            continue;
        items << item;
        OfferInPickupTree(item, line.value(ColCategory).trimmed());
    }
    OfferInItemCombo(items);
}

// The reverse of ReturnAllItemsToPickup. The set reduces an item with lines at several shops to
// one name, and the blank name is dropped so that lines without an item cannot remove a blank
// entry from the drop-down.
void frmShoppingList::TakeListItemsFromOffers()
{
    QSet<QString> items;
    for (const QStringList& line : m_buffer.lines())
        items.insert(line.value(ColItem).trimmed());
    items.remove(QString());
    RemovePickupNodes(items);
    TakeFromItemCombo(items);
}

void frmShoppingList::OfferInItemCombo(const QStringList& items)
{
    // An unfilled drop-down is filled whole, less the list's items, on its first use. One pass
    // over its entries, however many items come back (a long list gives back thousands).
    ctlComboBox* combo = m_grdAll->GetCellComboEdit(ColItem);
    // Mode 0 means the drop-down was never filled. Adding entries now would be pointless, since
    // FillProductShoppinglist will load the whole list later.
    if (!combo || m_productComboFillMode == 0 || items.isEmpty())
        return;
    QSet<QString> offered;
    for (int i = 0; i < combo->count(); ++i)
        offered.insert(combo->itemText(i));
    for (const QString& item : items)
        if (!offered.contains(item)) {
            combo->AddItem(item);
            // Recording the new entry also stops a name that occurs twice in `items` from being
            // added twice.
            offered.insert(item);
        }
}

// Has no test for fill mode 0, unlike OfferInItemCombo, and must not get one:
// FillProductShoppinglist calls it during the first fill, before the mode is set.
void frmShoppingList::TakeFromItemCombo(const QSet<QString>& items)
{
    ctlComboBox* combo = m_grdAll->GetCellComboEdit(ColItem);
    if (!combo || items.isEmpty())
        return;
    // Removing the current entry of a drop-down changes the text in its edit field. The text is
    // kept and put back, so what the user is typing survives the removal.
    const QString edit = combo->currentText();
    bool removed = false;
    for (int i = combo->count() - 1; i >= 0; --i)
        if (items.contains(combo->itemText(i))) {
            combo->removeItem(i);
            removed = true;
        }
    if (removed)
        combo->setEditText(edit);
}

// Works as an event filter: true swallows the event, false lets the tree handle it too. A drag
// takes three events: the press arms it, a move far enough starts it, and a release before that
// disarms it.
bool frmShoppingList::productTreeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        QTreeWidgetItem* node = m_tvProducts->currentItem();
        // Acting on the release is needed. With several offers ShowOffers moves the focus to the
        // pick list, and that list picks when Space is released; opened on the press, the same
        // keystroke would pick the first offer at once.
        if (key->key() == Qt::Key_Space && isProductNode(node))
            ShowOffers(node->text(0), QString());
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* node = m_tvProducts->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::RightButton) {
            // A right press does not reach the tree's own handling here, so the node under the
            // pointer is made current by hand before the menu opens.
            if (node)
                m_tvProducts->setCurrentItem(node);
            ShowControlPopup(kProductTree);
            return true;
        }
        m_pickupDragArmed = mouse->button() == Qt::LeftButton && isProductNode(node);
        m_dragStart = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Small movements during a click stay below Qt's drag distance, measured from the press as
        // horizontal plus vertical pixels, so a click does not turn into a drag.
        if (!m_pickupDragArmed ||
            (mouse->position().toPoint() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Disarmed before exec, which blocks until the drop is over; the button's release goes to
        // the drag and may never arrive here.
        m_pickupDragArmed = false;
        // Looked up at the point of the press, because by now the pointer may be over a
        // neighbouring product.
        QTreeWidgetItem* node = m_tvProducts->itemAt(m_dragStart);
        if (!isProductNode(node))
            return false;
        auto* drag = new QDrag(m_tvProducts);
        drag->setMimeData(mduFormLib::ControlDragData(kProductTree, {node->text(0)}));
        drag->exec(Qt::CopyAction);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pickupDragArmed = false;
        return false;
    default:
        return handleControlDrop(event, [](const QString& source) { return source == kPickupGrid; },
                         [this](const QMimeData* data) { return DropOnProductTree(data); });
    }
}

// The dragged text is used only to read the source. The line removed is the pickup grid's current
// row, the one onListGridMouseMove started the drag from. The grid is refilled afterwards because
// the removal touches only the work table.
bool frmShoppingList::DropOnProductTree(const QMimeData* data)
{
    QString source;
    QStringList texts;
    if (!mduFormLib::ReadControlDrag(data, source, texts) || source != kPickupGrid)
        return false;
    RemoveLineByDrag(m_grdSelect);
    FillListGrid(0);
    return true;
}

// A line is identified by item, shop and unit together. The grid's row is left standing, which is
// why the category can still be read from it after the deletion; refreshing the grid is up to the
// caller. False means that no line was deleted.
bool frmShoppingList::RemoveBufferLine(ctlEditGrid* grid, int row)
{
    // The line goes, not the item's lines at other shops or in other units; the item is back on
    // offer in the product tree once no line holds it.
    const QString item = grid->TextMatrix(row, ColItem).trimmed();
    if (m_buffer.deleteLine(item, grid->TextMatrix(row, ColShop), grid->TextMatrix(row, ColUnit)) < 1)
        return false;
    if (!m_buffer.holdsItem(item))
        ReturnItemToPickup(item, grid->TextMatrix(row, ColCategory));
    return true;
}

void frmShoppingList::RemoveLineByDrag(ctlEditGrid* grid)
{
    const int row = grid->Row();
    if (grid->TextMatrix(row, ColItem).trimmed().isEmpty() || !RemoveBufferLine(grid, row))
        return;
    ShowMessage(105);
    RefreshTotals();
    LinesEdited();
}

// --- The pickup grid as a drop target and drag source --------------------------------------------

bool frmShoppingList::pickupGridEvent(QEvent* event)
{
    // This test turns away only the grid's own lines. DropOnPickupGrid decides about the remaining
    // sources, and a drop it cannot use returns false and is ignored.
    return handleControlDrop(event, [](const QString& source) { return source != kPickupGrid; },
                     [this](const QMimeData* data) { return DropOnPickupGrid(data); });
}

bool frmShoppingList::DropOnPickupGrid(const QMimeData* data)
{
    QString source;
    QStringList texts;
    if (!mduFormLib::ReadControlDrag(data, source, texts))
        return false;
    if (source == kProductTree) {
        if (texts.isEmpty() || texts.front().trimmed().isEmpty()) {
            m_grdSelect->setCursor(Qt::CrossCursor);
            return false;
        }
        ShowOffers(texts.front(), QString());
        return true;
    }
    // The search window's product and shopping-item grids add their selected rows themselves.
    const char* member = source == QLatin1String("grdResult") ? "AddSelectedItemToShoppingList"
                         : source == QLatin1String("grdItem") ? "AddSelectedShoppingItemToShoppingList"
                                                              : nullptr;
    QWidget* search = WindowRegistry::instance().findForm(QStringLiteral("frmProductSearch"));
    if (!member || !search)
        return false;
    // The method is found by name at run time, so a rename in the search window breaks the drop
    // without a compile error. The direct call adds the rows before this returns; the result is
    // false when no such method can be invoked.
    return QMetaObject::invokeMethod(search, member, Qt::DirectConnection);
}

// --- Offers and picking --------------------------------------------------------------------------

void frmShoppingList::PreparePickupGrid()
{
    // Only shop, normal price and special price get a width. The columns of width 0 are hidden but
    // still carry the item, unit, category and the rest, which AppendPickedLine copies into the
    // list.
    static const int widths[ListColumnCount] = {0, 0, 0, 0, 3720, 0, 800, 800, 0, 0, 0, 0};
    m_grdPickup->setCols(ListColumnCount);
    m_grdPickup->setFixedRows(1);
    m_grdPickup->setFixedCols(0);
    for (int c = 0; c < ListColumnCount; ++c)
        m_grdPickup->setColWidth(c, widths[c]);
    m_grdPickup->Clear();
    // One heading and one blank line, so a caller with a single item can write straight into row
    // 1.
    m_grdPickup->setRows(2);
}

// The pick list doubles as a carrier for the chosen line. With one offer or none, row 1 is passed
// on to the pickup grid without the list being shown; with more, the list opens and offerListEvent
// makes the pick. The shop given is used only when the catalogue has no offer for the name.
void frmShoppingList::ShowOffers(const QString& sName, const QString& sShop)
{
    PreparePickupGrid();
    const QList<mduShoppingPickup::Offer> offers = mduShoppingPickup::Offers(*gProductDatabase, sName.trimmed());
    // One row for the heading and at least one below it: no offers give 2 rows, one gives 2, seven
    // give 8.
    m_grdPickup->setRows(int(qMax<qsizetype>(offers.size(), 1)) + 1);
    for (int i = 0; i < offers.size(); ++i) {
        const mduShoppingPickup::Offer& o = offers[i];
        const int r = i + 1;
        m_grdPickup->setTextMatrix(r, ColItem, o.item);
        m_grdPickup->setTextMatrix(r, ColUnit, o.unit);
        m_grdPickup->setTextMatrix(r, ColShop, o.shop);
        // A missing price stays blank instead of showing as a formatted zero.
        m_grdPickup->setTextMatrix(r, ColNormal, o.normal.isEmpty() ? QString() : mduLib::FormatCurrencyText(mduLib::OwnNumberOrZero(o.normal)));
        m_grdPickup->setTextMatrix(r, ColSpecial, o.special.isEmpty() ? QString() : mduLib::FormatCurrencyText(mduLib::OwnNumberOrZero(o.special)));
        m_grdPickup->setTextMatrix(r, ColCategory, o.category);
    }
    if (offers.size() <= 1) {
        if (offers.isEmpty()) {
            // A name the catalogue lacks is taken as typed.
            m_grdPickup->setTextMatrix(1, ColItem, sName.trimmed());
            m_grdPickup->setTextMatrix(1, ColShop, sShop.trimmed());
        }
        m_grdPickup->setRow(1);
        // PickOfferLine tests Row, but the merge and append steps read RowSel, so both must point
        // at the line.
        m_grdPickup->setRowSel(1);
        PickOfferLine(0);
        return;
    }
    // Several shops: the pick list opens under the current line of the pickup grid.
    m_grdPickup->setTextMatrix(0, ColShop, QStringLiteral("Pick ") + sName + QStringLiteral(" in"));
    m_grdPickup->setTextMatrix(0, ColNormal, QStringLiteral("Normal"));
    m_grdPickup->setTextMatrix(0, ColSpecial, QStringLiteral("Special"));
    const int n = int(offers.size());
    const int rowHeight = m_grdPickup->RowHeight(1);
    int width = kPickupWidth;
    // Room for the heading and four offers; from five offers on, the rest is reached by scrolling.
    // Three offers give four rows plus 80 and a width of 5650 - 220 = 5430.
    int height = 5 * rowHeight + 80;
    if (n < 5) {
        height = (n + 1) * rowHeight + 80;
        width -= 220;
    }
    const QRect grid = TwipsRect(m_grdSelect);
    // The list should start just below the selected line. If it would run past the grid's lower
    // edge it is moved up to end there, though never above 0.
    int top = grid.top() + m_grdSelect->RowPos(m_grdSelect->RowSel()) + m_grdSelect->RowHeight(1);
    if (top + height > grid.bottom())
        top = qMax(0, grid.bottom() - height);
    PlaceTwips(m_grdPickup, grid.left() + 450, top, width, height);
    m_grdPickup->show();
    m_grdPickup->raise();
    // The focus is what keeps the list open: offerListEvent hides it as soon as the focus goes
    // elsewhere.
    m_grdPickup->setFocus();
    HighlightPickupRow(1);
}

void frmShoppingList::HighlightPickupRow(int row)
{
    // Any row outside the lines, the heading included, falls back to the first line.
    if (row < 1 || row >= m_grdPickup->Rows())
        row = 1;
    m_grdPickup->setRow(row);
    m_grdPickup->setRowSel(row);
    m_grdPickup->setCol(0);
    // selectRow counts without the heading, so grid row 3 is selected as row 2.
    m_grdPickup->selectRow(row - m_grdPickup->FixedRows());
}

bool frmShoppingList::offerListEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const int row = m_grdPickup->MouseRow();
        // Row 0 is the heading and is passed over; an unchanged row is skipped so that each small
        // movement does not select it again.
        if (row > 0 && row != m_grdPickup->Row())
            HighlightPickupRow(row);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const int row = m_grdPickup->MouseRow();
        if (row > 0) {
            HighlightPickupRow(row);
            PickOfferLine(0);
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            PickOfferLine(0);
            return true;
        }
        return false;
    case QEvent::FocusOut:
        m_grdPickup->hide();
        m_pickupDragArmed = false;
        return false;
    default: return false;
    }
}

// While m_addedLines holds a list, line numbers are gathered there, each one once, and nothing is
// shown until EndAdding. Otherwise the message appears at once.
void frmShoppingList::tellQuantityAdded(int line)
{
    if (m_addedLines) {
        if (!m_addedLines->contains(line))
            m_addedLines->append(line);
        return;
    }
    mduLib::ShowStatusMessage(Message(313) + mduLib::NumberText(line));
}

void frmShoppingList::EndAdding()
{
    if (!m_addedLines)
        return;
    QList<int> lines = *m_addedLines;
    // The collection must end before tellQuantityAdded is called below, or that call would put the
    // line back into the list instead of showing the message.
    m_addedLines.reset();
    std::sort(lines.begin(), lines.end());
    if (lines.size() == 1) {
        tellQuantityAdded(lines.first());
    } else if (lines.size() > 1) {
        QStringList numbers;
        for (int i = 0; i + 1 < lines.size(); ++i)
            numbers << mduLib::NumberText(lines[i]);
        mduLib::ShowStatusMessage(QStringLiteral("Quantity added to lines %1 and %2")
                                      .arg(numbers.join(QStringLiteral(", ")), mduLib::NumberText(lines.last())));
    }
}

// MergePickedItem goes first and says whether a new line is needed; AppendPickedLine runs only
// then. The list is hidden and the buttons are updated even if nothing was picked.
void frmShoppingList::PickOfferLine(int iGrid)
{
    if (m_grdPickup->Row() > 0 && (iGrid == 0 || iGrid == 1) && MergePickedItem(iGrid))
        AppendPickedLine(iGrid);
    m_grdPickup->hide();
    SetEditButtonsEnabled(m_recordChanged);
}

// True tells the caller to append a new line; false means a line of the same item and unit was
// found and dealt with. The grid's rows are searched first, then the work table.
bool frmShoppingList::MergePickedItem(int iGrid)
{
    ctlEditGrid* grid = listGrid(iGrid);
    const int pickedRow = m_grdPickup->RowSel();
    const QString item = m_grdPickup->TextMatrix(pickedRow, ColItem);
    const double picked = mduShoppingPickup::PickedQuantity(m_grdPickup->TextMatrix(pickedRow, ColQty));
    if (!grid) {
        RefreshTotals();
        return true;
    }
    // A blank unit is the one the line would be completed with: the catalogue's unit of the
    // item, else the household's default unit.
    const auto unitOf = [this](const QString& unit, const QString& lineItem) {
        return unit.isEmpty() ? DefaultCellValue(ColUnit, mduShoppingCatalogue::LookUpItemUnit(*gProductDatabase,
                                                                                                lineItem.trimmed()),
                                                 m_lineDefaults)
                              : unit;
    };
    const QString pickedUnit = unitOf(m_grdPickup->TextMatrix(pickedRow, ColUnit), item);
    // Every row of the grid: a blank row above a line must not hide it, or the pick would add
    // to the work table a quantity the grid never shows. Only a line in the pick's unit takes
    // its quantity; in another unit the pick is a line of its own. A line that holds no quantity
    // takes the number picked, the one figure the person gave, and the status bar says so.
    for (int r = 1; r < grid->Rows(); ++r) {
        const QString lineItem = grid->TextMatrix(r, ColItem).trimmed();
        if (lineItem.isEmpty() || lineItem != item.trimmed()
            || !mduShoppingPickup::SameUnit(unitOf(grid->TextMatrix(r, ColUnit), lineItem), pickedUnit))
            continue;
        // Read before the cell is overwritten, because the message for a line without a quantity
        // quotes the old text.
        const QString heldText = grid->TextMatrix(r, ColQty);
        const std::optional<double> held = mduShoppingPickup::LineQuantity(heldText);
        grid->setTextMatrix(r, ColQty, mduLib::NumberText(mduShoppingPickup::AddedQuantity(held, picked)));
        if (held)
            tellQuantityAdded(r);
        else
            mduLib::ShowStatusMessage(mduShoppingPickup::PickTakenAsQuantity(r, heldText, picked));
        SaveGridRowToBuffer(iGrid, r);
        RefreshTotals();
        return false;
    }
    // A line the pickup grid does not show (another category) is still a line of the list: it
    // takes the quantity in the work table rather than being replaced by a new line.
    for (QStringList cells : m_buffer.lines()) {
        if (cells.value(ColItem).trimmed() != item.trimmed()
            || !mduShoppingPickup::SameUnit(unitOf(cells.value(ColUnit), item), pickedUnit))
            continue;
        const QString heldText = cells.value(ColQty);
        const std::optional<double> held = mduShoppingPickup::LineQuantity(heldText);
        cells[ColQty] = mduLib::NumberText(mduShoppingPickup::AddedQuantity(held, picked));
        // The messages and the edited mark depend on a successful write. The method returns false
        // either way, so a line that could not be written does not lead to a second one.
        if (m_buffer.writeLine(cells, GetFormCaption()).outcome == ShoppingListBuffer::WriteOutcome::Written) {
            const int line = int(mduLib::OwnNumberOrZero(cells.value(ColNo)));
            if (held)
                tellQuantityAdded(line);
            else
                mduLib::ShowStatusMessage(mduShoppingPickup::PickTakenAsQuantity(line, heldText, picked));
            LinesEdited();
        }
        RefreshTotals();
        return false;
    }
    RefreshTotals();
    return true;
}

void frmShoppingList::AppendPickedLine(int iGrid)
{
    ctlEditGrid* grid = listGrid(iGrid);
    const int picked = m_grdPickup->RowSel();
    const int last = grid->LastEditRow();
    // Keeps a blank row below the new line. With 10 rows and the last line in row 8, the new one
    // takes row 9, the grid's last, so five rows are added; with the last line in row 7, row 9 is
    // still spare.
    if (last + 2 >= grid->Rows())
        grid->setRows(grid->Rows() + 5);
    const int row = last + 1;
    const qint16 state = m_loadState;
    m_loadState = 1;   // the row changes below are the pick's own, not the user's
    grid->setRow(row);
    // Copying starts at the item column, so whatever stands before it in the row is not taken from
    // the pick list.
    for (int c = ColItem; c < ListColumnCount; ++c)
        grid->setTextMatrix(row, c, m_grdPickup->TextMatrix(picked, c));
    CompleteGridLine(iGrid, row);
    // Looked up after CompleteGridLine, so that the row's shop and category are read as completed.
    // A location that is already there is kept.
    if (grid->TextMatrix(row, ColLocation).isEmpty())
        grid->setTextMatrix(row, ColLocation,
                            GetCategoryLocation(grid->TextMatrix(row, ColShop), grid->TextMatrix(row, ColCategory)));
    grid->SetLastEditRow();
    m_loadState = state;
    m_rowLines[iGrid].remove(row);
    SaveGridRowToBuffer(iGrid, row);
    const QString item = grid->TextMatrix(row, ColItem).trimmed();
    RemovePickupNode(item);
    TakeFromItemCombo({item});
    {
        // The cursor moves on to the row below, again under load state 1 so that the move does not
        // count as the user's; qMin keeps it inside the grid.
        const qint16 keep = m_loadState;
        m_loadState = 1;
        grid->setRow(qMin(row + 1, grid->Rows() - 1));
        m_loadState = keep;
    }
    m_previousGridRow[iGrid] = grid->Row();
    grid->SetEditableRow(true);
    LinesEdited();
    RefreshTotals();
}

// Feeds an item from outside through the same path as a picked offer: it fills row 1 of the hidden
// pick list and lets PickOfferLine merge or append it. On the first tab the line goes to the
// pickup grid; from any other tab it goes to the full list, which is brought to the front if
// needed.
void frmShoppingList::AddShoppingListDirectly(const QString& sProductName, const QString& sShopName,
                                              const QString& sCategoryName, const QString& sNormalPrice,
                                              const QString& sSpecialPrice, const QString& sQtyUnit,
                                              const QString& sQty)
{
    int target = 0;
    if (sstDetails()->currentIndex() != 0) {
        target = 1;
        if (sstDetails()->currentIndex() != 1)
            sstDetails()->setCurrentIndex(1);
    }
    PreparePickupGrid();
    const QString product = sProductName.trimmed();
    const QString shop = DefaultCellValue(ColShop, sShopName.trimmed(), m_lineDefaults).trimmed();
    const QString category = sCategoryName.trimmed();
    m_grdPickup->setTextMatrix(1, ColItem, product);
    m_grdPickup->setTextMatrix(1, ColShop, shop);
    m_grdPickup->setTextMatrix(1, ColCategory, category);
    m_grdPickup->setTextMatrix(1, ColLocation, GetCategoryLocation(shop, category));
    QString normal = sNormalPrice;
    // A price that reads as zero counts as not given, and the last normal price of the product at
    // that shop takes its place. The shop has had its default applied by then.
    if (mduLib::MoneyTextToDouble(normal) == 0)
        normal = mduLib::FormatCurrencyText(mduShoppingCatalogue::GetLastNormalPrice(*gProductDatabase, product, shop));
    m_grdPickup->setTextMatrix(1, ColNormal, normal);
    m_grdPickup->setTextMatrix(1, ColSpecial, sSpecialPrice);
    m_grdPickup->setTextMatrix(1, ColUnit, sQtyUnit);
    // The sender's cell text, in the user's locale as every cell writes it; a quantity that is no
    // number leaves the line's own rule to settle it.
    double qty = 0;
    m_grdPickup->setTextMatrix(1, ColQty, mduLib::ReadNumber(sQty.trimmed(), qty) ? mduLib::NumberText(qty) : QString());
    m_grdPickup->setRow(1);
    m_grdPickup->setRowSel(1);
    // Brings the grid's last used row up to date, because AppendPickedLine places the new line
    // directly after it.
    listGrid(target)->SetLastEditRow();
    PickOfferLine(target);
}

QString frmShoppingList::GetCategoryLocation(const QString& sShop, const QString& sCategory) const
{
    return mduShoppingPickup::CategoryLocation(*gProductDatabase, sShop, sCategory);
}

void frmShoppingList::FillProductShoppinglist()
{
    // Gives 10 or 11, never 0, which marks a drop-down not yet filled. When m_showAllShoppingItems
    // changes, the number changes with it and the list is loaded afresh.
    const int mode = (m_showAllShoppingItems ? 1 : 0) + 10;
    if (m_productComboFillMode == mode)
        return;
    ShowMessage(107);
    ctlComboBox* editor = m_grdAll->GetCellComboEdit(ColItem);
    if (editor) {
        setUpdatesEnabled(false);
        clsProduct products;
        products.SetDatabase(gProductDatabase);
        products.FillList(editor, LineChoiceQueries::ProductsSql(m_showAllShoppingItems), QStringLiteral("ProductID"),
                          QStringLiteral("Name"));
        QSet<QString> listed;
        for (int r = 1; r <= m_grdAll->LastEditRow(); ++r)
            listed.insert(m_grdAll->TextMatrix(r, ColItem).trimmed());
        TakeFromItemCombo(listed);
        setUpdatesEnabled(true);
    }
    m_productComboFillMode = mode;
    mduLib::ShowStatusMessage(QString());
}

void frmShoppingList::onFullListLeaveCell()
{
    // Acts only in load state 2, so cell changes made by code under state 1, as in
    // AppendPickedLine, do not set off these corrections.
    if (m_loadState != 2)
        return;
    const int r = m_grdAll->Row();
    // One row past the last line is allowed, since that is where a new line is being typed.
    if (r < 1 || r > m_grdAll->LastEditRow() + 1)
        return;
    // A quantity that is none is made 1 as the cell is left, whichever way, and on a line with no
    // item yet too: the grid then says at the cell what was typed and what it holds instead,
    // instead of the 1 turning up unsaid when the line is completed.
    if (m_grdAll->Col() == ColQty) {
        const QString typed = m_grdAll->TextMatrix(r, ColQty);
        const QString kept = DefaultCellValue(ColQty, typed, m_lineDefaults);
        // Writes only when the rule changed something; a blank quantity is left blank at this
        // stage.
        if (!typed.trimmed().isEmpty() && kept != typed)
            m_grdAll->setTextMatrix(r, ColQty, kept);
    }
    // Worked out again each time a cell is left, so the location follows a change of shop or
    // category.
    m_grdAll->setTextMatrix(r, ColLocation,
                            GetCategoryLocation(m_grdAll->TextMatrix(r, ColShop), m_grdAll->TextMatrix(r, ColCategory)));
    SetEditButtonsEnabled(m_recordChanged);
}

// --- Double-click, calculator and balloons -------------------------------------------------------

void frmShoppingList::UseCalculator(ctlEditGrid* grid, int col)
{
    // openForm may give no window, and then nothing happens. The call goes by name, so the
    // method's parameters have to stay QObject* and int.
    if (QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection,
                                  Q_ARG(QObject*, grid), Q_ARG(int, col));
}

void frmShoppingList::onListGridDoubleClick(int iGrid)
{
    ctlEditGrid* grid = listGrid(iGrid);
    const int row = grid->MouseRow();
    const int col = grid->MouseCol();
    if (iGrid == 1) {
        if (row > 0) {
            if (col == ColQty || col == ColNormal)
                UseCalculator(grid, col);
            return;
        }
        // Header columns 1, 2, 4, 5, 6 and 9 order the full list.
        static const QHash<int, int> choices = {{ColItem, 1}, {ColQty, 2}, {ColShop, 3}, {ColLocation, 6},
                                                {ColNormal, 4}, {ColCategory, 5}};
        if (choices.contains(col))
            OrderFullGrid(choices.value(col));
        return;
    }
    if (row == 0) {
        // The numbers differ from those of the full list: the shop is 2 here and 3 there. The two
        // tables cannot be merged.
        static const QHash<int, int> choices = {{ColItem, 1}, {ColShop, 2}, {ColNormal, 3}};
        if (choices.contains(col))
            OrderPickupGrid(choices.value(col));
        grid->Grid()->setRowSel(grid->Row());
    }
}

void frmShoppingList::onListGridMouseMove(int iGrid, int button, int shift, float x, float y)
{
    Q_UNUSED(y);
    ctlEditGrid* grid = listGrid(iGrid);
    // Balloons and dragging exclude each other: while balloons are wanted, by the setting or by
    // shift, the branch that starts a drag is not reached.
    const bool wanted = mduFormLib::AutoShowBalloonTips(WindowSettings()) || shift == 1;
    if (!wanted) {
        CloseLineBalloon();
        // The left button held over a pickup line drags it towards the product tree.
        if (iGrid == 0 && button == 1 && grid->MouseRow() > 0 &&
            !grid->TextMatrix(grid->Row(), ColItem).trimmed().isEmpty() && !grid->isEditing()) {
            // The drag carries the item of the current row, which is also the row
            // DropOnProductTree removes. The isEditing test above keeps a mouse selection inside a
            // cell's editor from turning into a drag.
            auto* drag = new QDrag(grid);
            drag->setMimeData(mduFormLib::ControlDragData(kPickupGrid, {grid->TextMatrix(grid->Row(), ColItem).trimmed()}));
            m_tvProducts->setFocus();
            drag->exec(Qt::MoveAction);
        }
        return;
    }
    ShowLineBalloon(grid, ColItem,
                    {{ColItem, "Show Last Purchase Details", 0, 30},
                     {ColQty, "Show Last Purchase Quantity", 2, 0},
                     {ColShop, "Show Last Shop", 4, 0},
                     {ColNormal, "Show Last Purchase Price", 3, 0}},
                    button, int(x));
}

} // namespace cw
