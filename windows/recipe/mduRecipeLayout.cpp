/*
 * Works out where the recipe window's controls stand, as plain arithmetic on the sizes and
 * splitter position passed in. Nothing is stored and no widget is touched: the results go back as
 * rectangles, splitter positions or a column width, so the caller has to apply them.
 */
#include "windows/recipe/mduRecipeLayout.h"

#include "lib/mduFormWidgets.h"

#include <algorithm>
#include <cmath>

namespace cw::recipelayout {
namespace {

int fit(int size, int margin, int minimum) { return int(mduFormLib::FitSize(size, margin, minimum)); }

} // namespace

DetailsRects Details(int tabWidth, int tabHeight, int split)
{
    DetailsRects d;
    const int treeWidth = fit(split, 240 + 40, 0);
    const int rightLeft = split + 120;
    const int rightWidth = fit(tabWidth, rightLeft + 180, 0);
    const int top = 1080;
    const int below = fit(tabHeight, top + 120, 0);
    // The tree's caption may reach past the tree, up to the texts' captions.
    d.categoryLabel = QRect(240, 820, fit(split + 60, 240, 0), 255);
    d.tree = QRect(240, top, treeWidth, below);
    // The description takes two fifths of the height, the ingredients the rest under their label.
    const int descriptionHeight = below * 2 / 5;
    d.descriptionLabel = QRect(rightLeft, 820, rightWidth, 255);
    d.description = QRect(rightLeft, top, rightWidth, descriptionHeight);
    // The ingredients start from the description's height: with below at 5000 the description
    // takes 2000, this label stands at 3140 and its box at 3400.
    const int ingredientLabelTop = top + descriptionHeight + 60;
    d.ingredientLabel = QRect(rightLeft, ingredientLabelTop, rightWidth, 255);
    const int ingredientTop = ingredientLabelTop + 260;
    d.ingredient = QRect(rightLeft, ingredientTop, rightWidth, fit(tabHeight, ingredientTop + 120, 0));
    return d;
}

NameRects NameRow(int windowWidth, int labelWidth, int split)
{
    NameRects n;
    const int right = windowWidth - 2790;
    int labelLeft = split + 120;
    int boxLeft = qMax(split + 710, labelLeft + labelWidth + 60);
    if (right - boxLeft < kNameBoxLeast) {
        // Too narrow a box moves left over the splitter to keep its least width, but stops where
        // the label would start at 240.
        boxLeft = qMax(240 + labelWidth + 60, qMin(boxLeft, right - kNameBoxLeast));
        labelLeft = qMin(labelLeft, boxLeft - 60 - labelWidth);
    }
    const int width = right - boxLeft;
    n.label = QRect(labelLeft, 480, labelWidth, 255);
    // At that stop the right edge can still lie left of the box, hence the zero.
    n.box = QRect(boxLeft, 420, width > 0 ? width : 0, 315);
    return n;
}

PaneRects SinglePane(int tabWidth, int tabHeight)
{
    PaneRects p;
    p.label = QRect(240, 420, fit(tabWidth, 480, 0), 255);
    p.box = QRect(240, 700, fit(tabWidth, 480, 0), fit(tabHeight, 820, 0));
    // This overlaps label and box, so it is an alternative to the pair.
    p.full = QRect(120, 420, fit(tabWidth, 240, 0), fit(tabHeight, 540, 0));
    return p;
}

SplitRects InstructionSplit(const QRect& pane, int split)
{
    SplitRects s;
    // QRect::right() would give one less than this edge.
    const int right = pane.left() + pane.width();
    s.text = QRect(pane.left(), pane.top(), fit(split, pane.left() + 40, 0), pane.height());
    s.video = QRect(split + 120, pane.top(), fit(right, split + 120, 0), pane.height());
    return s;
}

int DetailsShareSplit(int tabWidth)
{
    return mduFormLib::DesignShare(kDetailsSplit, tabWidth, kDesignTabWidth);
}

int DropSplitterLeft(int left, int windowWidth)
{
    // The right margin is applied after the left limit and wins in a narrow window; zero is the
    // last bound.
    return qMax(0, qMin(qMax(left, kSplitLeftMost), windowWidth - kSplitRightMargin));
}

int ProductColumnWidth(int gridWidth)
{
    // No. 400, Qty 500, Unit 800, Category 3000 and the scroll bar's 300.
    return fit(gridWidth, 400 + 500 + 800 + 3000 + 300, 1500);
}

} // namespace cw::recipelayout
