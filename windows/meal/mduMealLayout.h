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

// The meal grid on "Meal List" and its "Meal Date" column (2500 up to a grid 8400 wide, then one
// for one); the item grid on "Shopping Item" and its "Shopping Item" column (1800 up to 7100).
QRect MealGrid(int tabWidth, int tabHeight);
int MealGridDateWidth(int gridWidth);
int ItemGridNameWidth(int gridWidth);

} // namespace cw::meallayout
