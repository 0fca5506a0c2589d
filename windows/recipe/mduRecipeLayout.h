#pragma once

#include <QRect>

// The recipe window's layout in twips, apart from the window: what each tab's controls take of
// the tab control's size. Rectangles are in the tab control's coordinates; no size goes below 0.

namespace cw::recipelayout {

inline constexpr int kDesignTabWidth = 8775;
inline constexpr int kDesignTabHeight = 4815;
// Where the splitters stand in a new window: between the classification tree and the texts, and
// between the instructions and the video.
inline constexpr int kDetailsSplit = 2100;
inline constexpr int kInstructionSplit = 4340;
// A splitter is never dropped closer than this to the tab's left, nor to the window's right edge.
inline constexpr int kSplitLeftMost = 1425;
inline constexpr int kSplitRightMargin = 4000;

struct DetailsRects {
    QRect categoryLabel, tree, descriptionLabel, description, ingredientLabel, ingredient;
};
// Details: the classification tree left of the splitter at `split`, the description above the
// ingredients right of it.
DetailsRects Details(int tabWidth, int tabHeight, int split = kDetailsSplit);

struct PaneRects {
    QRect label, box, full;
};
// A tab of one box under its label (Instructions), and the whole pane (grids, preview).
PaneRects SinglePane(int tabWidth, int tabHeight);

struct SplitRects {
    QRect text, video;
};
// Instructions: the text left of the splitter at `split`, the video's picture right of it.
SplitRects InstructionSplit(const QRect& pane, int split = kInstructionSplit);

// The name box and its caption follow splitter 0: the caption 120, the box 710 right of it, or
// further right where the caption (`labelWidth` wide) needs more room in the font shown. The box
// ends where the window (`windowWidth` wide) leaves 2790 twips; a window too narrow for that
// leaves the box's width as it was (`width` 0 then). A splitter dragged far right would squeeze
// the box to a few letters of the name ("ke 237"): the box keeps kNameBoxLeast, it and its caption
// standing further left over the tree's caption row, which holds nothing at their height.
inline constexpr int kNameBoxLeast = 2500;
struct NameRects {
    QRect label, box;
};
NameRects NameRow(int windowWidth, int labelWidth, int split = kDetailsSplit);

// Where splitter 0 stands in a tab `tabWidth` wide before the user drops it: its design share of
// a larger tab, so that a maximised window's tree grows with it instead of cutting its names,
// and never left of its design place.
int DetailsShareSplit(int tabWidth);

// Where a splitter dropped at `left` stays in a window `windowWidth` wide: at least
// kSplitLeftMost, at most kSplitRightMargin inside the window's right edge; in a window too
// narrow for both the right-hand limit wins.
int DropSplitterLeft(int left, int windowWidth);

// The width of the grid's "Shopping Item" column: what the fixed columns leave, at least 1500.
int ProductColumnWidth(int gridWidth);

} // namespace cw::recipelayout
