/*
 * Computes where the panes of a tabbed window go, as plain arithmetic on boxes that touches no
 * widget. The tab control's box comes from the window size, and the arranging functions derive
 * their panes from that box. Nothing is remembered here between calls: the caller holds the pane
 * structs, starts them from the design functions, and passes them in again on each resize or
 * splitter drop. The arranging functions read back what a drop left in the struct, so a fresh
 * struct loses the dropped positions.
 */
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include "lib/mduFormWidgets.h"

#include <algorithm>
#include <cmath>

namespace cw::mduShoppingListLayout {

namespace {

int fit(int size, int margin, int minimum = 0)
{
    return int(std::lround(mduFormLib::FitSize(size, margin, minimum)));
}

int atLeastZero(int size)
{
    return std::max(size, 0);
}

} // namespace

Box DetailsBox(int windowWidth, int windowHeight)
{
    return {120, 120, fit(windowWidth, 400), fit(windowHeight, 1200)};
}

int ButtonTop(const Box& details)
{
    return details.bottom() + 130;
}

// The tops of the grid and name row and the category tree's left and top are set only here; the
// other functions build on them.
PickupPanes DesignPickupPanes()
{
    PickupPanes p;
    p.category = {120, 720, 1935, 1215};
    p.products = {120, 2000, 1935, 2750};
    p.grid = {2200, 840, 6495, 3855};
    p.split0 = {2100, 360, 60, 4455};
    p.split1 = {150, 1930, 1890, 50};
    p.lblName = {2280, 480, 1095, 255};
    p.cboName = {3600, 460, 5055, 315};
    return p;
}

void ArrangePickupPanes(PickupPanes& p, const Box& details)
{
    // The design: splitter 0 at 2100 of a tab control 8700 wide, the category tree 1215 of a grid
    // 3800 high.
    constexpr int kDesignWidth = 8700;
    constexpr int kDesignSplit = 2100;
    constexpr int kDesignTreeHeight = 1215;
    constexpr int kDesignGridHeight = 3800;
    p.split0.height = details.height;
    if (!p.split0Placed) {
        const int s = mduFormLib::DesignShare(kDesignSplit, details.width, kDesignWidth);
        // At the design split of 2100 these offsets give back the design: tree width 2100 - 45 -
        // 120 = 1935, bar 1890, grid left 2200.
        p.split0.left = s;
        p.category.width = atLeastZero(s - 45 - p.category.left);
        p.split1.width = atLeastZero(p.category.width - 45);
        p.products.width = p.category.width;
        p.grid.left = s + 100;
    }
    if (!p.split1Placed) {
        const int gridHeight = fit(details.height, 1000);
        p.category.height = mduFormLib::DesignShare(kDesignTreeHeight, gridHeight, kDesignGridHeight);
        p.split1.top = p.category.bottom() - 5;
        p.products.top = p.category.bottom() + 65;
    }
    const int available = details.width - (p.split0.left + 200);
    if (available <= 0)
        return;
    // With 6400 available the column gets 2650; from 6150 down it stays at 2400.
    p.gridColumn1 = std::max(available - 3750, 2400);
    p.grid.width = available;
    p.grid.height = fit(details.height, 1000);
    // A grid shorter than the category tree would leave the product tree no room, so the category
    // tree drops to a third: a grid 900 high gives it 300.
    if (p.grid.height < p.category.height && p.grid.height > 200) {
        p.category.height = p.grid.height / 3;
        p.split1.top = p.category.bottom() + 10;
        p.products.top = p.split1.top + 50;
    }
    // Needs the final category height, so it follows both places that set it.
    p.products.height = fit(p.grid.height, p.category.height - 120);
    p.lblName.left = p.split0.left + 120;
    p.cboName.left = p.split0.left + 1200;
    p.cboName.width = fit(details.width, p.lblName.width + p.lblName.left + 120);
}

void ApplySplitter0(PickupPanes& p, int barLeft, int innerWidth, int outerWidth)
{
    int s = std::max(barLeft, 1425);
    // Applied last, so that in a window too narrow for both bounds the grid keeps 4000 twips.
    s = std::min(s, innerWidth - 4000);
    p.split0.left = s;
    // From now on ArrangePickupPanes leaves the bar and the tree widths alone.
    p.split0Placed = true;
    p.category.width = atLeastZero(s - 40 - p.category.left);
    p.split1.width = atLeastZero(p.category.width - 60);
    p.products.width = p.category.width;
    p.grid.left = s + 110;
    // With no room left, the grid keeps its previous width instead of going to zero or below.
    if (outerWidth - (s + 580) > 0)
        p.grid.width = outerWidth - (s + 580);
    if (p.grid.width > 6495)
        p.gridColumn1 = p.grid.width + 2480 - 6100;
    p.lblName.left = s + 120;
    p.cboName.left = s + 1200;
    p.cboName.width = atLeastZero(outerWidth - (s + 1650));
}

void ApplySplitter1(PickupPanes& p, int barTop, int innerHeight)
{
    int t = std::max(barTop, 1500);
    t = std::min(t, innerHeight - 1500);
    // Taken before the top moves, because bottom() is computed from top and height. From the
    // design panes, a bar at 2500 keeps the bottom at 4750: the product tree starts at 2550 and is
    // 2200 high.
    const int productsBottom = p.products.bottom();
    p.split1.top = t;
    p.split1Placed = true;
    p.category.height = atLeastZero(t - 5 - p.category.top);
    p.products.top = t + 50;
    p.products.height = atLeastZero(productsBottom - p.products.top);
}

FullListPanes SizeFullListTab(const Box& details)
{
    FullListPanes p;
    p.grid = {120, 720, fit(details.width, 250), fit(details.height, 850)};
    p.gridColumn1 = std::max(p.grid.width - 5900, 2500);
    // Placed from right to left, each label from its right neighbour: a grid ending at 8570 gives
    // 7570, 6370, 5370 and 3870.
    p.budgetLeft[3] = p.grid.right() - 1000;
    p.budgetLeft[2] = p.budgetLeft[3] - 1200;
    p.budgetLeft[1] = p.budgetLeft[2] - 1000;
    p.budgetLeft[0] = p.budgetLeft[1] - 1500;
    return p;
}

GraphPanes DesignGraphPanes()
{
    GraphPanes p;
    p.split2 = {1500, 360, 60, 4455};
    p.graphName = {120, 770, 1335, 2000};
    p.graphTypes = {120, 3170, 1335, 1500};
    p.chart = {1680, 480, 6975, 4215};
    return p;
}

void ArrangeGraphPanes(GraphPanes& p, const Box& details)
{
    p.split2.height = fit(details.height, 150);
    p.chart.left = p.split2.left + 100;
    p.chart.width = fit(details.right(), p.split2.left + 300);
    p.chart.height = fit(details.height, 650);
    p.graphName.top = details.top + 650;
    // A tab control 6000 high gives the upper tree 2500 and the lower one 6000 - 3800 = 2200; the
    // minimums take over on low ones.
    p.graphName.height = std::max(int(details.height / 2.4), 1335);
    p.graphTypes.top = p.graphName.bottom() + 400;
    p.graphTypeLabelTop = fit(p.graphTypes.top, 300);
    p.graphTypes.height = std::max(details.height - (p.graphName.height + 1300), 1500);
}

void ApplySplitter2(GraphPanes& p, int barLeft, const Box& details)
{
    int s = barLeft;
    if (details.right() < s + 400)
        s = details.right() - 400;
    else if (s <= 400)
        s = 400;
    // ArrangeGraphPanes never sets this left edge, only reads it, so the dropped position survives
    // a resize without a flag.
    p.split2.left = s;
    p.graphName.width = fit(s, p.graphName.left + 60);
    p.graphTypes.width = p.graphName.width;
    p.chart.left = s + 100;
    p.chart.width = fit(details.right(), s + 300);
}

Box UsageGridBox(const Box& details)
{
    return {120, 480, fit(details.width, 240), fit(details.height, 650)};
}

int UsageGridColumn2(int gridWidth)
{
    // The minimum takes over once the grid is narrower than 7410.
    return std::max(gridWidth - 3710, 3700);
}

Box NotesBox(const Box& details)
{
    return {120, 480, fit(details.width, 280), fit(details.height, 650)};
}

} // namespace cw::mduShoppingListLayout
