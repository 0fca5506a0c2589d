/*
 * Checks the arithmetic that places the panes of the shopping list window, on plain boxes in twips
 * and without opening a window. DetailsBox turns a window size into the tab area, and the other
 * sizes follow from that box. The pickup and graph panes start from their design values and are
 * then changed in place by the Arrange and ApplySplitter functions, so the order of calls matters:
 * a pickup splitter that was dropped keeps its place in later arrangements. The full list's panes
 * are computed afresh from the box.
 */
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace cw::mduShoppingListLayout;

namespace {

void PrintTo(const Box& b, std::ostream* os)
{
    *os << "{" << b.left << "," << b.top << " " << b.width << "x" << b.height << "}";
}

} // namespace

TEST(ShoppingListLayout, DefaultWindow)
{
    const Box details = DetailsBox(9100, 6000);
    // The box is 400 narrower and 1200 lower than the window. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(details, (Box{120, 120, 8700, 4800}));
    EXPECT_EQ(ButtonTop(details), 5050);

    PickupPanes pickup = DesignPickupPanes();
    ArrangePickupPanes(pickup, details);
    EXPECT_EQ(pickup.grid.width, 6400);
    EXPECT_EQ(pickup.grid.height, 3800);
    EXPECT_EQ(pickup.gridColumn1, 2650);
    EXPECT_EQ(pickup.category.height, 1215);
    EXPECT_EQ(pickup.products.height, 2705);
    EXPECT_EQ(pickup.cboName.left, 3300);
    EXPECT_EQ(pickup.cboName.width, 5265);

    const FullListPanes full = SizeFullListTab(details);
    EXPECT_EQ(full.grid.width, 8450);
    EXPECT_EQ(full.grid.height, 3950);
    EXPECT_EQ(full.gridColumn1, 2550);
    // The four positions are copied into a vector because comparing the bare array would compare
    // addresses, not values.
    EXPECT_EQ((std::vector<int>(full.budgetLeft, full.budgetLeft + 4)), (std::vector<int>{3870, 5370, 6370, 7570}));

    GraphPanes graph = DesignGraphPanes();
    ArrangeGraphPanes(graph, details);
    EXPECT_EQ(graph.graphName.top, 770);
    EXPECT_EQ(graph.graphName.height, 2000);
    EXPECT_EQ(graph.graphTypes.top, 3170);
    EXPECT_EQ(graph.graphTypes.height, 1500);
    EXPECT_EQ(graph.chart, (Box{1600, 480, 7020, 4150}));
}

TEST(ShoppingListLayout, LowWindowShrinksTheCategoryTreeWithTheGrid)
{
    PickupPanes p = DesignPickupPanes();
    ArrangePickupPanes(p, DetailsBox(9100, 3000));   // the grid is 800 high, below the tree's 1215
    EXPECT_EQ(p.grid.height, 800);
    // A third of 800 in whole numbers; the design height of 1215 would reach below the grid.
    EXPECT_EQ(p.category.height, 266);
    EXPECT_EQ(p.split1.top, p.category.bottom() + 10);
    EXPECT_EQ(p.products.top, p.split1.top + 50);
}

// Maximised, the trees keep their design share of the tab: the category tree stayed four rows
// high and 1935 twips wide, cutting the names of categories and products. A splitter the user
// dropped stays where it was dropped, and the default size keeps the design.
TEST(ShoppingListLayout, TheTreesGrowWithTheWindowUntilASplitterIsDropped)
{
    PickupPanes p = DesignPickupPanes();
    // Kept as a copy, since the panes in p are changed in place.
    const PickupPanes design = p;
    const Box maximised = DetailsBox(23850, 12750);
    ArrangePickupPanes(p, maximised);
    // The design position 2100 of 8700 scaled to a tab area 23450 wide, which gives 5660.
    // Multiplying first matters, as 2100 / 8700 is 0 in whole numbers.
    EXPECT_EQ(p.split0.left, 2100 * 23450 / 8700);
    EXPECT_EQ(p.category.right(), p.split0.left - 45);
    EXPECT_EQ(p.products.width, p.category.width);
    EXPECT_EQ(p.grid.left, p.split0.left + 100);
    EXPECT_EQ(p.grid.right(), maximised.right() - 220);
    EXPECT_GT(p.category.height, 2 * 1215);
    EXPECT_EQ(p.products.top, p.category.bottom() + 65);

    // Back at the default size the panes match the design exactly, so growing and shrinking leaves
    // no rounding error behind.
    ArrangePickupPanes(p, DetailsBox(9100, 6000));
    EXPECT_EQ(p.category, design.category);
    EXPECT_EQ(p.split0.left, design.split0.left);
    EXPECT_EQ(p.grid.left, design.grid.left);

    // Both splitters are dropped at the default size before the window grows again. The
    // arrangement must now keep 3000, where it gave 5660 without a drop.
    ApplySplitter0(p, 3000, 9100, 9100);
    ApplySplitter1(p, 2500, 6000);
    ArrangePickupPanes(p, maximised);
    EXPECT_EQ(p.split0.left, 3000);
    EXPECT_EQ(p.split1.top, 2500);
    EXPECT_EQ(p.category.bottom(), 2495);
}

