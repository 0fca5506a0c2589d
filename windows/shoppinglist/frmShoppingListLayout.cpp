// The shopping list window's layout: each tab sized from the window, the Pickup List tab's three
// panes and the splitters between them.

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

using namespace shoppinglist_detail;

// --- Layout --------------------------------------------------------------------------------------

void frmShoppingList::SizeTab(int tab)
{
    using namespace mduShoppingListLayout;
    // The layout functions work on plain Box values in twips, so the tab control's rectangle is
    // repacked once here. Tabs other than 0, 1 and 4 are given no layout by this method.
    const QRect sst = TwipsRect(sstDetails());
    const Box details{sst.left(), sst.top(), sst.width(), sst.height()};
    auto place = [this](QWidget* w, const Box& b) { PlaceTwips(w, b.left, b.top, b.width, b.height); };
    if (tab == 0) {
        // The computed boxes stay in m_pickup after this call, because ApplySplitter later adjusts
        // the same boxes when a splitter moves.
        ArrangePickupPanes(m_pickup, details);
        placePickupPanes();
    } else if (tab == 1) {
        const FullListPanes p = SizeFullListTab(details);
        place(m_grdAll, p.grid);
        m_grdAll->setColWidth(ColItem, p.gridColumn1);
        m_grdAll->SetGridSize();
        // These are the design positions PlaceBudgetLabels works from, its right edge being
        // m_budgetLeft[3] + 1000, so they are stored before it is called. The grid must also be
        // placed by then: that method may move the grid's top down to make room for a second row
        // of labels, taking the difference off its height.
        for (int i = 0; i < 4; ++i)
            m_budgetLeft[i] = p.budgetLeft[i];
        PlaceBudgetLabels();
    } else if (tab == 4) {
        const Box b = UsageGridBox(details);
        place(grdUsageHistory(), b);
        // The record frame stretches column 1 of this grid over the tab, as it does where that
        // column holds names; here it is the date, and the description and amounts went out of
        // view.
        grdUsageHistory()->setColWidth(1, kUsageDateWidth);
        // The date column has a fixed width, so the description column is the one worked out from
        // the grid's width.
        grdUsageHistory()->setColWidth(2, UsageGridColumn2(b.width));
        grdUsageHistory()->SetGridSize();
    }
}

// Puts the boxes held in m_pickup onto the widgets without choosing any pane sizes itself. Both a
// resize and a splitter move end here, so m_pickup must be up to date first.
void frmShoppingList::placePickupPanes()
{
    using namespace mduShoppingListLayout;
    auto place = [this](QWidget* w, const Box& b) { PlaceTwips(w, b.left, b.top, b.width, b.height); };
    auto* label = findChild<QLabel*>(QStringLiteral("lblName"));
    // Runs before the lblName and cboName boxes are read below, so that what it fits in m_pickup
    // reaches the screen. The label is null when no child has that name, hence the test before it
    // is placed.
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
        // A visible bar is being dragged and keeps the place the pointer gave it. A hidden one is
        // laid over its image, so its rectangle is current when SplitPickupPanes reads it.
        if (!m_splitBar[i]->isVisible())
            place(m_splitBar[i], split[i]);
    }
}

void frmShoppingList::ApplySplitter(int index)
{
    if (index < 0 || index > 1)
        return;
    // Read before placePickupPanes, which moves a hidden bar to the split in m_pickup. Hiding the
    // bar next is what lets it be moved there.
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

// Does in code what a drag does by hand: it moves each bar, then applies it. The second bar's
// rectangle is read only after the first splitter is applied, since that places the hidden bars
// anew.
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
        // The pointer's position is relative to the image, which stands still, so offsets do not
        // add up from move to move. With the image at 3000 twips and the pointer 150 twips into
        // it, the bar goes to 3150. The panes themselves wait for the release.
        if (index == 0)
            PlaceTwips(bar, image.left() + mduFormLib::PixelsToTwips(qRound(at.x())), r.top(), r.width(), r.height());
        else
            PlaceTwips(bar, r.left(), image.top() + mduFormLib::PixelsToTwips(qRound(at.y())), r.width(), r.height());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A bar is visible only between press and release, so a release without a drag under way
        // changes no pane.
        if (bar->isVisible())
            ApplySplitter(index);
        return true;
    default: return false;
    }
}

} // namespace cw
