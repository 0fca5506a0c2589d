#pragma once

#include <QString>

class QChartView;
class QWidget;

// Balloons of the record windows, all through the program's one balloon tip (gBalloonToolTip),
// so a new balloon replaces the one showing.

namespace cw::mduFormLib {

// x and y are twips in the window; maxLength 0 sets no limit.
void ShowBalloon(QWidget* window, const QString& title, const QString& message, int x, int y, int maxLength);

// The legend text of a chart's series (counted from 1) in a balloon near the last mouse position,
// which the chart's mouse handler keeps in the view's "Tag" property as "x,y" (twips relative to
// the chart). Charts drawn as one series over many points get none; any failure shows nothing.
void ShowChartValueBalloon(QWidget* window, QChartView* chart, int series);

} // namespace cw::mduFormLib