TEST(ShoppingListLayout, SplittersKeepTheirBounds)
{
    struct Case {
        const char* name;
        int drop;
        int expected;
    };
    // At a width of 9100 the splitter stays within 1425 to 5100: a drop at 500 ends at 1425 and
    // one at 8000 at 5100. The panes follow the corrected position, with gaps of 40 and 110 where
    // ArrangePickupPanes leaves 45 and 100.
    const Case vertical[] = {{"too far left", 500, 1425}, {"inside", 3000, 3000}, {"too far right", 8000, 5100}};
    for (const Case& c : vertical) {
        SCOPED_TRACE(c.name);
        // New design panes for each case, so that no drop starts from the result of the one
        // before.
        PickupPanes p = DesignPickupPanes();
        ApplySplitter0(p, c.drop, 9100, 9100);
        EXPECT_EQ(p.split0.left, c.expected);
        EXPECT_EQ(p.category.right(), c.expected - 40);
        EXPECT_EQ(p.grid.left, c.expected + 110);
    }
    const Case horizontal[] = {{"too high", 200, 1500}, {"inside", 2500, 2500}, {"too low", 5000, 4500}};
    for (const Case& c : horizontal) {
        SCOPED_TRACE(c.name);
        PickupPanes p = DesignPickupPanes();
        // Noted before the drop: the product tree has to take up the splitter's move by its height
        // alone.
        const int bottom = p.products.bottom();
        ApplySplitter1(p, c.drop, 6000);
        EXPECT_EQ(p.split1.top, c.expected);
        EXPECT_EQ(p.category.bottom(), c.expected - 5);
        EXPECT_EQ(p.products.bottom(), bottom) << "the product tree's bottom does not move";
    }
    const Box details = DetailsBox(9100, 6000);
    // The upper limit of 8420 lies 400 inside the tab area's right edge, 120 + 8700 = 8820.
    const Case graph[] = {{"too far left", 100, 400}, {"beyond the tab control", 9000, 8420}};
    for (const Case& c : graph) {
        SCOPED_TRACE(c.name);
        GraphPanes p = DesignGraphPanes();
        ApplySplitter2(p, c.drop, details);
        EXPECT_EQ(p.split2.left, c.expected);
        EXPECT_EQ(p.chart.left, c.expected + 100);
    }
}

TEST(ShoppingListLayout, SplitterWidensTheGridColumnWithTheGrid)
{
    PickupPanes p = DesignPickupPanes();
    ApplySplitter0(p, 1425, 12000, 12000);
    // 12000 - 2005 gives a grid 9995 wide and a first column of 6375. The 3620 left for the rest
    // of the grid is fixed, so the column takes all the extra width.
    EXPECT_EQ(p.grid.width, 12000 - (1425 + 580));
    EXPECT_EQ(p.gridColumn1, p.grid.width + 2480 - 6100);
}

// Below the bounds the splitters' limits cross; every pane still gets a size of 0 or more.
TEST(ShoppingListLayout, WindowBelowTheBoundsSizesNothingBelowZero)
{
    // At 300 by 200 the usual deductions of 400 and 1200 would give -100 and -1000, so the sizes
    // have to be held at 0.
    for (const auto [width, height] : {std::pair{3000, 2000}, std::pair{300, 200}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Box details = DetailsBox(width, height);
        PickupPanes p = DesignPickupPanes();
        ArrangePickupPanes(p, details);
        // 999999 lies far beyond each window here and drives the splitter to its limit. The panes
        // are arranged before and after the drops, so the sizes checked are those with dropped
        // splitters.
        ApplySplitter0(p, 999999, width, width);
        ApplySplitter1(p, 999999, height);
        ArrangePickupPanes(p, details);
        GraphPanes g = DesignGraphPanes();
        ArrangeGraphPanes(g, details);
        ApplySplitter2(g, 999999, details);
        const FullListPanes f = SizeFullListTab(details);
        for (const Box& b : {details, p.category, p.products, p.grid, p.split0, p.split1, p.cboName, g.split2,
                             g.graphName, g.graphTypes, g.chart, f.grid, UsageGridBox(details), NotesBox(details)}) {
            EXPECT_GE(b.width, 0);
            EXPECT_GE(b.height, 0);
        }
    }
}
