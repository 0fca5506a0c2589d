#pragma once

// The shopping list window's layout in twips, apart from its widgets so that the sizes can be
// checked without a window: the tab control from the window, the panes of each tab, the three
// splitters and their bounds. No size ever falls below 0, whatever the window's size.

namespace cw::mduShoppingListLayout {

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Box&) const = default;
};

// The tab control: 400 narrower and 1200 lower than the window.
Box DetailsBox(int windowWidth, int windowHeight);
// The top of the button row under the tab control.
int ButtonTop(const Box& details);

// Tab 0 "Pickup List": the two trees left of splitter 0, one above the other split by splitter 1,
// the list grid and the name row right of it.
struct PickupPanes {
    Box category;   // tvCategory
    Box products;   // tvProductPickupList
    Box grid;       // grdShoppingListSelect
    int gridColumn1 = 2480;
    Box split0;     // imgSplitter(0)
    Box split1;     // imgSplitter(1)
    Box lblName;
    Box cboName;
    // A splitter the user dropped (or a split arrangement placed) stays where it was put; until
    // then the trees keep their design share of a larger tab, so that a maximised window does not
    // leave them four rows high and cut their names.
    bool split0Placed = false;
    bool split1Placed = false;
};
// The design arrangement ("Normal Split").
PickupPanes DesignPickupPanes();
// Heights follow the tab control; the trees' width and the category tree's height grow with a tab
// control larger than the design's until the user places the splitter. Nothing beyond the
// splitter's own height is arranged when the tab control is too narrow for the grid.
void ArrangePickupPanes(PickupPanes& p, const Box& details);
// Splitter 0 dropped with its bar at `barLeft`: kept within 1425 and innerWidth - 4000 (the upper
// bound wins in a window too narrow for both).
void ApplySplitter0(PickupPanes& p, int barLeft, int innerWidth, int outerWidth);
// Splitter 1 dropped with its bar at `barTop`: kept within 1500 and innerHeight - 1500; the
// product tree's bottom stays where it was.
void ApplySplitter1(PickupPanes& p, int barTop, int innerHeight);

// Tab 1 "Full List": the grid and the four budget labels right-aligned to its right edge.
struct FullListPanes {
    Box grid;
    int gridColumn1 = 2500;
    int budgetLeft[4] = {0, 0, 0, 0};
};
FullListPanes SizeFullListTab(const Box& details);

// Tab 3 "Graph": the two graph trees left of splitter 2 and the chart right of it.
struct GraphPanes {
    Box split2;
    Box graphName;
    Box graphTypes;
    int graphTypeLabelTop = 0;
    Box chart;
};
GraphPanes DesignGraphPanes();
void ArrangeGraphPanes(GraphPanes& p, const Box& details);
// Splitter 2 dropped with its bar at `barLeft`: kept 400 inside the tab control and at least 400.
void ApplySplitter2(GraphPanes& p, int barLeft, const Box& details);

// Tab 4 "Usage History" and tab 5 "Notes".
Box UsageGridBox(const Box& details);
// The Date column keeps its own width at every size: the description takes what the tab leaves.
inline constexpr int kUsageDateWidth = 1000;
int UsageGridColumn2(int gridWidth);
Box NotesBox(const Box& details);

} // namespace cw::mduShoppingListLayout
