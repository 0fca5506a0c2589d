#pragma once

#include <QRect>

// The meal organizer's sizes as functions of the tab control's size, all in twips, so the
// arithmetic is checked without a window. A size that would fall below 0 is 0.

namespace cw::meallayout {

// The Details tab: the name and description boxes shrink with the tab; the start date and the
// last change stand in a column to their right.
struct DetailsRects {
    QRect nameBox;
    QRect descriptionLabel;
    QRect description;
    QRect startDateLabel;
    QRect startDate;
    QRect lastModifiedLabel;
    QRect lastModified;
};
DetailsRects Details(int tabWidth);

// The meal grid on "Meal List" and its "Recipe" column (4500 up to a grid 8900 wide, then one for
// one: the date keeps its own width, the recipe's name takes the room); the item grid on
// "Shopping Item" and its "Shopping Item" column (1800 up to 7100).
QRect MealGrid(int tabWidth, int tabHeight);
int MealGridRecipeWidth(int gridWidth);
int ItemGridNameWidth(int gridWidth);

} // namespace cw::meallayout
