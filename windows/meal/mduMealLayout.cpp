#include "windows/meal/mduMealLayout.h"

#include <QtGlobal>

namespace cw::meallayout {
namespace {

int fit(int value) { return qMax(0, value); }

// Design positions on the Details tab (the tab control's coordinates).
constexpr int kFrameLeft = 120;
// The boxes stand clear of their longest caption, "Description:".
constexpr int kLabelLeft = 240;
constexpr int kLabelWidth = 1100;
constexpr int kBoxLeft = kLabelLeft + kLabelWidth + 60;
constexpr int kRowTop = 420;
constexpr int kRowHeight = 315;
constexpr int kDescriptionTop = 840;
constexpr int kDescriptionHeight = 900;

} // namespace

DetailsRects Details(int tabWidth)
{
    const int frameWidth = fit(tabWidth - 4100);
    const int boxWidth = fit(frameWidth - 500 - kBoxLeft);
    const int column = kFrameLeft + frameWidth + 200;
    DetailsRects r;
    r.nameBox = QRect(kBoxLeft, kRowTop, boxWidth, kRowHeight);
    r.descriptionLabel = QRect(kLabelLeft, kDescriptionTop + 60, kLabelWidth, 255);
    r.description = QRect(kBoxLeft, kDescriptionTop, boxWidth, kDescriptionHeight);
    r.startDateLabel = QRect(column, kRowTop + 60, 1300, 255);
    // Wide enough for a whole date ("17.12.2026") as well as a day and month.
    r.startDate = QRect(column + 1350, kRowTop, 1300, kRowHeight);
    r.lastModifiedLabel = QRect(column, kDescriptionTop + 60, 1300, 255);
    r.lastModified = QRect(column + 1350, kDescriptionTop + 60, 1800, 255);
    return r;
}

QRect MealGrid(int tabWidth, int tabHeight)
{
    return QRect(110, 420, fit(tabWidth - 250), fit(tabHeight - 580));
}

int MealGridRecipeWidth(int gridWidth)
{
    // Past the number (400), the date (2500), the type (1200) and the scroll bar (300). The date
    // took the room once: maximised it stood 850 pixels wide while the recipe names were cut.
    return qMax(4500, gridWidth - 4400);
}

int ItemGridNameWidth(int gridWidth)
{
    return qMax(1800, gridWidth - 5300);
}

} // namespace cw::meallayout
