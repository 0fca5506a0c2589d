#pragma once

#include <QRect>

// The recipe window's layout in twips, apart from the window: what each tab's controls take of
// the tab control's size. Rectangles are in the tab control's coordinates; no size goes below 0.

namespace cw::recipelayout {

inline constexpr int kDesignTabWidth = 8775;
inline constexpr int kDesignTabHeight = 4815;

struct DetailsRects {
    QRect categoryLabel, tree, descriptionLabel, description, ingredientLabel, ingredient;
};
// Details: the classification tree on the left, the description above the ingredients on the right.
DetailsRects Details(int tabWidth, int tabHeight);

struct PaneRects {
    QRect label, box, full;
};
// A tab of one box under its label (Instructions), and the whole pane (grids, preview).
PaneRects SinglePane(int tabWidth, int tabHeight);

struct SplitRects {
    QRect text, video;
};
// Instructions: the text on the left, the video's picture in the right third.
SplitRects InstructionSplit(const QRect& pane);

// The width of the grid's "Shopping Item" column: what the fixed columns leave, at least 1500.
int ProductColumnWidth(int gridWidth);

} // namespace cw::recipelayout
